#pragma once
// mo_grid_wnd: a plain window that hosts a baseplate manager. Nothing in the system creates
// one; it binds the manager to its window on creation, answers background erasing with 1, ends
// WM_IDLEUPDATECMDUI (0x363) with a debug trace and offers every other message to the manager
// before the default window procedure.

#include "outside/baseplate/Baseplate.h"

#include "platform/afx/Button.h"

class mo_grid_wnd : public CButton {
public:
    static constexpr UINT kIdleUpdateCmdUi = 0x363;

    mo_grid_wnd();
    ~mo_grid_wnd() override;

    mo_manager manager;

protected:
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
