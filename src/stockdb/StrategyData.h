#pragma once
// CStrategyData: the strategy ("决策") table. One row per named security of the stock table,
// thirteen text columns (eleven finance figures, the user mark, the industry) and a sort by any
// of them. It is built in memory on demand (Load) from the stocks' finance values, the user
// marks and the stock table; no file is read or written for it.
//
// Every stock group embeds one table and sets itself as its owner (CStrategyOwner below);
// sorting the table reorders the owner's members. CStrategyFile gathers the builders and the
// freeing of the column and row arrays.
//
// Rows are kept column by column in a pointer array: entry 0 is the CDWordArray of stock ids,
// entries 1..n are one CStringArray per column, all of one length; row r is entry r of every
// array. The table owns them.
//
// Field ids name columns: finance ids 90, 91, 92, 95, 105, 98, 107, 99, 100, 96, 101 are
// columns 0-10 (any other id of 90-113 gives column 0), and any other id k names column
// -k - 200; the sort also takes -11 (the user mark, column 11) and -12 (the industry,
// column 12), and 0 for the stock code.
//
// User-interface thread only.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <vector>

class CStock;
class UserDefMarkManger;

// What the strategy table needs of the stock group that embeds it: the group's members, ids
// and stocks in the group's order, of one length. The stock group class derives from this and
// sets itself as the table's owner.
class CStrategyOwner {
public:
    virtual ~CStrategyOwner() = default;
    virtual void GetStrategyMembers(std::vector<LONG>& ids, std::vector<CStock*>& stocks) = 0;
    // Replaces both member arrays, in this order.
    virtual void SetStrategyMembers(const std::vector<LONG>& ids, const std::vector<CStock*>& stocks) = 0;
};

// One column definition (48 bytes).
struct StratColumn {
    char szName[32];  // title, zero-terminated
    int32_t nWidth;   // display width in characters (read back as 16 bits)
    int32_t nKind;    // STRAT_KIND_TEXT, STRAT_KIND_LONG or STRAT_KIND_NUMBER
    char szText[8];   // zero-terminated; empty in every column built here
};
static_assert(sizeof(StratColumn) == 48, "column definition is 48 bytes");

enum : int32_t {
    STRAT_KIND_TEXT = 2,    // compared byte-wise, left-aligned
    STRAT_KIND_LONG = 3,    // compared as decimal integers, right-aligned
    STRAT_KIND_NUMBER = 4,  // compared as numbers (with 万 and 亿), right-aligned
};

using StratColumnArray = CArray<StratColumn, const StratColumn&>;

// A classification entry; the classification list is never filled in this system.
struct StratClassify {
    LONG nID = 0;
    LONG nParent = 0;
    CStringArray* pItems = nullptr;  // owned
};

class CStrategyFile {
public:
    // The builder behind CStrategyData::Load: frees both arrays, appends the id array and the
    // thirteen columns, then one row per named stock of the stock table (in its order) with
    // the mark type from `marks` (0 without a manager). 0, with both arrays empty, when no
    // finance data is in memory; 1 otherwise. path, title and time are not used.
    static int LoadFinanceFile(const char* path, StratColumnArray& columns, CPtrArray& rows, CString& title,
                               CString& time, UserDefMarkManger* marks);
    // The same without the mark and industry columns, one row per finance row whose stock
    // exists (in the finance map's order).
    static int LoadFinanceFile(const char* path, StratColumnArray& columns, CPtrArray& rows, CString& title,
                               CString& time);
    // Appends a column (kind "number" -> 4, "long" -> 3, anything else 2; the names "报告年度"
    // and "报告季度" always get kind 4 and width 14) and its empty text array. Returns 1.
    static int AddStratColumn(const char* name, int width, const char* kind, const char* text,
                              StratColumnArray& columns, CPtrArray& rows);
    // Deletes the id array and every text array and empties both arrays.
    static void Free(StratColumnArray& columns, CPtrArray& rows);
    // Deletes every StratClassify (with its text list) and empties the array.
    static void Free(CPtrArray& classifications);
    // Builders with nothing to build: they free (and empty title and time) and return 0.
    static int LoadBaseFile(StratColumnArray& columns, CPtrArray& rows);
    static int Load(const char* path, StratColumnArray& columns, CPtrArray& rows, CString& title,
                    CString& time);
    static int LoadClassify(const char* path, CPtrArray& classifications);

    // The column of a field id (see the top of this file); -1 for none. A finance id without a
    // column gives 0 after a debug trace. withSortIds adds -11 and -12.
    static int FieldToColumn(short id, bool withSortIds);
};

class CStrategyData {
public:
    // An empty table without owner; makes its user-mark manager (which reads the marks).
    CStrategyData();
    virtual ~CStrategyData();
    CStrategyData(const CStrategyData&) = delete;
    CStrategyData& operator=(const CStrategyData&) = delete;

    // Builds the table once: 0 without an owner, with a mode other than 0, or without finance
    // data; 1 when built or already built.
    int Load();
    // Frees rows and columns.
    void ReInit();
    int HaveData() const;
    int GetColSize() const;
    int GetRecordSize() const;
    // Title of the column; "" when out of range.
    CString GetColName(int col) const;
    // Title, width and alignment of the column of a field id; "", 0 and 0 when it has none.
    CString Field2String(short id) const;
    short GetValueWidth(short id) const;
    // 2 (right) for integer and number columns, 0 (left) otherwise.
    unsigned GetDTAlign(short id) const;
    // The cell; "" when row or column is out of range.
    CString GetCellData(int row, int col) const;
    // The stock's cell in the column of the field id: "-" when the table has no rows or the
    // stock is not in it, "" when the stock is unknown or a Shanghai index. LONG is int on this
    // system: pass the field id as a short, or two ints choose the (row, column) form.
    CString GetCellData(LONG stockId, short id) const;
    // Stock id of the row; -1 when out of range.
    LONG GetStockID(int row) const;
    // First row of the stock; -1 when none (also for unknown stocks and Shanghai indices).
    int GetPos(LONG stockId) const;
    // Sorts the rows by the column of a field id (0: by code) in direction dir (1 ascending,
    // -1 descending, 0 keeps the order), then reorders the owner group's members in the
    // table's order, the members not in the table after them in ascending id order. Any number
    // of rows is sorted (positions are not limited to 16 bits).
    void Sort(int id, char dir);
    // Writes the type into the mark column of the stock's first row; 1 when written.
    int ModefyDefMarket(LONG stockId, LONG type);

    // Nothing of these is built in this system.
    int LoadClassify() { return 0; }
    void FreeClassify() {}
    int LoadIndicatorManual(CMapStringToString&) { return 0; }
    int LoadFinance();

    // The owner group (not owned), set by the group that embeds the table.
    CStrategyOwner* m_pGroup = nullptr;
    CPtrArray m_arrRows;
    StratColumnArray m_arrColumns;
    CString m_strTitle;
    CString m_strTime;
    int m_nMode = 0;                              // no part of the system changes it
    int m_nLoaded = 0;                            // kLoadedMarker once Load has run
    UserDefMarkManger* m_pUserDefMark = nullptr;  // owned

    static constexpr int kLoadedMarker = 11;
    static constexpr int kMarkColumn = 11;
    static constexpr int kIndustryColumn = 12;

private:
    // The stock of an id unless it is unknown or a Shanghai index.
    static CStock* QueryableStock(LONG stockId);
    const CDWordArray* Ids() const;
    const CStringArray* Column(int col) const;
    void ReorderOwner();
};
