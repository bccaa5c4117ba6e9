#include "src/quoteviews/WrapPanes.h"

#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PlaceholderPage.h"

#include "platform/controls/Menu.h"
#include "platform/core/Profile.h"

#include <cstdio>
#include <cstdlib>

namespace quoteviews {

namespace {

constexpr WrapIndexItem kItems[] = {
    {0, nullptr, 0, false},         {1, "上证综合指数", 1, true},    {2, "深圳综合指数", 1399106, false},
    {3, "深圳成指", 1399001, true}, {4, "上证180", 10, false},       {5, "沪深300", 1399300, false},
    {6, "中小板", 1395003, false},  {7, "A股指数", 2, true},         {8, "B股指数", 3, false},
    {9, "深圳A股", 1399107, true},  {10, "深圳B股", 1399108, false},
};
constexpr int kItemCount = static_cast<int>(sizeof kItems / sizeof kItems[0]);

// Values are read into a buffer of this size, as the layout file's other readers do.
constexpr DWORD kValueSize = 260;

}  // namespace

const WrapIndexItem* WrapIndexItems(int* count) {
    if (count) *count = kItemCount;
    return kItems;
}

LONG WrapIndexStock(int offset) {
    return offset >= 1 && offset < kItemCount ? kItems[offset].stockId : 0;
}

CLayoutChartWrap::CLayoutChartWrap(int followId, const char* typeKey, const char* stockKey)
    : m_nFollowId(followId), m_szTypeKey(typeKey), m_szStockKey(stockKey) {}

CLayoutChartWrap::~CLayoutChartWrap() {
    if (m_pChart && m_pChart->GetSafeHwnd()) m_pChart->DestroyWindow();
    delete m_pChart;
}

void CLayoutChartWrap::AddIndexMenu(CMenu* menu, int current) const {
    if (!menu) return;
    for (const WrapIndexItem& item : kItems) {
        if (item.separatorBefore) menu->AppendMenu(MF_SEPARATOR);
        const int id = m_nFollowId + item.offset;
        const char* caption =
            item.caption ? item.caption : (m_nFollowId == 50 ? "普通分时走势图" : "普通分时");
        menu->AppendMenu(MF_STRING | (id == current ? MF_CHECKED : MF_UNCHECKED), static_cast<UINT_PTR>(id),
                         caption);
    }
}

void CLayoutChartWrap::OnIndexMenu(int id) {
    m_nIndexType = id;
    if (id == m_nFollowId) return;
    if (const LONG stock = WrapIndexStock(id - m_nFollowId)) m_lStockID = stock;
    if (m_pChart) m_pChart->SetStockID(m_lStockID);
    AfterFixedIndex();
    if (GetSafeHwnd()) Invalidate();
}

void CLayoutChartWrap::ProcData(int nFlag) {
    if (m_pChart) m_pChart->ProcData(nFlag);
}

void CLayoutChartWrap::set_layout_view_type(int type) {
    CPanelView::set_layout_view_type(type);
    if (m_pChart) m_pChart->set_layout_view_type(type);
}

void CLayoutChartWrap::set_runing_layout_flag(int flag) {
    CPanelView::set_runing_layout_flag(flag);
    if (m_pChart) m_pChart->set_runing_layout_flag(flag);
}

void CLayoutChartWrap::layout_save(const char* file, const char* section) {
    if (!file || !section) return;
    char value[32];
    std::snprintf(value, sizeof value, "%d", m_nIndexType);
    ::WritePrivateProfileString(section, m_szTypeKey, value, file);
    const LONG stock = IsFollowing() && m_pChart ? m_pChart->GetStockID() : m_lStockID;
    std::snprintf(value, sizeof value, "%ld", static_cast<long>(stock));
    ::WritePrivateProfileString(section, m_szStockKey, value, file);
}

void CLayoutChartWrap::layout_load(const char* file, const char* section) {
    if (!file || !section) return;
    char value[kValueSize];
    ::GetPrivateProfileString(section, m_szTypeKey, "0", value, kValueSize, file);
    const int type = std::atoi(value);
    ::GetPrivateProfileString(section, m_szStockKey, "1", value, kValueSize, file);
    m_lStockID = std::atoi(value);
    OnIndexMenu(type);
    // A following chart shows the Shanghai composite until the layout gives it its stock.
    if (IsFollowing() && m_pChart) m_pChart->SetStockID(1);
}

CRect CLayoutChartWrap::RectInParent() {
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
    return rc;
}

void CLayoutChartWrap::PlaceChart() {
    if (!m_pChart || !m_pChart->GetSafeHwnd()) return;
    // A size notice that arrives after the wrapper shrank itself names no place.
    const CRect rc = RectInParent();
    if (rc.IsRectEmpty()) return;
    m_pChart->MoveWindow(rc);
    MoveWindow(0, 0, 0, 0);
    m_pChart->Invalidate();
}

int CLayoutChartWrap::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_pChart && m_pChart->Create(CRect(0, 0, 0, 0), GetParent(), kWrappedChartId)) {
        m_pChart->set_layout_view_type(1);
        SetUpChart();
        PlaceChart();
    }
    return 0;
}

