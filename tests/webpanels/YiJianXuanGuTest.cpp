// One-click stock picking: the three reply parsers (wrongly typed values refuse the whole reply,
// a repeated code keeps its first add-on), the star states, the left tabs' growth by UTF-16
// length, the splitter's proportion, the retry pauses, the addresses the loaders may ask for,
// the group ids and add-on keys of the picked codes; then the window against the simulator's
// service (the chain of loads, tab heights, stars, a replaced choice, retries, the splitter and
// the hide button) and the page with its views, group files and pane messages.

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/HttpRequest.h"
#include "src/blocksets/Group.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/DuiYiJianXuanGu.h"
#include "src/webpanels/YJXGParse.h"
#include "src/webpanels/YiJianXuanGu.h"

#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/OneClickPicks.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace yhl = platform::display::headless;

std::string YjxgUtf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// ---- Parsers -----------------------------------------------------------------------------------

TEST(YJXGParseTest, BigTypesKeepTheServiceSpellingAndJoinHostAndClickUrl) {
    std::vector<t_YJXGLeftData> tabs;
    ASSERT_TRUE(webpanels::ParseYJXGLeftTabs(
        "{\"host\":\"http://h:81\",\"bigtype_list\":[{\"tpye_name\":\"" + YjxgUtf8(u8"技术选股") +
            "\",\"click_url\":\"/a/1\"},{\"tpye_name\":\"B\",\"click_url\":\"?x=2\"}]}",
        tabs));
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_STREQ(tabs[0].strName, "技术选股");  // GBK
    EXPECT_STREQ(tabs[0].strUrl, "http://h:81/a/1");
    EXPECT_STREQ(tabs[1].strUrl, "http://h:81?x=2");

    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"not JSON", "<html>502</html>"},
        {"correctly spelt key",
         "{\"host\":\"h\",\"bigtype_list\":[{\"type_name\":\"A\",\"click_url\":\"/a\"}]}"},
        {"number for a name", "{\"host\":\"h\",\"bigtype_list\":[{\"tpye_name\":7,\"click_url\":\"/a\"}]}"},
        {"no host", "{\"bigtype_list\":[{\"tpye_name\":\"A\",\"click_url\":\"/a\"}]}"},
        {"list is an object", "{\"host\":\"h\",\"bigtype_list\":{\"tpye_name\":\"A\",\"click_url\":\"/a\"}}"},
        {"root is an array", "[{\"tpye_name\":\"A\"}]"},
        // Nesting past the reader's limit is refused, never thrown at the caller.
        {"twenty open brackets", std::string(20, '[')},
        // The first element is good; the second spoils the whole reply.
        {"bad second element",
         "{\"host\":\"h\",\"bigtype_list\":[{\"tpye_name\":\"A\",\"click_url\":\"/"
         "a\"},{\"tpye_name\":\"B\"}]}"},
    };
    for (const auto& c : refused) {
        std::vector<t_YJXGLeftData> kept(1);
        kept[0].strName = "held";
        EXPECT_FALSE(webpanels::ParseYJXGLeftTabs(c.text, kept)) << c.name;
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_STREQ(kept[0].strName, "held") << c.name;
    }
}

TEST(YJXGParseTest, StrategiesReadNumbersFromStringsOnly) {
    const auto reply = [](const std::string& stars, const std::string& count) {
        return "{\"host\":\"http://h\",\"smalltype_list\":[{\"type_name\":\"" + YjxgUtf8(u8"均线") +
               "\",\"choose_name\":\"c\",\"stock_num\":" + count + ",\"start_lv\":" + stars +
               ",\"click_url\":\"/s/0\"}]}";
    };
    std::vector<t_YJXGMiddleData> rows;
    ASSERT_TRUE(webpanels::ParseYJXGMiddleTabs(reply("\"7\"", "\"12\""), rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].strTypeName, "均线");
    EXPECT_EQ(rows[0].nStarLevel, 7);
    EXPECT_EQ(rows[0].nStockNum, 12);
    EXPECT_STREQ(rows[0].strUrl, "http://h/s/0");
    // Decimal conversion as C does it: leading digits, 0 for none.
    ASSERT_TRUE(webpanels::ParseYJXGMiddleTabs(reply("\"9x\"", "\"abc\""), rows));
    EXPECT_EQ(rows[0].nStarLevel, 9);
    EXPECT_EQ(rows[0].nStockNum, 0);
    // A number where a string belongs refuses the reply.
    EXPECT_FALSE(webpanels::ParseYJXGMiddleTabs(reply("7", "\"12\""), rows));
    EXPECT_FALSE(webpanels::ParseYJXGMiddleTabs(reply("\"7\"", "12"), rows));
    EXPECT_FALSE(webpanels::ParseYJXGMiddleTabs(std::string(20, '['), rows));
    EXPECT_FALSE(webpanels::ParseYJXGMiddleTabs(reply("\"7\"", std::string(500, '[')), rows));
    EXPECT_EQ(rows[0].nStarLevel, 9);  // untouched
}

