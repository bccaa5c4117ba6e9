#pragma once
// COLQuotes: the intraday (time-sharing) chart of one stock or index, a window-less module on
// the drawing-tools chart base. It holds the minutes of the shown day and of up to nine past
// days, the call-auction minutes, the one-minute series of the formula overlay, the overlaid
// stocks, the field cells of the title row and the seven panes that draw them, and keeps its
// settings in "config_OLQuotes.ini".
//
// Requests go out on the child view's quote connection (the precious-metals connection for
// markets 3 and 4) through one slot per kind of request; replies are pulled from those slots
// when the child view broadcasts ProcData. Every reply is read with the bounded reader and a
// reply that fails is dropped with a debug trace, leaving the chart as it was.

#include "src/intradaychart/MinuteData.h"
#include "src/intradaychart/OLQuotesPanes.h"
#include "src/intradaychart/OLQuotesRefStocks.h"
#include "src/intradaychart/OneMinuteSeries.h"

#include "outside/sketchpad/ToolChart.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <optional>
#include <vector>

class CAxeTipEx;
class CPanelView;
class CToolTipCtrl;
class CField;
class CWnd;
class CImageList;
class COLQuotes;
class CCommData;
class CClientSocket;

// The hosts the chart calls into that live elsewhere: the main quote page it may stand in and
// the small history-intraday window (g_MypSmallHisQuotesDlg). Both are set by their owners;
// null means absent.
class IOLQuotesPage {
public:
    virtual ~IOLQuotesPage() = default;
    // The page's level-1 tab window moves its tick list to time t (hhmm).
    virtual void LocateBargins(LONG t) = 0;
    // The shown stock needs the vertical large chart: the page sets its flag to 2, resizes to
    // its client rectangle and requests its data again.
    virtual void UseVerticalLargeChart() = 0;
    // The rest do nothing (0) unless the page overrides them.
    // Typed text for the page ("05" switches it to the period chart).
    virtual int Input(CString) { return 0; }
    // The page's chart-size flags: large chart (0 or 2), middle chart (0 or 1), vertical large.
    virtual int get_flag_of_large_char() { return 0; }
    virtual void set_flag_of_large_char(int) {}
    virtual int get_flag_of_mid_char() { return 0; }
    virtual void set_flag_of_mid_char(int) {}
    virtual int get_flag_of_large_char_vert() { return 0; }
    virtual void set_flag_of_large_char_vert(int) {}
    // Lays the page out again over its client rectangle; RequestData asks for its data again;
    // SendLastSize sends it WM_SIZE (SIZE_RESTORED) with the size it last recorded.
    virtual void ResizeToClient() {}
    virtual void RequestData() {}
    virtual void SendLastSize() {}
};

class IOLQuotesTickWindow {
public:
    virtual ~IOLQuotesTickWindow() = default;
    virtual COLQuotes* GetChart() = 0;  // the chart the window hosts
    virtual BOOL IsVisible() = 0;
    virtual void LocateTicks(LONG t) = 0;
    // The window's own dotted grid line (the chart draws its dotted lines through it while the
    // window is visible) and the window the cursor read-out is painted on.
    virtual void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) = 0;
    virtual CWnd* GetWindow() = 0;
};

// The tab row of the intraday panel view hosting the chart (set by that view; null
// elsewhere): the chart selects the tab of its data type when the type changes.
class IOLQuotesTabRow {
public:
    virtual ~IOLQuotesTabRow() = default;
    virtual int GetCurSel() = 0;
    virtual void SetCurSel(int index) = 0;  // selects without notifying
    virtual int Turn_TabSel_from_DataType(short type) = 0;
};

// The information-mine data of one chart's stock and the information bar, as far as the price
// pane's markers read them (both are built elsewhere; null means absent).
class IOLQuotesMineData {
public:
    virtual ~IOLQuotesMineData() = default;
    virtual LONG GetStockID() = 0;
    // Switches the data to another stock (the hosting view does so on every stock change).
    virtual void SetStockID(LONG id) = 0;
    // Records of list 0 (real-time mines) or 1 (hidden history), and a record's time hhmmss.
    virtual int GetCount(int list) = 0;
    virtual LONG GetTime(int list, int index) = 0;
    // The tooltip of a record: diary 1 a trade-log record, history 1 a past mine, else a
    // real-time mine; empty for an index out of range.
    virtual CString GetMineCaption(int diary, int history, int index) = 0;
};

