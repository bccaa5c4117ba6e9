#pragma once
// Internal to the page views: the back ends CreatePageView chooses between.

#include "platform/display/PageView.h"

namespace platform::display {

std::unique_ptr<PageView> CreateHeadlessPageView(HWND content, PageHost* host);
// WebKitGTK when the build found it, it loads and its web process can run here (GtkPageView.cpp),
// else a page that only knows its address and why it is not drawn (GtkPageViewFallback.cpp).
std::unique_ptr<PageView> CreateGtkPageView(HWND content, PageHost* host);
bool GtkPageEngineBuilt();
std::unique_ptr<PageView> CreateAddressOnlyPageView(HWND content, PageHost* host, PageProblem problem);

}  // namespace platform::display
