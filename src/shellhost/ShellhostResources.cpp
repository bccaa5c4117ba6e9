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
        // The wait prompt's close cross and spinner frames.
        platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(5008),
                                           folder + "definesys\\shellhost\\wait_close.bmp");
        for (UINT id = 5027; id <= 5038; ++id)
            platform::ui::SetImageResourceFile(
                module, RT_BITMAP, MAKEINTRESOURCE(id),
                folder + "definesys\\shellhost\\wait_frame_" + std::to_string(id) + ".bmp");
    });
    return module;
}

}  // namespace shellhost
