#pragma once
// What the combo box needs of the list box it holds (internal to platform/controls).

#include "platform/user/Msg.h"

namespace platform::ui {

// Where a combo box's list sends its notifications (the combo box) and its owner-draw
// messages (the combo box's parent, as ODT_COMBOBOX with the combo box's id). Passed as the
// creation parameter of a list made with LBS_COMBOBOX.
struct ListRouting {
    HWND notify;
    HWND drawTarget;
    UINT ctlType;
    UINT ctlId;
    HWND itemHwnd;
};

// The item a dropped list shows under the pointer (-1: none), and setting it.
int ListHotItem(HWND list);
void SetListHotItem(HWND list, int index);

}  // namespace platform::ui
