// The value bar: the texts of a bar's rows, its creation over the main frame, its floating
// window's title, repaints only on change, and pictures of both forms.
#include "PaneTestSupport.h"

#include "src/periodchart/ValueBar.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include "ShellhostTest.h"

#include "platform/afx/Frame.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/core/CodePage.h"
#include "platform/user/PaintRecording.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace periodtest;
namespace hl = platform::display::headless;

namespace {

// Checks the value bar at three levels: the row formatter BarValueRows, compared as strings and
// colours without a window; the window's life over a frame through Show, Relayout and Hide; and
// its painting, judged by recorded text calls, paint counts and pixels. Bar data reaches the
// window through CheckValue, while its size and caption come from Relayout. The tests share the
// process-wide globals g_Skinshell, g_MyChildView and g_MyUiColor, so the fixture loads the
// colours before each test and clears its window pointers afterwards. Texts are compared as GBK
// bytes, which is why recorded UTF-8 drawing is converted first.
std::string Text(const CString& gbk) {
    return gbk.GetString();
}

// Holds the frame as a raw pointer because, as in MFC, a CFrameWnd made with new deletes itself
// when its window is destroyed. A test that makes one must therefore store it here and must not
// delete it.
class ValueBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // The colour assertions index g_MyUiColor, so the table has to hold the default scheme
        // before any row is built or painted.
        g_MyGetDefaultUiColor(g_MyUiColor);
    }
    void TearDown() override {
        // The frame goes first, while the bar that hangs under it is still a live object; deleting
        // the bar earlier would leave the frame's window tree pointing at freed memory. Tests
        // without a frame, such as RowTexts, skip this step.
        if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
        frame = nullptr;
        g_Skinshell = nullptr;
        CHisQuotes::s_pValueBar = nullptr;
        delete g_MypWndValueBar;
        g_MypWndValueBar = nullptr;
        // Sweeps up whatever windows remain on the thread, so the next test starts without them.
        hl::DestroyThreadWindows();
    }
    CFrameWnd* frame = nullptr;
};

