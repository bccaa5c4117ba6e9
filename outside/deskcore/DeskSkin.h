#pragma once
// The deskcore skin: a flat slate-blue look shared by the library's controls and dialog frame,
// and the small pieces of state the controls keep for it (the pointer over a control).

#include "platform/user/Msg.h"

#include <string_view>

namespace deskcore {

namespace skin {
constexpr COLORREF kFrame = RGB(122, 138, 153);      // outline of buttons, fields and boxes
constexpr COLORREF kFrameHot = RGB(62, 128, 196);    // outline under the pointer
constexpr COLORREF kFrameFocus = RGB(30, 110, 190);  // outline with the focus, default button
constexpr COLORREF kFrameDisabled = RGB(196, 202, 208);
constexpr COLORREF kDefaultInner = RGB(168, 200, 232);  // inner ring of the default button
constexpr COLORREF kFace = RGB(241, 244, 248);          // button face
constexpr COLORREF kFaceHot = RGB(226, 237, 250);
constexpr COLORREF kFacePressed = RGB(198, 218, 242);
constexpr COLORREF kFaceDisabled = RGB(236, 238, 240);
constexpr COLORREF kText = RGB(32, 32, 32);
constexpr COLORREF kTextDisabled = RGB(150, 150, 150);
constexpr COLORREF kField = RGB(255, 255, 255);  // inside of fields and boxes
constexpr COLORREF kFieldDisabled = RGB(240, 242, 244);
constexpr COLORREF kMark = RGB(30, 110, 190);    // check marks and radio dots
constexpr COLORREF kGlyph = RGB(70, 84, 100);    // drop-down arrows
constexpr COLORREF kCaption = RGB(52, 86, 128);  // dialog caption band, active
constexpr COLORREF kCaptionInactive = RGB(128, 144, 164);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kBoxHot = RGB(84, 120, 166);  // caption boxes under the pointer
constexpr COLORREF kBoxPressed = RGB(34, 60, 94);
constexpr COLORREF kCloseHot = RGB(214, 64, 64);
constexpr COLORREF kClosePressed = RGB(166, 36, 36);
constexpr COLORREF kListStripe = RGB(244, 247, 251);  // every other row of a list
constexpr COLORREF kGroupLine = RGB(176, 188, 200);   // group box outline
}  // namespace skin

// Look of one drawn button or box.
struct Look {
    bool hot = false;
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
    bool isDefault = false;
};

// Outline colour of a control in a look.
COLORREF FrameColor(const Look& look);
// A push-button face: fill and outline (a second inner ring for the default button).
void DrawButtonFace(HDC dc, const RECT& r, const Look& look);
// A 13 x 13 check box at box (state 0, 1 checked, 2 indeterminate).
void DrawCheckBox(HDC dc, const RECT& box, int state, const Look& look);
// A round radio button at box.
void DrawRadio(HDC dc, const RECT& box, bool checked, const Look& look);
// The down-arrow button of a combo box.
void DrawDropButton(HDC dc, const RECT& r, const Look& look);

// Remembers whether the pointer is over a window. Track on WM_MOUSEMOVE (a point outside the
// client area, as a captured mouse gives, counts as away; the first time over asks for
// WM_MOUSELEAVE), Leave on WM_MOUSELEAVE, Recheck when the capture ends (from the cursor
// position). Each returns true when the state changed.
class Hover {
public:
    bool Track(HWND hwnd, POINT clientPt);
    bool Enter(HWND hwnd);
    bool Leave();
    bool Recheck(HWND hwnd);
    bool Hot() const { return m_hot; }

private:
    bool m_hot = false;
};

}  // namespace deskcore
