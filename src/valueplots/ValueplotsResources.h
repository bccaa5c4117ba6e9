#pragma once
// valueplots' resources: the library's module ("valueplots.dll") with the bitmaps the build
// draws under definesys\valueplots\ of the program folder, and the fonts every chart creates.

#include "platform/core/WinDef.h"

#include <initializer_list>
#include <utility>

class CBitmap;
class CDC;
class CFont;

namespace valueplots {

struct ChartAttr;

constexpr const char* kLibraryName = "valueplots.dll";

// Rating stars of the growth, profitability and robustness charts (key colour RGB(1, 1, 1)).
constexpr UINT IDB_STAR_ON = 3001;   // filled, 34 x 28
constexpr UINT IDB_STAR_OFF = 3003;  // outlined, 37 x 29
// Tools and selector buttons of the dynamic valuation chart.
constexpr UINT IDB_ZOOM_OUT = 3004;  // 31 x 30 on RGB(87, 87, 87)
constexpr UINT IDB_ZOOM_IN = 3005;
constexpr UINT IDB_HAND = 3006;           // 35 x 31 on RGB(87, 87, 87)
constexpr UINT IDB_MARKET_BUTTON = 3007;  // 61 x 23
constexpr UINT IDB_MARKET_BUTTON_SELECTED = 3008;
constexpr UINT IDB_INDUSTRY_BUTTON = 3009;
constexpr UINT IDB_INDUSTRY_BUTTON_SELECTED = 3010;
constexpr UINT IDB_STOCK_BUTTON = 3011;
constexpr UINT IDB_STOCK_BUTTON_SELECTED = 3012;
constexpr UINT IDB_HAND_ON = 3013;

// The face every chart font asks for (the font layer substitutes an installed one).
constexpr const char* kChartFontFace = "HelveticaNeueLT Pro 55 Roman";

// The library's module, its bitmap files registered on the first call.
HINSTANCE ResourceModule();

// Loads each (bitmap, id) from the library's own resources: the library is the current
// resource module for the duration and the previous one is restored afterwards. A bitmap that
// cannot be loaded stays without a handle.
void LoadLibraryBitmaps(std::initializer_list<std::pair<CBitmap*, UINT>> bitmaps);

// A chart font of `height` (weight 400, proof quality, the chart face).
void CreateChartFont(CFont& font, int height);

// Selects `font` into dc when it has a handle; a font without one leaves the current font.
void SelectChartFont(CDC* dc, CFont& font);

// What the dynamic valuation and the year charts start with: the frame's colours (title rule,
// title, background, explanation, panel) and the fonts of title, explanation, legend, values and
// captions. Each chart sets its caption, plot and series colours itself.
void SetFrameDefaults(ChartAttr& a);

// What the year charts (growth and robustness) start with in their attribute records, read by
// field name: the frame's defaults, the body, legend and caption colours, the year font and the
// rating stars. Each chart sets its series colours and plot colour itself.
template <class Attr>
void SetYearChartDefaults(Attr& a) {
    SetFrameDefaults(a);
    a.body_color = RGB(0, 0, 0);
    a.legend_color = RGB(200, 200, 200);
    a.caption_color = RGB(170, 170, 170);
    CreateChartFont(a.year_font, 13);
    LoadLibraryBitmaps({{&a.star_on, IDB_STAR_ON}, {&a.star_off, IDB_STAR_OFF}});
}

}  // namespace valueplots
