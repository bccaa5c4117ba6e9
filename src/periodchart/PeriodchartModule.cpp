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
    return library;
}

}  // namespace

HINSTANCE ModuleHandle() {
    static HINSTANCE library = Register();
    return library;
}

CModuleResources::CModuleResources() : m_hOld(AfxGetResourceHandle()) {
    AfxSetResourceHandle(ModuleHandle());
}

CModuleResources::~CModuleResources() {
    AfxSetResourceHandle(m_hOld);
}

}  // namespace periodchart
