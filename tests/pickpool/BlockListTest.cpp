// The block list of a pool page: the sector request's bytes, the reply read into rows (unknown
// blocks skipped, a wrong field count or a short body ignored, rows updated in place), the
// member counts from the block files, cell texts and colours, the shared sort, and a chosen
// block sent to the parent as a loaded group.
#include "PoolFixture.h"

#include "src/pickpool/OptPoolBlockList.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pooltest;
namespace hl = platform::display::headless;

class BlockListTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        blocks = std::make_unique<COptPool_BlockListMode>("板块分析");
        ASSERT_TRUE(blocks->Create(CRect(0, 0, 500, 300), &host, 121));
    }
    void TearDown() override {
        blocks.reset();
        PoolFixture::TearDown();
    }
    // 61 volume ratio, 53 long/short, 63 rise.
    bool Reply(const std::vector<ReplyRow>& rows, int fields = 3) {
        const std::string body = ValuesReply(rows, fields);
        return blocks->TakeBlockReply(body.data(), body.size());
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& row : blocks->Rows()) out.push_back(row->text);
        return out;
    }
    // A grid notification as the grid sends it: from its window, with its id.
    void GridNotify(UINT code, DATAGRIDNOTIFY& record) {
        record.hdr = NMHDR{blocks->Grid().GetSafeHwnd(), COptPool_BlockListMode::kGridId, code};
        blocks->SendMessage(WM_NOTIFY, COptPool_BlockListMode::kGridId, reinterpret_cast<LPARAM>(&record));
    }
    std::unique_ptr<COptPool_BlockListMode> blocks;
};

TEST_F(BlockListTest, ReplyRowsAreUpdatedInPlaceAndBadRepliesIgnored) {
    ASSERT_TRUE(
        Reply({{kBankBlock, {1.1f, 1.0f, 2.5f}}, {9399999, {5, 5, 5}}, {kReformBlock, {0.9f, 2.0f, -1.5f}}}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"行业 / 银行", "概念 / 金融改革"}));
    const BlockListRow& bank = *blocks->Rows()[0];
    EXPECT_EQ(bank.kind, 1);
    EXPECT_STREQ(bank.kindText, "行业");
    EXPECT_STREQ(bank.name, "银行");
    EXPECT_FLOAT_EQ(bank.volumeRatio, 1.1f);
    EXPECT_FLOAT_EQ(bank.longShort, 1.0f);
    EXPECT_FLOAT_EQ(bank.rise, 2.5f);
    EXPECT_EQ(blocks->Rows()[1]->kind, 2);
    EXPECT_EQ(blocks->Grid().GetItemCount(), 2);

    // The same blocks again: updated, not appended; the order follows the new rises.
    ASSERT_TRUE(Reply({{kReformBlock, {0.9f, 2.0f, 4.0f}}, {kBankBlock, {1.1f, 1.0f, 2.5f}}}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"概念 / 金融改革", "行业 / 银行"}));
    // A reply of two fields, or rows past its end, changes nothing.
    const std::string cut = ValuesReply({{kSteelBlock, {1, 1, 1}}}, 3);
    EXPECT_FALSE(Reply({{kSteelBlock, {1, 1}}}, 2));
    EXPECT_FALSE(blocks->TakeBlockReply(cut.data(), cut.size() - 1));
    EXPECT_FALSE(blocks->TakeBlockReply(cut.data(), 4));
    EXPECT_EQ(blocks->Rows().size(), 2u);
}

TEST_F(BlockListTest, CellTextsAndColours) {
    struct Case {
        int column;
        float longShort, rise;
        const char* text;
        int colour;
    } cases[] = {
        {0, 1, 0, "行业 / 银行", 9},   {1, 1, 0.00005f, "0.00", 5},    {1, 1, -0.000005f, "-0.00", 5},
        {1, 1, -0.00002f, "-0.00", 4}, {1, 1, 1.5f, "1.50", 3},        {3, 1.0005f, 0, "多 (0/0/0)", 3},
        {3, 2.0f, 0, " 空(0/0/0)", 4}, {3, 1.002f, 0, "- (0/0/0)", 5},
    };
    ASSERT_TRUE(Reply({{kBankBlock, {1.0f, 1.0f, 0.0f}}}));
    blocks->UpdateMemberCounts();
    for (const Case& c : cases) {
        BlockListRow row = *blocks->Rows()[0];
        row.longShort = c.longShort;
        row.rise = c.rise;
        CString text;
        int colour = -1;
        ASSERT_TRUE(pickpool::BlockCellText(row, c.column, text, colour));
        EXPECT_EQ(std::string(text.GetString()), c.text) << c.column << " " << c.rise;
        EXPECT_EQ(colour, c.colour) << c.column << " " << c.rise;
    }
    // The grid asks for a cell: the text and the scheme's colours, the background entry 0.
    DATAGRIDNOTIFY record{};
    record.A = 0;
    record.C = 0;
    GridNotify(kGridCellText, record);
    EXPECT_STREQ(record.text, "行业 / 银行");
    EXPECT_EQ(record.crText, g_MyUiColor[9]);
    EXPECT_EQ(record.crBack, g_MyUiColor[0]);
}

