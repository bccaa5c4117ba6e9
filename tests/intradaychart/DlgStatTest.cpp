// The interval statistics dialog: the texts of its refresh, its arrow buttons, its size and
// caption, and the chart's statistics command opening it.
#include "ChartDrawFixture.h"
#include "ChildViewFixture.h"

#include "src/intradaychart/DlgStat.h"
#include "src/intradaychart/OLQuotes.h"

#include "src/appstate/FinanceData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/Menu.h"
#include "platform/display/Headless.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using charttest::kBond;
using charttest::kIndex;
using charttest::kShare;

// Minute i: price 10 + i / 100, cumulative volume 100 (i + 1) x step, amount 1000 (i + 1) x step.
std::vector<Minute> Minutes(int n, float volumeStep = 100.0f) {
    // Each element starts value-initialised, so fields the loop does not set hold the same value
    // in every minute.
    std::vector<Minute> m(static_cast<size_t>(n), Minute{});
    for (int i = 0; i < n; ++i) {
        m[static_cast<size_t>(i)].fPrice = 10.0f + static_cast<float>(i) / 100.0f;
        // Volume and amount are running totals, so an interval's own figure is a difference. With
        // the default step minute 4 holds 500 and minute 5 holds 600, which makes minute 5 worth
        // 100 shares, or 1.00手.
        m[static_cast<size_t>(i)].fVolume = volumeStep * static_cast<float>(i + 1);
        m[static_cast<size_t>(i)].fAmount = 1000.0f * volumeStep * static_cast<float>(i + 1);
    }
    return m;
}

// Relies on the texts standing in the same order as kStatValueIds. An id that is not in the table
// gives "?", which keeps a wrong id apart from a value that is rightly blank.
CString TextOf(const std::array<CString, 14>& texts, int id) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (intraday::kStatValueIds[i] == id) return texts[i];
    return "?";
}

// Gives each test a finance row for kShare and clears what outlives a test: the global finance map
// and the headless windows of the thread.
class DlgStatTest : public charttest::ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        // The figure is in ten thousands: 25000 stands for 250 million shares, shown as 2.50亿股.
        SetShares(kShare, 25000);
    }
    void TearDown() override {
        // The map is global, so rows left here would reach the next test. The fixture's own
        // cleanup runs before the base class's.
        g_MymapFinanceData.RemoveAll();
        platform::display::headless::DestroyThreadWindows();
        ChartDrawTest::TearDown();
    }
    // Setting the same id again replaces its row, which lets a test change the share count halfway
    // through.
    static void SetShares(LONG id, float shares) {
        FinanceData_t row{};
        row.m_lStockID = id;
        row.m_fData[1] = shares;
        g_MymapFinanceData.SetAt(id, row);
    }
};

