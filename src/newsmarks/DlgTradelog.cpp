/*
 * Runs the modal dialogs for writing a diary entry. Data exchange moves text between controls and
 * members, OK checks what was typed, and the caller reads the members once DoModal has returned.
 * The editor opens the two small dialogs from its buttons and turns their fields into an HTML tag
 * placed at the caret. Members set before DoModal appear in the controls, which is how an existing
 * entry is edited.
 */
#include "src/newsmarks/DlgTradelog.h"

#include "src/appstate/GlobalState.h"
#include "src/newsmarks/NewsmarksModule.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/FileDialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"

#include <ctime>

IMPLEMENT_DYNAMIC(CDlgTradelog, CMyDialog)

namespace {
// The control kind passed to OnCtlColor is the message's distance from WM_CTLCOLORMSGBOX: 0x0138 -
// 0x0132 = 6 for static controls.
constexpr UINT kCtlColorStatic = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;  // CTLCOLOR_STATIC
}  // namespace

IMPLEMENT_DYNAMIC(CDlgInsertLink, CMyDialog)
IMPLEMENT_DYNAMIC(CDlgInsertPic, CMyDialog)

namespace newsmarks {

const char* CheckTradeLogEntry(const CString& title, const CString& text) {
    // Emptiness is reported before length. The limits themselves still pass: a title of 200 bytes,
    // such as 100 two-byte characters, is accepted and 201 is refused.
    if (title.IsEmpty() || text.IsEmpty()) return "请填写完整";
    if (title.GetLength() > 200) return "标题头不能大于200个字符";
    if (text.GetLength() > 1200) return "日志长度不能大于1200个字符";
    return nullptr;
}

CString MakeLinkTag(const CString& address, const CString& text) {
    CString s;
    s.Format("<a href=\"%s\" target=_blank >%s</a>", address.GetString(), text.GetString());
    return s;
}

CString MakePictureTag(const CString& picture, bool link, const CString& linkAddress) {
    CString tag = CString("<img src=\"") + picture + "\" border=0>";
    if (!link) return tag;
    return CString("<a href=\"") + linkAddress + "\" target=_blank >" + tag + "</a>";
}

}  // namespace newsmarks

// ---- CDlgTradelog ----

CDlgTradelog::CDlgTradelog(CWnd* pParent) : CMyDialog(newsmarks::IDD_TRADELOG, pParent) {
    newsmarks::ModuleHandle();
    // The font is made once and belongs to the dialog object, because OnCtlColor leaves it
    // selected in the static controls' drawing contexts.
    m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "HelveticaNeueLT Pro 55 Roman");
    // A default only: a caller may overwrite m_time before DoModal, and OnInitDialog then hands
    // that value to the date picker.
    m_time = static_cast<int64_t>(std::time(nullptr));
}

CDlgTradelog::~CDlgTradelog() = default;

void CDlgTradelog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    // The controls are attached before the text lines run. UpdateData(FALSE) writes the strings
    // into the boxes, UpdateData(TRUE) reads them back.
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, newsmarks::IDC_LOG_TITLE, m_editTitle);
    DDX_Control(pDX, newsmarks::IDC_LOG_TEXT, m_richText);
    DDX_Control(pDX, newsmarks::IDC_LOG_INSERTLINK, m_btnInsertLink);
    DDX_Control(pDX, newsmarks::IDC_LOG_INSERTPIC, m_btnInsertPic);
    DDX_Text(pDX, newsmarks::IDC_LOG_TEXT, m_strText);
    DDX_Text(pDX, newsmarks::IDC_LOG_TITLE, m_strTitle);
}

BOOL CDlgTradelog::OnInitDialog() {
    // The base call comes first, since its data exchange attaches m_richText to its window; the
    // format calls below need that.
    CMyDialog::OnInitDialog();
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    m_richText.GetDefaultCharFormat(cf);
    // Only the fields named in the mask take effect. With CFM_BOLD in the mask and no effects set,
    // bold is switched off, and crTextColor counts because the automatic colour is off too.
    cf.dwMask |= CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD;
    cf.dwEffects = 0;
    cf.crTextColor = g_MyUiColor[0];
    // Twips, 20 to a point: 190 is 9.5 points.
    cf.yHeight = 190;
    std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", "宋体");
    m_richText.SetDefaultCharFormat(cf);
    CRect client;
    GetClientRect(&client);
    // The picker is placed from the bottom edge: a client height of 400 gives bottom 391 and a
    // picker from 371 to 391.
    const int bottom = client.bottom - 9;
    m_pDatePicker = std::make_unique<CCustomDateTimeCtrl>();
    m_pDatePicker->Create(WS_CHILD | WS_VISIBLE, CRect(335, bottom - 20, 455, bottom), this,
                          newsmarks::IDC_LOG_DATE);
    m_pDatePicker->SetCurTime(m_time);
    return TRUE;
}

BOOL CDlgTradelog::PreTranslateMessage(MSG* pMsg) {
    // Return goes to the standard dialog keys: a line break in the text box, OK elsewhere.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return CDialog::PreTranslateMessage(pMsg);
    return CMyDialog::PreTranslateMessage(pMsg);
}

void CDlgTradelog::InsertAtCaret(const CString& tag) {
    // FALSE keeps the insertion out of the box's undo. The focus then returns from the pressed
    // button to the text.
    m_richText.ReplaceSel(tag, FALSE);
    m_richText.SetFocus();
}

