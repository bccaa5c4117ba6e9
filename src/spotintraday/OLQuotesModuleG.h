#pragma once
// COLQuotesModuleG: the window-less intraday chart of one precious-metals contract. It shows
// the minute prices of one trading day, or of today and up to four earlier trading days side
// by side, with a price axis, a percentage axis, a time axis, an optional MACD sub-chart
// computed here, a two-tab selector, a crosshair with value labels and an information box.
//
// Data comes from the precious-metals connection of the main child view (message 3806, see
// GjsMinuteWire.h) on two request slots: the current day (day index 0) and the earlier days,
// which are asked for one at a time, each stored reply asking for the next. Every buffer is
// allocated once at construction and only zeroed afterwards.
//
// A trading day is a row of 1441 minute positions, position 0 being 06:00. Days of kind 700
// (period code 7) run from 07:00 and store their first minute at position 60, so a position
// means the same clock time in both kinds; kind 600 days run from 06:00. A day holds at most
// 1320 minutes.
//
// The host (a panel view or a dialog) sets m_pOwner and the rectangle, forwards paint, size,
// mouse, key and data events; the module invalidates its rectangle on the host when it has
// something new to show. User-interface thread only.

#include "src/panelbase/Module.h"

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

#include <array>
#include <memory>

class CClientSocket;
class CPen;

namespace spotintraday {
struct GjsMinuteReply;
// Paints the module at once into its owner's window through an off-screen copy of its
// rectangle (transparent text background), without waiting for a paint message; nothing
// without an owner window or its window context.
void DrawNow(CModule& module);
}  // namespace spotintraday

// One trading day of the chart.
struct GjsDayData {
    static constexpr int kPositions = 1441;
    static constexpr short kCapacity = 1320;

    int kind = 600;                   // 600: 06:00 to 04:00; 700: 07:00 to 04:00
    int date = 0;                     // yyyymmdd
    std::unique_ptr<float[]> prices;  // kPositions minute prices (0: no trade yet)
    uint32_t dayValue1 = 0;
    float base = 0;  // the day's reference price
    uint32_t dayValue2 = 0, dayValue3 = 0;
    short count = 0;  // positions filled, counted from position 0
    short capacity = kCapacity;
    std::unique_ptr<double[]> dif, dea, macd;  // kPositions each; day 0 only is computed
    CRect priceColumn;                         // this day's column of the price pane (several days)
    CRect subColumn;                           // and of the sub-chart pane

    int Offset() const { return kind == 700 ? 60 : 0; }
    int Length() const { return kind == 700 ? 1260 : 1320; }
    float Price(int position) const { return position >= 0 && position < kPositions ? prices[position] : 0; }
};

class COLQuotesModuleG : public CModule {
public:
    static constexpr int kDays = 5;
    static constexpr int kAxisWidth = 70;
    static constexpr int kTitleHeight = 23;
    static constexpr int kTimeRowBottom = 43;  // time labels between bottom - 43 and bottom - 20
    static constexpr int kTabRowHeight = 20;

    COLQuotesModuleG();
    ~COLQuotesModuleG() override;

