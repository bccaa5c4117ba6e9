#include "src/valueplots/ValueplotsResources.h"

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/base/ChartResources.h"

namespace valueplots {

HINSTANCE ResourceModule() {
    return chartpack::ResourceModule(kLibraryName, "valueplots",
                                     {
                                         {IDB_STAR_ON, "star_on.bmp"},
                                         {IDB_STAR_OFF, "star_off.bmp"},
                                         {IDB_ZOOM_OUT, "zoom_out.bmp"},
                                         {IDB_ZOOM_IN, "zoom_in.bmp"},
                                         {IDB_HAND, "hand.bmp"},
                                         {IDB_MARKET_BUTTON, "market.bmp"},
                                         {IDB_MARKET_BUTTON_SELECTED, "market_selected.bmp"},
                                         {IDB_INDUSTRY_BUTTON, "industry.bmp"},
                                         {IDB_INDUSTRY_BUTTON_SELECTED, "industry_selected.bmp"},
                                         {IDB_STOCK_BUTTON, "stock.bmp"},
                                         {IDB_STOCK_BUTTON_SELECTED, "stock_selected.bmp"},
                                         {IDB_HAND_ON, "hand_on.bmp"},
                                     });
}

void LoadLibraryBitmaps(std::initializer_list<std::pair<CBitmap*, UINT>> bitmaps) {
    ResourceModule();
    chartpack::LoadModuleBitmaps(kLibraryName, bitmaps);
}

void CreateChartFont(CFont& font, int height) {
    chartpack::CreateChartFont(font, height);
}

void SetFrameDefaults(ChartAttr& a) {
    a.title_line_color = RGB(67, 67, 67);
    a.title_color = RGB(200, 200, 210);
    a.back_color = RGB(20, 20, 21);
    a.explain_color = RGB(200, 200, 200);
    a.panel_color = RGB(50, 50, 50);
    CreateChartFont(a.title_font, 18);
    CreateChartFont(a.explain_font, 18);
    CreateChartFont(a.legend_font, 13);
    CreateChartFont(a.value_font, 13);
    CreateChartFont(a.caption_font, 14);
}

void SelectChartFont(CDC* dc, CFont& font) {
    chartpack::SelectChartFont(dc, font);
}

}  // namespace valueplots
