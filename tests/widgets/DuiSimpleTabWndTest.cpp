// The DirectUI left tab strip on its shipped skin: adding and removing tabs, the index and
// selection operations with their edge cases, the callback with the tab's id and caption (by
// click and by code), and a picture of the strip.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "src/widgets/DuiSimpleTabWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl = platform::display::headless;
using Info = CDuiSimpleTabWnd::t_LeftTabInfo;

namespace {

class DuiSimpleTabWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        testsupport::InstallSkinImages();
        DuiLib::CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr));
        ASSERT_NE(strip.Create(host.m_hWnd, "DUIWnd",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 70, 0),
                  nullptr);
        strip.ResizeClient(-1, 400);
        strip.SetClickCallBackFun([this](Info& info) { calls.emplace_back(info.id, info.name.GetString()); });
    }
    void TearDown() override {
        host.DestroyWindow();
        hl::PumpPending(500);
    }
    void Add(unsigned id, const char* name) {
        Info info;
        info.id = id;
        info.name = name;
        strip.AddItem(info);
    }
    void ClickTab(int index) {
        auto* box = static_cast<DuiLib::IContainerUI*>(
            strip.GetPaintManager().FindControl("verParent")->GetInterface("IContainer"));
        const RECT rc = box->GetItemAt(index)->GetPos();
        hl::ClickClient(strip.GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        hl::PumpPending(500);
    }

    CWnd host;
    CDuiSimpleTabWnd strip;
    std::vector<std::pair<unsigned, std::string>> calls;
};

}  // namespace

TEST_F(DuiSimpleTabWndTest, BeforeAnyTabNothingIsFoundOrSelected) {
    EXPECT_EQ(strip.GetCount(), 0);
    EXPECT_EQ(strip.GetActive(), -1);
    EXPECT_EQ(strip.GetItemIndex(3), -1);
    strip.SetActiveIndex(0);
    strip.SetActiveNext();
    strip.SetActive(3u);
    strip.SetActive(static_cast<LPCSTR>(nullptr));
    strip.DelLast();
    EXPECT_TRUE(calls.empty());
}

TEST_F(DuiSimpleTabWndTest, SelectingByCodeRunsTheCallbackWithIdAndCaption) {
    Add(3, "分时图");
    Add(3, "K线图");
    Add(5, "指标树");
    EXPECT_EQ(strip.GetCount(), 3);
    // Two tabs with the same id: the first is found and selected.
    EXPECT_EQ(strip.GetItemIndex(3), 0);
    strip.SetActive(3u);
    EXPECT_EQ(strip.GetActive(), 0);
    strip.SetActive("K线图");
    EXPECT_EQ(strip.GetActive(), 1);
    strip.SetActiveIndex(2);
    strip.SetActiveIndex(3);  // past the group: nothing
    EXPECT_EQ(calls,
              (std::vector<std::pair<unsigned, std::string>>{{3, "分时图"}, {3, "K线图"}, {5, "指标树"}}));
    strip.SetActive("无此页");
    strip.SetActive(99u);
    EXPECT_EQ(strip.GetActive(), 2);
}

TEST_F(DuiSimpleTabWndTest, NextWrapsFromTheLastAndNeedsTwoTabs) {
    Add(1, "一");
    strip.SetActiveNext();
    EXPECT_EQ(strip.GetActive(), -1);  // one tab: nothing
    Add(2, "二");
    Add(3, "三");
    strip.SetActiveNext();  // none selected: the first
    EXPECT_EQ(strip.GetActive(), 0);
    strip.SetActiveNext();
    strip.SetActiveNext();
    EXPECT_EQ(strip.GetActive(), 2);
    strip.SetActiveNext();  // the last: back to the first
    EXPECT_EQ(strip.GetActive(), 0);
}

