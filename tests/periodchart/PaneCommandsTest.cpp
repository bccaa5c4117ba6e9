// The pane's indicator commands with scripted formula dialogs: choosing the main indicator,
// usage notes, parameters and the formula with its password, the registry kept in step, the
// tab bar told through message 1124, and the pane's menu items; and the formula library's own
// indicator picker worked by the mouse.
#include "PaneFixture.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/SetParamDlg.h"

#include "tests/support/TestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace periodtest;
using namespace panetest;

namespace {

namespace hl = platform::display::headless;

// What the scripted dialogs answer and what they saw.
struct Script {
    // Shared by the indicator, parameter and formula dialogs; the password dialog draws its answer
    // from the typed text instead.
    INT_PTR answer = IDOK;
    CString name;  // the chosen indicator
    short type = 0;
    CString password;  // typed
    // Applied by the parameter and formula dialogs before they answer, even when the answer is
    // IDCANCEL. A cancelled dialog thus hands back a changed object, and the tests can check that
    // the change goes no further.
    std::function<void(CIndicator&)> edit;
    std::vector<std::string> calls;
    // Turned off by the first dialog that runs with other resources and not turned on again by the
    // fakes, so one check at the end of a test covers the dialogs it ran.
    bool formulaResources = true;  // every dialog ran with the formula library's resources
    CIndicator* target = nullptr;
    bool mainChart = false;
};

// Reads the resource handle in force at the moment of the call, so each fake calls it inside
// DoModal; the handle in force before or after the dialog would prove nothing.
void NoteResources(Script& s) {
    if (AfxGetResourceHandle() != platform::ui::ResourceLibrary("formulakit")) s.formulaResources = false;
}

// Fills in name and type even when it answers IDCANCEL, so a pane that ignored the answer would
// take the indicator and fail the cancelled case.
struct SelectFake : IDlgSelectIndicator {
    explicit SelectFake(Script& s) : s(s) {}
    INT_PTR DoModal(bool mainChart, CString& name, short& type) override {
        NoteResources(s);
        s.calls.push_back("select");
        s.mainChart = mainChart;
        name = s.name;
        type = s.type;
        return s.answer;
    }
    Script& s;
};

struct ParamFake : ISetParamDlg {
    explicit ParamFake(Script& s) : s(s) {}
    INT_PTR DoModal(CWnd*, CIndicator& indicator) override {
        NoteResources(s);
        s.calls.push_back("params");
        if (s.edit) s.edit(indicator);
        return s.answer;
    }
    Script& s;
};

// DoModal has no indicator argument, so the pane has to call SetTarget first. Without a target the
// edit is skipped and the call is still noted.
struct FormulaFake : IFormulaDialog {
    explicit FormulaFake(Script& s) : s(s) {}
    void SetTarget(CIndicator* target) override { s.target = target; }
    INT_PTR DoModal() override {
        NoteResources(s);
        s.calls.push_back("formula");
        if (s.edit && s.target) s.edit(*s.target);
        return s.answer;
    }
    Script& s;
};

// The typed text "cancel" stands for pressing the cancel button, so no test can use that word as a
// real password.
struct PasswordFake : IDlgInputPassword {
    explicit PasswordFake(Script& s) : s(s) {}
    INT_PTR DoModal(CString& typed) override {
        NoteResources(s);
        s.calls.push_back("password");
        typed = s.password;
        return s.password == "cancel" ? IDCANCEL : IDOK;
    }
    Script& s;
};

// A registered indicator of one output line.
CIndicator* Register(const char* name, BYTE place, const char* usage = "") {
    CIndicator* ind = MakeIndicator(name, {Line{1, std::vector<float>(20, 1.0f)}});
    // 1 marks an indicator for the main chart and 0 one for the sub panes; the main pane refuses
    // the latter.
    ind->m_nPlace = place;
    ind->m_strDesc = "描述";
    ind->m_strUsage = usage;
    g_MyAddIndicator(ind);
    // The registry works with this same object, so a caller can go on filling in fields after
    // registering, as the picker test does.
    return ind;
}

// Joins caption and text with a bar so that one string checks both. Reading empties the log, so
// each call returns the boxes shown since the last.
std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const platform::ui::MessageBoxInfo& b : platform::ui::TakeMessageBoxLog())
        out.push_back(b.caption + "|" + b.text);
    return out;
}

