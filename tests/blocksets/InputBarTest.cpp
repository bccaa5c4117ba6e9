// The keyboard search bar: what each typed text lists (over a stock table, an indicator list
// and a keyboard group list of its own), the result pool, the placement, and the modal run.
#include "src/blocksets/InputBarDlg.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/InputResult.h"

#include "src/appstate/GlobalData.h"
#include "src/appstate/WordLists.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tests/blocksets/UiTestUtil.h"

#include "platform/controls/TextLeftOutNotice.h"
#include "platform/user/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using uitest::hl::PumpUntil;

CStock* AddSpelledStock(LONG id, const char* name, std::initializer_list<const char*> pinyin,
                        DWORD type = 0) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    if (type) stock->m_dwType = type;
    stock->m_arrPY.RemoveAll();
    for (const char* py : pinyin) stock->m_arrPY.Add(py);
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

void AddIndicator(const char* name, short type, const char* desc, std::initializer_list<const char*> pinyin) {
    auto* indicator = new CIndicator;
    indicator->m_strName = name;
    indicator->m_MainType = type;
    indicator->m_strDesc = desc;
    const int at = g_MyAddIndicator(indicator);
    CIndicator* kept = g_MyIndicatorArray.GetAt(at);
    kept->m_arPinyin.RemoveAll();
    for (const char* py : pinyin) kept->m_arPinyin.Add(py);
}

// A small market: Shanghai and Shenzhen shares (a polyphone among the names' pinyin), two
// indices and a precious-metals contract whose letter code is what it is searched by.
class InputBarTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        g_MyRemoveStocks();
        g_MyRemoveIndicators();
        AddSpelledStock(1, "上证指数", {"SZZS"});
        AddSpelledStock(600000, "浦发银行", {"PFYH", "PFYX"});
        AddSpelledStock(600016, "民生银行", {"MSYH", "MSYX"});
        AddSpelledStock(601988, "中国银行", {"ZGYH", "ZGYX"});
        AddSpelledStock(1000001, "平安银行", {"PAYH", "PAYX"});
        AddSpelledStock(1000016, "深康佳Ａ", {"SKJA"});
        AddSpelledStock(1399001, "深证成指", {"SZCZ"});
        AddSpelledStock(4395001, "天津白银", {"TJBY"}, STOCK_GJS);
        AddIndicator("KDJ", 0, "随机指标", {"KDJ"});
        AddIndicator("POS", 0, "价格位置", {"POS", "PS"});
        AddIndicator("PSY", 0, "心理线", {"PSY"});
        AddIndicator("量比", 0, "量比指标", {"LB"});
        AddIndicator("条件", 1, "条件选股", {"TJ"});
    }
    void TearDown() override {
        for (void* p : g_MyElfGroupArray) delete static_cast<CElfGroupInfo*>(p);
        g_MyElfGroupArray.RemoveAll();
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
        uitest::UiTest::TearDown();
    }

    static std::vector<std::string> Keys(const CInputBarDlg& bar) {
        std::vector<std::string> keys;
        for (const CInputResult* r : bar.Results()) keys.emplace_back(r->m_strKey.GetString());
        return keys;
    }
    static std::vector<std::string> Texts(const CInputBarDlg& bar) {
        std::vector<std::string> texts;
        for (const CInputResult* r : bar.Results()) texts.emplace_back(r->m_strText.GetString());
        return texts;
    }
    static void Type(CInputBarDlg& bar, const char* text) {
        for (const char* p = text; *p; ++p) bar.AddChar(static_cast<unsigned char>(*p));
    }
};

struct TypedCase {
    const char* typed;
    int onlyStock;
    std::vector<std::string> keys;
};

