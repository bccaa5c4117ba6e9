#pragma once
// CFundsStatMngView: the older fund statistics pane of the custom layouts. Its module window
// CFundsStatMngMoudle (control id 122) shows one stock's statistics in two halves, interval
// (区间统计, fed only through MouseMove with daily records the caller passes) and latest (最新统计,
// fed by the 34 statistics values of CFieldValueRequester), each in three cells: trade shares
// of the float (分类成交统计), classified fund flow with average costs (分类资金流向) and the main
// force, institutions plus private funds (主力资金流向(机构+私募)).
//
// Amounts come in 万 yuan and volumes in 万 shares. Trade shares are volumes per million of the
// stock's float (finance field 91, in 万 shares); without a float they are 0. Nothing is written
// into the stock table for them.

#include "src/capflow/FieldValueRequester.h"

#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/GdiClasses.h"

#include <utility>
#include <vector>

class CmyLayout;
class CStock;

namespace capflow {

// The stock a view's id stands for: the stock itself, or, for an id without a stock or a
// Shanghai index, the stock with id + 1000000.
CStock* g_GetDisplayStock(LONG id);

// The sum of both blocks for category 0 institutions, 1 private funds, 2 retail; side 1 buy,
// 0 sell; kind 1 amount, 0 volume.
double StatValue(const tagMfStatData& d, int category, int side, int kind);

// What the three cells of one half show.
struct MfFigures {
    double buyShare[3] = {};
    double sellShare[3] = {};
    double buyAmount[3] = {};
    double sellAmount[3] = {};
    double buyCost[3] = {};
    double sellCost[3] = {};
    double total[3] = {};
    double mainIn = 0;
    double mainOut = 0;
    double mainNet = 0;
    double allBuys = 0;
    double netShare = 0;    // percent
    double inOutRatio = 0;  // percent
};
// floatShares: the divisor of the trade shares (万 shares); 0 leaves them 0.
MfFigures DeriveFigures(const tagMfStatData& d, double floatShares);

}  // namespace capflow

class CFundsStatMngMoudle : public CModuleWnd {
    DECLARE_DYNAMIC(CFundsStatMngMoudle)

public:
    CFundsStatMngMoudle();
    ~CFundsStatMngMoudle() override;

    // Sums records[from .. to] into the interval half (kind 0) or takes records[from] as the
    // latest half (kind 1); nothing for missing records, negative positions or to < from.
    void MouseMove(short from, short to, const tagMfStatData* records, short kind);
    using CModule::MouseMove;

    void Paint(CDC* pDC, const CRect& client);

    CRect m_clientRect;
    tagMfStatData m_intervalStats;
    tagMfStatData m_latestStats;
    char m_szTip[101] = {};
    CFont m_font;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return 1; }

private:
    void DrawShareCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f);
    void DrawFlowCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f);
    void DrawMainCell(CDC* pDC, const CRect& cell, const capflow::MfFigures& f);
    void DrawCategoryPair(CDC* pDC, const CRect& column, double first, double second, double m,
                          const char* name, bool amount, int h1);
    double FloatShares() const;
};

class CFundsStatMngView : public CPanelView {
    DECLARE_DYNAMIC(CFundsStatMngView)

public:
    static constexpr UINT kModuleId = 122;

    CFundsStatMngView();
    ~CFundsStatMngView() override;

    // CPanelView overrides
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;  // stores, tells the modules, then requests
    using CPanelView::RemoveData;
    // Cancels every module's requests and the statistics request.
    void RemoveData();
    void MouseMove(short from, short to, tagMfStatData* records, short kind);

    CFundsStatMngMoudle* Module() const { return m_pModule; }
    CFieldValueRequester* Requester() const { return m_pRequester; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

private:
    std::vector<std::pair<CFundsStatMngMoudle*, UINT>> m_arrModules;
    CmyLayout* m_pLayout = nullptr;                // owned
    CFieldValueRequester* m_pRequester = nullptr;  // owned
    CFundsStatMngMoudle* m_pModule = nullptr;      // owned (through m_arrModules)
};
