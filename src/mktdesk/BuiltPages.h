#pragma once
// The page classes of the view libraries and of the outside libraries' stand-ins, registered
// with the page registry under the class names the view factory's table uses. The start-up of
// the program runs it before the child view makes its first page.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <utility>
#include <vector>

class CPanelView;
class CWnd;

namespace mktdesk {

void RegisterBuiltPages();
// The stock of the quote table's selected row when the table has rows and the selection lies
// among them; -1 otherwise (also for a page that is no quote table).
LONG QuoteTableSelectedStock(CPanelView* page);

// The stock of the company-information text page (kept by the text view itself); -1 for a page
// that is no text page.
LONG TextPageStock(CPanelView* page);

}  // namespace mktdesk
