#pragma once
// The formula library's modal dialogs as the charts use them: choosing an indicator, adjusting
// its parameters, editing its formula and asking for a formula's password. A chart reads only
// whether the user confirmed (IDOK) or cancelled and what the dialog leaves in its arguments.
// The dialogs are made through the makers below, which the terminal installs at start-up and
// tests replace with scripted ones; a missing maker behaves as a cancelled dialog. Callers run
// them with the formula library's resources current.
// User-interface thread only.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <memory>

class CIndicator;
class CWnd;

// The indicator choice over the registered indicators (without a parent window).
class IDlgSelectIndicator {
public:
    virtual ~IDlgSelectIndicator() = default;
    // mainChart: the choice is for the price pane. IDOK leaves the chosen name and type.
    virtual INT_PTR DoModal(bool mainChart, CString& name, short& type) = 0;
};

// The parameter dialog over its own copy of an indicator: on IDOK indicator holds the edited
// copy, on cancel it is left as it came.
class ISetParamDlg {
public:
    virtual ~ISetParamDlg() = default;
    virtual INT_PTR DoModal(CWnd* parent, CIndicator& indicator) = 0;
};

// The formula editor over the target indicator itself (no parent window). CFormulaDialog
// (FormulaDialog.h) is the library's own.
class IFormulaDialog {
public:
    virtual ~IFormulaDialog() = default;
    virtual void SetTarget(CIndicator* target) = 0;
    virtual INT_PTR DoModal() = 0;
    // Called by the formula editor window it owns after each edit: style 1 marks the first
    // information button active and makes the explanation box read-only; the explanation box
    // then receives the formula's translation.
    virtual void SetButtonStyle(int /*style*/) {}
    virtual void SetExplanationText(const char* /*text*/) {}
};

// The password prompt of a protected formula (no parent window); IDOK leaves the typed text.
class IDlgInputPassword {
public:
    virtual ~IDlgInputPassword() = default;
    virtual INT_PTR DoModal(CString& typed) = 0;
};

namespace formulakit {

struct FormulaDialogMakers {
    std::function<std::unique_ptr<IDlgSelectIndicator>()> selectIndicator;
    std::function<std::unique_ptr<ISetParamDlg>()> setParam;
    std::function<std::unique_ptr<IFormulaDialog>()> formula;
    std::function<std::unique_ptr<IDlgInputPassword>()> password;
};

inline FormulaDialogMakers& FormulaDialogs() {
    static FormulaDialogMakers makers;
    return makers;
}

}  // namespace formulakit