TEST_F(ValueBarTest, RowTexts) {
    // One row of one bar per case: mode, reference and the two unit flags go to BarValueRows, and
    // row picks the line compared. Rows run from 0 for the time, through 1 to 4 for the prices, to
    // 10 for the float shares.
    struct Case {
        const char* what;
        int mode;
        float reference;
        int handUnit, bond;
        CHisDay bar;
        int row;
        const char* text;
    };
    // The numbers behind most cases: change is 0.5 / 10 = 5%, amplitude (11 - 9) / 10 = 20%. The
    // volume of 123456789 shares is 1234567.89 hands, shown as 123.46万手. Float shares are stored
    // in ten thousands, so 5000 means 50 million, and turnover is 123456789 / 50000000 = 246.91%.
    const CHisDay plain = FullBar(20000229, 10, 11, 9, 10.5f, 10, 123456789, 123456789, 5000);
    const Case cases[] = {
        {"a leap day's weekday", 101, 0, 0, 0, plain, 0, "2000/02/29/二"},
        {"month 13: no weekday", 101, 0, 0, 0, FullBar(20001301, 10, 11, 9, 10, 10, 0, 0, 0), 0,
         "2000/13/01"},
        {"minute bars: yy/mm/dd:hh", 106, 0, 0, 0,
         FullBar(static_cast<LONG>(2403151030u), 10, 11, 9, 10, 10, 0, 0, 0), 0, "03/15/10:30"},
        {"open against the previous close", 101, 0, 0, 0, FullBar(20230103, 10.5f, 11, 9, 10, 10, 0, 0, 0), 1,
         "10.50(5.00%)"},
        {"no previous close nor reference: the own open", 101, 0, 0, 0,
         FullBar(20230103, 10.5f, 11, 9, 10, 0, 0, 0, 0), 1, "10.50(0.00%)"},
        {"the stored reference without a previous close", 101, 10, 0, 0,
         FullBar(20230103, 10.5f, 11, 9, 10, 0, 0, 0, 0), 1, "10.50(5.00%)"},
        {"change", 101, 0, 0, 0, plain, 5, "0.50(5.00%)"},
        {"amplitude", 101, 0, 0, 0, plain, 6, "20.00%"},
        {"hands", 101, 0, 0, 0, plain, 7, "123.46万手"},
        {"hand-unit shares", 101, 0, 1, 0, plain, 7, "1.23亿股"},
        {"bond", 101, 0, 0, 1, FullBar(20230103, 10, 11, 9, 10, 10, 12345, 0, 0), 7, "1235"},
        {"few hands", 101, 0, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 5000, 0, 0), 7, "50手"},
        {"amount in hundred millions", 101, 0, 0, 0, plain, 8, "1.23亿"},
        {"amount in ten thousands", 101, 0, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 0, 12345600, 0), 8,
         "1234.56万"},
        {"turnover", 101, 0, 0, 0, plain, 9, "246.91%"},
        {"float shares in ten thousands", 101, 0, 0, 0, plain, 10, "5000.00万"},
        {"float shares in hundred millions", 101, 0, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 0, 0, 25000),
         10, "2.50亿"},
        {"float shares of 0.04: no turnover", 101, 0, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 0, 0, 0.04f),
         9, "－"},
        {"float shares of 0.04: none", 101, 0, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 0, 0, 0.04f), 10,
         "－"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since every case fails on the same line.
        SCOPED_TRACE(c.what);
        const auto rows = periodchart::BarValueRows(c.mode, c.reference, 0, c.handUnit, c.bond, c.bar);
        EXPECT_EQ(Text(rows[static_cast<size_t>(c.row)].text), c.text);
    }
    // Prices are coloured against the reference: rising, falling, unchanged.
    const auto rows =
        periodchart::BarValueRows(101, 0, 1, 0, 0, FullBar(20230103, 10, 11, 9, 10, 10, 0, 0, 0));
    // The previous close of 10 is the reference although the reference argument is 0: the open of
    // 10 is unchanged, the high of 11 rises and the low of 9 falls.
    EXPECT_EQ(rows[1].colour, g_MyUiColor[5]);
    EXPECT_EQ(rows[2].colour, g_MyUiColor[3]);
    EXPECT_EQ(rows[3].colour, g_MyUiColor[4]);
    EXPECT_EQ(rows[3].price, 9.0f);
    // The third argument is 1 here and 0 in the table above, which turns two price decimals into
    // three; the percentage keeps two.
    EXPECT_EQ(Text(rows[1].text), "10.000(0.00%)");
}

TEST_F(ValueBarTest, CreatedOnceOverTheMainFrameFloatingOnly) {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
    // The creating function takes no argument, so the main frame has to be published here before
    // the call.
    g_Skinshell = frame;
    CValueBar* bar = g_MyCreateWndValueBar();
    ASSERT_NE(bar, nullptr);
    // A second call must hand back the same bar, not build another one.
    EXPECT_EQ(g_MyCreateWndValueBar(), bar);
    ASSERT_TRUE(bar->GetSafeHwnd());
    EXPECT_EQ(bar->GetDlgCtrlID(), 3007);
    // A dock style of 0 allows no side of the frame, so the bar can float but never dock.
    EXPECT_EQ(bar->GetDockStyle(), 0u);
    EXPECT_EQ(bar->GetBarStyle() & 0xFFFF, 0x1442u);
    CString text;
    bar->GetWindowText(text);
    EXPECT_EQ(Text(text), "查价");
    EXPECT_FALSE(bar->IsVisible());
    // The fixed size is the template's until the title line sets another.
    EXPECT_GT(bar->GetSize().cx, 0);
    // The layout answer has to equal the stored size, because that is what a floating window is
    // sized from.
    EXPECT_EQ(bar->CalcDynamicLayout(0, 0), bar->GetSize());
    // The result is a width in characters, not pixels; callers multiply it by the character width
    // and add 4.
    EXPECT_EQ(bar->GetMaxX(1, 1, CHisDay{}), 20);
    // Relayout does three things at once: it stores the size, sets the caption and shows the bar,
    // which was hidden until now without any call to Show.
    bar->Relayout(130, 150, "浦发银行", 1, kStock);
    EXPECT_EQ(bar->GetSize(), CSize(130, 150));
    EXPECT_EQ(Text(bar->GetCaption()), "浦发银行");
    EXPECT_TRUE(bar->IsVisible());
    bar->Hide();
    EXPECT_FALSE(bar->IsVisible());
}

