#pragma once
// The records outside clients hand the industry-monitor panel, and the drawing attributes they
// may change through the facade. Records holding a std::vector keep the field order and meaning
// of the client's layout; the plain records keep its size as well.

#include "platform/core/WinDef.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <vector>

// One bar of the industry monitor.
struct ST_Monitor_Item {
    int key;        // posted to the parent when the bar is clicked
    char name[20];  // short name, drawn in the bar's column
    double value;
};
static_assert(sizeof(ST_Monitor_Item) == 32);

// A named group of bars (an industry).
struct ST_Monitor_Node {
    char title[200];  // written vertically beside the axis while the node is current
    char name[50];    // the key by which the client addresses the node; listed in the combo box
    std::vector<ST_Monitor_Item> items;
};

// One minute of an industry's day.
struct ST_MinuteData {
    int64_t time;     // seconds since 1970, local time
    double other[2];  // the client's; not read by the panel
    double value;     // change in percent
};
static_assert(sizeof(ST_MinuteData) == 32);

// One industry of the industry list.
struct ST_IndustryInfo {
    int id;          // posted to the parent on selection
    COLORREF color;  // its line and market-value bar
    char name[50];   // the key by which the client addresses it
    double value;    // float market value in units of 100 million
    std::vector<ST_MinuteData> minutes;
    double lastclose;
    RECT barRect;    // set by drawing
    RECT checkRect;  // set by drawing
    RECT cellRect;   // set by drawing
    bool shown;      // its line is drawn (its check box is checked)
};

// Drawing attributes of the industry monitor. Fields marked "spare" are kept for the client but
// not read by the drawing.
struct MonitorAttr {
    COLORREF spare_color1;
    COLORREF plot_back_color;
    CFont spare_font1;  // 18 px
    COLORREF spare_color2;
    CFont spare_font2;  // 18 px
    CFont spare_font3;  // 13 px
    CFont axis_font;    // value labels and item names
    CFont spare_font4;  // 13 px
    CFont title_font;   // the vertical node title
    COLORREF axis_line_color;
    COLORREF text_color;
    COLORREF spare_color3;
    COLORREF selected_color;
    COLORREF rise_color;
    COLORREF fall_color;

    // All colours 0, no fonts: the record a facade without a panel hands out.
    MonitorAttr();
    // The panel's defaults, fonts created.
    static void SetDefaults(MonitorAttr& attr);
};

// Drawing attributes of the industry list. Fields marked "spare" are not read by the drawing.
struct IndustryInfoAttr {
    COLORREF back_color;
    COLORREF time_text_color;
    CFont spare_font1;  // 18 px
    CFont spare_font2;  // 13 px
    CFont value_font;
    CFont time_font;
    CFont caption_font;
    CFont list_font;
    COLORREF axis_color;
    COLORREF caption_color;
    COLORREF plot_back_color;
    COLORREF list_text_color;
    COLORREF fall_color;
    COLORREF rise_color;
    COLORREF flat_color;
    COLORREF selection_color;
    COLORREF dotted_grid_color;

    IndustryInfoAttr();
    static void SetDefaults(IndustryInfoAttr& attr);
};