class IOLQuotesInfoBar {
public:
    virtual ~IOLQuotesInfoBar() = default;
    virtual short get_main_type() = 0;
    virtual short get_data_type() = 0;
};

// The interval statistics dialog: it is shown modal with a copy of the day's minutes and the
// interval the user chose (CDlgStat unless COLQuotes::s_pStatDialog names another).
class IOLQuotesStatDialog {
public:
    struct Request {
        std::vector<Minute> minutes;  // the n received minutes
        int first = 0;
        int last = 0;
        LONG stockId = -1;
        bool price3Decimal = false;
        bool handUnit = false;
        bool bond = false;
        int minuteMode = 0;
    };
    virtual ~IOLQuotesStatDialog() = default;
    virtual void ShowModal(const Request& request) = 0;
};

// The information bar as the mine links drive it (built elsewhere).
class IOLQuotesMineBar {
public:
    virtual ~IOLQuotesMineBar() = default;
    // The bar's current mine data (not owned; a view clears it when its data goes).
    virtual IOLQuotesMineData* GetMineData() = 0;
    virtual void SetMineData(IOLQuotesMineData* data) = 0;
    // Its shown flag is on, its client rectangle is not empty and its window is visible.
    virtual bool IsShown() = 0;
    virtual void HiLightItem(int mainType, int dataType, int index) = 0;
    virtual void Repaint() = 0;
};

// The multi-stock view the chart may stand in (built elsewhere): its selected tile and the
// repaint of its nine modules.
class IOLQuotesMultiStockView {
public:
    virtual ~IOLQuotesMultiStockView() = default;
    virtual int GetSelectedTile() = 0;
    virtual void RedrawTiles() = 0;
};

class COLQuotes : public CToolChart {
public:
    static constexpr int kHostPanel = 1;
    static constexpr int kHostHistoryWindow = 2;
    static constexpr int kPerDayStock = 240;

    COLQuotes();
    ~COLQuotes() override;
    COLQuotes(const COLQuotes&) = delete;
    COLQuotes& operator=(const COLQuotes&) = delete;

    // ---- CModule ----
    void Size(CRect rc) override;
    void RequestData() override;
    void RemoveData(int flag) override;
    void ProcData(int redraw) override;
    void SetStockID(LONG id) override;
    int KeyDown(UINT nChar) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void LButtonDblClk(CPoint pt) override;
    // Executes a chart command; 1, or 0 where an overlay cannot be added. Unknown ids answer 1.
    int OnCmdMsg(UINT nID) override;
    // Replay up to lTime (hhmmss) from the stock's replay records.
    void Review(LONG lTime) override;
    void StartReview() override;
    CString GetMemo() override;

    // ---- CToolChart ----
    short X2Pos(int x) override;
    int Pos2X(short pos) override;
    LONG X2Time(int x) override;
    int Time2X(LONG time) override;
    int Value2Y(float value) override;
    int XXHG(short first, short last, float& start, float& end, float& above, float& below) override;
    // Interval statistics over the x range of rc (one-day charts with minutes only).
    void ShowStat(CRect& rc) override;

    virtual void Init();
    virtual void ChangeHisDate(LONG date);

    // ---- data model ----
    void reset();
    void InitData();
    void InitHisData();
    bool is_mulit_day_time_sharing() const { return m_nDays > 1; }
    void set_DataType(short type);
    short GetDataType() const { return *m_pDataType; }

    // ---- time axis ----
    float WidthPerPos();
    // How positions map to columns at the chart's present size and settings, worked out once for
    // a run of positions (a drawing pass maps thousands).
    struct Columns {
        int left = 0;
        double width = 0;  // pixels per position
        bool bid = false;  // the call-auction columns come first
        int X(short pos) const {
            if (bid) return left + static_cast<int>(width * (pos + 10 + 0.5)) + 1;
            if (pos < 0) return left;
            return left + static_cast<int>(width * (pos + 0.5)) + 1;
        }
        int BidX(int pos) const {
            if (pos < 0) return left;
            return left + static_cast<int>(width * (pos + 0.5)) + 1;
        }
    };
    Columns ColumnsNow();
    int Pos2XBid(int pos);
    int Pos2Y(short pos);
    int IsShowBidChart();

    // ---- minutes ----
    void Fresh(short first, short end, int redraw);
    int Calc(short first, short end);
    int AnaCalc(short first, short end);
    int AnaCalcHis(tagHISMINUTE* day);
    void AddHisData(short n);
    void HisData(int redraw);
    void DelHisData();
    int CalcHis(tagHISMINUTE* day);
    void HisData_Alt0_9(int days);