TEST_F(InputBarTest, EachTypedTextListsItsResultsInOrder) {
    const std::vector<TypedCase> cases = {
        // Kind 1 first ("1" before "10"), then stocks, then indices, each by text.
        {"1", 0, {"1", "10", "1000001", "1000016", "0600016", "0601988", "0000001", "1399001"}},
        // "16" only when typed whole.
        {"16", 0, {"16", "1000016", "0600016"}},
        // The periods, then "910" after them, out of order; then a stock and an index.
        {"9", 0, {"91", "92", "93", "94", "95", "96", "97", "98", "99", "910", "0601988", "1399001"}},
        {".2",
         0,
         {".201", ".202", ".203", ".204", ".205", ".206", ".207", ".208", ".209", ".210", ".211", ".212"}},
        {".4", 0, {".400", ".401", ".402", ".403", ".404"}},
        {"6",
         0,
         {"6", "61", "62", "63", "64", "65", "66", "67", "68", "1000016", "0600000", "0600016", "0601988"}},
        // No shortcut "60", "69" or "89" is listed (the rankings run 61 to 68 and 81 to 88):
        // such a text lists the stocks whose code holds it, and Enter takes the first of them.
        {"60", 0, {"0600000", "0600016", "0601988"}},
        {"69", 0, {}},
        {"89", 0, {}},
        // "812" only when typed whole.
        {"81", 0, {"81"}},
        {"812", 0, {"812"}},
        // The warrants ranking "811" and the funds ranking "89" are typed codes the terminal
        // takes, but the bar lists no line for them: over a market without such a code it lists
        // nothing, and Enter then chooses nothing.
        {"811", 0, {}},
        {"89", 0, {}},
        // A seventh character is ignored.
        {"600016X", 0, {"0600016"}},
        // The polyphone gives both spellings; "POS" is never listed, "PSY" is, and so is "P".
        {"P", 0, {"P", "PSY", "1000001", "1000001", "0600000", "0600000"}},
        // The precious-metals contract by its letter code and by its pinyin; the condition
        // indicator is not found by its pinyin, only technical ones are.
        {"TJ", 0, {"4395001", "4395001"}},
        {"LB", 0, {"量比"}},
        {"K", 0, {"K", "KDJ"}},
        // Stocks only: no shortcut, group, ranking or period lines; the chart letters stay.
        {"1", 1, {"1000001", "1000016", "0600016", "0601988", "0000001", "1399001"}},
        {"K", 1, {"K", "KDJ"}},
        {"P", 1, {"P", "PSY", "1000001", "1000001", "0600000", "0600000"}},
        {"Z", 0, {"0601988", "0601988"}},
        {"SZ", 0, {"1399001", "0000001"}},
        {"QQ", 0, {}},
    };
    for (const TypedCase& c : cases) {
        CInputBarDlg bar;
        bar.m_nOnlyStock = c.onlyStock;
        Type(bar, c.typed);
        EXPECT_EQ(Keys(bar), c.keys) << "typed " << c.typed << " stocks only " << c.onlyStock;
        if (!c.keys.empty()) {
            EXPECT_EQ(bar.m_pCurResult, bar.Results().front()) << c.typed;
        } else {
            EXPECT_EQ(bar.m_pCurResult, nullptr) << c.typed;
        }
    }
}

TEST_F(InputBarTest, LinesCarryTheirKindAndPaddedTexts) {
    CInputBarDlg bar;
    Type(bar, "1");
    const std::vector<std::string> texts = Texts(bar);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "1       上Ａ报价");
    EXPECT_EQ(texts[1], "10      个股资料");
    EXPECT_EQ(texts[2], "000001  平安银行");
    EXPECT_EQ(texts[6], "000001  上证指数");
    EXPECT_EQ(bar.Results()[1]->m_nKind, CInputResult::kCommand);
    EXPECT_EQ(bar.Results()[2]->m_nKind, CInputResult::kStock);
    EXPECT_EQ(bar.Results()[6]->m_nKind, CInputResult::kIndex);

    CInputBarDlg dots;
    dots.AddChar('.');
    dots.AddChar('2');
    EXPECT_EQ(Texts(dots)[0], ".201      分类行情");
    EXPECT_EQ(Texts(dots)[2], ".203      ");
    EXPECT_EQ(Texts(dots)[3], ".204      ");

    // A line found by pinyin initials shows the initials and the name (not the code), as the
    // search bar's list gives it.
    CInputBarDlg initials;
    Type(initials, "PF");
    EXPECT_EQ(Texts(initials), (std::vector<std::string>{"PFYH    浦发银行", "PFYX    浦发银行"}));

    CInputBarDlg letters;
    Type(letters, "tj");  // upper-cased as typed
    EXPECT_EQ(letters.GetInputText(), "TJ");
    EXPECT_EQ(Texts(letters), (std::vector<std::string>{"TJAGOO  天津白银", "TJBY    天津白银"}));

    CInputBarDlg indicator;
    Type(indicator, "KD");
    ASSERT_EQ(Texts(indicator).size(), 1u);
    EXPECT_EQ(Texts(indicator)[0], "[指标]KDJ 随机指标");
}

