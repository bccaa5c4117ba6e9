#pragma once
// The seven panes of the intraday chart. Each pane is a window-less module owned by the chart
// and pointing back to it: it recomputes its series and scale over a range of minutes (Calc,
// result 1 when its scale changed), over a past day (CalcHis), resets for a new stock or
// market (reset), finds its range (MakeMaxMin), and paints itself from the stored scale (Draw).
// Painting never changes a scale; only data changes do.
//
// The cursor cross-hair of every pane is drawn with the inverting raster operation, so that a
// second identical call restores the pixels under it.

#include "src/intradaychart/MinuteData.h"

#include "src/panelbase/Module.h"

#include <memory>
#include <vector>

class CIndicator;
class COLQuotes;
class CStock;

class COLQuotesPane : public CModule {
public:
    explicit COLQuotesPane(COLQuotes* chart = nullptr) : m_pChart(chart) {}

    virtual int Calc(short first, short end);  // 0
    virtual int CalcHis(tagHISMINUTE* day);    // 0
    virtual void reset();                      // nothing
    virtual int MakeMaxMin();                  // 0
    // The pane's read-out line (sub-charts) or box (price pane); nothing here.
    virtual void DrawCheck(CDC* pDC, short pos, int erase);
    // The pane's part of the cursor cross-hair, inverted; nothing for a negative position.
    virtual void DrawCheckLine(CDC* pDC, short pos, int row);
    // The value under a pixel row, for the mouse tip.
    virtual float Y2Value(int y);  // 0

    COLQuotes* m_pChart;

protected:
    // The cross-hair: a vertical line at the position's x from top to bottom - 1 and, when
    // m_rect.top < row < m_rect.bottom, a horizontal line across the pane.
    void InvertCross(CDC* pDC, short pos, int top, int row);
    // The chart's margins beside the pane in the background colour and the call-auction zone
    // (pane left .. Pos2X(-1)) in the highlight colour.
    void EraseMargins(CDC* pDC);
    // The start of a frame drawn with the selected pen: the margins erased (with erase), then
    // the box around the pane (with grid).
    void EraseAndFrame(CDC* pDC, int grid, int erase);
    // The vertical grid lines with the selected pen: one every 30 positions at the last
    // minute of each half hour, solid on the hour and dotted between.
    void DrawTimeLines(CDC* pDC);
};

// The price pane: price and average lines, call-auction line, strength sticks of an index,
// overlays, alert and pressure lines, the price grid with both axes, the cursor read-out box
// and the information-mine markers.
class CPChart : public COLQuotesPane {
public:
    explicit CPChart(COLQuotes* owner = nullptr);
    ~CPChart() override;

    // ---- CModule ----
    void Draw(CDC* pDC, int erase) override;
    // 40011 chooses the formula drawn over the price, 40012 removes it; then the module's answer.
    int OnCmdMsg(UINT nID) override;

    // ---- COLQuotesPane ----
    int Calc(short first, short end) override;
    int CalcHis(tagHISMINUTE* day) override;
    int MakeMaxMin() override;
    void DrawCheck(CDC* pDC, short pos, int erase) override;
    void DrawCheckLine(CDC* pDC, short pos, int row) override;
    float Y2Value(int y) override;

    // Whether a formula is drawn over the price (the one-minute series exists only then).
    bool HasFormula() const { return m_bFormula != 0; }
    // Makes room for the formula over `capacity` one-minute bars.
    void AllocMem(int capacity);
    // Attaches a copy of the registered indicator (one-minute period, over the price); none
    // when it is not registered.
    void SetIndicator(CString name, short type);
    CIndicator* GetIndicator() const { return m_pIndicator.get(); }
    // Whether the attached indicator is left undrawn for this stock (the scope table: some
    // indicators are meant for single stocks only, others for the market index only).
    bool IndicatorOutOfScope() const;
    // The formula's recalculation over the one-minute groups; 0: no scale change.
    int Calc1Minute(short first, short end);
    // Recomputes the price range after an overlay changed.
    void adjust_coordinate_max_min();
    // The attached indicator's lines over the price (none when the scope table keeps it off
    // this stock): the n-th line with a style takes scheme colour 23 + n unless it has its own.
    void DrawFormula(CDC* pDC);

    // Row of a price; the middle row when the range is 0.01 or less. With clamp the row stays
    // inside the pane (top + 1 .. bottom - 1).
    int Value2Y(float value, int clamp = 0) const;
    // Row of an index strength over 100 .. -100.
    int Strong2Y(float value, int clamp = 0) const;

    void DrawFrame(CDC* pDC, int frame, int erase);
    void DrawPrice(CDC* pDC);
    void DrawAve(CDC* pDC);
    void DrawBid(CDC* pDC);
    void DrawStrong(CDC* pDC);

