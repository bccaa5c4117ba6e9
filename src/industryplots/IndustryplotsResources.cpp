/*
 * Supplies the industry list's check box and clear button bitmaps, first describing the library's
 * module and then loading from it.
 */
#include "src/industryplots/IndustryplotsResources.h"

#include "src/valueplots/base/ChartResources.h"

namespace industryplots {

void LoadListBitmaps(CBitmap& checkOff, CBitmap& checkOn, CBitmap& clear, CBitmap& clearPressed) {
    // This has to come before the loads: it ties each id to its bitmap file under the library name
    // that LoadModuleBitmaps is given.
    chartpack::ResourceModule(kLibraryName, "industryplots",
                              {
                                  {IDB_CHECK_OFF, "check_off.bmp"},
                                  {IDB_CHECK_ON, "check_on.bmp"},
                                  {IDB_CLEAR, "clear.bmp"},
                                  {IDB_CLEAR_PRESSED, "clear_pressed.bmp"},
                              });
    chartpack::LoadModuleBitmaps(kLibraryName, {{&checkOff, IDB_CHECK_OFF},
                                                {&checkOn, IDB_CHECK_ON},
                                                {&clear, IDB_CLEAR},
                                                {&clearPressed, IDB_CLEAR_PRESSED}});
}

}  // namespace industryplots
