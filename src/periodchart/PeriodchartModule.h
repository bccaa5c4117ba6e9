#pragma once
// The period chart library's resources: the title icon strip (bitmap 192, 16-pixel cells, key
// colour RGB(0,128,128)) and the arrows and size buttons (bitmap 5003, 18-pixel cells, key
// colour RGB(128,0,0)), the marks (bitmap 135) and the formula icons (bitmap 5005), drawn by the build under
// definesys/periodchart. ModuleHandle registers them on first use; CModuleResources makes the library the
// resource library for a scope.

#include "platform/core/WinDef.h"
#include "platform/user/Resources.h"

namespace periodchart {

constexpr UINT IDB_TITLE_ICONS = 192;
constexpr UINT IDB_BUTTONS = 5003;
constexpr UINT IDB_MARKS = 135;           // 16-pixel marks, key RGB(0,128,128); 21 the colour K-line mark
constexpr UINT IDB_FORMULA_ICONS = 5005;  // the formula icon strip, 18-pixel cells, black key
constexpr int kMarkCell = 16;
constexpr int kColourKLineMark = 21;
constexpr int kTitleIconCell = 16;
constexpr int kButtonCell = 18;

HINSTANCE ModuleHandle();
// Menu 40002 of the library (the K-line chart's menus) registered in library.
void RegisterChartMenu(HINSTANCE library);

class CModuleResources : public platform::ui::ScopedResourceLibrary {
public:
    CModuleResources() : ScopedResourceLibrary(ModuleHandle()) {}
};

}  // namespace periodchart
