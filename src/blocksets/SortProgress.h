#pragma once
// What the indicator sort of a group (CGroup::Sort, on a worker thread) needs of the progress
// dialog that runs it. The progress dialog implements this and hands its CSortProgress pointer
// to CGroup::SortProc as the worker argument.
//
// Every call comes from the worker thread. The dialog forwards them to its window (the range and
// position messages WM_USER + 6 and WM_USER + 2, the caption and the status text) with blocking
// sends, which its user-interface thread serves while it runs the modal loop.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

class CGroup;

class CSortProgress {
public:
    virtual ~CSortProgress() = default;

    // The group to sort; null for none.
    virtual CGroup* GetSortGroup() = 0;
    // The auto-reset event the dialog signals when the user cancels while the worker runs.
    virtual HANDLE GetCancelEvent() = 0;
    // WM_USER + 6 with lParam = count: the number of steps.
    virtual void SetProgressRange(int count) = 0;
    // WM_USER + 2 with wParam = step: the step that has just been done.
    virtual void SetProgressPos(int step) = 0;
    // The dialog's caption and its status line.
    virtual void SetProgressText(const CString& caption, const CString& status) = 0;
    // The worker has ended: signal the finished event, clear the running flag and post the
    // dialog WM_COMMAND with IDCANCEL, which closes it.
    virtual void SortFinished() = 0;
};