std::string YjxgStockReply(const std::string& date, const std::string& codes) {
    return "{\"smalltype_info\":{\"type_name\":\"" + YjxgUtf8(u8"业绩预增") + "\",\"fititle\":\"" +
           YjxgUtf8(u8"净利润增长") + "\",\"choose_date\":" + date + "},\"code_list\":[" + codes + "]}";
}

std::string YjxgCode(const char* code, const char* most, const char* total, const char* time = "1765762200") {
    return std::string("{\"stock_code\":\"") + code + "\",\"most_rise\":\"" + most + "\",\"total_rise\":\"" +
           total + "\",\"updateDateTime\":\"" + time + "\"}";
}

TEST(YJXGParseTest, StockListKeepsReplyOrderAndTheFirstAddOnOfARepeatedCode) {
    t_YJXGListData list;
    ASSERT_TRUE(webpanels::ParseYJXGStockList(
        YjxgStockReply("1765762200", YjxgCode("600000", "5.5", "1.25") + "," + YjxgCode("002594", "3", "-2") +
                                         "," + YjxgCode("600000", "9", "9", "7")),
        list));
    EXPECT_STREQ(list.strTypeName, "业绩预增");
    EXPECT_STREQ(list.strTitle, "净利润增长");
    EXPECT_EQ(list.nChooseDate, 1765762200u);
    EXPECT_EQ(list.codes, (std::vector<int32_t>{600000, 2594, 600000}));
    ASSERT_EQ(list.addon.size(), 2u);
    EXPECT_FLOAT_EQ(list.addon.at(600000).highest_rise, 5.5f);
    EXPECT_FLOAT_EQ(list.addon.at(600000).cumulative_rise, 1.25f);
    EXPECT_EQ(list.addon.at(600000).time, 1765762200u);
    EXPECT_FLOAT_EQ(list.addon.at(2594).cumulative_rise, -2.0f);

    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"date as a string", YjxgStockReply("\"1765762200\"", YjxgCode("600000", "1", "1"))},
        {"negative date", YjxgStockReply("-5", YjxgCode("600000", "1", "1"))},
        {"date past 32 bits", YjxgStockReply("5000000000", YjxgCode("600000", "1", "1"))},
        {"number for a code",
         YjxgStockReply("1",
                        "{\"stock_code\":600000,\"most_rise\":\"1\",\"total_rise\":\"1\","
                        "\"updateDateTime\":\"1\"}")},
        {"no info", "{\"code_list\":[]}"},
        {"twenty open brackets", std::string(20, '[')},
        {"nested list", YjxgStockReply("1", std::string(1000, '['))},
        {"no list", "{\"smalltype_info\":{\"type_name\":\"a\",\"fititle\":\"b\",\"choose_date\":1}}"},
    };
    for (const auto& c : refused) {
        t_YJXGListData kept;
        kept.codes = {1};
        EXPECT_FALSE(webpanels::ParseYJXGStockList(c.text, kept)) << c.name;
        EXPECT_EQ(kept.codes, std::vector<int32_t>{1}) << c.name;
    }
    // An empty list is a list.
    ASSERT_TRUE(webpanels::ParseYJXGStockList(YjxgStockReply("0", ""), list));
    EXPECT_TRUE(list.codes.empty());
}

// ---- Rules -------------------------------------------------------------------------------------

std::string YjxgStarText(int level) {
    std::string out;
    for (int state : webpanels::StarStates(level)) out += state == 0 ? 'F' : state == 1 ? 'H' : 'E';
    return out;
}

TEST(YJXGRulesTest, StarsFollowTheLevelInHalfStars) {
    const struct {
        int level;
        const char* stars;
    } cases[] = {
        {0, "EEEEE"}, {1, "HEEEE"}, {2, "FEEEE"}, {3, "FHEEE"},  {4, "FFEEE"},  {5, "FFHEE"},  {6, "FFFEE"},
        {7, "FFFHE"}, {8, "FFFFE"}, {9, "FFFFH"}, {10, "FFFFF"}, {12, "FFFFF"}, {-3, "EEEEE"},
    };
    for (const auto& c : cases) EXPECT_EQ(YjxgStarText(c.level), c.stars) << c.level;
}

