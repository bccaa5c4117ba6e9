#pragma once
// The built-in function catalogue: every built-in word of the formula language (functions,
// value names, the numbered FINANCE, DYNAINFO and MFLOW entries, colour and line-style words)
// with the Chinese texts the user reads and what the editor's checker and translator need
// (argument count, translation template and argument order, line-modifier kind and value).
//
// g_MyFunsMng is filled once at start-up by LoadFun and only read afterwards, on the UI thread.

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

struct CatalogueRow;  // one row of the built-in table

struct FUN_ITEM {
    int8_t category = 0;      // 1..15, see CFunctionManager::CategoryTitle
    int32_t specialCode = 0;  // 101..105: PEAK, PEAKBARS, TROUGH, TROUGHBARS, ZIG (price code first)
    CString name;             // as written in formulas, upper case ("FINANCE(7)" with its number)
    CString title;            // short Chinese name; the translation of a value word
    CString brief;
    CString usage;
    CString example;
    CString translation;  // template for translateMode 2: each "?" is one argument
    int8_t argCount = 0;  // 0: a value name used without arguments
    int32_t argOrder[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // placeholder number of argument p
    int8_t translateMode = 0;                               // 2: fill the translation template
    int8_t modifierKind = 0;    // category 15: 1 colour, 2 line thickness, 3 drawing style
    int32_t modifierValue = 0;  // colour 0x00BBGGRR (kind 1) or drawing-style code (kind 3)
};

// Modifier kinds of category 15.
enum : int8_t { FUN_MODIFIER_COLOR = 1, FUN_MODIFIER_THICKNESS = 2, FUN_MODIFIER_STYLE = 3 };

class CFunctionManager {
public:
    static constexpr int kCategoryCount = 16;  // 0 stands for all categories

    CFunctionManager() = default;
    ~CFunctionManager();
    CFunctionManager(const CFunctionManager&) = delete;
    CFunctionManager& operator=(const CFunctionManager&) = delete;

    // Appends the 270 entries, categories 1 to 15 in order. Called once.
    void LoadFun();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The entry at the index in catalogue order, or null out of range.
    FUN_ITEM* GetFun(int index) const;
    // The first entry whose name equals name (leading blanks removed, upper-cased; a word
    // longer than nine characters that begins with LINETHICK is looked up as LINETHICK), or
    // null. With familyMatch nonzero the names of categories 12, 14 and 13 are cut to 7, 8 and
    // 5 characters, so a bare FINANCE, DYNAINFO or MFLOW finds the first entry of its family.
    FUN_ITEM* FindFun(const char* name, int familyMatch) const;

    // Title of a category row of the function picker ("全部函数" for 0); "" out of range.
    static const char* CategoryTitle(int category);

private:
    void LoadHQFun();
    void LoadTimeFun();
    void LoadRefFun();
    void LoadLogicFun();
    void LoadAlogFun();
    void LoadMathFun();
    void LoadStateFun();
    void LoadHStateFun();
    void LoadModeFun();
    void LoadDaPanFun();
    void LoadDrawFun();
    void LoadFianceFun();
    void LoadFundFun();
    void LoadDymaicFun();
    void LoadLineColor();

    template <size_t N>
    void AddRows(const CatalogueRow (&rows)[N]);
    void AddRow(const CatalogueRow& row);

    std::vector<FUN_ITEM*> m_items;  // owned; catalogue order
};

extern CFunctionManager g_MyFunsMng;