TEST_F(DuiSimpleTabWndTest, ClicksReachTheCallbackAndWithoutOneNothingHappens) {
    Add(20, "行情");
    Add(21, "资讯");
    hl::PumpPending(500);
    ClickTab(1);
    ClickTab(1);  // already selected: no change, no call
    EXPECT_EQ(calls, (std::vector<std::pair<unsigned, std::string>>{{21, "资讯"}}));
    strip.SetClickCallBackFun(nullptr);
    ClickTab(0);
    EXPECT_EQ(strip.GetActive(), 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DuiSimpleTabWndTest, DelLastRemovesTheNewestTabFromContainerAndGroup) {
    Add(1, "一");
    Add(2, "二");
    strip.DelLast();
    EXPECT_EQ(strip.GetCount(), 1);
    EXPECT_EQ(strip.GetItemIndex(2), -1);
    EXPECT_EQ(strip.GetItemIndex(1), 0);
    strip.DelLast();
    EXPECT_EQ(strip.GetCount(), 0);
    EXPECT_EQ(strip.GetActive(), -1);  // the group is gone with its last option
    hl::PumpPending(500);
}

TEST_F(DuiSimpleTabWndTest, PictureOfTheLeftTabStrip) {
    const char* names[] = {"分时图", "K线图", "指标树", "个股资料", "财务", "资金"};
    for (unsigned i = 0; i < 6; ++i) Add(i + 3, names[i]);
    strip.SetActive("K线图");
    hl::PumpPending(500);
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "duilib_lefttab.png").string()));
}

// The child view's use: created hidden-sized (70 x 0), filled, hidden; laid out to the client
// height; the page factory selects by type or by caption and shows or hides the strip.
TEST(DuiSimpleTabWndUserTest, ChildViewLeftTab) {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    DuiLib::CPaintManagerUI::SetResourcePath(
        (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
    CWnd view;
    ASSERT_TRUE(
        view.CreateEx(0, nullptr, "child view", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500, nullptr, nullptr));
    CDuiSimpleTabWnd strip;
    ASSERT_NE(strip.Create(view.m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           0, 0, 0, 70, 0),
              nullptr);
    std::vector<UINT> commands;
    strip.SetClickCallBackFun([&](Info& info) {
        if (info.name == "指标树") return;  // toggles the formula window instead
        commands.push_back(info.id == 3   ? (info.name == "分时图" ? 30008u : 30009u)
                           : info.id == 5 ? 30020u
                                          : 0u);
    });
    const std::pair<unsigned, const char*> table[] = {
        {3, "分时图"}, {3, "K线图"}, {3, "指标树"}, {5, "资讯"}};
    for (const auto& [type, text] : table) {
        Info info;
        info.id = type;
        info.name = text;
        strip.AddItem(info);
    }
    strip.ShowWindow(false);
    EXPECT_FALSE(::IsWindowVisible(strip.GetHWND()));
    // Layout: the strip takes the client height, its width unchanged.
    ::MoveWindow(strip.GetHWND(), 0, 0, 70, 500, TRUE);
    strip.SetActive("K线图");
    strip.SetActive(5u);
    strip.ShowWindow(true);
    hl::PumpPending(500);
    EXPECT_TRUE(::IsWindowVisible(strip.GetHWND()));
    EXPECT_EQ(commands, (std::vector<UINT>{30009, 30020}));
    EXPECT_EQ(strip.GetActive(), 3);
    view.DestroyWindow();
}

// The quote table's template tab window: one entry per type, index 0 active, resized to the
// view's height with ResizeClient.
TEST(DuiSimpleTabWndUserTest, QuoteTableTemplateTab) {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    DuiLib::CPaintManagerUI::SetResourcePath(
        (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
    CWnd table;
    ASSERT_TRUE(table.CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr));
    CDuiSimpleTabWnd strip;
    ASSERT_NE(strip.Create(table.m_hWnd, "DUIWnd", 0x56000000, 0, 0, 0, 70, 0), nullptr);
    std::vector<unsigned> clicked;
    strip.SetClickCallBackFun([&](Info& info) { clicked.push_back(info.id); });
    for (unsigned key : {0u, 1u, 2u}) {
        Info info;
        info.id = key;
        info.name.Format("模板%u", key);
        strip.AddItem(info);
    }
    strip.SetActiveIndex(0);
    strip.ResizeClient(70, 300);
    RECT rc{};
    ::GetClientRect(strip.GetHWND(), &rc);
    EXPECT_EQ(rc.bottom, 300);
    EXPECT_EQ(clicked, (std::vector<unsigned>{0}));
    EXPECT_NE(strip.GetHWND(), nullptr);
    table.DestroyWindow();
    hl::PumpPending(500);
}
