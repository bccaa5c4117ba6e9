// Date-time pickers and month calendars: formats, field editing with the keyboard, the dropped
// calendar chosen with the mouse, ranges, data exchange with COleDateTime.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/MonthCal.h"
#include "platform/controls/OleDateTime.h"
#include "platform/user/ThreadQueue.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;
using uitest::TextOf;

namespace {

class DateTimeTest : public ControlTest {
protected:
    static SYSTEMTIME Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(y);
        st.wMonth = static_cast<WORD>(m);
        st.wDay = static_cast<WORD>(d);
        st.wHour = static_cast<WORD>(h);
        st.wMinute = static_cast<WORD>(mi);
        st.wSecond = static_cast<WORD>(s);
        return st;
    }
};

TEST_F(DateTimeTest, OleDateTimeKeepsTheOleDayCount) {
    COleDateTime epoch(1899, 12, 30, 9, 30, 0);
    EXPECT_NEAR(epoch.m_dt, 9.5 / 24, 1e-9);
    EXPECT_EQ(epoch.GetHour(), 9);
    COleDateTime day(2024, 2, 29, 15, 0, 0);
    EXPECT_NEAR(day.m_dt, 45351.625, 1e-9);
    EXPECT_EQ(day.GetDayOfWeek(), 5) << "a Thursday";
    EXPECT_EQ(day.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 15:00:00");
    COleDateTime before(1899, 12, 29, 6, 0, 0);
    EXPECT_NEAR(before.m_dt, -1.25, 1e-9) << "before the epoch the time still counts forward";
    EXPECT_EQ(before.GetDay(), 29);
    EXPECT_EQ(before.GetHour(), 6);
    COleDateTime bad(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
}

TEST_F(DateTimeTest, FieldsFollowTheFormatAndTheKeyboard) {
    CDateTimeCtrl dtp;
    ASSERT_TRUE(dtp.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 34}, &host, 100));
    SYSTEMTIME st = Date(2024, 1, 31);
    dtp.SetTime(&st);
    EXPECT_EQ(TextOf(dtp.m_hWnd), "2024-1-31") << "the short date";
    ::SetFocus(dtp.m_hWnd);
    host.Clear();
    // The year is the first field: Right moves to the month; Up makes it February, and the 31st
    // becomes the 29th (a leap year).
    Press(VK_RIGHT);
    Press(VK_UP);
    EXPECT_EQ(TextOf(dtp.m_hWnd), "2024-2-29");
    // Typing "1" "2" into the month gives December and moves on to the day.
    uitest::Type("12");
    uitest::Type("5");
    SYSTEMTIME got{};
    ASSERT_EQ(dtp.GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wMonth, 12);
    EXPECT_EQ(got.wDay, 5);
    EXPECT_EQ(host.Count(100, WM_NOTIFY, DTN_DATETIMECHANGE), 4);
    // A custom format and the time format.
    dtp.SetFormat("yyyy'年'MM'月'dd'日' dddd");
    EXPECT_EQ(TextOf(dtp.m_hWnd), "2024年12月05日 星期四");
    CDateTimeCtrl timePicker;
    ASSERT_TRUE(timePicker.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, RECT{10, 50, 200, 74}, &host, 101));
    COleDateTime replay(1899, 12, 30, 9, 30, 0);
    ASSERT_TRUE(timePicker.SetTime(replay));
    EXPECT_EQ(TextOf(timePicker.m_hWnd), "9:30:00");
    ::SetFocus(timePicker.m_hWnd);
    Press(VK_DOWN);  // the hour
    COleDateTime back;
    ASSERT_TRUE(timePicker.GetTime(back));
    EXPECT_EQ(back.GetHour(), 8);
    EXPECT_EQ(back.GetMinute(), 30);
    EXPECT_EQ(back.GetYear(), 1899);
}

