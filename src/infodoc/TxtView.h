#pragma once
// CTxtView: the company-information (F10) text of one stock: category buttons above a read-only
// text, four page buttons (previous and next stock of the quote table's group, the stock's code
// and name). A full page of the child view (view type 5, embedded false) or a layout pane
// (embedded true: the paging buttons are hidden and do nothing).
//
// For each stock it fetches two files through the F10 download thread, the index ".f10" and the
// texts ".txt", and shows them once both have arrived or are reported unchanged (message 7024).
// User-interface thread only.

#include "src/infodoc/F10Buttons.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PanelView.h"

#include "platform/core/Collections.h"
#include "platform/core/Sync.h"

class CTxtRichEdit;
class CShowWaitPromtDlg;
class CStock;
class CTxtView;

// The view's module: the data operations do nothing (the bar loads the files).
class CTxtModule : public CModule {
public:
    CTxtModule();
    ~CTxtModule() override;

    void RequestData() override;
    virtual void RemoveData();
    void ProcData(int nFlag) override;
    void AddTxtData();
    void RecvF10Data(char* data, bool flag);
    int LoadF10IDX(CString path, long value);
    int LoadF10Data(CString path, long value);

    CTxtView* m_pView = nullptr;  // the owner
};

// One page button's creation rectangle.
struct tag_TXT_BUTTON_RECORD {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    char reserved[30] = {};
};

class CTxtView : public CPanelView {
public:
    static constexpr UINT kRichEditId = 3;
    static constexpr int kFirstCategoryId = 100;
    static constexpr int kPrevIndex = 16, kNextIndex = 17, kCodeIndex = 18, kNameIndex = 19;
    static constexpr int kTop = 62;   // the text starts below the buttons
    static constexpr int kLeft = 30;  // and this far from the left edge
    static constexpr const char* kNotConnected = "未连接到资讯服务器!";
    static constexpr const char* kDownloading = "正在下载数据,请稍候...";
    static constexpr const char* kIndexHasNoText = "指数没有个股资料。";
    // A precious-metals contract (markets 3 and 4) has no company: "<name>(<code>)" and this.
    static constexpr const char* kMetalsHaveNoText = "是贵金属合约，没有个股资料。";
    // The notice the view shows for a contract.
    static CString MetalsNotice(const CStock& contract);

    explicit CTxtView(bool embedded);
    ~CTxtView() override;

    bool IsEmbedded() const { return m_bEmbedded; }

    // CPanelView protocol
    BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr) override;
    using CPanelView::Create;
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    int Input(CString text) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Takes this view's queued requests off the F10 download thread.
    void RemoveData();
    void CreatePageDnUpBtn();
    void UpdatePageDnUpBtnTxt();
    int OnTxtBtnClicked(int index);

    CString get_web_url_for_f10();
    CString get_web_url_for_txt();
    CString get_local_file_for_f10();
    CString get_local_file_for_txt();

    // For the owner and tests.
    LONG GetCurrentStock() const { return m_lStockID; }
    LONG GetPrevStock() const { return m_lPrevID; }
    LONG GetNextStock() const { return m_lNextID; }
    int GetCurrentCategory() const { return m_nCurCategory; }
    CTxtRichEdit* GetRichEdit() const { return m_pRichEdit; }
    CmyF10BtnBar* GetButtonBar() const { return m_pBtnBar; }
    CShowWaitPromtDlg* GetWaitPrompt() const { return m_pWaitPrompt; }
    CTxtButton* GetPageButton(int i) const {
        return i >= 0 && i < m_arPageBtns.GetSize() ? m_arPageBtns[i] : nullptr;
    }
    int GetPageButtonCount() const { return static_cast<int>(m_arPageBtns.GetSize()); }
    // The download messages' texts by result (-10 to -1), with %s for the local path.
    static const char* DownloadErrorText(int result);

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    LRESULT OnButtonClicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownLoadFileMessage(WPARAM wParam, LPARAM lParam);
    void ShowText(const char* text);
    CString ServerPath(const char* extension);
    CString LocalPath(const char* extension);

    bool m_bEmbedded;
    CTxtModule m_module;
    CArray<CTxtButton*, CTxtButton*> m_arPageBtns;
    CArray<tag_TXT_BUTTON_RECORD, const tag_TXT_BUTTON_RECORD&> m_arPageRecords;
    LONG m_lStockID = -1;
    LONG m_lPrevID = -1;
    LONG m_lNextID = -1;
    int m_nCurCategory = 0;
    int m_nBtnHeight = 25;
    int m_nBtnWidth = 75;
    CTxtRichEdit* m_pRichEdit = nullptr;
    RECT m_rcView{0, 0, 0, 0};
    CCriticalSection m_lock;
    bool m_bIndexReady = false;
    bool m_bTextReady = false;
    CmyF10BtnBar* m_pBtnBar = nullptr;
    CShowWaitPromtDlg* m_pWaitPrompt = nullptr;
};
