/*
 * Builds and serves a table of finance figures by stock: one array of stock ids and, beside it,
 * one array of formatted texts for each column. The static loaders fill these arrays from the
 * stock table and the finance map, while CStrategyData holds them, answers cell look-ups by row,
 * stock id or field id, and sorts them. Array 0 holds the ids, so column c lives in entry c + 1,
 * and row r means the same stock in all of the arrays. Values are kept as text alone, so a sort
 * has to turn the texts back into keys. A sort finishes by giving the owning group its members in
 * the new row order.
 */
#include "src/stockdb/StrategyData.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "src/appstate/FinanceData.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

// The columns Load builds, in order.
struct ColumnDef {
    const char* title;
    int width;
    const char* kind;
    short financeId;  // 0: not a finance figure
    float scale;      // finance values in units of 10000 are stored as amounts
};

// Positions matter here: the first kFinanceColumns entries are the finance figures, and the mark
// and industry entries are recognised by their index (kMarkColumn, kIndustryColumn), not by their
// title. A column added or moved shifts what FillRow writes and what FieldToColumn answers.
constexpr ColumnDef kColumns[] = {
    {"总股本", 9, "number", 90, 10000.0f},
    {"流通A股\t", 9, "number", 91, 10000.0f},  // the title ends in a tab, as the views expect
    {"流通B股", 9, "number", 92, 10000.0f},
    {"总资产", 11, "number", 95, 10000.0f},
    {"资本公积金", 12, "number", 105, 10000.0f},
    {"主营收入", 11, "number", 98, 10000.0f},
    {"股东权益", 11, "number", 107, 10000.0f},
    {"净利润", 11, "number", 99, 10000.0f},
    {"未分利润", 11, "number", 100, 10000.0f},
    {"每股净资产", 12, "number", 96, 1.0f},
    {"每股收益", 11, "number", 101, 1.0f},
    {"自定义标志", 5, "long", 0, 0.0f},
    {"行业", 6, "long", 0, 0.0f},
};
// The loader without marks builds just this leading part of kColumns, and FieldToColumn searches
// no further for a finance id.
constexpr int kFinanceColumns = 11;
constexpr int kAllColumns = 13;
static_assert(std::size(kColumns) == kAllColumns);

// Titles whose values are shown in 万 or 亿.
constexpr const char* kWanYiTitles[] = {"总份额", "实际股本", "总资产", "流动资产",   "流动负债",  "股东权益",
                                        "净利润", "主营利润", "总利润", "资本公积金", "未分配利润"};

// How a column shows its values, chosen by its title.
enum class TextForm { WanYi, Whole, FourDecimals, Integer, TwoDecimals };

// Titles are compared whole, and the position counts only when no title matches. 总资产 is in the
// list and gets the 万/亿 form, while 主营收入 is in none and falls through to two decimals.
TextForm FormOf(const char* title, int col) {
    for (const char* t : kWanYiTitles) {
        if (std::strcmp(title, t) == 0) return TextForm::WanYi;
    }
    if (std::strcmp(title, "发行数量") == 0) return TextForm::Whole;
    if (std::strcmp(title, "累计净值") == 0 || std::strcmp(title, "单位净值") == 0)
        return TextForm::FourDecimals;
    if (col == CStrategyData::kMarkColumn || col == CStrategyData::kIndustryColumn) return TextForm::Integer;
    return TextForm::TwoDecimals;
}