void CDlgTradelog::OnCheckedOK() {
    if (!UpdateData(TRUE)) return;
    if (const char* message = newsmarks::CheckTradeLogEntry(m_strTitle, m_strText)) {
        MessageBox(message, nullptr, MB_OK);
        return;
    }
    if (m_pDatePicker) m_time = m_pDatePicker->GetCurTime();
    EndDialog(IDOK);
}

void CDlgTradelog::OnInsertLink() {
    newsmarks::CModuleResources resources;
    CDlgInsertLink dialog;
    // The fields are read after the window has closed, which works because the dialog object is
    // still in scope. Cancel leaves the text as it was.
    if (dialog.DoModal() == IDOK)
        InsertAtCaret(newsmarks::MakeLinkTag(dialog.m_strAddress, dialog.m_strLinkText));
}

void CDlgTradelog::OnInsertPicture() {
    newsmarks::CModuleResources resources;
    CDlgInsertPic dialog;
    if (dialog.DoModal() == IDOK)
        InsertAtCaret(
            newsmarks::MakePictureTag(dialog.m_strPicture, dialog.m_bLink != 0, dialog.m_strLinkAddress));
}

const platform::ui::MessageTable* CDlgTradelog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgTradelog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDlgTradelog::OnCheckedOK>(IDOK),
        Map::Command<&CDlgTradelog::OnInsertLink>(newsmarks::IDC_LOG_INSERTLINK),
        Map::Command<&CDlgTradelog::OnInsertPicture>(newsmarks::IDC_LOG_INSERTPIC),
    };
    // Commands without an entry here go on to the table of CMyDialog. Both tables are static, so
    // the returned pointer stays valid.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

HBRUSH CDlgTradelog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base chooses the brush first; colour and font are set afterwards, so they replace what
    // it may have put into the context.
    HBRUSH brush = CMyDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == kCtlColorStatic) {
        pDC->SetTextColor(g_MyUiColor[0]);
        pDC->SelectObject(&m_font);
    }
    return brush;
}

// ---- CDlgInsertLink ----

CDlgInsertLink::CDlgInsertLink(CWnd* pParent) : CMyDialog(newsmarks::IDD_INSERTLINK, pParent) {
    newsmarks::ModuleHandle();
}

void CDlgInsertLink::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, newsmarks::IDC_LINK_ADDRESS, m_editAddress);
    DDX_Control(pDX, newsmarks::IDC_LINK_TEXT, m_editLinkText);
    DDX_Text(pDX, newsmarks::IDC_LINK_ADDRESS, m_strAddress);
    DDX_Text(pDX, newsmarks::IDC_LINK_TEXT, m_strLinkText);
}

BOOL CDlgInsertLink::OnInitDialog() {
    return CMyDialog::OnInitDialog();
}

void CDlgInsertLink::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Both fields are needed, as MakeLinkTag would otherwise give a link without a target or
    // without visible text. Returning here leaves the dialog open.
    if (m_strLinkText.IsEmpty() || m_strAddress.IsEmpty()) {
        MessageBox("请填写完整", nullptr, MB_OK);
        return;
    }
    EndDialog(IDOK);
}

HBRUSH CDlgInsertLink::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CMyDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == kCtlColorStatic) pDC->SetTextColor(RGB(0, 0, 0));
    return brush;
}

// ---- CDlgInsertPic ----

CDlgInsertPic::CDlgInsertPic(CWnd* pParent) : CMyDialog(newsmarks::IDD_INSERTPIC, pParent) {
    newsmarks::ModuleHandle();
}

void CDlgInsertPic::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, newsmarks::IDC_PIC_BROWSE, m_btnBrowse);
    DDX_Control(pDX, newsmarks::IDC_PIC_ADDRESS, m_editPicture);
    DDX_Control(pDX, newsmarks::IDC_PIC_LINKADDRESS, m_editLinkAddress);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Check(pDX, newsmarks::IDC_PIC_LINKCHECK, m_bLink);
    DDX_Text(pDX, newsmarks::IDC_PIC_ADDRESS, m_strPicture);
    DDX_Text(pDX, newsmarks::IDC_PIC_LINKADDRESS, m_strLinkAddress);
}

BOOL CDlgInsertPic::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // The link address can be typed only while the link box is ticked; OnLinkCheck repeats this
    // after each click.
    m_editLinkAddress.EnableWindow(m_bLink != 0);
    return TRUE;
}

const platform::ui::MessageTable* CDlgInsertPic::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgInsertPic>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDlgInsertPic::OnLinkCheck>(newsmarks::IDC_PIC_LINKCHECK),
        Map::Command<&CDlgInsertPic::OnBrowse>(newsmarks::IDC_PIC_BROWSE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CDlgInsertPic::OnLinkCheck() {
    // m_bLink still holds the state before the click until this exchange reads the box.
    UpdateData(TRUE);
    m_editLinkAddress.EnableWindow(m_bLink != 0);
}

void CDlgInsertPic::OnBrowse() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "图片文件 (*.BMP;*JPG;*JPEG;*GIF;*PNG)|*BMP;*JPG;*JPEG;*GIF;*PNG||", nullptr);
    if (dialog.DoModal() == IDOK) {
        m_strPicture = dialog.GetPathName();
        UpdateData(FALSE);
    }
}

HBRUSH CDlgInsertPic::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CMyDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == kCtlColorStatic) pDC->SetTextColor(RGB(0, 0, 0));
    return brush;
}
