/*
 * Runs the modal dialog that edits the text of one mark, with its two text rules kept as free
 * functions. A caller fills m_szText through SetText, runs DoModal and reads the buffer back after
 * IDOK. Adding sends the typed text through AcceptMarkText and then CopyMarkText, while the IDOK
 * button empties the buffer; both end with IDOK, so the buffer's content tells them apart.
 */
#include "src/blocksets/MarketDefAddTextDlg.h"

#include "src/blocksets/BlocksetsModule.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Edit.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Mbcs.h"

#include <cstring>
#include <string_view>

namespace blocksets {

// text must not lie inside buffer512, because the buffer is zeroed before text is read.
void CopyMarkText(char* buffer512, const char* text) {
    constexpr size_t kSize = CMarketDefAddTextDlg::kBufferSize;
    std::memset(buffer512, 0, kSize);
    if (!text) return;
    const std::string_view view(text, ::strnlen(text, kSize));
    // The bytes that fit with the terminator, cut at a character boundary.
    size_t keep = 0;
    for (size_t i = 0; i < view.size();) {
        const size_t len = platform::GbkCharLen(view, i);
        // At most 511 bytes are kept. With 256 two-byte characters keep stops at 510: the last one
        // would end at 512 and is dropped whole.
        if (i + len > kSize - 1) break;
        i += len;
        keep = i;
    }
    std::memcpy(buffer512, view.data(), keep);
}

bool AcceptMarkText(CWnd* dialog, const char* typed) {
    // The scan stops at 512 bytes, so a longer text counts as 512 and still fails the limit of
    // 510.
    const size_t length = typed ? ::strnlen(typed, CMarketDefAddTextDlg::kBufferSize) : 0;
    if (length == 0) {
        dialog->MessageBox("标记文字不能为空!", nullptr, MB_OK);
        return false;
    }
    if (length > static_cast<size_t>(CMarketDefAddTextDlg::kMaxTextBytes)) {
        dialog->MessageBox("标记文字不能大长，请您进行简要的描述后，再进行此操作!", nullptr, MB_OK);
        return false;
    }
    return true;
}

}  // namespace blocksets

IMPLEMENT_DYNAMIC(CMarketDefAddTextDlg, CMyDialog)

CMarketDefAddTextDlg::CMarketDefAddTextDlg(CWnd* pParent) : CMyDialog(blocksets::IDD_MARKTEXT, pParent) {
    blocksets::ModuleHandle();
}

void CMarketDefAddTextDlg::SetText(const char* lpszText) {
    blocksets::CopyMarkText(m_szText, lpszText);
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

const platform::ui::MessageTable* CMarketDefAddTextDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMarketDefAddTextDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CMarketDefAddTextDlg::OnAddMark>(kAddButton, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CMarketDefAddTextDlg::OnAddMark() {
    // Read with one byte more than the buffer keeps, so that an over-long text is seen as such.
    char typed[kBufferSize + 1] = {};
    GetDlgItemText(blocksets::IDC_MARKTEXT_EDIT, typed, sizeof typed);
    // A refusal leaves m_szText as it was and the typed text in the edit, ready to be corrected.
    if (!blocksets::AcceptMarkText(this, typed)) return;
    SetText(typed);
    EndDialog(IDOK);
}

void CMarketDefAddTextDlg::OnOK() {
    std::memset(m_szText, 0, sizeof m_szText);
    EndDialog(IDOK);
}
