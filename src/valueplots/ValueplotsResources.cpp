#include "src/valueplots/ValueplotsResources.h"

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

void SelectChartFont(CDC* dc, CFont& font) {
    chartpack::SelectChartFont(dc, font);
}

}  // namespace valueplots
