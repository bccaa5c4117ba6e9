#pragma once
// A callback for the moment a drawing reaches its window: a view drawn off-screen is on the
// window only once the copy of its memory context has been made there, so a clock that means
// "the user can see it" stops in that callback, not at the end of the drawing.

#include <functional>

class CDC;

namespace platform {

// Runs `done` once what `dc` holds has been copied onto a window's context (at once when `dc`
// is one); never when a memory context goes away without being copied.
void WhenOnWindow(CDC* dc, std::function<void()> done);

}  // namespace platform
