/*
 * Translates GDK key symbols into Windows virtual-key codes. Letters, digits and one modifier are
 * answered by direct tests; other symbols go through a binary search of a constant table, whose
 * order is proved while compiling. The lookup changes no state, and a symbol found nowhere yields
 * 0.
 */
#include "platform/display/GtkKeys.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <iterator>

namespace platform::display {

namespace {

// One row of the table. Several rows may share a vk (Return and KP_Enter both give VK_RETURN), so
// the mapping cannot be reversed.
struct KeyPair {
    unsigned keyval;
    // Must not be 0, which the lookup returns for a symbol without a row.
    UINT vk;
};

// Sorted by keyval for binary search.
constexpr KeyPair kKeys[] = {
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_apostrophe, VK_OEM_7},
    {GDK_KEY_comma, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_semicolon, VK_OEM_1},
    {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6},
    {GDK_KEY_grave, VK_OEM_3},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_Clear, VK_CLEAR},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_Sys_Req, VK_SNAPSHOT},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_Select, VK_SELECT},
    {GDK_KEY_Print, VK_SNAPSHOT},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Menu, VK_APPS},
    {GDK_KEY_Help, VK_HELP},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_KP_Begin, VK_CLEAR},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_KP_0, VK_NUMPAD0},
    {GDK_KEY_KP_1, VK_NUMPAD1},
    {GDK_KEY_KP_2, VK_NUMPAD2},
    {GDK_KEY_KP_3, VK_NUMPAD3},
    {GDK_KEY_KP_4, VK_NUMPAD4},
    {GDK_KEY_KP_5, VK_NUMPAD5},
    {GDK_KEY_KP_6, VK_NUMPAD6},
    {GDK_KEY_KP_7, VK_NUMPAD7},
    {GDK_KEY_KP_8, VK_NUMPAD8},
    {GDK_KEY_KP_9, VK_NUMPAD9},
    {GDK_KEY_F1, VK_F1},
    {GDK_KEY_F2, VK_F2},
    {GDK_KEY_F3, VK_F3},
    {GDK_KEY_F4, VK_F4},
    {GDK_KEY_F5, VK_F5},
    {GDK_KEY_F6, VK_F6},
    {GDK_KEY_F7, VK_F7},
    {GDK_KEY_F8, VK_F8},
    {GDK_KEY_F9, VK_F9},
    {GDK_KEY_F10, VK_F10},
    {GDK_KEY_F11, VK_F11},
    {GDK_KEY_F12, VK_F12},
    {GDK_KEY_Shift_L, VK_LSHIFT},
    {GDK_KEY_Shift_R, VK_RSHIFT},
    {GDK_KEY_Control_L, VK_LCONTROL},
    {GDK_KEY_Control_R, VK_RCONTROL},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Meta_L, VK_LMENU},
    {GDK_KEY_Meta_R, VK_RMENU},
    {GDK_KEY_Alt_L, VK_LMENU},
    {GDK_KEY_Alt_R, VK_RMENU},
    {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Super_R, VK_RWIN},
    {GDK_KEY_Delete, VK_DELETE},
};

constexpr bool SortedByKeyval() {
    for (size_t i = 1; i < std::size(kKeys); ++i) {
        // Equal neighbours fail too: with a repeated keyval the search would reach only the first
        // of the rows.
        if (kKeys[i - 1].keyval >= kKeys[i].keyval) return false;
    }
    return true;
}
// A row added out of order stops the build here, instead of making the binary search miss keys at
// run time.
static_assert(SortedByKeyval(), "the key table must stay sorted by keyval");

}  // namespace

UINT VirtualKeyFromKeyval(unsigned keyval) {
    // Both ranges are contiguous, so the offset carries over: GDK_KEY_b is 1 past GDK_KEY_a and
    // gives 'A' + 1, which is 'B'.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
    // Capital letters, and the digits below, have the same number in both systems (their ASCII
    // code). Keypad digits are separate symbols and take the table's VK_NUMPAD rows.
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return keyval;
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return keyval;
    if (keyval == GDK_KEY_ISO_Level3_Shift) return VK_RMENU;  // AltGr
    auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), keyval,
                               [](const KeyPair& k, unsigned v) { return k.keyval < v; });
    // The search stops at the first row not below keyval, which may be the end or a different key:
    // GDK_KEY_F13 lands on the Shift_L row. Hence the end test, made before the row is read, and
    // then the test for equality, which gives 0 here.
    return it != std::end(kKeys) && it->keyval == keyval ? it->vk : 0;
}

}  // namespace platform::display
