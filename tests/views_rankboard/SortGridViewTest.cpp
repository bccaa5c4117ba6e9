// The ranking page against the simulator's whole market: each table's rows are the simulator's
// own order of the market by the table's figure (the quote table's server sort), drawn with their
// captions at both screen sizes (pictures); a push repaints the rows that changed and nothing of
// the frame; the shortcut codes and system groups pick the market; the keys and a double-click
// open the selected stock (inside a layout: the layout's panes are told); the layout keeps the
// market.
#include "MarketPageFixture.h"

#include "views/rankboard/SortGridView.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"
#include "platform/user/PaintRecording.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using rankboard::kRankings;
using rankboard::kTableCount;

class SortGridViewTest : public marketpage::MarketPageFixture {
protected:
    // The page at a size, on the market of a shortcut code, once its tables are ranked.
    CSortGridView* Open(int width, int height, const char* code = "81") {
        grid = new CSortGridView;
        owned.reset(grid);
        if (!Show(grid, width, height)) return nullptr;
        grid->MakeGroupByInputStr(code);
        grid->RequestData();
        if (!PumpUntil([&] { return grid->Feed().Complete() && !grid->Board().Table(0).empty(); }, 10000))
            return nullptr;
        hl::PumpPending();
        return grid;
    }
    std::vector<LONG> Shown(int table) const {
        std::vector<LONG> ids;
        for (const rankboard::RankedRow& row : grid->Board().Table(table)) ids.push_back(row.id);
        return ids;
    }
    // Every table against the simulator's order of the market by its figure.
    void ExpectServerOrder(uint32_t mask) {
        for (int t = 0; t < kTableCount; ++t) {
            const rankboard::RankingSpec& spec = kRankings[static_cast<size_t>(t)];
            const std::vector<LONG> shown = Shown(t);
            ASSERT_EQ(static_cast<int>(shown.size()), grid->Board().Rows()) << spec.title;
            std::vector<LONG> order = ServerOrder(mask, spec.field, spec.direction);
            order.resize(shown.size());
            EXPECT_EQ(shown, order) << spec.title;
            EXPECT_EQ(grid->Board().Table(t)[0].figure, ServerValue(order[0], spec.field)) << spec.title;
        }
    }
    void TearDown() override {
        MarketPageFixture::TearDown();
        owned.reset();
    }

    CSortGridView* grid = nullptr;
    std::unique_ptr<CSortGridView> owned;
};

std::string CodeOf(LONG id) {
    char text[8];
    std::snprintf(text, sizeof text, "%06ld", static_cast<long>(id % 1000000));
    return text;
}

TEST_F(SortGridViewTest, EachTableIsTheMarketInTheQuoteTablesOrderDrawnAtBothSizes) {
    struct Size {
        int width, height;
        const char* png;
        int minRows;
    } sizes[] = {{1024, 700, "rankboard_1024x700", 8}, {2560, 1440, "rankboard_2560x1440", 20}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.png);
        ASSERT_NE(Open(size.width, size.height), nullptr);
        EXPECT_EQ(grid->GroupIndex(), 1);
        EXPECT_GE(grid->Board().Rows(), size.minRows);
        ExpectServerOrder(0x2);

        const auto recorder = platform::ui::RecordRepaint(grid->GetSafeHwnd());
        const std::vector<std::string> texts = recorder->Texts();
        auto has = [&texts](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        EXPECT_TRUE(has(platform::GbkToUtf8("上证Ａ股  综合排名"))) << recorder->Dump();
        for (const rankboard::RankingSpec& spec : kRankings)
            EXPECT_TRUE(has(platform::GbkToUtf8(spec.title)));
        // Each table's leader is drawn in its first row, inside the page, code and name whole.
        for (int t = 0; t < kTableCount; ++t) {
            const LONG leader = grid->Board().Table(t)[0].id;
            const CRect row = grid->RowRect(t, 0);
            bool code = false, name = false;
            for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
                const CRect rc(call.rect);
                if (rc.top < row.top || rc.bottom > row.bottom + 1 || rc.left < row.left ||
                    rc.right > row.right)
                    continue;
                code = code || call.text == CodeOf(leader);
                name = name || call.text == platform::GbkToUtf8(g_MyGetStock(leader)->m_szName);
            }
            EXPECT_TRUE(code && name) << kRankings[static_cast<size_t>(t)].title << " leader " << leader;
            EXPECT_LE(grid->RowRect(t, grid->Board().Rows() - 1).bottom, grid->TableRect(t).bottom);
        }
        EXPECT_TRUE(SavePng(size.png));
        grid->RemoveData(0);
        grid->DestroyWindow();
        page = nullptr;
        pageHost.DestroyWindow();
    }
}

