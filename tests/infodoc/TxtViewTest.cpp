// The company-information text: reading the category index and texts, placing the category
// buttons, and the text page against a data server (downloads, unchanged files, failures),
// its paging through the quote table's group and its typed input.

#include "src/infodoc/F10Buttons.h"
#include "src/infodoc/TxtView.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/newsmarks/SkinScroll.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/WaitPrompt.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TxtRichEdit.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/core/Path.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"
#include "platform/display/Headless.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

struct Category {
    std::string title;
    std::string text;
};

// An index and a text file for the categories: each text is stored with one more byte, the one
// the reader replaces by the terminating zero.
struct F10Files {
    // A 16-byte head that holds the record count, followed by one 256-byte record per category.
    std::string index;
    std::string text;
};

// Appends one 256-byte record: title at byte 11, text offset at 155, text length at 159. The title
// is cut to 143 bytes, so byte 154 stays zero and terminates it. Offset and length are written
// unchecked, which lets the tests build records that point outside the text.
void PutRecord(std::string& index, const std::string& title, int32_t offset, int32_t length) {
    std::string r(256, '\0');
    std::memcpy(r.data() + 11, title.data(), std::min<size_t>(title.size(), 143));
    std::memcpy(r.data() + 155, &offset, 4);
    std::memcpy(r.data() + 159, &length, 4);
    index += r;
}

// The count is a signed 16-bit number at byte 10, so a test can also declare a negative one.
std::string IndexHead(int16_t count) {
    std::string head(16, '\0');
    std::memcpy(head.data() + 10, &count, 2);
    return head;
}

// Builds a matching pair of files. The text starts with four filler bytes, so no valid offset is
// 0. For "alpha", "beta" and "gamma" the records say offset 4 length 6, offset 10 length 5 and
// offset 15 length 6, each length counting the added newline.
F10Files MakeF10(const std::vector<Category>& categories) {
    F10Files f;
    f.index = IndexHead(static_cast<int16_t>(categories.size()));
    f.text = "HEAD";
    for (const Category& c : categories) {
        // The record takes its offset from the text's current size, so it has to be written before
        // the text is appended.
        PutRecord(f.index, c.title, static_cast<int32_t>(f.text.size()),
                  static_cast<int32_t>(c.text.size() + 1));
        f.text += c.text + "\n";
    }
    return f;
}

// ---- The store and the bar's geometry ---------------------------------------------------------------

class F10StoreTest : public ::testing::Test {
protected:
    // Each test gets a temporary directory, in which Load reuses the same file names from case to
    // case.
    void SetUp() override { dir = testsupport::MakeTempDir("f10store"); }
    // Loads the two files through the store; the count and every text.
    std::vector<std::string> Load(const std::string& index, const std::string* text, int* count) {
        // Writes the files, loads them through a fresh store and copies the texts out before that
        // store is destroyed. A null text stands for a missing text file: the store is then
        // pointed at b.txt, which is removed first.
        testsupport::WriteBytes(dir / "a.f10", index);
        if (text) testsupport::WriteBytes(dir / "a.txt", *text);
        std::filesystem::remove(dir / "b.txt");
        CmyF10Btns store;
        store.Load((dir / "a.f10").string().c_str(), (dir / (text ? "a.txt" : "b.txt")).string().c_str());
        *count = store.GetCount();
        std::vector<std::string> texts;
        for (int i = 0; i < *count; ++i) texts.emplace_back(store.Text(i));
        return texts;
    }
    std::filesystem::path dir;
};

// Feeds the store damaged files as well as good ones. A bad record still counts and yields an
// empty text, so later categories keep their index, while a record that the index does not hold
// whole is dropped from the count.
TEST_F(F10StoreTest, LoadsTheRecordsTheFilesHoldAndNeverReadsOutside) {
    const F10Files three = MakeF10({{"A", "alpha"}, {"B", "beta"}, {"C", "gamma"}});
    // Cuts the index at 628 bytes: the head, two whole records and 100 bytes of the third, so two
    // categories are expected although three are declared.
    std::string cutIndex = three.index.substr(0, 16 + 256 * 2 + 100);  // declares 3, holds 2 whole
    // These five records are read against the 11 bytes "xyzABCDEFGH". The one at offset 6 with
    // length 100 has just 5 bytes left and must give all of "DEFGH", without losing its last
    // letter to the terminator.
    std::string oddRecords = IndexHead(5);
    PutRecord(oddRecords, "one", 0, 1);      // length 1: an empty text
    PutRecord(oddRecords, "neg", 2, -7);     // negative length
    PutRecord(oddRecords, "far", 1000, 10);  // wholly past the end
    PutRecord(oddRecords, "tail", 6, 100);   // runs past the end: cut
    PutRecord(oddRecords, "back", -50, 4);   // before the start of the file
    const std::string oddText = "xyzABCDEFGH";
    struct Case {
        const char* name;
        std::string index;
        const std::string* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"three categories", three.index, &three.text, {"alpha", "beta", "gamma"}},
        {"no records", IndexHead(0), &three.text, {}},
        {"negative count", IndexHead(-3) + three.index.substr(16), &three.text, {}},
        {"index shorter than its count", cutIndex, &three.text, {"alpha", "beta"}},
        {"index shorter than its head", std::string(9, '\1'), &three.text, {}},
        {"odd records", oddRecords, &oddText, {"", "", "", "DEFGH", ""}},
        {"text file missing", three.index, nullptr, {}},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all the rows share the same two checks.
        SCOPED_TRACE(c.name);
        int count = -1;
        const auto texts = Load(c.index, c.text, &count);
        EXPECT_EQ(count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(texts, c.expected);
    }
}