TEST_F(DlgStatTest, RefreshTexts) {
    const std::vector<Minute> day = Minutes(100);
    std::vector<Minute> handDay = Minutes(100);
    // Only the difference between minutes 4 and 5 counts for the interval 5 .. 5, so the later
    // minutes can keep their smaller totals.
    handDay[4].fVolume = 1000;
    handDay[5].fVolume = 2234;  // 1,234 hands in minute 5
    std::vector<Minute> lotsDay = handDay;
    // 223,400 - 100,000 = 123,400 shares. A share divides by 100 and gives 1234.00手; a bond
    // divides by 10 and gives 12340.0手, with one decimal fewer.
    lotsDay[4].fVolume = 100000;
    lotsDay[5].fVolume = 223400;  // 123,400 shares
    std::vector<Minute> zeroDay = Minutes(10);
    // The interval 3 .. 6 starts on this minute, so the percentages have no base to divide by and
    // are expected blank, while the prices still show 0.00.
    zeroDay[3].fPrice = 0;
    std::vector<Minute> stillDay = Minutes(10);
    // With no volume the average price has no divisor and is expected blank; the volume and amount
    // themselves still read zero.
    for (Minute& m : stillDay) m.fVolume = m.fAmount = 0;
    struct Case {
        const char* what;
        const std::vector<Minute>* minutes;
        int start, end;
        LONG stock;
        int hand, bond;
        // Pairs of control id and expected text. A case lists just the ids it is about; the others
        // go unchecked.
        std::vector<std::pair<int, const char*>> want;
    } cases[] = {
        {"one minute",
         &day,
         5,
         5,
         kShare,
         0,
         0,
         {{1144, "09:35"},
          {1145, "09:35"},
          {1146, "0"},
          {1151, "10.05"},
          {1152, "10.05"},
          {1153, "10.05"},
          {1154, "10.05"},
          {1156, "0.00％"},
          {1161, "0.00％"},
          {1157, "1.00手"},
          {1160, "10.00万元"},
          {1155, "1000.00"},
          {1158, "2.50亿股"},
          {1159, "0.00%"}}},
        {"from minute 0",
         &day,
         0,
         9,
         kShare,
         0,
         0,
         {{1144, "09:30"},
          {1145, "09:39"},
          {1146, "9"},
          {1157, "10.00手"},
          {1160, "100.00万元"},
          {1152, "10.09"},
          {1153, "10.00"},
          {1156, "0.90％"},
          {1161, "0.90％"}}},
        {"afternoon", &day, 0, 99, kShare, 0, 0, {{1145, "11:09"}, {1146, "99"}}},
        {"hand unit", &handDay, 5, 5, kBond, 1, 0, {{1157, "1234.00手"}}},
        {"shares in lots", &lotsDay, 5, 5, kShare, 0, 0, {{1157, "1234.00手"}}},
        {"bond", &lotsDay, 5, 5, kBond, 0, 1, {{1157, "12340.0手"}}},
        {"a zero price",
         &zeroDay,
         3,
         6,
         kShare,
         0,
         0,
         {{1156, ""}, {1161, ""}, {1151, "0.00"}, {1153, "0.00"}}},
        {"no volume", &stillDay, 2, 6, kShare, 0, 0, {{1155, ""}, {1157, "0.00手"}, {1160, "0.00万元"}}},
        {"unknown stock", &day, 2, 6, 600999, 0, 0, {{1158, ""}, {1159, ""}}},
        {"index: no finance values", &day, 2, 6, kIndex, 0, 0, {{1158, ""}, {1159, ""}}},
    };
    for (const Case& c : cases) {
        intraday::StatInput in;
        // StatInput takes a bare pointer, so the vector has to outlive the StatTexts call and keep
        // its storage.
        in.minutes = c.minutes->data();
        in.count = static_cast<int>(c.minutes->size());
        in.start = c.start;
        in.end = c.end;
        in.stock = g_MyGetStock(c.stock);
        in.handUnit = c.hand;
        in.bond = c.bond;
        const std::array<CString, 14> texts = intraday::StatTexts(in);
        for (const auto& [id, text] : c.want) EXPECT_EQ(TextOf(texts, id), text) << c.what << " " << id;
    }
    // Tradable shares of 8,000 (ten thousands) and a turnover that shows.
    SetShares(kShare, 8000);
    intraday::StatInput in;
    in.minutes = day.data();
    in.count = 100;
    in.start = 0;
    in.end = 99;
    in.stock = g_MyGetStock(kShare);
    const std::array<CString, 14> texts = intraday::StatTexts(in);
    // 80 million is below 亿, so the text stays in 万, unlike the 2.50亿股 of the first case.
    EXPECT_EQ(TextOf(texts, 1158), "8000.00万股");
    EXPECT_EQ(TextOf(texts, 1159), "0.01%");  // 10,000 of 80 million
    // Three-decimal prices.
    in.price3Decimal = 1;
    EXPECT_EQ(TextOf(intraday::StatTexts(in), 1151), "10.000");
    // Without minutes nothing is written.
    in.count = 0;
    // The pointer is still valid here; the zero count alone must be enough to leave the texts
    // empty.
    EXPECT_EQ(TextOf(intraday::StatTexts(in), 1151), "");
}

// A statistics dialog on minutes 0 .. 9, interval 3 .. 6, without a window.
struct Filled {
    // The fields are filled before Create, because the texts are already expected to be there when
    // Create returns. m_nCount is set apart from the vector and has to match its size.
    explicit Filled(CWnd* parent) : dialog(parent) {
        dialog.m_Minutes = Minutes(10);
        dialog.m_nCount = 10;
        dialog.m_nStart = 3;
        dialog.m_nEnd = 6;
        dialog.m_pStock = g_MyGetStock(kShare);
    }
    CDlgStat dialog;
};

