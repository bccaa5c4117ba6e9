#pragma once
// CHisChartModule: one pane of the K-line chart, a window-less module owned by its controller
// (CHisQuotes). It shows one main indicator over the controller's bars and may hold a colour
// K-line indicator and a trade-system indicator beside it; the first pane (the main pane)
// shows the price series. The pane keeps its value range (maximum and minimum), converts
// between values and pixel rows, and draws its frame, grid and axis labels.
//
// The operations the controller calls while it rebuilds bars (SetDataType, Change, AllocMem,
// Calc, MakeMaxMin, AddStrengeIndSig) are virtual so the controller's tests can put recording
// panes in its place. The pane is the coordinate host of the shared formula drawing
// (FormulaDraw.h): output styles and drawing commands are drawn by those routines over it.
// User-interface thread only.

#include "src/panelbase/Module.h"
#include "src/formuladraw/FormulaDraw.h"

#include "platform/controls/ImageList.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CBrush;
class CDC;
class CHisQuotes;
class CExpression;
class CIndicator;
class CMenu;
class CPanelView;
struct CHisDay;
struct DrawRecord;
struct tagHisTechInfoFile;
namespace Gdiplus {
class Image;
}
namespace periodchart {
enum class LabelDecimals;
}

// The information-mine data of the chart's host view as far as the main pane's marks read it
// (built elsewhere): the security whose records it holds (-1 for none) and the dates
// (yyyymmdd) of its history records (list 0) and its diary records (list 1).
class IHisMineData {
public:
    virtual ~IHisMineData() = default;
    virtual LONG GetStockID() = 0;
    virtual int GetCount(int list) = 0;
    virtual LONG GetDate(int list, int index) = 0;
};

class CHisChartModule : public CModule, public formuladraw::IFormulaPane {
public:
    CHisChartModule();
    ~CHisChartModule() override;
    CHisChartModule(const CHisChartModule&) = delete;
    CHisChartModule& operator=(const CHisChartModule&) = delete;

    // ---- the controller's calls ----
    // The main indicator's period code (when there is one).
    virtual void SetDataType(short period);
    // Range 2.0 / 0 and every indicator emptied for new bars.
    virtual void Change();
    // Sizes every indicator's outputs to the controller's bar capacity.
    virtual void AllocMem();
    // Binds and runs the three indicators, then recomputes the range; 1 when it changed.
    virtual int Calc(short first, short count);
    virtual void MakeMaxMin();
    // The range of a candle indicator that sits in a sub pane.
    void MakeMaxMinIndMainInsecondChart();
    // Mode 1 forces the strength signals (the day history is ready), mode 0 toggles them.
    virtual void AddStrengeIndSig(int mode, LONG stockId);
    void Size(CRect rc) override;
    // Shows the usage tips of the main indicator (nothing without one).
    void OpenTipsDlg();
    bool is_need_show_mine_icon() const;

    // ---- menu commands (HisChartModuleMenu.cpp) ----
    // 30100 choose the main indicator (1 when one was set), 32781 its usage notes, 30102 its
    // parameters, 30101 its formula (0 when the password step fails); 0 for other ids.
    int OnCmdMsg(UINT id) override;
    // Appends the pane's items (the two settings items only with a main indicator) and renews
    // the pane's own empty pop-up menu.
    void AddMenu(CMenu* menu, CPoint pt) override;

    // ---- indicator slots ----
    // Replaces the main indicator by a copy of the registered one; an unknown name changes nothing.
    void SetIndicator(CString name, short type);
    // Replace or empty the colour K-line (type 3) and trade-system (type 2) slots, recalculate
    // and repaint (no repaint when the name is unknown).
    void SetIndicator_Wckx(CString name);
    void SetIndicator_Jyxt(CString name);
    void DeleteIndicator_Expert();
    void LoadIndTxt() {}

    // ---- drawing pass ----
    void Draw(CDC* pDC, int erase) override;
    // The cursor's vertical line and its horizontal line at cursorY, drawn inverting the screen:
    // drawing the same cursor twice removes it. Nothing for a negative cursor.
    void DrawCheckLine(CDC* pDC, short cursor, int cursorY);
    // The title line: head, marks, description and parameters, the outputs' values at the cursor
    // bar (the last shown bar without a cursor) with their title rectangles, the overlays'
    // names, the value bar and the chart-size buttons.
    void DrawCheck(CDC* pDC, short cursor, int erase);
    // Where the title row's texts end: left of the row's buttons.
    int TitleTextRight() const;
    // One filled 7-point arrow with its tip at tip, pointing up or down, scaled by size / 3.
    void DrawArrow(CDC* pDC, CPoint tip, int up, unsigned long colour, float size);

    // The help button right of the pane's title row (the indicator is not used).
    void DrawManual(CDC* pDC, CIndicator* indicator);