TEST_F(DateTimeTest, DroppedCalendarPicksADayWithTheMouse) {
    CDateTimeCtrl dtp;
    ASSERT_TRUE(dtp.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 34}, &host, 100));
    SYSTEMTIME st = Date(2024, 5, 14, 10, 20, 30);
    dtp.SetTime(&st);
    host.Clear();
    ClickControl(dtp.m_hWnd, POINT{185, 12});  // the drop-down button
    CMonthCalCtrl* cal = dtp.GetMonthCalCtrl();
    ASSERT_NE(cal, nullptr);
    EXPECT_NE(dynamic_cast<CMonthCalCtrl*>(static_cast<CWnd*>(cal)), nullptr);  // not a plain CWnd
    EXPECT_TRUE(cal->IsWindowVisible());
    // The calendar shows May 2024 from Sunday 28 April: the 20th is in the fourth row, second column.
    CRect cr;
    cal->GetClientRect(&cr);
    int cellW = cr.Width() / 7;
    int left = (cr.Width() - cellW * 7) / 2;
    POINT day20 = hl::ClientToScreenPt(cal->m_hWnd, POINT{left + cellW + cellW / 2, 26 + 20 + 3 * 18 + 9});
    hl::Click(day20);
    hl::PumpPending();
    SYSTEMTIME got{};
    ASSERT_EQ(dtp.GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wDay, 20);
    EXPECT_EQ(got.wHour, 10) << "the time of day stays";
    EXPECT_EQ(dtp.GetMonthCalCtrl(), nullptr) << "closed after the choice";
    EXPECT_EQ(host.Codes(100, WM_NOTIFY),
              (std::vector<UINT>{NM_SETFOCUS, DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
}

TEST_F(DateTimeTest, RangeShowNoneAndDataExchange) {
    CDateTimeCtrl dtp;
    ASSERT_TRUE(dtp.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, RECT{10, 10, 200, 34}, &host, 100));
    COleDateTime lo(2012, 8, 20, 22, 15, 0), hi(2024, 1, 1, 0, 0, 0);
    dtp.SetRange(&lo, &hi);
    SYSTEMTIME early = Date(2000, 1, 1);
    dtp.SetTime(&early);
    COleDateTime got;
    ASSERT_TRUE(dtp.GetTime(got));
    EXPECT_EQ(got, lo) << "kept within the range";
    ASSERT_TRUE(dtp.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    SYSTEMTIME any{};
    EXPECT_EQ(dtp.GetTime(&any), GDT_NONE);
    ASSERT_TRUE(dtp.GetTime(got));
    EXPECT_EQ(got.GetStatus(), COleDateTime::null);

    CDataExchange load(&host, FALSE);
    COleDateTime value(2020, 3, 4, 5, 6, 7);
    DDX_DateTimeCtrl(&load, 100, value);
    CDataExchange save(&host, TRUE);
    COleDateTime back;
    DDX_DateTimeCtrl(&save, 100, back);
    EXPECT_EQ(back, value);
}

TEST_F(DateTimeTest, MonthCalendarKeysAndNotifications) {
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 190}, &host, 200));
    SYSTEMTIME st = Date(2024, 1, 31);
    ASSERT_TRUE(cal.SetCurSel(&st));
    cal.SetFocus();
    host.Clear();
    Press(VK_RIGHT);
    SYSTEMTIME got{};
    cal.GetCurSel(&got);
    EXPECT_EQ(got.wMonth, 2);
    EXPECT_EQ(got.wDay, 1);
    Press(VK_NEXT);
    cal.GetCurSel(&got);
    EXPECT_EQ(got.wMonth, 3);
    Press(VK_RETURN);
    EXPECT_EQ(host.Codes(200, WM_NOTIFY), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELCHANGE, MCN_SELECT}));
    SYSTEMTIME max = Date(2024, 3, 1);
    cal.SetRange(nullptr, &max);
    Press(VK_RIGHT);
    cal.GetCurSel(&got);
    EXPECT_EQ(got.wDay, 1) << "the range stops the move";
}

}  // namespace
