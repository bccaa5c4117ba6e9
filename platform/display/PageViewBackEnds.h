#pragma once
// Internal to the page views: the back ends CreatePageView chooses between.

#include "platform/display/PageView.h"

namespace platform::display {

std::unique_ptr<PageView> CreateHeadlessPageView(HWND content, PageHost* host);
// WebKitGTK when the build found it and it loads (GtkPageView.cpp), else a page that only knows
// its address (GtkPageViewFallback.cpp).
std::unique_ptr<PageView> CreateGtkPageView(HWND content, PageHost* host);
bool GtkPageEngineBuilt();
void WarmGtkPageEngine();
std::unique_ptr<PageView> CreateAddressOnlyPageView(HWND content, PageHost* host);

}  // namespace platform::display
