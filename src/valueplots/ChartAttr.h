#pragma once
// The attribute fields every value chart has: the frame's colours and the fonts of title,
// explanation, legend, values and captions (ChartAttr), and for the rated charts (growth,
// profitability, robustness) the body colour and the rating stars (RatedChartAttr). Each chart's
// own record adds its series colours and images. A default-made record has every colour 0 and
// fonts and images without handles.

#include "platform/gdi/GdiClasses.h"

namespace valueplots {

struct ChartAttr {
    COLORREF title_line_color = 0;
    CFont title_font;
    COLORREF title_color = 0;
    COLORREF back_color = 0;
    COLORREF explain_color = 0;
    COLORREF panel_color = 0;
    COLORREF plot_color = 0;
    CFont explain_font;
    CFont legend_font;
    CFont value_font;
    COLORREF caption_color = 0;
    CFont caption_font;
};

struct RatedChartAttr : ChartAttr {
    COLORREF body_color = 0;
    CBitmap star_on;
    CBitmap star_off;
};

}  // namespace valueplots
