/*
 * Builds the request body for a data set, decodes the reply into a DataSet and serves it to the
 * viewer as an ordered table of texts and colours. Decoding gives a whole set or nothing, except
 * that a refused id comes back as a set with known false. The table leaves the rows as they
 * arrived and sorts only a list of indices, m_order, through which Row() finds a shown row. Take()
 * and SortBy() rebuild that list, which must match m_set whenever a cell is read. Texts, colours
 * and the sort share Figure() as the rule for which numbers count as present.
 */
#include "views/genericpane/DataSet.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/core/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace genericpane {

namespace {

CString TextOf(const std::string& gbk) {
    return CString(gbk.c_str());
}

CString NameOf(const CStock* stock) {
    if (!stock) return CString();
    // The name is measured within its array, so one that fills the array with no terminator is not
    // read past its end.
    return CString(std::string(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName)).c_str());
}

bool KnownKind(uint8_t kind) {
    // Holds while the kinds run without a gap from 0 up to Number; a kind added after Number is
    // refused until this bound moves.
    return kind <= static_cast<uint8_t>(CellKind::Number);
}

COLORREF SignColour(float value) {
    if (value > 0) return tablectl::kRiseColour;
    if (value < 0) return tablectl::kFallColour;
    // Zero lands here, as does a missing figure, which CellColour() turns into 0 first.
    return tablectl::kFlatColour;
}

}  // namespace

std::string EncodeDataSetRequest(const CString& id) {
    // The body starts as 36 zero bytes, so a shorter id is padded with zeros; an id of exactly 36
    // bytes goes out with no terminator.
    std::string body(kIdBytes, '\0');
    std::memcpy(body.data(), id.GetString(), std::min<size_t>(static_cast<size_t>(id.GetLength()), kIdBytes));
    return body;
}

std::optional<DataSet> ReadDataSetReply(const char* body, size_t length) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    DataSet set;
    std::string text;
    uint8_t status = 0;
    if (!r.FixedText(kIdBytes, text) || !r.U8(status)) return std::nullopt;
    set.id = TextOf(text);
    // Only the id is filled in and known stays false, so the caller can tell a refused id from a
    // reply that could not be read.
    if (status != 0) return set;  // the server has no such set
    uint8_t columns = 0;
    if (!r.FixedText(kTitleBytes, text) || !r.U8(columns) || columns > kMaxColumns) return std::nullopt;
    set.title = TextOf(text);
    // Bytes of one row, beginning with the 4 of the stock id. A set with one text and two figure
    // columns comes to 4 + 16 + 4 + 4 = 28.
    size_t rowBytes = 4;
    for (int k = 0; k < columns; ++k) {
        DataSetColumn column;
        uint8_t kind = 0;
        uint8_t decimals = 0;
        if (!r.FixedText(kColumnTitleBytes, text) || !r.U8(kind) || !r.U8(decimals) || !KnownKind(kind))
            return std::nullopt;
        column.title = TextOf(text);
        column.kind = static_cast<CellKind>(kind);
        // Caps the digits that CellText() later prints after the point: a reply asking for 9 gets
        // 4.
        column.decimals = std::min<int>(decimals, 4);
        rowBytes += column.kind == CellKind::Text ? kTextBytes : 4;
        set.columns.push_back(std::move(column));
    }
    uint16_t rows = 0;
    // Checked before anything is reserved: 2000 rows of 28 bytes need 56000 bytes still unread, or
    // the reply is refused. The row loop can therefore leave its single reads unchecked. Bytes
    // left over after the last row are accepted.
    if (!r.U16(rows) || rows > kMaxRows || static_cast<size_t>(rows) * rowBytes > r.Remaining())
        return std::nullopt;
    set.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        DataSetRow row;
        int32_t id = 0;
        r.I32(id);
        row.stockId = id;
        for (const DataSetColumn& column : set.columns) {
            DataSetCell cell;
            if (column.kind == CellKind::Text) {
                r.FixedText(kTextBytes, text);
                cell.text = TextOf(text);
            } else {
                r.F32(cell.value);
            }
            row.cells.push_back(std::move(cell));
        }
        set.rows.push_back(std::move(row));
    }
    if (!r.Ok()) return std::nullopt;
    set.known = true;
    return set;
}

// ---- the table ----------------------------------------------------------------------------------

