#include "src/mktdesk/ChartMineData.h"

#include "src/appstate/GlobalState.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/mktdesk/MainFrame.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/newsmarks/MineInfo.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/quoteviews/WrapPanes.h"

#include <memory>

namespace mktdesk {

namespace {

constexpr UINT kInfoBarId = 0xE806;  // the frame's information bar

// The lists as the charts number them. The period chart: 0 the history news, 1 the diary; the
// intraday chart: 0 today's news, 1 the diary.
const std::vector<MINE_INDEX_RECORD>* ListOf(const CMineInfoDataObj& obj, bool period, int list) {
    if (list == 1) return &obj.m_logRecords;
    if (list == 0) return period ? &obj.m_hisRecords : &obj.m_realRecords;
    return nullptr;
}

const MINE_INDEX_RECORD* At(const CMineInfoDataObj& obj, bool period, int list, int index) {
    const std::vector<MINE_INDEX_RECORD>* records = ListOf(obj, period, list);
    if (!records || index < 0 || index >= static_cast<int>(records->size())) return nullptr;
    return &(*records)[static_cast<size_t>(index)];
}

// One chart view's data: the mine data object, repainting the view when its records change.
template <class Interface, bool kPeriod>
class ChartMineData : public Interface {
public:
    explicit ChartMineData(CWnd* owner) { m_obj.m_pOwnerWnd = owner; }

    LONG GetStockID() override { return *m_obj.m_pStockId; }
    void SetStockID(LONG id) override { m_obj.SetStockID(id); }
    int GetCount(int list) override {
        const std::vector<MINE_INDEX_RECORD>* records = ListOf(m_obj, kPeriod, list);
        return records ? static_cast<int>(records->size()) : 0;
    }
    LONG GetTime(int list, int index) override {
        const MINE_INDEX_RECORD* r = At(m_obj, kPeriod, list, index);
        return r ? r->pub_time : 0;
    }
    CString GetMineCaption(int diary, int history, int index) override {
        return m_obj.GetMineCaption(diary, history, index);
    }

    CMineInfoDataObj m_obj;
};

class PeriodMineData : public ChartMineData<IHisViewMineData, true> {
public:
    using ChartMineData::ChartMineData;
    LONG GetDate(int list, int index) override {
        const MINE_INDEX_RECORD* r = At(m_obj, true, list, index);
        return r ? r->pub_date : 0;
    }
};

using IntradayMineData = ChartMineData<IOLQuotesMineData, false>;

// The information bar as the main frame and the charts see it.
class MineInfoBarPart : public InfoBar, public IOLQuotesMineBar, public IOLQuotesInfoBar, public IHisMineBar {
public:
    ~MineInfoBarPart() override {
        if (COLQuotes::s_pMineBar == this) COLQuotes::s_pMineBar = nullptr;
        if (COLQuotes::s_pInfoBar == this) COLQuotes::s_pInfoBar = nullptr;
        if (CHisQuotes::s_pMineBar == this) CHisQuotes::s_pMineBar = nullptr;
        if (g_MypMainInfoBar == &m_bar) g_MypMainInfoBar = nullptr;
    }

    // InfoBar
    CWnd* Window() override { return &m_bar; }
    void SwitchMineOff() override { m_bar.m_bShown = 0; }
    int MainType() override { return m_bar.get_main_type(); }
    int DataType() override { return m_bar.get_data_type(); }
    void ShowMineWnd(int on) override { m_bar.show_mine_wnd(on); }
    void HighlightItem(int mainType, int dataType, int index) override {
        m_bar.HiLightItem(mainType, dataType, index);
    }

    // IOLQuotesMineBar (and IHisMineBar's highlight)
    IOLQuotesMineData* GetMineData() override {
        return m_data && MineObjectOf(m_data) == m_bar.m_pMineData ? m_data : nullptr;
    }
    void SetMineData(IOLQuotesMineData* data) override {
        m_data = data;
        m_bar.m_pMineData = MineObjectOf(data);
    }
    bool IsShown() override { return m_bar.IsBarShown(); }
    void HiLightItem(int mainType, int dataType, int index) override {
        m_bar.HiLightItem(mainType, dataType, index);
    }
    void Repaint() override {
        if (m_bar.GetSafeHwnd())
            m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    // IOLQuotesInfoBar
    short get_main_type() override { return m_bar.get_main_type(); }
    short get_data_type() override { return m_bar.get_data_type(); }

    // IHisMineBar
    void TakeMineData(IHisQuotesPanel* panel) override {
        auto* view = dynamic_cast<CHisQuotesView*>(panel);
        SetMineData(view ? view->get_mine_obj() : nullptr);
    }
    bool IsOpen() override { return m_bar.m_bShown != 0; }

    CMainInfoBar m_bar;

private:
    IOLQuotesMineData* m_data = nullptr;
};

std::unique_ptr<MineInfoBarPart>& BarPart() {
    static auto* part = new std::unique_ptr<MineInfoBarPart>;  // lives as long as the process
    return *part;
}

}  // namespace

CMineInfoDataObj* MineObjectOf(IOLQuotesMineData* data) {
    if (auto* period = dynamic_cast<PeriodMineData*>(data)) return &period->m_obj;
    if (auto* intraday = dynamic_cast<IntradayMineData*>(data)) return &intraday->m_obj;
    return nullptr;
}

InfoBar* MakeMineInfoBar(CWnd* frame) {
    BarPart().reset();
    auto part = std::make_unique<MineInfoBarPart>();
    if (!part->m_bar.Create(nullptr, nullptr, WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), frame,
                            kInfoBarId))
        return nullptr;
    COLQuotes::s_pMineBar = part.get();
    COLQuotes::s_pInfoBar = part.get();
    CHisQuotes::s_pMineBar = part.get();
    g_MypMainInfoBar = &part->m_bar;
    BarPart() = std::move(part);
    return BarPart().get();
}

CMainInfoBar* MineInfoBarWindow() {
    return BarPart() ? &BarPart()->m_bar : nullptr;
}

void InstallChartMineData() {
    CHisQuotesView::s_pMakeMineData = [](CWnd* owner) -> std::unique_ptr<IHisViewMineData> {
        return std::make_unique<PeriodMineData>(owner);
    };
    COLQuotesView::s_pMakeMineData = [](CWnd* owner) -> std::unique_ptr<IOLQuotesMineData> {
        return std::make_unique<IntradayMineData>(owner);
    };
    CHisChartModule::s_fnMineData = [](CPanelView* host) -> IHisMineData* {
        auto* view = dynamic_cast<CHisQuotesView*>(host);
        return view ? view->get_mine_obj() : nullptr;
    };
    // A custom layout switching a link group to a stock points the information bar at the mine
    // data of each chart pane that takes the stock, so the bar shows that stock's mines.
    quoteviews::SetLinkedStockNotice([](LAYOUT_UNIT* unit) {
        auto* wrap = unit ? dynamic_cast<quoteviews::CLayoutChartWrap*>(unit->view) : nullptr;
        IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
        if (!wrap || !bar) return;
        // Both wrappers hand out their chart's data as the bar's interface.
        bar->SetMineData(static_cast<IOLQuotesMineData*>(wrap->get_mine_obj()));
        if (bar->IsShown()) bar->Repaint();
    });
}

}  // namespace mktdesk
