// The theme panel: themes of a stock from the group block files, the index request it sends,
// the replies it takes or refuses, the news grid from the stock's hot-news database, and the
// drawn panel.

#include "src/newsmarks/StockThemeView.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/blocksets/BlockFile.h"
#include "src/newsmarks/MineInfo.h"
#include "src/pricegrid/QuoteSnapshot.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "support/TestSupport.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// Builds a small stock table and a set of block files, then checks the theme code stage by stage:
// block files to theme items, items to a request body, reply bytes back into the items, and at the
// end the live panel fed by both. The fixture's SetUp recreates the stocks and block files before
// each test. The free helpers write the input files, and the two view classes record what the
// panel sends when a name is double-clicked. Stock table, colours and child view pointer are
// globals, so the order of setting and clearing them matters.
constexpr LONG kThemeStock = 600000, kOtherStock = 600001, kIndustryIndex = 1001, kBrokerIndex = 1002;

// The id is split into market and code: 600000 gives market 0 and code 600000. The type bits are
// OR-ed in after Init, so whatever Init put into m_dwType stays. The new stock is handed to the
// global table and not deleted here.
void PutThemeStock(LONG id, const char* name, DWORD type = 0, LONG industry = -1) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    stock->m_dwType |= type;
    stock->m_lIndustryID = industry;
    g_MyInsetStock(stock);
}

// A block file: the 84-byte header, then the ids (little-endian); extra bytes cut the last id.
void WriteThemeBlock(const char* cls, const char* group, const std::vector<int32_t>& ids, int extra = 0) {
    // The file length is 84 + 4 * ids + extra, so one id with 3 extra bytes makes 91 bytes. A
    // failed ASSERT leaves this helper but not its caller, so the test goes on with the failure
    // recorded.
    const CString folder = g_MyGetFilePath(3) + cls;
    ::CreateDirectory(folder, nullptr);
    std::string bytes(84, '\0');
    for (int32_t id : ids) bytes.append(reinterpret_cast<const char*>(&id), 4);
    bytes.append(static_cast<size_t>(extra), '\x01');
    ASSERT_TRUE(blocksets::ReplaceBlockFile(folder + "\\" + group + ".blk", bytes));
}

// Replaces the stock's news database. The old file is deleted first, and with no rows none is
// made, which is how a stock without news is set up. The key comes from the configuration, so
// InstallConfigKeys must have run before.
void WriteThemeNews(LONG id, const std::vector<std::pair<std::string, std::string>>& rows) {
    MINE_STOCK_ENTRY e;
    e.stock_id = id;
    const CString path = e.GetLocalPath();
    ::DeleteFile(path);
    if (rows.empty()) return;
    std::string key;
    ASSERT_TRUE(util::GetConfigKey("newsmarks", "HotNewsKey", key));
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path, key.c_str()));
    db.execDML(
        "create table _hot_news(Pub_date_time text, news_autor text, news_first_pub text, news_title text, "
        "ob_id integer)");
    // Numbers the rows from 1 in the order given, whatever their dates, so ob_id says nothing
    // about which news is newest.
    int ob = 1;
    for (const auto& [when, title] : rows) {
        CRecordstoreStatement st = db.compileStatement("insert into _hot_news values(?, ?, ?, ?, ?)");
        st.bind(1, when.c_str());
        st.bind(2, "");
        st.bind(3, "");
        st.bind(4, title.c_str());
        st.bind(5, ob++);
        st.execDML();
    }
    db.close();
}

// The length is bounded by the array, so a name that fills it without a closing zero is still read
// correctly.
std::string ThemeName(const tagStocTacticss& item) {
    return std::string(item.name, strnlen(item.name, sizeof item.name));
}

// The terminal's child view as the panel opens an index through it.
class ThemeChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    std::vector<WPARAM> opened;  // 1376 messages

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Notes the message and then passes it on, so the base class handles it as usual. The test
        // compares wParam with the index id.
        if (message == 1376) opened.push_back(wParam);
        return CChildView::WindowProc(message, wParam, lParam);
    }
};

