#pragma once
// The child view's command table: what its commands and menu states ask of their surroundings
// (the main frame's bars and exit, starting programs, message boxes), and the one table of the
// ranking-grid codes that the frame's group menu shares.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <memory>

class CMainFrame;
class CPanelView;
class CWnd;

namespace mktdesk {

// The ranking-grid code of a ranking command (30110 to 30122 and 32862), -1 for any other id.
int RankingGridCodeOf(UINT id);
// The group kind (stock type mask) of a ranking-grid code, as the grid makes its group.
DWORD RankingKindOf(int code);
// The system group (the CGroup::MakeGroup index) a ranking command names: the ranking-grid
// commands by their code, the quote table's rankings (30080 to 30090) by their typed code; -1
// for any other id.
int RankingGroupOf(UINT id);
// The index an index-chart command (30150 to 30159) opens, 0 for any other id.
LONG IndexChartStock(UINT id);
// The chart a main quote page shows: 0 intraday (also for a page that cannot say), 1 period.
short MainChartOf(CPanelView* page);
// Whether the object has a live window.
bool HasLiveWindow(CWnd* wnd);

// What the commands ask of the main frame and of the system; the child view holds one
// (CMyChildView::m_pHost, over its parent frame by default) and tests put a recording fake.
class ChildViewHost {
public:
    virtual ~ChildViewHost() = default;

    // The exit sequence with the exit prompt (30005).
    virtual void Exit() = 0;
    // The exit sequence without asking, after a forced off-line (1385).
    virtual void ExitForcedOffLine() = 0;
    // Shows the bar when it is hidden and hides it otherwise, then lays the frame out again:
    // the status bar (32778) and the scrolling information bar (32780).
    virtual void ToggleStatusBar() = 0;
    virtual void ToggleScrollInfoBar() = 0;
    // The information-mine window and the floating drawing tool bar.
    virtual bool InfoMineVisible() = 0;
    virtual bool DrawToolBarVisible() = 0;
    virtual void HideDrawToolBar() = 0;
    // Starts a program of the program folder with its parameters and the show state; the
    // shell's result (above 32: started).
    virtual INT_PTR StartProgram(CWnd* owner, const CString& program, const CString& parameters) = 0;
    // A message box with the information icon.
    virtual void ShowInformation(const CString& text) = 0;
    // Typed input's information mine: the frame's information-mine display switched on, and the
    // information bar's highlight of a main and a data type with no record chosen.
    virtual void ShowInfoMine() {}
    virtual void HighlightInfoBar(int /*mainType*/, int /*dataType*/) {}
};

// The host over the main frame that is the child view's parent (nothing without one).
std::unique_ptr<ChildViewHost> MakeFrameHost(CWnd* childView);

}  // namespace mktdesk
