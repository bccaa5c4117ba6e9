#pragma once
// CHisQuotes: the period (K-line) chart controller of one K-line panel view, a window-less module
// on the drawing-tools chart base. It keeps one stock's source bars as the quote server sends
// them (day, 5-minute or 1-minute bars), builds the drawn bars of the chosen period from them,
// adjusts them for ex-rights events, requests and parses the period data, and holds the panes
// and the overlaid reference stocks. Settings live in "config_HisQuotes.ini" [HisQuotes].
//
// Everything runs on the user-interface thread. Every reply is read with the bounded reader; a
// reply that fails its checks is dropped and leaves the chart as it was.

#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisOilDataAdapter.h"
#include "src/periodchart/HisQuotesHost.h"
#include "src/periodchart/HisQuotesRefStocks.h"
#include "src/periodchart/MinutePages.h"
#include "src/periodchart/PeriodWire.h"
#include "src/periodchart/RequestWait.h"

#include "src/appstate/FinanceData.h"
#include "src/indicatorcalc/CalcIndicators.h"
#include "src/stockdb/StockRecords.h"

#include "outside/sketchpad/ToolChart.h"

#include "src/widgets/SplitBar.h"

#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAxeTipEx;
class CClientSocket;
class CEventBack;
class CStock;

namespace periodchart {

// Period codes and their menu commands.
enum : short {
    kPeriodDay = 1,
    kPeriodWeek = 2,
    kPeriodMonth = 3,
    kPeriodQuarter = 4,
    kPeriodYear = 5,
    kPeriod1Min = 6,
    kPeriod5Min = 7,
    kPeriod15Min = 8,
    kPeriod30Min = 9,
    kPeriod60Min = 10,
};
constexpr LONG kCmdUnadjusted = 30210;  // g_MyFuQuanType = kCmdUnadjusted + PowerType
constexpr int kOneMinuteTotal = 3615;   // fifteen days of 241 minutes
constexpr int kOneMinuteNewest = 3615 - 482;
constexpr int kSpareBars = 50;  // capacity = total + kSpareBars
// The largest total the 16-bit series holds with its spare slots.
constexpr int kMaxTotal = 32767 - kSpareBars;
constexpr int kFieldListSize = 24;
constexpr short kFieldListId = 130;
constexpr int kMaxOverlays = 3;

// The first and last source index of one drawn bar.
struct PeriodRun {
    short first = 0;
    short last = 0;
};

// The drawn bar's further fields: the source's additional integer and the float shares.
inline void SetFloatShares(CHisDay& bar, float shares) {
    bar.m_dwReserved = std::bit_cast<DWORD>(shares);
}
inline float GetFloatShares(const CHisDay& bar) {
    return std::bit_cast<float>(bar.m_dwReserved);
}
// A source key as a number: minute keys (yymmddhhmm) pass the signed 32-bit range.
inline int64_t KeyOf(const CHisDay& bar) {
    return static_cast<uint32_t>(bar.m_lDate);
}

// Where a candle was drawn: its column and its top and bottom rows.
struct CandleHit {
    int32_t x = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// The settings file of the chart.
CString SettingsFilePath();

// Whether two bar keys fall in one bar of a date-based period: day and 1-minute keys compare
// whole, weeks (a later weekday within 7 days; dates from firstWeekYear on), months, quarters
// and years by their yyyymmdd fields. Null for the timed periods (5 to 60 minutes).
std::optional<bool> SameDatePeriod(short period, int64_t t1, int64_t t2, int firstWeekYear);

// Which subject each tooltip of the K-line charts showed last (-1 none).
struct TipState {
    int cq = -1;
    int jyxt = -1;
    int mine = -1;
    int diary = -1;
    int mineShown = 0;
    int tech = -1;
    int techShown = 0;
    int bar = -1;
    int barShown = 0;
};

}  // namespace periodchart

// The floating value bar as the controller sees it (g_MypWndValueBar shown or hidden through the
// main frame); set by the host that owns the bar, null without one.
class IHisValueBar {
public:
    virtual ~IHisValueBar() = default;
    virtual bool IsVisible() = 0;
    virtual void Hide() = 0;
    virtual void Show() {}
    // What the main pane's title line keeps in step with the cursor bar: the widest row (in
    // characters) for the bar, the bar's values, the bar's size and caption, and a new layout
    // (hidden through the main frame, sized, captioned with its parent's title, shown again).
    virtual int GetMaxX(int handUnit, int bond, const CHisDay& bar) = 0;
    virtual void CheckValue(short kind, float reference, float finance, int threeDecimals, int handUnit,
                            int bond, const CHisDay& bar) = 0;
    virtual CSize GetSize() = 0;
    virtual CString GetCaption() = 0;
    virtual void Relayout(int width, int height, const CString& caption, int shanghai, LONG stockId) = 0;
};

namespace periodchart {
class CGetbjDlg;
}

class CHisQuotes : public CToolChart {
public:
    static inline IHisValueBar* s_pValueBar = nullptr;

