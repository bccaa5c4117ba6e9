#include "src/stockdb/StrategyData.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/UserDefMark.h"

#include "src/appstate/FinanceData.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A stock group as the group library keeps one: member ids and stocks of one length.
class FakeGroup : public CStrategyOwner {
public:
    void GetStrategyMembers(std::vector<LONG>& ids, std::vector<CStock*>& stocks) override {
        ids = m_ids;
        stocks = m_stocks;
    }
    void SetStrategyMembers(const std::vector<LONG>& ids, const std::vector<CStock*>& stocks) override {
        m_ids = ids;
        m_stocks = stocks;
        ++m_rebuilds;
    }
    void SetMembers(const std::vector<LONG>& ids) {
        m_ids = ids;
        m_stocks.clear();
        for (LONG id : ids) m_stocks.push_back(g_MyGetStock(id));
    }

    std::vector<LONG> m_ids;
    std::vector<CStock*> m_stocks;
    int m_rebuilds = 0;
};

// The cell of a stock in the column of a field id. LONG is int here, so int arguments would pick
// the (row, column) overload; callers pass a stock id and a 16-bit field id.
CString Cell(const CStrategyData& table, LONG stockId, short id) {
    return table.GetCellData(stockId, id);
}

// Finance slot of a finance id in FinanceData_t::m_fData.
int Slot(int financeId) {
    return financeId <= 93 ? financeId - 90 : financeId - 91;
}

class StrategyDataTest : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
        fs::create_directories(testsupport::ProgramFolder() / "defineuser" / "mark");
        g_MyRemoveStocks();
        g_MymapFinanceData.RemoveAll();
    }
    void TearDown() override {
        g_MyRemoveStocks();
        g_MymapFinanceData.RemoveAll();
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
    }

    static CStock* AddStock(LONG id, const char* name) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName(name);
        stock->Init();
        g_MyInsetStock(stock);
        return g_MyGetStock(id);
    }
    // Sets one finance figure of a stock (other figures 0).
    static void SetFinance(LONG id, int financeId, float value) {
        FinanceData_t row{};
        if (const auto* pair = g_MymapFinanceData.PLookup(id)) row = pair->value;
        row.m_lStockID = id;
        row.m_fData[Slot(financeId)] = value;
        g_MymapFinanceData.SetAt(id, row);
    }
    // The ids of the table's rows, in order.
    static std::vector<LONG> RowIds(const CStrategyData& table) {
        std::vector<LONG> ids;
        for (int r = 0; r < table.GetRecordSize(); ++r) ids.push_back(table.GetStockID(r));
        return ids;
    }
    // A loaded table with the stocks 1 (the Shanghai composite), 600000, 600036, 1000001 and
    // 1000002 plus a stock without a name.
    void LoadFiveStocks(CStrategyData& table) {
        AddStock(1, "上证指数");
        AddStock(600000, "浦发银行");
        AddStock(600036, "招商银行");
        AddStock(1000001, "平安银行");
        AddStock(1000002, "万科A");
        AddStock(600001, "");
        SetFinance(600000, 101, 0.5f);
        SetFinance(600036, 101, 1.25f);
        SetFinance(1000001, 101, 0.5f);
        SetFinance(1000002, 101, -0.1f);
        SetFinance(600000, 95, 250000);  // total assets in units of 10000
        SetFinance(600036, 95, 9999);
        SetFinance(1000001, 95, 10000);
        SetFinance(1000002, 95, 9000);
        table.m_pGroup = &m_group;
        ASSERT_EQ(table.Load(), 1);
    }

    FakeGroup m_group;
};

