#pragma once
// CIndustryInfo: the industry list of the first-section panel. It holds industries, each with a
// colour, a float market value and its minute data of the day, and draws one intraday line per
// shown industry on a percentage axis symmetric around 0 (9:30 to 15:00 below), and in the bottom
// band up to 22 industry cells (check box, name, market-value bar), five filter boxes and a clear
// button. Selecting an industry (its check box or a click on its line) posts WM_USER + 2
// (wParam = its index, lParam = its id) to the parent of the panel's window. It is not a window:
// the panel calls its drawing, mouse and tooltip handling.
//
// CIndustryInfo_rect: the list's layout: no top band, a bottom band 98 high, the plot from x 90 to
// the standard right edge, 10 below the top, 14 above the bottom band.

#include "src/industryplots/FuncCheckbox.h"
#include "src/industryplots/IndustryRecords.h"
#include "src/industryplots/NoTitleRect.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Msg.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace industryplots {
// Posted to the parent of the panel's window when an industry is selected (wParam: its index,
// lParam: its id).
constexpr UINT kIndustryChosenMessage = WM_USER + 2;
}  // namespace industryplots

class CDC;
class CWnd;

class CIndustryInfo_rect : public CNoTitleRect {
public:
    using CNoTitleRect::CNoTitleRect;

    CRect GetBottomBand(LPRECT rc) override;
    CRect GetPlotRect(LPRECT rc) override;
};

class CIndustryInfo {
public:
    static constexpr int kFilters = 5;
    static constexpr int kCells = 22;
    static constexpr int kMinutes = 240;  // 9:30-11:30 and 13:00-15:00

    explicit CIndustryInfo(CIndustryInfo_rect* layout);
    ~CIndustryInfo();
    CIndustryInfo(const CIndustryInfo&) = delete;
    CIndustryInfo& operator=(const CIndustryInfo&) = delete;

    // A new industry (hidden) or new id, colour, value and minutes for a known one.
    void add_industry_info(const ST_IndustryInfo& info);
    void modify_industry_info(const char* name, double value);
    void modify_lastclose(const char* name, double value);
    // Replaces the record of the same time, else appends it.
    void add_one_minute_data(const char* name, const ST_MinuteData& minute);
    void clear_industry_minute_data(const char* name);
    // Filter `index`'s names; a checked filter shows the industries it now passes.
    void set_filter_str(const char* a, const char* b, const char* c, int index);
    // Sets filter box `index`; every industry it passes gets the shown flag `checked`.
    void check_functon_box(int index, bool checked);
    // Empties the list (the panel's Init).
    void Reset();

    void Draw(CDC* dc);
    // A mouse release at (x, y); whether anything changed.
    bool OnLButtonUp(int x, int y);
    // The tooltip text for the mouse at (x, y): the market value of the bar under it, else "".
    CString TipText(int x, int y) const;

    // Axis helpers.
    double ValueToY(double value) const;
    double MinuteToX(double minute) const;
    // Minute of the day (0..239) of a time, or -1 outside the sessions of its day.
    static int MinuteOf(int64_t time, int64_t dayOf);
    // The time of minute m on the day of `dayOf`.
    static int64_t TimeOfMinute(int m, int64_t dayOf);

    IndustryInfoAttr m_attr;
    CWnd* m_pOwner = nullptr;  // the panel, set when its window is created
    bool m_bPressed = false;   // the left button is down (set by the panel)

    const std::vector<ST_IndustryInfo>& Industries() const { return m_industries; }
    const CFuncCheckbox& Filter(int i) const { return *m_filters[i]; }
    const ST_IndustryInfo* Selected() const {
        return m_nSelected >= 0 ? &m_industries[m_nSelected] : nullptr;
    }
    double AxisBottom() const { return m_dBottom; }
    double AxisDivision() const { return m_dDivision; }
    double LargestValue() const { return m_dLargest; }
    double SmallestValue() const { return m_dSmallest; }
    const RECT& ClearButton() const { return m_rcClear; }

private:
    ST_IndustryInfo* Find(const char* name);
    void ComputeValueAxis();
    void ComputeValueRange();
    void ReevaluateFilters();
    void Notify(const ST_IndustryInfo& info);
    void SetAxes(const CRect& plot);
    void DrawPercentAxis(CDC* dc, const CRect& plot);
    void DrawTimeAxis(CDC* dc, const CRect& plot);
    void DrawBottomBand(CDC* dc);
    void DrawLines(CDC* dc);
    void DrawLine(CDC* dc, const ST_IndustryInfo& info, int width);

    std::vector<ST_IndustryInfo> m_industries;
    std::unique_ptr<CFuncCheckbox> m_filters[kFilters];
    CBitmap m_checkOff, m_checkOn, m_clear, m_clearPressed;
    RECT m_rcClear{0, 0, 0, 0};
    // Time axis: 8 divisions of 30 minutes.
    double m_dXOrigin = 0, m_dXSpan = 0;
    // Value axis: 10 divisions.
    double m_dBottom = -1, m_dDivision = 0.2;
    double m_dYOrigin = 0, m_dYSpan = 0;
    int m_nSelected = -1;           // index of the selected industry, or -1
    CIndustryInfo_rect* m_pLayout;  // owned by the panel
    double m_dLargest = 0, m_dSmallest = 0;
};
