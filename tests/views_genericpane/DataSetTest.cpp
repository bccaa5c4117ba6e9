// The general data viewer's data sets: the reply's reader on whole, short and malformed bodies,
// and the shown table's sorting, missing figures and the rows a new reply changes.
#include "views/genericpane/DataSet.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using genericpane::CellKind;
using genericpane::DataSet;
using genericpane::DataSetTable;

// A reply body written field by field, big-endian.
class Body {
public:
    Body& U8(uint8_t v) {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Body& U16(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
    Body& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return U16(static_cast<uint16_t>(u >> 16)).U16(static_cast<uint16_t>(u));
    }
    Body& F32(float v) {
        uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        return I32(static_cast<int32_t>(u));
    }
    Body& Text(const std::string& text, size_t width) {
        std::string field = text.substr(0, width);
        field.resize(width, '\0');
        m_bytes += field;
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

struct Row {
    int32_t id;
    float price, change;
    const char* industry;
};

// A set of three columns: 现价 (price), 涨幅% (percent), 行业 (text).
Body SetBody(const std::vector<Row>& rows, const char* id = "ID_1") {
    Body b;
    b.Text(id, 36).U8(0).Text("测试数据", 32).U8(3);
    b.Text("现价", 16).U8(1).U8(2);
    b.Text("涨幅%", 16).U8(2).U8(2);
    b.Text("行业", 16).U8(0).U8(0);
    b.U16(static_cast<uint16_t>(rows.size()));
    for (const Row& r : rows) b.I32(r.id).F32(r.price).F32(r.change).Text(r.industry, 16);
    return b;
}

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stocks 600001..600004 of Shanghai.
        const char* names[] = {"浦发", "白云", "东风", "中信"};
        for (int i = 0; i < 4; ++i) {
            auto* s = new CStock;
            s->m_cMarket = 0;
            s->m_lCode = 600001 + i;
            std::strncpy(s->m_szName, names[i], sizeof s->m_szName);
            g_MyInsetStock(s);
        }
    }
    void TearDown() override { g_MyRemoveStocks(); }

    static DataSet Read(const Body& b) {
        std::optional<DataSet> set = genericpane::ReadDataSetReply(b.Bytes().data(), b.Bytes().size());
        EXPECT_TRUE(set.has_value());
        return set.value_or(DataSet{});
    }
    // The shown codes, top to bottom.
    static std::vector<std::string> Codes(const DataSetTable& t) {
        std::vector<std::string> out;
        for (int r = 0; r < t.RowCount(); ++r)
            out.push_back(t.CellText(r, DataSetTable::kCodeColumn).GetString());
        return out;
    }

    const std::vector<Row> rows = {
        {600001, 10.5f, 1.25f, "银行"},
        {600002, 0.0f, 0.0f, "医药"},  // suspended: no price, a flat change
        {600003, 7.2f, -2.5f, "汽车"},
        {600004, 22.0f, 3.0f, "银行"},
    };
};

TEST_F(DataSetTest, ReadsAWholeReply) {
    const DataSet set = Read(SetBody(rows));
    EXPECT_TRUE(set.known);
    EXPECT_EQ(set.id, "ID_1");
    EXPECT_EQ(set.title, "测试数据");
    ASSERT_EQ(set.columns.size(), 3u);
    EXPECT_EQ(set.columns[1].title, "涨幅%");
    EXPECT_EQ(set.columns[1].kind, CellKind::Percent);
    EXPECT_EQ(set.columns[2].kind, CellKind::Text);
    ASSERT_EQ(set.rows.size(), 4u);
    EXPECT_EQ(set.rows[2].stockId, 600003);
    EXPECT_FLOAT_EQ(set.rows[2].cells[1].value, -2.5f);
    EXPECT_EQ(set.rows[3].cells[2].text, "银行");
}

TEST_F(DataSetTest, DropsShortAndMalformedReplies) {
    const std::string whole = SetBody(rows).Bytes();
    struct Case {
        const char* name;
        std::string body;
    };
    Body badKind;
    badKind.Text("ID_1", 36).U8(0).Text("t", 32).U8(1).Text("x", 16).U8(9).U8(0).U16(0);
    Body tooManyColumns;
    tooManyColumns.Text("ID_1", 36).U8(0).Text("t", 32).U8(genericpane::kMaxColumns + 1);
    Body tooManyRows;
    tooManyRows.Text("ID_1", 36).U8(0).Text("t", 32).U8(0).U16(genericpane::kMaxRows + 1);
    Body rowsPastTheEnd;  // announces three rows, holds one
    rowsPastTheEnd.Text("ID_1", 36).U8(0).Text("t", 32).U8(0).U16(3).I32(600001);
    const Case cases[] = {
        {"empty", ""},
        {"inside the id", whole.substr(0, 20)},
        {"without the status", whole.substr(0, 36)},
        {"inside the columns", whole.substr(0, 36 + 1 + 32 + 1 + 18 + 5)},
        {"the last row cut", whole.substr(0, whole.size() - 1)},
        {"an unknown kind", badKind.Bytes()},
        {"more columns than the limit", tooManyColumns.Bytes()},
        {"more rows than the limit", tooManyRows.Bytes()},
        {"fewer rows than announced", rowsPastTheEnd.Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(genericpane::ReadDataSetReply(c.body.data(), c.body.size()).has_value());
    }
    // The server's "no such set": the id and nothing else.
    Body unknown;
    unknown.Text("ID_9", 36).U8(1);
    const DataSet none = Read(unknown);
    EXPECT_FALSE(none.known);
    EXPECT_EQ(none.id, "ID_9");
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(DataSetTest, SortsByAnyColumnWithMissingFiguresLast) {
    DataSetTable table;
    table.Take(Read(SetBody(rows)));
    EXPECT_EQ(Codes(table), (std::vector<std::string>{"600001", "600002", "600003", "600004"}));
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> codes;
    } cases[] = {
        // The price: the suspended stock has none and stays last both ways.
        {2, false, {"600004", "600001", "600003", "600002"}},
        {2, true, {"600003", "600001", "600004", "600002"}},
        // A flat change is a figure.
        {3, false, {"600004", "600001", "600002", "600003"}},
        {3, true, {"600003", "600002", "600001", "600004"}},
        // Texts by their bytes; equal ones keep the set's order.
        {4, true, {"600003", "600002", "600001", "600004"}},
        {DataSetTable::kCodeColumn, false, {"600004", "600003", "600002", "600001"}},
        {-1, true, {"600001", "600002", "600003", "600004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
        table.SortBy(c.column, c.ascending);
        EXPECT_EQ(Codes(table), c.codes);
    }
    // The name column sorts by the names' bytes.
    table.SortBy(DataSetTable::kNameColumn, true);
    std::vector<std::string> names;
    for (int r = 0; r < table.RowCount(); ++r)
        names.push_back(table.CellText(r, DataSetTable::kNameColumn).GetString());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(DataSetTest, CellsShowTheirFiguresColouredAndADashWithout) {
    DataSetTable table;
    table.Take(Read(SetBody(rows)));
    EXPECT_EQ(table.ColumnCount(), 5);
    EXPECT_EQ(table.ColumnTitle(0), "代码");
    EXPECT_EQ(table.ColumnTitle(1), "名称");
    EXPECT_EQ(table.ColumnTitle(3), "涨幅%");
    EXPECT_TRUE(table.IsNumberColumn(2));
    EXPECT_FALSE(table.IsNumberColumn(4));
    EXPECT_EQ(table.CellText(0, 1), "浦发");
    EXPECT_EQ(table.CellText(0, 2), "10.50");
    EXPECT_EQ(table.CellText(2, 3), "-2.50%");
    EXPECT_EQ(table.CellText(1, 2), "-");
    EXPECT_EQ(table.CellText(1, 3), "0.00%");
    // Rises red, falls green, the price in its row's colour.
    EXPECT_EQ(table.CellColour(0, 3), tablectl::kRiseColour);
    EXPECT_EQ(table.CellColour(2, 3), tablectl::kFallColour);
    EXPECT_EQ(table.CellColour(2, 2), tablectl::kFallColour);
    EXPECT_EQ(table.CellColour(1, 2), tablectl::kFlatColour);
    EXPECT_EQ(table.CellColour(0, 1), tablectl::kNameColour);
    EXPECT_EQ(table.CellText(7, 2), "");
    EXPECT_EQ(table.StockOf(7), 0);
}

TEST_F(DataSetTest, ANewReplyKeepsTheSortAndNamesOnlyTheRowsThatChanged) {
    DataSetTable table;
    table.Take(Read(SetBody(rows)));
    table.SortBy(3, false);  // change, falling: 600004, 600001, 600002, 600003
    std::vector<Row> next = rows;
    next[2].price = 7.3f;  // 600003 (shown last) moves within its place
    EXPECT_EQ(table.Take(Read(SetBody(next))), (std::vector<int>{3}));
    EXPECT_EQ(table.CellText(3, 2), "7.30");
    // A change that reorders the rows repaints the rows whose stock moved.
    next[1].change = 5.0f;  // 600002 to the top
    EXPECT_EQ(table.Take(Read(SetBody(next))), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Codes(table), (std::vector<std::string>{"600002", "600004", "600001", "600003"}));
    EXPECT_EQ(table.SortColumn(), 3);
    // Fewer rows: the rows gone repaint as empty.
    next.pop_back();
    next.pop_back();
    const std::vector<int> changed = table.Take(Read(SetBody(next)));
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(changed, (std::vector<int>{1, 2, 3}));
    // Another set repaints everything.
    EXPECT_EQ(table.Take(Read(SetBody(rows, "ID_2"))).size(), 4u);
}

}  // namespace