// The loopback server's files read back whole through the store.
TEST_F(F10StoreTest, TheSimulatorsFilesReadBack) {
    // Ties the simulator's writer to the program's reader: what BuildF10Files packs must come back
    // from the store text by text, in the same order.
    const quotesim::Market market;
    const quotesim::SimStock& stock = market.Stocks().back();
    const auto categories = quotesim::F10Categories(market, stock);
    const auto [index, text] = quotesim::BuildF10Files(categories);
    int count = 0;
    const auto texts = Load(index, &text, &count);
    ASSERT_EQ(count, static_cast<int>(categories.size()));
    for (size_t i = 0; i < categories.size(); ++i) EXPECT_EQ(texts[i], categories[i].second);
    // rfind with position 0 tests for a prefix: a result of 0 means the path starts with it.
    EXPECT_EQ(quotesim::F10ServerPath(stock, ".f10").rfind("f10-web/history/", 0), 0u);
}

// Checks the button layout by numbers alone, with no window. For a client 1000 wide the page's
// band runs from 81 to 915, and the pane variant reaches 996 because it leaves less room on the
// right.
TEST(F10BtnBarGeometry, TwoCentredRowsFilledRowByRow) {
    const RECT client{0, 0, 1000, 600};
    CmyF10BtnBar page(false), pane(true);
    const RECT band = page.Band(client, 75, 25);
    EXPECT_EQ(band.left, 81);
    EXPECT_EQ(band.right, 915);
    EXPECT_EQ(band.bottom, 58);
    EXPECT_EQ(pane.Band(client, 75, 25).right, 996);
    // A slot count is the whole columns that fit times two rows, up to 16. A band of 74 pixels
    // holds no 75-pixel button and gives 0, one of 150 holds two columns and gives 4, and one of
    // 834 would fit 11 columns but stays at 16.
    struct Case {
        int bandRight;
        int slots;
    } slotCases[] = {{81, 0}, {81 + 74, 0}, {81 + 150, 4}, {81 + 600, 16}, {915, 16}};
    for (const Case& c : slotCases) {
        SCOPED_TRACE(c.bandRight);
        EXPECT_EQ(CmyF10BtnBar::Slots(RECT{81, 0, c.bandRight, 58}, 75), c.slots);
    }
    // A button width of 0 must give no slots instead of a division by zero.
    EXPECT_EQ(CmyF10BtnBar::Slots(band, 0), 0);
    // Two columns: 0 and 1 on the first row, 2 and 3 on the second, the rest empty.
    const RECT narrow{81, 0, 81 + 150, 58};
    const RECT b0 = CmyF10BtnBar::SlotRect(narrow, 0, 4, 75, 25);
    const RECT b1 = CmyF10BtnBar::SlotRect(narrow, 1, 4, 75, 25);
    const RECT b2 = CmyF10BtnBar::SlotRect(narrow, 2, 4, 75, 25);
    // Index 4 lies past the last of four slots, so its rectangle is empty.
    const RECT b4 = CmyF10BtnBar::SlotRect(narrow, 4, 4, 75, 25);
    EXPECT_EQ(b0.left, 81);
    EXPECT_EQ(b0.top, 4);
    EXPECT_EQ(b0.right - b0.left, 76);  // neighbours share their border line
    EXPECT_EQ(b1.left, 156);
    EXPECT_EQ(b1.top, 4);
    EXPECT_EQ(b2.left, 81);
    // The second row starts one button height below the first: 4 + 25.
    EXPECT_EQ(b2.top, 29);
    EXPECT_EQ(b4.right - b4.left, 0);
    // Eight columns centred in a band of 834 pixels.
    EXPECT_EQ(CmyF10BtnBar::SlotRect(band, 0, 16, 75, 25).left, (834 - 600) / 2 + 81);
    // With eight columns, slot 9 is the second button of the second row, so it stands one width
    // right of the centred start: 117 + 81 + 75 = 273.
    EXPECT_EQ(CmyF10BtnBar::SlotRect(band, 9, 16, 75, 25).left, (834 - 600) / 2 + 81 + 75);
}

// ---- The page against a data server ------------------------------------------------------------------

class FakeChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    void RemovePanelView(int n) override { calls.push_back("RemovePanelView(" + std::to_string(n) + ")"); }
    // Logs the request and makes the page chosen by the test the current view, so that the caller
    // finds a page to hand its stock to. Without a page in opened, the current view becomes null.
    int ActivePanelView(PanelView_Type type, int n) override {
        calls.push_back("ActivePanelView(" + std::to_string(type) + "," + std::to_string(n) + ")");
        m_pCurView = opened;
        return 1;
    }
    std::vector<std::string> calls;
    CPanelView* opened = nullptr;
};

// Stands in for the quote table: it is a panel view, so it can sit among the child view's pages,
// and it also offers the table interface through which the text page reaches the group. Apart from
// ShownGroup the overrides do nothing or return fixed values.
class FakeTablePage : public CPanelView, public CQuoteTablePage {
public:
    short MakeGroupByInputStr(CString) override { return 0; }
    void OnSortField(short, short) override {}
    void OnGotoTeSeTechsColumn(short, short) override {}
    void SelSystemGroup(UINT) override {}
    void SetGroup(CString, CString) override {}
    using CPanelView::SetGroup;
    void OnSelNonSystemGroup(CString, CString) override {}
    int SelectClassTab(const CString&) override { return -1; }
    void OnDeleteStockFromGroup() override {}
    void InitModule() override {}
    DWORD GetGroupKind() const override { return 0; }
    CString CurClass() const override { return ""; }
    CString CurGroup() const override { return ""; }
    LONG SelectedStock() const override { return -1; }
    // The order of this group's stocks decides which neighbour the paging buttons lead to.
    const CGroup* ShownGroup() const override { return &group; }
    CGroup group;
};

// A page that records what the text page hands it.
class RecordingPage : public CPanelView {
public:
    // Both calls are recorded separately, so a test can tell that the stock was set and that its
    // data was requested exactly once.
    void SetStockID(LONG id) override { stocks.push_back(id); }
    void RequestData() override { ++requests; }
    std::vector<LONG> stocks;
    int requests = 0;
};

// Splits the id into market and code: 1300001 becomes market 1 with code 300001, and 600000
// becomes market 0 with code 600000. It returns what the stock table finds under the id, so a
// stock that was not registered shows up in the result.
CStock* PutStock(LONG id, const char* name) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// Runs a real CTxtView against a local data server: the view asks the global loader, the loader
// fetches from http, and http answers from the files in data. The child view and its table page
// supply the paging group.
class TxtViewTest : public ::testing::Test {
protected:
    // An id is market * 1000000 + code. The first three stocks form the table's group; the others
    // are known to the stock table but lie outside that group.
    static constexpr LONG kSh = 600000, kSz = 1000001, kSz2 = 1000002, kMetal = 4000001, kAlone = 1300001,
                          kShIndex = 1, kSzIndex = 1399001, kSpot = 4395004, kCrude = 3400001;

    void SetUp() override {
        platform::display::InstallHeadless();
        appstate::InitExePath();
        // The stock table is global, so whatever an earlier test left in it goes first.
        g_MyRemoveStocks();
        for (auto [id, name] : {std::pair<LONG, const char*>{kSh, "浦发银行"},
                                {kSz, "平安银行"},
                                {kSz2, "万科A"},
                                {kMetal, "黄金"},
                                {kAlone, "孤股"},
                                {kShIndex, "上证指数"},
                                {kSzIndex, "深证成指"},
                                {kSpot, "现货钨"},
                                {kCrude, "美原油连续"}})
            PutStock(id, name);
        // Gives this contract a letter code, which the page's notice then shows in place of the
        // six digits.
        g_MyGetStock(kCrude)->set_code("CL");
        // The order matters: paging forward goes from kSh to kSz to kSz2 and back to kSh.
        for (LONG id : {kSh, kSz, kSz2}) table.group.InsetStock(g_MyGetStock(id));
        table.m_nPageType = 0;
        // Keeps the five global colours changed below; TearDown puts them back by position in this
        // list, so both lists must stay in the same order.
        saved = {g_MyUiColor[0], g_MyUiColor[3], g_MyUiColor[6], g_MyUiColor[17], g_MyUiColor[18]};
        g_MyUiColor[0] = RGB(0, 0, 0);
        g_MyUiColor[3] = RGB(255, 255, 0);
        g_MyUiColor[6] = RGB(160, 0, 0);
        g_MyUiColor[17] = RGB(16, 16, 24);
        g_MyUiColor[18] = RGB(210, 210, 210);

        files = MakeF10(
            {{"最新提示", "最新提示的内容"}, {"公司概况", "公司概况的内容"}, {"财务分析", "财务分析的内容"}});
        // The third argument is the file's time, which the page later sends back to ask whether
        // the server has anything newer.
        data.SetFile("f10-web/history/shase/base/600000.f10", files.index, 1700000000);
        data.SetFile("f10-web/history/shase/base/600000.txt", files.text, 1700000000);
        const F10Files two = MakeF10({{"最新提示", "平安的提示"}, {"公司概况", "平安的概况"}});
        data.SetFile("f10-web/history/sznse/base/000001.f10", two.index, 1700000000);
        data.SetFile("f10-web/history/sznse/base/000001.txt", two.text, 1700000000);
        // The files are installed before the server starts, and the loader is set up after it,
        // because the port is asked from the running server.
        data.Install(http);
        ASSERT_TRUE(http.Start());
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        // The view reaches the loader through this global, so it must be set before a test opens
        // the view and cleared before the loader goes away.
        g_MyThreadDownFileF10 = &loader;
        g_MyIsConnectedInfoSvr = 1;

        ASSERT_TRUE(child.CreateEx(0, nullptr, "child view", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 640, nullptr,
                                   nullptr));
        child.m_arrPages.Add(&table);
        g_MyChildView = &child;
    }
    // Takes things down in reverse: the view goes first, while its parent window, the loader and
    // the stocks it refers to still exist. The globals are then cleared so that nothing points
    // into this fixture.
    void TearDown() override {
        view.reset();
        g_MyThreadDownFileF10 = nullptr;
        g_MyChildView = nullptr;
        child.m_arrPages.RemoveAll();
        // TearDown also runs after a failed assertion in SetUp, when the window may not exist yet.
        if (child.GetSafeHwnd()) child.DestroyWindow();
        g_MyRemoveStocks();
        g_MyUiColor[0] = saved[0];
        g_MyUiColor[3] = saved[1];
        g_MyUiColor[6] = saved[2];
        g_MyUiColor[17] = saved[3];
        g_MyUiColor[18] = saved[4];
    }