// The result is what the table stores, so digits rounded away here are gone for sorting too.
CString ValueText(TextForm form, float value) {
    char text[64];
    const double v = value;
    switch (form) {
        case TextForm::WanYi:
            // In 万 up to 10000万, in 亿 above.
            if (v / 10000 > 10000) {
                // 320,000,000 gives 32000万, above the limit, and becomes "3亿"; 56,780,000 becomes
                // "5678万". Exactly 100,000,000 is not above the limit and stays "10000万".
                std::snprintf(text, sizeof text, "%.0f亿", v / 10000 / 10000);
            } else {
                std::snprintf(text, sizeof text, "%.0f万", v / 10000);
            }
            break;
        case TextForm::Whole:
            std::snprintf(text, sizeof text, "%.0f", v);
            break;
        case TextForm::FourDecimals:
            std::snprintf(text, sizeof text, "%.4f", v);
            break;
        case TextForm::Integer:
            std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
            break;
        case TextForm::TwoDecimals:
            std::snprintf(text, sizeof text, "%.2f", v);
            break;
    }
    return CString(text);
}

CDWordArray* IdArray(CPtrArray& rows) {
    return rows.IsEmpty() ? nullptr : static_cast<CDWordArray*>(rows[0]);
}
// Unlike IdArray this has no check: the column's array must already have been added by
// AddStratColumn. The + 1 steps over the id array.
CStringArray* TextArray(CPtrArray& rows, int col) {
    return static_cast<CStringArray*>(rows[col + 1]);
}

// Appends the id array and the columns, first `count` of kColumns.
void StartTable(StratColumnArray& columns, CPtrArray& rows, int count) {
    // What an earlier load left must go first, because everything below is appended and the id
    // array has to land in entry 0.
    CStrategyFile::Free(columns, rows);
    auto* ids = new CDWordArray;
    ids->SetSize(0, 1000);
    rows.Add(ids);
    for (int c = 0; c < count; ++c) {
        CStrategyFile::AddStratColumn(kColumns[c].title, kColumns[c].width, kColumns[c].kind, "", columns,
                                      rows);
    }
}

// The text form of each of kColumns.
const std::array<TextForm, kAllColumns>& ColumnForms() {
    // Worked out once, on the first call, so that the title comparisons are not repeated for each
    // cell.
    static const std::array<TextForm, kAllColumns> forms = [] {
        std::array<TextForm, kAllColumns> f{};
        for (int c = 0; c < kAllColumns; ++c) f[c] = FormOf(kColumns[c].title, c);
        return f;
    }();
    return forms;
}

// Sizes the id array and the first `count` text arrays to n rows (room made once, not row by row).
void SizeRows(CPtrArray& rows, int count, INT_PTR n) {
    IdArray(rows)->SetSize(n);
    for (int c = 0; c < count; ++c) TextArray(rows, c)->SetSize(n);
}

// Fills row r of the first `count` columns with the stock.
void FillRow(CPtrArray& rows, INT_PTR r, int count, CStock& stock, LONG markType) {
    const std::array<TextForm, kAllColumns>& forms = ColumnForms();
    IdArray(rows)->SetAt(r, static_cast<DWORD>(stock.GetID()));
    for (int c = 0; c < count; ++c) {
        const ColumnDef& def = kColumns[c];
        float value;
        if (c == CStrategyData::kMarkColumn) {
            // The mark and the industry id pass through a float like the other values; whole
            // numbers up to 16,777,216 come through it unchanged.
            value = static_cast<float>(markType);
        } else if (c == CStrategyData::kIndustryColumn) {
            value = static_cast<float>(stock.m_lIndustryID);
        } else {
            // A 总资产 figure of 32000 (in units of 10000) becomes 320,000,000 and is stored as "3亿".
            // The figures per share have a scale of 1 and stay as they are.
            value = stock.GetFinanceValue(def.financeId) * def.scale;
        }
        TextArray(rows, c)->SetAt(r, ValueText(forms[c], value));
    }
}

// Sort keys of a column's texts.
double NumberKey(const CString& text) {
    // The conversion stops at the first character that is not part of a number, so "5678万" reads
    // as 5678 and the unit is multiplied back in below, giving 56,780,000.
    double v = std::strtof(text.GetString(), nullptr);
    // A NaN compares false with everything, which would break the ordering std::sort relies on; as
    // minus infinity it sorts below all other numbers.
    if (std::isnan(v)) return -std::numeric_limits<double>::infinity();
    if (text.Find("万") >= 0) v *= 10000;
    if (text.Find("亿") >= 0) v *= 100000000;
    return v;
}
// A text without leading digits gives 0.
long long IntegerKey(const CString& text) {
    return std::strtoll(text.GetString(), nullptr, 10);
}

}  // namespace

