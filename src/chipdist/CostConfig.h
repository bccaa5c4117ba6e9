#pragma once
// The chip distribution's settings: four day counts and ten colours, kept in "config_cost.ini"
// in the program folder.
//
//   [CONST_FLAG]         FIRST_FLAG_NEW = 1 once this library has written the file
//   [INDEX_DAY_CONFIG]   nDay1, colDay1, nDay2, colDay2, nDay3, colDay3, nDay4, colDay4
//   [INDEX_OTHER_CONFIG] colPriceCur, col20pes, col50pes, col80pes, colWin, colLost
//
// Values are decimal text; a colour is a COLORREF (0x00BBGGRR) written as a signed number.
// Reading: without the flag the file is rewritten whole with the defaults; with flag 1 every
// key is read (a missing one gives -1); any other flag leaves the record as it is and the file
// untouched.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>

struct tagCostConfig {
    int32_t nDay1;        // first recent window in bars
    int32_t colDay1;      // its rows' pen; list item 0
    int32_t nDay2;        // second recent window
    int32_t colDay2;      // list item 1
    int32_t nDay3;        // third recent window
    int32_t colDay3;      // list item 2
    int32_t nDay4;        // delay of the earlier distribution
    int32_t colDay4;      // the earlier distribution's curve; list item 3
    int32_t colPriceCur;  // dotted price lines (cursor close and the close 100 bars earlier)
    int32_t col20pes;     // 20 % price line
    int32_t col50pes;     // 50 % price line
    int32_t col80pes;     // 80 % price line
    int32_t colWin;       // profit rows of the profit/loss view
    int32_t colLost;      // loss rows of the profit/loss view
};
static_assert(sizeof(tagCostConfig) == 14 * 4, "fourteen 32-bit fields");

namespace chipdist {

// The built-in settings; colWin and colLost are colour-scheme entries 9 and 7 at the time.
tagCostConfig CostConfigDefaults();
// "<program folder>config_cost.ini".
CString CostConfigPath();
// Reads the file at path into config as described above (config keeps its values when the flag
// is neither missing nor 1).
void ReadCostConfig(const char* path, tagCostConfig& config);
// Writes the flag and all fourteen keys.
void WriteCostConfig(const char* path, const tagCostConfig& config);

}  // namespace chipdist
