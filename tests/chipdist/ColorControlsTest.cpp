// The colour controls: the button's notification only on a real change, its clicks opening and
// closing the pop-up grid, the grid's 7 x 18-pixel layout and hit test, choosing by press and
// release on one cell, "其他颜色..." through the standard colour dialog, and the coloured list's
// items and records; pictures of the button and the grid.
#include "ChipFixture.h"

#include "src/chipdist/ColorButtonCost.h"
#include "src/chipdist/ListBoxEBX.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/CommonDialog.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
namespace ui = platform::ui;

constexpr UINT kButtonId = 501;

// A top-level parent that also keeps the WM_COMMAND messages its controls send.
class CommandSink : public shelltest::HostWnd {
public:
    // Every message still goes on to HostWnd, so recording a command doesn't change how it is
    // handled.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back({message, wParam, lParam});
        return HostWnd::WindowProc(message, wParam, lParam);
    }
    // The colour notifications received.
    int ColourNotices() const {
        // Counts by notification code and control id together, so a plain click, which is also a
        // WM_COMMAND, isn't taken for a colour change.
        int n = 0;
        for (const auto& c : commands)
            if (HIWORD(c.wParam) == CColorButtonCost::kColorChanged && LOWORD(c.wParam) == kButtonId) ++n;
        return n;
    }
    std::vector<shelltest::Received> commands;
};

class ColorControlsTest : public chiptest::ChipFixture {
protected:
    // The parent must have its window before the button is created as its child. Pumping at the
    // end handles the messages of creation, so that they don't mix with those a test causes.
    void SetUp() override {
        ChipFixture::SetUp();
        ASSERT_TRUE(sink.Make(RECT{200, 200, 420, 260}));
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 60, 34), &sink,
                                  kButtonId));
        hl::PumpPending();
    }
    // The windows are destroyed while the sink, the button and the base fixture's objects still
    // exist, since their window procedures may run during destruction.
    void TearDown() override {
        hl::DestroyThreadWindows();
        ChipFixture::TearDown();
    }
    CColorWnd& Grid() { return button.m_wndColor; }
    bool GridOpen() { return Grid().GetSafeHwnd() != nullptr; }
    // Presses at the centre of one cell and releases at the centre of another; equal indices make
    // a normal choice. Both points are read before the press, and the grid must be open, as its
    // cells are taken from it. The final pump delivers anything the release posted.
    void PressRelease(int down, int up) {
        const CPoint a = Grid().m_items[static_cast<size_t>(down)].rect.CenterPoint();
        const CPoint b = Grid().m_items[static_cast<size_t>(up)].rect.CenterPoint();
        Grid().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        Grid().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        hl::PumpPending();
    }

    CommandSink sink;
    CColorButtonCost button;
};

// Each step checks the running total rather than a difference, so a late or doubled notice shows
// up at the step where it happens. Pumping before the count covers a notice that is posted instead
// of sent.
TEST_F(ColorControlsTest, ANewColourIsAnnouncedOnceAndAnEqualOneNever) {
    EXPECT_NE(button.GetStyle() & BS_OWNERDRAW, 0u) << "made owner-drawn";
    const struct {
        COLORREF colour;
        int notices;  // total so far
    } steps[] = {{RGB(255, 0, 0), 1}, {RGB(255, 0, 0), 1}, {RGB(0, 0, 255), 2}, {RGB(0, 0, 255), 2}};
    for (const auto& s : steps) {
        button.SetColor(s.colour);
        hl::PumpPending();
        EXPECT_EQ(button.GetColor(), s.colour);
        EXPECT_EQ(sink.ColourNotices(), s.notices);
    }
    ASSERT_FALSE(sink.commands.empty());
    // As with other control notifications, lParam carries the window handle of the sender.
    EXPECT_EQ(sink.commands.back().lParam, reinterpret_cast<LPARAM>(button.m_hWnd));
    // Without a window the colour is only stored.
    CColorButtonCost loose;
    loose.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(loose.GetColor(), RGB(1, 2, 3));
}