TEST(YJXGRulesTest, LeftTabsGrowByUtf16UnitsNotBytes) {
    const struct {
        const char* name;
        int extra;
    } cases[] = {
        {"", 0},          {"热点", 0}, {"ABC", 0}, {"技术选股", 16}, {"基本面选股", 32}, {"六个字的名字", 48},
        {"MACD选股", 48},  // 6 characters in 8 GBK bytes
        {"ABCDEFGH", 80},
    };
    for (const auto& c : cases) EXPECT_EQ(webpanels::LeftTabExtraHeight(c.name), c.extra) << c.name;
}

TEST(YJXGRulesTest, SplitterReleaseSetsAClampedProportion) {
    const RECT part{700, 0, 1100, 600};  // 400 wide at 34 percent
    const struct {
        int x;
        std::optional<int> percent;
    } cases[] = {
        {800, 25},             // 300 x 34 / 400 = 25.5, cut toward zero
        {900, 20},             // 17, raised to the least
        {0, 60},               // far left: 93, cut to the most
        {-500, 60},            //
        {1099, 20},            // one pixel wide
        {1100, std::nullopt},  // on the right edge: nothing
        {1300, std::nullopt},  // right of it: nothing
    };
    for (const auto& c : cases) EXPECT_EQ(webpanels::SplitterProportion(part, 34, c.x), c.percent) << c.x;
    EXPECT_EQ(webpanels::SplitterProportion(RECT{500, 0, 500, 10}, 34, 100), std::nullopt);  // no width
}

TEST(YJXGRulesTest, RetriesWaitLongerEachTimeUpToFiveMinutes) {
    const std::vector<uint32_t> expected = {5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(webpanels::YJXGRetryDelayMs(static_cast<int>(i) + 1), expected[i]) << i + 1;
    EXPECT_EQ(webpanels::YJXGRetryDelayMs(1000), 300000u);
}

// ---- With the settings and the stock table -----------------------------------------------------

class YJXGSettingsTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_savedTesting = g_IsTesting;
        g_IsTesting = 0;
    }
    void TearDown() override {
        g_IsTesting = m_savedTesting;
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        g_MyRemoveStocks();
        webpanels::BuildYJXGServiceUrl();
        UiFixture::TearDown();
    }
    static void SetFunc(const std::string& base) {
        ::WritePrivateProfileString("INTERFACE_SVR", "FUNC", base.c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
    }
    static void AddStock(LONG id) {
        auto* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        g_MyInsetStock(stock);
    }
    SHORT m_savedTesting = 0;
};

TEST_F(YJXGSettingsTest, ServiceUrlComesFromTheSettingsOrTheTestServer) {
    std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
    webpanels::BuildYJXGServiceUrl();
    EXPECT_STREQ(webpanels::YJXGServiceUrl(), webpanels::kBigTypePath);  // the bare path
    SetFunc("http://func.example:82");
    webpanels::BuildYJXGServiceUrl();
    EXPECT_EQ(std::string(webpanels::YJXGServiceUrl()),
              std::string("http://func.example:82") + webpanels::kBigTypePath);
    g_IsTesting = 1;
    webpanels::BuildYJXGServiceUrl();
    EXPECT_EQ(std::string(webpanels::YJXGServiceUrl()),
              std::string(webpanels::kTestFuncServer) + webpanels::kBigTypePath);
}