    CHisQuotes();
    ~CHisQuotes() override;
    CHisQuotes(const CHisQuotes&) = delete;
    CHisQuotes& operator=(const CHisQuotes&) = delete;

    // ---- the module's slots, in order ----
    void init() override;
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    int KeyDown(UINT nChar) override;
    int Input(CString text) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void LButtonDblClk(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int cancel) override;
    void ProcData(int draw) override;
    void SetStockID(LONG id) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    int OnCmdMsg(UINT id) override;
    int OnMenu(UINT nID) override;
    int OnUpdateMenu(CCmdUI* pCmdUI) override;
    void ChangeInd() override;
    int GetTip(CPoint pt, CStringArray& lines) override;
    CString GetMemo() override;
    void OnMyRButtonUp(UINT nFlags, CPoint pt) override;

    // ---- CToolChart ----
    short X2Pos(int x) override;
    int Pos2X(short pos) override;
    LONG X2Time(int x) override;
    int Time2X(LONG time) override;
    float Y2Value(int y) override;
    int Value2Y(float value) override;
    int XXHG(short first, short end, float& a, float& b, float& c, float& d) override;
    CRect GetChartRect() override;
    void ShowStat(CRect& rc) override;
    int ToolType() override;
    void ZoomIn(CRect& rc) override;

    int IsFixedMode() const { return 0; }

    // ---- panes (HisQuotesChart.cpp) ----
    // Deletes the panes (saving them) and builds m_nChartNum panes from [HisQuotes].
    void CreateChart();
    // Ends a zoom, forgets the context pane, writes each pane's keys (layout view type 0 only)
    // and destroys every pane.
    void DeleteChart();
    // Lays the panes out in the chart area by their weights and rebuilds the split bars.
    void SizeChart();
    // Weights for panes built by the pane-count commands: the main pane keeps mainShare
    // thousandths of the height (the default proportions when 0) and the sub-panes share the
    // rest equally.
    void SharePaneHeights(int mainShare);
    // After the panes were built again: their layout and indicators, the picture, and the host
    // page told that the pane count changed.
    void ShowNewPanes();
    // Ends the zoomed state (the full pane list back); no layout, no repaint.
    void move_hide_chat_to_show_queue();
    // The double-click zoom of a sub pane; true when pt lies on a sub pane and it toggled.
    bool chat_number_switch(CPoint pt);
    // Mode 1 with index >= 0 applies indicator template index; anything else returns to the
    // panes of [HisQuotes].
    void ChangeIndModel(int mode, int index);
    void InitLayout();
    void InitToolTipCtrl();
    // The last pane's indicator name with two panes or more, else empty.
    CString GetLastInd() const;
    // Makes a pane; tests put recording panes in its place. Null leaves the pane out.
    std::function<CHisChartModule*()> m_fnMakePane;

    // ---- geometry, painting, cursor (HisQuotesChart.cpp) ----
    int Pos2Y(short pos);
    void DrawCheck(CDC* pDC);
    void DrawCheckLine(CDC* pDC);
    void ResetCursorPos();
    void MarkupIntervalDate(LONG start, LONG end);
    // The square at the date strip's right end (the layout arrow).
    CRect get_arrow_up_down_rc() const;
    // The width unit of the axis strip: a quarter of "测试", at least a digit.
    int CharUnit() const;
    int DigitHeight() const;
    int TextHeight() const;
    // The window the chart paints on and takes its mouse in (the host window, else the child view).
    CWnd* HostWindow() const;

