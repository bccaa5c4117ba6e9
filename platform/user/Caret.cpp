/*
 * Keeps one caret per thread as a block inverted on its owner window's pixels. Inverting the same
 * block twice restores what was there, so the drawn flag has to match the screen, and code that
 * moves, hides or replaces the caret erases it first. Drawing again needs an owner, a hide count
 * of zero and a visible window. A window's paint is bracketed by CaretBeforePaint and
 * CaretAfterPaint, which take the block out of the count and put it back.
 */
#include "platform/user/Caret.h"

#include "platform/core/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

namespace platform::ui {

namespace {

struct CaretState {
    HWND owner = nullptr;
    int width = 1;
    int height = 1;
    POINT pos{0, 0};
    // Zero means shown. CreateCaret starts at 1, so one ShowCaret draws it; after two more
    // HideCaret calls the count is 2 and two ShowCaret calls are needed.
    int hideCount = 1;
    bool drawn = false;  // the inverted block is on the owner's pixels now
    UINT blinkMs = 530;
};

CaretState& State() {
    thread_local CaretState state;
    return state;
}

RECT CaretRect(const CaretState& c) {
    return RECT{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
}

// Inverts the caret's block on the owner's pixels (drawing it or taking it away).
void Invert(CaretState& c) {
    // With the owner gone there are no pixels to restore, so only the flag is cleared.
    if (!c.owner || !::IsWindow(c.owner)) {
        c.drawn = false;
        return;
    }
    HDC dc = ::GetDC(c.owner);
    if (!dc) return;
    ::PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    ::ReleaseDC(c.owner, dc);
    c.drawn = !c.drawn;
}

void Erase(CaretState& c) {
    if (c.drawn) Invert(c);
}

// Tells the display where the caret is, so an input method's candidate window sits there.
void NoteCaretPlace(const CaretState& c) {
    if (c.owner) CurrentDisplay().CaretMoved(c.owner, CaretRect(c));
}

void DrawIfShown(CaretState& c) {
    if (!c.drawn && c.owner && c.hideCount == 0 && ::IsWindowVisible(c.owner)) Invert(c);
}

}  // namespace

// Widens the update rectangle to take in the whole drawn block, or a partial repaint would leave
// part of it inverted. An update of (0,0,10,10) with a 1x16 caret at (20,0) becomes (0,0,21,16).
void CaretBeforePaint(HWND hwnd, RECT* update) {
    CaretState& c = State();
    if (c.owner != hwnd || !c.drawn || !update) return;
    RECT r = CaretRect(c);
    if (::IsRectEmpty(update))
        *update = r;
    else
        ::UnionRect(update, update, &r);
    // The paint draws over the block; it counts as taken away.
    c.drawn = false;
}

void CaretAfterPaint(HWND hwnd) {
    CaretState& c = State();
    if (c.owner == hwnd) DrawIfShown(c);
}

CaretInfo CurrentCaret() {
    CaretState& c = State();
    CaretInfo info;
    info.owner = c.owner;
    info.rect = CaretRect(c);
    info.visible = c.owner && c.hideCount == 0;
    return info;
}

}  // namespace platform::ui

using platform::ui::State;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    if (!::IsWindow(hwnd)) return FALSE;
    auto& c = State();
    // Must run before the fields change, since Invert finds the old block from the owner, position
    // and size.
    platform::ui::Erase(c);
    c.owner = hwnd;
    c.width = width > 0 ? width : ::GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : ::GetSystemMetrics(SM_CYBORDER);
    c.hideCount = 1;
    c.drawn = false;
    platform::ui::NoteCaretPlace(c);
    return TRUE;
}

BOOL DestroyCaret() {
    auto& c = State();
    if (!c.owner) return FALSE;
    platform::ui::Erase(c);
    // The position stays, so a later CreateCaret starts where this caret was.
    c.owner = nullptr;
    c.hideCount = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    auto& c = State();
    // A null hwnd stands for whichever window owns this thread's caret.
    if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
    // Stops at zero, so surplus shows don't offset a later hide.
    if (c.hideCount > 0) --c.hideCount;
    platform::ui::DrawIfShown(c);
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    auto& c = State();
    if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
    platform::ui::Erase(c);
    ++c.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto& c = State();
    if (!c.owner) return FALSE;
    if (c.pos.x == x && c.pos.y == y) return TRUE;
    platform::ui::Erase(c);
    c.pos = POINT{x, y};
    platform::ui::DrawIfShown(c);
    platform::ui::NoteCaretPlace(c);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = State().pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return State().blinkMs;
}

BOOL SetCaretBlinkTime(UINT ms) {
    State().blinkMs = ms;
    return TRUE;
}