TEST_F(YJXGSettingsTest, LoadersAskOnlyTheConfiguredServices) {
    SetFunc("http://func.example:82");
    ::WritePrivateProfileString("INTERFACE_SVR", "INFO", "http://info.example",
                                CString(g_MyExePath) + "vexourl.ini");
    webpanels::BuildYJXGServiceUrl();
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://func.example:82/larkmoor/yjxg/stocks/0/1", true},
        {"HTTP://FUNC.EXAMPLE:82/x", true},
        {"http://info.example:80/x", true},  // another configured service
        {"http://func.example:83/x", false},
        {"http://elsewhere.example:82/x", false},
        {"https://func.example:82/x", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/larkmoor/yjxg/stocks/0/1", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(webpanels::IsPickingServiceUrl(c.url), c.allowed) << c.url;
    CYJXGStockListParse loader(nullptr, "http://elsewhere.example:82/x");
    EXPECT_FALSE(loader.Request());
}

TEST_F(YJXGSettingsTest, UnknownCodesBecomeShenzhenIdsAndTheirAddOnsFollow) {
    AddStock(600000);
    AddStock(1);  // the Shanghai composite holds id 1
    const std::vector<int32_t> codes = {600000, 2594, 1, 300015, 2594};
    EXPECT_EQ(webpanels::PickedIds(codes), (std::vector<uint32_t>{600000, 1002594, 1, 1300015, 1002594}));
    std::map<uint32_t, addon_value_s> byCode;
    byCode[600000] = addon_value_s{1.5f, 2.5f, 10};
    byCode[2594] = addon_value_s{3.5f, 4.5f, 20};
    byCode[300015] = addon_value_s{5.5f, 6.5f, 30};
    const auto byId = webpanels::PickedAddons(codes, byCode);
    // Every row of the group finds its values under its own id.
    ASSERT_EQ(byId.size(), 3u);
    EXPECT_FLOAT_EQ(byId.at(600000).highest_rise, 1.5f);
    EXPECT_FLOAT_EQ(byId.at(1002594).cumulative_rise, 4.5f);
    EXPECT_EQ(byId.at(1300015).time, 30u);
    EXPECT_EQ(byId.count(2594), 0u);
}

TEST(YJXGRulesTest, WaitPicturesAreCentredCutTowardZero) {
    EXPECT_EQ(webpanels::WaitPicturePlace(RECT{100, 40, 331, 401}).x, 100 + (231 - 30) / 2);
    EXPECT_EQ(webpanels::WaitPicturePlace(RECT{100, 40, 331, 401}).y, 40 + (361 - 30) / 2);
    // Narrower than the picture: it stands out on both sides.
    EXPECT_EQ(webpanels::WaitPicturePlace(RECT{10, 0, 30, 20}).x, 5);
}

// ---- The window against the simulator ---------------------------------------------------------

class RecordingPickHost : public IYJXGHost {
public:
    void ShowStockList(const std::vector<int32_t>& codes,
                       const std::map<uint32_t, addon_value_s>* addon) override {
        shown.push_back(codes);
        addons = addon ? *addon : std::map<uint32_t, addon_value_s>{};
    }
    void EmptyStockList() override { ++emptied; }
    void PlayWait(int picture) override { playing[picture] = true; }
    void StopWait(int picture) override { playing[picture] = false; }
    CWnd* HostWindow() override { return window; }
    std::vector<std::vector<int32_t>> shown;
    std::map<uint32_t, addon_value_s> addons;
    int emptied = 0;
    std::map<int, bool> playing;
    CWnd* window = nullptr;
};

class YJXGWindowTest : public YJXGSettingsTest {
protected:
    void SetUp() override {
        YJXGSettingsTest::SetUp();
        testsupport::InstallSkinImages();
        m_previousSkins = DuiLib::CPaintManagerUI::GetResourcePath().GetString();
        DuiLib::CPaintManagerUI::SetResourcePath(
            ((testsupport::ProgramFolder() / "definesys" / "DuiSkins").string() + "/").c_str());
        quotesim::InstallOneClickPicks(server);
        ASSERT_TRUE(server.Start());
        SetFunc(server.BaseUrl());
        ASSERT_TRUE(host.Make(RECT{0, 0, kWidth, kHeight}));
        pickHost.window = &host;
    }
    void TearDown() override {
        window.reset();
        server.Stop();
        DuiLib::CPaintManagerUI::SetResourcePath(m_previousSkins.c_str());
        YJXGSettingsTest::TearDown();
    }
    void MakeWindow() {
        window = std::make_unique<CDuiYiJianXuanGu>();
        window->SetOwner(&pickHost);
        ASSERT_NE(window->Create(host.m_hWnd, "pick", WS_CHILD | WS_VISIBLE, 0, 0, 0, kWidth, kHeight),
                  nullptr);
        Drain();
    }
    std::string PathOf(size_t request) const { return server.Requests().at(request).path; }
    CYJXGMiddleTab* Row(int i) const {
        return dynamic_cast<CYJXGMiddleTab*>(window->MiddleTabParent()->GetItemAt(i));
    }
    static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 700;
    quotesim::HttpServer server;
    shelltest::HostWnd host;
    RecordingPickHost pickHost;
    std::unique_ptr<CDuiYiJianXuanGu> window;
    std::string m_previousSkins;
};

TEST_F(YJXGWindowTest, TheChainOfLoadsRunsByItselfToTheFirstStrategysStocks) {
    MakeWindow();
    ASSERT_TRUE(PumpUntil([&] { return !pickHost.shown.empty(); }, 10000));
    // Three big types, the first selected; its four strategies, the first selected.
    DuiLib::CContainerUI* tabs = window->LeftTabParent();
    ASSERT_EQ(tabs->GetCount(), quotesim::OneClickBigTypeCount());
    const int base = std::atoi(
        std::strstr(window->GetPaintManager().GetConstantAttributeList("con_left_tab"), "height=\"") + 8);
    ASSERT_GT(base, 0);
    const struct {
        const char* text;
        int height;
    } expectedTabs[] = {{"技术选股", base + 16}, {"基本面选股", base + 32}, {"热点", base}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(tabs->GetItemAt(i)->GetText(), expectedTabs[i].text);
        EXPECT_EQ(tabs->GetItemAt(i)->GetFixedHeight(), expectedTabs[i].height) << i;
    }
    EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(tabs->GetItemAt(0)->GetInterface("Option"))->IsSelected());
    ASSERT_EQ(window->MiddleTabParent()->GetCount(), quotesim::OneClickStrategyCount(0));
    EXPECT_EQ(window->MiddleTabParent()->GetCurSel(), 0);
    CYJXGMiddleTab* first = Row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFixedHeight(), 76);
    EXPECT_STREQ(first->Title()->GetText(), "均线多头排列");
    EXPECT_STREQ(first->ChooseType()->GetText(), "5日、10日、20日均线向上发散");
    ASSERT_EQ(first->StarParent()->GetCount(), 5);
    std::string stars;
    for (int j = 0; j < 5; ++j)
        stars += "FHE"[static_cast<CYJXGStar*>(first->StarParent()->GetItemAt(j))->GetState()];
    EXPECT_EQ(stars, "FFFHE");  // level 7
    // The right side: the strategy, its date, its stocks with their add-on values.
    EXPECT_STREQ(window->TitleLabel()->GetText(), "均线多头排列");
    EXPECT_STREQ(window->DescribeLabel()->GetText(), "5日、10日、20日均线向上发散");
    EXPECT_STREQ(window->TimeLabel()->GetText(), "2025-12-15");
    ASSERT_EQ(pickHost.shown.size(), 1u);
    EXPECT_EQ(std::to_string(pickHost.shown[0].size()), std::string(first->StockNum()->GetText()));
    EXPECT_EQ(pickHost.addons.count(static_cast<uint32_t>(pickHost.shown[0][0])), 1u);
    EXPECT_FALSE(pickHost.playing[1]);
    EXPECT_FALSE(pickHost.playing[2]);
    // The requests in order: big types, strategies of type 0, stocks of strategy 0.
    ASSERT_EQ(server.RequestCount(), 3u);
    EXPECT_EQ(PathOf(0), quotesim::kOneClickBigTypePath);
    EXPECT_EQ(PathOf(1), "/larkmoor/yjxg/smalltype/0");
    EXPECT_EQ(PathOf(2), "/larkmoor/yjxg/stocks/0/0");

    yhl::PumpPending(200);
    EXPECT_TRUE(yhl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "yjxg_window.png").string()));
}

