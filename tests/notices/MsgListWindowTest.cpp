// The message list window: the announcements of the last 15 days as rows (time and title),
// the minimum size, the column widths, and a click that shows the text in the reading pane
// and marks the announcement read; a picture of it.

#include "NoticesFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/notices/MsgListWnd.h"
#include "src/notices/PopMsgDlg.h"
#include "src/notices/PopMsgFilterRule.h"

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
    void MakeAnnouncements() {
        std::string key;
        ASSERT_TRUE(util::GetConfigKey("notices", "AnnouncementKey", key));
        std::filesystem::create_directories(
            std::filesystem::path(platform::ToNativePath(CPopMsgFilterRule::AnnouncementPath()))
                .parent_path());
        CRecordstoreDB db;
        ASSERT_TRUE(db.open(CPopMsgFilterRule::AnnouncementPath().c_str(), key.c_str()));
        db.execDML(
            "create table tab_pubinfo (pub_id INTEGER, pub_title TEXT, pub_author TEXT, pub_date TEXT, "
            "pub_time TEXT, pub_text TEXT)");
        const struct {
            int id;
            const char* title;
            int days;
            const char* time;
        } rows[] = {
            {31, "系统维护通知", 1, "0930"}, {32, "节假日休市安排", 3, "1500"}, {30, "旧公告", 30, "0800"}};
        for (const auto& row : rows) {
            CRecordstoreStatement add = db.compileStatement("insert into tab_pubinfo values (?,?,?,?,?,?)");
            add.bind(1, row.id);
            add.bind(2, row.title);
            add.bind(3, "客服");
            add.bind(4, notices::FormatDateTime(FixedNow() - row.days * 24 * 3600).c_str());
            add.bind(5, row.time);
            add.bind(6, "本周六晚间将进行系统维护，届时行情服务暂停约两小时，请提前做好安排。");
            add.execDML();
        }
        db.close();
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

}  // namespace