// Floated as the terminal floats it, the bar's window takes the stock's name as its title when
// the title line lays the bar out, stays shown, and the bar keeps its own text 查价.
TEST_F(ValueBarTest, FloatingWindowTakesTheStocksNameAndStaysShown) {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400)));
    g_Skinshell = frame;
    CValueBar* bar = periodchart::MakeFloatingValueBar(frame, CPoint(20, 30));
    ASSERT_NE(bar, nullptr);
    // The parent has to be a floating window of its own; if it were the main frame, the title
    // checked below would be the frame's.
    CWnd* floating = bar->GetParent();
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(floating, frame);
    EXPECT_FALSE(bar->IsVisible());
    bar->Show();
    EXPECT_TRUE(bar->IsVisible());
    bar->Relayout(130, 150, "浦发银行", 1, kStock);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(floating->IsWindowVisible());
    CString title;
    floating->GetWindowText(title);
    EXPECT_EQ(Text(title), "浦发银行");
    CString own;
    bar->GetWindowText(own);
    EXPECT_EQ(Text(own), "查价");
    // Hiding the bar must take its floating window along, or an empty titled window would stay on
    // screen.
    bar->Hide();
    EXPECT_FALSE(floating->IsWindowVisible());
}

// The terminal makes the bar while its frame is being made, before the child view whose fonts
// and metrics the bar draws with is published: once it is, the bar's rows are in its fonts, one
// of its lines apart, whatever the display's default font is.
TEST_F(ValueBarTest, TheBarDrawsWithTheChildViewPublishedAfterIt) {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    g_Skinshell = frame;
    // Kept so that the global can be put back before the local view goes out of scope; otherwise
    // it would point at a dead object.
    CChildView* const published = g_MyChildView;
    g_MyChildView = nullptr;
    CValueBar* bar = periodchart::MakeFloatingValueBar(frame, CPoint(20, 30));
    ASSERT_NE(bar, nullptr);
    shelltest::TestChildView view;
    view.CreateFonts();
    view.m_nCharWidth = 9;
    view.m_nCharHeight = 19;  // a line taller than any default
    // Published only after the bar exists, so the bar passes only if it picks up the view later
    // than its own creation.
    g_MyChildView = &view;
    bar->Show();
    bar->Relayout(view.m_nCharWidth * 20 + 4, view.m_nCharHeight * 11 + 11, "江南化工", 0, 1);
    // Lets the paints caused by Show and Relayout finish before recording starts, so they do not
    // add a second set of labels to the four expected.
    hl::PumpPending();
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(bar->m_hWnd, recorder);
    const CHisDay day = FullBar(20231013, 2.71f, 2.85f, 2.69f, 2.81f, 2.74f, 2530000, 7.1e6f, 8080);
    bar->CheckValue(101, 2.74f, 0, 0, 0, 0, &day);
    hl::PumpPending();
    platform::ui::RecordWindowDrawing(bar->m_hWnd, nullptr);
    g_MyChildView = published;
    LOGFONT font{};
    view.m_fontSys1.GetLogFont(&font);
    std::vector<int> labelTops;
    for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text)) {
        const std::string text = platform::Utf8ToGbk(c.text);
        if (text != "开盘价" && text != "最高价" && text != "最低价" && text != "收盘价") continue;
        EXPECT_EQ(c.fontHeight, font.lfHeight) << text;
        labelTops.push_back(c.rect.top);
    }
    ASSERT_EQ(labelTops.size(), 4u) << recorder->Dump();
    // Neighbouring price labels must be exactly one view line apart, the 19 set above.
    for (size_t i = 1; i < labelTops.size(); ++i) EXPECT_EQ(labelTops[i] - labelTops[i - 1], 19);
    bar->Hide();
}