    // Creates the page and starts its first download. The stock is set before the request because
    // the request is made for the current stock; the texts arrive later, so callers wait with
    // WaitText.
    void Open(bool embedded, LONG stock) {
        view = std::make_unique<CTxtView>(embedded);
        ASSERT_TRUE(view->Create(CRect(0, 0, 1000, 640), &child, 5));
        view->SetStockID(stock);
        view->RequestData();
    }
    std::string Text() {
        CString text;
        view->GetRichEdit()->GetWindowText(text);
        return text.GetString();
    }
    // Pumps messages until the text matches exactly, for at most 15 seconds. Pumping is needed
    // because the page learns of a finished download through a window message, so a plain sleep
    // would not let the text appear.
    bool WaitText(const std::string& expected) {
        return hl::PumpUntil([&] { return Text() == expected; }, 15000);
    }
    std::string Caption(CWnd* w) {
        CString text;
        w->GetWindowText(text);
        return text.GetString();
    }
    // Reads just the shown buttons, since the bar also holds hidden ones for categories that the
    // stock lacks.
    std::vector<std::string> ShownTitles() {
        std::vector<std::string> titles;
        for (int i = 0; i < view->GetButtonBar()->GetShownCount(); ++i)
            titles.push_back(Caption(view->GetButtonBar()->GetButton(i)));
        return titles;
    }
    // Sends the button bar's notice straight to the page. SendMessage returns after the page has
    // handled it, so the text can be checked on the next line. The index is a category or one of
    // the page's paging constants.
    void Click(int index) { view->SendMessage(kTxtButtonClicked, static_cast<WPARAM>(index), 0); }

    // Members are destroyed in reverse order, so the loader goes before the server and the server
    // before the files it answers from.
    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
    F10Files files;
    FakeChildView child;
    FakeTablePage table;
    std::unique_ptr<CTxtView> view;
    std::vector<DWORD> saved;
};

