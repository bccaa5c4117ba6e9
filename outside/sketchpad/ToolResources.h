#pragma once
// The drawing tools' images, registered in the "sketchpad" resource library: the cursors over a
// chart (the terminal's pen, move and size cursors) and the tool bar's button strip, drawn at
// build time under definesys\sketchpad.

#include "platform/core/WinDef.h"

class CDrawToolBar;
class CFrameWnd;

namespace sketchpad {

enum class ToolCursor { Arrow, Pen, Move, Size };

// The cursor for a shape (the system arrow for Arrow, or when the image cannot be read).
HCURSOR LoadToolCursor(ToolCursor shape);

// The tool bar's button images: one 16 x 15 image per button of 30301..30309, side by side;
// magenta is transparent. Null when the image cannot be read.
HBITMAP LoadToolButtons();

}  // namespace sketchpad

// Creates the floating drawing tool bar of the main frame, hidden, with one button per tool
// (30301..30309) and stores it in g_MypDrawToolBar. The frame owns the window (it deletes
// itself when destroyed). Null when it cannot be created.
CDrawToolBar* g_MyCreateDrawToolBar(CFrameWnd* frame);