LRESULT CLayoutChartWrap::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT result = CPanelView::WindowProc(message, wParam, lParam);
            // Moving itself to nothing sends a zero-width size, which is ignored.
            if (LOWORD(lParam) != 0) PlaceChart();
            return result;
        }
        case WM_SHOWWINDOW:
            if (m_pChart && m_pChart->GetSafeHwnd()) m_pChart->ShowWindow(wParam ? SW_SHOW : SW_HIDE);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (m_pChart && m_pChart->GetSafeHwnd()) m_pChart->SendMessage(message, wParam, lParam);
            break;
        default:
            break;
    }
    return CPanelView::WindowProc(message, wParam, lParam);
}

}  // namespace quoteviews

// ---- the intraday wrapper ----

CWrap_OLQuotesView::CWrap_OLQuotesView() : CLayoutChartWrap(kFollowId, "olquotes_type", "olquotes_stock") {
    m_pChart = new COLQuotesView;
}

CWrap_OLQuotesView::~CWrap_OLQuotesView() = default;

bool CWrap_OLQuotesView::IsIndexMenuId(UINT id) {
    return id >= 32 && id <= 42;
}

COLQuotesView* CWrap_OLQuotesView::View() const {
    return static_cast<COLQuotesView*>(m_pChart);
}

void* CWrap_OLQuotesView::get_mine_obj() {
    return View()->get_mine_obj();
}

void CWrap_OLQuotesView::SetStockID(LONG lStockID) {
    if (IsFollowing()) m_pChart->SetStockID(lStockID);
}

void CWrap_OLQuotesView::RequestData() {
    m_pChart->RequestData();
}

void CWrap_OLQuotesView::RemoveData(int nFlag) {
    m_pChart->RemoveData(nFlag);
}

void CWrap_OLQuotesView::SetUpChart() {
    if (COLQuotes* chart = View()->GetChart()) {
        chart->m_pOwner = View();
        chart->m_bSettingsOwner = 1;
        chart->Size(CRect(0, 0, 0, 0));
        chart->m_bTimeAxis = 1;
        chart->set_DataType(0);
        chart->Init();
    }
    View()->Invalidate();
}

// ---- the period-chart wrapper ----

quoteviews::HisChartHooks CWrap_HisQuotes::s_HisChart;

CWrap_HisQuotes::CWrap_HisQuotes() : CLayoutChartWrap(kFollowId, "HisQuotes_type", "HisQuotes_stock") {
    m_pChart = s_HisChart.make ? s_HisChart.make() : nullptr;
    if (!m_pChart) m_pChart = new CPlaceholderPage("分析图", "CHisQuotesView", "periodchart");
}

CWrap_HisQuotes::~CWrap_HisQuotes() = default;

bool CWrap_HisQuotes::IsIndexMenuId(UINT id) {
    return id >= 50 && id <= 60;
}

void* CWrap_HisQuotes::get_mine_obj() {
    return s_HisChart.mineObj ? s_HisChart.mineObj(m_pChart) : nullptr;
}

void CWrap_HisQuotes::SetStockID(LONG lStockID) {
    m_bRemoved = 0;
    if (IsFollowing()) m_pChart->SetStockID(lStockID);
}

void CWrap_HisQuotes::RequestData() {
    // A fixed index asks again only after its data were given up.
    if (m_bRemoved || IsFollowing()) {
        m_bRemoved = 0;
        m_pChart->RequestData();
    }
}

void CWrap_HisQuotes::RemoveData(int nFlag) {
    m_bRemoved = 1;
    m_pChart->RemoveData(nFlag);
}

void CWrap_HisQuotes::layout_save(const char* file, const char* section) {
    CLayoutChartWrap::layout_save(file, section);
    if (file && section) m_pChart->layout_save(file, section);
}

void CWrap_HisQuotes::layout_load(const char* file, const char* section) {
    CLayoutChartWrap::layout_load(file, section);
    if (file && section) m_pChart->layout_load(file, section);
}

void CWrap_HisQuotes::SetUpChart() {
    if (s_HisChart.afterCreate) s_HisChart.afterCreate(m_pChart);
}

void CWrap_HisQuotes::AfterFixedIndex() {
    m_pChart->RequestData();
}