    // ---- one-minute series, field cells, call auction ----
    void Init_1Minute();
    void RequestData_1Minute();
    void RemoveData_1Minute(int cancel);
    void Clear1Minute() { RemoveData_1Minute(1); }
    void ProcData_1Minute();
    void AddFieldData();
    void FieldData();
    void DelFieldData();
    void DeleteField();
    void AddBidData();
    void BidData();
    void DelBidData();
    void LocateBargins();

    // ---- overlays ----
    int RefStocks_Add(LONG id);
    int RefStocks_Remove(LONG id);
    int RefStocks_Find(LONG id);
    int RefStocks_RemoveAll();
    void add_ref_stock_indust(LONG id);

    // The quote connection, and the precious-metals connection (null without a child view).
    CClientSocket* QuoteSocket() const;
    CClientSocket* MetalsSocket() const;
    bool IsMetals() const { return m_cMarket == 3 || m_cMarket == 4; }
    // Repaints the whole chart at once through an off-screen context (or marks it for later
    // when the host cannot paint now).
    void Redraw();

    // ---- drawing and layout ----
    void Draw(CDC* pDC, int erase) override;
    float Y2Value(int y) override;
    CRect GetChartRect() override;
    void DrawTitle(CDC* pDC);
    // The time-axis labels under the chart area.
    void DrawTimeAxis(CDC* pDC, int erase);
    // The corner icons' rectangles (also their hit areas).
    CRect get_arrow_left_down();
    CRect get_arrow_left_down_double();
    // Both top corner icons together while they are drawn (on the settings owner's chart of a
    // security that is not a metals contract); empty otherwise.
    CRect TopCornerIcons();
    CRect get_arrow_down_up();
    // The corner icons' images: indexes into bitmap 102.
    int ArrowLeftDownImage() const { return m_bLargeChart ? 3 : 2; }
    int ArrowLeftDownDoubleImage() const { return (m_bLargeChart == 2 || m_bMiddleChart) ? 4 : 5; }
    int ArrowDownUpImage() const { return m_bLargeChartVert ? 0 : 1; }
    void OnTabChanged(short index, short type);
    // Image index of bitmap 102 (corner icons) or 192 (markers), drawn transparently at pt.
    void DrawCornerIcon(CDC* pDC, int index, CPoint pt);
    void DrawMarker(CDC* pDC, int index, CPoint pt);
    // Image index of the formula icon strip (bitmap 103, black transparent) cut into cells of
    // 18 or 16 pixels, drawn transparently at pt.
    void DrawFormulaIcon(CDC* pDC, int index, CPoint pt, int cell = 18);
    void adjust_coordinate_max_min() { m_PChart.MakeMaxMin(); }
    // The cursor read-out and the cross-hair at m_CheckPos.
    void DrawCheck(CDC* pDC, int erase);
    void DrawCheckLine(CDC* pDC);
    // The pane that the data type selects under the volume pane, or null.
    COLQuotesPane* SubChart();
    // The window the chart paints on (the history window's while it is visible and hosts the
    // chart, else the host window), or null.
    CWnd* PaintWindow();

    // ---- host ----
    int m_nHostMode = kHostPanel;
    int m_bSettingsOwner = 0;
    IOLQuotesPage* m_pPage = nullptr;  // set when the chart stands in the main quote page
    // The small history-intraday window while it exists (it sets and clears this itself).
    static inline IOLQuotesTickWindow* s_pTickWindow = nullptr;
    int m_bLargeChart = 0;
    int m_bMiddleChart = 0;
    int m_bLargeChartVert = 0;
    int m_bTypeBitsFlag = 0;               // the stock's type bits include 0x6000000
    CRect m_rcDraw;                        // the panes' drawing rectangle (the time axis spans it)
    std::optional<Columns> m_drawColumns;  // the column mapping while Draw draws
    CBitmap m_offscreen;                   // the picture Redraw draws before copying it out
    IOLQuotesTabRow* m_pTabRow = nullptr;  // the hosting panel view's tab row, or null
    int m_bBorder = 0;                     // a 1-pixel frame round the module
    int m_bRightAxis = 1;                  // the right value axis
    int m_bTimeAxis = 1;                   // the time axis under the chart area
    short m_nTileIndex = 0;                // index of the chart in a multi-stock view (copied to the cells)
    // The information-mine data of the shown stock and the information bar (later libraries
    // set them; null means no markers).
    IOLQuotesMineData* m_pMineData = nullptr;
    static inline IOLQuotesInfoBar* s_pInfoBar = nullptr;
    std::unique_ptr<CImageList> m_pCornerIcons;      // bitmap 102, made on first use
    std::unique_ptr<CImageList> m_pMarkers;          // bitmap 192, made on first use
    std::unique_ptr<CImageList> m_pFormulaIcons[2];  // bitmap 103 in 18- and 16-pixel cells