    // ---- keys and mouse (HisQuotesInput.cpp) ----
    // Moves the keyboard cursor by key (VK_LEFT, VK_RIGHT, VK_HOME, VK_END), scrolling the window.
    void MoveCursor(UINT key, bool ctrl);
    void EnterCursorMode(short pos);
    // Ends cursor mode; the mouse tags go as well until the pointer moves again.
    void LeaveCursorMode();
    // The pointer left the chart's window (or the window was hidden under it): the tooltips and
    // the mouse tags go, and the main quote page's interval returns to the newest bar, as for a
    // pointer outside the chart area.
    void MouseLeft();
    // Takes the date and value tags off the strips (they show again with the next pointer move).
    void ClearMouseTags();
    // Repaints one pane through a memory context over rc.
    void RedrawPane(CHisChartModule* pane, CRect rc);
    // Tells the child view's current panel view a date interval (pane-view message type 4).
    void SendDateInterval(LONG start, LONG end, int count);
    // Releases a confined pointer (zoom drag); safe to call at any time.
    void EndZoomDrag();

    // ---- date strip and tags (HisQuotesDateStrip.cpp) ----
    void DrawAxe(CDC* pDC, int erase);
    void DrawMouseMoveInfo(CDC* pDC, int erase);

    // ---- commands (HisQuotesCommands.cpp) ----
    // The overlay commands 30014, 30015, 30016, 33067.
    int OverlayCommand(UINT id);
    // The interval statistics dialog over drawn positions first..last for the stock name.
    void ShowStatDialog(short first, short last, const CString& name);

    // ---- single-stock day download (HisQuotesDayDownload.cpp) ----
    // The panel view's answer to the download's type-6 notice: recalculates the main pane's
    // signals when the notice is for the shown stock.
    void RecveHisDayBySing(LONG stockId);
    // Hands the shown stock to the day downloader (made on first use), with the host window as
    // the notice target.
    void RequestDayDownload();

    // ---- bar texts and tooltips (HisQuotesTips.cpp) ----
    CString turn_date_to_str(int period, LONG key) const;
    CString GetTooKlineTipInfo(int index) const;
    CString GetToolTipText_CQ(int index) const;
    // The three tooltips for a pointer move at pt.
    void UpdateToolTips(CPoint pt);
    // Hides the three tooltips and forgets their subjects.
    void HideToolTips();

    // ---- periods ----
    static CString GetPeriodName(short period);
    static short OutConvertInType(LONG commandId);
    static LONG InConvertOutType(short period);
    int IsTimeData() const { return m_nPeriod >= periodchart::kPeriod5Min ? 1 : 0; }
    bool IsDayBased() const { return m_nPeriod <= periodchart::kPeriodYear; }
    // Whether two consecutive source keys (t1 the earlier) fall in one period.
    bool IsSamePeriod(int64_t t1, int64_t t2) const;
    void ChangeDataType(short period);
    // Gives up the period-data requests of the chart and its overlays that have gone unanswered
    // for periodchart::RequestWait::s_dwTimeout (the user acts again meanwhile).
    void GiveUpUnansweredRequests();
    // The period-data request went unanswered for periodchart::RequestWait::s_dwTimeout: the
    // page says so and, kMaxUnansweredTries times at most, the chart asks again.
    void OnPeriodRequestOverdue();
    static constexpr int kMaxUnansweredTries = 3;
    // Bars on screen clamped to 5..300; precious metals take their fixed counts.
    void ClampScreenBars();

