/*
 * Moves the system settings between the global g_MySysConfig and config_sys.ini in the program
 * folder, and checks both directions. A test puts the file in a known state, or leaves it absent,
 * then calls g_MyLoadSysConfig, looks at the global, calls g_MySaveSysConfig and looks at the
 * file. Loading also reads g_MySysVerType and sets g_UseNewFundMode, so the edition has to be set
 * before the load. The tests share these globals and the one file, which is why the fixture resets
 * them around each test.
 */
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/SysConfig.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SysConfigTest : public testing::Test {
protected:
    void SetUp() override {
        m_file = testsupport::ProgramFolder() / "config_sys.ini";
        std::filesystem::remove(m_file);
        // An edition of 701 or 702 left by another test would force IsShowScrollBar to 0 on load
        // and break the expected defaults.
        g_MySysVerType = 0;
        g_UseNewFundMode = 0;
    }
    void TearDown() override {
        std::filesystem::remove(m_file);
        g_MySysVerType = 0;
        g_MySysConfig = SysConfig{};
    }

    std::filesystem::path m_file;
};

// Compares field by field and gives one bool, so a failure does not say which field differs. A
// field added to SysConfig has to be added here too, or the round trip passes without checking it.
bool SameConfig(const SysConfig& a, const SysConfig& b) {
    return a.IsShowOLUpDownPrice == b.IsShowOLUpDownPrice && a.IsShowOLTradeChange == b.IsShowOLTradeChange &&
           a.IsShowOLColorVol == b.IsShowOLColorVol && a.IsShowHisOftenTech == b.IsShowHisOftenTech &&
           a.IsAutoConnectSvr == b.IsAutoConnectSvr && a.IsTableSelBlodBar == b.IsTableSelBlodBar &&
           a.IsExitPopMsg == b.IsExitPopMsg && a.IsReceiveInfoPop == b.IsReceiveInfoPop &&
           a.RefreshStatusTime == b.RefreshStatusTime && a.MulStockChartCount == b.MulStockChartCount &&
           a.IsShowScrollBar == b.IsShowScrollBar && a.IsShowLeftNavigation == b.IsShowLeftNavigation &&
           a.isShowNavKLine == b.isShowNavKLine && a.isRepaceVolMoney == b.isRepaceVolMoney &&
           a.isNewFundMoney == b.isNewFundMoney;
}

TEST_F(SysConfigTest, MissingFileLoadsDefaultsAndSaveWritesAllKeys) {
    g_MyLoadSysConfig();
    const SysConfig& c = g_MySysConfig;
    EXPECT_TRUE(SameConfig(c, appstate::DefaultSysConfig()));
    EXPECT_EQ(c.IsReceiveInfoPop, 1);
    EXPECT_EQ(c.IsShowScrollBar, 1);
    EXPECT_EQ(c.RefreshStatusTime, 3);
    EXPECT_EQ(c.MulStockChartCount, 9);
    EXPECT_EQ(c.IsExitPopMsg, 0);
    EXPECT_EQ(c.isNewFundMoney, 0);

    g_MySaveSysConfig();
    // Comparing the whole file pins the key order, the CRLF line ends and the section name, so
    // adding or moving a key in the save means changing this text.
    EXPECT_EQ(testsupport::ReadBytes(m_file),
              "[系统参数配置]\r\n"
              "IsShowOLUpDownPrice=0\r\n"
              "IsShowOLTradeChange=0\r\n"
              "IsShowOLColorVol=0\r\n"
              "IsShowHisOftenTech=0\r\n"
              "IsAutoConnectSvr=0\r\n"
              "IsTableSelBlodBar=0\r\n"
              "IsReceiveInfoPop=1\r\n"
              "IsExitPopMsg=0\r\n"
              "RefreshStatusTime=3\r\n"
              "MulStockChartCount=9\r\n"
              "IsShowScrollBar=1\r\n"
              "IsShowLeftNavigation=0\r\n"
              "isShowNavKLine=0\r\n"
              "isRepaceVolMoney=0\r\n"
              "isNewFundMoney=0\r\n");
}

