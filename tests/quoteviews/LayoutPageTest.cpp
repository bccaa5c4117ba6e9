// The custom-layout page on fake layout trees: showing layouts and their caches, the tab history
// and going back, saving, renaming and deleting with the save dialog's answers, the editing menu,
// the panes' row messages under both switch types, the main frame's messages, and pictures.
#include "PanelsFixture.h"
#include "ShellhostTest.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/quoteviews/WrapPanes.h"
#include "src/shellhost/LayoutView.h"
#include "src/stockdb/Stock.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/Frame.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/CodePage.h"
#include "platform/core/Profile.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/PaintRecording.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace layoutpagetest {
namespace {

namespace hl = platform::display::headless;
namespace qv = quoteviews;
using Strings = std::vector<std::string>;

// Every fake tree writes "<tree number>: <call>" here.
Strings g_journal;
// SetUp sets this back to 0, so the numbers in the journal are per test: "1" is the first tree
// made after the reset, and a higher number proves that the page asked for a further tree.
int g_treeCount = 0;

// The file name of a workspace path as the program writes it.
std::string FileName(const CString& path) {
    const std::string text = path.GetString();
    // Either kind of slash ends the folder part, so a path ending in "\workspace\A.ws" gives
    // "A.ws". A path without a slash comes back whole.
    const size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The result is a tag to compare, not an address to read: Unit(1) is the pointer value 1, and
// following it would crash.
LAYOUT_UNIT* Unit(int n) {
    // The page only hands units back; a fake tree numbers its leaves.
    return reinterpret_cast<LAYOUT_UNIT*>(static_cast<intptr_t>(n));
}

// Stands in for the real layout tree. Calls that change something or pass data on leave a journal
// line in the order they arrive, while the public fields below let a test choose what the queries
// answer.
class FakeTree : public qv::ILayoutTree {
public:
    // The count goes up before it is copied, so the first tree is number 1 and g_treeCount is at
    // once the number of trees made and the number of the newest.
    FakeTree() : m_nNumber(++g_treeCount) {}
    void Note(const std::string& text) { g_journal.push_back(std::to_string(m_nNumber) + ": " + text); }

    void SetOwner(CLayoutView* owner) override { this->owner = owner; }
    // Reports success without opening the file, so tests can load layouts that were never written
    // to disk.
    int Load(const CString& path) override {
        Note("Load " + FileName(path));
        return 1;
    }
    // The call is noted before the refusal is looked at, so a refused save still shows in the
    // journal but leaves no file. A successful one writes the UNITS key that Exists looks for.
    int Save(const CString& path, const CString& shortcut) override {
        Note("Save " + FileName(path) + " " + shortcut.GetString());
        if (refuseSave) return 0;
        ::WritePrivateProfileString("WORKSPACE", "UNITS", "1", path);
        return 1;
    }
    int DelAllSubNode() override {
        Note("DelAllSubNode");
        return 1;
    }
    void ShowTreeNode(BOOL show, LONG stockId) override {
        Note("ShowTreeNode " + std::to_string(show) + " " + std::to_string(stockId));
    }
    void Size(int l, int t, int r, int b) override {
        Note("Size " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
             std::to_string(b));
    }
    // Painting leaves no journal line, so a repaint in the middle of a test cannot upset the
    // expected call lists. The mouse handlers, KeyUp and the two active-unit calls are silent in
    // the same way.
    void Draw(CDC*) override {}
    void RequestData() override { Note("RequestData"); }
    void RemoveData(int flag) override { Note("RemoveData " + std::to_string(flag)); }
    void ProcData(int flag) override { Note("ProcData " + std::to_string(flag)); }
    void SetStockID(LONG id) override { Note("SetStockID " + std::to_string(id)); }
    int Input(CString text) override {
        Note(std::string("Input ") + text.GetString());
        return 1;
    }
    int ChangeGroup(const char* cls, const char* grp, LONG id) override {
        Note(std::string("ChangeGroup ") + cls + " " + grp + " " + std::to_string(id));
        return 1;
    }
    // Any point hits the same unit, so a click in the page finds a unit wherever it lands.
    LAYOUT_UNIT* FindNode(CPoint) override { return Unit(1); }
    UINT GetChartType(LAYOUT_UNIT*) override { return chartType; }
    int GetModuleID(LAYOUT_UNIT*) override { return moduleId; }
    // The area of a 400 by 300 page below the 22 pixels of the tab strip, matching the rectangle
    // the first test expects from get_tree_rect.
    CRect GetUnitRect(LAYOUT_UNIT*) override { return CRect(0, 22, 400, 300); }
    bool IsEmptyRoot(LAYOUT_UNIT*) override { return emptyRoot; }
    int InsertNode(LAYOUT_UNIT*, int position) override {
        Note("InsertNode " + std::to_string(position));
        return 1;
    }
    int DelNode(LAYOUT_UNIT*) override {
        Note("DelNode");
        return 1;
    }
    int SetNodeChart(LAYOUT_UNIT*, UINT code) override {
        Note("SetNodeChart " + std::to_string(code));
        return 1;
    }
    void SetNodeModule(LAYOUT_UNIT*, int group) override { Note("SetNodeModule " + std::to_string(group)); }
    void ClearActive() override {}
    void SetActive(LAYOUT_UNIT*) override {}
    std::vector<CPanelView*> WindowPanes() override { return panes; }
    void MouseMove(CPoint) override {}
    void LButtonDown(CPoint) override {}
    void LButtonUp(CPoint) override {}
    void LButtonDblClk(CPoint) override {}
    void MouseLeave(CPoint) override {}
    void KeyDown(UINT key) override { Note("KeyDown " + std::to_string(key)); }
    void KeyUp(UINT) override {}
    void MouseWheel(UINT, short delta, CPoint) override { Note("MouseWheel " + std::to_string(delta)); }

    // Set through SetOwner. The first test reads it to check that a tree taken from the cache
    // still belongs to the page.
    CLayoutView* owner = nullptr;
    UINT chartType = 0;
    int moduleId = 1;
    bool emptyRoot = false;
    // When true, Save returns 0 and writes nothing, which is how a test plays a failed save.
    bool refuseSave = false;
    // Borrowed pointers: the fake hands them out through WindowPanes and does not delete them.
    std::vector<CPanelView*> panes;

private:
    int m_nNumber;
};

// Installed as a page hook. The page owns the tree it gets back, so tests reach it through
// page->Tree() and must not delete it.
std::unique_ptr<qv::ILayoutTree> MakeFakeTree() {
    return std::make_unique<FakeTree>();
}

// The save dialog: answers with the next scripted name and shortcut, or cancels.
struct DialogAnswer {
    // When false the dialog counts as cancelled and the two strings are not read, so they may be
    // null.
    bool ok;
    const char* name;
    const char* shortcut;
};
// Used up from the front, one for each run of the dialog. An empty list acts as a cancel, so an
// unexpected dialog changes nothing but still shows up in g_dialogRuns.
std::vector<DialogAnswer> g_answers;
Strings g_dialogRuns;

class FakeSaveDialog : public qv::ILayoutSaveDialog {
public:
    // The name is recorded as it was passed in, before any answer replaces it, so a layout without
    // a name gives "save " with nothing after it. On a cancel both strings keep their old values.
    bool Run(CString& name, CString& shortcut, bool rename) override {
        g_dialogRuns.push_back(std::string(rename ? "rename " : "save ") + name.GetString());
        if (g_answers.empty()) return false;
        // Taken as a copy, because the erase on the next line would leave a reference to the front
        // element invalid.
        const DialogAnswer answer = g_answers.front();
        g_answers.erase(g_answers.begin());
        if (!answer.ok) return false;
        name = answer.name;
        shortcut = answer.shortcut;
        return true;
    }
};

std::unique_ptr<qv::ILayoutSaveDialog> MakeFakeDialog() {
    return std::make_unique<FakeSaveDialog>();
}

// Holds the name of the start-up layout in memory. Tests set it directly and read it back to see
// whether the page moved the setting.
CString g_entry;
CString GetEntry() {
    return g_entry;
}
void SetEntry(const CString& name) {
    g_entry = name;
}

// The main frame: records the layout messages and the layout commands it is sent.
class RecordingFrame : public CFrameWnd {
public:
    Strings seen;
    // Notes the message and then passes it on to CFrameWnd. Sent messages are in the list at once,
    // posted ones only after the queue has been pumped, so some tests call PumpPending before they
    // look.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == qv::kLayoutListChangedMsg) seen.push_back("1380");
        if (message == qv::kLayoutMenuMsg) seen.push_back("1381");
        if (message == WM_COMMAND && LOWORD(wParam) >= qv::kOpenLayoutCommandBase &&
            LOWORD(wParam) < qv::kOpenLayoutCommandBase + 100)
            seen.push_back("command " + std::to_string(LOWORD(wParam)));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a page whose trees, save dialog and start-up setting are the fakes above, with a
// host window as parent and a recording main frame. The page has no window until a test calls
// Create, so page members can also be tested without one.
class LayoutPageTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        paneltest::AddStock(600000, "浦发银行", STOCK_SH_A, 8.0f);
        paneltest::AddStock(600036, "招商银行", STOCK_SH_A, 10.0f);
        paneltest::AddStock(4000001, "黄金T+D", STOCK_GJS, 400.0f);
        m_savedHooks = qv::TheLayoutPageHooks();
        // The order is tree maker, dialog maker, reader and writer of the start-up setting. The
        // hooks must be in place before the page is made below, otherwise it could get a real
        // tree.
        qv::TheLayoutPageHooks() = {MakeFakeTree, MakeFakeDialog, GetEntry, SetEntry};
        g_journal.clear();
        // Has to come before the page is made, or its first tree would carry on the numbering of
        // the test before.
        g_treeCount = 0;
        g_answers.clear();
        g_dialogRuns.clear();
        g_entry.Empty();
        m_savedBar = g_show_layoutview_bar;
        m_savedGjs = g_UseGJSHQ;
        m_savedFrame = g_Skinshell;
        g_show_layoutview_bar = true;
        page = std::make_unique<CLayoutPage>();
        workspace = testsupport::ProgramFolder() / "defineuser" / "workspace";
        std::filesystem::create_directories(workspace);
        // The layout list is a global, so it is emptied here for tests that do not set their own.
        SetLayouts({});
        ASSERT_TRUE(host.Make(RECT{0, 0, 400, 300}));
        // Must come from new, since the frame deletes itself when its window is destroyed.
        frame = new RecordingFrame;
        ASSERT_TRUE(frame->CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        g_Skinshell = frame;
    }
    void TearDown() override {
        // Some tests never create the window and others destroy it themselves, hence the check.
        // The window goes before the page object that handles its messages.
        if (page->GetSafeHwnd()) page->DestroyWindow();
        page.reset();
        // The global is put back before the frame is destroyed, so it does not point at a deleted
        // object in between.
        g_Skinshell = m_savedFrame;
        if (frame) frame->DestroyWindow();
        host.DestroyWindow();
        // Drains what the destroyed windows left in the queue, so that it does not reach the next
        // test.
        hl::PumpPending();
        g_MyLayoutItemArray.RemoveAll();
        // Exists reads real files, so a layout left here would make a later test see a file it did
        // not write.
        for (const auto& entry : std::filesystem::directory_iterator(workspace))
            std::filesystem::remove(entry);
        qv::TheLayoutPageHooks() = m_savedHooks;
        g_show_layoutview_bar = m_savedBar;
        g_UseGJSHQ = m_savedGjs;
        PanelsFixture::TearDown();
    }

    // The layout list as the frame keeps it.
    void SetLayouts(const std::vector<std::string>& names) {
        g_MyLayoutItemArray.RemoveAll();
        for (size_t i = 0; i < names.size(); ++i) {
            LAYOUTITEM item;
            item.m_strName = names[i].c_str();
            // The shortcut comes from the position: the first name gets ".001", the second ".002".
            // The tab number of a layout is also its position plus one, because tab 0 carries the
            // fixed caption.
            item.m_strShortCut.Format(".%03d", static_cast<int>(i) + 1);
            g_MyLayoutItemArray.Add(item);
        }
    }
    bool Create() { return page->Create(CRect(0, 0, 400, 300), &host, 9) != FALSE; }
    CString Path(const char* name) { return g_MyGetFilePath(14) + name + ".ws"; }
    // Valid only while the hook makes FakeTree or a class derived from it. Loading another layout
    // can put a different tree in place, so ask again after a Load instead of keeping the pointer.
    FakeTree* Tree() { return static_cast<FakeTree*>(page->Tree()); }
    // Reading also empties the journal, so a bare Journal() call throws away what the preparation
    // caused and the next check sees only the step under test.
    Strings Journal() {
        Strings out = g_journal;
        g_journal.clear();
        return out;
    }
    bool Exists(const char* name) {
        char value[8] = {};
        // Looks for a value under UNITS and not for the file itself. A missing file gives the
        // empty default, length 0, and so false; Save and Touch both write "1", length 1.
        return ::GetPrivateProfileString("WORKSPACE", "UNITS", "", value, sizeof value, Path(name)) > 0;
    }
    // Leaves the same key a successful Save of the fake tree would, without going through the
    // page.
    void Touch(const char* name) { ::WritePrivateProfileString("WORKSPACE", "UNITS", "1", Path(name)); }

    std::unique_ptr<CLayoutPage> page;
    shelltest::HostWnd host;
    RecordingFrame* frame = nullptr;  // deletes itself when destroyed, as frames do
    std::filesystem::path workspace;

private:
    qv::LayoutPageHooks m_savedHooks;
    bool m_savedBar = true;
    int m_savedGjs = 0;
    CFrameWnd* m_savedFrame = nullptr;
};

TEST_F(LayoutPageTest, TheSameLayoutIsNotReadTwiceAndEarlierOnesComeFromTheCache) {
    SetLayouts({"A", "B"});
    ASSERT_TRUE(Create());
    // Set before any layout is loaded, so the hidden tree and the newly read one should both
    // report 600000 below.
    page->SetStockID(600000);
    Journal();
    ASSERT_EQ(page->Load(Path("A"), "A", false), 1);
    // The order matters: the old tree 1 is hidden first, then tree 2 reads its file, asks for data
    // and gets the current stock.
    EXPECT_EQ(Journal(), (Strings{"1: ShowTreeNode 0 600000", "2: Load A.ws", "2: RequestData",
                                  "2: SetStockID 600000"}));
    // The first tree had no name: it is let go, not cached.
    EXPECT_EQ(page->CachedCount(false), 0u);
    // Loading the layout shown reads nothing.
    ASSERT_EQ(page->Load(Path("A"), "A", false), 1);
    // Other calls are allowed here; the check is only that none of them is a Load.
    for (const std::string& call : Journal()) EXPECT_EQ(call.find("Load"), std::string::npos) << call;

    // Tree 3 takes over, and tree 2, which has a name, goes into the cache. That makes the count
    // 1.
    ASSERT_EQ(page->Load(Path("B"), "B", false), 1);
    EXPECT_EQ(page->CachedCount(false), 1u);
    // Changed while A is in the cache, so A's tree still holds 600000. Without the SetStockID call
    // expected on the way back it would show the wrong stock.
    page->SetStockID(600036);
    Journal();
    // Back to A: its tree as it was, shown with the current stock, no file read.
    ASSERT_EQ(page->Load(Path("A"), "A", false), 1);
    const CRect panes = page->get_tree_rect();
    EXPECT_EQ(panes, CRect(0, 22, 400, 300));
    EXPECT_EQ(Journal(), (Strings{"3: ShowTreeNode 0 600036", "2: Size 0 22 400 300",
                                  "2: ShowTreeNode 1 600036", "2: SetStockID 600036"}));
    // Still one: B's tree went into the cache as A's came out.
    EXPECT_EQ(page->CachedCount(false), 1u);
    // Trees 1 to 3 were made for the start, A and B. Going back to A made no fourth.
    EXPECT_EQ(g_treeCount, 3);
    EXPECT_EQ(page->Tree()->FindNode(CPoint()), Unit(1));
    EXPECT_EQ(static_cast<FakeTree*>(page->Tree())->owner, page.get());
    // A system layout of the same name is another layout.
    ASSERT_EQ(page->Load(Path("A"), "A", true), 1);
    // The system flag is part of what tells layouts apart: the user's A is on show, yet the system
    // A gets a new tree, number 4.
    EXPECT_EQ(g_treeCount, 4);
    EXPECT_TRUE(page->IsSystem());
    // A system layout has no tab strip, so the panes start at 0 instead of 22.
    EXPECT_EQ(page->get_tree_rect(), CRect(0, 0, 400, 300));
    // An empty path or an empty name is refused with 0.
    EXPECT_EQ(page->Load(CString(), "A", false), 0);
    EXPECT_EQ(page->Load(Path("A"), CString(), false), 0);
}

// For gjs_Monitor the choice depends on the current stock: 600000 is a known stock of another
// market and gives way to 4395001, while 4000001, added in SetUp as STOCK_GJS, stays. The layout
// named "other" leaves the stock alone.
TEST_F(LayoutPageTest, FixedStocksOfTwoLayoutsOnTheirFirstLoad) {
    struct Case {
        const char* name;
        LONG current;
        LONG shown;
    } cases[] = {
        {"gjs_Monitor", 600000, 4395001}, {"gjs_Monitor", 4000001, 4000001},
        {"gjs_Monitor", 777, 777},  // unknown to the stock table: kept
        {"特色红图", 600000, 600475},     {"other", 600000, 600000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.current));
        // A new page for each case, because the replacement is tested on the first load; a page
        // that had loaded the layout before could answer from its cache.
        CLayoutPage fresh;
        fresh.SetStockID(c.current);
        g_journal.clear();
        ASSERT_EQ(fresh.Load(Path(c.name), c.name, true), 1);
        EXPECT_EQ(fresh.GetStockID(), c.shown);
        // The last call must go to the newest tree. Its number is read from g_treeCount because
        // the count runs on from case to case.
        EXPECT_EQ(g_journal.back(), std::to_string(g_treeCount) + ": SetStockID " + std::to_string(c.shown));
    }
}

TEST_F(LayoutPageTest, TheTabHistoryKeepsTheRecentOnesAndGoesBack) {
    std::vector<std::string> names;
    for (int i = 1; i <= 25; ++i) names.push_back("L" + std::to_string(i));
    SetLayouts(names);
    ASSERT_TRUE(Create());
    // Layout Ln sits at index n - 1 of the list and on tab n, so the history entries below can be
    // read as the n of the name.
    for (int i = 1; i <= 21; ++i) page->Load(Path(names[i - 1].c_str()), names[i - 1].c_str(), false);
    // 21 entries were trimmed to 11, the most recent kept.
    EXPECT_EQ(page->History(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    // Trimming the history does not move the selection: L21 was loaded last and its tab stays
    // chosen.
    EXPECT_EQ(page->TabStrip()->GetCurSel(), 21);

    frame->seen.clear();
    // Takes 21 off as the tab on show, then takes 20 off and asks the frame to open it, which
    // leaves 11 to 19. The frame here only records the command, so L20 is not loaded and does not
    // enter the history again.
    EXPECT_TRUE(page->roll_back_view());
    // The newest entry is the tab shown; the one before it is opened.
    EXPECT_EQ(frame->seen, Strings{"command 2020"});
    EXPECT_EQ(page->TabStrip()->GetCurSel(), 20);
    EXPECT_EQ(page->History(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // With one entry left that is the tab shown, it is put back for the next time.
    CLayoutPage other;
    // A different child id from the fixture page's 9, since both windows have the same parent.
    ASSERT_TRUE(other.Create(CRect(0, 0, 400, 300), &host, 10));
    other.Load(Path("L3"), "L3", false);
    frame->seen.clear();
    // Returns true although there was nothing to go back to, and sends the frame no command.
    EXPECT_TRUE(other.roll_back_view());
    EXPECT_EQ(frame->seen, Strings{});
    EXPECT_EQ(other.History(), std::vector<int>{3});
    other.DestroyWindow();
}

TEST_F(LayoutPageTest, TheTabsNameTheLayoutsAndTheStartUpOne) {
    SetLayouts({"A", "B"});
    // Set before the window is made, so the strip can mark B from the start.
    g_entry = "B";
    ASSERT_TRUE(Create());
    ASSERT_TRUE(page->TabStrip());
    page->Load(Path("B"), "B", false);
    std::vector<std::string> captions;
    for (int i = 0; i < page->TabStrip()->GetItemCount(); ++i) {
        // No buffer is supplied: this strip points pszText at text of its own, which the loop
        // copies into a std::string straight away.
        TCITEM item{};
        item.mask = TCIF_TEXT;
        page->TabStrip()->GetItem(i, &item);
        captions.push_back(item.pszText);
    }
    EXPECT_EQ(captions, (Strings{"定制面板", "A", "B(初始)"}));
    EXPECT_EQ(page->TabStrip()->GetCurSel(), 2);
    // A system layout selects no tab and hides the strip.
    page->Load(Path("market_hot"), "market_hot", true);
    // Tab 0 is the fixed caption, so choosing it means that no layout is marked.
    EXPECT_EQ(page->TabStrip()->GetCurSel(), 0);
    EXPECT_FALSE(page->is_need_show_bar());
}

TEST_F(LayoutPageTest, TheStripAsDrawnNamesEachLayoutOverItsTab) {
    // The strip paints through an off-screen buffer; its recording names the layouts in order,
    // each within the tab a click selects, the chosen one in the highlight colour.
    SetLayouts({"A", "B"});
    g_entry = "B";
    ASSERT_TRUE(Create());
    page->Load(Path("A"), "A", false);
    CTabWnd* strip = page->TabStrip();
    ASSERT_TRUE(strip && strip->IsWindowVisible());
    const auto recorder = platform::ui::RecordRepaint(strip->GetSafeHwnd());
    const auto texts = recorder->CallsOf(platform::DrawKind::Text);
    // One text for the fixed caption and one for each of the two layouts. The indexes used below
    // rely on this count.
    ASSERT_EQ(texts.size(), 3u) << recorder->Dump();
    const Strings names{"定制面板", "A", "B(初始)"};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // The recorder keeps UTF-8 while the program's strings are GBK, so the expected name is
        // converted first.
        EXPECT_EQ(texts[i].text, platform::GbkToUtf8(names[i]));
        CRect tab;
        ASSERT_TRUE(strip->GetItemRect(static_cast<int>(i), &tab));
        ASSERT_FALSE(texts[i].points.empty());
        // Only the horizontal position is tested. The height is taken from the middle of the tab,
        // so where the font puts its baseline does not matter.
        EXPECT_TRUE(tab.PtInRect(CPoint(texts[i].points[0].x, tab.CenterPoint().y))) << recorder->Dump();
        // Holds in both directions: A on tab 1 must be white, and tabs 0 and 2 must not be.
        EXPECT_EQ(texts[i].textColor == RGB(255, 255, 255), i == 1) << "only the shown layout is highlighted";
    }
}

TEST_F(LayoutPageTest, SavingRenamingAndDeleting) {
    SetLayouts({"A"});
    Touch("A");
    ASSERT_TRUE(Create());
    // A new layout starts in editing mode, for which the running flag is 0; a successful save
    // further down turns it to 1.
    page->new_layout();
    EXPECT_TRUE(page->is_new_layout());
    EXPECT_EQ(page->get_runing_layout_flag(), 0);

    // Cancelling keeps the layout new and in editing mode.
    g_answers = {{false, nullptr, nullptr}};
    page->OnSaveLayout(false);
    EXPECT_TRUE(page->is_new_layout());
    EXPECT_EQ(page->get_runing_layout_flag(), 0);
    EXPECT_EQ(g_dialogRuns, Strings{"save "});

    g_answers = {{true, "Mine", ".002"}};
    Journal();
    page->OnSaveLayout(false);
    // Saving goes to tree 1, the one being edited, so nothing is loaded again afterwards.
    EXPECT_EQ(Journal(), Strings{"1: Save Mine.ws .002"});
    EXPECT_FALSE(page->is_new_layout());
    EXPECT_EQ(page->get_runing_layout_flag(), 1);
    EXPECT_EQ(std::string(page->Name().GetString()), "Mine");

    // A refused save keeps the name, the mode and the old file; the menu posts nothing.
    SetLayouts({"A", "Mine"});
    // Makes the layout being renamed the start-up one, so the test can see whether a failed rename
    // leaves that setting alone.
    g_entry = "Mine";
    Tree()->refuseSave = true;
    g_answers = {{true, "Other", ".003"}};
    frame->seen.clear();
    page->DoMenuCommand(qv::kRenameLayout, Unit(1));
    // The frame is told by a posted message. Without pumping first, the empty list below would
    // prove nothing.
    hl::PumpPending();
    EXPECT_EQ(std::string(page->Name().GetString()), "Mine");
    EXPECT_TRUE(Exists("Mine"));
    EXPECT_FALSE(Exists("Other"));
    EXPECT_EQ(frame->seen, Strings{});
    EXPECT_EQ(std::string(g_entry.GetString()), "Mine");

    // Renaming the start-up layout writes the new file, then removes the old one, and moves
    // the start-up setting; the frame is told.
    Tree()->refuseSave = false;
    g_answers = {{true, "Other", ".002"}};
    page->DoMenuCommand(qv::kRenameLayout, Unit(1));
    hl::PumpPending();
    EXPECT_EQ(std::string(page->Name().GetString()), "Other");
    EXPECT_TRUE(Exists("Other"));
    EXPECT_FALSE(Exists("Mine"));
    EXPECT_EQ(std::string(g_entry.GetString()), "Other");
    EXPECT_EQ(frame->seen, Strings{"1380"});

    // The start-up layout cannot be deleted.
    SetLayouts({"A", "Other"});
    std::vector<platform::ui::MessageBoxInfo> boxes;
    // Answers Yes to each box until the end of the test, so a refusal to delete cannot come from
    // the answer.
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info);
        return IDYES;
    });
    // The result is 0 and the single box is a notice, not a question: the page turns the request
    // down before it asks for confirmation.
    EXPECT_EQ(page->OnDelLayout(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "你设置的初始版面不能删除");
    EXPECT_TRUE(Exists("Other"));

    // Another layout is deleted after Yes: the tree is emptied, the file removed, the name gone.
    g_entry.Empty();
    boxes.clear();
    Journal();
    EXPECT_EQ(page->OnDelLayout(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确定要删除版面[Other]吗?");
    EXPECT_EQ(boxes[0].caption, "定制版面");
    // Still tree 1: saving, renaming and deleting work on the same tree and make no new one.
    EXPECT_EQ(Journal(), Strings{"1: DelAllSubNode"});
    EXPECT_FALSE(Exists("Other"));
    EXPECT_TRUE(page->Name().IsEmpty());

    // A system layout is neither saved nor deleted.
    page->Load(Path("market_hot"), "market_hot", true);
    g_dialogRuns.clear();
    // True asks for a rename, false for a plain save. For a system layout the dialog must not even
    // open, which the empty g_dialogRuns shows.
    page->OnSaveLayout(true);
    EXPECT_EQ(page->OnDelLayout(), 0);
    EXPECT_EQ(g_dialogRuns, Strings{});
}

TEST_F(LayoutPageTest, TheEditingMenuGreysChecksAndOffersMetalsOnlyWithTheirSource) {
    // BuildEditMenu is static and works from the state alone, so the menu can be checked without a
    // page window or a tree.
    auto build = [](const qv::LayoutMenuState& state) {
        auto menu = std::make_unique<CMenu>();
        menu->CreatePopupMenu();
        CLayoutPage::BuildEditMenu(menu.get(), state);
        return menu;
    };
    // Reads by position, so separators are counted too and appear as empty strings in the expected
    // lists.
    auto captions = [](CMenu* menu) {
        Strings out;
        for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
            CString text;
            menu->GetMenuString(i, text, MF_BYPOSITION);
            out.push_back(text.GetString());
        }
        return out;
    };
    struct Case {
        bool gjs;
        bool deletable;
        bool named;
    } cases[] = {{false, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        // Must be set before the menu is built, since it decides whether the precious metals entry
        // is put in.
        g_UseGJSHQ = c.gjs ? 1 : 0;
        qv::LayoutMenuState state;
        state.chartType = 36;
        // The link groups have the command ids 200 plus the group, so group 3 should check 203 and
        // leave 201 unchecked.
        state.moduleId = 3;
        state.unitDeletable = c.deletable;
        state.named = c.named;
        auto menu = build(state);
        EXPECT_EQ(captions(menu.get()), (Strings{"设置单元类型", "", "左插入", "右插入", "上插入", "下插入",
                                                 "", "加入分组", "删除当前单元", "删除所有单元", "",
                                                 "保存当前版面", "修改版面名称", "删除当前版面"}));
        CMenu* types = menu->GetSubMenu(0);
        Strings want = {"行情报价",     "综合排名", "分时图",   "分析图",   "分时成交明细", "分价表",
                        "普通行情信息", "基本数据", "成交统计", "个股大单", "值",           "通用数据",
                        "移动筹码",     "关联股票", "板块监控", "板块轮动", "实时行情播报"};
        // The metals entry and its separator come after the first 17 entries and before the stock
        // pool, so the later ones move down by two.
        if (c.gjs) want.insert(want.end(), {"贵金属", ""});
        want.insert(want.end(), {"优化的股票池", "", "深度分析组件", "研究终端组件", "Level2"});
        EXPECT_EQ(captions(types), want);
        const UINT grey = MF_GRAYED;
        EXPECT_EQ((menu->GetMenuState(qv::kDeleteUnit, MF_BYCOMMAND) & grey) != 0, !c.deletable);
        EXPECT_EQ((menu->GetMenuState(qv::kDeleteAllUnits, MF_BYCOMMAND) & grey) != 0, !c.deletable);
        EXPECT_EQ((menu->GetMenuState(qv::kRenameLayout, MF_BYCOMMAND) & grey) != 0, !c.named);
        EXPECT_EQ((menu->GetMenuState(qv::kDeleteLayout, MF_BYCOMMAND) & grey) != 0, !c.named);
        // Saving stays available in both cases, even when the layout has no name yet.
        EXPECT_EQ(menu->GetMenuState(qv::kSaveLayout, MF_BYCOMMAND) & grey, 0u);
        // The pane's code and its link group are checked, nothing else of theirs.
        EXPECT_NE(menu->GetMenuState(36, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_EQ(menu->GetMenuState(56, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_NE(menu->GetMenuState(203, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_EQ(menu->GetMenuState(201, MF_BYCOMMAND) & MF_CHECKED, 0u);
        // Level2 is the last entry, so its place depends on the metals: position 21 without them,
        // 23 with them.
        CMenu* level2 = types->GetSubMenu(static_cast<int>(want.size()) - 1);
        ASSERT_NE(level2, nullptr);
        EXPECT_EQ(captions(level2),
                  (Strings{"十档买卖盘", "Level2逐笔成交", "Level2委托队列", "深圳个股逐笔委托"}));
        menu->DestroyMenu();
    }
}

TEST_F(LayoutPageTest, MenuCommandsReachTheTree) {
    ASSERT_TRUE(Create());
    struct Case {
        UINT id;
        Strings calls;
    } cases[] = {
        {qv::kInsertLeft, {"1: InsertNode 0"}},
        {qv::kInsertBottom, {"1: InsertNode 3"}},
        {qv::kDeleteUnit, {"1: DelNode"}},
        {qv::kDeleteAllUnits, {"1: DelAllSubNode"}},
        {204, {"1: SetNodeModule 4"}},
        {30065, {"1: SetNodeModule 1", "1: SetNodeChart 30065"}},
        {14, {"1: SetNodeModule 1", "1: SetNodeChart 14"}},
        {0, {}},
    };
    // A group id gives 200 plus the group, so 204 sets group 4. A pane kind first puts the unit
    // into group 1 and then makes the chart. Id 0, a menu closed without a choice, must reach
    // nothing.
    for (const Case& c : cases) {
        Journal();
        page->DoMenuCommand(c.id, Unit(1));
        EXPECT_EQ(Journal(), c.calls) << c.id;
    }
}

TEST_F(LayoutPageTest, RowClicksSwitchByTheSwitchType) {
    ASSERT_TRUE(Create());
    CPanelView sender;
    // The stock row carries its id in the first field. The group row has 0 there and brings a
    // class, a group and the stock to select in the last field instead.
    ST_PANEVIEW_ROW stockRow{600036, 1, nullptr, nullptr, 1};
    ST_PANEVIEW_ROW groupRow{0, 0, "我的分类", "自选", 600000};
    struct Case {
        int switchType;
        int type;
        ST_PANEVIEW_ROW* row;
        Strings calls;
    } cases[] = {
        {40008, 0, &stockRow, {"1: SetStockID 600036"}},
        {40008, 0, &groupRow, {"1: ChangeGroup 我的分类 自选 600000"}},
        {40008, 1, &stockRow, {"1: Input 05"}},
        {40007, 0, &stockRow, {}},
        {40007, 1, &stockRow, {"1: SetStockID 600036"}},
        {40007, 1, &groupRow, {"1: ChangeGroup 我的分类 自选 600000"}},
    };
    // Under 40008 a type 0 message switches at once, and type 1 types "05" into the page. Under
    // 40007 type 0 does nothing and type 1 makes the switch, for stock rows and group rows alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.switchType) + " type " + std::to_string(c.type));
        CLayoutView::set_intra_swith_type(c.switchType);
        // Starts each case from another stock, so that a switch to 600036 is a real change.
        page->SetStockID(1);
        Journal();
        ST_PANEVIEW_MSG msg{&sender, c.type, c.row};
        page->DoPaneViewMsg(&msg);
        EXPECT_EQ(Journal(), c.calls);
    }
    // Without data or sender, or sent by the page itself: nothing.
    ST_PANEVIEW_MSG none{&sender, 0, nullptr};
    ST_PANEVIEW_MSG anonymous{nullptr, 0, &stockRow};
    ST_PANEVIEW_MSG own{page.get(), 0, &stockRow};
    // Under this type a type 0 row switches at once, so the three messages below would leave a
    // journal line if the page did not turn them away.
    CLayoutView::set_intra_swith_type(40008);
    for (ST_PANEVIEW_MSG* msg : {&none, &anonymous, &own}) page->DoPaneViewMsg(msg);
    EXPECT_EQ(Journal(), Strings{});
    // Other types go to every pane.
    CPlaceholderPage first("a", "A", "test"), second("b", "B", "test");
    // The placeholders keep their own list of calls, so each pane can be asked whether the message
    // arrived.
    Tree()->panes = {&second, &first};
    ST_PANEVIEW_INTERVAL interval{1, 1, 930, 1000, 31};
    ST_PANEVIEW_MSG other{&sender, 4, &interval};
    page->DoPaneViewMsg(&other);
    EXPECT_EQ(first.Calls(), Strings{"DoPaneViewMsg 4"});
    EXPECT_EQ(second.Calls(), Strings{"DoPaneViewMsg 4"});
}

TEST_F(LayoutPageTest, TheStatisticsCommandShowsItsMessageAndTheCommonIdsAreKnown) {
    ASSERT_TRUE(Create());
    std::vector<std::string> texts;
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& info) {
        texts.push_back(info.text);
        return IDOK;
    });
    EXPECT_TRUE(page->OnCmdMsg(qv::kLayoutStatCommand, 0, nullptr, nullptr));
    EXPECT_EQ(texts, Strings{"自定义面板的区间统计"});
    EXPECT_TRUE(page->is_can_deal_common_id(qv::kLayoutStatCommand));
    // Compares with the chart view instead of a fixed list: whatever id in this range the chart
    // view accepts, the page must accept as well.
    for (UINT id = 30000; id < 34000; ++id)
        if (COLQuotesView::is_can_deal_common_id(id)) {
            EXPECT_TRUE(page->is_can_deal_common_id(id)) << id;
        }
}

TEST_F(LayoutPageTest, TabsAskTheFrameToOpenALayoutOrShowItsMenu) {
    SetLayouts({"A", "B"});
    ASSERT_TRUE(Create());
    page->Load(Path("A"), "A", false);
    frame->seen.clear();
    page->TabStrip()->SetCurSel(2);
    // The notice is built and sent by hand after the selection has been set, so the page sees the
    // new tab when it asks the strip.
    NMHDR header{page->TabStrip()->m_hWnd, 1, TCN_SELCHANGE};
    page->SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
    page->TabStrip()->SetCurSel(0);
    page->SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
    // Tab 2 is B and gives command 2002; tab 0 is no layout and asks for the menu. Both are seen
    // without pumping, so they were sent and not posted.
    EXPECT_EQ(frame->seen, (Strings{"command 2002", "1381"}));
}

TEST_F(LayoutPageTest, TheSwitchTypeStartsAsDoubleClickAndIsWrittenBack) {
    const std::string ini = (testsupport::ProgramFolder() / "config_custom.ini").string();
    struct Case {
        const char* stored;
        int read;
        const char* written;
    } cases[] = {{"0", 40007, "40007"}, {"40008", 40008, "40008"}, {"40007", 40007, "40007"}};
    for (const Case& c : cases) {
        ::WritePrivateProfileString("基本信息", "鼠标内部切换类型", c.stored, ini.c_str());
        // A stored 0 is no valid type: it is read as 40007 and the file is corrected to that. The
        // two valid values come back and stay in the file as they were.
        CLayoutView::reread_intra_swith_type();
        EXPECT_EQ(CLayoutView::get_intra_swith_type(), c.read) << c.stored;
        char value[16] = {};
        ::GetPrivateProfileString("基本信息", "鼠标内部切换类型", "", value, sizeof value, ini.c_str());
        EXPECT_STREQ(value, c.written);
    }
}

TEST_F(LayoutPageTest, TheLayoutPageIsTheLayoutViewOthersLookFor) {
    // Code that knows only CLayoutView finds the page through the MFC class information, so this
    // relation must survive a change of the base classes.
    EXPECT_TRUE(page->IsKindOf(RUNTIME_CLASS(CLayoutView)));
    EXPECT_EQ(page->m_ValueTip.m_pOwner, page.get());
    EXPECT_EQ(page->m_TimeTip.m_pOwner, page.get());
    EXPECT_EQ(page->get_layout_view_type(), 1);
    EXPECT_EQ(page->get_runing_layout_flag(), 1);
    EXPECT_NE(dynamic_cast<CCustomLayoutPage*>(page.get()), nullptr);
}

TEST_F(LayoutPageTest, AQuoteTableKeepsItsLeftTabsInsideTheLayoutPage) {
    // The quote table reads its saved left-tab mode only outside a layout page.
    const CString file = Path("keys");
    ::WritePrivateProfileString("UNIT1", "MODE_LEFT", "0", file);
    CPanelView plain;
    struct Case {
        CPanelView* current;
        int leftMode;
    } cases[] = {{&plain, 0}, {page.get(), 1}};
    for (const Case& c : cases) {
        // The table looks at the current view while it loads. Under the plain view the saved 0 is
        // taken over; under the page the mode stays 1.
        view->m_pCurView = c.current;
        CQuoteTableView table;
        table.layout_load(file, "UNIT1");
        EXPECT_EQ(table.LeftTableMode(), c.leftMode);
    }
    // The plain view is a local of this test, so the fixture must not keep pointing at it.
    view->m_pCurView = nullptr;
}

// A tree of one leaf that makes its pane with the real factory.
class OneLeafTree : public FakeTree, public qv::ILayoutPaneSite {
public:
    // The tree owns its pane, so dropping the tree also destroys the pane's window and object.
    ~OneLeafTree() override { DestroyPane(); }

    // FakeTree overrides
    int SetNodeChart(LAYOUT_UNIT*, UINT code) override { return qv::SetNodeChart(this, code); }
    // The rectangle is kept even when there is no pane yet, so that one made later can ask for it
    // through GetRect.
    void Size(int l, int t, int r, int b) override {
        m_rc = CRect(l, t, r, b);
        if (pane && pane->GetSafeHwnd()) pane->MoveWindow(m_rc);
    }
    std::vector<CPanelView*> WindowPanes() override { return pane ? std::vector<CPanelView*>{pane} : panes; }

    // ILayoutPaneSite overrides
    CPanelView* GetPane() override { return pane; }
    UINT GetChartType() override { return chartType; }
    CRect GetRect() override { return m_rc; }
    // Takes over the pane but does not free the one before, so DestroyPane has to be called first
    // when a pane is replaced.
    void SetPane(CPanelView* p, UINT code) override {
        pane = p;
        chartType = code;
    }
    // The window is destroyed before the object is deleted. Clearing the pointer makes a second
    // call, such as the one from the destructor, do nothing.
    void DestroyPane() override {
        if (!pane) return;
        if (pane->GetSafeHwnd()) pane->DestroyWindow();
        delete pane;
        pane = nullptr;
    }
    CWnd* GetOwner() override { return owner; }
    LONG GetTreeStockID() override { return stock; }
    void SetTreeStockID(LONG id) override { stock = id; }
    // Gives 0, 1, 2 and so on, and a number is not used again after its pane is gone.
    int NextChildID() override { return nextId++; }

    CPanelView* pane = nullptr;
    LONG stock = 600000;
    int nextId = 0;

private:
    CRect m_rc;
};

std::unique_ptr<qv::ILayoutTree> MakeOneLeafTree() {
    return std::make_unique<OneLeafTree>();
}

TEST_F(LayoutPageTest, RealPanesComeAndGoInsideThePage) {
    qv::TheLayoutPageHooks().makeTree = MakeOneLeafTree;
    // The fixture's page was made under the old hook, so a new one is needed for the hook set
    // above to supply its tree.
    page = std::make_unique<CLayoutPage>();
    host.MoveWindow(0, 0, 640, 480);
    ASSERT_TRUE(page->Create(CRect(0, 0, 640, 480), &host, 9));
    // Sent by hand so that the page lays out its tree for 640 by 480 before the first pane is
    // made.
    page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    auto* tree = static_cast<OneLeafTree*>(page->Tree());
    ASSERT_NE(tree, nullptr);

    // The intraday wrapper: its chart view stands in the leaf, the wrapper takes no room.
    page->DoMenuCommand(36, Unit(1));
    auto* wrapper = dynamic_cast<CWrap_OLQuotesView*>(tree->pane);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(wrapper->View()->GetSafeHwnd());
    // The chart view is a child of the page and not of the wrapper, so the wrapper has to take it
    // along when it goes; the end of the test checks that.
    EXPECT_EQ(wrapper->View()->GetParent(), page.get());
    EXPECT_EQ(wrapper->View()->GetDlgCtrlID(), static_cast<int>(qv::kWrappedChartId));
    CRect chart;
    wrapper->View()->GetWindowRect(&chart);
    // GetWindowRect gives screen coordinates, while the expected top is measured inside the page.
    page->ScreenToClient(&chart);
    EXPECT_EQ(chart.top, qv::kLayoutPaneTop);
    EXPECT_EQ(chart.Width(), 640);
    EXPECT_EQ(wrapper->GetStockID(), 10);
    CRect own;
    wrapper->GetWindowRect(&own);
    EXPECT_TRUE(own.IsRectEmpty());
    host.ShowWindow(SW_SHOW);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(
        host.m_hWnd, (testsupport::PictureFolder() / "quoteviews_layout_intraday_pane.png").string()));

    // Another kind replaces it, and the chart view goes with its wrapper.
    const HWND chartWindow = wrapper->View()->m_hWnd;
    page->DoMenuCommand(14, Unit(1));
    EXPECT_FALSE(::IsWindow(chartWindow));
    EXPECT_NE(dynamic_cast<CStockBigBarView*>(tree->pane), nullptr);
    // The second id handed out by the tree: the first pane took 0 and the number was not reused.
    EXPECT_EQ(tree->pane->GetDlgCtrlID(), 1);
    page->DestroyWindow();
}

// Under level-1 quotes a level-2 pane makes nothing: the cell stays empty and the person is told
// why and which setting gives level-2 quotes. Under level-2 quotes the pane is made without a
// word, and the Shenzhen each-order pane is made under either.
TEST_F(LayoutPageTest, ALevelTwoPaneUnderLevelOneQuotesIsExplained) {
    qv::TheLayoutPageHooks().makeTree = MakeOneLeafTree;
    page = std::make_unique<CLayoutPage>();
    ASSERT_TRUE(page->Create(CRect(0, 0, 400, 300), &host, 9));
    auto* tree = static_cast<OneLeafTree*>(page->Tree());
    ASSERT_NE(tree, nullptr);
    // The quote type is a global that other tests share, so it is put back at the end.
    const LONG savedType = g_MyHQType;
    std::vector<platform::ui::MessageBoxInfo> boxes;
    platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info);
        return IDOK;
    });
    const struct {
        LONG hqType;
        UINT code;
        bool made;
    } cases[] = {{1, 15, false}, {1, 17, false}, {1, 18, false}, {1, 27, true}, {2, 15, true}, {2, 18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("quote type " + std::to_string(c.hqType) + ", code " + std::to_string(c.code));
        // Each case starts with an ordinary pane made under type 1. A missing pane afterwards
        // therefore means that this case took the old one away and made none.
        g_MyHQType = 1;
        page->DoMenuCommand(14, Unit(1));
        ASSERT_NE(tree->pane, nullptr);
        boxes.clear();
        g_MyHQType = c.hqType;
        page->DoMenuCommand(c.code, Unit(1));
        EXPECT_EQ(tree->pane != nullptr, c.made);
        if (c.made) {
            EXPECT_TRUE(boxes.empty());
            // The box checks below apply to the refused panes only.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "定制版面");
        // The notice must name the pane by its menu text, so the person can tell which entry was
        // turned down.
        EXPECT_NE(boxes[0].text.find(std::string("“") + qv::PaneMenuText(c.code) + "”只在Level2行情下显示"),
                  std::string::npos)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("HQ类型 设为 2"), std::string::npos) << boxes[0].text;
    }
    g_MyHQType = savedType;
    page->DestroyWindow();
}

// ---- pictures ----

// Runs open (which tracks a menu) and writes the picture while the menu is up.
void PictureWithMenu(CWnd& top, const std::string& name, const std::function<void()>& open) {
    bool saved = false;
    UINT_PTR timer = 0;
    // A timer callback is a plain function pointer and cannot capture anything, so the work is
    // reached through this static. The function stored in it refers to locals here and may run
    // only while this call lasts.
    static std::function<void()> s_tick;
    s_tick = [&] {
        ::KillTimer(nullptr, timer);
        // Gives the menu time to draw itself before the picture is taken.
        hl::PumpPending(200);
        saved = hl::SaveWindowPngWithPopups(top.m_hWnd, (testsupport::PictureFolder() / name).string());
        // Closes the menu, which lets the blocked open() below return.
        hl::PressKey(VK_ESCAPE);
    };
    // With no window the system picks the timer id, which the tick needs to stop itself. The timer
    // has to be set before open(), since the menu loop holds this function up until the menu
    // closes.
    timer = ::SetTimer(nullptr, 0, 80, [](HWND, UINT, UINT_PTR, DWORD) { s_tick(); });
    open();
    // If open() came back before the timer fired, this waits for the picture; it fails when none
    // is written.
    EXPECT_TRUE(hl::PumpUntil([&] { return saved; }));
    ::KillTimer(nullptr, timer);
    hl::PumpPending();
}

TEST_F(LayoutPageTest, PictureOfTheEditingMenu) {
    SetLayouts({"A", "B"});
    g_UseGJSHQ = 1;
    host.MoveWindow(0, 0, 640, 520);
    ASSERT_TRUE(page->Create(CRect(0, 0, 640, 520), &host, 9));
    page->Load(Path("A"), "A", false);
    // Puts the page into editing mode before the right click that is meant to bring up the editing
    // menu.
    page->set_runing_layout_flag(0);
    // The fake answers this as the kind of the clicked unit, from which the menu takes its check
    // mark.
    Tree()->chartType = 30050;
    host.ShowWindow(SW_SHOW);
    hl::PumpPending();
    PictureWithMenu(host, "quoteviews_layout_menu.png",
                    [&] { page->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(40, 60)); });
}

}  // namespace
}  // namespace layoutpagetest
