/*
 * Shows the default login window over a bitmap, adding a registration link and a self-drawn status
 * line to the base picture dialog. The constructor loads the bitmaps, and OnInitDialog hands them
 * to the buttons and sizes the window to the background. Painting runs in two steps: OnPaint
 * copies the background, then set_promt_str draws the text kept in m_szStatus over it. The same
 * method also serves new prompts, so both ways give the same line.
 */
#include "src/datalink/LoginDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/ButtonMyPicture.h"
#include "src/datalink/LoginResources.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/PasswordFile.h"
#include "src/datalink/ServerList.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Msg.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstring>
#include <string_view>

IMPLEMENT_DYNAMIC(CLoginDlg, CPictureLoginDlg)

namespace {

constexpr const char* kBackFile = "definesys\\images\\dlglogin_bk.bmp";
constexpr const char* kLoginFile = "definesys\\images\\dlglogin_btn_login.bmp";
constexpr const char* kCloseFile = "definesys\\images\\dlglogin_btn_close.bmp";
constexpr int kPopupGrowX = 35;
constexpr int kPopupGrowY = 20;

// A picture of the program folder; a missing file leaves the bitmap empty.
void LoadPicture(CBitmap& bitmap, const char* file) {
    // Any earlier bitmap is released first, since Attach expects an empty object.
    bitmap.DeleteObject();
    if (HANDLE image = ::LoadImage(nullptr, datalink::ProgramFile(file), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
        bitmap.Attach(image);
}

// Gives (0, 0) when no picture is loaded, which OnInitDialog takes as a sign to keep the window's
// size.
CSize BitmapSize(CBitmap& bitmap) {
    BITMAP info{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

}  // namespace

CLoginDlg::CLoginDlg(CWnd* pParent) : CPictureLoginDlg(datalink::IDD_DEFAULT_LOGIN, pParent) {
    LoadPicture(m_bmpLogin, kLoginFile);
    LoadPicture(m_bmpBack, kBackFile);
    LoadPicture(m_bmpClose, kCloseFile);
    // Must come before the loop, which dereferences it; the other three links were not created
    // here.
    m_pLinkRegister = new CButtonHperlink;
    for (CButtonHperlink* link : {m_pLinkSpeed, m_pLinkNetwork, m_pLinkPassword, m_pLinkRegister}) {
        link->m_clrText = kLinkColour;
        link->m_bUseColor = 1;
    }
}

CLoginDlg::~CLoginDlg() {
    // Only the link created by this class is deleted here.
    delete m_pLinkRegister;
}

void CLoginDlg::DoDataExchange(CDataExchange* pDX) {
    CPictureLoginDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 109, *m_pLinkRegister);
}

BOOL CLoginDlg::OnInitDialog() {
    CPictureLoginDlg::OnInitDialog();

    // The buttons keep pointers to these bitmaps, not copies, so the bitmaps must stay in place
    // while the buttons draw.
    m_pBtnLogin->m_pBitmap = &m_bmpLogin;
    m_pBtnLogin->m_bTransparent = 1;
    m_pBtnLogin->m_clrTransparent = kLoginKey;
    m_pBtnClose->m_pBitmap = &m_bmpClose;
    m_pBtnClose->m_bTransparent = 0;
    // A button whose picture failed to load keeps its size from the template.
    for (CButtonMyPicture* button : {m_pBtnLogin, m_pBtnClose})
        if (button->m_pBitmap->GetSafeHandle()) button->SizeToBitmap();

    PrepareInputs(AutoChoiceAtStart::LeftClear);

    const CSize back = BitmapSize(m_bmpBack);
    // SWP_NOMOVE makes the two zeros meaningless; centring has to follow, because it depends on
    // the final size.
    if (back.cx > 0 && back.cy > 0) SetWindowPos(nullptr, 0, 0, back.cx, back.cy, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    m_chkRemember.SetButtonID(1204);
    m_chkAutoSelect.SetButtonID(1248);

    m_pLinkRegister->ShowWindow(g_MySysVerType == 9 ? SW_SHOW : SW_HIDE);
    return TRUE;
}

// ---- Status line and painting --------------------------------------------------------------------

void CLoginDlg::set_promt_str(const char* text) {
    if (!text) return;
    // OnPaint passes m_szStatus itself, and copying the buffer onto itself is skipped. A new text
    // is stored before the window test below, so it is drawn at the next paint if there is no
    // window yet.
    if (text != m_szStatus)
        datalink::CopyGbkBounded(m_szStatus, sizeof m_szStatus - 1,
                                 std::string_view(text, std::strlen(text)));
    if (!::IsWindow(m_hWnd) || !::IsWindow(m_stcStatus.m_hWnd)) return;

    // The line is drawn over a fresh copy of the picture, so the previous text goes with it.
    CBitmap picture;
    // Loaded afresh instead of using m_bmpBack, which would keep each text drawn into it.
    LoadPicture(picture, kBackFile);
    CRect line;
    m_stcStatus.GetWindowRect(&line);
    // OnPaint puts the picture's corner at client (0, 0), so after this conversion the same
    // coordinates fit both the picture and the window.
    ScreenToClient(&line);
    CClientDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // Without a picture file, a blank bitmap of the client's size takes its place, as in OnPaint.
    if (!picture.GetSafeHandle()) {
        CRect client;
        GetClientRect(&client);
        picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    }
    CBitmap* oldBitmap = memory.SelectObject(&picture);
    CFont* oldFont = memory.SelectObject(&m_font14);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(kStatusColour);
    memory.TextOut(line.left, line.top, m_szStatus, static_cast<int>(std::strlen(m_szStatus)));
    // Only the rectangle of the status control is copied, so text running past its edge is cut
    // off.
    dc.BitBlt(line.left, line.top, line.Width(), line.Height(), &memory, line.left, line.top, SRCCOPY);
    // The old objects go back first, because a bitmap must not be deleted while it is selected in
    // a DC.
    memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

BOOL CLoginDlg::OnEraseBkgnd(CDC*) {
    // OnPaint covers the client area, so erasing first would only cause flicker.
    return TRUE;
}

void CLoginDlg::OnPaint() {
    {
        // The inner block ends the paint DC before set_promt_str opens its own client DC. The text
        // must come second, as the copied background would wipe it out.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap blank;
        CBitmap* picture = &m_bmpBack;
        if (!m_bmpBack.GetSafeHandle()) {
            blank.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
            picture = &blank;
        }
        CBitmap* old = memory.SelectObject(picture);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    set_promt_str(m_szStatus);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    const bool own = id == 1204 || id == 1248 || id == 8024;
    if (own) pDC->SelectObject(&m_font14);
    // The subtraction turns the message into the control type passed here: 0x138 - 0x132 = 6, the
    // value for static controls. The null brush leaves the background unfilled, so the picture
    // shows behind the text.
    if (own || nCtlColor == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CPictureLoginDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- Commands and messages -----------------------------------------------------------------------

const platform::ui::MessageTable* CLoginDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CLoginDlg>;
    using namespace datalink;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CLoginDlg::DoLogin>(IDC_LOGIN),
        Map::Command<&CLoginDlg::OnSpeedTestLink>(IDC_SPEED_TEST),
        Map::Command<&CLoginDlg::OnChangePasswordLink>(IDC_CHANGE_PASSWORD),
        Map::Command<&CLoginDlg::OnRegisterLink>(IDC_REGISTER),
    };
    // Commands not listed above fall through to the table of CPictureLoginDlg.
    static const platform::ui::MessageTable kTable(kEntries, CPictureLoginDlg::GetMessageTable());
    return &kTable;
}

void CLoginDlg::OnSpeedTestLink() {
    // A running search keeps the speed test dialog from opening; SearchRunning also disables the
    // link for that time.
    if (!m_search.Running()) RunSpeedTestDialog(false);
}

void CLoginDlg::OnChangePasswordLink() {
    datalink::TakeRememberedUserCode();
    OpenWebPopup(7, "修改密码", 568, 353);
}

void CLoginDlg::OnRegisterLink() {
    if (g_UseGJSHQ)
        OpenWebPopup(73, "三秒注册", 568, 353);
    else
        OpenWebPopup(73, "三秒注册", 476, 325);
}

LRESULT CLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Each hit on the dialog's own surface counts as the title bar, so it can be dragged from
    // there. Child controls get their own hit tests and still take clicks.
    if (message == WM_NCHITTEST) return HTCAPTION;
    return CPictureLoginDlg::WindowProc(message, wParam, lParam);
}

// Enlarges an open popup around its centre. The growth applies to each side, so a window of 568 by
// 353 becomes 638 by 393.
void CLoginDlg::AccountFilled() {
    if (!m_pPopup || !::IsWindow(m_pPopup->m_hWnd)) return;
    CRect window;
    m_pPopup->GetWindowRect(&window);
    window.InflateRect(kPopupGrowX, kPopupGrowY);
    m_pPopup->MoveWindow(&window);
}

void CLoginDlg::SearchRunning(bool running) {
    if (::IsWindow(m_pLinkSpeed->m_hWnd)) m_pLinkSpeed->EnableWindow(running ? FALSE : TRUE);
}
