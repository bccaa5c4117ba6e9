// The start-up reading of the configuration files into the globals, the program-folder rule of
// the external program paths, the start-up layout setting and the working folders.

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/LoginSettings.h"
#include "src/mktdesk/Config.h"

#include "platform/afx/App.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appstate::InitExePath());
        for (const char* file : {"config_custom.ini", "config_svr.ini", "config_main.ini"})
            fs::remove(testsupport::ProgramFolder() / file);
    }
    void TearDown() override { SetUp(); }

    static void Write(const char* file, const std::string& text) {
        testsupport::WriteBytes(testsupport::ProgramFolder() / file, text);
    }
    static std::string Exe() { return g_MyExePath; }
};

TEST_F(ConfigTest, MissingFilesGiveTheDefaults) {
    ASSERT_EQ(mktdesk::ReadStartupConfig(nullptr), 1);
    EXPECT_EQ(g_MyCurTradeDate, 20110112);
    EXPECT_STREQ(g_MyExternalTradeExe, "");
    EXPECT_EQ(g_MyHQType, 1);
    EXPECT_EQ(g_MyProxyType, 0);
    EXPECT_EQ(g_MyProxyPort, 1080);
    EXPECT_STREQ(g_MySysPopInfo, "提示信息");
    EXPECT_STREQ(g_MyUIStyle, "传统配色");
    EXPECT_STREQ(g_MyF10URL, "");
    EXPECT_EQ(g_MyF10Port, 80);
    EXPECT_EQ(g_MyNewsPort, 80);
    EXPECT_EQ(g_MyWebDataPort, 80);
    EXPECT_EQ(g_MyIsConnectedInfoSvr, 1);
    EXPECT_EQ(std::string(g_MyConfigFile), Exe() + "config_main.ini");
    EXPECT_GT(g_MySystemDate, 20000101);
    EXPECT_NE(g_MyCursorArrow, nullptr);
}

// The application frees its profile name when it ends (the program's application object is a
// static, ended at exit): the name must be its own copy, and a second reading replaces it.
TEST_F(ConfigTest, TheApplicationOwnsItsProfileName) {
    {
        CWinApp app;
        ASSERT_EQ(mktdesk::ReadStartupConfig(&app), 1);
        ASSERT_EQ(mktdesk::ReadStartupConfig(&app), 1);
        EXPECT_STREQ(app.m_pszProfileName, g_MyConfigFile);
        EXPECT_NE(static_cast<const void*>(app.m_pszProfileName), static_cast<const void*>(g_MyConfigFile));
    }  // ends here, freeing the name
}

TEST_F(ConfigTest, UserProxyAndProfileValues) {
    Write("config_custom.ini",
          "[基本配置]\n交易日期=20240315\n用户ID=trader01\n"
          "[启用代理]\n类型=2\n地址=proxy.example\n端口=70000\n用户ID=puser\n密码=secret\n"
          "[用户自定义]\n配色方案=黑白配色\n");
    Write("config_main.ini", "[登录配置]\nHQ类型=3\n");
    ASSERT_EQ(mktdesk::ReadStartupConfig(nullptr), 1);
    EXPECT_EQ(g_MyCurTradeDate, 20240315);
    EXPECT_STREQ(g_MyUserCode, "trader01");
    EXPECT_EQ(g_MyHQType, 3);
    EXPECT_EQ(g_MyProxyType, 2);
    EXPECT_STREQ(g_MyProxyAddr, "proxy.example");
    // Only the low 16 bits of the port are kept.
    EXPECT_EQ(static_cast<unsigned short>(g_MyProxyPort), 70000 & 0xFFFF);
    EXPECT_STREQ(g_MyProxyUserName, "puser");
    EXPECT_STREQ(g_MyProxyUserPw, "secret");  // a clear value of an earlier installation
    EXPECT_STREQ(g_MyUIStyle, "黑白配色");

    // The login dialogs store the password protected; the start-up reads it back in clear.
    const CString stored = datalink::ProtectPassword("s3cret!");
    ASSERT_STRNE(stored.GetString(), "s3cret!");
    Write("config_custom.ini", std::string("[启用代理]\n类型=1\n密码=") + stored.GetString() + "\n");
    ASSERT_EQ(mktdesk::ReadStartupConfig(nullptr), 1);
    EXPECT_STREQ(g_MyProxyUserPw, "s3cret!");
}