TEST_F(SortGridViewTest, APushRepaintsTheRowsThatChangedAndStaysInOrder) {
    ASSERT_NE(Open(1024, 700), nullptr);
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), recorder);
    const size_t framesBefore = Frames(2118).size();
    whole.Advance();
    // The push comes in pages; the page ranks once they are in and paints what changed.
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Calls().empty(); }, 5000));
    hl::PumpPending();
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Frames(2118).size(), framesBefore) << "a push needs no new request";
    ExpectServerOrder(0x2);

    const std::vector<std::string> texts = recorder->Texts();
    for (const rankboard::RankingSpec& spec : kRankings)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), platform::GbkToUtf8(spec.title)), 0)
            << "captions stay as they are";
    const auto full = platform::ui::RecordRepaint(grid->GetSafeHwnd());
    EXPECT_LT(texts.size(), full->Texts().size()) << "one paint of part of the page";
    // Whatever was drawn lies in the rows of the tables.
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
        const CRect rc(call.rect);
        bool inRow = false;
        for (int t = 0; t < kTableCount && !inRow; ++t)
            for (int r = 0; r < grid->Board().Rows() && !inRow; ++r) {
                const CRect row = grid->RowRect(t, r);
                inRow = rc.top >= row.top && rc.bottom <= row.bottom + 1;
            }
        EXPECT_TRUE(inRow) << call.text << " at " << rc.left << "," << rc.top;
    }
}

// While the quote session is down the title band says the tables wait for it (their rows stay as
// they were); once the session is back and the page has asked again, the notice goes and a push
// moves the tables again.
TEST_F(SortGridViewTest, TheTitleSaysWhileTheSessionIsDownAndTheTablesMoveOnceItIsBack) {
    ASSERT_NE(Open(1024, 700), nullptr);
    const std::string notice = platform::GbkToUtf8(CSortGridView::kSessionDownNotice);
    auto paintedWithNotice = [&](const std::shared_ptr<platform::DcRecorder>& recorder) {
        const std::vector<std::string> texts = recorder->Texts();
        return std::find(texts.begin(), texts.end(), notice) != texts.end();
    };
    EXPECT_FALSE(paintedWithNotice(platform::ui::RecordRepaint(grid->GetSafeHwnd())));
    const std::vector<LONG> leaders = Shown(0);

    // The server goes: the page is told by nobody, and says so within its check.
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), recorder);
    server.RefuseConnections(true);
    ASSERT_EQ(server.DropConnections(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected == 0; }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return paintedWithNotice(recorder); }, 5000)) << recorder->Dump();
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Shown(0), leaders) << "the rows stay as they were";
    EXPECT_TRUE(SavePng("rankboard_session_down"));

    // The server is back: the session logs in again and the page asks again, as the child view
    // has every registered page do after the code list.
    server.RefuseConnections(false);
    view->m_DataSocket.ConnectSvr();
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 10000));
    const size_t asked = Frames(2118).size();
    grid->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return Frames(2118).size() > asked && grid->Feed().Complete(); }, 10000));
    recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), recorder);
    whole.Advance();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
                if (CRect(call.rect).top >= grid->RowRect(0, 0).top) return true;
            return false;
        },
        5000))
        << "the push moved no row";
    platform::ui::RecordWindowDrawing(grid->GetSafeHwnd(), nullptr);
    ExpectServerOrder(0x2);
    EXPECT_FALSE(paintedWithNotice(platform::ui::RecordRepaint(grid->GetSafeHwnd())));
}