    // ---- read-out texts: "-" for an unknown stock or when no case applies ----
    // Rise against the previous close (the past day's own with a past day), and its colour.
    CString zhangfu_zifu(CStock* stock, short minute, tagHISMINUTE* day, COLORREF* colour);
    // The minute's own volume (the past day's minute with a past day).
    CString xian_shou_zifu(CStock* stock, short minute, tagHISMINUTE* day);
    // Turnover and volume so far, and the minute's amount, of today's minute (of the past
    // day's with a past day).
    CString huanshou_zifu(CStock* stock, short minute, tagHISMINUTE* day = nullptr);
    CString zongliang_zifu(CStock* stock, short minute, tagHISMINUTE* day = nullptr);
    CString allamount_zifu(CStock* stock, short minute, tagHISMINUTE* day = nullptr);

    // ---- information-mine markers ----
    void DrawMineRealRecord(CDC* pDC);
    // 1 and the record index when the point is on a marker of the first (second) list.
    int PtInInfoMine(CPoint pt, int& index);
    int PtInHideInfo(CPoint pt, int& index);

    int m_bFormula = 0;  // an indicator is attached (kept in step with m_pIndicator)
    int m_nFormulaCapacity = 0;
    CString m_strIndicator;
    std::unique_ptr<CIndicator> m_pIndicator;
    // The indicator chooser of command 40011: true with the chosen name and type. Null: the
    // formula library's selection dialog (formulakit::FormulaDialogs), for the main chart.
    static inline bool (*s_pChooseIndicator)(CWnd* parent, CString& name, short& type) = nullptr;
    float m_fPreClose = 1.0f;
    float m_fMax = 1.5f;
    float m_fMin = 0.5f;
    float m_fStrongMax = 100.0f;
    float m_fStrongMin = -100.0f;
    float m_fBasePrice = 1.0f;

private:
    // 1 and the index of the first marker of the list whose 16-pixel box, dy below the pane's
    // top, holds the point.
    int MarkerHit(CPoint pt, int list, int dy, int& index);
};

// The volume pane: one bar per minute, call-auction bars, the volume axis on the right.
class CVChart : public COLQuotesPane {
public:
    using COLQuotesPane::COLQuotesPane;

    // ---- CModule ----
    void Draw(CDC* pDC, int erase) override;

    // ---- COLQuotesPane ----
    int Calc(short first, short end) override;
    int CalcHis(tagHISMINUTE* day) override;
    int MakeMaxMin() override;
    void DrawCheckLine(CDC* pDC, short pos, int row) override;
    float Y2Value(int y) override;

    int Value2Y(float value, int clamp = 0) const;
    void DrawFrame(CDC* pDC, int grid, int erase);
    void DrawVolumn(CDC* pDC);
    void DrawBid(CDC* pDC);

    float m_fMax = 10.0f;
    float m_fMin = 0.0f;

private:
    // The bar colour of a minute at price against the reference price.
    COLORREF BarColour(float ref, float price, bool indexRule) const;
};

// The common frame of the five sub-charts: a read-out line of one text row at the top, the plot
// area below it (top2 .. bottom), rows with labels in the chart's margins, the live series.
class COLQuotesSubChart : public COLQuotesPane {
public:
    COLQuotesSubChart(COLQuotes* chart, int series);

    // ---- CModule ----
    void Draw(CDC* pDC, int erase) override;

    // ---- COLQuotesPane ----
    void reset() override;
    void DrawCheck(CDC* pDC, short pos, int erase) override;
    void DrawCheckLine(CDC* pDC, short pos, int row) override;

    int Top2() const;  // first row of the plot area
    int H2() const;    // bottom - top2 - 1
    // The row of a value on a linear scale from max (first plot row) to min (bottom), the middle
    // row on a flat scale; clamp keeps it inside the plot. LinearValue is its inverse.
    int LinearRow(float max, float min, float value, int clamp) const;
    float LinearValue(float max, float min, int y) const;
    virtual void DrawFrame(CDC* pDC, int grid, int erase);
    virtual void DrawAll(CDC* pDC) = 0;
    // The read-out title of the current data type.
    CString Title() const;

    std::vector<std::vector<float>> m_Series;  // live series, indexed by today's minute

protected:
    // One read-out item after another from the box's left edge.
    struct Item {
        CString text;
        COLORREF colour;
    };
    // The items after the title for today's minute m; a past-day slot gets none unless the
    // class shows past days (the volume ratio).
    virtual std::vector<Item> ReadoutItems(int slot, int minute) = 0;
    // The rows and labels of the class (DrawFrame after the margins and frame).
    virtual void DrawRows(CDC* pDC, int grid) = 0;
    // Draws row i of n at y with an optional left and right label.
    void DrawRow(CDC* pDC, int grid, int y, const CString& left, COLORREF leftColour, const CString& right,
                 COLORREF rightColour);
    // Whether Calc may compute minute i (inside the day, arrays exist, no replay).
    bool Computable() const;
    float SeriesAt(int k, int i) const;
};