    // ---- value rows (exported: other views convert rows and prices of the main pane) ----
    float Y2Value(int y);
    int Value2Y(float value, int clamp) const { return Rows().Row(value, clamp); }
    // How values map to the pane's rows at its present scale and size, worked out once for a run
    // of values: a drawing pass maps thousands.
    struct RowScale {
        int top = 0;
        int bottom = 0;
        double max = 0;
        double span = 0;
        bool log = false;  // a logarithmic axis with a positive minimum
        double logMax = 0;
        double logSpan = 0;
        int Row(float value, int clamp) const;
    };
    RowScale Rows() const;

    // ---- grid step ----
    void GetScaledVal(float maximum, float minimum, short rows, float& base, float& step);
    void GetAdjustValue(float& value);

    // ---- hit tests the controller asks while the pointer moves (HisChartModuleHits.cpp). Codes
    // of PtInChart: 0 nowhere, 1 chart area, 2 title bar, 3 title row of the axis strip, 4 right
    // title button, 7 middle title button. The questions about bars, lines, marks and tips
    // answer only while the chart is hosted by a period-chart view; otherwise nothing was hit ----
    virtual int PtInChart(CPoint pt);
    virtual int PtInCloseBtn(CPoint pt);
    virtual int PtInTipsBtn(CPoint pt);
    // The axis strip beside the pane: seven characters wide.
    virtual int PtInLeftAxe(CPoint pt);
    // The candle whose body (2w + 1 pixels) holds pt; index -1 when none.
    virtual int PtIsInKLine(CPoint pt, short& index);
    // Selects the price series (10 pixels around a bar's column) or an output line (its title
    // rectangle or 10 pixels around its hit positions); other selections are left as they are.
    virtual int PtInTechSelLine(CPoint pt);
    virtual void ClearSelLineFlag();
    // The ex-rights mark (16 pixels square on the bottom edge) under pt, walked as it is drawn;
    // index is the newest record the mark stands for.
    virtual int PtInCQ(CPoint pt, int& index);
    // The records the ex-rights mark under pt stands for (first and count; a mark takes the
    // records whose bars lie under it); false when no mark is there.
    bool CQMarkAt(CPoint pt, int& first, int& count);
    // A trade-system mark: code 1000/2000/3000/4000 by signal kind plus its index, and its text.
    virtual int PtInJYXT(CPoint pt, int& code, CString& text);
    virtual bool PtInInfoMine(CPoint pt, int& index);
    virtual int PtInMineDiraryRecord(CPoint pt, int& index);
    virtual int PtInTechTipInfo(CPoint pt, tagHisTechInfoFile& record);
    // Bar lines (date, prices, volume, amount), the title-button tips and the ex-rights tips.
    int GetTip(CPoint pt, CStringArray& lines) override;
    // The value at pixel row y as the axis tip shows it; a negative zero loses its sign.
    virtual CString GetYAxeTip(int y);
    // Whether a host window is a period-chart view; null asks its run-time class. Tests put a
    // predicate of their own here.
    static inline std::function<bool(CPanelView* host)> s_fnIsChartView;
    int m_bSelected = 0;   // the pane typed indicator names go to
    int m_bNotesDown = 0;  // the notes button is held down

    // ---- coordinate host of the formula drawing: the controller's shown bars, this pane's rows ----
    int FirstBar() const override;
    int EndBar() const override;
    bool BarShown(int i) const override;
    int BarX(int i) const override;
    int ValueY(float value) const override;
    void ValueRows(const float* values, int count, int* rows) const override;
    CRect PaneRect() const override;
    float BarWidth() const override;
    int ChartWidth() const override;
    int TextRight() const override;
    float ScaleMax() const override;
    float ScaleMin() const override;
    void SetScale(float maximum, float minimum) override;
    bool HasBars() const override;
    bool Bar(int i, formuladraw::BarPrices& prices) const override;
    bool MetalsContract() const override;
    CFont* TextFont() const override;
    int LineHeight() const override;
    void DrawIcon(CDC* pDC, int image, CPoint topLeft, int cell) override;
    formuladraw::TipRecords* Tips() override;
    CFont* SignFont() const override;
    void DrawMark(CDC* pDC, int image, CPoint topLeft) override;
    float ReferencePrice() const override;

    // The mine data of a host view that is a period-chart view; null for any other host or a
    // view without mine data (no marks then).
    static inline std::function<IHisMineData*(CPanelView* host)> s_fnMineData;

    // Hook that shows the usage-tips dialog (indicator name, usage text); null shows nothing.
    static inline std::function<void(const CString&, const CString&)> s_fnTipsDialog;

