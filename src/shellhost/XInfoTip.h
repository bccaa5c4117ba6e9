#pragma once
// CXInfoTip: a pop-up balloon showing a short text (optionally with an icon) next to the mouse.
//
// A window that wants tips creates one balloon (CreateTip), registers a text and icon per child
// window with one hover rectangle in screen coordinates (RegisterToolText; every registration
// replaces the rectangle), and hands it every mouse message from its PreTranslateMessage
// (RelayMouseMsg). A move over a registered window inside the rectangle shows that window's
// text after the delay (500 ms unless set), with the balloon's tail tip exactly at the cursor;
// a move outside the rectangle or a button press hides it; once shown, a 500 ms check hides it
// as soon as the cursor has left that point.
//
// The pointer sits at the balloon's right end by default, the balloon opening to the left of
// the point; SetPointerSide(TipPointer::Left) mirrors it (the quote table's tips): the pointer
// at the left end, the balloon opening to the right, the pointer's tip 2 pixels right of the
// point on its row. SetPointerClearance(n) lifts the whole balloon so its window ends n pixels
// above the point: a click or double-click at the point then reaches the window under it, not
// the balloon (a window's rectangle, not its shape, takes the clicks on every display).
//
// Timers: 100 runs the delay, 101 the 500 ms check; only one runs at a time. Text is cut into at
// most three lines of 60, 60 and 50 bytes ("..." after the third), never inside a double-byte
// character.
//
// The names RelayEvent, Create and the rectangle form of RegisterToolText forward to the
// operations above for callers written against them.

#include "platform/afx/Wnd.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiClasses.h"

// Which end of the balloon carries the pointer.
enum class TipPointer { Right, Left };

class CXInfoTip : public CWnd {
public:
    static constexpr UINT_PTR kShowTimer = 100;   // the delay before the balloon appears
    static constexpr UINT_PTR kCheckTimer = 101;  // hides the balloon once the cursor moved
    static constexpr int kDefaultDelay = 500;
    static constexpr UINT kCheckPeriod = 500;
    // Line lengths of a tip, in bytes.
    static constexpr int kLineBytes = 60;
    static constexpr int kLastLineBytes = 50;

    // The text and icon registered for one window.
    struct TipToolInfo {
        CString szText;
        HICON hIcon = nullptr;
    };

    CXInfoTip();
    ~CXInfoTip() override;

    // Creates the balloon as a hidden pop-up window owned by pParent.
    BOOL CreateTip(CWnd* pParent);
    BOOL Create(CWnd* pParent) { return CreateTip(pParent); }

    // Sets the hover rectangle (screen coordinates) and stores the formatted text and icon for
    // pWnd's window, replacing an earlier entry.
    void RegisterToolText(CWnd* pWnd, const char* text, int left, int top, int right, int bottom,
                          HICON icon = nullptr);
    void RegisterToolText(CWnd* pWnd, const char* text, const RECT& rc) {
        RegisterToolText(pWnd, text, rc.left, rc.top, rc.right, rc.bottom, nullptr);
    }
    // Removes pWnd's entry; whether there was one.
    BOOL UnregisterTool(CWnd* pWnd);

    // Sets the icon; its size is twice its hot spot (each kept to its low 8 bits); the window
    // is redrawn at once when it exists. A null icon has size 0 x 0.
    void SetTipIcon(HICON icon);
    // The display point becomes *pt (the cursor when null); starts the delay.
    void ShowTipText(CString text, CPoint* pt);
    // Feeds one message of the owner: mouse moves show or hide, button presses hide.
    void RelayMouseMsg(MSG* msg);
    void RelayEvent(MSG* msg) { RelayMouseMsg(msg); }
    // Milliseconds between a show request and the balloon.
    void SetShowDelay(int delay) { m_nShowDelay = delay; }
    void SetPointerSide(TipPointer side) { m_pointer = side; }
    TipPointer GetPointerSide() const { return m_pointer; }
    // Pixels between the point and the balloon window's bottom edge (0: the tail's tip at the point).
    void SetPointerClearance(int pixels) { m_nClearance = pixels < 0 ? 0 : pixels; }
    // The window's rectangle (screen) for a balloon of size (MakeTipRegion's) marking point.
    CRect PlaceTip(CPoint point, CSize size) const;
    int GetShowDelay() const { return m_nShowDelay; }

    // The balloon's shape in *rgn (made here; the caller deletes it) and its size in *size.
    int MakeTipRegion(CDC* pDC, HRGN* rgn, CSize* size);

    // The text as a tip shows it: line breaks removed, then at most three lines joined by
    // "\r\n" (60, 60 and 50 bytes plus "..."), cut on character boundaries.
    static CString FormatTipText(const char* text);

    // State, for the owner and tests.
    CPoint GetDisplayPoint() const { return m_ptOrigin; }
    CString GetTipText() const { return m_szText; }
    UINT_PTR GetRunningTimer() const { return m_nTimer; }
    CRect GetHoverRect() const { return m_rcHover; }
    // The registered text of a window; false when it has none.
    bool LookupTool(HWND hwnd, TipToolInfo& info) const;

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    void StartTimer(UINT_PTR id, UINT elapse);
    void StopTimer();
    void Hide();

    LPCTSTR m_szClass = nullptr;
    int m_nShowDelay = kDefaultDelay;
    TipPointer m_pointer = TipPointer::Right;
    int m_nClearance = 0;
    CPoint m_ptOrigin;
    CString m_szText;
    UINT_PTR m_nTimer = 0;
    HICON m_hIcon = nullptr;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    CFont* m_pFont = nullptr;
    CFont m_fntOwn;
    CRect m_rcHover;
    CRect m_rcDrawn;
    CMap<HWND, HWND, TipToolInfo, const TipToolInfo&> m_ToolMap;
};
