#include "StockTestUtil.h"

#include "src/stockdb/Index.h"

#include "src/appstate/GlobalState.h"

namespace {

using stocktest::Bar;
using stocktest::Bytes;
using stocktest::NewStock;

class IndexTest : public stocktest::StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        m_savedTradeDate = g_MyCurTradeDate;
        g_MyCurTradeDate = 20240105;
        m_stock = NewStock(0, 1, "上证指数");
        g_MyInsetStock(m_stock);
        stocktest::RemoveFile(m_stock->GetDayFilePath());
    }
    void TearDown() override {
        stocktest::RemoveFile(m_stock->GetDayFilePath());
        g_MyCurTradeDate = m_savedTradeDate;
        StockTableTest::TearDown();
    }

    void SetSnapshot(float open, float high, float low, float last) {
        float* v = m_stock->m_fValue;
        v[1] = open, v[3] = high, v[4] = low, v[2] = last, v[5] = 12345, v[6] = 67890;
    }

    CStock* m_stock = nullptr;
    LONG m_savedTradeDate = 0;
};

TEST_F(IndexTest, LoadDayKeepsSpareBarsAndAppendsToday) {
    stocktest::WriteFile(m_stock->GetDayFilePath(),
                         Bytes(std::vector<CHisDay>{Bar(20240103, 1, 2, 1, 2, 10, 10, 1.5f),
                                                    Bar(20240104, 2, 3, 2, 3, 10, 10, 2)}));
    SetSnapshot(3, 3.5f, 2.9f, 3.2f);
    CIndex index;
    index.m_lStockID = 1;
    index.m_nRise = 500;
    index.m_nFall = 300;
    index.m_nFlat = 100;
    index.LoadDay();
    EXPECT_EQ(index.m_nDayMax, 52);
    ASSERT_EQ(index.m_nDayCount, 3);
    EXPECT_EQ(index.m_pDays[0].m_fPreClose, 0);  // not carried
    const CHisDay& today = index.m_pDays[2];
    EXPECT_EQ(today.m_lDate, 20240105);
    EXPECT_EQ(today.m_fOpen, 3);
    EXPECT_EQ(today.m_fHigh, 3.5f);
    EXPECT_EQ(today.m_fLow, 2.9f);
    EXPECT_EQ(today.m_fClose, 3.2f);
    EXPECT_EQ(today.m_fVolume, 12345);
    EXPECT_EQ(today.m_fAmount, 67890);
    EXPECT_EQ(today.m_dwRiseFall, 500u + 300u * 1024 + 100u * 1048576);
    EXPECT_EQ(today.m_dwRiseFall & 0x3FF, 500u);
    EXPECT_EQ((today.m_dwRiseFall >> 10) & 0x3FF, 300u);

    // Later snapshots update the same bar.
    SetSnapshot(3, 3.6f, 2.9f, 3.4f);
    index.AddRT();
    EXPECT_EQ(index.m_nDayCount, 3);
    EXPECT_EQ(index.m_pDays[2].m_fClose, 3.4f);

    EXPECT_EQ(index.GetDay(20240103), &index.m_pDays[0]);
    EXPECT_EQ(index.GetPos(20240104), 1);
    EXPECT_EQ(index.GetPos(20240102), -1);
    EXPECT_EQ(index.GetDay(20240102), nullptr);
}

TEST_F(IndexTest, TodaysBarInTheFileIsOverwritten) {
    stocktest::WriteFile(m_stock->GetDayFilePath(),
                         Bytes(std::vector<CHisDay>{Bar(20240104, 1, 1, 1, 1), Bar(20240105, 2, 2, 2, 2)}));
    SetSnapshot(0, 0, 0, 3.3f);  // before the open: only a last price
    CIndex index;
    index.LoadDay();
    ASSERT_EQ(index.m_nDayCount, 2);
    const CHisDay& today = index.m_pDays[1];
    EXPECT_EQ(today.m_fOpen, 3.3f);
    EXPECT_EQ(today.m_fHigh, 3.3f);
    EXPECT_EQ(today.m_fLow, 3.3f);
    EXPECT_EQ(today.m_fClose, 3.3f);
}

TEST_F(IndexTest, NoStockOrNoFileMeansNoBars) {
    CIndex index;
    index.LoadDay();  // no day file
    EXPECT_EQ(index.m_pDays, nullptr);
    index.AddRT();
    EXPECT_EQ(index.m_nDayCount, 0);

    stocktest::WriteFile(m_stock->GetDayFilePath(), "");
    index.LoadDay();  // an empty file: an empty buffer of 50 bars, then today
    EXPECT_EQ(index.m_nDayMax, 50);
    EXPECT_EQ(index.m_nDayCount, 1);

    CIndex unknown;
    unknown.m_lStockID = 1399001;
    unknown.LoadDay();
    EXPECT_EQ(unknown.m_pDays, nullptr);
}

TEST_F(IndexTest, AFullBufferTakesNoNewDay) {
    stocktest::WriteFile(m_stock->GetDayFilePath(), "");
    CIndex index;
    index.LoadDay();
    for (LONG d = 1; d < 60; ++d) {
        g_MyCurTradeDate = 20240200 + d;
        index.AddRT();
    }
    EXPECT_EQ(index.m_nDayCount, 50);
    EXPECT_EQ(index.m_pDays[49].m_lDate, 20240200 + 49);
}

TEST(IndexCountsTest, CountsBeyondTenBitsAreHeldAt1023) {
    EXPECT_EQ(CIndex::PackCounts(500, 300, 100), 500u + 300u * 1024 + 100u * 1048576);
    const DWORD packed = CIndex::PackCounts(2500, 1800, 1100);
    EXPECT_EQ(packed & 0x3FF, 1023u);
    EXPECT_EQ((packed >> 10) & 0x3FF, 1023u);
    EXPECT_EQ((packed >> 20) & 0x3FF, 1023u);
    EXPECT_EQ(packed >> 30, 0u);
    EXPECT_EQ(CIndex::PackCounts(-5, 0, 0), 0u);
}

TEST(SysGroupTest, NamesMasksAndMembership) {
    EXPECT_EQ(g_MySysGroupCount, 32);
    EXPECT_EQ(g_MySysGroupName[0], CString("沪市指数"));
    EXPECT_EQ(g_MySysGroupName[31], CString("创业板"));
    EXPECT_EQ(g_MySysGroupID[28], 0xeu);
    auto member = [](int group, signed char market, LONG code) {
        std::unique_ptr<CStock> s(NewStock(market, code, "名称"));
        return (g_MySysGroupID[group] & s->m_dwType) != 0;
    };
    // "沪市股票": Shanghai A, B and funds.
    EXPECT_TRUE(member(28, 0, 600000));
    EXPECT_TRUE(member(28, 0, 900901));
    EXPECT_TRUE(member(28, 0, 510050));
    EXPECT_FALSE(member(28, 0, 1));
    EXPECT_FALSE(member(28, 1, 1));
    // "全部股票": anything with a type bit.
    EXPECT_TRUE(member(30, 9, 393001));
    EXPECT_FALSE(member(30, 20, 1));
    EXPECT_TRUE(member(31, 1, 300001));
    EXPECT_EQ(magic_seq, -1);
    EXPECT_EQ(magic_sort_id, -1);
    EXPECT_EQ(magic_ascend, 0);
    EXPECT_TRUE(g_MyIndusNameArray.IsEmpty());
}

}  // namespace
