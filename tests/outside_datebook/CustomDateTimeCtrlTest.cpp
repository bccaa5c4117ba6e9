// The date picker: a day picked with the keyboard is told to the parent as 1374 with the new
// time, kept within the range; times set from code are clamped and tell nobody.
#include "outside/datebook/CustomDateTimeCtrl.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Time.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hl = platform::display::headless;

namespace {

class DatePickerHost : public CWnd {
public:
    std::vector<int64_t> told;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CCustomDateTimeCtrl::kMsgDateChanged) {
            told.push_back(*reinterpret_cast<const int64_t*>(wParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CustomDateTimeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200),
                                  nullptr, 0));
    }
    void TearDown() override {
        if (host.GetSafeHwnd()) host.DestroyWindow();
    }
    static int64_t At(int y, int m, int d, int h = 0) { return CTime(y, m, d, h, 0, 0).GetTime(); }
    DatePickerHost host;
};

TEST_F(CustomDateTimeCtrlTest, APickedDayIsToldToTheParentWithinTheRange) {
    CCustomDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 182, 34), &host, 100));
    picker.SetCurTime(At(2024, 1, 4, 9));
    picker.SetTimeRange(At(2012, 8, 20, 22), At(2024, 1, 5, 23));
    EXPECT_EQ(picker.GetCurTime(), At(2024, 1, 4, 9));
    EXPECT_TRUE(host.told.empty()) << "setting from code tells nobody";

    ::SetFocus(picker.Field().m_hWnd);
    // Year, month, day: the day is the third field; Up picks the next day, a second Up stops
    // at the range's last day.
    hl::PressKey(VK_RIGHT);
    hl::PressKey(VK_RIGHT);
    hl::PressKey(VK_UP);
    hl::PumpPending();
    ASSERT_FALSE(host.told.empty());
    EXPECT_EQ(host.told.back(), At(2024, 1, 5, 9)) << "the picked day keeps the time of day";
    EXPECT_EQ(picker.GetCurTime(), At(2024, 1, 5, 9));
    hl::PressKey(VK_UP);
    hl::PumpPending();
    EXPECT_LE(picker.GetCurTime(), At(2024, 1, 5, 23)) << "never past the range";
}

TEST_F(CustomDateTimeCtrlTest, TimesSetFromCodeMoveIntoTheRange) {
    CCustomDateTimeCtrl picker;
    picker.SetTimeRange(At(2020, 1, 1), At(2020, 12, 31));
    picker.SetCurTime(At(2019, 6, 1));
    EXPECT_EQ(picker.GetCurTime(), At(2020, 1, 1)) << "before the window exists too";
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 182, 34), &host, 100));
    picker.SetCurTime(At(2021, 3, 1));
    EXPECT_EQ(picker.GetCurTime(), At(2020, 12, 31));
    SYSTEMTIME shown{};
    ASSERT_EQ(picker.Field().GetTime(&shown), GDT_VALID);
    EXPECT_EQ(shown.wYear, 2020);
    EXPECT_EQ(shown.wMonth, 12);
    EXPECT_EQ(shown.wDay, 31);
}

}  // namespace
