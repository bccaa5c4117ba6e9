#pragma once
// The market panorama page (view type 37).
//
// CQuanJIngView: a panel view holding three intraday charts (the Shanghai composite, the
// Shenzhen component and a third index), three quote tables (favourites, industry indexes, all
// indexes), eight ranking lists fed by request 2010 (rise, fall, five-minute rise, five-minute
// fall of Shanghai and of Shenzhen A shares), the news list and a row of buttons. The layout is
// the skin "DuiQuanJIngView.xml", drawn by CDuiQuanJingView, a kit window filling the view; the
// charts and tables are ordinary panel views moved over the skin's placeholder controls
// whenever the skin's root is laid out (it sends message 1147 to the view).
//
// Skin contract: the root of class "QuanJingRootHorizontalLayout"; the list classes
// "HuAUpList", "HuADownList", "HuA5MinUPList", "HuA5MinDownList", "ShenAUpList",
// "ShenADownList", "ShenA5MinUPList", "ShenA5MinDownList" and "DuiNewsList"; the placeholders
// "FVw_MinuteGraph_1".."3", "FVw_tls_userStock", "FVw_list_Block", "FVw_list_BottomRight"
// (a "trigger" from a chart placeholder carries a stock id, from the block placeholder a system
// group id); the buttons "FVw_btn_huA", "FVw_btn_huA5Min", "FVw_btn_shenA",
// "FVw_btn_shenA5Min", "FVw_btn_userBlock". Double-clicking a ranking row opens the main quote
// page on its stock.

#include "src/webpanels/DuiNewsList.h"
#include "src/webpanels/SkinPageView.h"
#include "src/webpanels/ZongHeRank.h"

#include "duilib/UIlib.h"

#include <array>
#include <memory>

class COLQuotesView;
class CQuoteTableView;
class CQuanJIngView;

namespace webpanels {
constexpr LONG kMinuteGraphStocks[3] = {1, 1399001, 1399005};
constexpr UINT kBlockGroup = 34004;  // the industry indexes
constexpr UINT kIndexGroup = 30061;  // 所有指数
// The placeholder control of each embedded view: charts 1-3, favourites, block, index table.
extern const char* const kPlaceholders[6];
// The ranking list class names: Shanghai rise, fall, 5-min rise, 5-min fall, then Shenzhen.
extern const char* const kRankListClasses[8];
}  // namespace webpanels

// The skin's root: a horizontal layout that tells the window's parent (the panorama) after every
// placement, so the embedded views follow the placeholders.
class CQuanJingRootHorizontalLayoutUI : public DuiLib::CHorizontalLayoutUI {
public:
    explicit CQuanJingRootHorizontalLayoutUI(HWND parent) : m_hParent(parent) {}
    void SetPos(RECT rc, bool needInvalidate = true) override;

private:
    HWND m_hParent;
};

class CDuiQuanJingView : public DuiLib::WindowBase {
public:
    CDuiQuanJingView();
    ~CDuiQuanJingView() override;

    // DuiLib::WindowBase overrides
    LPCTSTR GetWindowClassName() const override { return "DuiQuanJIngView"; }
    DuiLib::CDuiString GetSkinFile() override { return "DuiQuanJIngView.xml"; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The eight lists in the order of kRankListClasses (borrowed until the skin takes them).
    void SetRankLists(const std::array<CDuiZongHeList*, 8>& lists);
    void SetOwner(CQuanJIngView* owner) { m_pOwner = owner; }
    CDuiNewsList* GetNewsList() const { return m_pNewsList; }
    // Moves the news list when the screen point lies inside it; nothing for a zero delta.
    void WheelNewsList(short delta, POINT screenPoint);

protected:
    // DuiLib::WindowBase overrides
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTrigger(DuiLib::TNotifyUI& msg);
    void OnClick(DuiLib::TNotifyUI& msg);
    void OnDbClick(DuiLib::TNotifyUI& msg);
    // A list handed to the skin is deleted with the tree, or at once by a skin that puts it
    // where no control is kept: its pointers are dropped here and in the rankings.
    bool OnListDestroyed(void* control);

    CQuanJIngView* m_pOwner = nullptr;
    CDuiNewsList* m_pNewsList;  // the skin's once taken, else ours
    bool m_bNewsListTaken = false;
    std::array<CDuiZongHeList*, 8> m_pRankLists{};
    std::array<bool, 8> m_bRankListTaken{};
};

class CQuanJIngView : public CSkinPageView {
public:
    CQuanJIngView();
    ~CQuanJIngView() override;

    // CPanelView overrides
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    // Minute graph n (1-3) shows the stock and requests it.
    void SetMinuteGraphStock(int n, LONG stockId);
    // The block table shows the system group.
    void SetBlockGroup(UINT groupId);
    // CSkinPageView overrides
    // Places the window and the six views on the skin's placeholders.
    void LayoutViews() override;

    CDuiQuanJingView& Window() { return m_wndDui; }
    COLQuotesView* GetMinuteGraph(int n) const;
    CQuoteTableView* GetTable(int index) const;  // 0 favourites, 1 block, 2 index table
    CZongHeRankData* GetRanking(int index) const {
        return index == 0 ? m_pShanghai.get() : m_pShenzhen.get();
    }
    DWORD GetDataID() const { return m_dwDataID; }
    // Drops a ranking list that is gone.
    void ForgetRankList(const CDuiZongHeList* list);
    // The views in placeholder order.
    std::array<CPanelView*, 6> Views() const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    CClientSocket* QuoteSession() const;
    void ShowFavourites();

    CDuiQuanJingView m_wndDui;
    std::array<COLQuotesView*, 3> m_pMinuteGraphs{};  // owned
    std::array<CQuoteTableView*, 3> m_pTables{};      // owned
    std::unique_ptr<CZongHeRankData> m_pShanghai;
    std::unique_ptr<CZongHeRankData> m_pShenzhen;
    DWORD m_dwDataID;
    bool m_bFirstLayout = true;
};
