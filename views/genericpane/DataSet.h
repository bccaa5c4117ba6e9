#pragma once
// The general data viewer's data sets: the request of a set by its id (message type 2160, a
// standing request the quote server answers again after every market step), the reader of its
// reply, and genericpane::DataSetTable, the table the viewer shows: the stock's code and name,
// then the set's own columns, sorted by any column.
//
// Reply, big-endian: the id as asked (36 bytes GBK), u8 status (0 the set follows, 1 the server
// has no set of that id), the title (32 bytes GBK), u8 column count, per column its title (16
// bytes GBK), u8 kind and u8 decimals; u16 row count, then per row the i32 stock id and its
// cells in column order: a text cell 16 bytes of GBK, every other an f32. The reader checks
// every count against kMaxColumns / kMaxRows and every field against the bytes held; a reply
// that fails gives nothing.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace genericpane {

constexpr WORD kDataSetType = 2160;
constexpr size_t kIdBytes = 36;
constexpr size_t kTitleBytes = 32;
constexpr size_t kColumnTitleBytes = 16;
constexpr size_t kTextBytes = 16;
constexpr int kMaxColumns = 32;
constexpr int kMaxRows = 2000;
// What a viewer shows when nobody named a data set (the layouts' pane).
constexpr const char* kDefaultDataSet = "ID_23248938";

enum class CellKind : uint8_t { Text = 0, Price = 1, Percent = 2, Number = 3 };

struct DataSetColumn {
    CString title;
    CellKind kind = CellKind::Number;
    int decimals = 2;
};

struct DataSetCell {
    float value = 0;
    CString text;
};

struct DataSetRow {
    LONG stockId = 0;
    std::vector<DataSetCell> cells;
};

struct DataSet {
    CString id;
    bool known = false;  // false: the server has no set of this id
    CString title;
    std::vector<DataSetColumn> columns;
    std::vector<DataSetRow> rows;
};

// The request body: the id in its 36-byte field (an id longer than the field is cut there).
std::string EncodeDataSetRequest(const CString& id);
// Reads a reply body; nothing when it is cut short, names a kind it does not know, or holds
// more columns or rows than the limits.
std::optional<DataSet> ReadDataSetReply(const char* body, size_t length);

// The shown table: columns 0 and 1 are the code and name of each row's stock (from the stock
// table), columns 2 on the set's own. Rows are ordered by the sort column, equal ones in the
// set's order; a cell without a figure (not finite, or 0 where 0 means none: prices and plain
// numbers) sorts last either way.
class DataSetTable {
public:
    static constexpr int kCodeColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kOwnColumns = 2;

    // Takes a new reply of the set. Returns the shown rows whose texts changed (all rows when
    // the set, its columns or its order changed).
    std::vector<int> Take(DataSet set);
    // Clears the set (another id is being asked for).
    void Clear();
    const DataSet& Set() const { return m_set; }
    bool HasSet() const { return m_bHaveSet; }

    int ColumnCount() const { return m_bHaveSet ? kOwnColumns + static_cast<int>(m_set.columns.size()) : 0; }
    int RowCount() const { return static_cast<int>(m_order.size()); }
    CString ColumnTitle(int column) const;
    // Right-aligned numbers, left-aligned texts.
    bool IsNumberColumn(int column) const;

    // Sorts by a shown column; the sort stays with later replies. -1: the set's own order.
    void SortBy(int column, bool ascending);
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bAscending; }

    // The stock of a shown row, 0 off the rows.
    LONG StockOf(int row) const;
    // The shown row of a stock, -1 when the set lacks it.
    int RowOf(LONG stockId) const;
    // A cell as drawn: its text ("-" without a figure) and colour.
    CString CellText(int row, int column) const;
    COLORREF CellColour(int row, int column) const;

private:
    const DataSetRow* Row(int row) const;
    // The value of a set column of a row, nothing without a figure.
    std::optional<float> Figure(const DataSetRow& row, int ownColumn) const;
    void Order();

    DataSet m_set;
    bool m_bHaveSet = false;
    std::vector<int> m_order;  // shown row -> index into the set's rows
    int m_nSortColumn = -1;
    bool m_bAscending = false;
};

}  // namespace genericpane