TEST_F(DlgStatTest, ArrowButtonsKeepTheIntervalInsideTheMinutes) {
    Filled f(nullptr);
    CDlgStat& dialog = f.dialog;
    {
        // The template is looked up in this library, and the scope ends once the dialog exists.
        platform::ui::ScopedResourceLibrary resources("intradaychart.dll");
        ASSERT_TRUE(dialog.Create(CDlgStat::IDD, nullptr));
    }
    // SendMessage returns after the handler has run, so the interval and texts can be checked
    // straight after the clicks.
    auto click = [&](int id, int times) {
        for (int i = 0; i < times; ++i)
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    };
    auto text = [&](int id) {
        CString s;
        dialog.GetDlgItemText(id, s);
        return s;
    };
    EXPECT_EQ(text(1146), "3");
    // The steps share one dialog, so each row starts where the previous one ended. From 3 .. 6,
    // five clicks on 1147 reach 0 after three and the other two change nothing.
    struct Step {
        int button, times;
        int start, end;
    } steps[] = {
        {1147, 5, 0, 6},  // start back: stops at 0
        {1148, 9, 6, 6},  // start on: stops at the end
        {1149, 2, 6, 6},  // end back: never before the start
        {1150, 9, 6, 9},  // end on: stops at the last minute
        {1149, 1, 6, 8},
    };
    for (const Step& s : steps) {
        click(s.button, s.times);
        EXPECT_EQ(dialog.m_nStart, s.start) << s.button;
        EXPECT_EQ(dialog.m_nEnd, s.end) << s.button;
        CString steps;
        steps.Format("%d", s.end - s.start);
        EXPECT_EQ(text(1146), steps) << s.button;
    }
    EXPECT_EQ(text(1144), "09:36");
    EXPECT_EQ(text(1145), "09:38");
}

TEST_F(DlgStatTest, TheDialogIsCutToThreeQuartersAndRetitled) {
    Filled f(nullptr);
    CDlgStat& dialog = f.dialog;
    // The same template under the base dialog class gives the uncut size and original caption to
    // compare with.
    CMyDialog plain(CDlgStat::IDD, nullptr);
    {
        platform::ui::ScopedResourceLibrary resources("intradaychart.dll");
        ASSERT_TRUE(dialog.Create(CDlgStat::IDD, nullptr));
        ASSERT_TRUE(plain.Create(CDlgStat::IDD, nullptr));
    }
    CRect cut, full;
    dialog.GetWindowRect(&cut);
    plain.GetWindowRect(&full);
    EXPECT_EQ(cut.Width(), full.Width());
    // Integer arithmetic, multiplied first: a full height of 401 would give 1203 / 4 = 300.
    EXPECT_EQ(cut.Height(), full.Height() * 3 / 4);
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, "盘口统计");
    plain.GetWindowText(caption);
    EXPECT_EQ(caption, "分时统计");
    // The spare lines and the button lie below the cut.
    CRect button;
    dialog.GetDlgItem(IDOK)->GetWindowRect(&button);
    EXPECT_GE(button.top, cut.bottom);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowVisible());
    dialog.ShowWindow(SW_SHOW);
    // Paints at once, without waiting for a message loop, so the saved picture shows the finished
    // dialog.
    dialog.UpdateWindow();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        dialog.m_hWnd, shelltest::PngFolder() + "/interval_statistics_dialog.png"));
}

TEST_F(DlgStatTest, TheStatisticsCommandOpensTheDialogOnACopyOfTheMinutes) {
    // The pointer is static and outlives a chart, so the test begins with no dialog recorded.
    COLQuotes::s_pStatDialog = nullptr;
    auto chart = Chart(kShare, CRect(0, 0, 600, 400));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    chart->m_pOwner = &host;
    Feed(*chart, 100, [](int i) { return DayMinute(i); });
    // Answers the popup menu with command 111, so ShowStat goes on without a user.
    platform::ui::ScopedPopupMenuResponder answer([](const CMenu&) { return 111u; });
    CString steps, caption;
    // -1 can be neither a start nor a count here, so the checks below fail if the callback never
    // runs.
    int start = -1, count = -1;
    // Runs while the modal dialog is up. What the test needs is copied out, since the dialog
    // should not be touched after ShowStat returns.
    shelltest::ModalAnswer modal(false, [&](CDialog* shown) {
        auto* dialog = dynamic_cast<CDlgStat*>(shown);
        // Inside the lambda a failed ASSERT leaves only the lambda; the test body carries on.
        ASSERT_NE(dialog, nullptr);
        dialog->GetDlgItemText(1146, steps);
        dialog->GetWindowText(caption);
        start = dialog->m_nStart;
        count = dialog->m_nCount;
        // The chart's own minutes stay as they are while the dialog works on its copy.
        dialog->m_Minutes[0].fPrice = 99;
    });
    CRect rc(chart->Pos2X(10), 10, chart->Pos2X(40), 50);
    chart->ShowStat(rc);
    EXPECT_EQ(modal.Answered(), 1);
    EXPECT_EQ(caption, "盘口统计");
    // The expected ends come from the same pixels through X2Pos rather than from 10 and 40, as a
    // position turned into a pixel and back may be rounded.
    const int first = chart->X2Pos(rc.left);
    const int last = chart->X2Pos(rc.right);
    EXPECT_EQ(start, first);
    EXPECT_EQ(count, 100);
    CString wantSteps;
    wantSteps.Format("%d", last - first);
    EXPECT_EQ(steps, wantSteps);
    EXPECT_NE(chart->m_Minutes[0].fPrice, 99.0f);
}

}  // namespace