TEST_F(YJXGWindowTest, AnotherChoiceClearsTheRightSideAndDropsTheOlderReply) {
    MakeWindow();
    ASSERT_TRUE(PumpUntil([&] { return pickHost.shown.size() == 1; }, 10000));
    const int emptiedBefore = pickHost.emptied;
    // Strategy 1 answers slowly; strategy 2 is chosen before it does.
    server.SetFault("/larkmoor/yjxg/stocks/0/1", {.delayMs = 400});
    ASSERT_TRUE(window->MiddleTabParent()->SelectItem(1));
    EXPECT_TRUE(pickHost.playing[2]);
    EXPECT_STREQ(window->TitleLabel()->GetText(), "");
    EXPECT_STREQ(window->TimeLabel()->GetText(), "");
    EXPECT_EQ(pickHost.emptied, emptiedBefore + 1);
    ASSERT_TRUE(window->MiddleTabParent()->SelectItem(2));
    ASSERT_TRUE(PumpUntil([&] { return pickHost.shown.size() == 2; }, 10000));
    EXPECT_STREQ(window->TitleLabel()->GetText(), "放量突破");
    // The slow reply is answered, but nobody takes it any more.
    ASSERT_TRUE(server.WaitForRequests(5, 5000));
    PumpUntil([&] { return pickHost.shown.size() > 2; }, 1500);
    EXPECT_EQ(pickHost.shown.size(), 2u);
    EXPECT_STREQ(window->TitleLabel()->GetText(), "放量突破");

    // Another big type: its strategies replace the rows, the first is chosen again.
    static_cast<DuiLib::COptionUI*>(window->LeftTabParent()->GetItemAt(2)->GetInterface("Option"))
        ->Selected(true);
    EXPECT_TRUE(pickHost.playing[1]);
    EXPECT_EQ(window->MiddleTabParent()->GetCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return pickHost.shown.size() == 3; }, 10000));
    EXPECT_FALSE(pickHost.playing[1]);
    EXPECT_EQ(window->MiddleTabParent()->GetCount(), quotesim::OneClickStrategyCount(2));
    EXPECT_STREQ(window->TitleLabel()->GetText(), "主力资金流入");
}