// The expected sizes follow from 32 colours in cells of 18 pixels: 7 columns make 126, and 5 rows
// end at 90. The other entry lies below them from 97 to 118, and the client area ends 3 pixels
// further down, at 121.
TEST_F(ColorControlsTest, TheGridLaysOutSevenCellsARowWithTheOtherEntryBelow) {
    button.SetColor(RGB(255, 0, 0));
    button.OnClicked();
    ASSERT_TRUE(GridOpen());
    CColorWnd& g = Grid();
    CRect client;
    g.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 126);
    EXPECT_EQ(client.Height(), 121);
    CRect under, opened;
    button.GetWindowRect(&under);
    g.GetWindowRect(&opened);
    EXPECT_EQ(opened.left, under.left);
    EXPECT_EQ(opened.top, under.bottom);

    ASSERT_EQ(g.m_items.size(), 33u);
    for (int i = 0; i < 32; ++i) {
        // Cells fill row by row. Index 12 is column 5 of row 1, so its rectangle is (90, 18, 108,
        // 36); it is also the one marked as current, because the button was set to red.
        const int x = i % 7 * 18, y = i / 7 * 18;
        EXPECT_EQ(g.m_items[static_cast<size_t>(i)].rect, CRect(x, y, x + 18, y + 18)) << i;
        EXPECT_EQ(g.m_items[static_cast<size_t>(i)].bCurrent, i == 12) << "red is entry 13: " << i;
    }
    EXPECT_EQ(g.m_items[32].rect, CRect(1, 97, 125, 118));
    EXPECT_EQ(g.m_items[32].color, CColorWnd::kOtherColor);

    // Right and bottom edges are exclusive: x = 17 is still cell 0 and x = 18 is cell 1. The point
    // (55, 73) is column 3 of row 4, thus 4 * 7 + 3 = 31, while (90, 72) would be index 33, beyond
    // the last colour.
    const struct {
        CPoint pt;
        int hit;
    } hits[] = {
        {{0, 0}, 0},      {{17, 17}, 0},    {{18, 0}, 1},   {{125, 0}, 6},
        {{0, 18}, 7},     {{55, 73}, 31},   {{90, 72}, -1},  // row 5 holds four colours only
        {{126, 0}, -1},   {{60, 100}, 32},  {{0, 100}, -1},  // the entry starts at x = 1
        {{124, 117}, 32}, {{124, 118}, -1},
    };
    for (const auto& h : hits) EXPECT_EQ(g.HitTest(h.pt), h.hit) << h.pt.x << "," << h.pt.y;
}

TEST_F(ColorControlsTest, ChoosingNeedsPressAndReleaseOnOneCell) {
    button.SetColor(RGB(255, 0, 0));
    hl::PumpPending();
    // Taken after the pump, so the notice for setting red is already part of the baseline and only
    // those caused by the grid are counted later.
    const int before = sink.ColourNotices();
    button.OnClicked();
    ASSERT_TRUE(GridOpen());
    PressRelease(3, 4);  // released elsewhere: nothing chosen, the grid stays
    EXPECT_TRUE(GridOpen());
    EXPECT_EQ(button.GetColor(), RGB(255, 0, 0));
    PressRelease(12, 12);  // the colour it already has: closes without a notice
    EXPECT_FALSE(GridOpen());
    EXPECT_EQ(sink.ColourNotices(), before);

    button.OnClicked();
    ASSERT_TRUE(GridOpen());
    PressRelease(9, 9);  // 蓝色
    EXPECT_FALSE(GridOpen());
    EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(sink.ColourNotices(), before + 1);

    // A second click on the button closes an open grid; the next opens it again.
    button.OnClicked();
    ASSERT_TRUE(GridOpen());
    button.OnClicked();
    // Closing may finish through posted messages, so they are handled before the window is
    // checked.
    hl::PumpPending();
    EXPECT_FALSE(GridOpen());
    button.OnClicked();
    EXPECT_TRUE(GridOpen());
    // Losing activation closes it without a choice.
    Grid().SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    hl::PumpPending();
    EXPECT_FALSE(GridOpen());
    // The last colour chosen remains, which shows that closing by deactivation is no choice.
    EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));
}