TEST_F(InputBarTest, KeyboardGroupsAreListedOncePerLine) {
    // The group library leaves the keyboard group list empty; filled here by hand.
    auto* group = new CElfGroupInfo;
    group->m_strClassName = "自定义";
    group->m_strGroupName = "银行股";
    group->m_arrPY.Add("YHG");
    group->m_arrPY.Add("YXG");
    g_MyElfGroupArray.Add(group);

    CInputBarDlg bar;
    Type(bar, "Y");
    // Both spellings start with Y: the group's line, listed once (after the indicator PSY,
    // whose name holds a Y).
    ASSERT_EQ(Keys(bar), (std::vector<std::string>{"PSY", "自定义"}));
    EXPECT_EQ(bar.Results()[1]->m_nKind, CInputResult::kGroup);
    EXPECT_EQ(bar.Results()[1]->m_strText, "[自定义]银行股");

    CInputBarDlg stocksOnly;
    stocksOnly.m_nOnlyStock = 1;
    Type(stocksOnly, "Y");
    EXPECT_EQ(Keys(stocksOnly), (std::vector<std::string>{"PSY"}));
}

// The saved custom layouts are found by the shortcuts their save dialog gave them, so the one
// typed reaches the terminal, which opens that layout.
TEST_F(InputBarTest, SavedLayoutsAreListedByTheirShortcuts) {
    g_MyLayoutItemArray.RemoveAll();
    for (const auto& [name, shortcut] :
         {std::pair{"测试版面", ".001"}, std::pair{"盯盘", ".002"}, std::pair{"空", ""}}) {
        LAYOUTITEM item;
        item.m_strName = name;
        item.m_strShortCut = shortcut;
        g_MyLayoutItemArray.Add(item);
    }
    CInputBarDlg bar;
    Type(bar, ".00");
    EXPECT_EQ(Keys(bar), (std::vector<std::string>{".001", ".002"}));
    EXPECT_EQ(bar.Results()[0]->m_nKind, CInputResult::kCommand);
    EXPECT_EQ(bar.Results()[0]->m_strText, ".001      测试版面");
    Type(bar, "2");
    EXPECT_EQ(Keys(bar), (std::vector<std::string>{".002"}));
    // The rankings' shortcuts start otherwise: listed as before, without a layout among them.
    CInputBarDlg rankings;
    Type(rankings, ".2");
    EXPECT_EQ(Keys(rankings).size(), 12u);
    g_MyLayoutItemArray.RemoveAll();
}

TEST_F(InputBarTest, AddResultKeepsOrderAndRefusesEqualLines) {
    CInputBarDlg bar;
    auto make = [](int kind, const char* key, const char* text) {
        CInputResult* r = blocksets::TakeInputResult();
        r->m_nKind = kind;
        r->m_strKey = key;
        r->m_strText = text;
        return r;
    };
    EXPECT_EQ(bar.AddResult(make(3, "0600000", "600000  B")), 0);
    EXPECT_EQ(bar.AddResult(make(1, "K", "K")), 0);
    EXPECT_EQ(bar.AddResult(make(3, "0600001", "600000  B")), 2);  // same text: by key
    EXPECT_EQ(bar.AddResult(make(4, "0000001", "A")), 3);
    EXPECT_EQ(bar.AddResult(make(3, "0500000", "5")), 1);
    CInputResult* same = make(3, "0600000", "600000  B");
    EXPECT_EQ(bar.AddResult(same), -1);
    blocksets::GiveBackInputResult(same);
    EXPECT_EQ(bar.Results().size(), 5u);
}