// The floating window follows every size the title line gives the bar: the bar shows all of its
// rows at the character width of the child view's System font, and the date of row 0 stands
// clear of its label.
TEST_F(ValueBarTest, TheFloatingWindowTakesEachSizeTheTitleLineGives) {
    shelltest::TestChildView view;
    view.CreateFonts();
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&view.m_fontSys1);
        const CSize wide = dc.GetTextExtent("测试");
        dc.SelectObject(&view.m_fontSys2);
        const CSize digit = dc.GetTextExtent("0");
        dc.SelectObject(old);
        // The sample is two Chinese characters, four half-width cells. Adding 3 before dividing
        // rounds up: 32 pixels give (32 + 3) / 4 = 8. The digit width of the second font wins if
        // it is larger.
        view.m_nCharWidth = std::max<int>((wide.cx + 3) / 4, digit.cx);
        view.m_nCharHeight = std::max<int>(wide.cy, digit.cy);
    }
    // The System font's cell: 16 pixels for a Chinese character, half for a digit.
    EXPECT_EQ(view.m_nCharWidth, 8);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    g_Skinshell = frame;
    CValueBar* bar = periodchart::MakeFloatingValueBar(frame, CPoint(20, 30));
    ASSERT_NE(bar, nullptr);
    bar->m_pChildView = &view;
    CWnd* floating = bar->GetParent();
    ASSERT_NE(floating, nullptr);
    bar->Show();
    const CHisDay day = FullBar(20231013, 2.71f, 2.85f, 2.69f, 2.81f, 2.74f, 2530000, 7.1e6f, 8080);
    const CSize titleLine(view.m_nCharWidth * bar->GetMaxX(0, 0, day) + 4, view.m_nCharHeight * 11 + 11);
    // Larger than the template, smaller, and larger again.
    for (const CSize size : {titleLine, CSize(130, 150), titleLine}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        bar->Relayout(size.cx, size.cy, "江南化工", 0, 1);
        hl::PumpPending();
        CRect client;
        bar->GetClientRect(&client);
        EXPECT_EQ(client.Size(), size);
        CRect inside, outer;
        floating->GetClientRect(&inside);
        // The client rectangle starts at 0,0, so it is moved to screen coordinates before it is
        // compared with the bar's window rectangle.
        floating->ClientToScreen(&inside);
        bar->GetWindowRect(&outer);
        EXPECT_EQ(outer, inside) << "the floating window holds just the bar";
        EXPECT_TRUE(floating->IsWindowVisible());
    }

    // Row 0 at the title line's size: the label and the date apart.
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(bar->m_hWnd, recorder);
    bar->CheckValue(101, 2.74f, 0, 0, 0, 0, &day);
    hl::PumpPending();
    platform::ui::RecordWindowDrawing(bar->m_hWnd, nullptr);
    // Where each text stands: its box placed in the recorded rectangle as its format says.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont* oldFont = measure.SelectObject(&view.m_fontSys1);
    // The recorded rectangle is the box handed to the text call, not the ink. DT_LEFT is 0 and
    // cannot be tested as a flag, so left is the fallback. A 60-pixel text centred in 0 to 100
    // stands at 20 to 80.
    auto placed = [&measure](const platform::DrawCall& c) {
        const std::string text = platform::Utf8ToGbk(c.text);
        const int width = measure.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
        int left = c.rect.left;
        if (c.flags & DT_RIGHT)
            left = c.rect.right - width;
        else if (c.flags & DT_CENTER)
            left = c.rect.left + (c.rect.right - c.rect.left - width) / 2;
        return std::pair{left, left + width};
    };
    // Empty spans mark texts not found: if either was never drawn, the assertions after the loop
    // stop the test and dump the record.
    std::pair<int, int> label{0, 0}, date{0, 0};
    for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text)) {
        const std::string text = platform::Utf8ToGbk(c.text);
        if (text == "时  间") label = placed(c);
        if (text == "2023/10/13/五") date = placed(c);
    }
    measure.SelectObject(oldFont);
    ASSERT_GT(label.second, label.first) << recorder->Dump();
    ASSERT_GT(date.second, date.first) << recorder->Dump();
    EXPECT_GE(label.first, 0);
    EXPECT_LT(label.second, date.first);
    EXPECT_LE(date.second, titleLine.cx - 5);
    EXPECT_TRUE(hl::SaveWindowPng(floating->m_hWnd,
                                  (testsupport::PictureFolder() / "value_bar_floating.png").string()));
    bar->Hide();
}

