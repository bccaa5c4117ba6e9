#pragma once
// Building dialog templates in code: the frame every template starts from and the one way a
// control is appended, so that a library's template table reads as caption, size and controls.

#include "platform/controls/Dialog.h"

namespace platform::ui {

// The style of an ordinary modal dialog with a caption and a close box.
constexpr DWORD kModalDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A template of that caption, cx by cy dialog units from the origin, in that font.
inline DialogTemplate DialogFrame(const char* caption, int cx, int cy, const char* fontName, int fontSize,
                                  DWORD style = kModalDialogStyle) {
    DialogTemplate t;
    t.caption = caption;
    t.rect = RECT{0, 0, cx, cy};
    t.style = style;
    t.fontName = fontName;
    t.fontSize = fontSize;
    return t;
}

// Appends a control (its rectangle in dialog units); every template item is a child window.
inline void AddDialogItem(DialogTemplate& t, const char* className, UINT id, const char* text, RECT rect,
                          DWORD style, DWORD exStyle = 0) {
    t.items.push_back(DialogItemTemplate{className, id, text, rect, style | WS_CHILD, exStyle});
}

}  // namespace platform::ui