TEST_F(YJXGWindowTest, AFailedRequestIsAskedAgainAfterAPauseAndABadReplyIsNot) {
    int calls = 0;
    server.Route(quotesim::kOneClickBigTypePath, [&calls](const quotesim::HttpRequestInfo& request) {
        if (++calls == 1) return quotesim::HttpReply{503, "busy", "text/plain"};
        return quotesim::HttpReply{
            200, quotesim::OneClickBigTypes("http://" + request.Header("Host").value_or("")),
            "application/json"};
    });
    MakeWindow();
    CYJXGLeftTabParse* loader = window->LeftLoader();
    ASSERT_TRUE(PumpUntil([&] { return loader->IsRetryPending(); }, 10000));
    EXPECT_EQ(loader->GetRetryDelay(), 5000u);
    EXPECT_EQ(loader->GetFailures(), 1);
    EXPECT_EQ(window->LeftTabParent()->GetCount(), 0);
    // The retry timer's work, done now.
    loader->RetryNow();
    EXPECT_FALSE(loader->IsRetryPending());
    ASSERT_TRUE(PumpUntil([&] { return window->LeftTabParent()->GetCount() == 3; }, 10000));
    EXPECT_EQ(loader->GetFailures(), 0);

    // A reply that cannot be read stops the level where it is: no retry, the wait goes on.
    server.Route("/larkmoor/yjxg/stocks/1/0", [](const quotesim::HttpRequestInfo&) {
        return quotesim::HttpReply{200, YjxgStockReply("\"1765762200\"", YjxgCode("600000", "1", "1")),
                                   "application/json"};
    });
    ASSERT_TRUE(PumpUntil([&] { return pickHost.shown.size() == 1; }, 10000));
    const size_t requests = server.RequestCount();
    static_cast<DuiLib::COptionUI*>(window->LeftTabParent()->GetItemAt(1)->GetInterface("Option"))
        ->Selected(true);
    // The strategies of type 1, then the stocks of its first strategy.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= requests + 2; }, 10000));
    PumpUntil([&] { return window->StockLoader()->IsRetryPending(); }, 1000);
    EXPECT_FALSE(window->StockLoader()->IsRetryPending());
    EXPECT_TRUE(pickHost.playing[2]);
    EXPECT_EQ(pickHost.shown.size(), 1u);
    EXPECT_STREQ(window->TitleLabel()->GetText(), "");
}

TEST_F(YJXGWindowTest, TheSplitterSetsTheChartsWidthAndLeavesNoLine) {
    MakeWindow();
    ASSERT_TRUE(PumpUntil([&] { return !pickHost.shown.empty(); }, 10000));
    yhl::PumpPending(100);
    const HWND hwnd = window->GetHWND();
    DuiLib::CControlUI* part = window->RightContainer();
    DuiLib::CControlUI* grip = window->GetPaintManager().FindControl("rightdrag_top");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(grip, nullptr);
    const int proportion = part->GetProportion();
    const RECT g = grip->GetPos();
    const int gx = (g.left + g.right) / 2, gy = (g.top + g.bottom) / 2;
    const COLORREF before = yhl::ClientPixel(host.m_hWnd, POINT{300, 300});

    // A release right of the part's right edge changes nothing.
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, At(gx, gy));
    EXPECT_TRUE(window->IsHovering());
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(gx, gy));
    EXPECT_TRUE(window->IsDragging());
    ::SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(kWidth + 40, gy));
    ::SendMessage(hwnd, WM_LBUTTONUP, 0, At(kWidth + 40, gy));
    EXPECT_FALSE(window->IsDragging());
    EXPECT_EQ(part->GetProportion(), proportion);

    // A click on the grip without a move changes nothing.
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, At(gx, gy));
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(gx, gy));
    ::SendMessage(hwnd, WM_LBUTTONUP, 0, At(gx, gy));
    EXPECT_FALSE(window->IsDragging());
    EXPECT_EQ(part->GetProportion(), proportion);

    // Far left: the most the charts may take. While dragging, a line shows at the mouse.
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, At(gx, gy));
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(gx, gy));
    ::SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(400, gy));
    ::SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(300, gy));
    EXPECT_EQ(window->LastDragX(), 300);
    EXPECT_NE(yhl::ClientPixel(host.m_hWnd, POINT{300, 300}), before);
    ::SendMessage(hwnd, WM_LBUTTONUP, 0, At(300, gy));
    EXPECT_EQ(part->GetProportion(), webpanels::kMaxRightProportion);
    EXPECT_EQ(yhl::ClientPixel(host.m_hWnd, POINT{300, 300}), before);  // the line is gone
    EXPECT_EQ(window->LastDragX(), 0);

    // Near the right edge: the least.
    yhl::PumpPending(100);
    const RECT moved = grip->GetPos();
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, At((moved.left + moved.right) / 2, gy));
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At((moved.left + moved.right) / 2, gy));
    ::SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(kWidth - 30, gy));
    ::SendMessage(hwnd, WM_LBUTTONUP, 0, At(kWidth - 30, gy));
    EXPECT_EQ(part->GetProportion(), webpanels::kMinRightProportion);

    // The hide button flips the charts' part.
    DuiLib::CControlUI* hide = window->GetPaintManager().FindControl("hide");
    ASSERT_NE(hide, nullptr);
    window->GetPaintManager().SendNotify(hide, DuiLib::DUI_MSGTYPE_CLICK);
    EXPECT_FALSE(part->IsVisible());
    window->GetPaintManager().SendNotify(hide, DuiLib::DUI_MSGTYPE_CLICK);
    EXPECT_TRUE(part->IsVisible());
}

}  // namespace

