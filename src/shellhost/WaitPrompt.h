#pragma once
// The wait prompt and its animation.
//
// CShowWaitPromtDlg holds one CDlgWaitPromt, a 300 x 78 black box (template 5007 of
// "shellhost.dll") with a spinner (CGIFControl, control 5001), a text and a close button
// (CButtonMyPicture, control 5000), shown centred over a window while data loads.
// show_window(text, seconds) shows it (the default text for null) and restarts its time: the
// prompt's timer 1 hides it at the first tick after more than 2 seconds once `seconds` have
// passed. A parent that is hidden, minimised or has no client area never shows it. The prompt
// is dragged by any point (WM_NCHITTEST answers HTCAPTION); Enter does not close it, the close
// button does.
//
// CGIFControl: an owner-drawn static showing twelve 70 x 70 frames (bitmaps 5027-5038), the next
// one every 100 ms while playing (timer 1).

#include "src/datalink/ButtonMyPicture.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/Static.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <functional>

class CGIFControl : public CStatic {
public:
    static constexpr int kFrames = 12;
    static constexpr UINT kFirstFrame = 5027;
    static constexpr UINT_PTR kFrameTimer = 1;
    static constexpr UINT kFrameMs = 100;

    CGIFControl();
    ~CGIFControl() override;

    BOOL Create(CRect& rc, CWnd* parent, UINT id);
    using CStatic::Create;
    // The frames always come from the library's resources.
    BOOL Load(const char*) { return TRUE; }
    void Play();
    void Stop();

    int GetFrame() const { return m_nFrame; }
    bool IsPlaying() const { return m_bPlaying != 0; }

    // CStatic overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    CBitmap* m_frames[kFrames] = {};  // owned
    int m_nFrame = 0;
    int m_bPlaying = 0;
};

class CDlgWaitPromt : public CDialog {
public:
    static constexpr UINT IDD = 5007;
    static constexpr UINT kAnimationID = 5001;
    static constexpr UINT kCloseID = 5000;
    static constexpr UINT kCloseBitmap = 5008;
    static constexpr UINT_PTR kTimer = 1;

    explicit CDlgWaitPromt(CWnd* pParent = nullptr);
    ~CDlgWaitPromt() override;

    void SetText(const CString& text);
    const CString& GetText() const { return m_strText; }
    // Starts the display time from now.
    void Restart(int seconds);
    CGIFControl& GetAnimation() { return m_gif; }

    // The clock of the display time, in seconds (tests replace it).
    static std::function<int64_t()>& Clock();

    BOOL OnInitDialog() override;
    void OnOK() override;  // nothing: Enter keeps the prompt

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The close button ends the dialog as OK.
    void OnCloseButton();
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    CGIFControl m_gif;
    CButtonMyPicture m_btnClose;
    CBitmap m_bmpClose;
    int64_t m_nStart = 0;
    int m_bTimed = 0;
    CString m_strText;
    CFont m_font;
    int m_nSeconds = 0;
};

class CShowWaitPromtDlg {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 78;

    explicit CShowWaitPromtDlg(CWnd* parent);
    ~CShowWaitPromtDlg();
    CShowWaitPromtDlg(const CShowWaitPromtDlg&) = delete;
    CShowWaitPromtDlg& operator=(const CShowWaitPromtDlg&) = delete;

    void show_window(const char* text, int seconds);
    void hide_window();
    CDlgWaitPromt* GetPrompt() const { return m_pPrompt; }

private:
    CDlgWaitPromt* m_pPrompt;  // owned
    CWnd* m_pParent;
};