// Follows one page from the first download through choosing categories, stepping by keyboard, an
// unchanged reload and a change of stock.
TEST_F(TxtViewTest, BothFilesShowTheCategoriesAndTheChosenText) {
    Open(false, kSh);
    ASSERT_TRUE(WaitText("最新提示的内容")) << Text();
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"最新提示", "公司概况", "财务分析"}));
    EXPECT_EQ(view->GetButtonBar()->GetSelected(), 0);
    // Three categories use buttons 0 to 2; the next button exists but has to stay hidden.
    EXPECT_FALSE(view->GetButtonBar()->GetButton(3)->IsWindowVisible());
    EXPECT_EQ(std::string(view->get_local_file_for_f10()),
              std::string(g_MyExePath) + "data\\f10\\sh\\600000.f10");
    // Compares bytes, not text, to show that the download was stored unaltered.
    EXPECT_EQ(testsupport::ReadBytes(platform::ToNativePath(view->get_local_file_for_txt())), files.text);
    // The rich edit stands in its frame below the buttons.
    CWnd* frame = g_GetSkinScrollFrame(view->GetRichEdit());
    ASSERT_NE(frame, nullptr);
    CRect at;
    frame->GetWindowRect(&at);
    // The frame's rectangle comes in screen coordinates and is turned into the page's own before
    // the margins are compared.
    view->ScreenToClient(&at);
    EXPECT_EQ(at.left, 30);
    EXPECT_EQ(at.top, 62);

    Click(2);
    EXPECT_EQ(Text(), "财务分析的内容");
    EXPECT_EQ(view->GetCurrentCategory(), 2);
    EXPECT_EQ(view->GetButtonBar()->GetSelected(), 2);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(child.m_hWnd, (testsupport::PictureFolder() / "f10_text_page.png").string()));

    // The space bar's release steps through the shown categories.
    std::vector<int> seen;
    // Category 2 is current here, so the first release wraps to 0 and four releases give 0, 1, 2,
    // 0. A true result means that the page consumed the key.
    for (int i = 0; i < 4; ++i) {
        MSG up{view->m_hWnd, WM_KEYUP, VK_SPACE, 0, 0, {0, 0}};
        EXPECT_TRUE(view->PreTranslateMessage(&up));
        seen.push_back(view->GetCurrentCategory());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));

    // Again for the same stock: the server has nothing newer and the local files are shown.
    Click(1);
    // The request clears the text at once, which proves that the text awaited below was loaded
    // again and is not left over. Category 1 stays chosen across the reload.
    view->RequestData();
    EXPECT_EQ(Text(), "");
    ASSERT_TRUE(WaitText("公司概况的内容"));
    const std::string last = data.Queries().back();
    // The query carries the size and time of the local copy, from which the server can tell that
    // it is current.
    EXPECT_NE(last.find("&" + std::to_string(files.text.size()) + "&1700000000&"), std::string::npos) << last;

    // Another stock with fewer categories keeps the current category: no text for it.
    Click(2);
    // Typing the full id switches the stock but keeps category 2, while the new stock has just
    // categories 0 and 1; the page then shows its no-data text until an existing category is
    // clicked.
    ASSERT_EQ(view->Input("1000001"), 1);
    ASSERT_TRUE(WaitText(CmyF10BtnBar::kNoData));
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"最新提示", "公司概况"}));
    Click(1);
    EXPECT_EQ(Text(), "平安的概况");
}

// The loopback server's company texts, as the program meets them: every category of a stock is
// a page of its own, and the text area shows it over several lines, not one.
TEST_F(TxtViewTest, EverySimulatedCategoryShowsSeveralLines) {
    const quotesim::Market market;
    const quotesim::SimStock* stock = market.Find(kSh);
    ASSERT_NE(stock, nullptr);
    const auto categories = quotesim::F10Categories(market, *stock);
    ASSERT_GE(categories.size(), 8u);
    const auto [index, text] = quotesim::BuildF10Files(categories);
    // Puts the simulator's texts on the server before the page opens, since the first request
    // already downloads them.
    data.SetFile(quotesim::F10ServerPath(*stock, ".f10"), index, 1700000000);
    data.SetFile(quotesim::F10ServerPath(*stock, ".txt"), text, 1700000000);

    Open(false, kSh);
    ASSERT_TRUE(WaitText(categories[0].second)) << Text();
    ASSERT_EQ(view->GetButtonBar()->GetShownCount(), static_cast<int>(categories.size()));
    HWND edit = view->GetRichEdit()->m_hWnd;
    for (size_t i = 0; i < categories.size(); ++i) {
        SCOPED_TRACE(categories[i].first);
        // Opening the page already shows category 0, so clicking starts at the second one.
        if (i) Click(static_cast<int>(i));
        ASSERT_EQ(Text(), categories[i].second);
        hl::PumpPending();
        // The lines the text area drew, each at a height of its own.
        std::set<LONG> lines;
        // Repaints the text area into a recorder and collects the distinct tops of the texts it
        // draws. Several pieces drawn on one line share a top and count once, and texts made of
        // spaces are left out, so the size of the set is the number of visible lines.
        for (const platform::DrawCall& call :
             platform::ui::RecordRepaint(edit)->CallsOf(platform::DrawKind::Text))
            if (!call.text.empty() && call.text.find_first_not_of(' ') != std::string::npos)
                lines.insert(call.rect.top);
        EXPECT_GE(lines.size(), 8u);
        // The stock is named at the top of its page.
        EXPECT_EQ(categories[i].second.rfind(stock->name + "(600000)", 0), 0u);
    }
    // Pairs a category's index with the picture saved for it; the indices depend on the order in
    // which the simulator lists its categories.
    for (const auto& [category, png] : {std::pair{0, "f10_simulated_latest.png"},
                                        {2, "f10_simulated_finance.png"},
                                        {4, "f10_simulated_capital.png"},
                                        {5, "f10_simulated_dividends.png"},
                                        {3, "f10_simulated_holders.png"}}) {
        Click(category);
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(child.m_hWnd, (testsupport::PictureFolder() / png).string()));
    }
    // Every stock has its own figures.
    const quotesim::SimStock* other = market.Find(kSz);
    ASSERT_NE(other, nullptr);
    // Compares the same category of two stocks, so a simulator that gave every stock one fixed
    // text would fail here.
    EXPECT_NE(quotesim::F10Categories(market, *other)[2].second, categories[2].second);
}

