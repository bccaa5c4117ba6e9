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

// Opens the argument list (commas: how many the list must hold) and reads its leading texts.
BYTE OpenTexts(CIndicator& ind, int commas, CString* texts, int count) {
    const BYTE code = OpenArgs(ind, commas);
    if (code) return code;
    return ReadTexts(ind, texts, count);
}

// Evaluates the argument at the cursor over [first, last] and gives its first cell.
BYTE EvalFirstCell(CIndicator& ind, short first, short last, bool closing, float& value) {
    FloatArray cells(ind);
    BYTE mode = kModeSeries;
    const BYTE code = EvalArg(ind, cells, first, last, mode, closing);
    if (code) return code;
    value = cells[0];
    return kOk;
}

// Moves the cursor behind the next comma (onto the end of the text when there is none).
void SkipPastComma(CIndicator& ind) {
    while (*ind.m_pCur && *ind.m_pCur != ',') ++ind.m_pCur;
    if (*ind.m_pCur) ++ind.m_pCur;
}

// The sort functions' call up to their first expression: two texts, then the expression's first
// cell (closing: the expression is the last argument).
BYTE ReadTextsAndNumber(CIndicator& ind, int commas, CString (&texts)[2], short first, short last,
                        bool closing, float& value) {
    const BYTE code = OpenTexts(ind, commas, texts, 2);
    if (code) return code;
    SkipPastComma(ind);
    return EvalFirstCell(ind, first, last, closing, value);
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

// The strategy readers' call: the group and column texts (and `count` - 2 more), the closing
// parenthesis, and the cell they name.
BYTE ReadStrategyCall(CIndicator& ind, int commas, CString* texts, int count, CGroup& group,
                      StrategyCell& cell) {
    const BYTE code = OpenTexts(ind, commas, texts, count);
    if (code) return code;
    SkipPastClose(ind);
    return FindStrategyCell(group, texts[0], texts[1], ind.m_nStockId, cell);
}

}  // namespace

// InModule ::= ("INMODULE" | "MODULESETNUM") "(" literal "," literal ")"
BYTE CIndicator::ReadINModule(int func, float* result, short&, short&, BYTE, BYTE& shape, CExpression*) {
    CString texts[2];
    const BYTE code = OpenTexts(*this, 1, texts, 2);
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
    CString texts[2];
    float number = 0;
    BYTE code = ReadTextsAndNumber(*this, 3, texts, first, last, false, number);
    if (code) return code;
    const short field = DynaInfoField(TruncArg(number));
    if (field < 0) return kErrNotFound;
    float order = 0;
    code = EvalFirstCell(*this, first, last, true, order);
    if (code) return code;
    const char direction = order != 0 ? 1 : -1;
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
    CString texts[2];
    CGroup group;
    StrategyCell cell;
    const BYTE code = ReadStrategyCall(*this, 1, texts, 2, group, cell);
    if (code) return code;
    const int kind = group.m_StrategyData.m_arrColumns[cell.column].nKind;
    if (kind != STRAT_KIND_LONG && kind != STRAT_KIND_NUMBER) return kErrColumnType;
    result[0] = static_cast<float>(std::atof(group.m_StrategyData.GetCellData(cell.row, cell.column)));
    shape = 0;
    return kOk;
}

// StrategyStrCmp ::= "(" literal "," literal "," literal ")"
BYTE CIndicator::ReadSTRATEGYSTRCMP(int, float* result, short&, short&, BYTE, BYTE& shape, CExpression*) {
    CString texts[3];
    CGroup group;
    StrategyCell cell;
    const BYTE code = ReadStrategyCall(*this, 2, texts, 3, group, cell);
    if (code) return code;
    result[0] =
        static_cast<float>(std::strcmp(group.m_StrategyData.GetCellData(cell.row, cell.column), texts[2]));
    shape = 0;
    return kOk;
}

// StrategySort ::= "(" literal "," literal "," exp ")"
BYTE CIndicator::ReadSTRATEGYSORT(int, float* result, short& first, short& last, BYTE, BYTE& shape,
                                  CExpression*) {
    CString texts[2];
    float order = 0;
    BYTE code = ReadTextsAndNumber(*this, 2, texts, first, last, true, order);
    if (code) return code;
    CGroup group;
    StrategyCell cell;
    code = FindStrategyCell(group, texts[0], texts[1], m_nStockId, cell);
    if (code) return code;
    // The table's sort takes a field id; -(column) - 200 names a column directly.
    group.m_StrategyData.Sort(-cell.column - 200, static_cast<char>(TruncArg(order)));
    const int row = group.m_StrategyData.GetPos(m_nStockId);
    if (row < 0) return kErrNotFound;
    result[0] = static_cast<float>(row);
    shape = 0;
    return kOk;
}
