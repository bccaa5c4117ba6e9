#include "src/quoteviews/LayoutChipLinks.h"

#include "src/chipdist/CostMngView.h"
#include "src/chipdist/CostMode.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/quoteviews/WrapPanes.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace quoteviews {

namespace {

// What a chip cell says while the layout has no period chart for it to follow.
constexpr const char* kNoChartLines[2] = {"移动筹码跟随本版面的分析图(K线)", "请在版面中加入“分析图”单元"};

const HisChartHooks& ChartHooks() {
    return CWrap_HisQuotes::s_HisChart;
}

CHisQuotes* ControllerOf(CPanelView* chart) {
    return chart && ChartHooks().controller ? ChartHooks().controller(chart) : nullptr;
}

short BarsOf(CPanelView* chart) {
    return chart && ChartHooks().barCount ? ChartHooks().barCount(chart) : 0;
}

void SetFollower(CPanelView* chart, IChartChipFollower* follower) {
    if (chart && ChartHooks().setChipFollower) ChartHooks().setChipFollower(chart, follower);
}

// True when the cell is bound to the chart's controller and shows the chart's stock.
bool InStep(CCostMngView* chip, CPanelView* chart) {
    const CCostMode* module = chip->Module();
    const LONG stock = chart->GetStockID();
    return module && module->m_pHisQuotes == ControllerOf(chart) && module->m_lStockID == stock &&
           chip->GetStockID() == stock;
}

// Binds the cell to the chart as the main quote page binds its chip panel: the chart's stock,
// its controller, its price band, and (lastBar) the distribution at its newest bar.
void Bind(CCostMngView* chip, CPanelView* chart, bool lastBar) {
    const LONG stock = chart->GetStockID();
    const CCostMode* module = chip->Module();
    // After RemoveData the module has no stock while the view still names one: set both again.
    if (chip->GetStockID() != stock || (module && module->m_lStockID != stock)) chip->SetStockID(stock);
    chip->SetHistoryQuote(ControllerOf(chart));
    chip->OnSizeChange();
    if (lastBar) {
        const short bars = BarsOf(chart);
        if (bars > 0) chip->MouseMove(static_cast<short>(bars - 1), 0.0f);
    }
    if (chip->GetSafeHwnd()) chip->Invalidate(FALSE);
}

}  // namespace

// One followed chart and the cells following it; the chart's chip follower while it has cells.
class CLayoutChipLinks::ChartLink final : public IChartChipFollower {
public:
    ChartLink(CPanelView* pane, CPanelView* chart) : m_pane(pane), m_chart(chart) {}

    CPanelView* Pane() const { return m_pane; }
    CPanelView* Chart() const { return m_chart; }
    std::vector<CCostMngView*>& Chips() { return m_chips; }
    bool Has(const CCostMngView* chip) const {
        return std::find(m_chips.begin(), m_chips.end(), chip) != m_chips.end();
    }

    // IChartChipFollower
    void ChaneHisWndNum(int detach) override {
        for (CCostMngView* chip : m_chips)
            chip->SetHistoryQuote(detach == 1 ? nullptr : ControllerOf(m_chart));
    }
    void OnSizeChange() override {
        for (CCostMngView* chip : m_chips) {
            chip->OnSizeChange();
            if (chip->GetSafeHwnd()) chip->Invalidate(FALSE);
        }
    }
    void CostMouseMove(int pos, float value) override {
        const short bar = static_cast<short>(std::clamp(pos, -1, static_cast<int>(SHRT_MAX)));
        for (CCostMngView* chip : m_chips) {
            if (!InStep(chip, m_chart)) Bind(chip, m_chart, false);
            chip->MouseMove(bar, value);
        }
    }

private:
    CPanelView* m_pane;   // the layout pane holding the chart (the wrapper, or the chart itself)
    CPanelView* m_chart;  // the period chart view
    std::vector<CCostMngView*> m_chips;
};

CPanelView* LayoutPeriodChart(CPanelView* pane) {
    if (!pane) return nullptr;
    CPanelView* view = pane;
    if (auto* wrap = dynamic_cast<CWrap_HisQuotes*>(pane)) view = wrap->Chart();
    return ControllerOf(view) ? view : nullptr;
}

CLayoutChipLinks::CLayoutChipLinks() = default;

CLayoutChipLinks::~CLayoutChipLinks() = default;

CLayoutChipLinks::ChartLink* CLayoutChipLinks::LinkOf(const CPanelView* chart) const {
    for (const auto& link : m_links)
        if (link->Chart() == chart) return link.get();
    return nullptr;
}