TEST_F(SysConfigTest, SaveAndLoadRoundTrip) {
    SysConfig c{};
    // All values but IsShowOLColorVol differ from the defaults, so a key that is not saved or not
    // read comes back as its default and fails the comparison.
    c.IsShowOLUpDownPrice = 1;
    c.IsShowOLTradeChange = 1;
    c.IsShowOLColorVol = 0;
    c.IsShowHisOftenTech = 1;
    c.IsAutoConnectSvr = 1;
    c.IsTableSelBlodBar = 1;
    c.IsExitPopMsg = 1;
    c.IsReceiveInfoPop = 0;
    c.RefreshStatusTime = 9;
    c.MulStockChartCount = 16;
    c.IsShowScrollBar = 0;
    c.IsShowLeftNavigation = 1;
    c.isShowNavKLine = 1;
    c.isRepaceVolMoney = 1;
    c.isNewFundMoney = 1;
    g_MySysConfig = c;
    g_MySaveSysConfig();

    // Clearing the global makes sure the values compared below come from the file.
    g_MySysConfig = SysConfig{};
    g_MyLoadSysConfig();
    EXPECT_TRUE(SameConfig(g_MySysConfig, c));
    // The load copies isNewFundMoney into g_UseNewFundMode; the save leaves the mode alone.
    EXPECT_EQ(g_UseNewFundMode, 1);

    // A change made in the dialog does not switch the fund-flow chart before the next load.
    g_MySysConfig.isNewFundMoney = 0;
    g_MySaveSysConfig();
    EXPECT_EQ(g_UseNewFundMode, 1);
    g_MyLoadSysConfig();
    EXPECT_EQ(g_UseNewFundMode, 0);
}

TEST_F(SysConfigTest, EightBitFieldsKeepTheLowEightBits) {
    testsupport::WriteBytes(m_file,
                            "[系统参数配置]\r\nRefreshStatusTime=300\r\nMulStockChartCount=-4\r\n"
                            "IsExitPopMsg=1\r\n[UsedIndicator]\r\n指标0=MACD\r\n");
    g_MyLoadSysConfig();
    // 300 is 256 + 44, so the low eight bits give 44. -4 fits a signed eight-bit field and keeps
    // its sign.
    EXPECT_EQ(g_MySysConfig.RefreshStatusTime, 44);
    EXPECT_EQ(g_MySysConfig.MulStockChartCount, -4);
    EXPECT_EQ(g_MySysConfig.IsExitPopMsg, 1);
    EXPECT_EQ(g_MySysConfig.IsReceiveInfoPop, 1);  // missing key: its default

    g_MySaveSysConfig();
    CINIOperater ini(g_MyGetFilePath(FILE_CONFIG_SYS));
    // The save writes the narrowed value, so the 300 in the file is replaced by 44.
    EXPECT_EQ(ini.GetString("系统参数配置", "RefreshStatusTime", ""), CString("44"));
    EXPECT_EQ(ini.GetString("系统参数配置", "MulStockChartCount", ""), CString("-4"));
    // The other section of the file is left as it was.
    EXPECT_EQ(ini.GetString("UsedIndicator", "指标0", ""), CString("MACD"));
}

TEST_F(SysConfigTest, Editions701And702NeverShowTheScrollBar) {
    testsupport::WriteBytes(m_file, "[系统参数配置]\r\nIsShowScrollBar=1\r\n");
    for (int edition : {701, 702}) {
        SCOPED_TRACE(edition);
        g_MySysVerType = edition;
        g_MyLoadSysConfig();
        EXPECT_EQ(g_MySysConfig.IsShowScrollBar, 0);
    }
    // Here the global holds 0, forced by edition 702, and saving it overwrites the 1 in the file.
    g_MySaveSysConfig();
    g_MySysVerType = 700;
    g_MyLoadSysConfig();
    EXPECT_EQ(g_MySysConfig.IsShowScrollBar, 0);  // saved as 0 by the 702 run

    // With 1 in the file again, edition 700 loads 1, which shows that the 0 above came from the
    // file and not from the edition.
    testsupport::WriteBytes(m_file, "[系统参数配置]\r\nIsShowScrollBar=1\r\n");
    g_MyLoadSysConfig();
    EXPECT_EQ(g_MySysConfig.IsShowScrollBar, 1);
}

}  // namespace
