/*
 * Checks the global array g_MyStocksArray, which holds stocks sorted by id, where an id is market
 * * 1000000 + code. The tests fill it through g_MyInsetStock, code-list records, the built-in
 * indices or direct array edits, then read it back with g_MyGetStock or in array order. Because
 * the array is global state, the StockTableTest fixture empties it before and after each test.
 */
#include "StockTestUtil.h"

#include "src/appstate/PacketCodec.h"
#include "src/appstate/WordLists.h"

#include <algorithm>
#include <random>

namespace {

using stocktest::NewStock;
using stocktest::StockTableTest;

// Reads the array by index instead of through the lookup, so comparing the result checks order as
// well as content. It dereferences each entry, so the array must hold no null when this is called.
std::vector<LONG> TableIds() {
    std::vector<LONG> ids;
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) ids.push_back(g_MyStocksArray[i]->GetID());
    return ids;
}

// A code-list record as the quote server sends it.
std::string CodeListRecord(LONG id, std::string_view name, float previousClose) {
    // Layout: 4 bytes of id, 1 byte of name length, the name, 4 bytes of close. An 8-byte name
    // gives a record of 17 bytes.
    std::string r(4, '\0');
    g_MyInt2Buf(r.data(), &id, 4);
    r += static_cast<char>(name.size());
    r += name;
    // Copies the float's bit pattern into an integer for g_MyInt2Buf. A plain conversion would
    // turn 10.5 into 10.
    DWORD bits;
    std::memcpy(&bits, &previousClose, 4);
    std::string close(4, '\0');
    g_MyInt2Buf(close.data(), &bits, 4);
    return r + close;
}

TEST_F(StockTableTest, InsertsInIdOrderAndFindsByBinarySearch) {
    // Ids in scrambled order, markets 0, 1, 2 and 9.
    std::vector<LONG> ids = {1399001, 600000, 1, 1000001, 2000005, 9393001, 1300001, 10, 900901, 1002001};
    std::mt19937 rng(7);
    std::shuffle(ids.begin(), ids.end(), rng);
    for (LONG id : ids) {
        const int index = g_MyInsetStock(NewStock(static_cast<signed char>(id / 1000000), id % 1000000));
        // The returned index holds only until the next insertion, as a smaller id arriving later
        // shifts this entry up, so it is checked at once.
        EXPECT_EQ(g_MyStocksArray[index]->GetID(), id);
    }
    std::vector<LONG> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(TableIds(), sorted);

    for (LONG id : ids) {
        const CStock* stock = g_MyGetStock(id);
        ASSERT_NE(stock, nullptr) << id;
        EXPECT_EQ(stock->GetID(), id);
    }
    // Below the first, between two entries, above the last.
    for (LONG id : {0, 2, 599999, 1000000, 1399002, 9999999}) EXPECT_EQ(g_MyGetStock(id), nullptr) << id;
}

TEST_F(StockTableTest, EmptyTableFindsNothing) {
    EXPECT_EQ(g_MyGetStock(1), nullptr);
    g_MyRemoveStocks();
    EXPECT_TRUE(g_MyStocksArray.IsEmpty());
}

TEST_F(StockTableTest, InsertingAKnownIdReplacesItAtTheSameIndex) {
    g_MyInsetStock(NewStock(0, 1));
    g_MyInsetStock(NewStock(0, 600000, "浦发银行"));
    g_MyInsetStock(NewStock(1, 1));
    CStock* replacement = NewStock(0, 600000, "新名字");
    // The ids are 1, 600000 and 1000001, so the replaced entry stays at index 1. The lookup must
    // then return the new object itself; copying the new name into the old one would not pass.
    EXPECT_EQ(g_MyInsetStock(replacement), 1);
    EXPECT_EQ(g_MyStocksArray.GetSize(), 3);
    EXPECT_EQ(g_MyGetStock(600000), replacement);
    EXPECT_EQ(g_MyGetStock(600000)->GetName(), CString("新名字"));
}

TEST_F(StockTableTest, TableChangedDirectlyIsStillSearched) {
    for (LONG code : {1, 3, 5}) g_MyInsetStock(NewStock(0, code));
    // Looks up once before the direct edits, so anything a search might keep between calls would
    // already exist and must not hide the entry added next.
    ASSERT_NE(g_MyGetStock(3), nullptr);
    // An insertion past the table functions, in sorted place.
    CStock* four = NewStock(0, 4);
    g_MyStocksArray.InsertAt(2, four);
    EXPECT_EQ(g_MyGetStock(4), four);
    EXPECT_NE(g_MyGetStock(5), nullptr);
    // A null entry: the search through the stocks stops there, as it always did.
    g_MyStocksArray.Add(nullptr);
    EXPECT_EQ(g_MyGetStock(1), g_MyStocksArray[0]);
    // The null has to go before TableIds runs below, since that reads the id of each entry.
    g_MyStocksArray.RemoveAt(g_MyStocksArray.GetSize() - 1);
    EXPECT_EQ(g_MyGetStock(5), g_MyStocksArray[3]);
    EXPECT_EQ(g_MyInsetStock(NewStock(0, 2)), 1);
    EXPECT_EQ(TableIds(), (std::vector<LONG>{1, 2, 3, 4, 5}));
}

