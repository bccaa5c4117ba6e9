/*
 * Supplies the module handle, the bitmap file table and the colour record that the title bar draws
 * with. The first call of ResourceModule ties each bitmap id to its file under the program folder,
 * so it has to come before a bitmap is looked up by id. The colours need no such step.
 */
#include "src/legacyctl/LegacyResources.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <iterator>
#include <mutex>
#include <string>

namespace legacyctl {

namespace {

constexpr LegacyImageFile kFiles[] = {
    {IDB_CLOSE_NORMAL, "definesys\\legacyctl\\close_normal.bmp"},
    {IDB_CLOSE_PRESSED, "definesys\\legacyctl\\close_pressed.bmp"},
    {IDB_CLOSE_HOVER, "definesys\\legacyctl\\close_hover.bmp"},
};

}  // namespace

const LegacyImageFile* LegacyImageFiles(size_t* count) {
    // The count is optional: a caller may pass null.
    if (count) *count = std::size(kFiles);
    return kFiles;
}

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("legacyctl.dll");
    // Threads that arrive during the first registration wait for it, so none gets the handle back
    // with only some files registered.
    std::call_once(once, [module] {
        const std::string folder = platform::ProgramFolder() + "\\";
        for (const LegacyImageFile& f : kFiles)
            platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(f.id), folder + f.file);
    });
    return module;
}

const COLORREF* ColorRecord() {
    // Constant initialisation: the record is complete before any code of the process runs.
    static constexpr COLORREF kRecord[kColorRecordSize] = {
        0x0000FF, 0x00003C, 0xFFFFFF, 0xE3CCBE, 0x82D20A, 0x7A7978,
        0x17C478, 0x003C0A, 0x17C478, 0xFAB9C8, 0x325514,
    };
    return kRecord;
}

}  // namespace legacyctl
