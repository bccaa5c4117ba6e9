/*
 * Fills the formula library's resource module at run time, with five icon files from the program
 * folder and thirteen dialog templates, each under its number. All of it happens in the
 * initializer of a static inside ResourceModule, so code that looks up one of these by number must
 * have called that function before.
 */
#include "src/formulakit/FormulaResources.h"

#include "src/formulakit/FormulaDlgTemplates.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <string>

namespace formulakit {

HINSTANCE ResourceModule() {
    // A function-local static is initialized once, even if several threads make the first call
    // together, so the registration is not repeated.
    static const HINSTANCE library = [] {
        HINSTANCE lib = platform::ui::ResourceLibrary("formulakit.dll");
        const std::string folder = platform::ProgramFolder() + "\\definesys\\formulakit\\";
        const struct {
            UINT id;
            const char* file;
        } icons[] = {{IDI_TREE_ROOT, "tree_root.png"},
                     {IDI_TREE_GROUP, "tree_group.png"},
                     {IDI_TREE_SYSTEM, "tree_system.png"},
                     {IDI_LINE_NAME, "line_name.png"},
                     {IDI_TREE_LOCKED, "tree_locked.png"}};
        for (const auto& icon : icons)
            platform::ui::SetImageResourceFile(lib, RT_ICON, MAKEINTRESOURCE(icon.id), folder + icon.file);
        // The dialog templates, so that an owner can create a page by its number (the formula
        // editor places the parameter pages in its tab control that way).
        const struct {
            // The number an owner creates the dialog by; 135, 137, 382, 384 and 385 repeat the IDD
            // values of the property dialogs and must change together with them.
            UINT id;
            const platform::ui::DialogTemplate& dialog;
        } dialogs[] = {{343, SelectIndicatorTemplate()}, {401, InputPasswordTemplate()},
                       {152, AxeValueTemplate()},        {139, ExpressionTemplate()},
                       {135, FormulaPropertyTemplate()}, {137, ParamTemplate()},
                       {382, ParamPageTemplate(1)},      {384, ParamPageTemplate(5)},
                       {385, EmptyPageTemplate()},       {141, SetParamTemplate()},
                       {381, FormulaEditorTemplate()},   {386, FunctionPickerTemplate()},
                       {392, FormulaManagerTemplate()}};
        for (const auto& d : dialogs) platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(d.id), d.dialog);
        return lib;
    }();
    return library;
}

}  // namespace formulakit
