// The pool lists: the short-term and recent pools built from the pool file, the component list
// from a group, the live values of a 2118 reply, and filtering through a button.
#include "PoolFixture.h"

#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/PoolFilter.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <string>
#include <vector>

namespace {

using namespace pooltest;

class PoolListsTest : public PoolFixture {};

std::vector<int32_t> IdsOf(const std::vector<PoolRow>& rows) {
    std::vector<int32_t> ids;
    for (const PoolRow& r : rows) ids.push_back(r.stockId);
    return ids;
}
std::vector<int32_t> PositionsOf(const std::vector<PoolRow>& rows) {
    std::vector<int32_t> out;
    for (const PoolRow& r : rows) out.push_back(r.position);
    return out;
}

TEST_F(PoolListsTest, PoolsKeepSharesWithASelectionDateAndTheRecentPoolOnlyToday) {
    WritePoolFile(
        PoolFileBytes(kTradeDate, 150000,
                      {
                          Record(kBank, kTradeDate), Record(kSteel, 0),                 // no selection date
                          Record(kIndex, kTradeDate),                                   // an index
                          Record(kFund, kTradeDate),                                    // a fund
                          Record(kUnknownStock, kTradeDate), Record(kMotor, 20140305),  // an earlier day
                          Record(kBank, 20140301, 100000),                              // listed twice
                      }));
    COptPool_servicer_stocklist shortTerm("短线股票池", true, false, nullptr, nullptr);
    COptPool_servicer_stocklist recent("近期股票池", false, false, nullptr, nullptr);
    EXPECT_EQ(IdsOf(shortTerm.m_allRows), (std::vector<int32_t>{kBank, kMotor, kBank}));
    EXPECT_EQ(IdsOf(shortTerm.m_shownRows), IdsOf(shortTerm.m_allRows));
    EXPECT_EQ(PositionsOf(shortTerm.m_allRows), (std::vector<int32_t>{0, 1, 2}));
    // Both rows of a stock listed twice take the first record's values.
    EXPECT_EQ(shortTerm.m_allRows[2].selectDate, kTradeDate);
    EXPECT_EQ(IdsOf(recent.m_allRows), (std::vector<int32_t>{kBank}));  // its second record is dated earlier

    // Another trading day: the recent pool is empty after its next rebuild, the short-term not.
    g_MyCurTradeDate = 20140311;
    recent.Reload();
    shortTerm.Reload();
    EXPECT_TRUE(recent.m_allRows.empty());
    EXPECT_EQ(shortTerm.m_allRows.size(), 3u);

    // Without a pool file both are empty.
    RemovePoolFile();
    PoolStockFile::Instance().Reload();
    shortTerm.Reload();
    EXPECT_TRUE(shortTerm.m_allRows.empty());
}

TEST_F(PoolListsTest, ComponentListFromAGroupAndTheFileReloadedIntoIt) {
    WriteBlock("行业", "银行", {kBank, kUnknownStock, kSteel});
    CGroup group;
    group.m_strClassName = "行业";
    group.m_strGroupName = "银行";
    group.init();
    COptPool_StockListMode list("成分股分析", false, nullptr, nullptr);
    list.LoadFromGroup(&group);
    list.LoadFromGroup(nullptr);  // nothing
    EXPECT_EQ(IdsOf(list.m_allRows), (std::vector<int32_t>{kBank, kSteel}));
    EXPECT_EQ(list.m_allRows[0].selectDate, 0);

    WritePoolFile(PoolFileBytes(kTradeDate, 150000, {Record(kSteel, 20140307, 141500)}));
    PoolStockFile::Instance().Reload();
    list.Reload();
    EXPECT_EQ(list.m_allRows[1].selectDate, 20140307);
    EXPECT_EQ(list.m_shownRows[1].selectTime, 141500);
    EXPECT_EQ(list.m_allRows[0].selectDate, 0);
}

TEST_F(PoolListsTest, LiveValuesReplyKeepsRowsAlignedPastUnknownStocks) {
    WritePoolFile(PoolFileBytes(kTradeDate, 150000, {Record(kBank, kTradeDate), Record(kSteel, kTradeDate)}));
    COptPool_servicer_stocklist list("短线股票池", true, false, nullptr, nullptr);
    list.RequestData();  // no connection: nothing sent, but the fields are set
    ASSERT_EQ(list.m_fieldIds.size(), 5u);
    // 63 rise, 71 turnover, 61 volume ratio, 53 long/short, 54 stage.
    const std::string reply = ValuesReply({{kUnknownStock, {9, 9, 9, 9, 9}},
                                           {kBank, {2.5f, 1.1f, 0.8f, 2.7f, 3.0f}},
                                           {kSteel, {-1.0f, 0.4f, 1.6f, 1.0f, 6.0f}}},
                                          5);
    ASSERT_TRUE(list.TakeReply(reply.data(), reply.size()));
    EXPECT_FLOAT_EQ(g_MyGetStock(kBank)->m_fValue[63], 2.5f);
    for (const auto* rows : {&list.m_allRows, &list.m_shownRows}) {
        EXPECT_FLOAT_EQ((*rows)[0].rise, 2.5f);
        EXPECT_FLOAT_EQ((*rows)[0].turnover, 1.1f);
        EXPECT_FLOAT_EQ((*rows)[0].volumeRatio, 0.8f);
        EXPECT_EQ((*rows)[0].longShort, 2);  // 2.7 truncated
        EXPECT_FLOAT_EQ((*rows)[0].stage, 3.0f);
        EXPECT_FLOAT_EQ((*rows)[1].rise, -1.0f);
        EXPECT_EQ((*rows)[1].longShort, 1);
    }
    // A reply of another field count, or rows past its end, changes nothing.
    const std::string four = ValuesReply({{kBank, {7, 7, 7, 7}}}, 4);
    const std::string cut = reply.substr(0, reply.size() - 3);
    EXPECT_FALSE(list.TakeReply(four.data(), four.size()));
    EXPECT_FALSE(list.TakeReply(cut.data(), cut.size()));
    EXPECT_FALSE(list.TakeReply(reply.data(), 5));
    EXPECT_FLOAT_EQ(list.m_allRows[0].rise, 2.5f);
    EXPECT_FLOAT_EQ(g_MyGetStock(kBank)->m_fValue[63], 2.5f);
}

TEST_F(PoolListsTest, ButtonsFilterRowsOnlyWhileSwitchedOn) {
    WritePoolFile(PoolFileBytes(kTradeDate, 150000, {Record(kBank, kTradeDate), Record(kSteel, kTradeDate)}));
    COptPool_servicer_stocklist list("短线股票池", true, false, nullptr, nullptr);
    list.m_allRows[0].rise = 3;
    list.m_allRows[1].rise = -3;
    PoolFilter& autoFilter = g_PoolFilterAuto();
    autoFilter.ignore[kPoolRise] = 0;
    autoFilter.lower.rise = 0;
    autoFilter.upper.rise = 10;
    CDetailTable_FilterBtn_optimise optimise;
    EXPECT_FALSE(optimise.FilterRow(nullptr));
    // Switched off, it passes rows its filter rejects.
    list.ApplyFilter(&optimise);
    EXPECT_EQ(IdsOf(list.m_shownRows), (std::vector<int32_t>{kBank, kSteel}));
    optimise.switchedOn = 1;
    list.ApplyFilter(&optimise);
    EXPECT_EQ(IdsOf(list.m_shownRows), (std::vector<int32_t>{kBank}));
    EXPECT_EQ(list.m_shownRows[0].position, 0);
    list.ApplyFilter(nullptr);  // nothing
    EXPECT_EQ(list.m_shownRows.size(), 1u);
    autoFilter.Reset();
}

}  // namespace