TEST_F(ColorControlsTest, TheOtherEntryAsksTheStandardColourDialog) {
    button.SetColor(RGB(10, 20, 30));
    // The order of the cases matters. Cancel comes first and leaves the colour alone, so the
    // dialog must start from RGB(10, 20, 30) in both passes; a case added after the second one
    // would start from RGB(40, 50, 60).
    const struct {
        std::optional<COLORREF> answer;  // none: Cancel
        COLORREF after;
    } cases[] = {{std::nullopt, RGB(10, 20, 30)}, {RGB(40, 50, 60), RGB(40, 50, 60)}};
    for (const auto& c : cases) {
        std::vector<COLORREF> asked;
        // Answers the dialog in place of a user and notes the colour it was opened with. It refers
        // to asked and c, so it must not outlive this pass of the loop.
        ui::ScopedCommonDialogResponder responder([&](const ui::CommonDialogRequest& r) {
            asked.push_back(r.color);
            ui::CommonDialogReply reply;
            reply.cancel = !c.answer;
            // On Cancel the colour is a filler, black; the check after the loop's click shows that
            // it isn't taken over.
            reply.answer.color = c.answer.value_or(0);
            return std::optional<ui::CommonDialogReply>(reply);
        });
        button.OnClicked();
        ASSERT_TRUE(GridOpen());
        PressRelease(32, 32);
        EXPECT_FALSE(GridOpen()) << "the grid closes before the dialog";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], RGB(10, 20, 30)) << "the dialog starts from the button's colour";
        EXPECT_EQ(button.GetColor(), c.after);
    }
}

TEST_F(ColorControlsTest, TheButtonShowsItsStateSwatchAndArrow) {
    const struct { BYTE disabled, pressed, hover; } cases[] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // Written straight to the member, so no notice is sent and only the drawing is under test.
    button.m_crColor = RGB(0, 128, 0);
    for (const auto& c : cases) {
        button.m_bDisabled = c.disabled;
        button.m_bPressed = c.pressed;
        button.m_bHover = c.hover;
        paneltest::Canvas canvas(50, 24);
        button.Paint(&canvas.dc, 50, 24);
        // The swatch: white, framed, then the colour 2 pixels inside.
        bool swatch = false;
        // Looks for the fill by its colour, then compares its rectangle. If that colour were
        // filled more than once, the last fill would decide.
        for (const auto& fill : canvas.Calls(platform::DrawKind::FillRect))
            if (fill.color == RGB(0, 128, 0))
                swatch = fill.rect.left == 6 && fill.rect.top == 6 && fill.rect.right == 31 &&
                         fill.rect.bottom == 18;
        EXPECT_TRUE(swatch);
        // The arrow: 7, 5, 3 and 1 pixels from (36, 10), each one lower and further right.
        std::vector<std::pair<LONG, LONG>> arrow;
        // Keeps horizontal lines that start at x = 36 or beyond, which leaves out vertical lines
        // and those starting further left. Each is stored as its start and its length, so the
        // first one, from 36 to 43, becomes {36, 7}.
        for (const auto& line : canvas.Calls(platform::DrawKind::Line))
            if (line.points[0].x >= 36 && line.points[0].y == line.points[1].y)
                arrow.emplace_back(line.points[0].x, line.points[1].x - line.points[0].x);
        ASSERT_EQ(arrow.size(), 4u);
        EXPECT_EQ(arrow, (std::vector<std::pair<LONG, LONG>>{{36, 7}, {37, 5}, {38, 3}, {39, 1}}));
    }
    // The states were forced by hand above, so they are cleared before the button is used through
    // its window again.
    button.m_bDisabled = button.m_bPressed = button.m_bHover = 0;
    button.SetColor(RGB(0, 96, 192));
    button.OnClicked();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(sink.m_hWnd, (testsupport::PictureFolder() / "chip_colour_button.png").string()));
    // The grid is a window of its own and needs a separate picture.
    EXPECT_TRUE(
        hl::SaveWindowPng(Grid().m_hWnd, (testsupport::PictureFolder() / "chip_colour_grid.png").string()));
}

// ---- the coloured list ----