TEST_F(InputBarTest, TypingAgainReusesThePool) {
    CInputBarDlg bar;
    Type(bar, "1");
    bar.DeleteChar();
    Type(bar, "6");
    bar.DeleteChar();
    const size_t nodes = blocksets::InputResultPoolSize();
    for (int round = 0; round < 3; ++round) {
        Type(bar, "1");
        EXPECT_EQ(blocksets::InputResultsInUse(), bar.Results().size());
        bar.DeleteChar();
        Type(bar, "6");
        bar.DeleteChar();
    }
    EXPECT_EQ(blocksets::InputResultPoolSize(), nodes);
    // Backspace on one character empties the list.
    EXPECT_TRUE(bar.Results().empty());
    EXPECT_EQ(bar.m_pCurResult, nullptr);
    EXPECT_EQ(blocksets::InputResultsInUse(), 0u);
}

TEST_F(InputBarTest, PlacementWithAndWithoutPopupPoint) {
    const CRect parent(100, 50, 900, 650);
    const CSize bar(200, 230);
    // Bottom right of the parent, above the extra margin.
    EXPECT_EQ(CInputBarDlg::Placement(parent, bar, CPoint(-1, -1), 24),
              CPoint(900 - 200 - 5, 650 - 230 - 24 - 1));
    EXPECT_EQ(CInputBarDlg::Placement(parent, bar, CPoint(-1, -1), 0), CPoint(695, 419));
    // The bottom-left corner near the pop-up point.
    EXPECT_EQ(CInputBarDlg::Placement(parent, bar, CPoint(300, 700), 24), CPoint(298, 700 - 230 + 4));
}

// ---- the modal run ----

class InputBarRunTest : public InputBarTest {
protected:
    void SetUp() override {
        InputBarTest::SetUp();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE,
                          CRect(100, 100, 900, 700), nullptr, 0);
        m_parent.SetActiveWindow();
    }
    void TearDown() override {
        if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
        InputBarTest::TearDown();
    }
    static HWND Bar() { return ::GetActiveWindow(); }
    CWnd m_parent;
};

TEST_F(InputBarRunTest, EnterEndsWithTheSelectedLine) {
    CInputBarDlg bar(&m_parent);
    bar.m_nFirstChar = '6';
    bar.m_nBottomMargin = 24;
    CRect placed;
    uitest::Steps steps({
        [&] { uitest::hl::TypeGbk("00016x"); },  // the seventh character is dropped
        [&] {
            ::GetWindowRect(Bar(), &placed);
            EXPECT_TRUE(uitest::hl::SaveWindowPng(Bar(), uitest::PngPath("input_bar")));
            uitest::hl::PressKey(VK_RETURN);
        },
    });
    EXPECT_EQ(bar.DoModal(), IDOK);
    EXPECT_EQ(bar.GetInputText(), "600016");
    ASSERT_NE(bar.m_pCurResult, nullptr);
    EXPECT_EQ(bar.m_pCurResult->m_strKey, "0600016");
    EXPECT_EQ(placed.TopLeft(),
              CInputBarDlg::Placement(CRect(100, 100, 900, 700), placed.Size(), CPoint(-1, -1), 24));
}

// A copied code pasted into the bar is taken as if typed: blanks and line ends around it are
// passed over, the seventh character is dropped; Ctrl+V and Shift+Insert both paste, and a code
// copied from another program with characters the program cannot hold says so beside the bar.
TEST_F(InputBarRunTest, APastedCodeIsTakenAsTyped) {
    struct Case {
        const char* what;
        const char* clipboard;  // UTF-8, as another program puts it there
        UINT modifier, key;
        bool leftOut;
    } cases[] = {
        {"Ctrl+V", " 0 0016\r\n", VK_CONTROL, 'V', false},
        {"Shift+Insert", "00016x", VK_SHIFT, VK_INSERT, false},
        {"with an emoji",
         "\xF0\x9F\x98\x80"
         "00016",
         VK_CONTROL, 'V', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::ui::ImportHostClipboardText(c.clipboard, std::strlen(c.clipboard), 4096));
        CInputBarDlg bar(&m_parent);
        bar.m_nFirstChar = '6';
        bool said = false;
        uitest::Steps steps({
            [&] {
                uitest::hl::KeyDown(c.modifier);
                uitest::hl::PressKey(c.key);
                uitest::hl::KeyUp(c.modifier);
            },
            [&] { said = platform::ui::TextLeftOutNoticeWindow() != nullptr; },
            [&] { uitest::hl::PressKey(VK_RETURN); },
        });
        EXPECT_EQ(bar.DoModal(), IDOK);
        EXPECT_EQ(bar.GetInputText(), "600016");
        ASSERT_NE(bar.m_pCurResult, nullptr);
        EXPECT_EQ(bar.m_pCurResult->m_strKey, "0600016");
        EXPECT_EQ(said, c.leftOut);
    }
}

