#pragma once
// CMarketDefAddTextDlg: the dialog in which the user types the text of a user mark (template
// 9007, caption "标记文字"): the text in edit 9003, "添加标记" (3) to keep it, "删除标记" (1,
// shown as "修改标记" for an existing mark) to clear the mark, "取消" (2).
//
// The text lives in a 512-byte buffer: the caller sets it before DoModal (copied with bounds)
// and reads it after IDOK. 1 to 510 bytes are accepted; an empty text and one of 511 bytes or
// more are refused with a message and the dialog stays open. IDOK with an empty buffer (button
// 1) means "no mark".

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/core/CString.h"

namespace blocksets {
// The mark-text rules shared by the mark dialogs. CopyMarkText copies text into a 512-byte
// buffer, cut at 511 bytes, never half a character (null empties it). AcceptMarkText tells
// whether a typed text (read into a 512-byte buffer) may be a mark's text: 1 to 510 bytes;
// otherwise the dialog shows why and false is returned.
void CopyMarkText(char* buffer512, const char* text);
bool AcceptMarkText(CWnd* dialog, const char* typed);
}  // namespace blocksets

class CMarketDefAddTextDlg : public CMyDialog {
    DECLARE_DYNAMIC(CMarketDefAddTextDlg)

public:
    static constexpr int kBufferSize = 512;
    static constexpr int kMaxTextBytes = 510;
    static constexpr UINT kAddButton = 3;

    explicit CMarketDefAddTextDlg(CWnd* pParent = nullptr);

    // Copies the text into the buffer, cut at kBufferSize - 1 bytes (never half a character).
    void SetText(const char* lpszText);
    CString GetText() const { return CString(m_szText); }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    char m_szText[kBufferSize] = {};

protected:
    // CCmdTarget overrides: button 3.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // Button 1: no mark.
    void OnOK() override;

private:
    void OnAddMark();

    CmyXPButton m_btnDelete;
    CmyXPButton m_btnAdd;
    CmyXPButton m_btnCancel;
};