    // ---- series ----
    void Change();
    void AllocMem();
    void CalcDrawDays();
    void CalcWant();
    // Whether the source series is loaded back to the server's first bar whatever is shown:
    // the backward adjustment of day and five-minute bars starts there.
    bool WantsWholeSeries() const;
    // Asks for the source bars older than those held when the series must be whole; true when
    // a request went out (its last page rebuilds the chart again).
    bool RequestRestOfSeries();
    // How many screens of bars a further page asks for: weeks 5, 15/30/60 minutes 3/6/12, else 1.
    static int WantFactor(short period);
    void CalcDraw();
    void MakeMaxMin();
    int Calc(short first, short end);
    void Fresh(short first, short last, int full, int draw);
    void Paint(short first, short last, int full, int draw);
    // Repaints the module rectangle (or marks it pending while painting is held back).
    void Redraw();
    // What a chart without bars says, in words, over its main pane: the quote session is down,
    // the bars are being asked for, the request went unanswered, or the server has none.
    CString EmptyChartNotice() const;
    void DrawEmptyChartNotice(CDC* pDC);
    // Gives the drawing base the expert drawing of the bars on screen while 专家绘图 is on
    // (ExpertDrawing.h), and takes it away when it is off.
    void ShowExpertGuides();
    // Passes the pointer's position to MouseMove again when it lies on the chart.
    void ReplayMouseMove();
    float WidthPerPos() const {
        return static_cast<float>(m_rcChart.right - m_rcChart.left - 25) * 1.0f /
               static_cast<float>(m_nScreenBars > 1 ? m_nScreenBars : short{1});
    }

    // ---- ex-rights records (walk direction m_nCQDirection) ----
    int GetStartCQ(LONG date, CPowerData& out) const;
    int GetNextCQ(int index, CPowerData& out, int unused = 0) const;
    void SetPowerType(int type);

    // ---- requests and replies ----
    void RequestData_1Minute();
    void RequestData_CF();
    void RemoveData_1Minute(int cancel);
    void RemoveData_CF(int cancel);
    void ProcData_1Minute();
    void ProcData_CF();
    // The period-data reply in body; false when it was dropped.
    bool TakePeriodReply(const char* body, size_t length, int draw);
    // The one-minute reply in body; false when it was dropped.
    bool TakeOneMinuteReply(const char* body, size_t length);
    // Places a page of minute bars (oldest first) in a window of windowTotal bars whose newest
    // bar stands at index newest; false when it was dropped.
    bool PlaceMinutePage(bool update, const std::vector<CHisDay>& bars, int windowTotal, int newest);
    CClientSocket* QuoteSocket() const;
    bool ShortPrices() const;

    // ---- precious metals (HisQuotesMetals.cpp) ----
    void RequestDataGjs();
    void RequestDataGjs_min();
    void RequestNewDataYy();
    void ProcDataGjs(int draw);
    void ProcDataGjs_min();
    void ProcNewDataYy(int draw);
    // Merges adapted bars; live marks the live bar of a latest quote.
    void ProcDataGjs(int draw, KlineDataAck& ack, std::vector<KLineDayData>& bars, int live);
    // The start of the 5-, 15-, 30- or 60-minute slot (kind 0..3) of a yymmddhhmm key.
    static int64_t GjsTime2Time(int64_t key, int kind, char market);
    // The period change of a precious metal after the timer step; false when it ended early.
    bool ChangeDataTypeGjs(short old, short period);
    void RemoveData_GJS1Minute(int cancel);
    void RemoveData_GJS5Minute(int cancel);
    void RequestData_1MinuteGjs();
    void RequestData_5MinuteGjs();
    void ProcData_1MinuteGjs();
    void ProcData_5MinuteGjs();
    // The answers in a slot's frame (header and body); false when dropped.
    bool TakeGjsPeriodAnswer(const char* frame, size_t length, int draw);
    bool TakeGjsLatestQuote(const char* frame, size_t length, int draw);
    bool TakeGjsSeries(const char* frame, size_t length, bool oneMinute);
    CClientSocket* MetalsSocket() const;
    CHisOilDataAdapter m_Adapter;
    // The 1-minute series' pages of a past day, collected until the fourth has arrived.
    periodchart::GjsMinuteWork m_GjsWork;
    uint32_t m_dwOldestGjs1Min = 0;
    uint32_t m_dwOldestGjs5Min = 0;

