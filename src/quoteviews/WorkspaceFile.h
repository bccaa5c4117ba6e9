#pragma once
// Reading a layout workspace file (".ws", a private-profile text file; the format is described
// in LayoutTree.h): which units it holds at which heap index, and what each unit says about
// itself. Files are shared between users, so reading is bounded: at most kMaxLayoutSlots slots,
// no unit without a splitting parent, ratios inside 0..1. CLayoutBiTree::Load builds the tree
// and its panes from what this gives.

#include "platform/core/WinDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quoteviews {

struct WorkspaceUnit {
    bool present = false;    // a section with a CHARTTYPE whose parent splits (or the root)
    uint32_t chartType = 0;  // 0 for a splitting unit
    int32_t moduleId = 1;
    int direction = -1;  // 0 or more: the unit splits, with this direction and ratio
    float ratio = 0.5f;
    std::string stockText;  // "StockID" as written ("" when absent); leaf units only

    bool Splits() const { return direction >= 0; }
};

struct WorkspaceFile {
    std::optional<LONG> stocks;        // "Stocks", when given
    std::vector<WorkspaceUnit> units;  // one per slot ("UNITS"), by heap index
};

// A split ratio as the file gives it; anything but a number inside 0..1 reads as an even split.
float ReadSplitRatio(const std::string& text);
// The units of a workspace file. Nothing when it announces no units or more than
// kMaxLayoutSlots (a tree loaded from it stays as it is).
std::optional<WorkspaceFile> ReadWorkspaceFile(const char* path);

}  // namespace quoteviews