TEST_F(StrategyDataTest, LoadBuildsThirteenColumnsOfText) {
    CStrategyData table;
    EXPECT_EQ(table.Load(), 0);  // no owner
    LoadFiveStocks(table);
    ASSERT_EQ(table.GetColSize(), 13);
    struct Column {
        const char* title;
        short width;
        int32_t kind;
    };
    const Column columns[] = {
        {"总股本", 9, 4},      {"流通A股\t", 9, 4},   {"流通B股", 9, 4},   {"总资产", 11, 4},
        {"资本公积金", 12, 4}, {"主营收入", 11, 4},   {"股东权益", 11, 4}, {"净利润", 11, 4},
        {"未分利润", 11, 4},   {"每股净资产", 12, 4}, {"每股收益", 11, 4}, {"自定义标志", 5, 3},
        {"行业", 6, 3},
    };
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(table.GetColName(c), columns[c].title) << c;
        EXPECT_EQ(table.m_arrColumns[c].nWidth, columns[c].width) << c;
        EXPECT_EQ(table.m_arrColumns[c].nKind, columns[c].kind) << c;
        EXPECT_EQ(table.GetValueWidth(static_cast<short>(-200 - c)), columns[c].width) << c;
    }

    // Every named stock in table order; the one without a name is left out.
    EXPECT_EQ(RowIds(table), (std::vector<LONG>{1, 600000, 600036, 1000001, 1000002}));

    // A stock whose figures are all zero (the index) and the 万/亿 boundaries of total assets.
    const int zero = 0;  // the index (id 1): an index has no finance figures
    for (int c : {0, 1, 2, 5, 8, 9, 10}) EXPECT_EQ(table.GetCellData(zero, c), "0.00") << c;
    for (int c : {3, 4, 6, 7}) EXPECT_EQ(table.GetCellData(zero, c), "0万") << c;
    EXPECT_EQ(Cell(table, 600000, 95), "25亿");
    EXPECT_EQ(Cell(table, 600036, 95), "9999万");
    EXPECT_EQ(Cell(table, 1000001, 95), "10000万");
    EXPECT_EQ(Cell(table, 600036, 101), "1.25");
    EXPECT_EQ(Cell(table, 600036, -211), "0");   // unmarked
    EXPECT_EQ(Cell(table, 600036, -212), "-1");  // no industry

    // Loaded once: later finance changes show only after ReInit.
    SetFinance(600036, 101, 9.0f);
    EXPECT_EQ(table.Load(), 1);
    EXPECT_EQ(Cell(table, 600036, 101), "1.25");
    table.ReInit();
    EXPECT_EQ(table.HaveData(), 0);
    EXPECT_EQ(table.Load(), 1);
    EXPECT_EQ(Cell(table, 600036, 101), "9.00");

    // Without finance data the table stays empty.
    g_MymapFinanceData.RemoveAll();
    table.ReInit();
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(table.GetColSize(), 0);
    EXPECT_EQ(table.GetRecordSize(), 0);
    table.m_nMode = 1;
    EXPECT_EQ(table.Load(), 0);
}

TEST_F(StrategyDataTest, QueriesOutOfRangeGiveEmptyAnswers) {
    CStrategyData table;
    EXPECT_EQ(Cell(table, 600000, 95), "-");  // no rows
    EXPECT_EQ(table.GetStockID(0), -1);
    EXPECT_EQ(table.GetPos(600000), -1);
    LoadFiveStocks(table);

    EXPECT_EQ(table.GetColName(13), "");
    EXPECT_EQ(table.GetColName(-1), "");
    EXPECT_EQ(table.Field2String(95), "总资产");
    EXPECT_EQ(table.Field2String(93), "总股本");  // a finance id without a column: column 0
    EXPECT_EQ(table.Field2String(-212), "行业");
    EXPECT_EQ(table.Field2String(-213), "");
    EXPECT_EQ(table.Field2String(5), "");
    EXPECT_EQ(table.GetValueWidth(105), 12);
    EXPECT_EQ(table.GetValueWidth(-11), 0);
    EXPECT_EQ(table.GetDTAlign(101), 2u);
    EXPECT_EQ(table.GetDTAlign(-211), 2u);
    EXPECT_EQ(table.GetDTAlign(-300), 0u);
    EXPECT_EQ(table.GetCellData(0, 13), "");
    EXPECT_EQ(table.GetCellData(5, 0), "");
    EXPECT_EQ(table.GetCellData(-1, 0), "");

    EXPECT_EQ(Cell(table, 1, 95), "");         // the Shanghai composite index
    EXPECT_EQ(Cell(table, 600001, 95), "-");   // a stock that is not in the table
    EXPECT_EQ(Cell(table, 2000001, 95), "");   // an unknown stock
    EXPECT_EQ(Cell(table, 600036, -250), "");  // no such column
    EXPECT_EQ(table.GetPos(1), -1);
    EXPECT_EQ(table.GetPos(1000002), 4);
    EXPECT_EQ(table.GetStockID(5), -1);
}

