#include "src/mktdesk/ChartMineData.h"

#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/newsmarks/MineInfo.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotesView.h"

#include <memory>

namespace mktdesk {

namespace {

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

}  // namespace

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
}

}  // namespace mktdesk