// Where the eight information-server values come from.
TEST_F(ConfigTest, InformationServersComeFromOneFileAsAWhole) {
    const std::string customServers =
        "f10服务器PORT=81\n新闻服务器IP=news.custom\n新闻服务器PORT=82\nweb服务器IP=web.custom\n"
        "web服务器PORT=83\nweb数据服务器IP=data.custom\nweb数据服务器PORT=84\n";
    Write("config_svr.ini",
          "[web行情服务器列表1]\nf10服务器IP=f10.list\nf10服务器PORT=91\n新闻服务器IP=news.list\n"
          "新闻服务器PORT=92\nweb服务器IP=web.list\nweb数据服务器IP=data.list\n");

    // An empty company-text server takes all eight from the list, even where the user file has
    // the other seven.
    Write("config_custom.ini", "[基本配置]\nf10服务器IP=\n" + customServers);
    mktdesk::ReadStartupConfig(nullptr);
    EXPECT_STREQ(g_MyF10URL, "f10.list");
    EXPECT_EQ(g_MyF10Port, 91);
    EXPECT_STREQ(g_MyNewsAddr, "news.list");
    EXPECT_EQ(g_MyNewsPort, 92);
    EXPECT_STREQ(g_MyWebAddr, "web.list");
    EXPECT_EQ(g_MyWebPort, 80);  // missing in the list: the default
    EXPECT_STREQ(g_MyWebDataAddr, "data.list");

    Write("config_custom.ini", "[基本配置]\nf10服务器IP=f10.custom\n" + customServers);
    mktdesk::ReadStartupConfig(nullptr);
    EXPECT_STREQ(g_MyF10URL, "f10.custom");
    EXPECT_EQ(g_MyF10Port, 81);
    EXPECT_STREQ(g_MyNewsAddr, "news.custom");
    EXPECT_EQ(g_MyWebPort, 83);
    EXPECT_STREQ(g_MyWebDataAddr, "data.custom");
    EXPECT_EQ(g_MyWebDataPort, 84);
}

TEST_F(ConfigTest, ProgramFolderRuleOfTheExternalPrograms) {
    struct Case {
        const char* stored;
        std::string expected;
    };
    const Case cases[] = {
        {"EXEPATH\\trade\\委托.exe", Exe() + "trade\\委托.exe"},
        {"ExePath/spot.exe", Exe() + "spot.exe"},
        // The character after the word is always dropped.
        {"exepathtrade.exe", Exe() + "rade.exe"},
        {"exepath", Exe()},
        {"D:\\soft\\exepath\\trade.exe", "D:\\soft\\exepath\\trade.exe"},
        {"exepat.exe", "exepat.exe"},
    };
    for (const Case& c : cases) {
        Write("config_custom.ini",
              std::string("[基本配置]\n现货委托=") + c.stored + "\n现货行情=" + c.stored + "\n");
        mktdesk::ReadStartupConfig(nullptr);
        EXPECT_EQ(std::string(g_MyExternalTradeExe), c.expected) << c.stored;
        EXPECT_EQ(std::string(g_MyExternalSpotPriceExe), c.expected) << c.stored;
    }
}

TEST_F(ConfigTest, OverLongValuesAreCutOnACharacterBoundary) {
    std::string code;
    for (int i = 0; i < 20; ++i) code += "用户";  // 80 bytes
    Write("config_custom.ini", "[基本配置]\n用户ID=" + code + "\n");
    mktdesk::ReadStartupConfig(nullptr);
    // 31 bytes fit; the last character would be split, so 30 are kept.
    EXPECT_EQ(std::strlen(g_MyUserCode), 30u);
    EXPECT_EQ(std::string(g_MyUserCode), code.substr(0, 30));
}

TEST_F(ConfigTest, StartupLayoutSetting) {
    struct Case {
        const char* file;  // null: no file
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"[基本配置]\nentery_layout=none\n", ""},
        {"[基本配置]\n", ""},
        {"[基本配置]\nentery_layout=\n", ""},
        {"[基本配置]\nentery_layout=K9\n", "K9"},
    };
    for (const Case& c : cases) {
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
        if (c.file) Write("config_custom.ini", c.file);
        EXPECT_EQ(std::string(g_MyGetEnteryLayout().GetString()), c.expected)
            << (c.file ? c.file : "no file");
    }
    const CINIOperater ini(mktdesk::CustomFileOfProgram());
    g_MySetEnteryLayout("");
    EXPECT_EQ(std::string(ini.GetString("基本配置", "entery_layout", "").GetString()), "none");
    g_MySetEnteryLayout("F12");
    EXPECT_EQ(std::string(ini.GetString("基本配置", "entery_layout", "").GetString()), "F12");
    EXPECT_EQ(std::string(g_MyGetEnteryLayout().GetString()), "F12");
}

