#pragma once
// CInputBarDlg: the keyboard search bar. A small modal window without a caption (dialog 144)
// that opens when the user types a letter, a digit or a full stop into the terminal. It holds
// up to six characters and after every keystroke lists what matches: the terminal's numbered
// shortcuts, rankings and chart periods, stocks and indices by code or pinyin initials, the
// keyboard groups, indicators and the chart-type letters. Enter or a double click ends it with
// IDOK and the current result; Escape, Backspace on an empty text or losing the activation end
// it with IDCANCEL. Ctrl+V (and Shift+Insert) paste a copied code into it.
//
// The caller sets m_nFirstChar, m_nOnlyStock, m_nBottomMargin and the pop-up point
// (SetOffsetXY) before DoModal and reads m_pCurResult after it. The results are lines of the
// shared pool (InputResult.h): the bar holds them until the next CharChange or its end.
//
// The typed text is kept by the bar itself and shown in its edit box, so CharChange also runs
// on a bar whose window is not made (the terminal's tests and the benchmark use that).

#include "src/blocksets/ColorListBox.h"
#include "src/blocksets/FlatEdit.h"
#include "src/blocksets/InputResult.h"
#include "src/blocksets/PictureButton.h"

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <vector>

class CInputBarDlg : public CDialog {
    DECLARE_DYNAMIC(CInputBarDlg)

public:
    // Longest typed text.
    static constexpr int kMaxInput = 6;
    // The character Ctrl+V types.
    static constexpr WPARAM kCtrlV = 0x16;

    explicit CInputBarDlg(CWnd* pParent = nullptr);
    ~CInputBarDlg() override;

    // The point the bar's bottom-left corner goes near; (-1, -1): none.
    void SetOffsetXY(const CPoint& point);

    // Appends a character, upper-cased, and collects again; 0 and a seventh character are
    // ignored.
    void AddChar(unsigned ch);
    // Removes the last character and collects again; on an empty text ends the bar (IDCANCEL).
    void DeleteChar();
    // Appends the clipboard's text as far as typing would take it (Ctrl+V, Shift+Insert) and
    // collects again.
    void Paste();
    // Collects the results of the typed text and refills the list.
    void CharChange();
    // Inserts a result at its place (kind, then text, then key, byte-wise); its index, or -1
    // when an equal result is present (the caller gives it back to the pool).
    int AddResult(CInputResult* result);
    // Gives every result back to the pool; no current result.
    void DeleteResult();

    // Loads a bitmap file into bitmap (replacing what it held); "load file failed!" and an
    // empty bitmap when it cannot.
    static void GetImage(CBitmap& bitmap, CString path);
    static void GetImageSize(CBitmap* bitmap, CSize& size);

    // Top-left corner of a bar of that size: at the parent window's bottom right without a
    // pop-up point, else with its bottom-left corner near the point.
    static CPoint Placement(const CRect& parentWindow, CSize bar, CPoint popup, int bottomMargin);

    const CString& GetInputText() const { return m_strInput; }
    const std::vector<CInputResult*>& Results() const { return m_arrResult; }

    // ---- members the caller sets and reads ----
    CColorListBox m_wndList;
    CFlatEdit m_wndEdit;
    std::vector<CInputResult*> m_arrResult;  // ordered, no two equal
    CInputResult* m_pCurResult = nullptr;    // the selected line's result; null when none
    UINT m_nFirstChar = 0;                   // typed before the bar opened; 0 for none
    int m_nOnlyStock = 0;                    // 1: stocks, indices and indicators only
    int m_nBottomMargin = 0;                 // extra margin above the parent's bottom edge
    CPoint m_ptOffset{-1, -1};
    int m_nWidth = 0;  // the window's size, taken at initialisation
    int m_nHeight = 0;
    CFont m_font;                           // "System", 10 points: the edit box's font
    blocksets::CPictureButton m_btnBitmap;  // constructed with the bar; its window is never made

    // CDialog overrides: the run has the library as its resource library; OK and Cancel end
    // the bar once, whatever comes after (the deactivation while it closes).
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnEditFocus();
    void OnListSelChange();
    void OnListDblClk();
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnNcActivate(BOOL bActive) override;

private:
    void Collect(const char* text, int length);
    void Add(int kind, const CString& key, const CString& text);
    void RefillList();
    void Close(int result);

    CString m_strInput;
    bool m_bInited = false;   // OnInitDialog has run: activation changes count from now on
    bool m_bClosing = false;  // the run is ending
};
