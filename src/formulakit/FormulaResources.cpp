#include "src/formulakit/FormulaResources.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <string>

namespace formulakit {

HINSTANCE ResourceModule() {
    static const HINSTANCE library = [] {
        HINSTANCE lib = platform::ui::ResourceLibrary("formulakit.dll");
        const std::string folder = platform::ProgramFolder() + "\\definesys\\formulakit\\";
        const struct {
            UINT id;
            const char* file;
        } icons[] = {{IDI_TREE_ROOT, "tree_root.png"},
                     {IDI_TREE_GROUP, "tree_group.png"},
                     {IDI_TREE_SYSTEM, "tree_system.png"},
                     {IDI_LINE_NAME, "line_name.png"}};
        for (const auto& icon : icons)
            platform::ui::SetImageResourceFile(lib, RT_ICON, MAKEINTRESOURCE(icon.id), folder + icon.file);
        return lib;
    }();
    return library;
}

}  // namespace formulakit