    // ---- stock ----
    signed char m_cMarket = 0;
    int m_bPrice3Decimal = 0;
    int m_bSHQZ = 0;

    // ---- live day ----
    short m_nMinutes = kPerDayStock;  // minutes per day
    short m_nDayPos = kPerDayStock;   // positions per day the panes divide by
    std::vector<Minute> m_Minutes;    // minutes per day + 1 entries
    short m_nReceived = 0;
    // The stock whose minutes were last shown on the window (-1: none yet): the first frame of a
    // stock's minutes is traced with the time its pixels reached the window. Shared with the
    // callback that waits for them, which must not outlive the chart.
    std::shared_ptr<LONG> m_lDrawnStockID = std::make_shared<LONG>(-1);
    float m_fDay[5] = {};  // previous close, open, high, low, volume-ratio base
    LONG m_lDate = 0;      // shown date: 0 today, else yyyymmdd
    short m_nDataType = 0;
    short* m_pDataType = &m_nDataType;

    // ---- multi-day ----
    short m_nDays = 1;
    short m_nDrawPos = kPerDayStock;
    short m_nNextHisDay = 1;
    int m_bHisOutstanding = 0;
    DWORD m_dwHisSince = 0;  // when the last past-day request was sent
    // How long a past-day request may go unanswered before more days may be asked for again.
    static inline DWORD s_dwHisTimeout = 15000;
    std::vector<std::unique_ptr<tagHISMINUTE>> m_HisDays;  // element 0 the previous trading day

    // ---- settings ----
    int m_nBasePriceType = 0;
    int m_nAxisType = 0;
    int m_nBidChart = 0;

    // ---- request slots ----
    DWORD m_dwLiveID;
    DWORD m_dwFieldID;
    DWORD m_dwHisID;
    DWORD m_dwBidID;
    DWORD m_dw1MinID;
    DWORD m_dwMetalsSnapID;
    int m_bSendMetalsSnapshot = 0;

    // ---- call auction ----
    Minute m_Bid[intraday::kBidEntries] = {};
    float m_fBid[3] = {};
    short m_nBidCount = 0;

    // ---- cursor ----
    int m_CheckPos = -1;
    int m_nCursorY = -1;
    int m_bCursorShown = 0;