std::vector<int> DataSetTable::Take(DataSet set) {
    // Decided against the old set, before it is replaced below. Old and new texts can be compared
    // cell by cell only when the id, title and columns agree; otherwise every row counts as
    // changed.
    const bool sameShape =
        m_bHaveSet && set.id == m_set.id && set.known == m_set.known && set.title == m_set.title &&
        set.columns.size() == m_set.columns.size() &&
        std::equal(set.columns.begin(), set.columns.end(), m_set.columns.begin(),
                   [](const DataSetColumn& a, const DataSetColumn& b) {
                       return a.title == b.title && a.kind == b.kind && a.decimals == b.decimals;
                   });
    // What each shown row drew before, to find the rows that changed.
    std::vector<std::vector<CString>> before;
    if (sameShape) {
        for (int row = 0; row < RowCount(); ++row) {
            std::vector<CString> texts;
            for (int column = 0; column < ColumnCount(); ++column) texts.push_back(CellText(row, column));
            before.push_back(std::move(texts));
        }
    }
    // The old texts and stocks have to be collected while m_set and m_order still belong together.
    const std::vector<int> oldOrder = m_order;
    std::vector<LONG> oldStocks;
    for (int row = 0; row < RowCount(); ++row) oldStocks.push_back(StockOf(row));
    m_set = std::move(set);
    // Set before ColumnCount() is asked, because that gives 0 without a set and a chosen sort
    // column would then be dropped at the first reply.
    m_bHaveSet = true;
    // Order() indexes the columns unchecked, so a sort column the new set lacks falls back to the
    // set's own order. Column 5 is dropped when two own columns came, as ColumnCount() is then 4.
    if (!sameShape && m_nSortColumn >= ColumnCount()) m_nSortColumn = -1;
    Order();
    std::vector<int> changed;
    for (int row = 0; row < RowCount(); ++row) {
        // Another stock in the row marks it as changed even if the texts happen to match. Once
        // same is false the cell loop does not run, which also keeps it from indexing past the end
        // of before.
        bool same = sameShape && row < static_cast<int>(before.size()) &&
                    StockOf(row) == oldStocks[static_cast<size_t>(row)];
        for (int column = 0; same && column < ColumnCount(); ++column)
            same = CellText(row, column) == before[static_cast<size_t>(row)][static_cast<size_t>(column)];
        if (!same) changed.push_back(row);
    }
    // Rows that are gone repaint as empty.
    for (int row = RowCount(); row < static_cast<int>(oldOrder.size()); ++row) changed.push_back(row);
    // Ascending and without duplicates: with 10 rows before and 8 now, the first loop covers 0 to
    // 7 and the second adds 8 and 9.
    return changed;
}

// The sort column and direction survive, so they apply to the next set if it has that column.
void DataSetTable::Clear() {
    m_set = DataSet{};
    m_bHaveSet = false;
    m_order.clear();
}

CString DataSetTable::ColumnTitle(int column) const {
    if (column == kCodeColumn) return "代码";
    if (column == kNameColumn) return "名称";
    const int own = column - kOwnColumns;
    if (own < 0 || own >= static_cast<int>(m_set.columns.size())) return CString();
    return m_set.columns[static_cast<size_t>(own)].title;
}

bool DataSetTable::IsNumberColumn(int column) const {
    const int own = column - kOwnColumns;
    return own >= 0 && own < static_cast<int>(m_set.columns.size()) &&
           m_set.columns[static_cast<size_t>(own)].kind != CellKind::Text;
}

void DataSetTable::SortBy(int column, bool ascending) {
    // Without a set ColumnCount() is 0, so whatever column is asked for becomes -1.
    m_nSortColumn = column >= 0 && column < ColumnCount() ? column : -1;
    m_bAscending = ascending;
    Order();
}

// The pointer leads into m_set.rows and holds only until the next Take() or Clear().
const DataSetRow* DataSetTable::Row(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &m_set.rows[static_cast<size_t>(m_order[static_cast<size_t>(row)])];
}

LONG DataSetTable::StockOf(int row) const {
    const DataSetRow* r = Row(row);
    return r ? r->stockId : 0;
}

// Searches in shown order, so a stock listed twice gives its upper row.
int DataSetTable::RowOf(LONG stockId) const {
    for (int row = 0; row < RowCount(); ++row)
        if (StockOf(row) == stockId) return row;
    return -1;
}

std::optional<float> DataSetTable::Figure(const DataSetRow& row, int own) const {
    if (own < 0 || own >= static_cast<int>(m_set.columns.size()) || own >= static_cast<int>(row.cells.size()))
        return std::nullopt;
    const CellKind kind = m_set.columns[static_cast<size_t>(own)].kind;
    const float v = row.cells[static_cast<size_t>(own)].value;
    // Refusing NaN here also keeps the sort valid, since NaN has no place in a less-than ordering.
    if (kind == CellKind::Text || !std::isfinite(v)) return std::nullopt;
    // Percent is exempt: its 0 is drawn as 0.00% with two decimals, where a price or plain number
    // of 0 is drawn as a dash.
    if (v == 0 && kind != CellKind::Percent) return std::nullopt;
    return v;
}