// ---- The page ----------------------------------------------------------------------------------

// The child view records the page switches the picking page asks for; its current page records
// what it is told.
class PickRecordingPage : public CPanelView {
public:
    void SetStockID(LONG id) override { stocks.push_back(id); }
    void RequestData() override { ++requests; }
    std::vector<LONG> stocks;
    int requests = 0;
};

class PickChildView : public shelltest::TestChildView {
public:
    int ActivePanelView(PanelView_Type type, int) override {
        activated.push_back(type);
        m_pCurView = &page;
        return 1;
    }
    std::vector<int> activated;
    PickRecordingPage page;
};

class YJXGPageTest : public shelltest::ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        delete view;
        view = child = new PickChildView;
        g_MyChildView = view;
        testsupport::InstallSkinImages();
        m_previousSkins = DuiLib::CPaintManagerUI::GetResourcePath().GetString();
        DuiLib::CPaintManagerUI::SetResourcePath(
            ((testsupport::ProgramFolder() / "definesys" / "DuiSkins").string() + "/").c_str());
        // No picking service: the page makes no request.
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        // The program folder's group folder, as an installation has it.
        std::filesystem::create_directories(testsupport::ProgramFolder() / "data" / "group");
        for (LONG id : {1L, 600000L, 600036L}) {
            auto* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(id / 1000000);
            stock->m_lCode = id % 1000000;
            stock->SetName("股票");
            stock->Init();
            g_MyInsetStock(stock);
        }
        ASSERT_TRUE(MakeView(RECT{0, 0, 10, 10}));
        host.MoveWindow(0, 0, kWidth, kHeight);
        page = new CYiJianXuanGu;
        ASSERT_TRUE(page->Create(CRect(0, 0, kWidth, kHeight), &host, 7));
        yhl::PumpPending();
    }
    void TearDown() override {
        if (page) {
            page->DestroyWindow();
            delete page;
        }
        g_MyRemoveStocks();
        DuiLib::CPaintManagerUI::SetResourcePath(m_previousSkins.c_str());
        ChildViewFixture::TearDown();
    }
    // The ids a group file holds (after its 84-byte header); nullopt when it is missing.
    static std::optional<std::vector<uint32_t>> GroupIds(const char* group) {
        const std::string path =
            platform::ToNativePath(blocksets::BlockFilePath("自定义", group).GetString());
        if (!std::filesystem::exists(path)) return std::nullopt;
        const std::string bytes = testsupport::ReadBytes(path);
        if (bytes.size() < 84 || (bytes.size() - 84) % 4 != 0) return std::nullopt;
        std::vector<uint32_t> ids;
        for (size_t at = 84; at < bytes.size(); at += 4) {
            uint32_t id = 0;
            std::memcpy(&id, bytes.data() + at, 4);
            ids.push_back(id);
        }
        return ids;
    }
    CRect ViewRect(CWnd* v) const {
        CRect rc;
        v->GetWindowRect(&rc);
        page->ScreenToClient(&rc);
        return rc;
    }
    CRect PlaceOf(const char* name) {
        DuiLib::CControlUI* control = page->Window().GetPaintManager().FindControl(name);
        if (!control) return CRect();
        const RECT r = control->GetPos();
        return CRect(r.left, r.top, r.right, r.bottom);
    }

    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 700;
    PickChildView* child = nullptr;
    CYiJianXuanGu* page = nullptr;
    std::string m_previousSkins;
};

