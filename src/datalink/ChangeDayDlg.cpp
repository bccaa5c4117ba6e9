/*
 * Shows a top-most notice with a reason and a countdown, and calls the owner back when the time is
 * up. The host sets the callback and the mode; OnInitDialog starts a one-second timer, each tick
 * lowers m_nCount and repaints, and the tick that takes it below zero makes the call.
 */
#include "src/datalink/ChangeDayDlg.h"

#include "src/datalink/LoginResources.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CChangeDayDlg, CMyDialog)

CChangeDayDlg::CChangeDayDlg() : CChangeDayDlg(nullptr) {}

CChangeDayDlg::CChangeDayDlg(CWnd* pParent) : CMyDialog(datalink::IDD_CHANGE_DAY, pParent) {
    // The template and the picture are both taken from the login resource module.
    m_lpDialogTemplate = platform::ui::FindDialogTemplate(datalink::LoginResources(),
                                                          MAKEINTRESOURCE(datalink::IDD_CHANGE_DAY));
    // A missing picture is tolerated: OnPaint tests the handle and draws the texts without it.
    // Attach makes m_bitmap the owner of the handle.
    if (HANDLE image = ::LoadImage(datalink::LoginResources(), MAKEINTRESOURCE(datalink::IDB_CHANGE_DAY),
                                   IMAGE_BITMAP, 0, 0, 0))
        m_bitmap.Attach(image);
}

CChangeDayDlg::~CChangeDayDlg() = default;

void CChangeDayDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
}

// Only the pointers are stored, so the owner has to stay valid until the countdown has ended.
void CChangeDayDlg::SetCallBack(CMyChildView* owner, Callback callback, long) {
    m_pOwner = owner;
    m_pCallBack = callback;
}

const char* CChangeDayDlg::ReasonOf(int mode) {
    switch (mode) {
        case 0:
            return "原因: 当前主站正在进行初始化数据";
        case 2:
            return "原因: 当前主站正在进行收盘作业";
        // Takes in the remaining values, so mode 1 also reads as an abnormal disconnection.
        default:
            return "原因: 当前主站被异常断开";
    }
}

CString CChangeDayDlg::CountdownText() const {
    CString text;
    text.Format("%d 秒", m_nCount);
    return text;
}

BOOL CChangeDayDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, kWidth, kHeight);
    // Centred after the resize, since the position depends on the window's size.
    CenterWindow();
    SetTimer(kCountTimer, 1000, nullptr);
    SetWindowText(g_MySysVerName);
    // The zeros are ignored because of the no-move and no-size flags; the call only raises the
    // window and shows it.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return TRUE;
}

BOOL CChangeDayDlg::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area, so erasing first would only make the window flicker at
    // each tick.
    return TRUE;
}

void CChangeDayDlg::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC dc(&paint, client);
    // Filling the whole area and then an area one pixel smaller on each side leaves a one-pixel
    // frame in scheme colour 6.
    dc.FillSolidRect(&client, g_MyUiColor[6]);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, kFace);
    dc.SetBkMode(TRANSPARENT);

    BITMAP info{};
    if (m_bitmap.GetSafeHandle() && m_bitmap.GetBitmap(&info)) {
        CDC picture;
        picture.CreateCompatibleDC(&dc);
        CBitmap* old = picture.SelectObject(&m_bitmap);
        dc.TransparentBlt(5, 20, info.bmWidth, info.bmHeight, &picture, 0, 0, info.bmWidth, info.bmHeight,
                          g_MyUiColor[0]);
        // The bitmap is taken out of the context again before the context is destroyed.
        picture.SelectObject(old);
    }

    dc.SetTextColor(kTextColour);
    struct Line {
        const char* text;
        int top, bottom;
    };
    // The bands overlap on purpose of layout: each text is centred vertically in its own band, so
    // 0 to 90, 20 to 110 and 50 to 140 put the lines around y = 45, 65 and 95.
    for (const Line& line : {Line{"行情连接被主站断开", 0, 90}, Line{ReasonOf(m_nMode), 20, 110},
                             Line{"系统会在过2-3分钟后重新进入，请稍等", 50, 140}}) {
        CRect band(130, line.top, client.right, line.bottom);
        dc.DrawText(line.text, -1, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    CRect count(50, 160, 120, 290);
    dc.DrawText(CountdownText(), &count, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

void CChangeDayDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kCountTimer || m_bExpired) {
        CMyDialog::OnTimer(nIDEvent);
        return;
    }
    --m_nCount;
    Invalidate(TRUE);
    // From 117, the 117th tick gives 0 and still counts as waiting; the 118th gives -1 and goes on
    // to the callback.
    if (m_nCount >= 0) {
        CMyDialog::OnTimer(nIDEvent);
        return;
    }
    // Stopped first, so the callback runs once even when it pumps messages.
    KillTimer(kCountTimer);
    // KillTimer does not remove a WM_TIMER that is already in the queue; the flag sends such a
    // late tick to the base class.
    m_bExpired = true;
    // Kept last: no member is used after the call.
    if (m_pCallBack) m_pCallBack(m_pOwner, m_nMode);
}
