// Pictures of the K-line panel view for a person to look at: the chart with the indicator strip
// and with the template strip, its right-button menu, and the two template dialogs.
#include "ViewFixture.h"

#include "src/periodchart/IndModelDlgs.h"
#include "src/periodchart/PeriodchartModule.h"

#include "platform/afx/Dialog.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <cmath>
#include <functional>

namespace viewtest {
namespace {

class ViewPictureTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        testsupport::InstallSkinImages();
        SetUsed({"MACD", "RSI", "KDJ", "WR", "BIAS"});
        SetTemplate(0, "趋势跟踪", 1, {{"MA", 500}, {"VOL", 250}, {"MACD", 250}});
        SetTemplate(1, "波段操作", -1, {{"MA", 500}, {"KDJ", 250}, {"RSI", 250}});
        SetTemplate(2, "短线捕捉", 2, {{"MA", 600}, {"VOL", 400}});
        SetCount(3);
    }
    CHisQuotesView& Chart() {
        CHisQuotesView& view = View();
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(120);
        for (int i = 0; i < 120; ++i) {
            const float mid = 10 + 2 * std::sin(i / 9.0f) + i * 0.02f;
            const float open = mid + ((i % 3) - 1) * 0.15f;
            const float close = mid - ((i % 4) - 1.5f) * 0.1f;
            bars.push_back(periodtest::Bar{static_cast<uint32_t>(dates[static_cast<size_t>(i)]), open,
                                           std::max(open, close) + 0.2f, std::min(open, close) - 0.2f, close,
                                           close * 1000, 1000 + 400 * static_cast<float>(i % 7), 0});
        }
        EXPECT_TRUE(periodtest::Load(*view.GetChart(), bars));
        view.Invalidate(FALSE);
        hl::PumpPending();
        return view;
    }
    static std::string Png(const char* name) { return (testsupport::PictureFolder() / name).string(); }
};

TEST_F(ViewPictureTest, TheViewWithBothStrips) {
    CHisQuotesView& view = Chart();
    view.GetTabWnd().SetCurSel(4);
    view.ChangeIndex(4);
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_view_indicator_tabs.png")));
    view.ChangeIndex(1);
    view.GetTabWnd().SetCurSel(5);
    view.ChangeIndex(5);
    view.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_view_template_tabs.png")));
}

TEST_F(ViewPictureTest, TheMenu) {
    CHisQuotesView& view = Chart();
    bool saved = false;
    static std::function<void()> s_tick;
    UINT_PTR timer = 0;
    s_tick = [&] {
        ::KillTimer(nullptr, timer);
        hl::PumpPending(200);
        saved = hl::SaveWindowPngWithPopups(m_host.GetSafeHwnd(), Png("periodchart_view_menu.png"));
        hl::PressKey(VK_ESCAPE);
    };
    timer = ::SetTimer(nullptr, 0, 80, [](HWND, UINT, UINT_PTR, DWORD) { s_tick(); });
    view.OnMyRButtonUp(0, CPoint(300, 60));
    EXPECT_TRUE(hl::PumpUntil([&] { return saved; }));
    ::KillTimer(nullptr, timer);
    hl::PumpPending();
}

TEST_F(ViewPictureTest, TheTemplateDialogs) {
    CHisQuotesView& view = Chart();
    {
        CIndModelMangeDlg dlg;
        dlg.m_pView = &view;
        const periodchart::CModuleResources resources;
        ASSERT_TRUE(dlg.Create(periodchart::IDD_IND_MODEL_MANAGE, &m_host));
        dlg.ShowWindow(SW_SHOW);
        dlg.m_List.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(dlg.GetSafeHwnd(), Png("periodchart_template_manager.png")));
        dlg.DestroyWindow();
    }
    CIndModelSaveDlg dlg;
    dlg.m_pView = &view;
    const periodchart::CModuleResources resources;
    ASSERT_TRUE(dlg.Create(periodchart::IDD_IND_MODEL_SAVE, &m_host));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(periodchart::IDC_MODEL_NAME)->SetWindowText("我的模板");
    dlg.CheckDlgButton(periodchart::IDC_MODEL_BIND_PERIOD, BST_CHECKED);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(dlg.GetSafeHwnd(), Png("periodchart_template_save_as.png")));
    dlg.DestroyWindow();
}

}  // namespace
}  // namespace viewtest