TEST_F(InputBarRunTest, ArrowsMoveTheCurrentLineAndADoubleClickChoosesIt) {
    CInputBarDlg bar(&m_parent);
    bar.m_nFirstChar = '9';
    bar.SetOffsetXY(CPoint(300, 600));
    CRect placed;
    uitest::Steps steps({
        [&] { uitest::hl::PressKey(VK_DOWN); },
        [&] {
            ::GetWindowRect(Bar(), &placed);
            ASSERT_NE(bar.m_pCurResult, nullptr);
            EXPECT_EQ(bar.m_pCurResult->m_strKey, "92");
            CRect item;
            bar.m_wndList.GetItemRect(2, item);
            uitest::hl::DoubleClick(
                uitest::hl::ClientToScreenPt(bar.m_wndList.GetSafeHwnd(), item.CenterPoint()));
        },
    });
    EXPECT_EQ(bar.DoModal(), IDOK);
    ASSERT_NE(bar.m_pCurResult, nullptr);
    EXPECT_EQ(bar.m_pCurResult->m_strKey, "93");
    EXPECT_EQ(placed.TopLeft(), CPoint(298, 600 - placed.Height() + 4));
}

TEST_F(InputBarRunTest, DraggedAnywhereAndTheListKeepsTheFocus) {
    CInputBarDlg bar(&m_parent);
    bar.m_nFirstChar = '6';
    LRESULT hit = 0;
    bool listFocused = false;
    uitest::Steps steps({
        [&] {
            // The bar's own client area is its caption.
            CRect client;
            bar.GetClientRect(client);
            CPoint corner(client.right - 1, client.bottom - 1);
            bar.ClientToScreen(&corner);
            hit = bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y));
            // The edit box passes the focus on to the list.
            bar.m_wndEdit.SetFocus();
        },
        [&] {
            listFocused = ::GetFocus() == bar.m_wndList.GetSafeHwnd();
            uitest::hl::PressKey(VK_ESCAPE);
        },
    });
    EXPECT_EQ(bar.DoModal(), IDCANCEL);
    EXPECT_EQ(hit, HTCAPTION);
    EXPECT_TRUE(listFocused);
}

TEST_F(InputBarRunTest, EscapeBackspaceAndDeactivationCancel) {
    {
        CInputBarDlg bar(&m_parent);
        bar.m_nFirstChar = 'K';
        uitest::Steps steps({[&] { uitest::hl::PressKey(VK_ESCAPE); }});
        EXPECT_EQ(bar.DoModal(), IDCANCEL);
    }
    {
        // Backspace on one character empties the bar, the next one closes it.
        CInputBarDlg bar(&m_parent);
        bar.m_nFirstChar = 'K';
        size_t afterFirst = 99;
        uitest::Steps steps({
            [&] { uitest::hl::PressKey(VK_BACK); },
            [&] {
                afterFirst = bar.Results().size();
                uitest::hl::PressKey(VK_BACK);
            },
        });
        EXPECT_EQ(bar.DoModal(), IDCANCEL);
        EXPECT_EQ(afterFirst, 0u);
    }
    {
        // Another window becoming active ends the bar.
        CInputBarDlg bar(&m_parent);
        bar.m_nFirstChar = '1';
        CWnd other;
        uitest::Steps steps({[&] {
            other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                           nullptr, 0);
            other.SetActiveWindow();
        }});
        EXPECT_EQ(bar.DoModal(), IDCANCEL);
        other.DestroyWindow();
    }
    {
        // Enter on an empty list: IDOK without a result.
        CInputBarDlg bar(&m_parent);
        bar.m_nFirstChar = 'Q';
        uitest::Steps steps({[&] { uitest::hl::PressKey(VK_RETURN); }});
        EXPECT_EQ(bar.DoModal(), IDOK);
        EXPECT_EQ(bar.m_pCurResult, nullptr);
    }
}

}  // namespace
