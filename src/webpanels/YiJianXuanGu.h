#pragma once
// The one-click stock picking page (view type 36).
//
// CYiJianXuanGu: a panel view whose whole client area is the picking window
// (CDuiYiJianXuanGu, skin "DuiYiJianXuanGu.xml"). Three ordinary panel views stand over the
// skin's placeholders, moved there whenever the skin's root is laid out (message 1147): an
// intraday chart ("OLQuote"), a quote table in the one-click column mode ("stockList") and a
// period chart with the "K" indicator ("HisQuotes"). Two wait pictures (30 x 30) play over the
// middle list ("MiddleTabParent") and the stock list while they load.
//
// The picked stocks reach the table through the stock group 自定义\一键选股, written again with
// every stock list and emptied with every clearing of the right side; the table starts on the
// empty group 自定义\一键选股-空. A code the stock table does not know as a Shanghai id is taken
// as the Shenzhen stock (code + 1000000); the add-on values (最高涨幅%, 累计涨幅%) are keyed by
// the same ids the group holds, so every row finds its values. The first stock goes to both
// charts.
//
// A stock chosen in a pane of this page moves both charts; a stock opened there opens the main
// quote page on it.

#include "src/shellhost/WaitPrompt.h"
#include "src/webpanels/DuiYiJianXuanGu.h"
#include "src/webpanels/SkinPageView.h"

#include "platform/afx/Wnd.h"

#include <array>
#include <map>
#include <vector>

class CHisQuotesView;
class COLQuotesView;
class CQuoteTableView;

namespace webpanels {
constexpr const char* kPickClass = "自定义";
constexpr const char* kPickGroup = "一键选股";
constexpr const char* kPickEmptyGroup = "一键选股-空";
constexpr int32_t kShenzhenOffset = 1000000;
constexpr int kWaitSize = 30;
// The placeholder controls of the intraday chart, the quote table and the period chart.
extern const char* const kPickPlaceholders[3];
// The group ids of the picked codes: a code the stock table knows stays, any other becomes the
// Shenzhen id code + 1000000.
std::vector<uint32_t> PickedIds(const std::vector<int32_t>& codes);
// The add-on values keyed by those ids (the first value of a code wins).
std::map<uint32_t, addon_value_s> PickedAddons(const std::vector<int32_t>& codes,
                                               const std::map<uint32_t, addon_value_s>& byCode);
// Where a 30 x 30 picture centred on a rectangle has its top-left corner.
POINT WaitPicturePlace(const RECT& over);
}  // namespace webpanels

class CYiJianXuanGu : public CSkinPageView, public IYJXGHost {
public:
    CYiJianXuanGu();
    ~CYiJianXuanGu() override;

    // CPanelView overrides
    void RequestData() override;
    void SetStockID(LONG lStockID) override;
    void ProcData(int nFlag) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;

    // IYJXGHost overrides
    void ShowStockList(const std::vector<int32_t>& codes,
                       const std::map<uint32_t, addon_value_s>* addon) override;
    void EmptyStockList() override;
    void PlayWait(int picture) override;
    void StopWait(int picture) override;
    CWnd* HostWindow() override { return GetSafeHwnd() ? this : nullptr; }

    // CSkinPageView overrides
    // Places the window's views and wait pictures on the skin's placeholders.
    void LayoutViews() override;

    CDuiYiJianXuanGu& Window() { return m_wndDui; }
    COLQuotesView* GetIntraday() const { return m_pOLQuotes; }
    CQuoteTableView* GetTable() const { return m_pTable; }
    CHisQuotesView* GetPeriod() const { return m_pHisQuotes; }
    CGIFControl& Wait(int picture) { return picture == 1 ? m_wait1 : m_wait2; }
    // The three views in placeholder order.
    std::array<CPanelView*, 3> Views() const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    CDuiYiJianXuanGu m_wndDui;
    COLQuotesView* m_pOLQuotes = nullptr;    // owned
    CQuoteTableView* m_pTable = nullptr;     // owned
    CHisQuotesView* m_pHisQuotes = nullptr;  // owned
    CGIFControl m_wait1;
    CGIFControl m_wait2;
};
