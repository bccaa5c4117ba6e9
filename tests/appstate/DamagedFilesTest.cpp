// Damaged settings files: set aside whole under a name the message gives, written again from
// their readable lines, so that their readable keys stay and the damaged ones read as missing.
#include "src/appstate/DamagedFiles.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class DamagedFilesTest : public testing::Test {
protected:
    void SetUp() override { fs::remove(Native()), fs::remove(Native(".bak")); }
    void TearDown() override { SetUp(); }
    static fs::path Native(const char* suffix = "") {
        return testsupport::ProgramFolder() / (std::string("settings.ini") + suffix);
    }
    static CString Path() { return CString(g_MyExePath) + "settings.ini"; }
};

TEST_F(DamagedFilesTest, ADamagedSettingsFileKeepsItsReadableKeys) {
    // Random bytes, then the section a writer appended behind them (as a login does).
    std::string damaged;
    for (int i = 0; i < 2048; ++i) damaged += static_cast<char>((i * 2654435761u) >> 9);
    damaged += "\n[基本配置]\r\n默认服务器IP=127.0.0.1\r\n默认服务器PORT=17709\r\n";
    testsupport::WriteBytes(Native(), damaged);
    const std::optional<appstate::DamagedFile> mended = appstate::MendDamagedProfile(Path());
    ASSERT_TRUE(mended.has_value());
    EXPECT_EQ(mended->keptAs, Path() + ".bak");
    EXPECT_EQ(testsupport::ReadBytes(Native(".bak")), damaged);
    const CINIOperater ini(Path());
    EXPECT_EQ(std::string(ini.GetString("基本配置", "默认服务器IP", "").GetString()), "127.0.0.1");
    EXPECT_EQ(ini.GetInt("基本配置", "默认服务器PORT", 0), 17709);
    // Mended once: the file is sound now and stays as it is.
    const std::string now = testsupport::ReadBytes(Native());
    EXPECT_FALSE(appstate::MendDamagedProfile(Path()).has_value());
    EXPECT_EQ(testsupport::ReadBytes(Native()), now);

    const CString message = appstate::DamagedFilesMessage({*mended}, "其余设置保留。");
    EXPECT_NE(std::string(message.GetString()).find(platform::ShownPath(Path().GetString()) + " 已损坏"),
              std::string::npos)
        << message.GetString();
    EXPECT_NE(std::string(message.GetString()).find(platform::ShownPath((Path() + ".bak").GetString())),
              std::string::npos);
    EXPECT_NE(std::string(message.GetString()).find("其余设置保留。"), std::string::npos);
}

TEST_F(DamagedFilesTest, SoundAndMissingFilesAreLeftAlone) {
    EXPECT_FALSE(appstate::MendDamagedProfile(Path()).has_value());
    EXPECT_FALSE(fs::exists(Native()));
    const std::string sound = "; 注释\r\n[基本配置]\r\n交易日期=20240105\r\nNoEquals\r\n\r\n";
    testsupport::WriteBytes(Native(), sound);
    EXPECT_FALSE(appstate::MendDamagedProfile(Path()).has_value());
    EXPECT_EQ(testsupport::ReadBytes(Native()), sound);
    EXPECT_FALSE(fs::exists(Native(".bak")));
}

}  // namespace