// ---- CStrategyFile ----

int CStrategyFile::FieldToColumn(short id, bool withSortIds) {
    // Finance ids are searched by financeId: 95 gives column 3. An id in this range that has no
    // column, such as 93, is traced and answered with 0, not -1.
    if (id >= 90 && id <= 113) {
        for (int c = 0; c < kFinanceColumns; ++c) {
            if (kColumns[c].financeId == id) return c;
        }
        TRACE("取财务下标出错，请检查!\n");
        return 0;
    }
    // With sort ids allowed, the mark and the industry are the only columns reachable outside the
    // finance range; the -200 scheme below is not tried.
    if (withSortIds) {
        if (id == -11) return CStrategyData::kMarkColumn;
        if (id == -12) return CStrategyData::kIndustryColumn;
        return -1;
    }
    // Ids from -200 downwards name a column directly: -200 is column 0 and -205 is column 5. An id
    // such as -150 comes out as -50 and is turned into -1. There is no upper limit here, so
    // callers check the column against the table.
    const int col = -static_cast<int>(id) - 200;
    return col >= 0 ? col : -1;
}

// This form walks the stock table, so the rows come out in ascending stock id. It reads
// g_MyStocksArray without the lock and therefore belongs on the user-interface thread. Without a
// mark manager each mark is 0. The title and time strings are left untouched.
int CStrategyFile::LoadFinanceFile(const char*, StratColumnArray& columns, CPtrArray& rows, CString&,
                                   CString&, UserDefMarkManger* marks) {
    StartTable(columns, rows, kAllColumns);
    // Without finance data the table ends up empty, columns included, so HaveData answers 0
    // afterwards.
    if (g_MymapFinanceData.IsEmpty()) {
        Free(columns, rows);
        return 0;
    }
    // Sized for the largest possible number of rows first; skipped stocks do not advance n, and
    // the surplus is cut off after the loop.
    SizeRows(rows, kAllColumns, g_MyStocksArray.GetSize());
    INT_PTR n = 0;
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
        CStock* stock = g_MyStocksArray[i];
        if (!stock || stock->m_szName[0] == '\0') continue;
        const LONG type = marks ? marks->GetDataType(stock->GetID()) : 0;
        FillRow(rows, n++, kAllColumns, *stock, type);
    }
    SizeRows(rows, kAllColumns, n);
    return 1;
}

// This form walks the finance map instead, so the row order is the map's own and a stock without
// finance data gets no row. It has the finance columns only, without mark and industry.
int CStrategyFile::LoadFinanceFile(const char*, StratColumnArray& columns, CPtrArray& rows, CString&,
                                   CString&) {
    StartTable(columns, rows, kFinanceColumns);
    if (g_MymapFinanceData.IsEmpty()) {
        Free(columns, rows);
        return 0;
    }
    SizeRows(rows, kFinanceColumns, g_MymapFinanceData.GetCount());
    INT_PTR n = 0;
    for (const auto* pair = g_MymapFinanceData.PGetFirstAssoc(); pair;
         pair = g_MymapFinanceData.PGetNextAssoc(pair)) {
        // A finance entry whose stock is not in the stock table is passed over, which is why the
        // arrays are shortened to n below.
        if (CStock* stock = g_MyGetStock(pair->key)) FillRow(rows, n++, kFinanceColumns, *stock, 0);
    }
    SizeRows(rows, kFinanceColumns, n);
    return 1;
}