    // ---- members, in order ----
    CImageList m_ImageList;  // title icons, 16-pixel cells
    CImageList m_ImageSize;  // arrows and chart-size buttons, 18-pixel cells
    CHisQuotes* m_pHisQuotes = nullptr;
    int m_bMainChart = 0;
    short m_nAxeDiv = 5;  // grid rows the last frame fitted
    int m_nHeight = 0;    // height weight
    CString m_strIndName;
    CIndicator* m_pInd = nullptr;      // main indicator, owned
    CIndicator* m_pIndWckx = nullptr;  // colour K-line indicator, owned
    CIndicator* m_pIndJyxt = nullptr;  // trade-system indicator, owned
    std::unique_ptr<CMenu> m_pMenu;
    float m_fMax = 0.03f;
    float m_fMin = 0.01f;
    // The row mapping while the indicator's outputs are drawn (they map a value per bar each);
    // SetScale keeps it up to date.
    std::optional<RowScale> m_outputRows;
    int m_nAxeMul = 1;  // divisor of the sub-pane axis labels
    int m_bHelpHot = 0;
    CArray<CRect, const CRect&> m_arSignRect[4];
    int m_bBSL = 0;        // strength-signal display
    int m_bSignReady = 0;  // strength signals forced: "BSL" is calculated only while set
    CRect m_rcClose;
    CRect m_rcTips;
    Gdiplus::Image* m_pImageClose = nullptr;
    Gdiplus::Image* m_pImageTips = nullptr;

protected:
    // Loads the market index's day bars into the indicator (Shanghai when non-zero).
    virtual int LoadIndexBars(CIndicator& indicator, int shanghai);
    // Invalidates the pane's rectangle in the child view and updates it at once.
    virtual void Repaint();

    // ---- frame and axes ----
    void DrawFrame(CDC* pDC, int drawLines, int erase);
    void DrawVerticalSplitLine(CDC* pDC);
    void DrawFrame_KLine(CDC* pDC, CRect controllerRect, CRect plot);
    void DrawFrame_KLine_Normal(CDC* pDC, CRect controllerRect, CRect plot);
    void DrawFrame_KLine_Percent(CDC* pDC, CRect controllerRect, CRect plot);
    void DrawFrame_KLine_Log(CDC* pDC, CRect controllerRect, CRect plot);
    // The price the logarithmic axis steps from: one of the prices on screen; 0 when none.
    float LogAxisBase() const;

    // ---- price series ----
    void DrawKLine(CDC* pDC);
    void DrawBLine(CDC* pDC);
    void DrawPLine(CDC* pDC);
    void DrawHRLine(CDC* pDC);
    // A value line coloured by the trend calculator's turning states.
    void DrawChannelCostLine(CDC* pDC, float* values, short first);

