#pragma once
// The fixture of the notice service's window tests: skin images and keys installed, the clock
// fixed at 2025-12-15 12:00, a message service that refuses every connection; afterwards the
// service is gone and the files it writes are removed.

#include "ShellhostTest.h"

#include "src/appstate/GlobalState.h"
#include "src/notices/PopMsgDlg.h"
#include "src/notices/PopMsgFilterRule.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"

#include <ctime>
#include <filesystem>
#include <string>

class NoticesFixture : public shelltest::UiFixture {
protected:
    // The fixed clock.
    static time_t& FixedNow() {
        static time_t now = 0;
        return now;
    }

    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
        testsupport::InstallConfigKeys();
        std::tm parts{};
        parts.tm_year = 125;
        parts.tm_mon = 11;
        parts.tm_mday = 15;
        parts.tm_hour = 12;
        parts.tm_isdst = -1;
        FixedNow() = std::mktime(&parts);
        notices::SetClock([] { return FixedNow(); });
        const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::RefusingLoopbackPort());
        ::WritePrivateProfileString("VEXOURL", "MSGSERVER", refused.c_str(),
                                    (std::string(g_MyExePath) + "vexourl.ini").c_str());
    }
    void TearDown() override {
        CPopMsgDlg::delete_this();
        notices::SetClock(nullptr);
        std::filesystem::remove(testsupport::ProgramFolder() / "vexourl.ini");
        std::filesystem::remove(platform::ToNativePath(CPopMsgFilterRule::AnnouncementPath()));
        std::filesystem::remove(platform::ToNativePath(CPopMsgFilterRule::HistoryPath()));
        UiFixture::TearDown();
    }
};
