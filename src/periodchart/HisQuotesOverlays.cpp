// The controller's overlay operations and commands: adding, replacing, removing, the axis
// prompts, and the market swap on a change of stock.
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/CommandIds.h"
#include "src/blocksets/SelStockDlg.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/MessageBox.h"
#include "platform/user/Window.h"

namespace {

constexpr LONG kShanghaiIndex = 1;
constexpr LONG kShenzhenIndex = 1399001;

// Ids up to and including 1000000 take index 1 and every higher id takes 1399001, so 600000 maps
// to 1 and 1000001 maps to 1399001.
LONG MarketIndexOf(LONG id) {
    return id <= 1000000 ? kShanghaiIndex : kShenzhenIndex;
}

// The box belongs to the view only while the view's window exists; otherwise an ownerless box is
// shown, so a prompt still appears without a view.
int Ask(CChildView* view, const char* text, const char* caption, UINT type) {
    if (view && ::IsWindow(view->m_hWnd)) return view->MessageBox(text, caption, type);
    return ::MessageBox(nullptr, text, caption, type);
}

}  // namespace

void CHisQuotes::ShowLimitBox(const char* text) {
    Ask(m_pChildView, text, "提示", MB_ICONEXCLAMATION);
}

// Declining leaves the axis alone but stops nothing: callers add their overlay whatever the
// answer, and the next added overlay asks again.
void CHisQuotes::AskPercentAxis() {
    if (m_nAxisType == 1) return;
    if (Ask(m_pChildView, "是否换成百分比坐标？", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_nAxisType = 1;
}

// The question is put only once the last overlay has gone and the axis is not already normal.
// Rescaling and redrawing happen in every case, because callers come here right after removing an
// overlay that may have stretched the price range.
void CHisQuotes::turn_normal_coordinate() {
    if (m_nAxisType != 0 && m_RefStocks.GetSize() == 0 &&
        Ask(m_pChildView, "是否换成普通坐标？", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_nAxisType = 0;
    MakeMaxMin();
    Redraw();
}

// The caller has already checked the limit, duplicates and the chart's own stock; nothing is
// checked here. Owner and view are set before RequestData, which returns at once without an owner
// and finds its socket through the view. The manager then owns the object and deletes it on
// removal.
void CHisQuotes::AddOverlay(LONG id, ST_HIS_REF_STOCK_TYPE kind) {
    auto* ref = new CHisQuotesRefStocks(kind);
    ref->m_lStockID = id;
    ref->m_pChildView = m_pChildView;
    ref->m_pOwner = this;
    ref->RequestData();
    m_RefStocks.Add(ref);
}

// All refusals come before the axis prompt, so a rejected id never asks the user anything. Returns
// 1 only if an overlay was added.
int CHisQuotes::RefStocks_Add(LONG id) {
    if (id <= 0 || id == m_lStockID || !g_MyGetStock(id) || m_RefStocks.Find(id) ||
        m_RefStocks.GetSize() >= periodchart::kMaxOverlays)
        return 0;
    AskPercentAxis();
    AddOverlay(id, HIS_REF_USER);
    return 1;
}

int CHisQuotes::RefStocks_Remove(LONG id) {
    if (m_RefStocks.GetSize() > 0) m_RefStocks.Remove(id);
    return 0;
}

int CHisQuotes::RefStocks_Find(LONG id) {
    if (id == m_lStockID) return 0;
    return m_RefStocks.Find(id);
}

int CHisQuotes::RefStocks_RemoveAll() {
    if (m_RefStocks.GetSize() > 0) m_RefStocks.RemoveAll(HIS_REF_USER);
    return 1;
}

void CHisQuotes::add_ref_stock_indust(LONG id) {
    const CStock* stock = g_MyGetStock(id);
    if (!stock) return;
    AskPercentAxis();
    // An industry id that is not in the stock table falls back to the stock itself, which the next
    // line turns into no overlay.
    LONG industry = g_MyGetStock(stock->m_lIndustryID) ? stock->m_lIndustryID : id;
    if (industry == id || m_RefStocks.Find(industry)) return;
    // Clearing the kind first keeps at most one industry overlay on the chart.
    m_RefStocks.RemoveAll(HIS_REF_INDUSTRY);
    AddOverlay(industry, HIS_REF_INDUSTRY);
}

// Expects m_lStockID to be the new stock already. Going from 600000 to 1000001 removes overlay 1
// and adds 1399001, without an axis prompt. The search is by id, so an index the user added by
// hand is swapped too and comes back as a market-index overlay.
void CHisQuotes::SwapMarketIndex(LONG oldId) {
    (void)oldId;
    bool had = false;
    for (LONG index : {kShenzhenIndex, kShanghaiIndex}) {
        if (m_RefStocks.Find(index)) {
            m_RefStocks.Remove(index);
            had = true;
            break;
        }
    }
    if (!had && !m_bRefGrial) return;
    const LONG index = MarketIndexOf(m_lStockID);
    // A chart that shows the index itself gets no overlay of it.
    if (index == m_lStockID || m_RefStocks.Find(index)) return;
    AddOverlay(index, HIS_REF_MARKET_INDEX);
}

int CHisQuotes::OverlayCommand(UINT id) {
    switch (id) {
        case appstate::kCmdOverlayIndex: {
            m_bRefGrial = !m_bRefGrial;
            if (!m_bRefGrial) {
                m_RefStocks.RemoveAll(HIS_REF_MARKET_INDEX);
                turn_normal_coordinate();
                return 1;
            }
            if (m_RefStocks.GetSize() >= periodchart::kMaxOverlays) {
                ShowLimitBox("最大只能叠加 3 只股票!");
                return 1;
            }
            const LONG index = MarketIndexOf(m_lStockID);
            if (index == m_lStockID || m_RefStocks.Find(index)) return 0;
            AskPercentAxis();
            AddOverlay(index, HIS_REF_MARKET_INDEX);
            Redraw();
            return 1;
        }
        case appstate::kCmdOverlayStock: {
            if (m_RefStocks.GetSize() >= periodchart::kMaxOverlays) {
                ShowLimitBox("最大只能叠加 3 只股票!");
                return 1;
            }
            std::vector<CStock*> chosen;
            if (m_fnChooseStocks) {
                chosen = m_fnChooseStocks();
            } else {
                CSelStockDlg dlg(m_pChildView);
                if (dlg.DoModal() == IDOK)
                    for (INT_PTR i = 0; i < dlg.m_arrChooseStock.GetSize(); ++i)
                        chosen.push_back(static_cast<CStock*>(dlg.m_arrChooseStock.GetAt(i)));
            }
            for (CStock* stock : chosen) {
                // Each addition uses up room, so the limit is tested again for every chosen stock;
                // the rest of the selection is dropped once it is reached.
                if (m_RefStocks.GetSize() >= periodchart::kMaxOverlays) return 0;
                if (!stock) continue;
                const LONG sid = stock->GetID();
                if (sid == m_lStockID || m_RefStocks.Find(sid)) continue;
                AskPercentAxis();
                AddOverlay(sid, HIS_REF_USER);
            }
            return 1;
        }
        case appstate::kCmdOverlayRemove:
            if (m_RefStocks.GetSize() > 0) {
                // Only overlays the user picked go; if an index or industry overlay remains, the
                // call below does not offer the normal axis.
                m_RefStocks.RemoveAll(HIS_REF_USER);
                turn_normal_coordinate();
                Redraw();
            }
            return 1;
        case appstate::kCmdOverlayIndustry:
            m_bRefIndust = !m_bRefIndust;
            if (m_bRefIndust) {
                if (m_RefStocks.GetSize() >= periodchart::kMaxOverlays) {
                    ShowLimitBox("最多只能叠加 3 只股票!");
                    return 0;
                }
                add_ref_stock_indust(m_lStockID);
                Redraw();
                return 1;
            }
            m_RefStocks.RemoveAll(HIS_REF_INDUSTRY);
            turn_normal_coordinate();
            return 1;
        default:
            return 1;
    }
}
