#pragma once
// The dialog templates of the formula library's small dialogs, by their numbers.

#include "platform/user/Resources.h"

namespace formulakit {

const platform::ui::DialogTemplate& SelectIndicatorTemplate();  // 343
const platform::ui::DialogTemplate& InputPasswordTemplate();    // 401
const platform::ui::DialogTemplate& AxeValueTemplate();         // 152
const platform::ui::DialogTemplate& ExpressionTemplate();       // 139
const platform::ui::DialogTemplate& FormulaPropertyTemplate();  // 135
const platform::ui::DialogTemplate& ParamTemplate();            // 137
// The parameter pages: rows labelled from firstRow (1 on page 382, 5 on page 384).
const platform::ui::DialogTemplate& ParamPageTemplate(int firstRow);
const platform::ui::DialogTemplate& EmptyPageTemplate();       // 385
const platform::ui::DialogTemplate& SetParamTemplate();        // 141
const platform::ui::DialogTemplate& FormulaEditorTemplate();   // 381
const platform::ui::DialogTemplate& FunctionPickerTemplate();  // 386
const platform::ui::DialogTemplate& FormulaManagerTemplate();  // 392

}  // namespace formulakit
