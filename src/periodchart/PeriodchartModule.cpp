/*
 * Ties each bitmap id of the chart library to a .bmp file under the program folder and registers
 * the chart menu, all on the first request for the module handle; later requests get the same
 * handle back.
 */
#include "src/periodchart/PeriodchartModule.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <string>

namespace periodchart {

namespace {

HINSTANCE Register() {
    HINSTANCE library = platform::ui::ResourceLibrary("periodchart.dll");
    const std::string folder = platform::ProgramFolder() + "\\definesys\\periodchart\\";
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_TITLE_ICONS),
                                       folder + "title_icons.bmp");
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_BUTTONS),
                                       folder + "buttons.bmp");
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_MARKS), folder + "marks.bmp");
    platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(IDB_FORMULA_ICONS),
                                       folder + "formula_icons.bmp");
    RegisterChartMenu(library);
    return library;
}

}  // namespace

HINSTANCE ModuleHandle() {
    // A static local is initialised once, even with concurrent first callers, so the files are not
    // registered again.
    static HINSTANCE library = Register();
    return library;
}

}  // namespace periodchart