    // ---- output styles; each records the output's hit positions and draws its selection dots ----
    void DrawLine(CDC* pDC, unsigned long colour, float* values, short first, CExpression* output);
    void DrawVolumn(CDC* pDC, float* values, short first, CExpression* output);
    void DrawColorStick(CDC* pDC, float* values, short first, CExpression* output);
    void DrawStick(CDC* pDC, unsigned long colour, float* values, short first, CExpression* output);
    void DrawTWR(CDC* pDC, float* values, short first, CExpression* output);
    void DrawCircle(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawPosStick(CDC* pDC, float* values, short first, CExpression* output);
    void DrawSelLine(CDC* pDC, CExpression* output);
    // ---- dot styles, trade-system marks and strength signals ----
    void DrawCrossDot(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawPointDot(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawLineDot(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawLineStick(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawColorBar(CDC* pDC, unsigned long colour, CExpression* output);
    void DrawTradeExpert(CDC* pDC);
    void DrawKLineStrengeIndSig(CDC* pDC);
    void DrawBLineStrengeIndSig(CDC* pDC);

    // ---- main-pane marks ----
    void DrawCQ(CDC* pDC);
    void DrawMinMax(CDC* pDC);
    // Where an information-mine asterisk or a diary icon of a date goes; false when the date's
    // column is not strictly inside the pane.
    bool get_mine_point_by_date(LONG date, POINT& pt);
    bool get_MineDiraryRecord_point_by_date(LONG date, POINT& pt);
    // Asterisks of the host's information-mine history records along the top edge (none for
    // precious metals), and the icons of its diary records above the bottom edge (only while the
    // host window is visible); nothing when the mine data hold another security.
    void DrawMineHisRecord(CDC* pDC);
    void DrawMineDiraryRecord(CDC* pDC);
    // An ex-rights record's date on the bar axis: yyyymmdd for day periods, yymmdd0930 or (bars
    // without the year) mmdd0930 for minute periods; false ends the walk (a year before now).
    bool CQEventDate(LONG yyyymmdd, int64_t& date) const;

    // ---- overlaid reference stocks (main pane) ----
    void DrawRefStocks(CDC* pDC);
    void DrawRefStocksBLine(CDC* pDC);
    void DrawRefStocksPLine(CDC* pDC);
    void DrawRefStocksKLine(CDC* pDC);

    // ---- formula drawing commands (styles 20 and above) ----
    void DrawFunc_PolyLine(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Line(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_KLine(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_StickLine(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Band(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_ICon(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Text(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Text_Fix(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Number_Fix(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_HitTipInfo(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Sign(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Bmp(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Gbk(CDC* pDC, unsigned long colour, CExpression* line);
    void DrawFunc_Fillrgn(CDC* pDC, unsigned long colour, CExpression* line);

    // Draws one output by its style in the line colour; false when the style draws nothing here.
    bool DrawOutput(CDC* pDC, COLORREF colour, CExpression* output);
    // The message of the security-kind restriction that the main indicator falls under, or null.
    const char* RestrictionMessage() const;

    // The text of an output's value at bar p in the title line ("---" without one).
    CString TitleValue(int output, int p) const;
    CRect get_arrow_left_right_rc() const;
    CRect get_arrow_lr_mid_rc() const;

    // The child view's pane-title height (its digit height).
    int TitleHeight() const;
    // The pane rectangle without the title row (and, in the main pane, without the bottom row).
    CRect PlotRect() const;
    bool ValidBar(int i) const;
    const CHisDay* Bars() const;
    // The chart is hosted by a period-chart view (see s_fnIsChartView).
    bool HostIsChartView() const;
    // Walks the shown ex-rights records, with each one's column strictly inside the pane, newest
    // first; visit returns false to stop.
    void ForEachShownCQ(const std::function<bool(int record, int x)>& visit);
    // Walks the ex-rights marks as they are drawn, newest first. Marks never overlap: a record
    // whose column lies less than a mark's width from the mark before it (several events in one
    // bar of a long period, or bars narrower than the mark) joins that mark, which then stands for
    // `count` records from `first` on. visit returns false to stop.
    void ForEachCQMark(const std::function<bool(int first, int count, int x)>& visit);

private:
    // An ex-rights mark: a square icon centred on its bar, standing on the pane's foot.
    static constexpr int kCQMarkSize = 16;
    CRect CQMarkRect(int x) const;
    // Half the body width of a candle or bar: pixels per bar / 2.75.
    int HalfBody() const;
    // One overlay bar matched to a shown bar: the overlay's index, the column and the rows.
    struct OverlayBar {
        int overlay;
        int x, open, high, low, close;
        bool falling;
    };
    using OverlayBarFn = std::function<void(const OverlayBar&, CBrush&)>;
    // Walks every overlay's bars in step with the shown bars, with its pen selected; candles of
    // minute periods start at the overlay's bar of the first shown date or not at all.
    void ForEachOverlayBar(CDC* pDC, bool candles, const OverlayBarFn& draw);
    // Writes the main indicator over the registered technical indicator of its name.
    void UpdateRegisteredIndicator();
    // Sizes and recalculates the indicators, then repaints the pane (or the whole child view).
    void Refresh(bool wholeView);
    // Tells the hosting panel view (message 1124) which indicator the pane now shows.
    void NotifyIndicatorChosen(const CString& name);
    // The colour K-line indicator's first drawable output, or null.
    const CExpression* ColourKLineOutput() const;
    bool SecurityIs(DWORD typeBits) const;
    void BindBars(CIndicator& indicator) const;
    // Replaces one of the display slots; see SetIndicator_Wckx.
    void SetDisplaySlot(CIndicator*& slot, const CString& name, short type);
    CIndicator* CopyOf(const CIndicator& registered) const;
    void ValueRows(int& top, int& bottom) const;
    bool LogAxis() const;
    // The decimals of the price labels: the security's own for a metals contract.
    periodchart::LabelDecimals LabelDecimals() const;
    void DrawGridLine(CDC* pDC, const CRect& plot, int y);
    void DrawLabel(CDC* pDC, const CString& text, CRect rc, UINT format);

    std::unique_ptr<CImageList> m_pFormulaIcons;  // the formula icon strip, loaded on first use
    bool m_bFormulaIconsTried = false;
};

inline int CHisChartModule::RowScale::Row(float value, int clamp) const {
    double s = span;
    double offset = max - value;
    // No logarithm of zero or below: such a value keeps the linear mapping.
    if (log && value > 0) {
        s = logSpan;
        offset = logMax - std::log10(static_cast<double>(value));
    }
    if (s >= -0.001 && s <= 0.001) return (top + bottom) / 2;
    const double rows = offset / s * (bottom - top);
    // Far outside the range: keep the row representable before clamping (no number: the far end).
    const double bounded = !(rows < 1e8) ? 1e8 : rows < -1e8 ? -1e8 : rows;
    int y = top + static_cast<int>(bounded);
    if (clamp) {
        if (y < top) y = top;
        if (y > bottom - 1) y = bottom - 1;
    }
    return y;
}
