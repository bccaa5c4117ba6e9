#pragma once
// Dialog templates written in code: the frame most dialogs of the terminal share (a modal
// dialog with a caption and a close box, in 9-point 宋体) and the controls appended to it in
// tab order.

#include "platform/controls/Dialog.h"
#include "platform/user/Resources.h"

namespace platform::ui {

// A modal dialog with a caption and a close box.
constexpr DWORD kModalDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// An empty template: caption, size in dialog units, style and font.
inline DialogTemplate DialogFrame(const char* caption, int cx, int cy, DWORD style = kModalDialogStyle,
                                  const char* fontName = "宋体", int fontSize = 9) {
    DialogTemplate t;
    t.caption = caption;
    t.rect = DlgRect(0, 0, cx, cy);
    t.style = style;
    t.fontName = fontName;
    t.fontSize = fontSize;
    return t;
}

// Appends a control (a child window: WS_CHILD joins the style).
inline void AddDialogItem(DialogTemplate& t, const char* className, UINT id, const char* text, RECT rect,
                          DWORD style, DWORD exStyle = 0) {
    t.items.push_back(DialogItemTemplate{className, id, text, rect, style | WS_CHILD, exStyle});
}

}  // namespace platform::ui
