#pragma once
// The system caret: one per thread, owned by a window, shown as an inverted block at a
// position of the owner's client area. It is hidden after CreateCaret until ShowCaret, and
// HideCaret/ShowCaret nest. The caret does not blink, so what a window shows is the same at
// every moment (tests read pixels).
//
// Painting keeps it right: when the owner paints, the caret's rectangle joins the update area
// and the caret is drawn again over the new pixels after EndPaint.

#include "platform/user/Msg.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

namespace platform::ui {

// Paint hooks (Paint.cpp): before a window's paint the caret's rectangle is added to the
// update area (the caret counts as erased by the paint); after EndPaint it is drawn again.
void CaretBeforePaint(HWND hwnd, RECT* update);
void CaretAfterPaint(HWND hwnd);
// Where the caret is and whether it is showing (for tests and the edit control).
struct CaretInfo {
    HWND owner = nullptr;
    RECT rect{};
    bool visible = false;
};
CaretInfo CurrentCaret();

}  // namespace platform::ui