// Covers the replies that bring no text: a file that the server lacks, each error code, reports
// about other files, and no connection at all.
TEST_F(TxtViewTest, FailuresAndOtherStocksTellTheReader) {
    Open(false, kSz2);  // not on the server
    // The page's message names the local file, so waiting for this path to appear shows that the
    // failure was reported.
    const std::string local = std::string(view->get_local_file_for_f10());
    ASSERT_TRUE(hl::PumpUntil([&] { return Text().find(local) != std::string::npos; }, 15000)) << Text();
    // Every result code's text, with the path; an unknown code leaves the text empty; the report
    // of another stock's file sets nothing.
    for (int result = -10; result <= -1; ++result) {
        SCOPED_TRACE(result);
        // Delivers the loader's report by hand, with the path in wParam and the result in lParam,
        // so each code can be checked without provoking the matching network failure.
        view->SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(local.c_str()), result);
        CString expected;
        // The text for a code is a format string that takes the path, so the expected message is
        // built the same way as the shown one.
        expected.Format(CTxtView::DownloadErrorText(result), local.c_str());
        EXPECT_EQ(Text(), expected.GetString());
    }
    // -11 lies outside the known codes and leaves the text empty, which also prepares the next
    // check: anything set by the reports below would be visible.
    view->SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(local.c_str()), -11);
    EXPECT_EQ(Text(), "");
    const std::string other = "C:\\elsewhere\\600000.f10";
    view->SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(other.c_str()), 1);
    view->SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(other.c_str()), -1);
    // A report without a path must be ignored too, even though its result is 1.
    view->SendMessage(kMsgDownLoadFileComplete, 0, 1);
    EXPECT_EQ(Text(), "");

    struct Case {
        LONG stock;
        const char* server;
    } paths[] = {{kSh, "f10-web/history/shase/base/600000.f10"},
                 {kSz, "f10-web/history/sznse/base/000001.f10"},
                 {kMetal, "err_url"},
                 {777, "err_url"}};
    // Server paths depend on the market: market 0 maps to shase and market 1 to sznse. The metals
    // contract has no path there, and 777 was not put into the stock table, so both give
    // "err_url".
    for (const Case& c : paths) {
        SCOPED_TRACE(c.stock);
        view->SetStockID(c.stock);
        EXPECT_EQ(std::string(view->get_web_url_for_f10()), c.server);
    }
    // The loop ended on the unknown stock 777, for which the page falls back to a temp.txt name.
    EXPECT_NE(std::string(view->get_local_file_for_txt()).find("temp.txt"), std::string::npos);

    // Without a connection the page answers at once, so no waiting is needed before the text is
    // read.
    g_MyIsConnectedInfoSvr = 0;
    view->RequestData();
    EXPECT_EQ(Text(), CTxtView::kNotConnected);
    // TearDown leaves this global alone, so the test sets it back to the value SetUp gave it.
    g_MyIsConnectedInfoSvr = 1;
}

// An index has no company text: the page says so in words at once, asks the server nothing,
// shows no wait and no categories of the stock before, and a late reply for that stock changes
// nothing.
TEST_F(TxtViewTest, AnIndexSaysItHasNoCompanyText) {
    // Starts from a share with texts, so that leftover buttons or text would show once the index
    // is chosen.
    Open(false, kSh);
    ASSERT_TRUE(WaitText("最新提示的内容")) << Text();
    for (LONG index : {kShIndex, kSzIndex}) {
        SCOPED_TRACE(index);
        // Goes back to the share and leaves its request running; the visible wait prompt confirms
        // that there is something for the index to cancel.
        view->SetStockID(kSh);
        view->RequestData();
        ASSERT_TRUE(view->GetWaitPrompt()->GetPrompt()->IsWindowVisible());
        // Remembers the share's file, since the late reply sent further down has to name that file
        // and not the index's.
        const std::string before = std::string(view->get_local_file_for_f10());
        const size_t asked = data.Queries().size();
        view->SetStockID(index);
        view->RequestData();
        // Checked without pumping messages first: the notice comes from RequestData itself, not
        // from a reply.
        EXPECT_EQ(Text(), CTxtView::kIndexHasNoText);
        EXPECT_FALSE(view->GetWaitPrompt()->GetPrompt()->IsWindowVisible());
        EXPECT_EQ(view->GetButtonBar()->GetShownCount(), 0);
        // The index is not in the table's group of shares: no neighbour to page to, and the page
        // buttons say so.
        EXPECT_EQ(view->GetPrevStock(), -1);
        EXPECT_EQ(Caption(view->GetPageButton(0)), "空");
        EXPECT_EQ(Caption(view->GetPageButton(1)), "空");
        // Plays the late failure report for the share; accepting it would replace the notice with
        // an error text.
        view->SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(before.c_str()), -4);
        // The condition is false throughout, so this pumps for the full 300 ms and gives stray
        // requests and replies time to arrive.
        hl::PumpUntil([] { return false; }, 300);
        EXPECT_LE(data.Queries().size(), asked + 2);  // at most the stock's two files went out
        EXPECT_EQ(Text(), CTxtView::kIndexHasNoText);
        EXPECT_FALSE(view->GetWaitPrompt()->GetPrompt()->IsWindowVisible());
    }
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(child.m_hWnd, (testsupport::PictureFolder() / "f10_index_page.png").string()));
}