// Adds the column description and its text array together, which keeps rows exactly one entry
// longer than columns. The id array must already be in place. A kind other than "number" or
// "long", null included, makes a text column.
int CStrategyFile::AddStratColumn(const char* name, int width, const char* kind, const char* text,
                                  StratColumnArray& columns, CPtrArray& rows) {
    StratColumn column{};
    UserDefMarkManger::SafeStrCopy(column.szName, sizeof column.szName, name);
    UserDefMarkManger::SafeStrCopy(column.szText, sizeof column.szText, text);
    column.nWidth = width;
    const std::string_view k = kind ? kind : "";
    column.nKind = k == "number" ? STRAT_KIND_NUMBER : k == "long" ? STRAT_KIND_LONG : STRAT_KIND_TEXT;
    // These two titles override the kind and width passed in, so the test has to come after both
    // are set.
    if (std::strcmp(column.szName, "报告年度") == 0 || std::strcmp(column.szName, "报告季度") == 0) {
        column.nKind = STRAT_KIND_NUMBER;
        column.nWidth = 14;
    }
    columns.Add(column);
    auto* texts = new CStringArray;
    texts->SetSize(0, 1000);
    rows.Add(texts);
    return 1;
}

void CStrategyFile::Free(StratColumnArray& columns, CPtrArray& rows) {
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        // The entries are untyped pointers, so the position alone tells which type to delete: ids
        // in entry 0, texts in the others.
        if (i == 0) {
            delete static_cast<CDWordArray*>(rows[i]);
        } else {
            delete static_cast<CStringArray*>(rows[i]);
        }
    }
    // Emptying both lists leaves no deleted pointer behind, so calling Free again on the same
    // table does nothing.
    rows.RemoveAll();
    columns.RemoveAll();
}

void CStrategyFile::Free(CPtrArray& classifications) {
    for (void* p : classifications) {
        auto* entry = static_cast<StratClassify*>(p);
        if (!entry) continue;
        // The item list belongs to its entry and has to go before the entry that points to it.
        delete entry->pItems;
        delete entry;
    }
    classifications.RemoveAll();
}

int CStrategyFile::LoadBaseFile(StratColumnArray& columns, CPtrArray& rows) {
    Free(columns, rows);
    return 0;
}

int CStrategyFile::Load(const char*, StratColumnArray& columns, CPtrArray& rows, CString& title,
                        CString& time) {
    Free(columns, rows);
    title.Empty();
    time.Empty();
    return 0;
}

int CStrategyFile::LoadClassify(const char*, CPtrArray&) {
    return 0;
}

// ---- CStrategyData ----

CStrategyData::CStrategyData() : m_pUserDefMark(new UserDefMarkManger) {
    m_pUserDefMark->m_pOwner = this;
}

// The row arrays are held as bare pointers that the list does not delete itself, so ReInit has to
// free them here.
CStrategyData::~CStrategyData() {
    ReInit();
    delete m_pUserDefMark;
}

int CStrategyData::Load() {
    if (!m_pGroup || m_nMode != 0) return 0;
    // The marker alone is not enough: after ReInit the columns are gone, HaveData answers 0 and
    // the table is built again. A load that found no finance data leaves the same state, so the
    // next call tries once more.
    if (m_nLoaded == kLoadedMarker && HaveData()) return 1;
    m_nLoaded = kLoadedMarker;
    return CStrategyFile::LoadFinanceFile("", m_arrColumns, m_arrRows, m_strTitle, m_strTime, m_pUserDefMark);
}

int CStrategyData::LoadFinance() {
    CStrategyFile::LoadBaseFile(m_arrColumns, m_arrRows);
    return 0;
}

void CStrategyData::ReInit() {
    CStrategyFile::Free(m_arrColumns, m_arrRows);
}

// Judged by the columns, not the rows: a table that was built but holds no stock still counts as
// data.
int CStrategyData::HaveData() const {
    return m_arrColumns.IsEmpty() ? 0 : 1;
}

int CStrategyData::GetColSize() const {
    return static_cast<int>(m_arrColumns.GetSize());
}

