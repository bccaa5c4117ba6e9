/*
 * Keeps the one display back end of the process in a slot that starts with a built-in fixed
 * desktop, and looks up the surfaces of top-level windows.
 */
#include "platform/user/Display.h"

#include "platform/user/UiInternal.h"
#include "platform/user/WindowTable.h"

#include <atomic>

namespace platform::ui {

namespace {

// Answers until a back end is installed: a fixed desktop with a task bar at the bottom.
class BuiltinDisplay final : public Display {
public:
    const char* Name() const override { return "builtin"; }
    RECT DesktopRect() const override { return RECT{0, 0, 1920, 1080}; }
    RECT WorkArea() const override { return RECT{0, 0, 1920, 1040}; }
};

// Made on first use and never deleted, so CurrentDisplay works even during static destruction.
std::unique_ptr<Display>& Slot() {
    static auto* slot = new std::unique_ptr<Display>(std::make_unique<BuiltinDisplay>());
    return *slot;
}

}  // namespace

Display& CurrentDisplay() {
    return *Slot();
}

std::unique_ptr<Display> InstallDisplay(std::unique_ptr<Display> display) {
    // Null brings the built-in display back, so the slot is not left empty.
    if (!display) display = std::make_unique<BuiltinDisplay>();
    std::unique_ptr<Display> old = std::move(Slot());
    Slot() = std::move(display);
    return old;
}

cairo_surface_t* WindowSurfaceOf(HWND topLevel) {
    // Guards only the lookup; the returned surface is used after the lock is gone.
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(topLevel);
    WindowSurface* surface = w ? SurfaceForDrawingLocked(w) : nullptr;
    return surface ? surface->surface : nullptr;
}

}  // namespace platform::ui
