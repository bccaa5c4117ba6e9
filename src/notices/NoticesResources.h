#pragma once
// The resources of "notices.dll": the service dialog's template (5101), the toast's template
// (5404), the toast's background (bitmap 5606, 267 x 170) and close button (bitmap 5803,
// 22 x 19), drawn by the build under definesys\notices\ of the program folder.

#include "platform/core/WinDef.h"

namespace notices {

constexpr const char* kModuleName = "notices.dll";
constexpr UINT IDB_TOAST_BACK = 5606;
constexpr UINT IDB_TOAST_CLOSE = 5803;

// The library's module, its images and templates registered on first use.
HINSTANCE ResourceModule();
void RegisterTemplates();

}  // namespace notices
