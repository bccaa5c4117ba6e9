#include "src/condselect/SelRun.h"

#include "src/condselect/SelCommon.h"
#include "src/condselect/SelDialogIds.h"
#include "src/condselect/SelRules.h"

#include "platform/afx/Progress.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/MessageBox.h"

namespace condselect {

bool CheckRunInputs(const SelRun& run, bool hasConditions) {
    if (!hasConditions) {
        ::MessageBox(run.dialog.GetSafeHwnd(), "请加入选股条件", "提示", MB_OK);
        return false;
    }
    run.readScope();
    if (run.stockIds.GetSize() == 0) {
        ::MessageBox(run.dialog.GetSafeHwnd(), "请选择选股票范围", "提示", MB_OK);
        return false;
    }
    return true;
}

bool PlayAndPoll(const SelRun& run, const std::function<bool()>& play) {
    run.progress.SetRange(0, static_cast<short>(run.stockIds.GetSize()));
    // What the engine asks while it starts belongs to the dialog, which is modeless.
    run.engine.SetOwnerWindow(run.dialog.GetSafeHwnd());
    if (!play()) return false;
    run.dialog.SetTimer(kPollTimer, kPollMs, nullptr);
    return true;
}

bool ShowRunEnd(const SelRun& run) {
    run.progress.SetPos(run.status.done);
    if (run.status.running != 0 || run.closing) return false;
    run.hits.Copy(run.status.arrHits);
    run.resultBox.SetWindowText(ResultText(run.status.hits, run.status.total));
    if (StoreResultGroup(&run.dialog, run.group, run.hits)) ShowResultGroup(run.group);
    run.dialog.KillTimer(kPollTimer);
    run.resultShown = 1;
    return true;
}

}  // namespace condselect
