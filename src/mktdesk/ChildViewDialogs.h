#pragma once
// The dialogs the child view's commands and typed input open, behind one factory so that the
// child view's decisions are tested with fakes. The child view holds one
// (CMyChildView::m_pDialogs, the real one by default); a test replaces it with a fake that
// records the calls and gives the answers it wants.
//
// A factory without a dialog answers as if it was cancelled (false, null): its command then
// does nothing. The real factory has every one of them.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <memory>
#include <vector>
#include <utility>

class CDialog;
class CMainQuotePage;
class CWnd;

namespace mktdesk {

// What the keyboard search bar opens with.
struct SearchBarRequest {
    UINT firstChar = 0;    // typed before the bar opened; 0 opens it empty
    int bottomMargin = 0;  // extra margin above the parent's bottom edge
    CPoint popupPoint;     // the bar's pop-up point (screen coordinates)
};

// The line the user chose in the keyboard search bar (CInputResult's kinds: 1 command,
// shortcut or indicator; 2 group; 3 stock; 4 index).
struct SearchBarChoice {
    int kind = 0;
    CString key;
    CString text;
};

// The start-up layout the user chose: the layout's shortcut, and whether it is to open at
// start-up (the dialog's check box).
struct StartLayoutChoice {
    CString shortcut;
    bool useAtStartUp = false;
};

class ChildViewDialogs {
public:
    virtual ~ChildViewDialogs() = default;

    // The keyboard search bar, modal over `parent`: true with the chosen line when it ended
    // with OK and a line was chosen.
    virtual bool RunSearchBar(CWnd* parent, const SearchBarRequest& request, SearchBarChoice& chosen) = 0;
    // The add-to-group dialog in mode 0 for one stock, modal: true on OK (the stock was added).
    virtual bool RunAddToGroup(CWnd* parent, LONG stockId) = 0;
    // The groups that contain a stock, modal.
    virtual void RunGroupMembership(CWnd* parent, LONG stockId) = 0;
    // The choose-group dialog in its choosing mode, modal: true on OK with the chosen
    // (class, group) pairs.
    virtual bool RunChooseGroups(CWnd* parent, std::vector<std::pair<CString, CString>>& chosen) = 0;
    // The system settings, modal: true on OK.
    virtual bool RunSettings(CWnd* parent) = 0;
    // The after-close data download, modal.
    virtual void RunHistoryDownload(CWnd* parent) = 0;
    // The start-up layout dialog, modal: true on OK with the choice.
    virtual bool RunStartLayout(CWnd* parent, StartLayoutChoice& chosen) = 0;
    // The intraday replay dialog over the main quote page `pageWnd`; the caller shows it
    // modally and deletes it. Null when there is none.
    virtual CDialog* MakeReplayDialog(CWnd* pageWnd) = 0;
    // The stock-selection manager and the market monitor, modeless (created, not shown); the
    // caller owns them. Null when there is none.
    virtual CDialog* MakeStockSelectionManager(CWnd* parent) = 0;
    virtual CDialog* MakeMarketMonitor(CWnd* parent) = 0;
    // The pop-up message service: creates its hidden window once; shows it.
    virtual void StartPopupMessages() = 0;
    virtual void ShowPopupMessages() = 0;

    // The frame's formula manager (modal) and its condition (template 403) and combined
    // (template 6005) selection dialogs, modeless, created, centred and shown; the caller owns
    // them. A factory without them: nothing, and null.
    virtual void RunFormulaManager(CWnd* /*parent*/) {}
    virtual CDialog* MakeConditionSelection(CWnd* /*parent*/) { return nullptr; }
    virtual CDialog* MakeCombinedSelection(CWnd* /*parent*/) { return nullptr; }
};

// The dialogs of the terminal's libraries.
std::unique_ptr<ChildViewDialogs> MakeRealChildViewDialogs();

}  // namespace mktdesk