TEST_F(StockTableTest, InitStocksZeroesValuesOnly) {
    CStock* stock = NewStock(0, 600000, "浦发银行");
    stock->m_fValue[0] = 10.5f;
    stock->m_fValue[199] = 3;
    stock->m_fLimitUp = 11.55f;
    g_MyInsetStock(stock);
    g_MyInitStocks();
    EXPECT_EQ(stock->m_fValue[0], 0);
    EXPECT_EQ(stock->m_fValue[199], 0);
    EXPECT_EQ(stock->m_fLimitUp, 11.55f);
    EXPECT_EQ(stock->GetName(), CString("浦发银行"));
    EXPECT_EQ(stock->m_dwType, DWORD{STOCK_SH_A});
}

TEST_F(StockTableTest, CodeListUpdatesKnownStocksInPlace) {
    CStock* held = stockdb::ApplyCodeListRecord(600000, "浦发银行", 8, 10.5f);
    ASSERT_EQ(g_MyGetStock(600000), held);
    EXPECT_EQ(held->m_fValue[0], 10.5f);
    held->m_fValue[2] = 11;  // a view's value survives the next code list

    // The same id again: the object a view holds stays valid and takes the new name.
    CStock* again = stockdb::ApplyCodeListRecord(600000, "ST浦发", 6, 9.75f);
    // Unlike g_MyInsetStock, which puts the new object in the table, a code-list record for a
    // known id changes the existing object, so pointers held elsewhere stay usable.
    EXPECT_EQ(again, held);
    EXPECT_EQ(g_MyStocksArray.GetSize(), 1);
    EXPECT_EQ(held->GetName(), CString("ST浦发"));
    EXPECT_EQ(held->m_fValue[0], 9.75f);
    EXPECT_EQ(held->m_fValue[2], 11);
    // The type follows the new name: the ST prefix adds STOCK_SH_ST to the group given by the
    // code.
    EXPECT_EQ(held->m_dwType, DWORD{STOCK_SH_A | STOCK_SH_ST});
}

TEST_F(StockTableTest, CodeListNewIdGetsMarketCodeAndKind) {
    // A name longer than 22 bytes keeps its first 22.
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    CStock* stock =
        stockdb::ApplyCodeListRecord(1300750, longName.data(), static_cast<int>(longName.size()), 1);
    EXPECT_EQ(stock->m_cMarket, 1);
    EXPECT_EQ(stock->m_lCode, 300750);
    EXPECT_EQ(stock->GetName().ToStdString(), longName.substr(0, 22));
    EXPECT_EQ(stock->m_dwType, DWORD{STOCK_SZ_A | STOCK_CHINEXT});
}

TEST_F(StockTableTest, CodeListRecordsAreCheckedBeforeAnyIsApplied) {
    const std::string body =
        CodeListRecord(600000, "浦发银行", 10.5f) + CodeListRecord(1000001, "平安银行", 12.25f);
    // On success the result is the number of bytes consumed, here two records of 17 bytes, 34 in
    // all.
    EXPECT_EQ(stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(body.size()), 2),
              static_cast<int>(body.size()));
    ASSERT_NE(g_MyGetStock(1000001), nullptr);
    EXPECT_EQ(g_MyGetStock(1000001)->m_fValue[0], 12.25f);
    EXPECT_EQ(g_MyGetStock(600000)->GetName(), CString("浦发银行"));

    // Truncated anywhere, or a count beyond the records: nothing is applied.
    g_MyRemoveStocks();
    // Cuts of 33 and 30 bytes damage only the second record. The first is still complete, so code
    // that applied records while reading would leave 600000 in the table and fail the emptiness
    // check below.
    for (size_t cut : {body.size() - 1, body.size() - 4, size_t{5}, size_t{0}}) {
        EXPECT_EQ(stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(cut), 2), -1) << cut;
    }
    EXPECT_EQ(stockdb::ApplyCodeListRecords(body.data(), static_cast<int>(body.size()), 3), -1);
    EXPECT_TRUE(g_MyStocksArray.IsEmpty());
}

TEST_F(StockTableTest, BuiltinIndicesAreInTheTableBeforeTheCodeList) {
    g_MyInitIndex();
    const std::vector<LONG> expected = {1, 2, 3, 10, 1399001, 1399002, 1399003, 1399106};
    EXPECT_EQ(TableIds(), expected);
    EXPECT_EQ(g_MyGetStock(1)->GetName(), CString("上证指数"));
    EXPECT_EQ(g_MyGetStock(10)->GetName(), CString("上证１８０"));
    EXPECT_EQ(g_MyGetStock(1)->m_dwType, DWORD{STOCK_SH_INDEX});
    EXPECT_EQ(g_MyGetStock(1399106)->m_dwType, DWORD{STOCK_SZ_INDEX});
    // A second start replaces them rather than adding copies.
    g_MyInitIndex();
    // The list is unchanged because inserting a known id replaces its entry.
    EXPECT_EQ(TableIds(), expected);
}

}  // namespace