void DataSetTable::Order() {
    // Starts from the arrival order each time and not from the last sort, so that stable_sort
    // leaves equal rows as the set had them.
    m_order.resize(m_set.rows.size());
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<int>(i);
    const int column = m_nSortColumn;
    if (column < 0) return;
    const bool up = m_bAscending;
    // -1 a before b, 1 after, 0 equal (the set's order decides).
    auto compare = [&](const DataSetRow& a, const DataSetRow& b) -> int {
        if (column == kCodeColumn || column == kNameColumn) {
            const CStock* sa = g_MyGetStock(a.stockId);
            const CStock* sb = g_MyGetStock(b.stockId);
            // One missing stock gives -1 or 1, two give 0. Returning before the direction is
            // applied keeps such rows at the end both ways.
            if (!sa || !sb) return (sa ? -1 : 0) + (sb ? 1 : 0);
            int c = 0;
            if (column == kCodeColumn)
                c = sa->m_lCode < sb->m_lCode ? -1 : sa->m_lCode > sb->m_lCode ? 1 : 0;
            else
                c = std::strcmp(NameOf(sa).GetString(), NameOf(sb).GetString());
            return up ? c : -c;
        }
        const int own = column - kOwnColumns;
        if (m_set.columns[static_cast<size_t>(own)].kind == CellKind::Text) {
            const int c = std::strcmp(a.cells[static_cast<size_t>(own)].text.GetString(),
                                      b.cells[static_cast<size_t>(own)].text.GetString());
            return up ? c : -c;
        }
        const std::optional<float> va = Figure(a, own);
        const std::optional<float> vb = Figure(b, own);
        if (!va || !vb) return (va ? -1 : 0) + (vb ? 1 : 0);  // without a figure: last
        if (*va == *vb) return 0;
        // Descending with 3 against 5: the less-than test is true and up is false, so the result
        // is 1 and the 5 comes first.
        return (*va < *vb) == up ? -1 : 1;
    };
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        return compare(m_set.rows[static_cast<size_t>(a)], m_set.rows[static_cast<size_t>(b)]) < 0;
    });
}

CString DataSetTable::CellText(int row, int column) const {
    const DataSetRow* r = Row(row);
    if (!r) return CString();
    const CStock* stock = g_MyGetStock(r->stockId);
    if (column == kCodeColumn) {
        CString code;
        // Padded to six digits, so code 1 reads 000001; a stock missing from the stock table
        // leaves the cell empty.
        if (stock) code.Format("%06ld", static_cast<long>(stock->m_lCode));
        return code;
    }
    if (column == kNameColumn) return NameOf(stock);
    const int own = column - kOwnColumns;
    if (own < 0 || own >= static_cast<int>(m_set.columns.size()) || own >= static_cast<int>(r->cells.size()))
        return CString();
    const DataSetColumn& c = m_set.columns[static_cast<size_t>(own)];
    if (c.kind == CellKind::Text) return r->cells[static_cast<size_t>(own)].text;
    const std::optional<float> v = Figure(*r, own);
    if (!v) return "-";
    CString text;
    // The value is printed as sent, not multiplied by 100: 1.5 with two decimals gives 1.50%.
    if (c.kind == CellKind::Percent)
        text.Format("%.*f%%", c.decimals, static_cast<double>(*v));
    else
        text.Format("%.*f", c.decimals, static_cast<double>(*v));
    return text;
}

COLORREF DataSetTable::CellColour(int row, int column) const {
    const DataSetRow* r = Row(row);
    if (!r) return tablectl::kFlatColour;
    if (column == kNameColumn) return tablectl::kNameColour;
    const int own = column - kOwnColumns;
    if (own < 0 || own >= static_cast<int>(m_set.columns.size())) return tablectl::kFlatColour;
    const CellKind kind = m_set.columns[static_cast<size_t>(own)].kind;
    if (kind == CellKind::Percent) return SignColour(Figure(*r, own).value_or(0));
    // The first percent column decides; with none in the set, or no figure in it, the price stays
    // flat.
    if (kind == CellKind::Price) {
        // A price takes the colour of the row's change.
        for (size_t k = 0; k < m_set.columns.size(); ++k)
            if (m_set.columns[k].kind == CellKind::Percent)
                return SignColour(Figure(*r, static_cast<int>(k)).value_or(0));
    }
    return tablectl::kFlatColour;
}

}  // namespace genericpane