TEST_F(SortGridViewTest, ShortcutCodesAndGroupsPickTheMarket) {
    ASSERT_NE(Open(1024, 700, "83"), nullptr);
    EXPECT_EQ(grid->GroupIndex(), 3);
    EXPECT_EQ(grid->GetGroupKind(), 0x2000u);
    ExpectServerOrder(0x2000);
    // No shortcut 810: the market stays.
    EXPECT_EQ(grid->MakeGroupByInputStr("810"), 0);
    EXPECT_EQ(grid->GroupIndex(), 3);
    // A ranking command's group: both A-share boards, asked for again.
    const size_t before = Frames(2118).size();
    grid->SetGroup(8);
    EXPECT_EQ(grid->GetGroupKind(), 0x2002u);
    EXPECT_EQ(std::string(grid->GroupName().GetString()), "沪深A股");
    ASSERT_TRUE(PumpUntil([&] { return Frames(2118).size() > before && grid->Feed().Complete(); }, 10000));
    hl::PumpPending();
    ExpectServerOrder(0x2002);
    // A group index without a market changes nothing.
    grid->SetGroup(10);
    EXPECT_EQ(grid->GroupIndex(), 8);

    // The layout keeps the market.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "sortgrid_layout.ws";
    std::filesystem::remove(file);
    grid->SetGroup(15);
    grid->layout_save(file.string().c_str(), "unit10");
    CSortGridView loaded;
    loaded.layout_load(file.string().c_str(), "unit10");
    EXPECT_EQ(loaded.GroupIndex(), 15);
    EXPECT_EQ(loaded.GetGroupKind(), 0x1000000u);
}

// What a custom layout's current page is told by its panes.
class LayoutListener : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        if (msg && msg->type == 1 && msg->data)
            opened.push_back(static_cast<ST_PANEVIEW_ROW*>(msg->data)->stockId);
    }
    std::vector<LONG> opened;
};

TEST_F(SortGridViewTest, KeysAndADoubleClickOpenTheSelectedStock) {
    ASSERT_NE(Open(1024, 700), nullptr);
    grid->set_layout_view_type(1);
    LayoutListener layout;
    view->m_pCurView = &layout;

    // A double-click on the third row of 今日跌幅排名.
    const CRect row = grid->RowRect(1, 2);
    hl::DoubleClick(hl::ClientToScreenPt(grid->GetSafeHwnd(), POINT{row.left + 20, row.CenterPoint().y}));
    hl::PumpPending();
    EXPECT_EQ(grid->Board().SelectedTable(), 1);
    EXPECT_EQ(grid->Board().SelectedRow(), 2);
    ASSERT_EQ(layout.opened.size(), 1u);
    EXPECT_EQ(layout.opened[0], grid->Board().Table(1)[2].id);

    // The keys: down a row, right to 5分钟涨速排名 (the row kept), Tab on to 5分钟跌速排名, Enter.
    EXPECT_EQ(::GetFocus(), grid->GetSafeHwnd());
    for (UINT key : {VK_DOWN, VK_RIGHT, VK_TAB, VK_RETURN}) hl::PressKey(key);
    hl::PumpPending();
    EXPECT_EQ(grid->Board().SelectedTable(), 3);
    EXPECT_EQ(grid->Board().SelectedRow(), 0);
    ASSERT_EQ(layout.opened.size(), 2u);
    EXPECT_EQ(layout.opened[1], grid->Board().Table(3)[0].id);
    EXPECT_EQ(grid->OpenSelected(), 1);
    view->m_pCurView = nullptr;
}

}  // namespace
