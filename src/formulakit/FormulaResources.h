#pragma once
// The formula library's resource module ("formulakit.dll") and its images, drawn by the build
// into the program folder (the editor's line-name icon and the indicator trees' icons), and the
// templates of its dialogs.

#include "platform/core/WinDef.h"

namespace formulakit {

constexpr UINT IDI_TREE_ROOT = 216;
constexpr UINT IDI_TREE_GROUP = 309;
constexpr UINT IDI_TREE_SYSTEM = 310;
// The user formula of the trees and the editor's line-name list share this icon.
constexpr UINT IDI_LINE_NAME = 399;
// A formula kept under a password (the formula manager's tree).
constexpr UINT IDI_TREE_LOCKED = 400;

// The module, its images and dialog templates registered on first use.
HINSTANCE ResourceModule();

}  // namespace formulakit