TEST_F(StrategyDataTest, SortByColumnsAndByCode) {
    CStrategyData table;
    LoadFiveStocks(table);
    struct Case {
        int id;
        char dir;
        std::vector<LONG> expected;
    };
    const Case cases[] = {
        // 每股收益: equal values keep the smaller id first in both directions (the index has 0).
        {101, 1, {1000002, 1, 600000, 1000001, 600036}},
        {101, -1, {600036, 600000, 1000001, 1, 1000002}},
        {101, static_cast<char>(255), {600036, 600000, 1000001, 1, 1000002}},
        // 总资产 in 万 and 亿: 9000万 < 9999万 < 10000万 < 25亿.
        {95, 1, {1, 1000002, 600036, 1000001, 600000}},
        // By code: equal codes (1 and 1000001, rows 0 and 3 as loaded) put the later row first
        // ascending, the earlier first descending.
        {0, 1, {1000001, 1, 1000002, 600000, 600036}},
        {0, -1, {600036, 600000, 1000002, 1, 1000001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << static_cast<int>(c.dir));
        table.ReInit();  // each case starts from the stock table's order
        ASSERT_EQ(table.Load(), 1);
        table.Sort(c.id, c.dir);
        EXPECT_EQ(RowIds(table), c.expected);
        // Every column moved with its row.
        EXPECT_EQ(table.GetCellData(table.GetPos(600000), 3), "25亿");
        EXPECT_EQ(table.GetCellData(table.GetPos(600036), 10), "1.25");
    }

    // Direction 0 and unknown ids leave the rows as they are.
    const std::vector<LONG> before = RowIds(table);
    table.Sort(101, 0);
    EXPECT_EQ(RowIds(table), before);
    table.Sort(5, 1);
    table.Sort(-13, 1);
    EXPECT_EQ(RowIds(table), before);
}

TEST_F(StrategyDataTest, SortReordersTheOwnerGroup) {
    CStrategyData table;
    LoadFiveStocks(table);
    AddStock(1600002, "沪二");  // only its id + 1000000 stands for member 600002
    // Members: some table stocks, the unnamed stock (not in the table), an id whose stock is
    // found one market up, and an id without any stock.
    m_group.SetMembers({1000002, 600001, 600036, 600002, 1000001, 777});

    table.Sort(101, 1);  // table: 1000002, 1, 600000, 1000001, 600036
    EXPECT_EQ(m_group.m_ids, (std::vector<LONG>{1000002, 1000001, 600036, 600001, 600002}));
    ASSERT_EQ(m_group.m_stocks.size(), 5u);
    EXPECT_EQ(m_group.m_stocks[0], g_MyGetStock(1000002));
    EXPECT_EQ(m_group.m_stocks[3], g_MyGetStock(600001));
    EXPECT_EQ(m_group.m_stocks[4], g_MyGetStock(1600002));

    // Direction 0 keeps the rows and still rebuilds the group in the table's order.
    m_group.SetMembers({600036, 1000001});
    const int rebuilds = m_group.m_rebuilds;
    table.Sort(101, 0);
    EXPECT_EQ(m_group.m_rebuilds, rebuilds + 1);
    EXPECT_EQ(m_group.m_ids, (std::vector<LONG>{1000001, 600036}));
}

TEST_F(StrategyDataTest, TablesBeyondSixteenBitRowsSortWhole) {
    // More rows than a 16-bit position can name: every row must still land in order.
    constexpr int kRows = 40000;
    g_MymapFinanceData.InitHashTable(65521);  // sized as the finance loader sizes it
    for (int i = 0; i < kRows; ++i) {
        const LONG id = (i < kRows / 2 ? 0 : 1000000) + 100000 + i;  // ascending, codes all distinct
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        std::strcpy(stock->m_szName, "S");
        g_MyStocksArray.Add(stock);  // ascending ids: appending keeps the table sorted
        FinanceData_t row{};
        row.m_lStockID = id;
        row.m_fData[Slot(101)] = static_cast<float>((i * 7919) % 1000) / 100;
        g_MymapFinanceData.SetAt(id, row);
    }
    std::vector<LONG> members;
    for (int i = 0; i < kRows; i += 3) members.push_back(g_MyStocksArray[i]->GetID());
    m_group.SetMembers(members);

    CStrategyData table;
    table.m_pGroup = &m_group;
    ASSERT_EQ(table.Load(), 1);
    ASSERT_EQ(table.GetRecordSize(), kRows);

    table.Sort(101, -1);
    for (int r = 1; r < kRows; ++r) {
        const double a = std::stod(table.GetCellData(r - 1, 10).GetString());
        const double b = std::stod(table.GetCellData(r, 10).GetString());
        ASSERT_TRUE(a > b || (a == b && table.GetStockID(r - 1) < table.GetStockID(r))) << r;
    }
    std::unordered_map<LONG, int> position;
    for (int r = 0; r < kRows; ++r) position[table.GetStockID(r)] = r;
    ASSERT_EQ(m_group.m_ids.size(), members.size());
    for (size_t i = 1; i < m_group.m_ids.size(); ++i) {
        ASSERT_LT(position.at(m_group.m_ids[i - 1]), position.at(m_group.m_ids[i])) << i;
    }

    table.Sort(0, 1);
    for (int r = 1; r < kRows; ++r) {
        ASSERT_LT(table.GetStockID(r - 1) % 1000000, table.GetStockID(r) % 1000000) << r;
    }
}

TEST_F(StrategyDataTest, MarksThroughTheTablesManagerShowAtOnce) {
    CStrategyData table;
    LoadFiveStocks(table);
    UserDefMarkManger& marks = *table.m_pUserDefMark;
    EXPECT_EQ(marks.m_pOwner, &table);

    marks.AddItem(600036, 3, "");
    EXPECT_EQ(Cell(table, 600036, -211), "3");
    EXPECT_EQ(g_MyGetStock(600036)->m_lUserMark, 3);

    // No record to modify: nothing is stored, but the table and the stock show the type.
    marks.ModifyType(1000002, 5, "");
    EXPECT_EQ(marks.GetDataType(1000002), 0);
    EXPECT_EQ(Cell(table, 1000002, -211), "5");
    EXPECT_EQ(g_MyGetStock(1000002)->m_lUserMark, 5);

    marks.Delete(600036);
    EXPECT_EQ(Cell(table, 600036, -211), "0");
    EXPECT_EQ(table.ModefyDefMarket(1, 2), 0);       // the Shanghai composite index
    EXPECT_EQ(table.ModefyDefMarket(600001, 2), 0);  // not in the table
    EXPECT_EQ(table.ModefyDefMarket(1000001, 7), 1);
    EXPECT_EQ(Cell(table, 1000001, -211), "7");

    // Sorting by the mark column compares the marks as integers; a new table reads the marks.
    table.Sort(-11, -1);
    EXPECT_EQ(RowIds(table).front(), 1000001);
    CStrategyData other;
    other.m_pGroup = &m_group;
    ASSERT_EQ(other.Load(), 1);
    EXPECT_EQ(Cell(other, 600036, -211), "0");
    marks.AddItem(600000, 6, "");
    EXPECT_EQ(Cell(other, 600000, -211), "0");  // each table's column follows its own manager
    EXPECT_EQ(other.m_pUserDefMark->GetDataType(600000), 6);
}

// The column builder: kinds by name, the two report columns forced to numbers of width 14, texts
// cut to their fields, and one text array per column.
TEST_F(StrategyDataTest, AddStratColumnKindsWidthsAndTexts) {
    StratColumnArray columns;
    CPtrArray rows;
    rows.Add(new CDWordArray);
    struct Case {
        const char* name;
        int width;
        const char* kind;
        const char* text;
        const char* storedName;
        int32_t storedWidth;
        int32_t storedKind;
        const char* storedText;
    };
    const std::string longName(40, 'N');
    const Case cases[] = {
        {"市盈率", 8, "number", "", "市盈率", 8, STRAT_KIND_NUMBER, ""},
        {"代码", 6, "long", "x", "代码", 6, STRAT_KIND_LONG, "x"},
        {"名称", 10, "text", "", "名称", 10, STRAT_KIND_TEXT, ""},
        {"备注", 4, nullptr, nullptr, "备注", 4, STRAT_KIND_TEXT, ""},
        {"报告年度", 3, "text", "", "报告年度", 14, STRAT_KIND_NUMBER, ""},
        {"报告季度", 5, "long", "", "报告季度", 14, STRAT_KIND_NUMBER, ""},
        {longName.c_str(), 7, "Number", "abcdefghij", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", 7, STRAT_KIND_TEXT,
         "abcdefg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName);
        EXPECT_EQ(CStrategyFile::AddStratColumn(c.name, c.width, c.kind, c.text, columns, rows), 1);
        const StratColumn& added = columns[columns.GetSize() - 1];
        EXPECT_STREQ(added.szName, c.storedName);
        EXPECT_EQ(added.nWidth, c.storedWidth);
        EXPECT_EQ(added.nKind, c.storedKind);
        EXPECT_STREQ(added.szText, c.storedText);
        ASSERT_EQ(rows.GetSize(), columns.GetSize() + 1);
        EXPECT_EQ(static_cast<CStringArray*>(rows[rows.GetSize() - 1])->GetSize(), 0);
    }
    CStrategyFile::Free(columns, rows);
    EXPECT_EQ(columns.GetSize(), 0);
    EXPECT_EQ(rows.GetSize(), 0);
}

// The builder without marks and industry: eleven columns, one row per finance row whose stock
// exists (named or not), in the finance map's order.
TEST_F(StrategyDataTest, FinanceFileBuilderWithoutMarksTakesTheFinanceRows) {
    AddStock(600000, "浦发银行");  // no finance row: no row
    AddStock(600036, "招商银行");
    AddStock(1000001, "平安银行");
    AddStock(600001, "");  // unnamed, but it has a finance row
    SetFinance(600036, 95, 250000);
    SetFinance(600036, 101, 1.25f);
    SetFinance(1000001, 95, 9999);
    SetFinance(600001, 101, 0.5f);
    SetFinance(777777, 101, 3.0f);  // no such stock: no row

    StratColumnArray columns;
    CPtrArray rows;
    CString title = "old title", time = "old time";
    ASSERT_EQ(CStrategyFile::LoadFinanceFile("ignored", columns, rows, title, time), 1);
    ASSERT_EQ(columns.GetSize(), 11);
    EXPECT_STREQ(columns[10].szName, "每股收益");
    ASSERT_EQ(rows.GetSize(), 12);
    std::vector<LONG> expected;
    for (const auto* pair = g_MymapFinanceData.PGetFirstAssoc(); pair;
         pair = g_MymapFinanceData.PGetNextAssoc(pair)) {
        if (pair->key != 777777) expected.push_back(pair->key);
    }
    const auto* ids = static_cast<CDWordArray*>(rows[0]);
    std::vector<LONG> got;
    for (INT_PTR r = 0; r < ids->GetSize(); ++r) got.push_back(static_cast<LONG>(ids->GetAt(r)));
    EXPECT_EQ(got, expected);
    ASSERT_EQ(got.size(), 3u);
    for (int c = 0; c < 11; ++c) EXPECT_EQ(static_cast<CStringArray*>(rows[c + 1])->GetSize(), 3) << c;
    // The cells of a row carry that stock's figures in each column's form.
    auto cell = [&](LONG id, int col) {
        const auto pos = std::find(got.begin(), got.end(), id) - got.begin();
        return CString(static_cast<CStringArray*>(rows[col + 1])->GetAt(pos));
    };
    EXPECT_EQ(cell(600036, 3), "25亿");
    EXPECT_EQ(cell(600036, 10), "1.25");
    EXPECT_EQ(cell(1000001, 3), "9999万");
    EXPECT_EQ(cell(600001, 10), "0.50");
    EXPECT_EQ(title, "old title");  // path, title and time are not used
    CStrategyFile::Free(columns, rows);

    // Without finance data: 0 and nothing built, whatever was there before.
    g_MymapFinanceData.RemoveAll();
    rows.Add(new CDWordArray);  // a table starts with its id array
    CStrategyFile::AddStratColumn("x", 1, "text", "", columns, rows);
    EXPECT_EQ(CStrategyFile::LoadFinanceFile("", columns, rows, title, time), 0);
    EXPECT_EQ(columns.GetSize(), 0);
    EXPECT_EQ(rows.GetSize(), 0);
}

// The builders with nothing to build free what the arrays held (and Load empties the texts);
// the classification list is freed entry by entry.
TEST_F(StrategyDataTest, EmptyBuildersFreeWhatTheyAreGiven) {
    auto filled = [](StratColumnArray& columns, CPtrArray& rows) {
        rows.Add(new CDWordArray);
        CStrategyFile::AddStratColumn("a", 1, "text", "", columns, rows);
        CStrategyFile::AddStratColumn("b", 1, "long", "", columns, rows);
    };
    StratColumnArray columns;
    CPtrArray rows;
    filled(columns, rows);
    EXPECT_EQ(CStrategyFile::LoadBaseFile(columns, rows), 0);
    EXPECT_EQ(columns.GetSize(), 0);
    EXPECT_EQ(rows.GetSize(), 0);

    filled(columns, rows);
    CString title = "t", time = "20240101";
    EXPECT_EQ(CStrategyFile::Load("Data\\Strategy\\Finance.ini", columns, rows, title, time), 0);
    EXPECT_EQ(columns.GetSize(), 0);
    EXPECT_EQ(rows.GetSize(), 0);
    EXPECT_EQ(title, "");
    EXPECT_EQ(time, "");

    CPtrArray classifications;
    EXPECT_EQ(CStrategyFile::LoadClassify("any", classifications), 0);
    EXPECT_EQ(classifications.GetSize(), 0);
    auto* entry = new StratClassify;
    entry->pItems = new CStringArray;
    entry->pItems->Add("x");
    classifications.Add(entry);
    classifications.Add(new StratClassify);
    CStrategyFile::Free(classifications);
    EXPECT_EQ(classifications.GetSize(), 0);

    // The table's own base loader empties a loaded table.
    CStrategyData table;
    LoadFiveStocks(table);
    EXPECT_EQ(table.LoadFinance(), 0);
    EXPECT_EQ(table.HaveData(), 0);
    EXPECT_EQ(table.GetRecordSize(), 0);
    CMapStringToString manual;
    EXPECT_EQ(table.LoadIndicatorManual(manual), 0);
    EXPECT_EQ(table.LoadClassify(), 0);
}

}  // namespace