// A precious-metals contract has no company either: the page names the contract and says so,
// asks the server nothing and shows no wait and no categories of the stock before.
TEST_F(TxtViewTest, APreciousMetalsContractSaysItHasNoCompanyText) {
    Open(false, kSh);
    ASSERT_TRUE(WaitText("最新提示的内容")) << Text();
    // The notice is built from name and code. The three rows cover different sources of the code:
    // one that the test did not set, the letters "CL" given in SetUp, and the plain number 1
    // padded to 000001.
    const struct {
        LONG stock;
        const char* notice;
    } cases[] = {{kSpot, "现货钨(TJWGOO)是贵金属合约，没有个股资料。"},
                 {kCrude, "美原油连续(CL)是贵金属合约，没有个股资料。"},
                 {kMetal, "黄金(000001)是贵金属合约，没有个股资料。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        // Counted anew for each contract. The share's texts have already been shown, so the count
        // can be compared exactly afterwards.
        const size_t asked = data.Queries().size();
        view->SetStockID(c.stock);
        view->RequestData();
        EXPECT_EQ(Text(), c.notice);
        EXPECT_FALSE(view->GetWaitPrompt()->GetPrompt()->IsWindowVisible());
        EXPECT_EQ(view->GetButtonBar()->GetShownCount(), 0);
        // Waits the full 300 ms, since a request sent in the background would not be counted at
        // once.
        hl::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(data.Queries().size(), asked) << "nothing is asked for a contract";
        EXPECT_EQ(Text(), c.notice);
    }
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(child.m_hWnd, (testsupport::PictureFolder() / "f10_metals_contract.png").string()));
}

// Starts on the middle stock of the group, so that both neighbours exist, and then leaves the
// group to see paging stop.
TEST_F(TxtViewTest, PagingThroughTheTableGroupAndTypedInput) {
    RecordingPage mainPage;
    // The page that the fake child view makes current when the code button asks for the quote
    // page.
    child.opened = &mainPage;
    Open(false, kSz);
    // Previous, next, code and name, in this order; the captions below read them by index.
    ASSERT_EQ(view->GetPageButtonCount(), 4);
    EXPECT_EQ(Caption(view->GetPageButton(0)), "浦发银行▲");
    EXPECT_EQ(Caption(view->GetPageButton(1)), "万科A▼");
    EXPECT_EQ(Caption(view->GetPageButton(2)), "000001");
    EXPECT_EQ(Caption(view->GetPageButton(3)), "平安银行");
    // The page buttons are made once; 0 and the current stock change nothing.
    view->SetStockID(0);
    view->SetStockID(kSz);
    // The count would grow if setting a stock made the buttons again.
    EXPECT_EQ(view->GetPageButtonCount(), 4);
    EXPECT_EQ(view->GetCurrentStock(), kSz);

    Click(CTxtView::kNextIndex);
    EXPECT_EQ(view->GetCurrentStock(), kSz2);
    Click(CTxtView::kNextIndex);  // wraps to the first
    EXPECT_EQ(view->GetCurrentStock(), kSh);
    Click(CTxtView::kPrevIndex);
    // Going back from the first stock wraps to the last one.
    EXPECT_EQ(view->GetCurrentStock(), kSz2);

    // A stock outside the group: nothing to page to.
    view->SetStockID(kAlone);
    EXPECT_EQ(view->GetPrevStock(), -1);
    EXPECT_EQ(Caption(view->GetPageButton(0)), "空");
    // With no neighbour the click is taken but the stock stays.
    Click(CTxtView::kNextIndex);
    EXPECT_EQ(view->GetCurrentStock(), kAlone);

    // The code button opens the main quote page on the stock.
    Click(CTxtView::kCodeIndex);
    // The code button asks for the page once, then hands over the stock and requests its data, as
    // the recording page shows.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"ActivePanelView(3,1)"}));
    EXPECT_EQ(mainPage.stocks, (std::vector<LONG>{kAlone}));
    EXPECT_EQ(mainPage.requests, 1);

    child.calls.clear();
    // The rows run in order on one page and carry the current stock along: it stays kAlone until
    // "0600000", which reads as id 600000, switches to kSh. "05" leaves the page through
    // RemovePanelView, "10" is taken without any visible effect here, and letters or an id without
    // a stock are refused with 0.
    struct Case {
        const char* typed;
        int taken;
        LONG stock;
        std::vector<std::string> calls;
    } inputs[] = {{"10", 1, kAlone, {}},
                  {"05", 1, kAlone, {"RemovePanelView(0)"}},
                  {"abc", 0, kAlone, {}},
                  {"1999999", 0, kAlone, {}},
                  {"0600000", 1, kSh, {}}};
    for (const Case& c : inputs) {
        SCOPED_TRACE(c.typed);
        child.calls.clear();
        EXPECT_EQ(view->Input(c.typed), c.taken);
        EXPECT_EQ(view->GetCurrentStock(), c.stock);
        EXPECT_EQ(child.calls, c.calls);
    }
}

