#pragma once
// What a window draws, recorded without knowing its class: every device context made for the
// window (its paints, GetDC) records into the given recorder until recording stops.

#include "platform/core/WinDef.h"

#include <memory>

namespace platform {
class DcRecorder;
}

namespace platform::ui {

// Starts recording `hwnd`'s drawing into `recorder`; null stops it.
void RecordWindowDrawing(HWND hwnd, std::shared_ptr<platform::DcRecorder> recorder);
// Repaints `hwnd` at once (its children not) and returns what that paint drew.
std::shared_ptr<platform::DcRecorder> RecordRepaint(HWND hwnd);

}  // namespace platform::ui
