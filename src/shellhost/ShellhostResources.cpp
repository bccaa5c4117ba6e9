#include "src/shellhost/ShellhostResources.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <string>

namespace shellhost {

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("shellhost.dll");
    std::call_once(once, [module] {
        const std::string folder = platform::ProgramFolder() + "\\";
        platform::ui::SetImageResourceFile(module, RT_ICON, MAKEINTRESOURCE(IDI_STATE_ROW),
                                           folder + "definesys\\shellhost\\state_row.png");
    });
    return module;
}

}  // namespace shellhost
