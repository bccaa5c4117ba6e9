#pragma once
// The main frame's keyboard routing before messages are translated: Ctrl+Tab pages on, the
// function keys go to the child view (F12 starts the trading program), Escape first leaves what
// the page is doing (the chart's cross-hair, the drawing tool), then closes the current tab
// (saving a custom layout that is being edited, and keeping it open when that save is cancelled)
// or only hides the information bar; on the quote table, the page every session starts from,
// Escape goes back to the tab before it and keeps the table with its sort and position (a stray
// Escape never throws it away); typed characters become the child view's keyboard input except
// on pages that take text themselves while the keyboard is inside them (a page the person
// clicked into), and the accelerator table gets what is left. The frame supplies the targets;
// tests record.

#include "platform/core/WinDef.h"
#include "platform/user/Msg.h"

#include <span>

namespace mktdesk {

class KeyRoutingTarget {
public:
    virtual ~KeyRoutingTarget() = default;
    virtual int CurrentViewType() = 0;
    virtual bool HasPanelView() = 0;
    // The keyboard focus is on a window inside the current panel view (a page's content or an
    // edit box of it), not on the panel view's own window nor elsewhere.
    virtual bool FocusInsidePanel() = 0;
    virtual bool CtrlDown() = 0;
    virtual bool ShiftDown() = 0;
    virtual void ChildKeyDown(UINT key) = 0;
    virtual void ChildChar(UINT ch) = 0;
    // The current panel view's KeyDown; its result.
    virtual int PanelKeyDown(UINT key) = 0;
    virtual void PostChildCommand(UINT id) = 0;
    virtual void StartTradingProgram() = 0;
    virtual bool InfoBarSwitchedOn() = 0;
    virtual bool InfoBarVisible() = 0;
    virtual void HideInfoBar() = 0;
    virtual bool DrawToolBarVisible() = 0;
    virtual void HideDrawToolBar() = 0;
    // The current panel view is a custom layout that is being edited (not running).
    virtual bool PanelIsLayoutBeingEdited() = 0;
    // Saves it (asking for a name when it is new); false when it still waits to be saved.
    virtual bool SaveLayout() = 0;
    virtual void CloseSelectedTab() = 0;
    // Selects the tab selected before the current one, closing nothing.
    virtual void SelectPreviousTab() = 0;
    virtual void SendToPanelWindow(const MSG& msg) = 0;
    virtual bool TranslateAccelerators(const MSG& msg) = 0;
};

// Routes one message; true when it was consumed (the base frame's translation is not asked).
bool RouteKeyMessage(KeyRoutingTarget& target, const MSG& msg);

// The view types whose pages take typed characters themselves (web pages and editors).
bool ViewTakesCharacters(int viewType);

// The frame's accelerators: a key with its modifiers and the command it sends.
struct Accelerator {
    UINT key;
    bool ctrl, shift, alt;
    UINT command;
};
std::span<const Accelerator> Accelerators();
// The command of a key with its modifiers, or 0.
UINT FindAccelerator(UINT key, bool ctrl, bool shift, bool alt);

}  // namespace mktdesk