    // ---- interaction ----
    // 0 normal, 1 while the statistics menu is open, 2 after the funds statistics were chosen:
    // while non-zero the hover does not send linkage messages.
    int m_nStatLink = 0;
    // The markers whose tooltip is shown (-1 none), shared by every intraday chart.
    static inline int s_nMineTip = -1;
    static inline int s_nLogTip = -1;
    // The host's value tip (right axis) and time tip (under the chart area), set by the
    // intraday panel view; null: a custom layout host's tips, or none.
    CAxeTipEx* m_pValueTip = nullptr;
    CAxeTipEx* m_pTimeTip = nullptr;
    // The intraday panel view's tooltip (tool 1) carrying the information-mine captions; null
    // under other hosts.
    CToolTipCtrl* m_pToolTip = nullptr;
    // The main quote page behind a panel view, null when the view is not that page (the page's
    // library installs it; null: no page anywhere).
    static inline IOLQuotesPage* (*s_pPageOf)(CPanelView* view) = nullptr;
    // Hosts built elsewhere (null: absent).
    static inline IOLQuotesStatDialog* s_pStatDialog = nullptr;
    static inline IOLQuotesMineBar* s_pMineBar = nullptr;
    static inline IOLQuotesMultiStockView* s_pMultiView = nullptr;
    // The stock chooser of command 30015; null: the stock chooser dialog.
    static inline std::vector<LONG> (*s_pChooseStocks)(CWnd* parent) = nullptr;
    void HiLight_MineInfoBar(int mainType, int dataType, int index);
    // Cursor mode: moves the cursor to pos (keys) and enters or leaves the mode.
    void MoveCursor(int pos);
    void EnterCursorMode(int pos);
    void LeaveCursorMode();
    // Moves the pointer to a client point of the window for the keys' cursor, and whether a
    // mouse move is at a place the keys sent the pointer to lately.
    void MovePointerTo(CWnd* window, CPoint client);
    bool IsKeysPointer(CPoint pt) const;
    CPoint m_ptKeyPointer[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    // The pointer left the chart's window (or the window was hidden under it): the mine tooltip
    // goes and the main quote page's interval returns to the newest minute.
    void MouseLeft();
    // The last position the cursor can take: (days - 1) x minutes per day + minutes received - 1.
    int LastCursorPos() const;

    // ---- field cells ----
    std::vector<std::unique_ptr<CField>> m_Fields;
    int m_bWideFields = 0;
    short m_nFieldTag = 0;

    // ---- overlays ----
    COLQuotesRefStocksMgr m_RefStocks;
    int m_bIndustryRef = 0;
    int m_bMarketIndexRef = 0;

    // ---- one-minute series ----
    intraday::OneMinuteSeries m_1Minute;

    // ---- panes ----
    CPChart m_PChart{this};
    CVChart m_VChart{this};
    C2Line_DiffBar_Chart m_2LineChart{this};
    C1Line_Chart m_1LineChart{this};
    CBar_1Line_Chart m_Bar1LineChart{this};
    CBar_4Line_Chart m_Bar4LineChart{this};
    C1Bar_Chart m_1BarChart{this};

private:
    std::vector<LONG> ChooseStocks(CWnd* parent);
    void SendPaneViewMsg(int type, void* data);
    // The axis tips for the mouse at pt (hidden outside the chart area).
    void ShowAxisTips(CPoint pt, bool inArea);
    // Hosts with axis tips and hover linkage: the intraday panel view and the custom layout
    // page; the host's two tips (null when it has none).
    bool IsTipHost() const;
    void HostTips(CAxeTipEx*& value, CAxeTipEx*& time) const;
    // The information-mine and trade-log captions in the panel view's tooltip for the mouse at pt.
    void ShowMineTips(CPoint pt);
    // A mouse move at the pointer's current place, so that the cursor read-out follows new data.
    void ReplayMouseMove();
    const void* m_pLastReviewHolder = nullptr;
    LONG m_lLastReviewLoad = 0;

    void ReadSettings();
    void WriteSettings();
    // The settings as WriteSettings puts them, to see whether they changed since the last write.
    std::vector<LONG> SettingsValues() const;
    // After a person changed the chart (a command, a key, a tab): changed settings reach the
    // file at once, as they would at exit (the chart that owns them only).
    void KeepSettings();
    std::vector<LONG> m_lastSettings;
    int RunCommand(UINT nID);
    int RunKey(UINT nChar);
    void ProcLive(int redraw);
    void ProcMetals(int redraw);
    void ProcMetalsSnapshot(int redraw);
    void SendMetalsSnapshot();
    void MetalsVolumeBase();
    void InvalidateStrip(short first, short end);
    // Reads a call-auction reply into the bid entries; false when none was taken.
    bool ReadBidData();
    void Fresh1Minute(short first, short end, int force, int redraw);
    // The market-index overlay for a new stock: it follows the stock's market, never lies over
    // the index itself, and comes with the switch on.
    void FreshMarketIndexOverlay(LONG id);
    // A new overlay of that kind, asked for its data and added.
    COLQuotesRefStocks* AddOverlay(ST_REF_STOCK_TYPE kind, LONG id);
    // The industry index of a stock, or the stock itself when it has none known.
    static LONG IndustryIndexOf(LONG id);
    // The stocks of the overlays the person chose, in order.
    std::vector<LONG> UserOverlays() const;
};

namespace intraday {

// The gap filling of one day's minutes from first to end - 1 (positions within count):
// missing prices, cumulative values and the kind-dependent values take the previous minute's.
void FillGaps(Minute* minutes, int count, int first, int end, int dataType, float preClose);

// The library's bitmaps: the six corner icons and the marker strip (18 pixels a picture).
constexpr unsigned kCornerIconsBitmap = 102;
constexpr unsigned kMarkerBitmap = 192;
// The formula icon strip the formula drawing commands use (the same pictures as the K-line's).
constexpr unsigned kFormulaIconBitmap = 103;

// The settings file of the chart.
CString SettingsFilePath();

}  // namespace intraday