// A linked panel view of a layout.
class ThemeLinkedView : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        // Takes data to be a row, which holds for the messages this test provokes. The fields are
        // copied out as type, stock id, stock flag and position id, so nothing depends on the
        // message living on.
        auto* row = static_cast<ST_PANEVIEW_ROW*>(msg->data);
        got.push_back({msg->type, row->stockId, row->isStock, row->positionId});
        senders.push_back(msg->sender);
    }
    std::vector<std::vector<int>> got;
    std::vector<CPanelView*> senders;
};

class StockThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallConfigKeys();
        // The program folder must be known before the block files are written, since the folders
        // below are created under g_MyExePath.
        appstate::InitExePath();
        g_MyRemoveStocks();
        g_MyIsConnectedInfoSvr = 0;
        PutThemeStock(kIndustryIndex, "银行指数");
        // This bit makes 1002 a concept index. Its name equals that of the group file 券商, which is
        // how that theme gets an index id while 雄安, with no such stock, gets 0.
        PutThemeStock(kBrokerIndex, "券商", newsmarks::kConceptIndexBit);
        PutThemeStock(kThemeStock, "浦发银行", 0, kIndustryIndex);
        PutThemeStock(kOtherStock, "白云机场");
        // Parents stand before children in this list because CreateDirectory makes one level at a
        // time.
        for (const char* folder :
             {"data", "data\\group", "data\\mine", "data\\mine\\his", "data\\mine\\his\\SH"})
            ::CreateDirectory(CString(g_MyExePath) + folder, nullptr);
        // The tested stock is second here, so a search that looked at the first id alone would
        // miss it. The next file leaves it out, so 广东 must not become a theme.
        WriteThemeBlock("地区", "上海", {kOtherStock, kThemeStock});
        WriteThemeBlock("地区", "广东", {kOtherStock});
        WriteThemeBlock("概念", "券商", {kThemeStock});
        WriteThemeBlock("概念", "雄安", {kOtherStock, kThemeStock});
        WriteThemeBlock("概念", "空板块", {});
        WriteThemeBlock("概念", "半条", {kOtherStock}, 3);
        WriteThemeBlock("风格", "大盘", {kThemeStock});
        WriteThemeBlock("风格", "价值", {kThemeStock});
        WriteThemeBlock("风格", "绩优", {kThemeStock});
        WriteThemeBlock("行业", "银行", {kThemeStock});  // the industry comes from the stock, not a group
    }
    void TearDown() override { g_MyRemoveStocks(); }
};

