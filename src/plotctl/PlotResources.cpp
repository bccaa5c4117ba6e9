/*
 * Registers the image files of the library's module once, on first use, and loads bitmaps and the
 * hand cursor from it; both loaders go through ResourceModule, so registration always comes before
 * a load.
 */
#include "src/plotctl/PlotResources.h"

#include "platform/gdi/Bitmap.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <string>

namespace plotctl {

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("plotctl.dll");
    // Concurrent first callers wait here until the registration has finished, so none gets the
    // module back before its images are known.
    std::call_once(once, [module] {
        // Paths relative to the program folder, resolved when an image is loaded.
        static constexpr struct {
            UINT id;
            const char* file;
        } kDiscs[] = {
            {IDB_DISC_DOWN_BIG, "disc_down_big.bmp"},     {IDB_DISC_DOWN_SMALL, "disc_down_small.bmp"},
            {IDB_DISC_UP_BIG, "disc_up_big.bmp"},         {IDB_DISC_UP_SMALL, "disc_up_small.bmp"},
            {IDB_DISC_FLAT_BIG, "disc_flat_big.bmp"},     {IDB_DISC_FLAT_SMALL, "disc_flat_small.bmp"},
            {IDB_DISC_ACTIVE_BIG, "disc_active_big.bmp"}, {IDB_DISC_ACTIVE_SMALL, "disc_active_small.bmp"},
            {IDB_DISC_MARK_BIG, "disc_mark_big.bmp"},     {IDB_DISC_MARK_SMALL, "disc_mark_small.bmp"},
        };
        for (const auto& disc : kDiscs)
            platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(disc.id),
                                               std::string("definesys\\plotctl\\") + disc.file);
        // Registered as a group because LoadCursor looks a cursor up by its RT_GROUP_CURSOR entry.
        platform::ui::SetImageResourceFile(module, RT_GROUP_CURSOR, MAKEINTRESOURCE(IDC_PLOT_HAND),
                                           "definesys\\plotctl\\hand.cur");
    });
    return module;
}

HBITMAP LoadPlotBitmap(UINT id) {
    return ::LoadBitmap(ResourceModule(), MAKEINTRESOURCE(id));
}

HCURSOR HandCursor() {
    static HCURSOR hand = nullptr;
    // Only a successful load is kept. After a failure `hand` stays null, so the next call tries
    // again, and the arrow is returned without being stored.
    if (!hand) hand = ::LoadCursor(ResourceModule(), MAKEINTRESOURCE(IDC_PLOT_HAND));
    return hand ? hand : ::LoadCursor(nullptr, IDC_ARROW);
}

}  // namespace plotctl
