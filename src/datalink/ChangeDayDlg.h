#pragma once
// CChangeDayDlg: the small top-most notice that the main station dropped the quote connection
// (template 8003, 420 x 300 pixels, centred). It names the reason by its mode (0 the station
// is initialising its data, 2 it is closing the day, any other: an abnormal disconnection) and
// counts down from 117 seconds; one second after 0 it stops and calls its owner's callback
// once with (owner, mode). The host decides when to create and close it.
//
// Its ShowWindow only hides the name for callers: the window shows itself when it is
// initialised and a caller cannot hide it that way.

#include "outside/viewkit/MyDialog.h"
#include "platform/afx/Button.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CMyChildView;

class CChangeDayDlg : public CMyDialog {
    DECLARE_DYNAMIC(CChangeDayDlg)

public:
    using Callback = int (*)(CMyChildView* owner, long mode);
    static constexpr UINT_PTR kCountTimer = 1;
    static constexpr int kStartCount = 117;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 300;
    static constexpr COLORREF kTextColour = RGB(63, 115, 218);
    static constexpr COLORREF kFace = RGB(254, 255, 255);

    CChangeDayDlg();
    explicit CChangeDayDlg(CWnd* pParent);
    ~CChangeDayDlg() override;

    // The third argument is not used.
    void SetCallBack(CMyChildView* owner, Callback callback, long);
    // Takes effect at the next repaint.
    void SetMode(int mode) { m_nMode = mode; }
    // Does nothing (the window shows itself).
    BOOL ShowWindow(int) { return TRUE; }

    // The reason line of a mode and the countdown text.
    static const char* ReasonOf(int mode);
    CString CountdownText() const;

    BOOL OnInitDialog() override;

    CBitmap m_bitmap;  // 115 x 130, keyed on scheme colour 0
    CButton m_btnOK;
    int m_nCount = kStartCount;
    int m_nMode = 0;
    CMyChildView* m_pOwner = nullptr;
    Callback m_pCallBack = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    bool m_bExpired = false;
};
