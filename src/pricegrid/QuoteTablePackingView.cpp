#include "src/pricegrid/QuoteTablePackingView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/IniFileParser.h"
#include "src/pricegrid/GridView.h"

#include "platform/user/Input.h"
#include "platform/user/Msg.h"

#include <cmath>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CQuoteTablePackingView, CPanelView)

namespace pricegrid {
namespace {

RankingChartFactory* g_chartFactory = nullptr;

constexpr const char* kSection = "原油排行榜";

std::string ConfigPath() {
    return std::string(g_MyExePath) + "config_custom.ini";
}

}  // namespace

void SetRankingChartFactory(RankingChartFactory* factory) {
    g_chartFactory = factory;
}

}  // namespace pricegrid

using namespace pricegrid;

CQuoteTablePackingView::CQuoteTablePackingView() {
    util::cIniFileParser ini;
    ini.Read(ConfigPath().c_str());
    m_bShowCharts = ini.GetInt(kSection, "showright", 1) == 1 ? 1 : 0;
    m_nListShare = ini.GetInt(kSection, "leftpercent", kDefaultListShare);
    if (m_nListShare < 10 || m_nListShare > 90) m_nListShare = kDefaultListShare;
    m_pSplitter = new CSplitterBar2(m_bShowCharts);
}

CQuoteTablePackingView::~CQuoteTablePackingView() {
    for (CPanelView* view : {m_pIntradayView, m_pPeriodView, static_cast<CPanelView*>(m_pListView)}) {
        if (!view) continue;
        view->RemoveData(1);
        delete view;
    }
    util::cIniFileParser ini;
    ini.Read(ConfigPath().c_str());
    ini.SetInt(kSection, "showright", m_bShowCharts ? 1 : 0);
    ini.SetInt(kSection, "leftpercent", m_nListShare);
    delete m_pSplitter;
}

template <typename F>
void CQuoteTablePackingView::EachView(F&& f) {
    for (CPanelView* view : {m_pIntradayView, m_pPeriodView, static_cast<CPanelView*>(m_pListView)})
        if (view) f(view);
}

int CQuoteTablePackingView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    const CRect empty(0, 0, 0, 0);
    if (g_chartFactory) {
        m_pIntradayView = g_chartFactory->NewIntradayView();
        if (m_pIntradayView) {
            m_pIntradayView->Create(empty, this, 0);
            g_chartFactory->IntradayCreated(m_pIntradayView);
        }
        m_pPeriodView = g_chartFactory->NewPeriodView();
        if (m_pPeriodView) {
            m_pPeriodView->Create(empty, this, 0);
            m_pPeriodView->Input("K");
            g_chartFactory->RegCbProcNewDataYy(m_pPeriodView, [this] { CbHisQuotesProcNewDataYy(); });
        }
    }
    m_pListView = new grid_view(g_MyGetControlID());
    m_pListView->Create(empty, this, 11);
    m_pListView->RegCbSelStock([this](int id) { ListSelStock(id); });
    m_pListView->RegCbProcData([this] { CbGridProcData(); });
    m_pSplitter->Create(nullptr, "", WS_CHILD | WS_VISIBLE, empty, this, 0);
    m_pSplitter->SetCallback([this](CSplitterBar2::t_cbData data) { cbSplitterMsg(data); });
    if (!m_bShowCharts) {
        if (m_pIntradayView) m_pIntradayView->ShowWindow(SW_HIDE);
        if (m_pPeriodView) m_pPeriodView->ShowWindow(SW_HIDE);
    }
    return 0;
}

void CQuoteTablePackingView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    RefreshSize();
}

BOOL CQuoteTablePackingView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CQuoteTablePackingView::RefreshSize() {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    auto place = [](CWnd* wnd, int l, int t, int r, int b) {
        if (wnd && wnd->GetSafeHwnd()) wnd->MoveWindow(l, t, r - l, b - t, TRUE);
    };
    if (m_bShowCharts) {
        const int right = static_cast<int>((w - kSplitterWidth) * (100 - m_nListShare) * 0.01);
        place(m_pListView, 0, 0, w - right - kSplitterWidth, h);
        place(m_pSplitter, w - right - kSplitterWidth, 0, w - right, h);
        place(m_pPeriodView, w - right, 0, w, h / 2);
        place(m_pIntradayView, w - right, h / 2, w, h);
    } else {
        place(m_pListView, 0, 0, w - kSplitterWidth, h);
        place(m_pSplitter, w - kSplitterWidth, 0, w, h);
    }
}

void CQuoteTablePackingView::cbSplitterMsg(CSplitterBar2::t_cbData data) {
    if (data.kind == 0) {
        if (!m_bShowCharts || data.distance == 0) return;
        CRect rc;
        GetClientRect(&rc);
        if (rc.Width() <= 0) return;
        const int step = static_cast<int>(std::abs(data.distance) / static_cast<double>(rc.Width()) * 100);
        if (data.distance < 0) {
            if (m_nListShare - step > 10) m_nListShare -= step;
        } else if (m_nListShare + step < 90) {
            m_nListShare += step;
        }
        RefreshSize();
    } else if (data.kind == 1) {
        m_bShowCharts = m_bShowCharts ? 0 : 1;
        const int show = m_bShowCharts ? SW_SHOW : SW_HIDE;
        if (m_pIntradayView && m_pIntradayView->GetSafeHwnd()) m_pIntradayView->ShowWindow(show);
        if (m_pPeriodView && m_pPeriodView->GetSafeHwnd()) m_pPeriodView->ShowWindow(show);
        RefreshSize();
    }
}

void CQuoteTablePackingView::ListSelStock(int id) {
    // The pack's own stock is the contract its charts show (the child view's current stock).
    m_lStockID = id;
    for (CPanelView* view : {m_pIntradayView, m_pPeriodView}) {
        if (!view) continue;
        view->SetStockID(id);
        view->RequestData();
    }
}

void CQuoteTablePackingView::SetGroup(short nGroup) {
    EachView([&](CPanelView* v) { v->SetGroup(nGroup); });
}

void CQuoteTablePackingView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    EachView([&](CPanelView* v) { v->SetStockID(lStockID); });
}

void CQuoteTablePackingView::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    EachView([&](CPanelView* v) { v->MouseWheel(nFlags, zDelta, pt); });
}

void CQuoteTablePackingView::RequestData() {
    EachView([](CPanelView* v) { v->RequestData(); });
}

void CQuoteTablePackingView::RemoveData(int nFlag) {
    EachView([&](CPanelView* v) { v->RemoveData(nFlag); });
}

void CQuoteTablePackingView::ProcData(int nFlag) {
    EachView([&](CPanelView* v) { v->ProcData(nFlag); });
}

bool CQuoteTablePackingView::KeyToChildUnderMouse(UINT message, UINT nChar) {
    POINT pt{};
    ::GetCursorPos(&pt);
    for (CPanelView* view : {static_cast<CPanelView*>(m_pListView), m_pIntradayView, m_pPeriodView}) {
        if (!view || !view->GetSafeHwnd()) continue;
        CRect rc;
        view->GetWindowRect(&rc);
        if (rc.PtInRect(pt)) {
            view->SendMessage(message, nChar, 0);
            return true;
        }
    }
    return false;
}

void CQuoteTablePackingView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!KeyToChildUnderMouse(WM_KEYDOWN, nChar)) CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQuoteTablePackingView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!KeyToChildUnderMouse(WM_KEYUP, nChar)) CPanelView::OnKeyUp(nChar, nRepCnt, nFlags);
}
