#pragma once
// The page registry: how the child view's factory makes the page class a view type names. Each
// view library registers a maker for the page classes it provides, by the class name the
// factory's table gives ("CQuoteTableView", "CMainHQView", ...), at start-up before the child
// view makes its first page. The factory asks for a class by name and gets a new page, or null
// when no library has registered that class yet; it then makes a CPlaceholderPage in its stead.
//
// Registration happens on the user-interface thread; a later registration of the same class
// replaces the earlier one (tests put their own makers in this way).

#include <functional>

class CPanelView;

namespace shellhost {

// Makes one page object, without a window; the caller owns it.
using PageMaker = std::function<CPanelView*()>;

void RegisterPageClass(const char* className, PageMaker maker);
// Removes a class's maker (it is made as a placeholder again).
void UnregisterPageClass(const char* className);
bool IsPageClassRegistered(const char* className);
// A new page of the class, or null when the class has no maker or its maker gave null.
CPanelView* MakeRegisteredPage(const char* className);

}  // namespace shellhost
