// The message list window: the announcements of the last 15 days as rows (time and title),
// the minimum size, the column widths, and a click that shows the text in the reading pane
// and marks the announcement read; a picture of it.

#include "NoticesFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/notices/MsgListWnd.h"
#include "src/notices/PopMsgDlg.h"
#include "src/notices/PopMsgFilterRule.h"
#include "src/widgets/WithMyScroll.h"

#include "outside/recordstore/Recordstore.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace lhl = platform::display::headless;

class MsgListWindowTest : public NoticesFixture {
protected:
    void SetUp() override {
        NoticesFixture::SetUp();
        CPopMsgDlg::start_pop_msg();
        service = CPopMsgDlg::Instance();
        ASSERT_NE(service, nullptr);
        // The service deletes what an earlier run left; the data server's file arrives later.
        MakeAnnouncements();
    }
    struct Row {
        int id;
        std::string title;
        int days;
        const char* time;
        std::string text = "本周六晚间将进行系统维护，届时行情服务暂停约两小时，请提前做好安排。";
    };
    void MakeAnnouncements() {
        AddAnnouncements(
            {{31, "系统维护通知", 1, "0930"}, {32, "节假日休市安排", 3, "1500"}, {30, "旧公告", 30, "0800"}},
            true);
    }
    void AddAnnouncements(const std::vector<Row>& rows, bool create = false) {
        std::string key;
        ASSERT_TRUE(util::GetConfigKey("notices", "AnnouncementKey", key));
        std::filesystem::create_directories(
            std::filesystem::path(platform::ToNativePath(CPopMsgFilterRule::AnnouncementPath()))
                .parent_path());
        CRecordstoreDB db;
        ASSERT_TRUE(db.open(CPopMsgFilterRule::AnnouncementPath().c_str(), key.c_str()));
        if (create)
            db.execDML(
                "create table tab_pubinfo (pub_id INTEGER, pub_title TEXT, pub_author TEXT, pub_date TEXT, "
                "pub_time TEXT, pub_text TEXT)");
        for (const Row& row : rows) {
            CRecordstoreStatement add = db.compileStatement("insert into tab_pubinfo values (?,?,?,?,?,?)");
            add.bind(1, row.id);
            add.bind(2, row.title.c_str());
            add.bind(3, "客服");
            add.bind(4, notices::FormatDateTime(FixedNow() - row.days * 24 * 3600).c_str());
            add.bind(5, row.time);
            add.bind(6, row.text.c_str());
            add.execDML();
        }
        db.close();
    }
    // A pixel of a control's window (its non-client strip included), read in the service window.
    COLORREF WindowPixel(CWnd& wnd, int x, int y) {
        CRect window;
        wnd.GetWindowRect(&window);
        POINT pt{window.left + x, window.top + y};
        service->ScreenToClient(&pt);
        return lhl::ClientPixel(service->m_hWnd, pt);
    }
    // The drawn bar's thumb top and length for a control, in its window's coordinates.
    static std::pair<int, int> Thumb(CWnd& wnd) {
        CRect window;
        wnd.GetWindowRect(&window);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(wnd.GetSafeHwnd(), SB_VERT, &si);
        widgets::MyScrollGeom g{window.Width() - 18, 2, window.Width() - 2, window.Height() - 2, 0};
        g.thumbLen = widgets::MyThumbLength(g, si);
        return {widgets::MyThumbTop(g, si), g.thumbLen};
    }
    CPopMsgDlg* service = nullptr;
};

TEST_F(MsgListWindowTest, RowsShowRecentAnnouncementsAndAClickReadsOne) {
    service->ShowWindow(SW_SHOW);
    service->MoveWindow(100, 100, 560, 520);
    lhl::PumpPending();
    // The downloader's message fills the list while it is shown.
    ::SendMessage(service->m_hWnd, notices::kDownloadDoneMessage, reinterpret_cast<WPARAM>("x"), 1);
    notices::CWndWithMyScroll* list = service->List();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_STREQ(list->GetItemText(0, 0), "2025-12-12 15:00");  // the higher id first
    EXPECT_STREQ(list->GetItemText(0, 1), "节假日休市安排");
    EXPECT_STREQ(list->GetItemText(1, 0), "2025-12-14 09:30");
    EXPECT_EQ(list->GetColumnWidth(0), 150);
    CRect client;
    service->GetClientRect(&client);
    EXPECT_EQ(list->GetColumnWidth(1), client.Width() - 150);
    EXPECT_EQ(list->RowHeight(), 25);

    // A click on a row shows its text and marks it read.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    NMHDR click{list->m_hWnd, notices::kListId, NM_CLICK};
    ::SendMessage(service->m_hWnd, WM_NOTIFY, notices::kListId, reinterpret_cast<LPARAM>(&click));
    CString text;
    service->ReadingPane()->GetWindowText(text);
    // The title follows one line break (the pane reports it as CR LF).
    const int title = text.Find("系统维护通知");
    EXPECT_TRUE(title == 1 || title == 2) << title;
    EXPECT_NE(text.Find("本周六晚间"), -1);
    EXPECT_FALSE(service->FilterRule()->is_to_pop(31));
    EXPECT_TRUE(service->FilterRule()->is_to_pop(32));
    // A click with no row selected changes nothing.
    list->SetItemState(1, 0, LVIS_SELECTED);
    service->ReadingPane()->SetWindowText("kept");
    ::SendMessage(service->m_hWnd, WM_NOTIFY, notices::kListId, reinterpret_cast<LPARAM>(&click));
    service->ReadingPane()->GetWindowText(text);
    EXPECT_STREQ(text, "kept");
    service->ShowRecord(*reinterpret_cast<const tagPubInfo*>(list->GetItemData(1)));
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    // Not below 400 x 500.
    MINMAXINFO limits{};
    ::SendMessage(service->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 400);
    EXPECT_EQ(limits.ptMinTrackSize.y, 500);
    lhl::PumpPending(300);
    EXPECT_TRUE(
        lhl::SaveWindowPng(service->m_hWnd, (testsupport::PictureFolder() / "popmsg_list.png").string()));
}

