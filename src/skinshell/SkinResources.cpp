/*
 * Binds bitmap resource ids to image files, so that skin code can load the pictures by id from one
 * module handle. A constant table pairs ids with relative paths; ResourceModule registers the
 * pairs under the program folder on its first call and afterwards just hands out the handle.
 */
#include "src/skinshell/SkinResources.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <iterator>
#include <mutex>
#include <string>

namespace skinshell {

namespace {

constexpr SkinImageFile kFiles[] = {
    {IDB_MAX_HOVER, "definesys\\skinshell\\max_hover.bmp"},
    {IDB_CLOSE_NORMAL, "definesys\\skinshell\\close_normal.bmp"},
    {IDB_MIN_NORMAL, "definesys\\skinshell\\min_normal.bmp"},
    {IDB_MAX_NORMAL, "definesys\\skinshell\\max_normal.bmp"},
    {IDB_MIN_HOVER, "definesys\\skinshell\\min_hover.bmp"},
    {IDB_RED_STRIP, "definesys\\skinshell\\red_strip.bmp"},
    {IDB_MIN_PRESSED, "definesys\\skinshell\\min_pressed.bmp"},
    {IDB_MAX_PRESSED, "definesys\\skinshell\\max_pressed.bmp"},
    {IDB_RESTORE_PRESSED, "definesys\\skinshell\\restore_pressed.bmp"},
    {IDB_RESTORE_HOVER, "definesys\\skinshell\\restore_hover.bmp"},
    {IDB_RESTORE_NORMAL, "definesys\\skinshell\\restore_normal.bmp"},
    {IDB_CLOSE_PRESSED, "definesys\\skinshell\\close_pressed.bmp"},
    {IDB_CLOSE_HOVER, "definesys\\skinshell\\close_hover.bmp"},
    {IDB_DROP_ARROW, "definesys\\skinshell\\drop_arrow.bmp"},
};

}  // namespace

// count may be null; the pointer refers to a static table, so it stays valid and must not be
// freed.
const SkinImageFile* SkinImageFiles(size_t* count) {
    if (count) *count = std::size(kFiles);
    return kFiles;
}

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("skinshell.dll");
    // Concurrent first callers wait here until the whole table is registered, so none gets the
    // handle too early.
    std::call_once(once, [module] {
        const std::string folder = platform::ProgramFolder() + "\\";
        for (const SkinImageFile& f : kFiles)
            platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(f.id), folder + f.file);
    });
    return module;
}

}  // namespace skinshell
