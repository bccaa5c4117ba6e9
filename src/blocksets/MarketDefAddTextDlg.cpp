#include "src/blocksets/MarketDefAddTextDlg.h"

#include "src/blocksets/BlocksetsModule.h"

#include "platform/afx/Edit.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Mbcs.h"

#include <cstring>
#include <string_view>

namespace {
// Bytes of text that fit a buffer of `size` with its terminator, cut at a character boundary.
size_t FittingBytes(std::string_view text, size_t size) {
    size_t keep = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t len = platform::GbkCharLen(text, i);
        if (i + len > size - 1) break;
        i += len;
        keep = i;
    }
    return keep;
}
}  // namespace

IMPLEMENT_DYNAMIC(CMarketDefAddTextDlg, CMyDialog)

CMarketDefAddTextDlg::CMarketDefAddTextDlg(CWnd* pParent) : CMyDialog(blocksets::IDD_MARKTEXT, pParent) {
    blocksets::ModuleHandle();
}

void CMarketDefAddTextDlg::SetText(const char* lpszText) {
    std::memset(m_szText, 0, sizeof m_szText);
    if (!lpszText) return;
    const std::string_view text(lpszText, ::strnlen(lpszText, kBufferSize));
    std::memcpy(m_szText, text.data(), FittingBytes(text, kBufferSize));
}

INT_PTR CMarketDefAddTextDlg::DoModal() {
    blocksets::CModuleResources resources;
    return CMyDialog::DoModal();
}

BOOL CMarketDefAddTextDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_btnDelete.SubclassDlgItem(IDOK, this);
    m_btnAdd.SubclassDlgItem(kAddButton, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    if (m_szText[0]) {
        SetDlgItemText(blocksets::IDC_MARKTEXT_EDIT, m_szText);
        m_btnDelete.SetWindowText("修改标记");
        SetWindowText("修改标记文本");
    }
    return TRUE;
}

BOOL CMarketDefAddTextDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kAddButton && HIWORD(wParam) == BN_CLICKED) {
        OnAddMark();
        return TRUE;
    }
    return CMyDialog::OnCommand(wParam, lParam);
}

void CMarketDefAddTextDlg::OnAddMark() {
    // Read with one byte more than the buffer keeps, so that an over-long text is seen as such.
    char typed[kBufferSize + 1] = {};
    GetDlgItemText(blocksets::IDC_MARKTEXT_EDIT, typed, sizeof typed);
    const size_t length = ::strnlen(typed, sizeof typed);
    if (length == 0) {
        MessageBox("标记文字不能为空!", nullptr, MB_OK);
        return;
    }
    if (length > static_cast<size_t>(kMaxTextBytes)) {
        MessageBox("标记文字不能大长，请您进行简要的描述后，再进行此操作!", nullptr, MB_OK);
        return;
    }
    SetText(typed);
    EndDialog(IDOK);
}

void CMarketDefAddTextDlg::OnOK() {
    std::memset(m_szText, 0, sizeof m_szText);
    EndDialog(IDOK);
}
