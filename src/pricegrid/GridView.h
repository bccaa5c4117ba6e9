#pragma once
// grid_view: the commodity ranking list of the precious-metals server (request 804).
//
// The view owns a baseplate manager bound to its window, the list grid_ctrl (20 columns, the
// title row and the code and name columns fixed) and the tab strip grid_tab at the bottom
// ("NYMEX原油" market 3, "纽约COMEX" market 4). It pages through the server's ranking for the
// visible rows, flashes cells whose values changed (three fading steps of 400 ms) and reports
// the chosen contract through its selection callback. Double-click or Enter opens the main
// quote page on the contract.
//
// Timers: 111 (100 ms, the first request), 112 (500 ms, the lead contract announced), 222
// (800 ms, RequestData), 444 (200 ms: scroll, keys, sorting, activation), 333 (400 ms, the fade).
// Replies arrive as message 2135 for the view's data id (data_id_to_hwnd); the entry goes with
// the window. Cell texts are GBK like every text of the system; the drawing converts them.

#include "outside/baseplate/Baseplate.h"
#include "src/panelbase/PanelView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/RankData.h"

#include "platform/gdi/GdiClasses.h"

#include <functional>
#include <string>
#include <vector>

class CGroup;
class grid_view;

namespace pricegrid {

constexpr int kRankColumns = 20;
constexpr int kRankRowHeight = 25;
constexpr int kTabStripHeight = 20;
constexpr COLORREF kGrey = 0xC8C8C8;
constexpr COLORREF kTitleColor = 0x7D7D7D;
constexpr COLORREF kUpColor = 0x5C5CFF;
constexpr COLORREF kDownColor = 0x65E339;
constexpr COLORREF kFlash1 = 0x501A12;
constexpr COLORREF kFlash2 = 0x2F1009;
constexpr COLORREF kFlash3 = 0x1C0A05;
// What the ranking says while the precious-metals session is not connected.
constexpr const char* kNotConnected = "贵金属行情服务器未连接，排名暂无数据。";
constexpr const char* kHowToConnect = "请选择菜单 系统 → 连接贵金属行情。";

// The sort field number of a column (-1: column 0, which never sorts).
int RankSortField(int col);

}  // namespace pricegrid

struct cell_item_s {
    std::string text = "--";  // GBK
    COLORREF text_color = pricegrid::kGrey;
    COLORREF bk_color = 0;
    int32_t stock_id = 0;
    float last_value = 0;
    float last_price = 0;
};

class grid_ctrl : public mo_list {
public:
    grid_ctrl();
    ~grid_ctrl() override;

    // Appends the ranking rows (first time) or follows a changed total; lays the list out again.
    void set_row(int n);
    void set_select(int row, int col);
    // A title click: sorts by the selected column with the order flipped.
    void sort();
    // A tab change: the title row alone, code order descending, selection (0, 0), timers 111/112.
    void reset();
    // Writes a reply into the rows; false when an unknown contract stopped it.
    bool apply(const pricegrid::RankReply& reply);
    // One fade step; false when no visited cell is lit any more.
    bool fade_step();

    bool process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The cells, and under the titles a notice while the precious-metals session is not
    // connected and the ranking is empty (it stays empty until the session connects).
    void on_draw(CDC* dc, const CRect& rect) override;

    std::vector<std::vector<cell_item_s>> rows;
    int rows_made = 0;
    CPen underline_pen;
    grid_view* owner = nullptr;
    int sort_col = 1;
    int ascending = 0;

private:
    void BuildTitles();
    void DrawItem(const mo_draw_item& item);
    void OnSelChanged();
    void OnDblClk();
};

struct tab_item_s {
    std::string text;  // GBK
    int id = -1;
    CRect rect;
    tab_item_s* next = nullptr;
};

class grid_tab : public mo_element {
public:
    grid_tab();
    ~grid_tab() override;

    void add_tab(const char* text, int id);
    void remove_tab(const char* text, int id);
    tab_item_s* get_tab(int id) const;
    int get_id_pt(CPoint point) const;
    void on_draw(CDC* dc, const CRect& rect) override;
    bool process_message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    tab_item_s* items = nullptr;  // owned list
    grid_view* owner = nullptr;
    int current = -1;
    int pressed = 0;

private:
    void Layout();
};

class grid_view : public CPanelView {
    DECLARE_DYNAMIC(grid_view)

public:
    static constexpr UINT_PTR kTimerFirst = 111;
    static constexpr UINT_PTR kTimerHead = 112;
    static constexpr UINT_PTR kTimerNeedData = 222;
    static constexpr UINT_PTR kTimerFade = 333;
    static constexpr UINT_PTR kTimerNeedData2 = 444;

    explicit grid_view(int dataId);
    ~grid_view() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int id) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    void RegCbSelStock(std::function<void(int)> callback) { m_cbSelStock = std::move(callback); }
    void RegCbProcData(std::function<void()> callback) { m_cbProcData = std::move(callback); }
    void OnSetStock(int id);
    void need_data();
    void need_data2();
    void change_tab(int id);
    void check_bk_clr();
    struct req_params {
        int first = 0;
        int end = 0;
        int sortField = 0;
        int ascending = 0;
        int market = 3;
    };
    void req_data(const req_params& params);
    LRESULT on_data_ack(WPARAM wParam, LPARAM lParam);

    int data_id() const { return m_nDataID; }
    int market_kind() const { return m_nMarket; }

    mo_manager manager;
    grid_ctrl list;
    grid_tab tabs;

protected:
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    friend class grid_ctrl;
    void RequestVisible();
    void OpenMainQuotePage();

    int m_nDataID;
    int m_nMarket = -1;
    std::function<void(int)> m_cbSelStock;
    std::function<void()> m_cbProcData;
};