int CStrategyData::GetRecordSize() const {
    const CDWordArray* ids = Ids();
    return ids ? static_cast<int>(ids->GetSize()) : 0;
}

const CDWordArray* CStrategyData::Ids() const {
    return m_arrRows.IsEmpty() ? nullptr : static_cast<const CDWordArray*>(m_arrRows[0]);
}

// Null for a column outside the table, which the callers take as "no such cell"; both lists are
// checked because the text array sits one entry further on.
const CStringArray* CStrategyData::Column(int col) const {
    if (col < 0 || col >= GetColSize() || col + 1 >= m_arrRows.GetSize()) return nullptr;
    return static_cast<const CStringArray*>(m_arrRows[col + 1]);
}

CString CStrategyData::GetColName(int col) const {
    if (col < 0 || col >= GetColSize()) return CString();
    return CString(m_arrColumns[col].szName);
}

CString CStrategyData::Field2String(short id) const {
    // Sort ids are not resolved here: -11 gives column -1 and so an empty name.
    return GetColName(CStrategyFile::FieldToColumn(id, false));
}

short CStrategyData::GetValueWidth(short id) const {
    const int col = CStrategyFile::FieldToColumn(id, false);
    if (col < 0 || col >= GetColSize()) return 0;
    return static_cast<short>(m_arrColumns[col].nWidth);
}

unsigned CStrategyData::GetDTAlign(short id) const {
    const int col = CStrategyFile::FieldToColumn(id, false);
    if (col < 0 || col >= GetColSize()) return 0;
    const int32_t kind = m_arrColumns[col].nKind;
    return kind == STRAT_KIND_LONG || kind == STRAT_KIND_NUMBER ? 2u : 0u;
}

CString CStrategyData::GetCellData(int row, int col) const {
    const CStringArray* texts = Column(col);
    if (!texts || row < 0 || row >= texts->GetSize()) return CString();
    return texts->GetAt(row);
}

// An index is refused only in market 0; in other markets it passes like a stock.
CStock* CStrategyData::QueryableStock(LONG stockId) {
    CStock* stock = g_MyGetStock(stockId);
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) return nullptr;
    return stock;
}

// The two kinds of blank differ: "-" means that the table is empty or has no row for this stock,
// an empty string that the stock is unknown, is a market 0 index, or that the field has no column.
// The empty table is tested first, so it gives "-" even for an unknown stock.
CString CStrategyData::GetCellData(LONG stockId, short id) const {
    if (GetRecordSize() == 0) return CString("-");
    if (!QueryableStock(stockId)) return CString();
    const int row = GetPos(stockId);
    if (row < 0) return CString("-");
    return GetCellData(row, CStrategyFile::FieldToColumn(id, false));
}

LONG CStrategyData::GetStockID(int row) const {
    const CDWordArray* ids = Ids();
    if (!ids || row < 0 || row >= ids->GetSize()) return -1;
    return static_cast<LONG>(ids->GetAt(row));
}

int CStrategyData::GetPos(LONG stockId) const {
    const CDWordArray* ids = Ids();
    if (!ids || ids->IsEmpty() || !QueryableStock(stockId)) return -1;
    const DWORD wanted = static_cast<DWORD>(stockId);
    const DWORD* first = ids->GetData();
    const DWORD* last = first + ids->GetSize();
    // A linear search, because after Sort the ids are generally no longer in ascending order.
    const DWORD* found = std::find(first, last, wanted);
    return found == last ? -1 : static_cast<int>(found - first);
}

// Changes the text of one cell in place. The rows are not sorted again, even if the table was last
// sorted by mark.
int CStrategyData::ModefyDefMarket(LONG stockId, LONG type) {
    if (GetRecordSize() == 0 || !QueryableStock(stockId)) return 0;
    const int row = GetPos(stockId);
    // The table may stop short of the mark column, so the cast below is reached only once the
    // column count shows that its array exists.
    if (row < 0 || GetColSize() <= kMarkColumn) return 0;
    CString text;
    text.Format("%d", static_cast<int>(type));
    static_cast<CStringArray*>(m_arrRows[kMarkColumn + 1])->SetAt(row, text);
    return 1;
}