    // CModule overrides
    void init() override;
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    int KeyDown(UINT nChar) override;
    void LButtonUp(CPoint pt) override;
    void LButtonDblClk(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void OnMyRButtonUp(UINT, CPoint) override {}
    void ApplyConfig() override;
    virtual void OnMouseMove(CPoint pt);

    // Shows n + 1 days (n clamped to 0..4) and reloads when the number changed.
    void SetDayType(int n);
    // Shows a past day: enters history mode for the date, resets and requests.
    void ChangeHisDate(LONG date);
    // Sends the earlier-day request for the day index.
    void AddHisData(short day);
    // Reads an earlier-day reply.
    void HisData(int flag);
    void LocateBargins(LONG) {}

    // Coordinate conversions over the whole chart width divided into 1440 positions.
    double WidthPerPos() const;
    int Pos2X(int pos) const;
    int X2Pos(int x) const;
    int Time2X(LONG hhmm) const;
    LONG X2Time(int x) const;

    // The socket the module sends on: the child view's precious-metals connection unless a
    // test set one.
    CClientSocket* Socket() const;

    // ---- State ----------------------------------------------------------------------------
    int m_nMinuteID = 0;   // data id of the current-day slot
    int m_nHistoryID = 0;  // data id of the earlier-days slot
    int m_nDays = 0;       // extra days N: 0 shows one day
    LONG m_lHisDate = 0;   // requested date: 0 today
    short m_nWord = 0;     // written into every request body
    int m_bHistory = 0;    // 1 once a past date was set
    int m_nNextHisDay = 1;
    float m_fMax = 1, m_fMin = 0;           // price range
    float m_fPosMax = 1260, m_fPosMin = 0;  // position range
    float m_fMacdMax = 0, m_fMacdMin = 0;
    std::array<GjsDayData, kDays> m_Days;
    int m_nMouseX = -1, m_nMouseY = -1;
    float m_fCursorPos = 0, m_fCursorValue = 0;
    int m_bMouseInSub = 0;
    int m_bInfoBox = 0;
    int m_nLabelHeight = 16;
    struct Tab {
        const char* caption;
        CRect rect;
    };
    std::array<Tab, 2> m_Tabs{{{"分时图", CRect()}, {"MACD", CRect()}}};
    int m_nTab = 0;
    // Panes, recomputed by every paint and by Size.
    CRect m_rcChart, m_rcPrice, m_rcSubArea, m_rcSub, m_rcTabRow, m_rcTitle, m_rcRightAxis, m_rcInfo;

    CClientSocket* m_pSocket = nullptr;  // set by tests; null: the child view's connection

    // Computes the panes from m_rect and the selected tab.
    void Layout();
    // Day 0's MACD from its prices.
    void CalcMacd();

private:
    // What a current-day or earlier-day reply does to day record `index`.
    void Fill(GjsDayData& day, const spotintraday::GjsMinuteReply& reply, bool applyOffset, bool history);
    void Widen(float base, const GjsDayData& day);
    void SumDayLengths();
    void SendRequest(int id, short dayIndex);
    void InvalidateModule();
    void InvalidateTitle();
    void ResetRanges(float posMax);
    float ContractBase(float fallback) const;
    int CursorMinute(int day) const;
    int DayUnderMouse() const;
    int PosToX(float pos) const;
    int PriceToY(float price) const;

    // Drawing (OLQuotesModuleGDraw.cpp)
    void DrawTitle(CDC* dc);
    // The frame's left and bottom edges and the 16 price rows, in the selected pen.
    void DrawGridLines(CDC* dc);
    // The MACD pane's scale: the series' extremes widened by a hundredth of each; its three rows
    // in plot (the first is the frame's top) and, with labels, their values left of it.
    float MacdTop() const;
    float MacdBottom() const;
    void DrawMacdRows(CDC* dc, const CRect& plot, bool labels);
    // The row of the time labels under the sub-chart, and the day's end label at its right.
    CRect TimeRow() const;
    void DrawDayEndLabel(CDC* dc, const CRect& row);
    void DrawFrame(CDC* dc);
    void NdayDrawFrame(CDC* dc);
    // The sixteen price rows on the left and their percentages of day 0's base on the right;
    // the base row shows baseRowPrice and "0.00" in colour 5, rows below it colour 4, above 3.
    void DrawAxisRows(CDC* dc, int baseRow, float baseRowPrice);
    void DrawPriceLine(CDC* dc, int day, const CRect& pane);
    void DrawIntechFrame(CDC* dc);
    void NdayDrawIntechFrame(CDC* dc, int day, bool labels);
    void DrawTable(CDC* dc);
    void DrawCrossLabels(CDC* dc, int day);
    void DrawCrossLines(CDC* dc);
    void DrawLeftCheckInfo(CDC* dc, int day);
    void MyLineToY(CDC* dc, int x, int y1, int y2);

    std::unique_ptr<CPen> m_pPen;
};
