// System groups (type masks over the stock table) and the two shortcut tables that open them.
#include "src/blocksets/Group.h"

#include <iterator>

namespace {

// System groups by index; the indices without an entry (10, 14) have mask 0 and no name.
// Indices 1 to 4 use full-width letters, 8 and 9 plain ones, as the terminal always showed them.
constexpr blocksets::SystemGroupEntry kSystemGroups[] = {
    {0x823F47F, "所有股票"},          // 0
    {0x2, "上证Ａ股"},                // 1
    {0x4, "上证Ｂ股"},                // 2
    {0x2000, "深证Ａ股"},             // 3
    {0x4000, "深证Ｂ股"},             // 4
    {0x30, "上证债券"},               // 5
    {0x30000, "深证债券"},            // 6
    {0x1001, "所有指数"},             // 7
    {0x2002, "沪深A股"},              // 8
    {0x4004, "沪深B股"},              // 9
    {0, ""},                          // 10
    {0x8008, "沪深基金"},             // 11
    {0x400000, "中小企业"},           // 12
    {0x200400, "权证"},               // 13
    {0, ""},                          // 14: the H-share list, whose callers set their own title
    {0x1000000, "创业板"},            // 15
    {0x10000000, "行业指数"},         // 16
    {0x40000000, "概念指数"},         // 17
    {0x6000800, "Harbel银行贵金属"},  // 18
};

// The keyboard shortcuts (8x); the quote table's (6x) are the same rows with a first digit 6.
// There is no "810". The last row is all zero and matches an empty text.
const tag_GroupIndex kKeyboardTable[CGroup::kShortcutRows] = {
    {1, "81", 0x2, "上证Ａ股"},    {2, "82", 0x4, "上证Ｂ股"},       {3, "83", 0x2000, "深证Ａ股"},
    {4, "84", 0x4000, "深证Ｂ股"}, {5, "85", 0x30, "上证债券"},      {6, "86", 0x30000, "深证债券"},
    {8, "87", 0x2002, "沪深A股"},  {12, "88", 0x400000, "中小企业"}, {11, "89", 0x8008, "沪深基金"},
    {13, "811", 0x200400, "权证"}, {15, "812", 0x1000000, "创业板"}, {0, "", 0, ""},
};

const tag_GroupIndex kQuoteTableTable[CGroup::kShortcutRows] = {
    {1, "61", 0x2, "上证Ａ股"},    {2, "62", 0x4, "上证Ｂ股"},       {3, "63", 0x2000, "深证Ａ股"},
    {4, "64", 0x4000, "深证Ｂ股"}, {5, "65", 0x30, "上证债券"},      {6, "66", 0x30000, "深证债券"},
    {8, "67", 0x2002, "沪深A股"},  {12, "68", 0x400000, "中小企业"}, {11, "69", 0x8008, "沪深基金"},
    {13, "611", 0x200400, "权证"}, {15, "612", 0x1000000, "创业板"}, {0, "", 0, ""},
};

}  // namespace

namespace blocksets {

SystemGroupEntry SystemGroupOf(short index) {
    if (index < 0 || index >= static_cast<short>(std::size(kSystemGroups))) return {0, ""};
    return kSystemGroups[index];
}

}  // namespace blocksets

void CGroup::MakeGroup(short index) {
    const blocksets::SystemGroupEntry entry = blocksets::SystemGroupOf(index);
    m_strClassName = kSystemClass;
    m_dwType = entry.dwType;
    m_strGroupName = entry.szName;
}

short CGroup::MakeGroupByTable(const tag_GroupIndex* table, const CString& text) {
    for (int i = 0; i < kShortcutRows; ++i) {
        if (text.Compare(table[i].szShortcut) == 0) {
            MakeGroup(table[i].nIndex);
            return table[i].nIndex;
        }
    }
    return 0;
}

short CGroup::MakeGroupByInputStr(CString text) {
    return MakeGroupByTable(kKeyboardTable, text);
}

short CGroup::QuoteTableMakeGroupByInputStr(CString text) {
    return MakeGroupByTable(kQuoteTableTable, text);
}

const tag_GroupIndex* CGroup::get_shortcut_by_sGroup(DWORD mask) {
    for (const tag_GroupIndex& row : kKeyboardTable) {
        if (row.dwType == mask) return &row;
    }
    return nullptr;
}