// An id of 0 sorts by code, other ids go through FieldToColumn with sort ids allowed. A direction
// of 1 is ascending, 0 keeps the row order, and any other value is descending.
void CStrategyData::Sort(int id, char dir) {
    const signed char direction = static_cast<signed char>(dir);
    const bool byCode = id == 0;
    int col = -1;
    if (!byCode) {
        col = CStrategyFile::FieldToColumn(static_cast<short>(id), true);
        // An unknown column ends the call before anything changes, the owner's member order
        // included.
        if (col < 0 || !Column(col)) return;
    }
    const CDWordArray* ids = Ids();
    const size_t n = ids ? static_cast<size_t>(ids->GetSize()) : 0;

    // The new row order as old row numbers. Positions are plain ints: tables of any size sort.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // When there is nothing to sort the arrays stay as they are, but the owner is still brought
    // into the table's order at the end.
    if (direction != 0 && n > 1) {
        const DWORD* rowIds = ids->GetData();
        const auto stockId = [rowIds](int r) { return static_cast<LONG>(rowIds[r]); };
        if (byCode) {
            // By the code without the market; equal codes of different markets put the later row
            // first when ascending and the earlier first when descending.
            const auto code = [&](int r) { return stockId(r) % 1000000; };
            if (direction == 1) {
                // With id 1 in row 0 and id 1000001 in row 1 both codes are 1, so row 1 comes
                // first here and row 0 first in the descending branch.
                std::sort(order.begin(), order.end(),
                          [&](int a, int b) { return code(a) != code(b) ? code(a) < code(b) : a > b; });
            } else {
                std::sort(order.begin(), order.end(),
                          [&](int a, int b) { return code(a) != code(b) ? code(a) > code(b) : a < b; });
            }
        } else {
            const CStringArray& texts = *Column(col);
            const int32_t kind = m_arrColumns[col].nKind;
            // The keys are parsed once for each row, since the sort compares a row many times.
            // They are indexed by old row number, like order.
            std::vector<double> numbers;
            std::vector<long long> integers;
            if (kind == STRAT_KIND_NUMBER) {
                numbers.resize(n);
                for (size_t r = 0; r < n; ++r) numbers[r] = NumberKey(texts[static_cast<INT_PTR>(r)]);
            } else if (kind == STRAT_KIND_LONG) {
                integers.resize(n);
                for (size_t r = 0; r < n; ++r) integers[r] = IntegerKey(texts[static_cast<INT_PTR>(r)]);
            }
            const auto compareValues = [&](int a, int b) -> int {
                if (kind == STRAT_KIND_NUMBER)
                    return numbers[a] < numbers[b] ? -1 : numbers[a] > numbers[b] ? 1 : 0;
                if (kind == STRAT_KIND_LONG)
                    return integers[a] < integers[b] ? -1 : integers[a] > integers[b] ? 1 : 0;
                const int c = texts[a].View().compare(texts[b].View());
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            };
            // Equal values: the smaller stock id first in both directions.
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                int c = compareValues(a, b);
                // Only the value comparison is reversed, not the ties below. 320,000,000 and
                // 340,000,000 are both stored as "3亿", so they compare equal and their stock ids
                // decide, whichever way the sort runs.
                if (direction != 1) c = -c;
                if (c != 0) return c < 0;
                if (stockId(a) != stockId(b)) return stockId(a) < stockId(b);
                // The row number settles rows with the same id, so no two rows are equal and the
                // result does not depend on std::sort, which keeps no order among equals.
                return a < b;
            });
        }

        // Rebuild every array in the new order.
        for (INT_PTR e = 0; e < m_arrRows.GetSize(); ++e) {
            if (e == 0) {
                const auto* old = static_cast<CDWordArray*>(m_arrRows[0]);
                auto* sorted = new CDWordArray;
                sorted->SetSize(static_cast<INT_PTR>(n), 1000);
                // New row r takes old row order[r]: with order 2, 0, 1 the former row 2 comes
                // first.
                for (size_t r = 0; r < n; ++r) sorted->SetAt(static_cast<INT_PTR>(r), old->GetAt(order[r]));
                // ids, rowIds and the stockId lambda refer to the array deleted here, so the
                // comparisons must be finished by now; n is a separate copy and stays usable.
                delete old;
                m_arrRows[0] = sorted;
            } else {
                auto* old = static_cast<CStringArray*>(m_arrRows[e]);
                auto* sorted = new CStringArray;
                sorted->SetSize(old->GetSize(), 1000);
                for (size_t r = 0; r < n && static_cast<INT_PTR>(r) < old->GetSize(); ++r) {
                    // Swapping hands the string over instead of copying it. That works because
                    // order names each old row once and the old array is deleted right after.
                    std::swap(sorted->ElementAt(static_cast<INT_PTR>(r)), old->ElementAt(order[r]));
                }
                delete old;
                m_arrRows[e] = sorted;
            }
        }
    }
    // Must follow the rebuild, as it reads the new order through GetStockID.
    ReorderOwner();
}