    // ---- overlays ----
    int RefStocks_Add(LONG id);
    int RefStocks_Remove(LONG id);
    int RefStocks_Find(LONG id);
    int RefStocks_RemoveAll();
    void add_ref_stock_indust(LONG id);
    void turn_normal_coordinate();
    // Asks to switch to the percentage axis while another axis is shown.
    void AskPercentAxis();
    // A new overlay of kind for id, requested and appended.
    void AddOverlay(LONG id, ST_HIS_REF_STOCK_TYPE kind);
    // Hook for tests and hosts: runs the stock-choice dialog; the chosen stocks in order, or
    // nothing when it was cancelled. Null runs CSelStockDlg.
    std::function<std::vector<CStock*>()> m_fnChooseStocks;

    // ---- series members ----
    std::vector<CHisDay> m_Source;  // source bars, capacity entries
    std::vector<CHisDay> m_Drawn;   // drawn bars, capacity entries
    std::vector<periodchart::PeriodRun> m_Map;
    short m_nSize = 0;  // capacity
    short m_nTotal = -1;
    short m_nLoadFirst = 0;
    short m_nLoadEnd = 0;
    short m_nShift = 0;
    short m_nValidFirst = -1;
    short m_nValidEnd = -1;
    short m_nDrawFirst = 0;
    short m_nDrawEnd = 0;
    short m_nSaveFirst = 0;
    short m_nSaveEnd = 0;
    short m_nPrevCount = 0;
    short m_nCount = 0;
    // The stock whose bars were last drawn (-1: none yet): the first frame of a stock's bars is
    // traced with the time it was drawn.
    LONG m_lDrawnStockID = -1;

    // ---- period and display ----
    short m_nPeriod = periodchart::kPeriodDay;
    short m_nScreenBars = 80;
    short m_nRightMargin = 3;
    BYTE m_cPowerType = 0;  // 0 unadjusted, 1 backward, 2 forward
    int m_nKLineType = 1;
    int m_nChartNum = 3;
    int m_nAxisType = 0;      // 0 normal, 1 percentage, 2 logarithmic
    int m_bSettingsRead = 0;  // init read "config_HisQuotes.ini" (changes and the destructor write it back)

    // ---- ex-rights ----
    CKlyArray<CPowerData> m_Power;  // newest first
    int m_nCQDirection = 0;         // 1 walks old to new, 0 new to old

    // ---- stock facts ----
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    int m_bIndex = 0;
    float m_fPreClose = 1.0f;
    int m_bGjs = 0;

    // ---- requests ----
    DWORD m_dwPeriodID;
    DWORD m_dw1MinID;
    DWORD m_dwFieldID;
    DWORD m_dwGjsPeriodID;
    DWORD m_dwGjsMinuteID;
    DWORD m_dwGjsQuoteID;
    DWORD m_dwGjs1MinID;
    DWORD m_dwGjs5MinID;
    short m_nWant = 0;
    short m_nLastWant = -1;
    LONG m_lLastStock = -1;
    short m_nLastCount = -1;
    short m_nLastPeriod = -1;
    uint32_t m_dwOldest1Min = 0;
    periodchart::RequestWait m_LoadWait;  // of the outstanding period-data request (m_bLoading)
    bool m_bUnanswered = false;           // the last period-data request was given up unanswered
    int m_nUnansweredTries = 0;           // the same request sent again after going unanswered

    // ---- timer and callbacks ----
    uint32_t m_nTimerID = 0;
    std::unique_ptr<CEventBack> m_pTimerEvent;
    // The single-stock day downloader, made when the buy/sell signals first ask for it.
    std::unique_ptr<periodchart::CGetbjDlg> m_pDayLoader;
    int m_bTimerOn = 0;
    std::function<void()> m_cbNewDataYy;
    void RegCbProcNewDataYy(std::function<void()> callback) { m_cbNewDataYy = std::move(callback); }
    void cbTime();

