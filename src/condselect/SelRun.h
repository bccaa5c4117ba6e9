#pragma once
// A selection dialog's run, shared by the selection dialogs: the checks before it, starting the
// engine with the one-second poll (timer kPollTimer), and what the poll does at the run's end
// (the counts in the result box, the hits stored as the target group and shown, the poll ended).
// The dialogs keep their own members; SelRun names them for the routines.

#include "src/condselect/CondStocks.h"

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <functional>

class CProgressCtrl;
class CWnd;

namespace condselect {

struct SelRun {
    CWnd& dialog;
    CCondStocks& engine;
    CondStocksSTATUS& status;
    CProgressCtrl& progress;
    CWnd& resultBox;
    CDWordArray& stockIds;  // the scope's stocks, as readScope collects them
    std::function<void()> readScope;
    CDWordArray& hits;
    const CString& group;  // the target group below 自定义
    int& resultShown;
    const int& closing;  // a closing dialog reports nothing
};

// The run of a selection dialog, from its members of these names.
template <class Dialog>
SelRun RunOf(Dialog& d) {
    return SelRun{d,
                  d.m_CondStocks,
                  d.m_Status,
                  d.m_progress,
                  d.m_editResult,
                  d.m_arrStockIds,
                  [&d] { d.GetAllStocks(); },
                  d.m_arrHits,
                  d.m_strGroupName,
                  d.m_bResultShown,
                  d.m_bClosing};
}

// Whether a run has its inputs: conditions listed, then stocks in the ticked scope (read here);
// tells the user what is missing.
bool CheckRunInputs(const SelRun& run, bool hasConditions);
// Sets the progress range to the scope's stocks, makes the dialog the owner of the engine's
// message boxes and asks play to start the engine; when it did, starts the poll. A refused run
// starts no poll, so nothing stale is reported or stored.
bool PlayAndPoll(const SelRun& run, const std::function<bool()>& play);
// Moves the progress bar; when the run has ended and the dialog is not closing, shows the result
// and ends the poll, and returns true.
bool ShowRunEnd(const SelRun& run);

}  // namespace condselect
