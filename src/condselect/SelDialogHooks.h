#pragma once
// The modal dialogs the selection dialogs open, behind one set of makers so that tests answer
// them: the add-to-group choice, the history-data download, the rule-file save and pick
// dialogs, the formula's usage notes and its password. The defaults run the real dialogs;
// the formula editor comes from the formula library's makers (formulakit::FormulaDialogs).

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <optional>

class CIndicator;
class CWnd;

namespace condselect {

struct SelDialogHooks {
    // The add-to-group dialog used only to choose a group: the chosen name, or none.
    std::function<std::optional<CString>()> chooseGroup;
    // The history-data download dialog, modal, without a parent.
    std::function<void()> downloadHistory;
    // The save dialog with a proposed name: the confirmed name, or none.
    std::function<std::optional<CString>(CWnd* parent, const CString& proposed)> saveRuleName;
    // The rule-file dialog: the chosen name, or none.
    std::function<std::optional<CString>(CWnd* parent)> pickRuleName;
    // The usage notes of a formula, modal.
    std::function<void(const CIndicator& formula)> showUsage;
    // The password prompt: IDOK with the typed text, or another answer.
    std::function<INT_PTR(CString& typed)> askPassword;
};

// The hooks in force (the real dialogs unless a test replaced them).
SelDialogHooks& SelHooks();
// The real dialogs.
SelDialogHooks RealSelHooks();

}  // namespace condselect
