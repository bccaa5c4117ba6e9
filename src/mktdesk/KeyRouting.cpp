#include "src/mktdesk/KeyRouting.h"

#include "src/appstate/CommandIds.h"
#include "src/mktdesk/ViewTypes.h"

#include <algorithm>
#include <array>

namespace mktdesk {

namespace {

using namespace appstate;
using namespace mktdesk::viewtype;
constexpr UINT kNextPageCommand = kCmdNextPage;
constexpr int kMainQuotePage = 3;
constexpr int kCompanyText = 5;
constexpr int kCustomLayout = 9;

// F10 and Alt+F4 arrive as system keys, so they reach the table; the routing consumes the
// other function keys before it is asked. Ctrl+R, Alt+Z and Ctrl+Z are the keys the menus name
// for the groups that hold the stock (所属板块), adding it to the favourites (加入到自选股) and
// adding it to a group (加入到板块).
constexpr std::array<Accelerator, 11> kAccelerators{{
    {'F', true, false, false, kCmdFormulaManager},
    {'P', true, false, false, kCmdFullScreen},
    {'T', true, false, false, kCmdSmartSelection},
    {'M', true, false, false, kCmdMultiStock},
    {'9', true, false, false, kCmdNextPage},
    {VK_F12, false, false, true, kCmdDrawingTools},
    {VK_F10, false, false, false, kCmdCompanyInfo},
    {VK_F4, false, false, true, kCmdExit},
    {'R', true, false, false, kCmdGroupsOfStock},
    {'Z', false, false, true, kCmdAddToFavourites},
    {'Z', true, false, false, kCmdAddToGroup},
}};

}  // namespace

bool ViewTakesCharacters(int viewType) {
    static constexpr int kTypes[] = {1, 16, 20, 21, 24, 28, 31, 39, 41, 61, 62};
    return std::find(std::begin(kTypes), std::end(kTypes), viewType) != std::end(kTypes);
}

std::span<const Accelerator> Accelerators() {
    return kAccelerators;
}

UINT FindAccelerator(UINT key, bool ctrl, bool shift, bool alt) {
    for (const Accelerator& a : kAccelerators)
        if (a.key == key && a.ctrl == ctrl && a.shift == shift && a.alt == alt) return a.command;
    return 0;
}

bool RouteKeyMessage(KeyRoutingTarget& t, const MSG& msg) {
    const UINT key = static_cast<UINT>(msg.wParam);
    if (msg.message == WM_SYSKEYDOWN) {
        if (t.CurrentViewType() == kMainQuotePage && t.HasPanelView()) t.PanelKeyDown(key);
        return t.TranslateAccelerators(msg);
    }
    if (msg.message == WM_KEYDOWN) {
        if (t.CtrlDown() && key == VK_TAB) {
            t.PostChildCommand(kNextPageCommand);
            return true;
        }
        if (key >= VK_F1 && key <= VK_F11) {
            t.ChildKeyDown(key);
            return true;
        }
        if (key == VK_F12) {
            t.StartTradingProgram();
            return true;
        }
        if (t.CurrentViewType() == kCompanyText && t.HasPanelView() &&
            (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT))
            t.PanelKeyDown(key);
        if (key == VK_TAB && t.InfoBarSwitchedOn()) return true;
        if (key == VK_ESCAPE && !t.ShiftDown()) {
            if (t.InfoBarSwitchedOn()) {
                if (t.InfoBarVisible()) t.HideInfoBar();
                return true;
            }
            if (t.CurrentViewType() == kMainQuotePage && t.HasPanelView() && t.PanelKeyDown(VK_ESCAPE) == 1)
                return true;
            // Escape leaves the drawing tool before it closes anything: the page stays.
            if (t.DrawToolBarVisible()) {
                t.HideDrawToolBar();
                return true;
            }
            // A layout whose save was cancelled (or refused) stays open with what it holds.
            if (t.PanelIsLayoutBeingEdited() && !t.SaveLayout()) return true;
            if (t.CurrentViewType() == kQuoteTable)
                t.SelectPreviousTab();
            else
                t.CloseSelectedTab();
            return true;
        }
    } else if (msg.message == WM_CHAR) {
        // A page that takes text takes it only where the person put the keyboard inside it;
        // shown, it leaves typed codes to the keyboard input.
        if (!ViewTakesCharacters(t.CurrentViewType()) || !t.FocusInsidePanel()) {
            t.ChildChar(key);
            return true;
        }
    }
    if (t.CurrentViewType() == kCustomLayout && t.HasPanelView() &&
        (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP))
        t.SendToPanelWindow(msg);
    return t.TranslateAccelerators(msg);
}

}  // namespace mktdesk