void CLayoutChipLinks::DropEmptyLinks() {
    for (auto it = m_links.begin(); it != m_links.end();) {
        if ((*it)->Chips().empty()) {
            SetFollower((*it)->Chart(), nullptr);
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
}

void CLayoutChipLinks::Relink(LAYOUT_UNIT* root) {
    struct ChartCell {
        int group;
        CPanelView* pane;
        CPanelView* chart;
    };
    struct ChipCell {
        int group;
        CCostMngView* chip;
        const ChartCell* follows = nullptr;
    };
    std::vector<ChartCell> charts;
    std::vector<ChipCell> chips;
    struct Walk {
        std::vector<ChartCell>& charts;
        std::vector<ChipCell>& chips;
        void Visit(LAYOUT_UNIT* unit) {
            if (!unit) return;
            if (unit->view) {
                if (auto* chip = dynamic_cast<CCostMngView*>(unit->view))
                    chips.push_back({unit->module_id, chip});
                else if (CPanelView* chart = LayoutPeriodChart(unit->view))
                    charts.push_back({unit->module_id, unit->view, chart});
            }
            Visit(unit->left);
            Visit(unit->right);
        }
    } walk{charts, chips};
    walk.Visit(root);

    for (ChipCell& cell : chips) {
        for (const ChartCell& chart : charts) {
            if (chart.group == cell.group) {
                cell.follows = &chart;
                break;
            }
        }
        if (!cell.follows && !charts.empty()) cell.follows = &charts.front();
    }
    auto wanted = [&](const CCostMngView* chip) -> const ChipCell* {
        for (const ChipCell& cell : chips)
            if (cell.chip == chip) return &cell;
        return nullptr;
    };

    // Cells that now follow another chart, or none, let go of the old one. A cell no longer in
    // the tree was forgotten when it was destroyed; it is never touched here.
    for (const auto& link : m_links) {
        auto& linked = link->Chips();
        for (auto it = linked.begin(); it != linked.end();) {
            const ChipCell* cell = wanted(*it);
            if (cell && cell->follows && cell->follows->chart == link->Chart()) {
                ++it;
                continue;
            }
            if (cell) (*it)->SetHistoryQuote(nullptr);
            it = linked.erase(it);
        }
    }
    for (const ChipCell& cell : chips) {
        // A cell with no chart to follow says where its data would come from.
        cell.chip->SetNotice(cell.follows ? std::vector<CString>{}
                                          : std::vector<CString>{kNoChartLines[0], kNoChartLines[1]});
        if (!cell.follows) continue;
        ChartLink* link = LinkOf(cell.follows->chart);
        if (!link) {
            m_links.push_back(std::make_unique<ChartLink>(cell.follows->pane, cell.follows->chart));
            link = m_links.back().get();
            SetFollower(link->Chart(), link);
        }
        if (link->Has(cell.chip)) continue;
        link->Chips().push_back(cell.chip);
        Bind(cell.chip, link->Chart(), true);
    }
    DropEmptyLinks();
    Resync();
}

void CLayoutChipLinks::Forget(CPanelView* pane) {
    if (!pane) return;
    for (auto it = m_links.begin(); it != m_links.end();) {
        ChartLink& link = **it;
        if (link.Pane() != pane && link.Chart() != pane) {
            ++it;
            continue;
        }
        for (CCostMngView* chip : link.Chips()) chip->SetHistoryQuote(nullptr);
        SetFollower(link.Chart(), nullptr);
        it = m_links.erase(it);
    }
    if (auto* chip = dynamic_cast<CCostMngView*>(pane)) {
        for (const auto& link : m_links) {
            auto& linked = link->Chips();
            if (std::find(linked.begin(), linked.end(), chip) == linked.end()) continue;
            chip->SetHistoryQuote(nullptr);
            linked.erase(std::remove(linked.begin(), linked.end(), chip), linked.end());
        }
        DropEmptyLinks();
    }
}

void CLayoutChipLinks::Resync() {
    for (const auto& link : m_links)
        for (CCostMngView* chip : link->Chips())
            if (!InStep(chip, link->Chart())) Bind(chip, link->Chart(), true);
}

void CLayoutChipLinks::OnLaidOut() {
    for (const auto& link : m_links) link->OnSizeChange();
}

CPanelView* CLayoutChipLinks::ChartOf(const CCostMngView* chip) const {
    for (const auto& link : m_links)
        if (link->Has(chip)) return link->Chart();
    return nullptr;
}

}  // namespace quoteviews
