// The colour swatch, the drawing tool bar's columns, the number edit's typing filter and
// tidying, and the text button's drawing and release notice.

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/widgets/ColorButton.h"
#include "src/widgets/DrawToolBar.h"
#include "src/widgets/NumEdit.h"
#include "src/widgets/TxtButton.h"
#include "support/TestSupport.h"

#include "platform/afx/Frame.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace hl = platform::display::headless;

namespace {

// A top-level window that keeps the private messages its children send it.
class SmallControlsTestHost : public CWnd {
public:
    // Plain copies of the message parameters, in order of arrival.
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_USER up to 0x7FFF is the range for private window messages; WM_APP starts at 0x8000.
        // Other messages, such as the WM_COMMAND of a button, go to the base class and are not
        // counted.
        if (message >= WM_USER && message < 0x8000) {
            seen.push_back(Seen{message, wParam, lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Records what DrawItem draws.
template <class Base>
class Recording : public Base {
public:
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        // Forgets the previous paint, so a test reads the calls of the latest one only.
        recorder->Clear();
        CDC::FromHandle(dis->hDC)->SetRecorder(recorder);
        Base::DrawItem(dis);
        // Detaches the recorder, so later drawing on the same DC is not added to this paint's
        // record.
        CDC::FromHandle(dis->hDC)->SetRecorder(nullptr);
    }
};

class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // Refills the global palette with its defaults, so a test does not depend on colours that
        // another one has left there.
        g_MyGetDefaultUiColor(g_MyUiColor);
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 200, nullptr, nullptr));
    }
    SmallControlsTestHost host;
};

TEST_F(SmallControlsTest, SwatchFramesFillsAndMarksInAContrastingColour) {
    Recording<CColorButton> swatch;
    ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 40, 30), &host, 1));
    // The letter takes the inverted colour: red, 0xFF in one part, gives cyan. Mid grey is the
    // exception, since its inverse, 0x7F7F7F, could hardly be seen on it; there the letter is
    // black.
    const struct {
        COLORREF color;
        COLORREF letter;
    } cases[] = {
        {0x808080, 0x000000}, {0xFFFFFF, 0x000000}, {0x000000, 0xFFFFFF}, {RGB(255, 0, 0), RGB(0, 255, 255)}};
    for (const auto& c : cases) {
        swatch.m_color = c.color;
        swatch.m_bMarked = 1;
        swatch.Invalidate(FALSE);
        hl::PumpPending(500);
        auto texts = swatch.recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, testsupport::U8(u8"Ａ"));
        EXPECT_EQ(texts[0].textColor, c.letter) << std::hex << c.color;
        // The outermost pixel belongs to the black frame and the next one inwards is already the
        // fill.
        EXPECT_EQ(hl::ClientPixel(swatch.m_hWnd, POINT{0, 0}), COLORREF{0});
        EXPECT_EQ(hl::ClientPixel(swatch.m_hWnd, POINT{1, 1}), c.color);
    }
    swatch.m_bMarked = 0;
    swatch.Invalidate(FALSE);
    hl::PumpPending(500);
    // The mark is the only text drawn, so an unmarked swatch records none.
    EXPECT_TRUE(swatch.recorder->CallsOf(platform::DrawKind::Text).empty());
}

TEST_F(SmallControlsTest, ToolBarColumnsWrapTheRows) {
    // Must come from new, because CFrameWnd deletes itself when its window goes; on the stack it
    // would be freed twice.
    auto* frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300)));
    CDrawToolBar bar;
    ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    const UINT ids[] = {101, 102, 103, 104, 105, 106, 107};
    ASSERT_TRUE(bar.SetButtons(ids, 7));
    // Groups the buttons by their top edge. The map sorts by key, so the counts run from the top
    // row down: 7 buttons in 3 columns give 3, 3, 1.
    const auto rows = [&] {
        std::map<int, int> byTop;
        for (int i = 0; i < 7; ++i) {
            CRect rc;
            bar.GetItemRect(i, &rc);
            ++byTop[rc.top];
        }
        std::vector<int> counts;
        for (const auto& [top, n] : byTop) counts.push_back(n);
        return counts;
    };
    const struct {
        unsigned columns;
        std::vector<int> rows;
    } cases[] = {{3, {3, 3, 1}}, {1, {1, 1, 1, 1, 1, 1, 1}}, {7, {7}}, {4, {4, 3}}};
    // One bar goes through all the counts, so each call must also take back the wraps of the one
    // before. After 1 column, where all seven buttons wrap, 7 columns must come out as a single
    // row.
    for (const auto& c : cases) {
        EXPECT_TRUE(bar.SetColumns(c.columns));
        EXPECT_EQ(rows(), c.rows) << c.columns << " columns";
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ((bar.GetButtonStyle(i) & TBBS_WRAPPED) != 0,
                      (i + 1) % static_cast<int>(c.columns) == 0);
    }
    // No column count of zero: nothing changes.
    EXPECT_FALSE(bar.SetColumns(0));
    // The 4 set by the last case is kept.
    EXPECT_EQ(bar.m_nColumns, 4u);
    EXPECT_EQ(rows(), (std::vector<int>{4, 3}));
    // The bar lives on the stack and is a child of the frame, so its window is taken down first.
    bar.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(SmallControlsTest, NumberTypingFilter) {
    CNumEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 150, 30), &host, 2));
    // Type 0 takes digits and a single point; type 1 also takes '-' and ';'. Both refuse letters,
    // and backspace gets through as character 8.
    const struct {
        int type;
        const char* before;
        int selStart, selEnd;
        UINT ch;
        const char* after;
    } cases[] = {
        {0, "12", 2, 2, '3', "123"},  {0, "12", 2, 2, '.', "12."},
        {0, "1.5", 3, 3, '.', "1.5"},  // a second point
        {0, "1.5", 1, 2, '.', "1.5"},  // refused even when it would replace the selected point
        {0, "12", 2, 2, '-', "12"},   {0, "12", 2, 2, ';', "12"},
        {0, "12", 2, 2, 'a', "12"},   {0, "12", 2, 2, 8, "1"},      // backspace
        {1, "12", 2, 2, '-', "12-"},  {1, "-1", 0, 0, '-', "--1"},  // anywhere, any number of times
        {1, "12", 2, 2, ';', "12;"},  {1, "12", 2, 2, 'x', "12"},
        {7, "12", 2, 2, '-', "12"},  // any other type behaves as 0
    };
    for (const auto& c : cases) {
        edit.SetType(c.type);
        edit.SetWindowText(c.before);
        // Has to follow SetWindowText, which puts the selection back to the start of the text.
        edit.SetSel(c.selStart, c.selEnd);
        // WM_CHAR is what the filter looks at, so the character is sent as such and no key press
        // is needed.
        edit.SendMessage(WM_CHAR, c.ch, 1);
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(text, CString(c.after)) << "type " << c.type << " '" << c.before << "' + " << c.ch;
    }
}

