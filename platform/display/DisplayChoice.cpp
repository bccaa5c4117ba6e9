/*
 * Reads the environment once to pick a back end, installs it, and hands every later caller that
 * same display, even if the variables have changed since.
 */
#include "platform/display/DisplayChoice.h"

#include "platform/core/Process.h"
#include "platform/display/GtkDisplay.h"
#include "platform/display/Headless.h"

#include <cstdlib>
#include <cstring>

namespace platform::display {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    // An empty value counts as unset, so DISPLAY= alone leads to Headless.
    return v && *v;
}

}  // namespace

DisplayKind ChosenDisplayKind() {
    if (const char* v = std::getenv("MKTDESK_DISPLAY"); v && *v) {
        // The match is exact: "GTK" is traced and falls through to the desktop check.
        if (std::strcmp(v, "gtk") == 0) return DisplayKind::Gtk;
        if (std::strcmp(v, "headless") == 0) return DisplayKind::Headless;
        ::OutputDebugString("MKTDESK_DISPLAY is neither gtk nor headless; choosing by the desktop");
    }
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") ? DisplayKind::Gtk : DisplayKind::Headless;
}

ui::Display& InstallChosenDisplay() {
    static ui::Display* installed = []() -> ui::Display* {
        if (ChosenDisplayKind() == DisplayKind::Gtk) {
            // Open's null passes through InstallGtk, which then installs nothing, leaving the slot
            // for the headless display.
            if (GtkDisplay* gtk = InstallGtk(GtkDisplay::Open())) return gtk;
            ::OutputDebugString("the GTK display cannot be opened; windows stay headless");
        }
        return &InstallHeadless();
    }();
    return *installed;
}

}  // namespace platform::display
