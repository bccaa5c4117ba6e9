// The announcement database comes from the data server: the service asks the news downloader
// for it when its window is made, and the shown list window fills from it when it arrives. A
// file the server lacks, a transfer cut short, and a database cut in half leave the list and
// the program folder as they were and say why on the debug output.

#include "NoticesFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/notices/MsgListWnd.h"
#include "src/notices/PopMsgDlg.h"
#include "src/notices/PopMsgFilterRule.h"

#include "tests/support/TestSupport.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PopAnnouncements.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class AnnouncementDownloadTest : public NoticesFixture {
protected:
    void SetUp() override {
        NoticesFixture::SetUp();
        m_savedAgent = g_MyAgentID;
        m_savedEdition = g_MySysVerType;
        g_MyAgentID = 1201;
        g_MySysVerType = 3;
        data.Install(http);
        ASSERT_TRUE(http.Start());
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        g_MyThreadDownFileNews = &loader;
    }
    void TearDown() override {
        CPopMsgDlg::delete_this();
        g_MyThreadDownFileNews = nullptr;
        http.Stop();
        g_MyAgentID = m_savedAgent;
        g_MySysVerType = m_savedEdition;
        NoticesFixture::TearDown();
    }
    static std::filesystem::path LocalFile() {
        return platform::ToNativePath(CPopMsgFilterRule::AnnouncementPath());
    }
    // Starts the service with its list window shown, as a person has it open.
    CPopMsgDlg* StartShown() {
        CPopMsgDlg::start_pop_msg();
        CPopMsgDlg* service = CPopMsgDlg::Instance();
        if (!service || !service->GetSafeHwnd()) return nullptr;
        service->MoveWindow(100, 100, 560, 520);
        service->ShowWindow(SW_SHOW);
        return service;
    }
    std::vector<std::string> Titles(CPopMsgDlg* service) {
        std::vector<std::string> titles;
        notices::CWndWithMyScroll* list = service->List();
        for (int i = 0; i < list->GetItemCount(); ++i) titles.push_back(list->GetItemText(i, 1).GetString());
        return titles;
    }
    bool Asked() {
        for (const std::string& q : data.Queries())
            if (q.find("GetFileByPath") != std::string::npos &&
                quotesim::DataServer::DecodeField(q).find("data/pop/1201_3.db") != std::string::npos)
                return true;
        return false;
    }

    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
    int m_savedAgent = 0;
    int m_savedEdition = 0;
};

TEST_F(AnnouncementDownloadTest, TheServersDatabaseFillsTheShownList) {
    quotesim::InstallPopAnnouncements(data, FixedNow());
    // What an earlier run left is not shown.
    testsupport::WriteBytes(LocalFile(), "an earlier run's file");
    CPopMsgDlg* service = StartShown();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return service->List()->GetItemCount() > 0; }, 15000));
    EXPECT_TRUE(Asked());
    // The announcements of the last 15 days, the highest id first; the older one is left out.
    EXPECT_EQ(Titles(service), (std::vector<std::string>{"行情系统升级公告", "节假日休市安排"}));
    EXPECT_TRUE(std::filesystem::exists(LocalFile()));
    platform::display::headless::PumpPending(200);
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        service->m_hWnd, (testsupport::PictureFolder() / "popmsg_announcements.png").string()));
}

TEST_F(AnnouncementDownloadTest, ABadFileChangesNothingAndIsTraced) {
    // The whole database, to cut in the cases that need it.
    std::string key, whole;
    ASSERT_TRUE(util::GetConfigKey("notices", "AnnouncementKey", key));
    ASSERT_TRUE(quotesim::BuildPopAnnouncementDb(quotesim::PopAnnouncements(FixedNow()), key, whole));
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool arrives;       // the transfer itself succeeds (result 1) and the file is written
        const char* trace;  // what the debug output says
    };
    const Case cases[] = {
        {"missing", [] {}, false, "the announcements did not arrive"},
        {"transfer cut",
         [&] {
             data.SetFile("data/pop/1201_3.db", whole, 1765760000);
             http.SetFault(quotesim::DataServer::kPath, {.cutAfter = 200});
         },
         false, "the announcements did not arrive"},
        {"database cut",
         [&] { data.SetFile("data/pop/1201_3.db", whole.substr(0, whole.size() / 2), 1765760000); }, true,
         "pop-up messages: the announcements"},
    };
    const char* was = std::getenv("MKTDESK_DEBUG");
    const std::string before = was ? was : "";
    setenv("MKTDESK_DEBUG", "1", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http.ClearFaults();
        c.serve();
        const size_t asked = data.Queries().size();
        ::testing::internal::CaptureStderr();
        CPopMsgDlg* service = StartShown();
        const bool reported = service && PumpUntil([&] { return service->DownloadReports() > 0; }, 15000);
        const std::string trace = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(service, nullptr);
        ASSERT_TRUE(reported);
        EXPECT_GT(data.Queries().size(), asked);
        EXPECT_EQ(service->LastDownloadResult() == 1, c.arrives) << service->LastDownloadResult();
        EXPECT_EQ(service->List()->GetItemCount(), 0);
        EXPECT_EQ(std::filesystem::exists(LocalFile()), c.arrives);
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        CPopMsgDlg::delete_this();
        std::filesystem::remove(LocalFile());
    }
    if (was)
        setenv("MKTDESK_DEBUG", before.c_str(), 1);
    else
        unsetenv("MKTDESK_DEBUG");
}

TEST_F(AnnouncementDownloadTest, NoDownloaderNoRequest) {
    g_MyThreadDownFileNews = nullptr;
    quotesim::InstallPopAnnouncements(data, FixedNow());
    CPopMsgDlg* service = StartShown();
    ASSERT_NE(service, nullptr);
    platform::display::headless::PumpPending(300);
    EXPECT_TRUE(data.Queries().empty());
    EXPECT_EQ(service->List()->GetItemCount(), 0);
}

}  // namespace
