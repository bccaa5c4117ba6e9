// The panorama page on the headless display with the shipped skin: the six views on their
// placeholders (also after a resize), the chart and news tabs, the buttons' input codes, a
// double click on a ranking row, the wheel over the news list, skins that lack or misplace
// controls, and a picture.

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/blocksets/Group.h"
#include "src/basekit/HttpRequest.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/QuanJingView.h"

#include "tests/support/TestSupport.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using DuiLib::CControlUI;

std::string PanoBe(uint32_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A market ranking reply of 50 entries over the ids given (cycled), changes falling from +9.8.
std::string PanoRankReply(uint32_t selector, const std::vector<LONG>& ids) {
    std::string body = PanoBe(selector, 4) + std::string(1, '\0') + PanoBe(50, 2);
    for (int i = 0; i < 50; ++i) {
        const int group = i / 10, row = i % 10;
        const float change =
            group < 3 ? 9.8f - 0.7f * static_cast<float>(row) : -9.6f + 0.8f * static_cast<float>(row);
        const float price = 8.0f + 1.37f * static_cast<float>((i * 7) % 23);
        body += std::string(1, '\0') +
                PanoBe(static_cast<uint32_t>(ids[static_cast<size_t>(i) % ids.size()]), 4) +
                PanoBe(std::bit_cast<uint32_t>(price), 4) +
                PanoBe(std::bit_cast<uint32_t>(group == 1 || group == 4 ? change / 3 : change), 4);
    }
    return body;
}

std::string PanoUtf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The child view records the page switches and typed codes the panorama asks for; its current
// page records what it is told.
class RecordingPage : public CPanelView {
public:
    void SetStockID(LONG id) override { stocks.push_back(id); }
    void RequestData() override { ++requests; }
    std::vector<LONG> stocks;
    int requests = 0;
};

class PanoramaChildView : public shelltest::TestChildView {
public:
    int ActivePanelView(PanelView_Type type, int) override {
        activated.push_back(type);
        m_pCurView = &page;
        return 1;
    }
    void Input(CString text) override { typed.push_back(text.GetString()); }
    std::vector<int> activated;
    std::vector<std::string> typed;
    RecordingPage page;
};

class QuanJingViewTest : public shelltest::ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        delete view;
        view = child = new PanoramaChildView;
        g_MyChildView = view;
        testsupport::InstallSkinImages();
        m_previousSkins = DuiLib::CPaintManagerUI::GetResourcePath().GetString();
        UseSkins(testsupport::ProgramFolder() / "definesys/DuiSkins");
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        // The shipped scheme: red rises, green falls on black.
        const std::filesystem::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        std::filesystem::create_directories(uic);
        std::filesystem::copy_file(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"),
            uic / std::filesystem::path(u8"传统配色.uic"), std::filesystem::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        // The indexes the charts show.
        for (LONG id : {1L, 16L, 300L, 1399001L, 1399005L, 1399006L, 1399106L}) {
            auto* index = new CStock;
            index->m_cMarket = static_cast<signed char>(id / 1000000);
            index->m_lCode = id % 1000000;
            index->SetName("指数");
            index->Init();
            g_MyInsetStock(index);
        }
        ASSERT_TRUE(MakeView(RECT{0, 0, 10, 10}));
        host.MoveWindow(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        if (page) {
            page->DestroyWindow();
            delete page;
        }
        g_MyRemoveStocks();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
        DuiLib::CPaintManagerUI::SetResourcePath(m_previousSkins.c_str());
        ChildViewFixture::TearDown();
    }
    static void UseSkins(const std::filesystem::path& folder) {
        DuiLib::CPaintManagerUI::SetResourcePath((folder.string() + "/").c_str());
    }
    void MakePage(int cx = kWidth, int cy = kHeight) {
        page = new CQuanJIngView;
        ASSERT_TRUE(page->Create(CRect(0, 0, cx, cy), &host, 7));
        hl::PumpPending();
    }
    CControlUI* Control(const char* name) { return page->Window().GetPaintManager().FindControl(name); }
    CRect ViewRect(CPanelView* v) const {
        CRect rc;
        v->GetWindowRect(&rc);
        page->ScreenToClient(&rc);
        return rc;
    }
    static CRect Rect(const RECT& r) { return CRect(r.left, r.top, r.right, r.bottom); }
    POINT CentreOf(CControlUI* c) {
        const RECT r = c->GetPos();
        return hl::ClientToScreenPt(page->Window().GetHWND(),
                                    POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static CDuiZongHeList* List(CZongHeRankData* ranking, int index) { return ranking->GetList(index); }

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    PanoramaChildView* child = nullptr;
    CQuanJIngView* page = nullptr;
    std::string m_previousSkins;
    DWORD m_savedColours[64] = {};
};

TEST_F(QuanJingViewTest, EveryViewLiesOnItsPlaceholderAfterEachResize) {
    MakePage();
    for (const CSize size : {CSize(kWidth, kHeight), CSize(1000, 640), CSize(1400, 820)}) {
        page->MoveWindow(0, 0, size.cx, size.cy);
        hl::PumpPending();
        const auto views = page->Views();
        for (size_t i = 0; i < views.size(); ++i) {
            CControlUI* placeholder = Control(webpanels::kPlaceholders[i]);
            ASSERT_NE(placeholder, nullptr) << webpanels::kPlaceholders[i];
            EXPECT_EQ(ViewRect(views[i]), Rect(placeholder->GetPos()))
                << webpanels::kPlaceholders[i] << " " << size.cx;
            EXPECT_FALSE(ViewRect(views[i]).IsRectEmpty()) << webpanels::kPlaceholders[i];
        }
    }
    EXPECT_EQ(page->GetMinuteGraph(2)->GetStockID(), 1399001);
    EXPECT_EQ(page->GetMinuteGraph(3)->GetStockID(), 1399005);
}

TEST_F(QuanJingViewTest, TabsButtonsAndRowsReachTheirTargets) {
    MakePage();
    // The chart tabs trigger their placeholder with a stock id.
    // The column of chart 1 holds its tab row above the placeholder; its second tab is "上证50".
    auto* column = static_cast<DuiLib::CContainerUI*>(
        Control("FVw_MinuteGraph_1")->GetParent()->GetInterface("Container"));
    ASSERT_NE(column, nullptr);
    auto* tabs = static_cast<DuiLib::CContainerUI*>(column->GetItemAt(0)->GetInterface("Container"));
    ASSERT_NE(tabs, nullptr);
    CControlUI* tab = tabs->GetItemAt(1);
    ASSERT_NE(tab, nullptr);
    hl::Click(CentreOf(tab));
    hl::PumpPending();
    EXPECT_EQ(page->GetMinuteGraph(1)->GetStockID(), 16);

    // The block tabs trigger the block placeholder with a system group id: 34007, the concepts.
    auto* blockColumn =
        static_cast<DuiLib::CContainerUI*>(Control("FVw_list_Block")->GetParent()->GetInterface("Container"));
    ASSERT_NE(blockColumn, nullptr);
    auto* blockTabs =
        static_cast<DuiLib::CContainerUI*>(blockColumn->GetItemAt(0)->GetInterface("Container"));
    ASSERT_NE(blockTabs, nullptr);
    const CString industries = page->GetTable(1)->ShownGroup()->GroupName();
    hl::Click(CentreOf(blockTabs->GetItemAt(1)));
    hl::PumpPending();
    EXPECT_STREQ(page->GetTable(1)->ShownGroup()->GroupName(), "概念指数");
    EXPECT_STRNE(industries, "概念指数");

    // The buttons type the ranking codes; the favourites button opens the quote table.
    const struct {
        const char* button;
        const char* typed;
    } buttons[] = {{"FVw_btn_huA", "61"},
                   {"FVw_btn_huA5Min", "81"},
                   {"FVw_btn_shenA", "63"},
                   {"FVw_btn_shenA5Min", "83"}};
    for (const auto& b : buttons) {
        ASSERT_NE(Control(b.button), nullptr) << b.button;
        hl::Click(CentreOf(Control(b.button)));
        hl::PumpPending();
        ASSERT_FALSE(child->typed.empty()) << b.button;
        EXPECT_EQ(child->typed.back(), b.typed) << b.button;
    }
    hl::Click(CentreOf(Control("FVw_btn_userBlock")));
    hl::PumpPending();
    EXPECT_EQ(child->activated, std::vector<int>{0});

    // A double click on the fourth row of the Shenzhen fall list opens the main quote page there.
    for (LONG id : {1000001L, 1000002L, 1000004L, 1000005L}) {
        auto* s = new CStock;
        s->m_cMarket = 1;
        s->m_lCode = id % 1000000;
        s->SetName(("股票" + std::to_string(id % 10)).c_str());
        g_MyInsetStock(s);
    }
    std::string reply = PanoRankReply(8192, {1000001, 1000002, 1000004, 1000005});
    ASSERT_TRUE(page->GetRanking(1)->TakeReply(reply.data(), reply.size()));
    hl::PumpPending();
    CDuiZongHeList* fall = List(page->GetRanking(1), 1);
    const LONG expected = fall->GetRow(3)->lStockID;
    EXPECT_EQ(expected, 1000002);  // entry 33 of ids cycled by four
    hl::DoubleClick(CentreOf(fall->GetItemAt(3)));
    hl::PumpPending();
    EXPECT_EQ(child->activated, (std::vector<int>{0, 3}));
    EXPECT_EQ(child->page.stocks, std::vector<LONG>{expected});
    EXPECT_EQ(child->page.requests, 1);
}

TEST_F(QuanJingViewTest, TheWheelScrollsTheNewsListUnderThePointOnly) {
    MakePage();
    CDuiNewsList* news = page->Window().GetNewsList();
    ASSERT_NE(news, nullptr);
    std::string json = "{\"host\":\"http://h\",\"news_list\":[";
    for (int i = 0; i < 60; ++i)
        json += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i + 1) +
                "\",\"title\":\"t\",\"newstime\":\"0\"}";
    http::HttpResponse response;
    response.SetHttpCode(200);
    response.SetBody(json + "]}");
    news->GetLoader(0)->OnReply(response);
    hl::PumpPending();
    const RECT r = news->GetPos();
    const POINT inside =
        hl::ClientToScreenPt(page->Window().GetHWND(), POINT{(r.left + r.right) / 2, r.top + 30});
    const POINT outside = hl::ClientToScreenPt(page->Window().GetHWND(), POINT{r.left - 20, r.top + 30});
    page->MouseWheel(0, -120, CPoint(outside.x, outside.y));
    EXPECT_EQ(news->GetList()->GetScrollPos().cy, 0);
    page->MouseWheel(0, 0, CPoint(inside.x, inside.y));
    EXPECT_EQ(news->GetList()->GetScrollPos().cy, 0);
    page->MouseWheel(0, -120, CPoint(inside.x, inside.y));
    EXPECT_GT(news->GetList()->GetScrollPos().cy, 0);
    page->MouseWheel(0, 120, CPoint(inside.x, inside.y));
    EXPECT_EQ(news->GetList()->GetScrollPos().cy, 0);
}

TEST_F(QuanJingViewTest, SkinsThatLackOrMisplaceControlsDoNoHarm) {
    // No placeholders and no lists but one, which sits where nothing is kept (inside a label).
    const auto skins = testsupport::MakeTempDir("panoskin");
    testsupport::WriteBytes(skins / "DuiQuanJIngView.xml",
                            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"400,300\">"
                            "<QuanJingRootHorizontalLayout><Label name=\"l\"><HuAUpList/></Label>"
                            "<HuADownList/><HuADownList/></QuanJingRootHorizontalLayout></Window>");
    UseSkins(skins);
    MakePage(600, 400);
    for (CPanelView* v : page->Views()) EXPECT_TRUE(ViewRect(v).IsRectEmpty());
    EXPECT_EQ(List(page->GetRanking(0), 0), nullptr);  // deleted by the skin: forgotten
    ASSERT_NE(List(page->GetRanking(0), 1), nullptr);
    const std::string reply = PanoRankReply(2, {600000});
    EXPECT_TRUE(page->GetRanking(0)->TakeReply(reply.data(), reply.size()));
    EXPECT_EQ(List(page->GetRanking(0), 1)->GetRow(0)->lStockID, 600000);
    page->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    hl::PumpPending();
}

TEST_F(QuanJingViewTest, APicture) {
    const char* const names[] = {"浦发银行", "华夏科技", "中信证券", "招商银行", "民生银行", "东方电气",
                                 "长江电力", "黄河旋风", "金山软件", "银河证券", "天元股份", "海通证券"};
    std::vector<LONG> sh, sz;
    for (int i = 0; i < 12; ++i) {
        for (int market = 0; market < 2; ++market) {
            auto* s = new CStock;
            s->m_cMarket = static_cast<signed char>(market);
            s->m_lCode = (market ? 2000 : 600100) + i;
            s->SetName(names[(i + market * 5) % 12]);
            g_MyInsetStock(s);
            (market ? sz : sh).push_back(s->GetID());
        }
    }
    MakePage();
    for (int m = 0; m < 2; ++m) {
        const std::string reply = PanoRankReply(m ? 8192 : 2, m ? sz : sh);
        ASSERT_TRUE(page->GetRanking(m)->TakeReply(reply.data(), reply.size()));
    }
    std::string json = "{\"host\":\"http://h\",\"news_list\":[";
    const std::u8string_view titles[] = {u8"两市成交额连续放大 科技板块领涨",
                                         u8"央行开展逆回购操作 资金面平稳", u8"多家上市公司发布年度业绩预告",
                                         u8"北向资金午后加速流入", u8"新能源汽车产业链走强"};
    for (int i = 0; i < 14; ++i)
        json += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i + 1) + "\",\"title\":\"" +
                PanoUtf8(titles[i % 5]) + "\",\"content_url\":\"/n\",\"newstime\":\"" +
                std::to_string(1700040000 - 420 * i) + "\"}";
    http::HttpResponse response;
    response.SetHttpCode(200);
    response.SetBody(json + "]}");
    page->Window().GetNewsList()->GetLoader(0)->OnReply(response);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "market_panorama.png").string()));
}

}  // namespace