TEST_F(YJXGPageTest, ViewsAndWaitPicturesStandOnTheSkinsPlaceholders) {
    EXPECT_EQ(GroupIds("一键选股-空"), std::vector<uint32_t>{});
    EXPECT_STREQ(page->GetTable()->CurGroup(), "一键选股-空");
    for (const CSize size : {CSize(kWidth, kHeight), CSize(900, 560)}) {
        page->MoveWindow(0, 0, size.cx, size.cy);
        yhl::PumpPending();
        const auto views = page->Views();
        for (size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(ViewRect(views[i]), PlaceOf(webpanels::kPickPlaceholders[i])) << i << " " << size.cx;
            EXPECT_FALSE(ViewRect(views[i]).IsRectEmpty()) << i;
        }
        const CRect middle = PlaceOf("MiddleTabParent");
        page->PlayWait(1);
        EXPECT_TRUE(page->Wait(1).IsWindowVisible());
        EXPECT_EQ(ViewRect(&page->Wait(1)), CRect(CPoint(middle.left + (middle.Width() - 30) / 2,
                                                         middle.top + (middle.Height() - 30) / 2),
                                                  CSize(30, 30)));
        page->StopWait(1);
        EXPECT_FALSE(page->Wait(1).IsWindowVisible());
    }
    // Hiding the charts' part hides the two charts at the next layout.
    DuiLib::CControlUI* hide = page->Window().GetPaintManager().FindControl("hide");
    page->Window().GetPaintManager().SendNotify(hide, DuiLib::DUI_MSGTYPE_CLICK);
    yhl::PumpPending();
    EXPECT_FALSE(page->GetIntraday()->IsWindowVisible());
    EXPECT_FALSE(page->GetPeriod()->IsWindowVisible());
    EXPECT_TRUE(page->GetTable()->IsWindowVisible());
}

TEST_F(YJXGPageTest, PickedCodesBecomeTheGroupAndTheFirstMovesBothCharts) {
    std::map<uint32_t, addon_value_s> addon;
    addon[600036] = addon_value_s{4.5f, 7.25f, 1};
    addon[2594] = addon_value_s{3.0f, -1.5f, 1};
    page->ShowStockList({600036, 2594, 600000}, &addon);
    EXPECT_EQ(GroupIds("一键选股"), (std::vector<uint32_t>{600036, 1002594, 600000}));
    EXPECT_STREQ(page->GetTable()->CurClass(), "自定义");
    EXPECT_STREQ(page->GetTable()->CurGroup(), "一键选股");
    // The add-on values are found under the ids the rows carry.
    const auto& held = page->GetTable()->m_Grid.m_mapAddon;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_FLOAT_EQ(held.at(1002594).cumulative_rise, -1.5f);
    EXPECT_FLOAT_EQ(held.at(600036).highest_rise, 4.5f);
    EXPECT_EQ(page->GetIntraday()->GetStockID(), 600036);
    EXPECT_EQ(page->GetPeriod()->GetStockID(), 600036);

    // An empty list empties the group but leaves the charts where they are.
    page->ShowStockList({}, nullptr);
    EXPECT_EQ(GroupIds("一键选股"), std::vector<uint32_t>{});
    EXPECT_EQ(page->GetIntraday()->GetStockID(), 600036);
    page->ShowStockList({600000}, nullptr);
    page->EmptyStockList();
    EXPECT_EQ(GroupIds("一键选股"), std::vector<uint32_t>{});
    EXPECT_EQ(page->GetPeriod()->GetStockID(), 600000);
}

TEST_F(YJXGPageTest, PaneMessagesMoveTheChartsOrOpenTheMainQuotePage) {
    PickRecordingPage other;
    ST_PANEVIEW_ROW chosen{600000, 1};
    ST_PANEVIEW_ROW notAStock{600036, 0};
    ST_PANEVIEW_ROW opened{600036, 0};
    const struct {
        const char* name;
        ST_PANEVIEW_MSG msg;
        LONG chartStock;
        std::vector<int> activated;
    } cases[] = {
        {"from itself", {page, 0, &chosen}, -1, {}},    {"no sender", {nullptr, 0, &chosen}, -1, {}},
        {"no data", {&other, 0, nullptr}, -1, {}},      {"flag byte 0", {&other, 0, &notAStock}, -1, {}},
        {"another kind", {&other, 4, &chosen}, -1, {}}, {"chosen", {&other, 0, &chosen}, 600000, {}},
        {"opened", {&other, 1, &opened}, 600000, {3}},
    };
    for (const auto& c : cases) {
        ST_PANEVIEW_MSG msg = c.msg;
        page->DoPaneViewMsg(&msg);
        EXPECT_EQ(page->GetIntraday()->GetStockID(), c.chartStock) << c.name;
        EXPECT_EQ(page->GetPeriod()->GetStockID(), c.chartStock) << c.name;
        EXPECT_EQ(child->activated, c.activated) << c.name;
    }
    page->DoPaneViewMsg(nullptr);
    EXPECT_EQ(child->page.stocks, std::vector<LONG>{600036});
    EXPECT_EQ(child->page.requests, 1);
}
