#pragma once
// The trade-log editor: CDlgTradelog ("撰写投资日记") takes a title, a date and a text (an HTML
// fragment); its two buttons open CDlgInsertLink and CDlgInsertPic, which put a link or picture
// tag into the text at the caret. OK refuses an empty title or text, a title over 200 bytes and
// a text over 1200 bytes (GBK byte counts), each with its message, and keeps the dialog open.
// The dialogs store nothing: the caller reads m_strTitle, m_strText and m_time after IDOK.
//
// The date picker (id 121) keeps the picked time after the window has gone: the caller reads it
// with m_pDatePicker->GetCurTime() (m_time is set to it as well when the dialog ends with OK).

#include "outside/datebook/CustomDateTimeCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/RichEdit.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <memory>

namespace newsmarks {
// The message OK shows for a title and a text, or nothing when they may be stored.
const char* CheckTradeLogEntry(const CString& title, const CString& text);
// "<a href=\"address\" target=_blank >text</a>", nothing escaped.
CString MakeLinkTag(const CString& address, const CString& text);
// "<img src=\"picture\" border=0>", wrapped in an anchor to linkAddress when link is set.
CString MakePictureTag(const CString& picture, bool link, const CString& linkAddress);
}  // namespace newsmarks

class CDlgTradelog : public CMyDialog {
    DECLARE_DYNAMIC(CDlgTradelog)

public:
    explicit CDlgTradelog(CWnd* pParent = nullptr);
    ~CDlgTradelog() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Inserts a tag at the text box's caret (replacing its selection) and focuses the box.
    void InsertAtCaret(const CString& tag);

    CFont m_font;
    CmyXPButton m_btnCancel;
    CmyXPButton m_btnOK;
    CXPEditBox m_editTitle;
    CRichEditCtrl m_richText;
    CmyXPButton m_btnInsertLink;
    CmyXPButton m_btnInsertPic;
    CString m_strText;
    CString m_strTitle;
    int64_t m_time = 0;                                  // seconds since 1970; now at construction
    std::unique_ptr<CCustomDateTimeCtrl> m_pDatePicker;  // kept after the window closes

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    void OnCheckedOK();
    void OnInsertLink();
    void OnInsertPicture();
};

class CDlgInsertLink : public CMyDialog {
    DECLARE_DYNAMIC(CDlgInsertLink)

public:
    explicit CDlgInsertLink(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CmyXPButton m_btnCancel;
    CmyXPButton m_btnOK;
    CXPEditBox m_editAddress;
    CXPEditBox m_editLinkText;
    CString m_strAddress;
    CString m_strLinkText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};

class CDlgInsertPic : public CMyDialog {
    DECLARE_DYNAMIC(CDlgInsertPic)

public:
    explicit CDlgInsertPic(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CmyXPButton m_btnCancel;
    CmyXPButton m_btnBrowse;
    CXPEditBox m_editPicture;
    CXPEditBox m_editLinkAddress;
    CmyXPButton m_btnOK;
    int m_bLink = 0;
    CString m_strPicture;
    CString m_strLinkAddress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnLinkCheck();
    void OnBrowse();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};
