/*
 * Checks the loaders of the finance and power files, the sorted array CKlyArray, and the price
 * adjustment and text of CPowerData. The loader tests write an eight-byte head and raw records to
 * the path g_MyGetFilePath gives, call the loader, then read g_MymapFinanceData or g_MyPowerArray.
 * These globals outlive a test, so the fixture empties them afterwards. A loader deletes a file it
 * finds damaged, which makes the file's existence part of the result.
 */
#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"

#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// g_MyGetFilePath answers in Windows form, which std::filesystem cannot use here without
// conversion.
fs::path Native(const CString& windowsPath) {
    return fs::path(platform::ToNativePath(windowsPath.GetString()));
}

void WriteBaseFile(int type, const std::string& bytes) {
    const fs::path path = Native(g_MyGetFilePath(type));
    fs::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

bool BaseFileExists(int type) {
    return fs::exists(Native(g_MyGetFilePath(type)));
}

// Gives the memory image of the records, which is what the files hold. This fits only plain
// structs without pointers, and a change to their layout changes the test files too.
template <class T>
std::string Bytes(const std::vector<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

// Must stay eight characters long: the loader takes the records from behind the eighth byte.
const std::string kHead = "HEAD1234";

// Field k holds first + k, so a value tells both its row and its column: Row(600000, 100) has 122
// in field 22.
FinanceData_t Row(LONG id, float first) {
    FinanceData_t row{};
    row.m_lStockID = id;
    for (int k = 0; k < 23; ++k) row.m_fData[k] = first + k;
    return row;
}

CPowerData Power(LONG id, LONG date, float bonus = 0, float extraBonus = 0, float cash = 0) {
    CPowerData p{};
    p.m_lStockID = id;
    p.m_lDate = date;
    p.m_fBonus = bonus;
    p.m_fExtraBonus = extraBonus;
    p.m_fCash = cash;
    return p;
}

class FinanceFileTest : public testing::Test {
protected:
    // The power array is emptied directly because g_MyRemovePower leaves its records in place.
    void TearDown() override {
        g_MyRemoveFinance();
        g_MyPowerArray.RemoveAll();
    }
};

TEST_F(FinanceFileTest, LoadsRowsByStockIdLaterRowsWin) {
    // Three rows but two stock ids, so the map ends with two entries. Field 0 of 600000 reads 100
    // from the last row, not 1 from the first.
    WriteBaseFile(FILE_FINANCE, kHead + Bytes(std::vector<FinanceData_t>{Row(600000, 1), Row(1000001, 50),
                                                                         Row(600000, 100)}));
    g_MyLoadFinance();
    EXPECT_EQ(g_MymapFinanceData.GetCount(), 2);
    EXPECT_EQ(std::string(g_FinanceData_Head, 8), kHead);
    FinanceData_t row{};
    ASSERT_TRUE(g_MymapFinanceData.Lookup(600000, row));
    EXPECT_EQ(row.m_fData[0], 100);
    EXPECT_EQ(row.m_fData[22], 122);
    ASSERT_TRUE(g_MymapFinanceData.Lookup(1000001, row));
    EXPECT_EQ(row.m_fData[4], 54);
    EXPECT_TRUE(BaseFileExists(FILE_FINANCE));

    // Reloading starts from an empty map.
    WriteBaseFile(FILE_FINANCE, kHead + Bytes(std::vector<FinanceData_t>{Row(2, 1)}));
    g_MyLoadFinance();
    EXPECT_EQ(g_MymapFinanceData.GetCount(), 1);
    g_MyRemoveFinance();
    EXPECT_TRUE(g_MymapFinanceData.IsEmpty());
    // The bucket count is read after the removal: the emptied map still has its 1001 buckets.
    EXPECT_EQ(g_MymapFinanceData.GetHashTableSize(), 1001u);
}

TEST_F(FinanceFileTest, DamagedOrEmptyFilesAreDeleted) {
    const std::string oneRow = Bytes(std::vector<FinanceData_t>{Row(600000, 1)});
    // The four damaged forms are a head without rows, one byte behind the last row, a row cut
    // after 95 bytes, and a file shorter than the head.
    for (const std::string& bytes :
         {kHead, kHead + oneRow + "x", kHead + oneRow.substr(0, 95), std::string("HEA")}) {
        // A sound file is loaded first so that the map holds a row. The empty map below then shows
        // that a failed load drops the old data as well.
        WriteBaseFile(FILE_FINANCE, kHead + oneRow);
        g_MyLoadFinance();
        ASSERT_EQ(g_MymapFinanceData.GetCount(), 1);
        WriteBaseFile(FILE_FINANCE, bytes);
        g_MyLoadFinance();
        EXPECT_TRUE(g_MymapFinanceData.IsEmpty()) << bytes.size();
        EXPECT_FALSE(BaseFileExists(FILE_FINANCE)) << bytes.size();
    }
    g_MyLoadFinance();  // missing file
    EXPECT_TRUE(g_MymapFinanceData.IsEmpty());
}

TEST_F(FinanceFileTest, PowerRecordsSortedWithoutDuplicatesBonusesAdded) {
    WriteBaseFile(FILE_POWER, kHead + Bytes(std::vector<CPowerData>{
                                          Power(600000, 20120615, 3, 2),
                                          Power(1, 20100101),
                                          Power(600000, 20080101, 1),
                                          Power(600000, 20120615, 9, 9),  // same stock and date: dropped
                                          Power(1000001, 20110101),
                                      }));
    g_MyLoadPower();
    // Five records less one duplicate leave four, ordered by stock id and then by date: stock 1,
    // both dates of 600000, then 1000001.
    ASSERT_EQ(g_MyPowerArray.GetSize(), 4);
    EXPECT_EQ(g_MyPowerArray[0].m_lStockID, 1);
    EXPECT_EQ(g_MyPowerArray[1].m_lDate, 20080101);
    EXPECT_EQ(g_MyPowerArray[2].m_lDate, 20120615);
    EXPECT_EQ(g_MyPowerArray[2].m_fBonus, 5);  // 3 + further bonus 2; the first of the two kept
    EXPECT_EQ(g_MyPowerArray[3].m_lStockID, 1000001);

    CKlyArray<CPowerData> mine;
    g_MyLoadPowerById(mine, 600000);
    ASSERT_EQ(mine.GetSize(), 2);
    EXPECT_EQ(mine[0].m_lDate, 20080101);
    CKlyArray<CPowerData> newestFirst;
    // The direction belongs to the receiving array and is set before it is filled, so the same two
    // records arrive newest first.
    newestFirst.m_bAscend = 0;
    newestFirst.Add(Power(9, 1));  // emptied first
    g_MyLoadPowerById(newestFirst, 600000);
    ASSERT_EQ(newestFirst.GetSize(), 2);
    EXPECT_EQ(newestFirst[0].m_lDate, 20120615);
    // A stock without records must empty the array, which still holds two records from the call
    // above.
    g_MyLoadPowerById(mine, 42);
    EXPECT_TRUE(mine.IsEmpty());

    g_MyRemovePower();  // records stay
    EXPECT_EQ(g_MyPowerArray.GetSize(), 4);
}

TEST_F(FinanceFileTest, DamagedPowerFileIsDeleted) {
    // 121 bytes behind the head are not a whole number of 40-byte records, so the size alone
    // condemns the file.
    WriteBaseFile(FILE_POWER, kHead + std::string(40 * 3 + 1, '\0'));
    g_MyLoadPower();
    EXPECT_TRUE(g_MyPowerArray.IsEmpty());
    EXPECT_FALSE(BaseFileExists(FILE_POWER));
    // A head without records counts as damaged too. The file is written anew because the load
    // before has deleted it.
    WriteBaseFile(FILE_POWER, kHead);
    g_MyLoadPower();
    EXPECT_FALSE(BaseFileExists(FILE_POWER));
}

TEST(KlyArrayTest, SortedInsertionRefusesDuplicates) {
    CKlyArray<CPowerData> a;
    // Add returns the index where the record landed, or -1 for a refused duplicate. For stock 5
    // the dates grow from 3 to 3, 5, then 1, 3, 5, and date 4 lands at index 2.
    EXPECT_EQ(a.Add(Power(5, 3)), 0);
    EXPECT_EQ(a.Add(Power(5, 5)), 1);  // after the last
    EXPECT_EQ(a.Add(Power(5, 1)), 0);  // before the first
    EXPECT_EQ(a.Add(Power(5, 4)), 2);  // in the middle
    EXPECT_EQ(a.Add(Power(4, 9)), 0);  // the stock id orders first
    EXPECT_EQ(a.Add(Power(5, 4)), -1);
    EXPECT_EQ(a.Add(Power(4, 9)), -1);
    ASSERT_EQ(a.GetSize(), 5);
    // The strict comparison of neighbours proves both the order and the absence of equal records.
    for (INT_PTR i = 1; i < a.GetSize(); ++i) EXPECT_TRUE(a[i - 1] < a[i]);

    CKlyArray<CPowerData> d;
    // Insertion places each record by this flag, so it is set while the array is still empty.
    // Duplicates must be found in descending order as well.
    d.m_bAscend = 0;
    for (LONG date : {3, 7, 1, 5, 9, 2}) d.Add(Power(1, date));
    EXPECT_EQ(d.Add(Power(1, 5)), -1);
    std::vector<LONG> dates;
    for (const CPowerData& p : d) dates.push_back(p.m_lDate);
    EXPECT_EQ(dates, (std::vector<LONG>{9, 7, 5, 3, 2, 1}));
}

TEST(PowerDataTest, AdjustPrice) {
    struct Case {
        float cash, bonus, rights, rightsPrice, price, adjusted;
    };
    // Amounts are per ten shares. Cash 5 takes 0.5 off the price of 10; bonus 10 divides it by 1 +
    // 10/10. With both, (10 - 0.5) / 2 gives 4.75, where the other order would give 4.5. In the
    // last row negative amounts are ignored, and rights without a price leave the 10 unchanged
    // instead of dividing it by 1.5.
    const Case cases[] = {
        {5, 0, 0, 0, 10, 9.5f},                     // 5 per 10 shares
        {0, 10, 0, 0, 10, 5},                       // 10 bonus shares per 10: halved
        {0, 0, 5, 80, 10, (8 * 0.5f + 10) / 1.5f},  // 5 rights per 10 at a tenth of 80
        {5, 10, 0, 0, 10, 4.75f},                   // cash first, then bonus
        {-1, -1, 5, 0, 10, 10},                     // nothing applies
    };
    for (const Case& c : cases) {
        CPowerData p = Power(1, 20120615, c.bonus, 0, c.cash);
        p.m_fRights = c.rights;
        p.m_fRightsPrice = c.rightsPrice;
        // Tenths have no exact float form, so the results are compared with a small tolerance.
        EXPECT_FLOAT_EQ(p.AdjustPrice(c.price), c.adjusted);
    }
}

TEST(PowerDataTest, FormatValueWithTheFewestDecimals) {
    struct Case {
        int value;
        const char* text;
    };
    // Values are thousandths with trailing zeros dropped: 2050 is 2.050 and prints as 2.05, while
    // 7 keeps its leading zeros. Zero and negative values give an empty text.
    const Case cases[] = {{2500, "2.5"}, {2050, "2.05"}, {2005, "2.005"}, {3000, "3"},
                          {0, ""},       {-1000, ""},    {7, "0.007"}};
    for (const Case& c : cases) EXPECT_EQ(CPowerData::FormatValue(c.value), CString(c.text)) << c.value;
}

// The notes print each stored amount's integer part read in thousandths, the rights price
// included; AdjustPrice reads the same numbers as per-10 amounts.
TEST(PowerDataTest, FormatTextReadsTheStoredAmountsInThousandths) {
    struct Case {
        LONG date;
        float cash, bonus, rights, rightsPrice;
        const char* text;
    };
    // Whether a part appears depends on the stored float, but its figure comes from the integer
    // part. A bonus of 0.5 is positive and yet formats 0, which is empty, so 送股 stands without a
    // number. Rights need a positive price as well, or the whole part is left out. The opening
    // words appear once, and commas separate the parts that follow.
    const Case cases[] = {
        {20120615, 1500, 0, 0, 0, "2012/06/15(每十股红利1.5元)"},
        {20120615, 1500, 3000, 0, 0, "2012/06/15(每十股红利1.5元,送3股)"},
        {20120615, 1500, 3000, 2500, 8000, "2012/06/15(每十股红利1.5元,送3股,配2.5股,配股价8元)"},
        {20000105, 0, 0, 3000, 4500, "2000/01/05(每十股配3股,配股价4.5元)"},
        {20000105, 1500.9f, 0, 0, 0, "2000/01/05(每十股红利1.5元)"},  // the fraction is cut off
        {20000105, 5, 0, 0, 0, "2000/01/05(每十股红利0.005元)"},
        {20000105, 0, 0.5f, 0, 0, "2000/01/05(每十股送股)"},  // positive, but its integer part is 0
        {20000105, 0, 0, 3000, 0, "2000/01/05(每十股)"},      // rights without a price
        {20000105, 0, 0, 0, 0, "2000/01/05(每十股)"},
    };
    for (const Case& c : cases) {
        CPowerData p = Power(1, c.date, c.bonus, 0, c.cash);
        p.m_fRights = c.rights;
        p.m_fRightsPrice = c.rightsPrice;
        EXPECT_EQ(p.FormatText(), CString(c.text)) << c.text;
    }
    // The same record adjusts a price by its amounts as per-10 figures.
    EXPECT_FLOAT_EQ(Power(1, 20120615, 0, 0, 5).AdjustPrice(10), 9.5f);
}

}  // namespace