// Bid and ask power (data types 1 and 3).
class C2Line_DiffBar_Chart : public COLQuotesSubChart {
public:
    explicit C2Line_DiffBar_Chart(COLQuotes* chart = nullptr) : COLQuotesSubChart(chart, 1) {}

    void Draw(CDC* pDC, int erase) override;
    int Calc(short first, short end) override;
    int CalcHis(tagHISMINUTE* day) override;
    int MakeMaxMin() override;
    float Y2Value(int y) override;
    void DrawAll(CDC* pDC) override;

    int Value2Y(float value, int clamp = 0) const;
    int Diff2Y(float value) const;

    float m_fMax = 10.0f;
    float m_fMin = 0.0f;
    float m_fDiffMax = 1.0f;
    float m_fDiffMin = 0.0f;

protected:
    std::vector<Item> ReadoutItems(int slot, int minute) override;
    void DrawRows(CDC* pDC, int grid) override;
};

// Volume ratio (data type 2); also draws the past days.
class C1Line_Chart : public COLQuotesSubChart {
public:
    explicit C1Line_Chart(COLQuotes* chart = nullptr) : COLQuotesSubChart(chart, 1) {}

    int Calc(short first, short end) override;
    int CalcHis(tagHISMINUTE* day) override;
    int MakeMaxMin() override;
    float Y2Value(int y) override;
    void DrawAll(CDC* pDC) override { DrawLine(pDC); }
    void DrawLine(CDC* pDC);

    int Value2Y(float value, int clamp = 0) const;

    float m_fMax = 10.0f;
    float m_fMin = 0.0f;

protected:
    std::vector<Item> ReadoutItems(int slot, int minute) override;
    void DrawRows(CDC* pDC, int grid) override;
};

// The sub-charts of one series whose bars stand above and below the middle of the plot area,
// both halves scaled to m_fBarMax.
class COLQuotesMiddleBarChart : public COLQuotesSubChart {
public:
    explicit COLQuotesMiddleBarChart(COLQuotes* chart) : COLQuotesSubChart(chart, 1) {}

    float Y2Value(int y) override;
    // Row of a magnitude above (up 1) or below (up 0) the middle.
    int Value2Y(float value, int clamp, int up) const;

    float m_fBarMax = 1.0f;
};

// Board money (data types 5 and 66): buy and sell bars from the middle and the buy share.
class CBar_1Line_Chart : public COLQuotesMiddleBarChart {
public:
    explicit CBar_1Line_Chart(COLQuotes* chart = nullptr) : COLQuotesMiddleBarChart(chart) {}

    int Calc(short first, short end) override;
    int MakeMaxMin() override;
    void DrawAll(CDC* pDC) override;

    float m_fRatioMax = 0.0f;

protected:
    std::vector<Item> ReadoutItems(int slot, int minute) override;
    void DrawRows(CDC* pDC, int grid) override;
};

// Long and short (data types 6, 67 and 16): one bar per minute from the middle.
class C1Bar_Chart : public COLQuotesMiddleBarChart {
public:
    explicit C1Bar_Chart(COLQuotes* chart = nullptr) : COLQuotesMiddleBarChart(chart) {}

    int Calc(short first, short end) override;
    int MakeMaxMin() override;
    void DrawAll(CDC* pDC) override;

    float m_fAbsMax = 0.0f;

protected:
    std::vector<Item> ReadoutItems(int slot, int minute) override;
    void DrawRows(CDC* pDC, int grid) override;
};

// Fund-flow direction (data types 4 and 65): bars of the change and lines of the two nets and
// their difference.
class CBar_4Line_Chart : public COLQuotesSubChart {
public:
    explicit CBar_4Line_Chart(COLQuotes* chart = nullptr) : COLQuotesSubChart(chart, 4) {}

    int Calc(short first, short end) override;
    int MakeMaxMin() override;
    float Y2Value(int y) override;
    void DrawAll(CDC* pDC) override;

    int Value2Y(float value, int clamp = 0) const;
    int Value2Y_Diff(float value, int clamp = 0) const;

    float m_fMax = 2.0f;
    float m_fBarMax = 1.0f;

protected:
    std::vector<Item> ReadoutItems(int slot, int minute) override;
    void DrawRows(CDC* pDC, int grid) override;
};