TEST_F(StockThemeTest, ThemesComeFromTheBlockFilesAndTheIndustry) {
    const auto indexes = newsmarks::CollectConceptIndexes();
    // Of the four stocks, 1002 alone carries the concept bit. The industry index 1001 does not
    // count as a concept.
    ASSERT_EQ(indexes.size(), 1u);
    const auto items = newsmarks::BuildThemeItems(kThemeStock, indexes);
    std::vector<std::string> got;
    for (const auto& item : items)
        got.push_back(std::to_string(item.kind) + ":" + ThemeName(item) + ":" +
                      std::to_string(item.block_id));
    std::sort(got.begin(), got.end());  // group order within a class is the folder's
    // Each text is kind, name and index id, with 0 where the theme has no index. Sorting loses the
    // order of the items, so the place of the industry is checked separately below.
    std::vector<std::string> want = {"0:银行指数:1001", "1:上海:0", "2:券商:1002", "2:雄安:0",
                                     "3:价值:0",        "3:大盘:0", "3:绩优:0"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The industry comes last.
    EXPECT_EQ(items.back().kind, newsmarks::kThemeIndustry);
    // A stock without groups or industry has no themes; a cut last id never matches.
    EXPECT_TRUE(newsmarks::BuildThemeItems(600002, indexes).empty());
    // The cut id is three bytes of 0x01. Finding 0x01010101 would mean that the reader had
    // completed it from beyond the end of the file.
    EXPECT_FALSE(newsmarks::BlockFileHolds(g_MyGetFilePath(3) + "概念\\半条.blk", 0x01010101));
    // This file is just the 84 zero bytes of the header, so finding id 0 would mean that the
    // header had been read as ids.
    EXPECT_FALSE(newsmarks::BlockFileHolds(g_MyGetFilePath(3) + "概念\\空板块.blk", 0));
}

// Tests rely on these positions: 1 is the concept with an index, 3 the industry. 上海 and 雄安 have no
// index id, and the figures start at 0, which is what the refused replies must leave.
std::vector<tagStocTacticss> SampleThemeItems() {
    std::vector<tagStocTacticss> items(4);
    items[0] = {"上海", 0, 0, 0, newsmarks::kThemeRegion, {}};
    items[1] = {"券商", kBrokerIndex, 0, 0, newsmarks::kThemeConcept, {}};
    items[2] = {"雄安", 0, 0, 0, newsmarks::kThemeConcept, {}};
    items[3] = {"银行指数", kIndustryIndex, 0, 0, newsmarks::kThemeIndustry, {}};
    return items;
}

TEST_F(StockThemeTest, RequestNamesTheIndustryAndConceptIndices) {
    std::string want;
    // Numbers go out high byte first: 1001 becomes 03 E9 as two bytes and 00 00 03 E9 as four.
    auto u16 = [&](int v) { want += char(v >> 8), want += char(v & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
    u16(256);
    std::string name = std::string("自选行业概念");
    // The list name fills a fixed field of 36 bytes, padded with zeros.
    name.resize(36, '\0');
    want += name;
    u16(3);
    // Ids follow the order of the items. The region is left out, but the concept without an index
    // keeps its place as 0, which makes the count 3.
    u32(kBrokerIndex), u32(0), u32(kIndustryIndex);
    u16(63);
    want += '\xFF';
    u16(3), u16(0), u16(2), u16(63), u16(69);
    EXPECT_EQ(newsmarks::ThemeRequestBody(SampleThemeItems()), want);
    // A style alone gives nothing to ask for, so the body is empty.
    std::vector<tagStocTacticss> none(1);
    none[0].kind = newsmarks::kThemeStyle;
    EXPECT_TRUE(newsmarks::ThemeRequestBody(none).empty());
}

TEST_F(StockThemeTest, RepliesAreTakenOrRefused) {
    using R = newsmarks::ThemeReply;
    // Builds a good reply, lets the case change one thing and then turns it into bytes, so each
    // case differs from a good reply in that point alone.
    auto reply = [](auto edit) {
        pricegrid::QuoteSnapshotReply r;
        r.kind = 256;
        r.groupName = pricegrid::MakeGroupName("自选行业概念");
        r.sortField = 63;
        r.direction = -1;
        r.rows = 3;
        r.columnCount = 2;
        r.total = 3;
        // The industry comes first here though it is the last item, so values must be placed by
        // id: 1.5 becomes the rise of item 3, and 0.5 the speed of item 1.
        r.lines = {{kIndustryIndex, {1.5f, 0.25f}}, {kBrokerIndex, {-2.0f, 0.5f}}, {0, {9.f, 9.f}}};
        edit(r);
        return r.Bytes();
    };
    const struct {
        const char* what;
        std::string body;
        R result;
        float industryRise, brokerSpeed;
    } cases[] = {
        {"whole reply", reply([](auto&) {}), R::kUpdated, 1.5f, 0.5f},
        {"another list", reply([](auto& r) { r.groupName = pricegrid::MakeGroupName("x"); }), R::kIgnored, 0,
         0},
        {"a later page", reply([](auto& r) { r.firstRow = 1; }), R::kIgnored, 0, 0},
        {"error flag", reply([](auto& r) { r.update = 1; }), R::kIgnored, 0, 0},
        {"2 rows for 3 items", reply([](auto& r) { r.lines.pop_back(); }), R::kRedraw, 0, 0},
        {"unknown id passed over", reply([](auto& r) { r.lines[2].stockId = 777777; }), R::kUpdated, 1.5f,
         0.5f},
        {"known id of no item ends it", reply([](auto& r) { r.lines[1].stockId = kOtherStock; }), R::kIgnored,
         1.5f, 0},
    };
    for (const auto& c : cases) {
        // Fresh items for each case, so that values taken from one reply cannot pass for those of
        // the next.
        auto items = SampleThemeItems();
        // kIgnored does not promise untouched items. In the last case the industry line is applied
        // first, giving 1.5, and then 600001, a known stock that is no item, ends the reading, so
        // the broker's speed stays 0.
        EXPECT_EQ(newsmarks::ApplyThemeReply(c.body.data(), c.body.size(), items), c.result) << c.what;
        EXPECT_FLOAT_EQ(items[3].rise, c.industryRise) << c.what;
        EXPECT_FLOAT_EQ(items[1].speed, c.brokerSpeed) << c.what;
    }
    // Every cut of a good reply is refused and changes nothing.
    const std::string good = reply([](auto&) {});
    // The pointer still leads to the whole reply and just the length is short, so code that reads
    // past n would find good bytes and fail here. The rise of the industry is in the first line,
    // so it would show values applied before the length was checked.
    for (size_t n = 0; n < good.size(); ++n) {
        auto items = SampleThemeItems();
        EXPECT_EQ(newsmarks::ApplyThemeReply(good.data(), n, items), R::kIgnored) << n;
        EXPECT_FLOAT_EQ(items[3].rise, 0) << n;
    }
}

TEST_F(StockThemeTest, PanelListsThemesAndNews) {
    // The older news is inserted first, so the order expected below cannot come from the order of
    // insertion.
    WriteThemeNews(kThemeStock, {{"2013-03-22 10:00", "旧闻"}, {"2013-03-25 09:30", "新闻一"}});
    WriteThemeNews(kOtherStock, {});
    CWnd host;
    // The host is visible because IsWindowVisible also looks at the parents, and the checks on the
    // grid and the text box depend on it.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 460, nullptr, nullptr));
    auto view = std::make_unique<CStockThemeView>();
    ASSERT_TRUE(view->Create(CRect(0, 0, 320, 460), &host, 5));
    view->ShowWindow(SW_SHOW);
    CStockThemeModule& module = *view->m_pModule;
    ASSERT_TRUE(module.GetSafeHwnd());
    EXPECT_EQ(module.GetDlgCtrlID(), 121);

    const DWORD scheme[][2] = {{0, RGB(0, 0, 0)},       {3, RGB(255, 60, 60)}, {4, RGB(0, 200, 0)},
                               {5, RGB(200, 200, 200)}, {6, RGB(128, 0, 0)},   {8, RGB(160, 160, 255)},
                               {10, RGB(255, 255, 0)},  {11, RGB(60, 60, 100)}};
    for (const auto& [entry, colour] : scheme) g_MyUiColor[entry] = colour;
    view->ApplyConfig();
    view->SetStockID(kThemeStock);
    // Seven themes: one region, two concepts, three styles and the industry.
    ASSERT_EQ(module.m_items.size(), 7u);
    // A reply gives the industry and concept values.
    pricegrid::QuoteSnapshotReply reply;
    reply.kind = 256;
    reply.groupName = pricegrid::MakeGroupName("自选行业概念");
    reply.rows = 3;
    reply.columnCount = 2;
    reply.lines = {{kBrokerIndex, {-1.25f, 0.1f}}, {0, {0, 0}}, {kIndustryIndex, {2.5f, -0.3f}}};
    const std::string body = reply.Bytes();
    EXPECT_EQ(module.TakeReply(body.data(), body.size()), newsmarks::ThemeReply::kUpdated);
    ASSERT_EQ(module.m_news.size(), 2u);
    // Newest first, and the grid asks for the date and the title.
    auto cell = [&](int column, int row) {
        // Plays the grid asking its parent for a cell. SendMessage returns after the module has
        // handled the request, so the text can be read from the same structure, which starts out
        // empty.
        DATAGRIDNOTIFY n{};
        n.hdr = NMHDR{module.m_grid.GetSafeHwnd(), CStockThemeModule::kGridId, kGridCellText};
        n.A = column;
        n.C = row;
        module.SendMessage(WM_NOTIFY, CStockThemeModule::kGridId, reinterpret_cast<LPARAM>(&n));
        return std::string(n.text);
    };
    // The date column drops the dashes and the time: "2013-03-25 09:30" shows as 20130325.
    EXPECT_EQ(cell(0, 0), "20130325");
    EXPECT_EQ(cell(1, 0), std::string("新闻一"));
    EXPECT_EQ(cell(1, 1), std::string("旧闻"));
    // Row 2 lies past the two news rows and gives an empty text.
    EXPECT_EQ(cell(1, 2), "");
    // The grid sits below the themes.
    CRect grid;
    module.m_grid.GetWindowRect(&grid);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before its top is
    // compared with a height inside the module.
    module.ScreenToClient(&grid);
    EXPECT_GT(grid.top, 150);

    // Drawing is forced here because the mouse checks below aim at the item rectangles, which must
    // be filled in by then.
    module.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(300);
    // Hovering a drawn concept name is found by its stored rectangle.
    ASSERT_GT(module.m_items[1].rect.right, module.m_items[1].rect.left);
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "newsmarks_theme.png").string()));

    // Hovering follows the drawn industry and concept names only.
    const struct {
        POINT at;
        int hover;
    } moves[] = {{CRect(module.m_items[1].rect).CenterPoint(), 1},
                 {CRect(module.m_items[6].rect).CenterPoint(), 6},
                 {POINT{2, 2}, -1}};
    for (const auto& m : moves) {
        module.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.at.x, m.at.y));
        EXPECT_EQ(module.m_hoverItem, m.hover) << m.at.x << "," << m.at.y;
    }
    // A double-click on a name opens its index: through the terminal, or inside a layout
    // through the linked views.
    ThemeChildView terminal;
    // The terminal needs a real window, since the opened index reaches it as a window message.
    ASSERT_TRUE(terminal.CreateEx(0, nullptr, "terminal", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ThemeLinkedView linked;
    CModule::m_pChildView = &terminal;
    int industry = 0;
    while (module.m_items[industry].kind != newsmarks::kThemeIndustry) ++industry;
    const POINT name = CRect(module.m_items[industry].rect).CenterPoint();
    module.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(name.x, name.y));
    // The queue is run before looking, so the check holds whether the message was sent or posted.
    hl::PumpPending(300);
    EXPECT_EQ(terminal.opened, (std::vector<WPARAM>{kIndustryIndex}));
    // From here the panel counts as part of a layout, and the same double-click must go to the
    // current view instead of the terminal.
    view->m_layout_view_type = 1;
    terminal.m_pCurView = &linked;
    module.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(name.x, name.y));
    module.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));  // on no name
    hl::PumpPending(300);
    EXPECT_EQ(linked.got, (std::vector<std::vector<int>>{{1, kIndustryIndex, 1, 1}}));
    EXPECT_EQ(linked.senders, (std::vector<CPanelView*>{view.get()}));
    // Still the one message from the first double-click, so the layout path did not also go
    // through the terminal.
    EXPECT_EQ(terminal.opened.size(), 1u);
    // Both pointers lead to local objects and are cleared before those go out of scope.
    // CModule::m_pChildView is static and would otherwise outlive this test.
    terminal.m_pCurView = nullptr;
    view->m_layout_view_type = 0;
    CModule::m_pChildView = nullptr;
    terminal.DestroyWindow();

    // Activating a news row swaps the grid for the text box, and back.
    for (int round = 0; round < 2; ++round) {
        // The same notification is sent in both rounds, so it is the module's own state that
        // decides which of the two windows is shown.
        DATAGRIDNOTIFY n{};
        n.hdr = NMHDR{module.m_grid.GetSafeHwnd(), CStockThemeModule::kGridId, kGridRowActivate};
        module.SendMessage(WM_NOTIFY, CStockThemeModule::kGridId, reinterpret_cast<LPARAM>(&n));
        const bool content = round == 0;
        EXPECT_EQ(module.m_showContent, content ? 1 : 0);
        EXPECT_EQ(module.m_grid.IsWindowVisible() != FALSE, !content);
        ASSERT_NE(module.m_pContent, nullptr);
        EXPECT_EQ(module.m_pContent->IsWindowVisible() != FALSE, content);
    }

    // Another stock without news empties the list; one without themes shows the notice.
    view->SetStockID(kOtherStock);
    EXPECT_TRUE(module.m_news.empty());
    view->SetStockID(600002);
    EXPECT_TRUE(module.m_items.empty());
    // The view goes before its host, because destroying the host window would also destroy the
    // child windows under a view object that still exists.
    view.reset();
    host.DestroyWindow();
}

}  // namespace