    // ---- presentation state ----
    short m_nCursorPos = -1;  // cursor bar, negative for none
    int m_nCursorY = -1;      // cursor pixel row, -1 none
    int m_bCursor = 0;        // keyboard cross-hair mode
    short m_nMouseBar = -1;
    // The stock whose bars the user last pointed at (a real pointer move, not a replay), and
    // whether MouseMove runs for a replay.
    LONG m_lPointedStockID = -1;
    bool m_bReplaying = false;
    int m_nDragSplit = -1;
    CPtrArray m_arrChart;                     // CHisChartModule*, owned; the panes on screen, 0 the main pane
    CPtrArray m_arrAllChart;                  // every pane in order while one sub pane is zoomed, else empty
    int m_nZoomWeight = 0;                    // the zoomed pane's weight before the zoom
    int m_nSelChart = 0;                      // the pane typed indicator names go to
    CHisChartModule* m_pMenuChart = nullptr;  // the pane under the last right click
    int m_nTemplateMode = 0;                  // 1 while an indicator template is shown
    CArray<CSplitBar, const CSplitBar&> m_arrSplitBar;
    CRect m_rcChart;      // the panes' area
    CRect m_rcDateAxe;    // the date strip under the panes
    CRect m_rcPeriodBtn;  // the period name (its release opens the period menu)
    CRect m_rcDateTag;
    CRect m_rcValueTag;
    CString m_strValueTag;
    int m_bZoomDrag = 0;
    CPoint m_ptZoomDrag;
    int m_nMouseState = 0;  // 0 normal, 1 interval menu open, 2 after an interval fund request
    int m_bRButton = 0;     // set by the panel view while it handles a right-button release
    int m_nSelLine = 0;     // the technical selection line's answer
    LONG m_lMarkStart = 0;  // interval mark dates, 0 none
    LONG m_lMarkEnd = 0;
    int m_bLargeChartVert = 0;
    // Hosts (null: absent); only consulted with layout view type 0, except the host's chip
    // notifications (ChaneHisWndNum, OnSizeChange, CostMouseMove): a chart in a custom layout
    // has a host that takes only those, for the chip cells following it.
    IHisQuotesPage* m_pHostPage = nullptr;   // the main quote page hosting the chart
    IHisQuotesPage* m_pPageAbove = nullptr;  // the main quote page above the panel view
    IHisQuotesPanel* m_pPanel = nullptr;     // the K-line panel view
    static inline IHisStatDialog* s_pStatDialog = nullptr;
    // Null: the formula library's indicator choice dialog.
    static inline IHisIndicatorChooser* s_pIndicatorChooser = nullptr;
    static inline IHisMineBar* s_pMineBar = nullptr;
    // The three tooltips: ex-rights, signals and mine items (tool 1), indicator tips (2), bars (3).
    std::unique_ptr<IHisToolTip> m_pToolTip[3];
    // Tooltip state shared by every K-line chart of the process.
    static inline periodchart::TipState s_tip;
    // Per drawn bar the candle's column and rows (x, top, bottom), written as the candles are drawn.
    std::vector<periodchart::CandleHit> m_KHit;
    int m_bKLineSel = 0;  // 1 while the user has selected the price series
    // Chart-size state, following the main quote page's enlargement.
    int m_bBigChart = 0;
    int m_bMidChart = 0;
    int m_bBigChart2 = 0;
    int m_bBigChart3 = 0;

    // ---- overlays ----
    CHisQuotesRefStocksMgr m_RefStocks;
    int m_bRefGrial = 0;   // market-index overlay switch
    int m_bRefIndust = 0;  // industry overlay switch

    // ---- images: title icons (16-pixel cells) and arrows with size buttons (18-pixel cells) ----
    CImageList m_ImageList;
    CImageList m_ImageArrow;

    // ---- calculators ----
    CCalcHRK m_CalcHRK;
    CCalcTWR m_CalcTWR;
    CCalcME m_CalcME;
    CCalcDPLX m_CalcDPLX;
    CCalcGZZB m_CalcGZZB;

    CHisChartModule* Pane(int i) const { return static_cast<CHisChartModule*>(m_arrChart.GetAt(i)); }

private:
    void ReadSettings();
    void WriteSettings();
    // Writes each pane's keys (name, trade system and coloured K-line of the main pane, weight).
    void WritePaneSettings();
    // After a person changed the chart (a command, typed text, a split dragged): the settings
    // and the panes reach the file at once, as they would at exit (a chart that read them only).
    void KeepSettings();
    int RunCommand(UINT id);
    int RunInput(const CString& text);
    void HideValueBar();
    void ShowLimitBox(const char* text);
    void FreshBars();
    void SwapMarketIndex(LONG oldId);
};