TEST_F(SmallControlsTest, NumberTidying) {
    // Leading zeros go, but one stays in front of the point. Trailing zeros go only behind a
    // point, so 100 is kept, and a point with nothing left after it goes too. An empty text stays
    // empty and a lone minus sign is left alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"007", "7"},      {"12.500", "12.5"}, {"12.000", "12"}, {".5", "0.5"}, {"000", "0"},
        {"-0.50", "-0.5"}, {"0.0", "0"},       {".", "0"},       {"", ""},      {"100", "100"},
        {"0", "0"},        {"0.05", "0.05"},   {"10.", "10"},    {"-", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(CNumEdit::Tidy(c.in), CString(c.out)) << "'" << c.in << "'";
}

TEST_F(SmallControlsTest, PastedTextIsTidiedOnlyWhenTheFocusLeaves) {
    CNumEdit edit;
    CEdit other;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 150, 30), &host, 2));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 150, 60), &host, 3));
    edit.SetFocus();
    // ReplaceSel changes the text without sending WM_CHAR, so the typing filter does not see the
    // letter.
    edit.ReplaceSel("00a1.50");  // a paste: not filtered
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("00a1.50"));
    // Moving the focus to the second edit is what sets off the tidying.
    other.SetFocus();
    hl::PumpPending(500);
    edit.GetWindowText(text);
    // Tidying takes off the two leading zeros and the one at the end of the decimals but does not
    // check characters, so the letter stays.
    EXPECT_EQ(text, CString("a1.5"));
    EXPECT_FALSE(edit.CanUndo());  // replaced without undo
}

TEST_F(SmallControlsTest, TextButtonNotifiesOnEveryReleaseEvenOutside) {
    CTxtButton button;
    ASSERT_TRUE(
        button.Create("公司概况", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &host, 4));
    button.m_nIndex = 3;
    hl::PumpPending(500);
    const POINT inside = hl::ClientToScreenPt(button.m_hWnd, POINT{20, 10});
    // The press takes the mouse capture, which is why the release still reaches the button
    // although the pointer is 200 pixels further right by then.
    hl::MouseDown(inside);
    hl::PumpPending(500);
    ASSERT_EQ(::GetCapture(), button.m_hWnd);
    hl::MouseUp(POINT{inside.x + 200, inside.y + 100});  // released outside the button
    hl::PumpPending(500);
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].message, kTxtButtonClicked);
    // wParam carries m_nIndex, set to 3 above, so that one parent can tell several buttons apart.
    EXPECT_EQ(host.seen[0].wParam, WPARAM{3});
    EXPECT_EQ(host.seen[0].lParam, LPARAM{0});
    hl::ClickClient(button.m_hWnd, POINT{20, 10});
    hl::PumpPending(500);
    // The list was not cleared: one message from the release outside and one from this click.
    EXPECT_EQ(host.seen.size(), 2u);
}

TEST_F(SmallControlsTest, TextButtonDrawsEnabledInTheSchemeAndDisabledEngraved) {
    Recording<CTxtButton> button;
    ASSERT_TRUE(
        button.Create("财务", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &host, 5));
    // A selected button draws with palette entries 3 for the text and 17 behind it; an unselected
    // one uses entry 18 for the text.
    button.m_bSelect = 1;
    button.Invalidate(FALSE);
    hl::PumpPending(500);
    auto texts = button.recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColor, COLORREF{g_MyUiColor[3]});
    EXPECT_EQ(texts[0].bkColor, COLORREF{g_MyUiColor[17]});
    EXPECT_EQ(texts[0].fontFace, testsupport::U8(u8"宋体"));
    EXPECT_EQ(texts[0].fontHeight, -14);
    button.m_bSelect = 0;
    button.Invalidate(FALSE);
    hl::PumpPending(500);
    EXPECT_EQ(button.recorder->CallsOf(platform::DrawKind::Text).at(0).textColor, COLORREF{g_MyUiColor[18]});

    // No Invalidate is needed here: disabling the button is enough to make it repaint.
    button.EnableWindow(FALSE);
    hl::PumpPending(500);
    texts = button.recorder->CallsOf(platform::DrawKind::Text);
    // The engraved look takes two passes: first the highlight colour, 2 pixels to the right and
    // down, then the grey text over it in its proper place. In the other order the highlight would
    // cover the grey.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].textColor, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(texts[1].textColor, ::GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(texts[0].rect.left, texts[1].rect.left + 2);
    EXPECT_EQ(texts[0].rect.top, texts[1].rect.top + 2);
}

}  // namespace
