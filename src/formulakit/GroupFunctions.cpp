// Group and strategy functions: INMODULE, MODULESETNUM, MODULESORT, and the strategy-table
// readers of the class "决策" (reachable through the class only, not from formula text). Each
// call builds its group objects, loads them and destroys them before it returns; class and
// group names that are not single safe name components load as empty groups.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include "src/blocksets/Group.h"

#include <cstdlib>
#include <cstring>

using namespace formulakit;

namespace {

// The quoted texts at the cursor (after blanks): the first runs to the next quote; each
// further one starts at the next quote after the previous one (whatever lies between).
BYTE ReadTexts(CIndicator& ind, CString* texts, int count) {
    SkipBlanks(ind);
    if (*ind.m_pCur != '\'') return kErrUndefined;
    for (int i = 0; i < count; ++i) {
        while (*ind.m_pCur && *ind.m_pCur != '\'') ++ind.m_pCur;
        if (*ind.m_pCur != '\'' || !ReadQuoted(ind, texts[i])) return kErrUndefined;
    }
    return kOk;
}

// Moves the cursor behind the next comma (onto the end of the text when there is none).
void SkipPastComma(CIndicator& ind) {
    while (*ind.m_pCur && *ind.m_pCur != ',') ++ind.m_pCur;
    if (*ind.m_pCur) ++ind.m_pCur;
}

// The strategy table of a group of "决策", the stock's row and the named column.
struct StrategyCell {
    int row = -1;
    int column = -1;
};
BYTE FindStrategyCell(CGroup& group, const CString& groupName, const CString& columnName, LONG stockId,
                      StrategyCell& cell) {
    group.m_strClassName = CGroup::kStrategyClass;
    group.m_strGroupName = groupName;
    group.init();
    group.m_StrategyData.Load();
    cell.row = group.m_StrategyData.GetPos(stockId);
    if (cell.row < 0) return kErrNotFound;
    for (int c = 0; c < group.m_StrategyData.GetColSize(); ++c) {
        if (group.m_StrategyData.GetColName(c) == columnName) {
            cell.column = c;
            return kOk;
        }
    }
    return kErrNotFound;
}

}  // namespace

// InModule ::= ("INMODULE" | "MODULESETNUM") "(" literal "," literal ")"
BYTE CIndicator::ReadINModule(int func, float* result, short&, short&, BYTE, BYTE& shape, CExpression*) {
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    CString texts[2];
    code = ReadTexts(*this, texts, 2);
    if (code) return code;
    SkipPastClose(*this);
    CGroup group;
    group.m_strClassName = texts[0];
    group.m_strGroupName = texts[1];
    group.init();
    if (func == F_MODULESETNUM) {
        result[0] = static_cast<float>(group.m_arrID.GetSize());
    } else {
        bool member = false;
        for (INT_PTR i = 0; i < group.m_arrID.GetSize() && !member; ++i)
            member = static_cast<LONG>(group.m_arrID[i]) == m_nStockId;
        result[0] = member ? 1.0f : 0.0f;
    }
    shape = 0;
    return kOk;
}

// ModuleSort ::= "MODULESORT" "(" literal "," literal "," exp "," exp ")"
BYTE CIndicator::ReadModuleSORT(int, float* result, short& first, short& last, BYTE, BYTE& shape,
                                CExpression*) {
    BYTE code = OpenArgs(*this, 3);
    if (code) return code;
    CString texts[2];
    code = ReadTexts(*this, texts, 2);
    if (code) return code;
    SkipPastComma(*this);
    short field = -1;
    {
        FloatArray number(*this);
        short f = first, l = last;
        BYTE t = kModeSeries;
        code = EvalArg(*this, number, f, l, t, false);
        if (code) return code;
        field = DynaInfoField(TruncArg(number[0]));
        if (field < 0) return kErrNotFound;
    }
    char direction = 0;
    {
        FloatArray order(*this);
        short f = first, l = last;
        BYTE t = kModeSeries;
        code = EvalArg(*this, order, f, l, t, true);
        if (code) return code;
        direction = order[0] != 0 ? 1 : -1;
    }
    shape = 0;

    const auto rank = [&](const CString& groupName) -> short {
        CGroup group;
        group.m_strClassName = texts[0];
        group.m_strGroupName = groupName;
        group.m_nSortID = field;
        group.m_cSortDir = direction;
        group.init();
        return group.ID2Pos(m_nStockId);
    };
    if (!texts[1].IsEmpty()) {
        const short position = rank(texts[1]);
        if (position < 0) return kErrNotFound;
        result[0] = position;
        return kOk;
    }
    // Without a group name: the first group of the class, in listing order, that holds the stock.
    CStringArray groups;
    CGroup::GetGroup(texts[0], groups);
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        const short position = rank(groups[i]);
        if (position >= 0) {
            result[0] = position;
            return kOk;
        }
    }
    return kErrNotFound;
}

// Strategy ::= "(" literal "," literal ")"
BYTE CIndicator::ReadSTRATEGY(int, float* result, short&, short&, BYTE, BYTE& shape, CExpression*) {
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    CString texts[2];
    code = ReadTexts(*this, texts, 2);
    if (code) return code;
    SkipPastClose(*this);
    CGroup group;
    StrategyCell cell;
    code = FindStrategyCell(group, texts[0], texts[1], m_nStockId, cell);
    if (code) return code;
    const int kind = group.m_StrategyData.m_arrColumns[cell.column].nKind;
    if (kind != STRAT_KIND_LONG && kind != STRAT_KIND_NUMBER) return kErrColumnType;
    result[0] = static_cast<float>(std::atof(group.m_StrategyData.GetCellData(cell.row, cell.column)));
    shape = 0;
    return kOk;
}

// StrategyStrCmp ::= "(" literal "," literal "," literal ")"
BYTE CIndicator::ReadSTRATEGYSTRCMP(int, float* result, short&, short&, BYTE, BYTE& shape, CExpression*) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    CString texts[3];
    code = ReadTexts(*this, texts, 3);
    if (code) return code;
    SkipPastClose(*this);
    CGroup group;
    StrategyCell cell;
    code = FindStrategyCell(group, texts[0], texts[1], m_nStockId, cell);
    if (code) return code;
    result[0] =
        static_cast<float>(std::strcmp(group.m_StrategyData.GetCellData(cell.row, cell.column), texts[2]));
    shape = 0;
    return kOk;
}

// StrategySort ::= "(" literal "," literal "," exp ")"
BYTE CIndicator::ReadSTRATEGYSORT(int, float* result, short& first, short& last, BYTE, BYTE& shape,
                                  CExpression*) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    CString texts[2];
    code = ReadTexts(*this, texts, 2);
    if (code) return code;
    SkipPastComma(*this);
    FloatArray order(*this);
    short f = first, l = last;
    BYTE t = kModeSeries;
    code = EvalArg(*this, order, f, l, t, true);
    if (code) return code;
    CGroup group;
    StrategyCell cell;
    code = FindStrategyCell(group, texts[0], texts[1], m_nStockId, cell);
    if (code) return code;
    // The table's sort takes a field id; -(column) - 200 names a column directly.
    group.m_StrategyData.Sort(-cell.column - 200, static_cast<char>(TruncArg(order[0])));
    const int row = group.m_StrategyData.GetPos(m_nStockId);
    if (row < 0) return kErrNotFound;
    result[0] = static_cast<float>(row);
    shape = 0;
    return kOk;
}