// Sends menu command numbers to a pane and checks the result, the pane's indicator, the registry
// and the names the host window hears. Fake dialogs stand in for the formula library's own; they
// read their answers from script and leave their traces there, so a test sets script, sends the
// command and then reads it. The dialog makers, the chart-view hook and the indicator registry are
// global, so the hooks are put back in TearDown and the formula folder is emptied in SetUp.
class PaneCommandsTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // The program's start: its keys, its formula folder and the user's formulas (none) read,
        // so that a formula confirmed from a pane is written as the program writes it.
        testsupport::InstallConfigKeys();
        const std::filesystem::path formulas = testsupport::ProgramFolder() / "defineuser" / "indi";
        // A test here saves a formula to disk; without the removal a later start would read it
        // back in place of the plain indicators.
        std::filesystem::remove_all(formulas);
        std::filesystem::create_directories(formulas);
        // Runs before the indicators are registered, so what it reads from the folder comes first
        // and the ones below are added to it.
        g_MyInitIndicator();
        platform::ui::TakeMessageBoxLog();
        // Kept as a member so that boxes are answered for the whole test and not just until SetUp
        // returns.
        responder = std::make_unique<platform::ui::ScopedMessageBoxResponder>(
            [](const platform::ui::MessageBoxInfo&) { return IDOK; });
        // Each call makes a new fake, but all refer to the fixture's one script, so the notes
        // outlast the dialog, which the pane discards after use.
        formulakit::FormulaDialogs() = formulakit::FormulaDialogMakers{
            [this] { return std::make_unique<SelectFake>(script); },
            [this] { return std::make_unique<ParamFake>(script); },
            [this] { return std::make_unique<FormulaFake>(script); },
            [this] { return std::make_unique<PasswordFake>(script); },
        };
        Register("MA", 1, "  ");
        Register("VOL", 0, "成交量用法\r\n第二行\r\n");
        Register("IKDJ", 0);
        Load(Bars({10, 11, 12, 11, 10}));
        chart->m_lStockID = 1000001;
        ASSERT_TRUE(host.Make());
        chart->m_pView = &host;
        // Makes the host window count as a chart view. The hook is static and captures this
        // fixture, so TearDown must clear it before the fixture goes away.
        CHisChartModule::s_fnIsChartView = [this](CPanelView* v) { return v == &host; };
    }
    void TearDown() override {
        formulakit::FormulaDialogs() = {};
        CHisChartModule::s_fnIsChartView = nullptr;
        responder.reset();
        PaneTest::TearDown();
        hl::DestroyThreadWindows();
    }
    Script script;
    HostView host;
    std::unique_ptr<platform::ui::ScopedMessageBoxResponder> responder;
};

TEST_F(PaneCommandsTest, ChoosingTheMainIndicator) {
    struct Case {
        const char* what;
        int main;
        const char* name;
        INT_PTR answer;
        int layoutType;
        int result;
        const char* shown;  // the pane's main indicator afterwards ("" none)
        std::vector<std::string> posted;
    };
    // An unsuitable place, a cancelled dialog and an unknown name each return 0 and leave the pane
    // without an indicator. The last case succeeds, but its layout type 1 keeps the name from
    // being posted.
    const Case cases[] = {
        {"an ordinary indicator is not for the main pane", 1, "VOL", IDOK, 0, 0, "", {}},
        {"a main-chart indicator in the main pane", 1, "MA", IDOK, 0, 1, "MA", {"MA"}},
        {"any indicator in a sub pane", 0, "VOL", IDOK, 0, 1, "VOL", {"VOL"}},
        {"cancelled", 0, "VOL", IDCANCEL, 0, 0, "", {}},
        {"a name the registry does not know", 0, "NONE", IDOK, 0, 0, "", {}},
        {"inside a custom layout the tab bar is not told", 0, "VOL", IDOK, 1, 1, "VOL", {}},
    };
    for (const Case& c : cases) {
        // A new pane per case starts without an indicator, so an empty name afterwards means that
        // the command set none.
        auto pane = MakePane(c.main);
        script.name = c.name;
        script.answer = c.answer;
        chart->m_layout_view_type = c.layoutType;
        host.names.clear();
        EXPECT_EQ(pane->OnCmdMsg(30100), c.result) << c.what;
        EXPECT_EQ(script.mainChart, c.main != 0) << c.what;
        EXPECT_EQ(std::string(pane->m_pInd ? pane->m_pInd->m_strName.GetString() : ""), c.shown) << c.what;
        // The name is posted, not sent, so it reaches the host once the pending messages are
        // handled; checked earlier, the list would still be empty.
        hl::PumpPending();
        EXPECT_EQ(host.names, c.posted) << c.what;
    }
    EXPECT_TRUE(script.formulaResources);
}

