#pragma once
// The user-mark dialogs of the quote table, shown modally by its view.
//
// CAddUserDefMarkDlg (template 5007 of this library): the text of a text mark in a multi-line
// edit. The text lives in a 512-byte buffer that the caller fills before DoModal (copied with
// bounds) and reads after IDOK: "添加标记" (1; "修改标记" when the buffer held text) keeps 1 to
// 510 GBK bytes and refuses an empty or a longer text with a message; "删除标记" (3) empties
// the buffer and closes with IDOK; "取消" (2) closes with IDCANCEL.
//
// CUserDefMarkMngDlg (template 5008): every mark of the user-mark store whose stock the stock
// table knows, in a check-box list (code, name, mark symbol, text). Its buttons change the
// rows that are checked or selected at once in the store: marks 1 to 6, the text mark, none,
// and a menu of the same choices.
//
// Both paint their client area in RGB(236, 236, 216).

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/core/CString.h"

#include <vector>

class UserDefMarkManger;

namespace pricegrid {
constexpr UINT IDD_ADD_MARK_TEXT = 5007;
constexpr UINT IDD_MARK_MANAGER = 5008;
constexpr UINT IDC_MARK_TEXT_EDIT = 5000;
constexpr UINT IDC_MARK_DELETE = 3;
constexpr UINT IDC_MARK_LIST = 5002;
constexpr UINT IDC_MARK_TEXT_BUTTON = 5009;
constexpr UINT IDC_MARK_CHANGE = 5010;
constexpr UINT IDC_MARK_NONE = 5011;
// The manager's six mark buttons, in the order of their mark types (1..6).
constexpr UINT IDC_MARK_1 = 5003;
constexpr UINT IDC_MARK_2 = 5004;
constexpr UINT IDC_MARK_3 = 5005;
constexpr UINT IDC_MARK_4 = 5007;
constexpr UINT IDC_MARK_5 = 5006;
constexpr UINT IDC_MARK_6 = 5008;
constexpr COLORREF kMarkDialogBack = RGB(236, 236, 216);
// Registers the two templates with the library's resources (once).
void RegisterMarkDialogs();
}  // namespace pricegrid

class CAddUserDefMarkDlg : public CMyDialog {
    DECLARE_DYNAMIC(CAddUserDefMarkDlg)

public:
    static constexpr int kBufferSize = 512;
    static constexpr int kMaxTextBytes = 510;

    explicit CAddUserDefMarkDlg(CWnd* pParent = nullptr);

    // Copies text into the buffer, cut at kBufferSize - 1 bytes (never half a character).
    void SetText(const char* text);
    CString GetText() const { return CString(m_szText); }

    BOOL OnInitDialog() override;

protected:
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnDeleteMark();
    void OnOK() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    char m_szText[kBufferSize] = {};
    CmyXPButton m_btnAdd;
    CmyXPButton m_btnCancel;
    CmyXPButton m_btnDelete;
};

class CUserDefMarkMngDlg : public CMyDialog {
    DECLARE_DYNAMIC(CUserDefMarkMngDlg)

public:
    explicit CUserDefMarkMngDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The rows the buttons act on: checked or selected.
    std::vector<int> RowsActedOn() const;
    // Mark type n (1..6) on the rows acted on; 0 removes their marks.
    void SetMarkOnRows(LONG type);
    // The text mark on the rows acted on; with emptyRemoves an empty text removes the marks.
    void TextMarkOnRows(bool emptyRemoves);
    // The "更改标记" menu's choice (1 none, 2 text, 3..8 marks 1..6); 0 changes nothing.
    void OnChangeMenuChoice(UINT choice);
    CListCtrl& List() { return m_wndList; }

    UserDefMarkManger* m_pMarkMng = nullptr;

protected:
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnMarkButton(UINT nID);
    void OnMarkNone();
    void OnTextMarkButton();
    void OnChangeButton();
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void ShowRow(int row, LONG type, const char* text);

    CListCtrl m_wndList;
    CmyXPButton m_btn[10];
};
