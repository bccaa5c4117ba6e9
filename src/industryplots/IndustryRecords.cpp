/*
 * Fills in the panel's two drawing-attribute records. The constructors set each colour to 0 and
 * create no fonts; the SetDefaults functions then assign the working colours and create the fonts.
 * A record therefore needs SetDefaults run on it before anything can draw with its fonts.
 */
#include "src/industryplots/IndustryRecords.h"

#include "src/valueplots/base/ChartResources.h"

namespace {

constexpr const char* kVerticalFace = "@ HelveticaNeueLT Pro 55 Roman";

}  // namespace

MonitorAttr::MonitorAttr()
    : spare_color1(0),
      plot_back_color(0),
      spare_color2(0),
      axis_line_color(0),
      text_color(0),
      spare_color3(0),
      selected_color(0),
      rise_color(0),
      fall_color(0) {}

void MonitorAttr::SetDefaults(MonitorAttr& a) {
    a.spare_color1 = 0x434343;
    a.plot_back_color = 0x151414;
    a.spare_color2 = 0xC8C8C8;
    a.axis_line_color = 0xC8C8CB;
    a.text_color = 0xAAAAAA;
    a.spare_color3 = 0x574343;
    a.selected_color = 0xC8350C;
    // COLORREF keeps red in the low byte (0x00BBGGRR), so these constants read backwards from web
    // colours: 0x0C32C8 is red 200, green 50, blue 12, and the fall colour 0x32C814 is red 20,
    // green 200, blue 50.
    a.rise_color = 0x0C32C8;
    a.fall_color = 0x32C814;
    chartpack::CreateChartFont(a.spare_font1, 18);
    chartpack::CreateChartFont(a.spare_font2, 18);
    chartpack::CreateChartFont(a.spare_font3, 13);
    chartpack::CreateChartFont(a.axis_font, 13);
    chartpack::CreateChartFont(a.spare_font4, 13);
    // Only this font passes more than a size, because the node title is drawn vertically.
    chartpack::CreateChartFont(a.title_font, 22, 2700, kVerticalFace, DEFAULT_QUALITY);
}

IndustryInfoAttr::IndustryInfoAttr()
    : back_color(0),
      time_text_color(0),
      axis_color(0),
      caption_color(0),
      plot_back_color(0),
      list_text_color(0),
      fall_color(0),
      rise_color(0),
      flat_color(0),
      selection_color(0),
      dotted_grid_color(0) {}

void IndustryInfoAttr::SetDefaults(IndustryInfoAttr& a) {
    a.back_color = 0;
    a.time_text_color = 0x0000C8;
    a.axis_color = 0x000080;
    a.caption_color = 0xAAAAAA;
    a.plot_back_color = 0;
    a.list_text_color = 0xDDC8C8;
    a.fall_color = 0x00C814;
    a.rise_color = 0x0000C8;
    a.flat_color = 0xC8C8C8;
    a.selection_color = 0x1796FA;
    a.dotted_grid_color = 0x000080;
    chartpack::CreateChartFont(a.spare_font1, 18);
    chartpack::CreateChartFont(a.spare_font2, 13);
    chartpack::CreateChartFont(a.value_font, 13);
    chartpack::CreateChartFont(a.time_font, 13);
    chartpack::CreateChartFont(a.caption_font, 22);
    chartpack::CreateChartFont(a.list_font, 13);
}