TEST_F(MsgListWindowTest, ListAndReadingPaneDrawTheirOwnBarsAndTheKeysRepeat) {
    std::vector<Row> more;
    std::string longText;
    for (int i = 1; i <= 60; ++i)
        longText += "第" + std::to_string(i) + "条：今日开盘前请关注交易所发布的最新公告。\n";
    for (int i = 0; i < 40; ++i)
        more.push_back(
            {100 + i, "公告" + std::to_string(i + 1), 1 + i % 10, "1000", i == 39 ? longText : "短文"});
    AddAnnouncements(more);
    service->ShowWindow(SW_SHOW);
    service->MoveWindow(100, 100, 560, 520);
    lhl::PumpPending();
    ::SendMessage(service->m_hWnd, notices::kDownloadDoneMessage, reinterpret_cast<WPARAM>("x"), 1);
    service->MoveWindow(100, 100, 560, 521);  // laid out again, now that the list scrolls
    lhl::PumpPending(300);
    notices::CWndWithMyScroll* list = service->List();
    ASSERT_EQ(list->GetItemCount(), 42);
    ASSERT_TRUE(list->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(list->m_barColor, RGB(44, 44, 44));
    EXPECT_EQ(list->m_lineColor, RGB(146, 146, 146));
    CRect client, window;
    service->GetClientRect(&client);
    list->GetWindowRect(&window);
    CRect listClient;
    list->GetClientRect(&listClient);
    EXPECT_EQ(listClient.Width(), window.Width() - 18);
    EXPECT_EQ(list->GetColumnWidth(1), client.Width() - 168);

    // The list's bar at its right edge, above the reading pane: frame, thumb and track.
    const auto [top, length] = Thumb(*list);
    ASSERT_GE(top, 19);
    ASSERT_LT(top + length + 4, 233);
    const int x = window.Width() - 10;
    EXPECT_EQ(WindowPixel(*list, x, 2), RGB(146, 146, 146));
    EXPECT_EQ(WindowPixel(*list, x, top + 2), RGB(146, 146, 146));
    EXPECT_EQ(WindowPixel(*list, x, top + length + 2), RGB(44, 44, 44));

    // Down scrolls a line at once and, held, a line every 500 ms until it comes up.
    list->SetFocus();
    lhl::KeyDown(VK_DOWN);
    lhl::PumpPending();  // the key only: its repeat timer is not due yet
    ASSERT_EQ(list->GetTopIndex(), 1);
    ASSERT_TRUE(lhl::PumpUntil([&] { return list->GetTopIndex() == 3; }, 3000));
    lhl::KeyUp(VK_DOWN);
    lhl::PumpUntil([] { return false; }, 700);
    EXPECT_EQ(list->GetTopIndex(), 3);
    // The bar was drawn for the new place.
    EXPECT_EQ(WindowPixel(*list, x, Thumb(*list).first + 2), RGB(146, 146, 146));
    // Up held runs to the top, where its timer ends by itself.
    lhl::KeyDown(VK_UP);
    ASSERT_TRUE(lhl::PumpUntil([&] { return list->GetTopIndex() == 0; }, 3000));
    lhl::PumpUntil([] { return false; }, 700);
    EXPECT_FALSE(::KillTimer(list->m_hWnd, widgets::kMyScrollKeyUpTimer));
    lhl::KeyUp(VK_UP);

    // The reading pane with a long text draws its bar the same way, on its light background.
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    NMHDR click{list->m_hWnd, notices::kListId, NM_CLICK};
    ::SendMessage(service->m_hWnd, WM_NOTIFY, notices::kListId, reinterpret_cast<LPARAM>(&click));
    lhl::PumpPending(300);
    notices::CRichEditWithMyScroll* pane = service->ReadingPane();
    ASSERT_TRUE(pane->GetStyle() & WS_VSCROLL);
    CRect paneWindow;
    pane->GetWindowRect(&paneWindow);
    const auto [paneTop, paneLength] = Thumb(*pane);
    ASSERT_GE(paneTop, 19);
    EXPECT_EQ(WindowPixel(*pane, paneWindow.Width() - 10, paneTop + 2), RGB(146, 146, 146));
    EXPECT_EQ(WindowPixel(*pane, paneWindow.Width() - 10, paneTop + paneLength + 2), RGB(44, 44, 44));
    EXPECT_EQ(WindowPixel(*pane, paneWindow.Width() - 30, paneWindow.Height() - 5), RGB(231, 231, 231));
    EXPECT_TRUE(lhl::SaveWindowPng(service->m_hWnd,
                                   (testsupport::PictureFolder() / "popmsg_list_scroll.png").string()));
}

}  // namespace