// The owner's members in the table's order, then its members that are not in the table in
// ascending id order (former order among equal ids). A member whose stock is gone (neither its
// id nor the id + 1000000 has one) is left out rather than kept as a null stock.
void CStrategyData::ReorderOwner() {
    if (!m_pGroup) return;
    std::vector<LONG> oldIds;
    std::vector<CStock*> oldStocks;
    // Only the ids are used from here on. The stocks are looked up again, so the list handed back
    // holds the pointers the stock table has now.
    m_pGroup->GetStrategyMembers(oldIds, oldStocks);

    // Where each id stands among the former members, in former order.
    std::unordered_map<LONG, std::vector<size_t>> where;
    // Former members 5, 1, 5 give id 5 the positions 0 and 2, so an id that occurs twice is not
    // lost.
    for (size_t i = 0; i < oldIds.size(); ++i) where[oldIds[i]].push_back(i);
    std::unordered_map<LONG, size_t> taken;
    std::vector<bool> used(oldIds.size(), false);

    std::vector<LONG> ids;
    std::vector<CStock*> stocks;
    ids.reserve(oldIds.size());
    stocks.reserve(oldIds.size());
    const int rows = GetRecordSize();
    for (int r = 0; r < rows; ++r) {
        const LONG id = GetStockID(r);
        CStock* stock = g_MyGetStock(id);
        // The member stays unused and gets another chance below, where id + 1000000 is tried as
        // well.
        if (!stock) continue;
        const auto found = where.find(id);
        if (found == where.end()) continue;
        size_t& next = taken[id];
        // Each table row uses up one position of its id, and a row beyond the last position adds
        // nothing. Members 5, 5 with a single table row for 5 leave the second one for the rest
        // list.
        if (next >= found->second.size()) continue;
        used[found->second[next++]] = true;
        ids.push_back(id);
        stocks.push_back(stock);
    }

    std::vector<size_t> rest;
    for (size_t i = 0; i < oldIds.size(); ++i) {
        if (!used[i]) rest.push_back(i);
    }
    std::stable_sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return oldIds[a] < oldIds[b]; });
    for (size_t i : rest) {
        const LONG id = oldIds[i];
        CStock* stock = g_MyGetStock(id);
        // Member 5 without a stock of its own is given stock 1000005, but the id list still
        // receives 5, the id the owner knew.
        if (!stock) stock = g_MyGetStock(id + 1000000);
        if (!stock) continue;
        ids.push_back(id);
        stocks.push_back(stock);
    }
    // Ids and stocks were added in pairs, so the two lists have equal length and matching
    // positions.
    m_pGroup->SetStrategyMembers(ids, stocks);
}