TEST_F(BlockListTest, MemberCountsFromTheBlockFiles) {
    WriteBlock("行业", "银行", {kBank, kSteel, kMotor, kUnknownStock});
    g_MyGetStock(kBank)->m_fValue[53] = 1.0005f;
    g_MyGetStock(kSteel)->m_fValue[53] = 2.0f;
    g_MyGetStock(kMotor)->m_fValue[53] = 1.5f;
    ASSERT_TRUE(Reply({{kBankBlock, {1, 1, 1}}, {kReformBlock, {1, 1, 0}}}));
    blocks->UpdateMemberCounts();
    EXPECT_STREQ(blocks->Rows()[0]->memberCounts, "1/1/1");
    EXPECT_STREQ(blocks->Rows()[1]->memberCounts, "0/0/0");  // no block file
}

TEST_F(BlockListTest, SortIsSharedAndTolerant) {
    const BlockListRow a{kBankBlock, "a", "行业", "a", 1, 1.00000f, 0, 0, ""};
    const BlockListRow b{kSteelBlock, "b", "行业", "b", 1, 1.00005f, 0, 0, ""};
    EXPECT_EQ(pickpool::CompareBlockRows(a, b, 1), 0);
    EXPECT_EQ(pickpool::CompareBlockRows(a, b, 0), -1);
    ASSERT_TRUE(
        Reply({{kBankBlock, {1, 1, 1.0f}}, {kSteelBlock, {1, 1, 3.0f}}, {kReformBlock, {1, 1, 2.0f}}}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"行业 / 钢铁", "概念 / 金融改革", "行业 / 银行"}));
    // A header click with the ascending flag orders smallest first, for every block list.
    DATAGRIDNOTIFY record{};
    record.A = 1;
    record.C = 1;
    GridNotify(kGridHeaderClick, record);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"行业 / 银行", "概念 / 金融改革", "行业 / 钢铁"}));
    EXPECT_EQ(pickpool::BlockListSort().column, 1);
    EXPECT_EQ(pickpool::BlockListSort().ascending, 1);
    COptPool_BlockListMode other("板块分析");
    ASSERT_TRUE(other.Create(CRect(0, 0, 100, 100), &host, 122));
    const std::string body = ValuesReply({{kSteelBlock, {1, 1, 3.0f}}, {kBankBlock, {1, 1, 1.0f}}}, 3);
    ASSERT_TRUE(other.TakeBlockReply(body.data(), body.size()));
    EXPECT_STREQ(other.Rows()[0]->name, "银行");
}

TEST_F(BlockListTest, AChosenBlockGoesToTheParentAsALoadedGroup) {
    WriteBlock("概念", "金融改革", {kBank, kSteel});
    ASSERT_TRUE(Reply({{kReformBlock, {1, 1, 1}}}));
    std::string className, groupName;
    int members = -1;
    host.onMessage = [&](UINT message, WPARAM w, LPARAM) {
        if (message != pickpool::kBlockChosenMessage) return;
        const auto* group = reinterpret_cast<const CGroup*>(w);
        className = group->m_strClassName.GetString();
        groupName = group->m_strGroupName.GetString();
        members = static_cast<int>(group->m_arrStock.GetSize());
    };
    blocks->AnnounceRow(1);  // outside the rows
    EXPECT_EQ(members, -1);
    DATAGRIDNOTIFY record{};
    record.A = 0;
    GridNotify(kGridRowChanged, record);
    EXPECT_EQ(className, "概念");
    EXPECT_EQ(groupName, "金融改革");
    EXPECT_EQ(members, 2);
    host.onMessage = nullptr;
}

TEST_F(BlockListTest, PictureOfAFilledList) {
    WriteBlock("行业", "银行", {kBank, kSteel, kMotor});
    g_MyGetStock(kBank)->m_fValue[53] = 1.0f;
    g_MyGetStock(kSteel)->m_fValue[53] = 2.0f;
    ASSERT_TRUE(Reply({{kBankBlock, {1.21f, 1.0f, 2.35f}},
                       {kSteelBlock, {0.87f, 2.0f, -1.42f}},
                       {kReformBlock, {1.02f, 0.0f, 0.0f}},
                       {kNewEnergy, {1.66f, 1.0f, 0.73f}}}));
    blocks->UpdateMemberCounts();
    host.MoveWindow(100, 100, 500, 300);
    hl::PumpPending();
    // The first row is the largest rise, in the rising colour.
    EXPECT_STREQ(blocks->Rows()[0]->name, "银行");
    EXPECT_STREQ(blocks->Rows()[0]->memberCounts, "1/1/1");
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "pool_block_list.png").string()));
}

}  // namespace