TEST_F(ConfigTest, WorkingFoldersAreCreatedBelowTheProgramFolder) {
    ASSERT_EQ(mktdesk::CreateWorkingFolders(), 1);
    int found = 0;
    for (const char* folder : mktdesk::kWorkingFolders) {
        const std::string native = platform::ToNativePath((Exe() + folder).c_str());
        if (fs::is_directory(native))
            ++found;
        else
            ADD_FAILURE() << native;
    }
    EXPECT_EQ(found, 110);
    EXPECT_TRUE(fs::is_directory(testsupport::ProgramFolder() / "data" / "infofile" /
                                 testsupport::U8(u8"机构评测") / "other"));
    EXPECT_TRUE(
        fs::is_directory(testsupport::ProgramFolder() / "data" / "group" / testsupport::U8(u8"自选")));
    // A second run accepts the folders that exist.
    EXPECT_EQ(mktdesk::CreateWorkingFolders(), 1);
}

TEST_F(ConfigTest, NothingIsReadOrCreatedWithoutAProgramFolder) {
    const std::string saved = g_MyExePath;
    g_MyExePath[0] = '\0';
    EXPECT_EQ(mktdesk::ReadStartupConfig(nullptr), 0);
    EXPECT_EQ(mktdesk::CreateWorkingFolders(), 0);
    std::strcpy(g_MyExePath, saved.c_str());
}

// Settings files damaged or unreadable since the last run are set aside before anything reads
// them, and one box at start names each with its copy: the readable settings stay, and a
// settings file the user may not read is replaced by a fresh one when the settings are saved.
TEST_F(ConfigTest, DamagedAndUnreadableSettingsAreSaidInOneBoxAtStart) {
    const fs::path sys = testsupport::ProgramFolder() / "config_sys.ini";
    const fs::path custom = testsupport::ProgramFolder() / "config_custom.ini";
    Write("config_sys.ini", "[系统参数配置]\r\nMulStockChartCount=16\r\n");
    fs::permissions(sys, fs::perms::none);
    const std::string cut = "[基本配置]\r\n交易日期=20240105\r\n现货行";
    Write("config_custom.ini", cut);
    std::vector<platform::ui::MessageBoxInfo> boxes;
    {
        platform::ui::ScopedMessageBoxResponder answer([&](const platform::ui::MessageBoxInfo& box) {
            boxes.push_back(box);
            return IDOK;
        });
        const testsupport::WithoutFileOverride asUser;
        ASSERT_EQ(mktdesk::ReadStartupConfig(nullptr), 1);
    }
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& said = boxes[0].text;
    const std::string sysShown = platform::ShownPath(Exe() + "config_sys.ini");
    const std::string customShown = platform::ShownPath(Exe() + "config_custom.ini");
    EXPECT_NE(said.find(sysShown + " 无法读取(拒绝访问)，原文件已另存为 " + sysShown + ".bak"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(customShown + " 已损坏，原文件已另存为 " + customShown + ".bak"), std::string::npos)
        << said;
    EXPECT_EQ(g_MyCurTradeDate, 20240105) << "the whole lines are read";
    EXPECT_EQ(testsupport::ReadBytes(custom.string() + ".bak"), cut);
    EXPECT_EQ(testsupport::ReadBytes(custom), "[基本配置]\r\n交易日期=20240105\r\n");
    // The user's next settings reach a fresh file; the one set aside keeps its bits.
    g_MySaveSysConfig();
    EXPECT_EQ(CINIOperater(Exe().c_str() + std::string("config_sys.ini"))
                  .GetInt("系统参数配置", "MulStockChartCount", 0),
              g_MySysConfig.MulStockChartCount);
    fs::permissions(sys.string() + ".bak", fs::perms::owner_read);
    EXPECT_EQ(testsupport::ReadBytes(sys.string() + ".bak"), "[系统参数配置]\r\nMulStockChartCount=16\r\n");
    for (const fs::path& p : {sys, custom}) {
        fs::remove(p);
        fs::remove(p.string() + ".bak");
    }
}

// A save the program was killed in leaves its temporary file beside the user's file; the next
// start removes it and leaves the user's files alone.
TEST_F(ConfigTest, TheStartRemovesTemporaryFilesOfASaveCutOff) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string tail = "." + std::to_string(child) + ".8.tmp";
    const fs::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
    const std::vector<fs::path> left = {uic / (testsupport::U8(u8".传统配色.uic") + tail),
                                        testsupport::ProgramFolder() / (".config_sys.ini" + tail),
                                        testsupport::ProgramFolder() / "data" / "group" /
                                            testsupport::U8(u8"自选") /
                                            (testsupport::U8(u8".自选.blk") + tail)};
    for (const fs::path& p : left) testsupport::WriteBytes(p, "half");
    testsupport::WriteBytes(uic / testsupport::U8(u8"传统配色.uic"), std::string(256, '\0'));
    ASSERT_EQ(mktdesk::CreateWorkingFolders(), 1);
    for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(uic / testsupport::U8(u8"传统配色.uic")));
}

}  // namespace