// A value bar counting its paints.
class CountingBar : public CValueBar {
public:
    int paints = 0;

protected:
    // The base handler still runs, so the bar is painted as usual and its update region is
    // validated; a window left invalid keeps receiving WM_PAINT.
    void OnPaint() override {
        ++paints;
        CValueBar::OnPaint();
    }
};

TEST_F(ValueBarTest, RepaintsOnlyWhenAValueChanged) {
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 200, 220}));
    CountingBar bar;
    ASSERT_TRUE(
        bar.Create(&host, periodchart::IDD_VALUE_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, 3007, FALSE));
    bar.MoveWindow(0, 0, 150, 200);
    hl::PumpPending();
    const CHisDay day = FullBar(20230103, 10, 11, 9, 10.5f, 10, 1000, 10000, 50);
    bar.CheckValue(short{101}, 10, 2, 0, 0, 0, day);
    // Read without pumping messages, so CheckValue has to paint before it returns. The count
    // includes the paints of creation and sizing, hence the later checks compare against it
    // instead of using fixed totals.
    const int after = bar.paints;
    EXPECT_GT(after, 0);
    bar.CheckValue(short{101}, 10, 2, 0, 0, 0, day);
    EXPECT_EQ(bar.paints, after);
    CHisDay other = day;
    other.m_dwRiseFall = 1;  // any byte of the bar counts
    bar.CheckValue(short{101}, 10, 2, 0, 0, 0, other);
    EXPECT_EQ(bar.paints, after + 1);
    bar.CheckValue(short{101}, 10, 3, 0, 0, 0, other);  // the finance value too
    EXPECT_EQ(bar.paints, after + 2);
    // The bar lives on the stack, so its window is destroyed by hand while both the object and its
    // host still exist.
    bar.DestroyWindow();
}

TEST_F(ValueBarTest, PicturesOfBothForms) {
    shelltest::TestChildView view;
    view.CreateFonts();
    {
        // The metrics the child view measures when it is first sized.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&view.m_fontSys1);
        const CSize wide = dc.GetTextExtent("测试");
        dc.SelectObject(&view.m_fontSys2);
        const CSize digit = dc.GetTextExtent("0");
        dc.SelectObject(old);
        view.m_nCharWidth = std::max<int>((wide.cx + 3) / 4, digit.cx);
        view.m_nCharHeight = std::max<int>(wide.cy, digit.cy);
    }
    shelltest::HostWnd host;
    ASSERT_TRUE(host.Make(RECT{0, 0, 170, 200}));
    CValueBar bar;
    bar.m_pChildView = &view;
    ASSERT_TRUE(
        bar.Create(&host, periodchart::IDD_VALUE_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, 3007, FALSE));
    // With the 8-pixel cell this is 8 * 20 + 4 = 164, which fits the 170-pixel host; the height
    // allows eleven text lines and 11 pixels more.
    const int width = view.m_nCharWidth * 20 + 4;
    const int height = view.m_nCharHeight * 11 + 11;
    bar.MoveWindow(0, 0, width, height);
    hl::PumpPending();
    const CHisDay day = FullBar(20000229, 10.1f, 10.8f, 9.9f, 10.5f, 10.2f, 123456789, 1.3e9f, 52000);
    bar.CheckValue(101, 10.2f, 0, 0, 0, 0, &day);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "value_bar_day.png").string()));
    // The labels are wider than their column: none is cut at the bar's left edge.
    int cut = 0;
    // Each comparison adds 1 for a pixel in column 0 that is not the background colour, over the
    // height of the eleven rows.
    for (int y = 4; y < 4 + 11 * view.m_nCharHeight; ++y)
        cut += hl::ClientPixel(bar.m_hWnd, {0, y}) != g_MyUiColor[0];
    EXPECT_EQ(cut, 0);
    Minute m{};
    m.fPrice = 10.6f;
    m.fAvgPrice = 10.4f;
    m.fMinVolume = 35000;
    m.fStrength = -1.25f;
    m.fValueA = 63.5f;
    // The same window switches from the day form to the minute form through this overload, which
    // takes a short and a Minute in place of the CHisDay.
    bar.CheckValue(6, 10.5f, 0, 0, 0, 0, short{30}, &m);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "value_bar_minute.png").string()));
    bar.DestroyWindow();
}

}  // namespace