// In a pane the previous and next buttons get no width, and the clicks sent at the end show that
// their commands are ignored as well, not merely hidden.
TEST_F(TxtViewTest, InALayoutPaneThePagingButtonsStayOut) {
    Open(true, kSz);
    ASSERT_TRUE(WaitText("平安的提示"));
    CRect prev, code;
    view->GetPageButton(0)->GetWindowRect(&prev);
    view->GetPageButton(2)->GetWindowRect(&code);
    EXPECT_EQ(prev.Width(), 0);
    // The first placement gives the code button 75 pixels, while the resize below gives 65; both
    // values are pinned, so a change to either placement shows up here.
    EXPECT_EQ(code.Width(), 75);
    // A resize places them again: the code and name buttons come out narrower, as they always did.
    view->MoveWindow(0, 0, 900, 600);
    view->GetPageButton(0)->GetWindowRect(&prev);
    view->GetPageButton(2)->GetWindowRect(&code);
    EXPECT_EQ(prev.Width(), 0);
    EXPECT_EQ(code.Width(), 65);
    // Sends the commands straight to the page, which works even though the button has no width to
    // click on.
    Click(CTxtView::kNextIndex);
    Click(CTxtView::kCodeIndex);
    EXPECT_EQ(view->GetCurrentStock(), kSz);
    EXPECT_TRUE(child.calls.empty());
}

// Drives the skinned scroll bar with real mouse input and checks that text, bar and thumb agree,
// both during the drag and after the release.
TEST_F(TxtViewTest, DraggingTheThumbScrollsALongText) {
    std::string longText;
    // 400 numbered lines are far more than the window shows, so the bar has a wide range to
    // travel.
    for (int i = 1; i <= 400; ++i) longText += "第" + std::to_string(i) + "行 主营业务及经营情况\r\n";
    const F10Files alone = MakeF10({{"公司概况", longText}});
    data.SetFile("f10-web/history/sznse/base/300001.f10", alone.index, 1700000000);
    data.SetFile("f10-web/history/sznse/base/300001.txt", alone.text, 1700000000);
    Open(false, kAlone);
    ASSERT_TRUE(WaitText(longText)) << Text().substr(0, 80);
    hl::PumpPending();
    // The scroll bar belongs to the skin frame around the edit, not to the edit itself, so the
    // frame is looked up and cast to reach it.
    auto* frame = dynamic_cast<CSkinScrollWnd*>(g_GetSkinScrollFrame(view->GetRichEdit()));
    ASSERT_NE(frame, nullptr);
    // Sends the frame's follow timer by hand, so the bar takes over the long text's range now and
    // the test need not wait for a tick.
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    CSkinScrollBar& bar = frame->m_vBar;
    ASSERT_TRUE(bar.IsWindowVisible());
    ASSERT_EQ(view->GetRichEdit()->GetFirstVisibleLine(), 0);
    // Uses the same length, thickness and scroll data as the bar, so the thumb is hit wherever the
    // current text size puts it.
    const skinscroll::BarGeometry g =
        skinscroll::DrawGeometry(bar.m_length, skinscroll::kThickness, bar.m_si);
    // Turns a distance along the vertical bar into a screen point in the middle of its width, as
    // the mouse functions take screen positions.
    auto at = [&](int along) {
        return hl::ClientToScreenPt(bar.GetSafeHwnd(), POINT{skinscroll::kThickness / 2, along});
    };
    // Grabs the thumb at its centre and moves it by half the free track: with a track of 400 and a
    // thumb of 40 that would be 180 pixels.
    const int grab = g.thumbStart + g.thumb / 2, offset = (g.track - g.thumb) / 2;
    hl::MouseDown(at(grab));
    // Messages are pumped after each mouse step, so that the bar has handled the press before the
    // move arrives.
    hl::PumpPending(200);
    hl::MouseMove(at(grab + offset));
    hl::PumpPending(200);
    // The drag started at position 0, which is passed as the start; the result is the position
    // that this pixel offset stands for.
    const int middle = skinscroll::DragPosition(bar.m_length, skinscroll::kThickness, bar.m_si, 0, offset);
    EXPECT_EQ(view->GetRichEdit()->GetScrollPos(SB_VERT), middle);
    hl::MouseUp(at(grab + offset));
    hl::PumpPending(200);
    // The text stays half way down, and so does the thumb.
    EXPECT_EQ(view->GetRichEdit()->GetScrollPos(SB_VERT), middle);
    EXPECT_EQ(bar.m_si.nPos, middle);
    // A plain lower bound on the line number, so the check holds without knowing how many lines
    // fit in the window.
    EXPECT_GT(view->GetRichEdit()->GetFirstVisibleLine(), 150);
}

}  // namespace