// Works the formula library's indicator picker as a person would, from a thread timer while
// the picker's modal loop turns: in the picker (the active window with the tree 1282) the item
// whose label starts with `label` is double-clicked, or selected and confirmed with OK, or the
// picker is cancelled (null label). A picker that is still open after the limit is closed and
// the test fails.
class PickerHand {
public:
    // Must be made before the command, which does not return until the picker closes. The timer
    // has no window and its callback receives no user data, so the callback finds the object
    // through s_hand; this allows one hand at a time. The label is kept as a pointer, so its text
    // must outlive the hand.
    PickerHand(const char* label, bool doubleClick) : m_label(label), m_double(doubleClick) {
        s_hand = this;
        m_start = std::chrono::steady_clock::now();
        m_timer = ::SetTimer(nullptr, 0, 5, &PickerHand::Tick);
    }
    ~PickerHand() {
        ::KillTimer(nullptr, m_timer);
        s_hand = nullptr;
    }
    PickerHand(const PickerHand&) = delete;
    PickerHand& operator=(const PickerHand&) = delete;
    std::vector<std::string> labels;  // the tree's labels as the picker showed them

private:
    static constexpr int kTree = 1282;

    static HTREEITEM Next(HWND tree, UINT code, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(
            ::SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // The control copies the text into a buffer of 128 bytes; a longer label would arrive cut off.
    static std::string Label(HWND tree, HTREEITEM item) {
        char text[128] = {};
        TVITEM tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        return text;
    }
    // Goes depth first: the item, then its children, then its next sibling, with a null item
    // ending each level. The label has to match from the first character, so "KDJ" passes over
    // "IKDJ", which is registered too.
    static HTREEITEM Find(HWND tree, HTREEITEM item, const std::string& label) {
        for (; item; item = Next(tree, TVGN_NEXT, item)) {
            if (Label(tree, item).rfind(label, 0) == 0) return item;
            if (HTREEITEM found = Find(tree, Next(tree, TVGN_CHILD, item), label)) return found;
        }
        return nullptr;
    }
    static void Collect(HWND tree, HTREEITEM item, std::vector<std::string>& out) {
        for (; item; item = Next(tree, TVGN_NEXT, item)) {
            out.push_back(Label(tree, item));
            Collect(tree, Next(tree, TVGN_CHILD, item), out);
        }
    }
    static void ClickAt(HWND wnd, POINT pt, bool twice) {
        // The simulated mouse works in screen positions, while the callers measure inside a
        // window.
        const POINT screen = hl::ClientToScreenPt(wnd, pt);
        if (twice)
            hl::DoubleClick(screen);
        else
            hl::Click(screen);
    }
    // Runs every few milliseconds inside the picker's modal loop. Until the picker is visible it
    // just waits; then it acts once, and later calls merely watch that the picker closes.
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        PickerHand* h = s_hand;
        if (!h || h->m_gaveUp) return;
        HWND picker = ::GetActiveWindow();
        HWND tree = picker ? ::GetDlgItem(picker, kTree) : nullptr;
        const bool open = tree && ::IsWindowVisible(picker);
        // Ten seconds are allowed for the picker to open and, since m_start is set again on
        // acting, another ten for it to close. Having acted with the picker gone is success, so no
        // time limit applies then.
        if (std::chrono::steady_clock::now() - h->m_start > std::chrono::seconds(10) &&
            (open || !h->m_acted)) {
            ADD_FAILURE() << (h->m_acted ? "the picker stayed open" : "the picker did not open");
            // Stops the later ticks, so the failure is reported once.
            h->m_gaveUp = true;
            if (open) ::PostMessage(picker, WM_CLOSE, 0, 0);
            return;
        }
        if (!open || h->m_acted) return;
        // Set before any click or message goes out, so a tick that arrives in between does not act
        // a second time.
        h->m_acted = true;
        h->m_start = std::chrono::steady_clock::now();
        // The labels are read before any choice, while the tree still exists; the test checks them
        // after the picker has gone.
        Collect(tree, Next(tree, TVGN_ROOT, nullptr), h->labels);
        if (!h->m_label) {
            RECT rc{};
            ::GetClientRect(::GetDlgItem(picker, IDCANCEL), &rc);
            ClickAt(::GetDlgItem(picker, IDCANCEL), POINT{rc.right / 2, rc.bottom / 2}, false);
            return;
        }
        HTREEITEM item = Find(tree, Next(tree, TVGN_ROOT, nullptr), h->m_label);
        if (!item) {
            // Closing the picker ends its modal loop; without that the command would not return
            // and the test would hang until the time limit.
            ADD_FAILURE() << "no item " << h->m_label;
            ::PostMessage(picker, WM_CLOSE, 0, 0);
            return;
        }
        ::SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        // The item is scrolled into view first, because the control gives no rectangle for an item
        // hidden in a collapsed branch and a click outside the visible part would miss it.
        RECT rc{};
        std::memcpy(&rc, &item, sizeof item);  // the item goes in, its rectangle comes out
        ::SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
        // TRUE in the request above asks for the rectangle of the text alone, so four pixels from
        // its left edge at half height lies on the label and not on the expand button.
        ClickAt(tree, POINT{rc.left + 4, (rc.top + rc.bottom) / 2}, h->m_double);
        // A single click just selects, so OK has to follow; a double click selects and confirms in
        // one step.
        if (!h->m_double) {
            RECT ok{};
            ::GetClientRect(::GetDlgItem(picker, IDOK), &ok);
            ClickAt(::GetDlgItem(picker, IDOK), POINT{ok.right / 2, ok.bottom / 2}, false);
        }
    }
    static inline PickerHand* s_hand = nullptr;
    const char* m_label;
    bool m_double;
    bool m_acted = false;
    bool m_gaveUp = false;
    UINT_PTR m_timer = 0;
    std::chrono::steady_clock::time_point m_start;
};

// The pane's "choose indicator" command through the formula library's own picker: the built-in
// indicator the user picks becomes the pane's indicator, and the tab bar hears its name.
TEST_F(PaneCommandsTest, ThePickerChoosesABuiltInIndicatorForThePane) {
    // Replaces the fixture's fakes with the library's real dialogs for this test; TearDown clears
    // the makers again.
    formulakit::InstallFormulaDialogMakers();
    CIndicator* kdj = Register("KDJ", 0);
    kdj->m_strDesc = "随机指标";
    kdj->m_SysIndex = 1;
    kdj->m_SubType = 2;  // the counter-trend group
    CIndicator* boll = Register("BOLL", 1);
    boll->m_strDesc = "布林线";
    boll->m_SysIndex = 1;
    struct Case {
        const char* what;
        int main;
        const char* label;  // picked, or null to cancel
        bool doubleClick;
        int result;
        const char* shown;
        // Matched from the start of a label. Some cases name a group heading instead of an
        // indicator, which shows that the tree's groups were filled as well.
        const char* offered;  // a label the picker shows
    } const cases[] = {
        {"double click in a sub pane", 0, "KDJ", true, 1, "KDJ", "KDJ 随机指标"},
        {"selected and confirmed in a sub pane", 0, "KDJ", false, 1, "KDJ", "反趋向指标"},
        {"an overlay for the main pane", 1, "BOLL", true, 1, "BOLL", "主图指标"},
        {"cancelled", 0, nullptr, false, 0, "", "技术指标"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pane = MakePane(c.main);
        host.names.clear();
        // Declared inside the loop so that its timer ends with the case and the next case starts
        // with a fresh time limit.
        PickerHand hand(c.label, c.doubleClick);
        EXPECT_EQ(pane->OnCmdMsg(30100), c.result);
        EXPECT_EQ(std::string(pane->m_pInd ? pane->m_pInd->m_strName.GetString() : ""), c.shown);
        // After a cancel the pane has no indicator, so the check for a separate copy applies to
        // the successful cases.
        if (pane->m_pInd) {
            EXPECT_NE(pane->m_pInd, g_MyGetIndicator(c.shown, 0)) << "the pane works on its own copy";
        }
        bool offered = false;
        for (const std::string& label : hand.labels) offered = offered || label.rfind(c.offered, 0) == 0;
        EXPECT_TRUE(offered) << c.offered;
        hl::PumpPending();
        EXPECT_EQ(host.names, c.result ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
}

TEST_F(PaneCommandsTest, IndexIndicatorsAreComputedOverTheMarketIndex) {
    auto pane = MakePane(0);
    // Set before the command, because choosing the indicator already runs the calculation that
    // loads these bars.
    pane->indexBars = Bars({3000, 3010, 3020, 3030, 3040});
    script.name = "IKDJ";
    ASSERT_EQ(pane->OnCmdMsg(30100), 1);
    ASSERT_NE(pane->m_pInd, nullptr);
    EXPECT_EQ(pane->m_pInd->m_bIndexData, 1);
    EXPECT_EQ(pane->shanghaiIndex.size(), 1u) << "the calculation loaded the index's day bars";
    // Switching the same pane to an ordinary indicator must clear the mark, or it would still be
    // computed over the index.
    script.name = "VOL";
    ASSERT_EQ(pane->OnCmdMsg(30100), 1);
    EXPECT_EQ(pane->m_pInd->m_bIndexData, 0);
}

TEST_F(PaneCommandsTest, UsageNotesInABoxUnlessEmpty) {
    auto pane = MakePane(0);
    EXPECT_EQ(pane->OnCmdMsg(32781), 1) << "no indicator";
    pane->SetIndicator("MA", 0);  // usage of blanks only
    EXPECT_EQ(pane->OnCmdMsg(32781), 1);
    // Covers both calls above: neither a missing indicator nor a usage text of two blanks opens a
    // box, yet the command still counts as handled.
    EXPECT_TRUE(Boxes().empty());
    pane->SetIndicator("VOL", 0);
    EXPECT_EQ(pane->OnCmdMsg(32781), 1);
    // The caption joins name and description. The line break at the end of the usage text is
    // trimmed, the one between its two lines stays.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"VOL - 描述|成交量用法\r\n第二行"});
}

TEST_F(PaneCommandsTest, ChangedParametersReachTheRegistry) {
    auto pane = MakePane(0);
    pane->SetIndicator("VOL", 0);
    script.edit = [](CIndicator& ind) { ind.m_strDesc = "改过"; };
    script.answer = IDCANCEL;
    // The fake dialog has changed the indicator it was given and then cancelled, so the pane's own
    // indicator must come through untouched.
    EXPECT_EQ(pane->OnCmdMsg(30102), 1);
    EXPECT_EQ(std::string(pane->m_pInd->m_strDesc.GetString()), "描述")
        << "a cancelled dialog changes nothing";
    script.answer = IDOK;
    // Counted after the cancelled dialog, so the one extra repaint belongs to the confirmed
    // change.
    const int repaints = pane->repaints;
    EXPECT_EQ(pane->OnCmdMsg(30102), 1);
    EXPECT_EQ(std::string(pane->m_pInd->m_strDesc.GetString()), "改过");
    EXPECT_EQ(std::string(g_MyGetIndicator("VOL", 0)->m_strDesc.GetString()), "改过");
    EXPECT_EQ(pane->repaints, repaints + 1);
    // The second pane takes its indicator from the registry, which shows that the change is not
    // confined to the pane it was made in.
    auto later = MakePane(0);
    later->SetIndicator("VOL", 0);
    EXPECT_EQ(std::string(later->m_pInd->m_strDesc.GetString()), "改过") << "a new pane starts with them";
    EXPECT_TRUE(script.formulaResources);
}

TEST_F(PaneCommandsTest, FormulaBehindItsPassword) {
    // Set in the registry before any pane is made, since a pane works on a copy taken by
    // SetIndicator.
    g_MyGetIndicator("VOL", 0)->m_strPassword = "s3cret";
    struct Case {
        const char* what;
        const char* typed;
        INT_PTR editorAnswer;
        int result;
        std::vector<std::string> calls;
        std::vector<std::string> boxes;
        const char* registeredDesc;
    };
    // The cases share one registry, so the saved formula comes last: from then on the registered
    // description is changed. The prefix case makes sure that the whole password is compared.
    const Case cases[] = {
        {"cancelled password", "cancel", IDOK, 0, {"password"}, {}, "描述"},
        {"wrong password", "s3crex", IDOK, 0, {"password"}, {"提示|密码错误!"}, "描述"},
        {"a prefix of the password", "s3cre", IDOK, 0, {"password"}, {"提示|密码错误!"}, "描述"},
        {"right password, editor cancelled", "s3cret", IDCANCEL, 1, {"password", "formula"}, {}, "描述"},
        {"right password, formula saved", "s3cret", IDOK, 1, {"password", "formula"}, {}, "新公式"},
    };
    for (const Case& c : cases) {
        auto pane = MakePane(0);
        pane->SetIndicator("VOL", 0);
        script.calls.clear();
        script.password = c.typed;
        script.answer = c.editorAnswer;
        // Cleared so that a pointer from an earlier case, whose pane is gone, cannot pass for this
        // one's.
        script.target = nullptr;
        script.edit = [](CIndicator& ind) { ind.m_strDesc = "新公式"; };
        EXPECT_EQ(pane->OnCmdMsg(30101), c.result) << c.what;
        EXPECT_EQ(script.calls, c.calls) << c.what;
        if (!c.calls.empty() && c.calls.back() == "formula") {
            EXPECT_EQ(script.target, pane->m_pInd) << c.what << ": the editor works on the pane's indicator";
        }
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        // With the editor cancelled the fake has already changed the pane's indicator, so this
        // shows that the registry is updated on IDOK and not before.
        EXPECT_EQ(std::string(g_MyGetIndicator("VOL", 0)->m_strDesc.GetString()), c.registeredDesc) << c.what;
    }
    for (const std::string& b : Boxes()) EXPECT_EQ(b.find("s3cret"), std::string::npos);

    auto open = MakePane(0);
    open->SetIndicator("MA", 0);  // no password: straight to the editor
    script.calls.clear();
    EXPECT_EQ(open->OnCmdMsg(30101), 1);
    EXPECT_EQ(script.calls, std::vector<std::string>{"formula"});
    EXPECT_TRUE(script.formulaResources);
    EXPECT_EQ(open->OnCmdMsg(12345), 0) << "not a pane command";
    // The formula saved from the pane reached the disk at once: a start now reads it.
    g_MyInitIndicator();
    // Checked before the next line uses the pointer; a formula missing from the disk would give
    // null here.
    ASSERT_NE(g_MyGetIndicator("VOL", 0), nullptr);
    EXPECT_EQ(std::string(g_MyGetIndicator("VOL", 0)->m_strDesc.GetString()), "新公式");
}

TEST_F(PaneCommandsTest, MenuItemsOfThePane) {
    // Lists a fresh popup menu as "number text" strings. A separator has number 0 and no text, so
    // it appears as "0 ".
    auto items = [](CHisChartModule& pane) {
        CMenu menu;
        menu.CreatePopupMenu();
        pane.AddMenu(&menu, CPoint(0, 0));
        std::vector<std::string> out;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            out.push_back(std::to_string(menu.GetMenuItemID(static_cast<int>(i))) + " " + text.GetString());
        }
        menu.DestroyMenu();
        return out;
    };
    auto pane = MakePane(0);
    // Without an indicator the two setting items are left out, since they carry the indicator's
    // name.
    EXPECT_EQ(items(*pane), (std::vector<std::string>{"0 ", "34310 分析指标\tCtrl+I"}));
    pane->SetIndicator("VOL", 0);
    EXPECT_EQ(items(*pane), (std::vector<std::string>{"0 ", "34301 设置VOL", "34302 设置VOL参数", "0 ",
                                                      "34310 分析指标\tCtrl+I"}));
    ASSERT_TRUE(pane->m_pMenu);
    EXPECT_EQ(pane->m_pMenu->GetMenuItemCount(), 0u) << "the pane's own menu is renewed empty";
}

}  // namespace