class ColouredListTest : public chiptest::ChipFixture {
protected:
    // LBS_HASSTRINGS makes an owner-drawn list box keep the text of its items, which GetText
    // relies on.
    void SetUp() override {
        ChipFixture::SetUp();
        ASSERT_TRUE(sink.Make(RECT{200, 200, 420, 360}));
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                        CRect(0, 0, 200, 150), &sink, 60038));
    }
    void TearDown() override {
        hl::DestroyThreadWindows();
        ChipFixture::TearDown();
    }
    CommandSink sink;
    CListBoxEBX list;
};

TEST_F(ColouredListTest, ItemsCarryTheirOwnRecords) {
    // The rows build on each other: "b", then "a" before it, then "c" at index 2, which equals the
    // count and so appends. With three items, index 4 is refused. So is -1, although the list
    // box's own insert message takes that as the end.
    const struct {
        const char* text;
        int index;
        int result;
    } inserts[] = {
        {"b", 0, 0}, {"a", 0, 0}, {"c", 2, 2}, {"x", 4, -1}, {"y", -1, -1},  // past the count, negative
    };
    for (const auto& in : inserts)
        EXPECT_EQ(list.InsertItem(in.text, in.index, RGB(1, 1, 1), RGB(2, 2, 2), DT_VCENTER, 0, TRUE, 7),
                  in.result)
            << in.text;
    ASSERT_EQ(list.GetCount(), 3);
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(std::string(text.GetString()), "a");
    ASSERT_NE(list.GetItemRecord(2), nullptr);
    EXPECT_EQ(list.GetItemRecord(2)->background, RGB(1, 1, 1));
    EXPECT_EQ(list.GetItemRecord(2)->value, 7u);
    EXPECT_EQ(list.GetItemRecord(3), nullptr);
    EXPECT_EQ(list.GetItemRecord(-1), nullptr) << "no selection";
    list.SetCurSel(1);
    // An index of -1 stands for the selected item, so it gives null until something is selected
    // and the selection's own record afterwards.
    EXPECT_EQ(list.GetItemRecord(-1), list.GetItemRecord(1));
    EXPECT_EQ(list.DeleteItem(-1), 1);  // the selection
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.DeleteItem(5), 0);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.DeleteItem(0), 0);
    // The expected height is measured with the list's own font when it has one: the height of one
    // line plus 6 pixels. Measuring here keeps the test independent of the fonts on the machine.
    EXPECT_EQ(list.ItemHeight(), [&] {
        CClientDC dc(&list);
        CFont* font = list.GetFont();
        if (font) dc.SelectObject(font);
        return dc.GetTextExtent("M", 1).cy + 6;
    }());
}

TEST_F(ColouredListTest, AnItemIsDrawnOnItsColourWithItsTextInset) {
    list.InsertItem("100天前成本分布", 0, RGB(255, 0, 0), RGB(0, 255, 255), DT_VCENTER, 0, TRUE, 0);
    paneltest::Canvas canvas(200, 40);
    // The structure that Windows would pass to an owner-drawn control is filled by hand, with the
    // canvas as its target, so the drawing can be recorded without painting the window.
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.itemID = 0;
    di.itemAction = ODA_DRAWENTIRE | ODA_FOCUS;
    di.itemState = ODS_FOCUS;
    di.hDC = canvas.dc.GetSafeHdc();
    di.rcItem = RECT{0, 0, 200, 20};
    list.DrawItem(&di);
    const auto fills = canvas.Calls(platform::DrawKind::FillRect);
    // The background must be the first fill, or it would cover what was drawn before it; later
    // fills are left open.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color, RGB(255, 0, 0));
    const auto texts = canvas.Calls(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, testsupport::U8(u8"100天前成本分布"));
    EXPECT_EQ(texts[0].textColor, RGB(0, 255, 255));
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
    // Only these two flags are required; masking allows others beside them.
    EXPECT_EQ(texts[0].flags & (DT_SINGLELINE | DT_VCENTER), static_cast<UINT>(DT_SINGLELINE | DT_VCENTER));
    canvas.Clear();
    // Windows uses this id for a list box without items, when only the focus is to be drawn. The
    // canvas was cleared first, so the size counts this call alone.
    di.itemID = static_cast<UINT>(-1);
    list.DrawItem(&di);
    EXPECT_EQ(canvas.recorder->Size(), 0u) << "nothing for an item id below 0";
}

}  // namespace
