// The radars keep their switches and settings in the user's settings file: what a radar was told
// (switched, settings confirmed) is there for the next start, read when the radar is set up; lines
// that do not read are left out and the others kept.
#include "ShellhostTest.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarSettings.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shelltest {
namespace {

class RadarSettingsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Forget();
    }
    void TearDown() override {
        Forget();
        UiFixture::TearDown();
    }
    static void Forget() {
        const CString file = sweepview::RadarSettingsFile();
        WritePrivateProfileString("市场雷达", nullptr, nullptr, file.GetString());
        WritePrivateProfileString("条件预警", nullptr, nullptr, file.GetString());
    }
};

UserRadarCondition AlertCondition(LONG id, BYTE kind, int bits, float a, float b = 0, float c = 0,
                                  float d = 0) {
    UserRadarCondition r;
    r.lStockID = id;
    r.nKind = kind;
    r.nBits = bits;
    r.fValue[0] = a;
    r.fValue[1] = b;
    r.fValue[2] = c;
    r.fValue[3] = d;
    return r;
}

TEST_F(RadarSettingsTest, TheUserAlertsSwitchAndConditionsAreThereAtTheNextStart) {
    {
        CUserRadar first;
        first.InitDialog(nullptr);
        EXPECT_EQ(first.m_bOn, 0);
        EXPECT_TRUE(first.m_arrCondition.empty());
        // As the child view switches it on and sets a condition.
        first.m_bOn = 1;
        first.m_arrCondition = {AlertCondition(600000, 1, 0x1 | 0x100000, 14.5f),
                                AlertCondition(1000001, 2, 0x10 | 0x1000, 0, 8.25f, 0, 3)};
        first.UpdateCondition();
        first.SendData();
    }
    CUserRadar next;
    next.InitDialog(nullptr);
    EXPECT_EQ(next.m_bOn, 1);
    ASSERT_EQ(next.m_arrCondition.size(), 2u);
    EXPECT_EQ(next.m_nActiveConditions, 2u) << "in effect from the start";
    float upper = 0, lower = 0;
    EXPECT_NE(next.GetUpDownPric(600000, &upper, &lower), 0);
    EXPECT_EQ(upper, 14.5f);
    EXPECT_EQ(next.GetUpDownPric(1000001, &upper, &lower), 1);
    EXPECT_EQ(lower, 8.25f);
    const UserRadarCondition& second = next.m_arrCondition[1];
    EXPECT_EQ(second.nKind, 2);
    EXPECT_EQ(second.nBits, 0x10 | 0x1000);
    EXPECT_EQ(second.fValue[3], 3.0f);

    // Switched off: the conditions stay, the switch is off at the next start.
    next.m_bOn = 0;
    next.RemoveData();
    CUserRadar third;
    third.InitDialog(nullptr);
    EXPECT_EQ(third.m_bOn, 0);
    EXPECT_EQ(third.m_arrCondition.size(), 2u);
}

TEST_F(RadarSettingsTest, TheMarketRadarsSwitchAndKindsAreThereAtTheNextStart) {
    {
        CRadar first;
        first.InitDialog(nullptr);
        EXPECT_EQ(first.m_bOn, 0);
        EXPECT_EQ(first.m_dwCondition, 0x3Fu);
        first.m_dwPendingCondition = 0x14;
        first.SetCondition();
        first.m_bOn = 1;
        first.SendData();
    }
    CRadar next;
    next.InitDialog(nullptr);
    EXPECT_EQ(next.m_bOn, 1);
    EXPECT_EQ(next.m_dwCondition, 0x14u);
    EXPECT_EQ(next.m_dwPendingCondition, 0x14u) << "the settings dialog shows them";
}

TEST_F(RadarSettingsTest, LinesThatDoNotReadAreLeftOutAndTheOthersKept) {
    const CString file = sweepview::RadarSettingsFile();
    const char section[] =
        "打开=1\0"
        "600000=1,1,14.5,0,0,0\0"
        "600001=1,1,14.5,0,0\0"  // five numbers
        "abc=1,1,14.5,0,0,0\0"
        "1000002=3,65536,0,0,0,0\0"
        "600003=1,2,14.5,0,0,0\0"  // a bit no switch has
        "600000=2,16,0,9,0,0\0";   // a second line of a stock
    ASSERT_TRUE(WritePrivateProfileSection("条件预警", section, file.GetString()));
    const sweepview::UserAlertSettings read = sweepview::LoadUserAlertSettings();
    EXPECT_EQ(read.on, 1);
    ASSERT_EQ(read.conditions.size(), 2u);
    EXPECT_EQ(read.conditions[0].lStockID, 600000);
    EXPECT_EQ(read.conditions[0].nBits, 0x1);
    EXPECT_EQ(read.conditions[1].lStockID, 1000002);
    EXPECT_EQ(read.conditions[1].nBits, 0x10000);
}

TEST(RadarConditionLineTest, ReadsOnlyWhatTheAlertEditorCouldHaveWritten) {
    struct Case {
        const char* key;
        const char* value;
        bool reads;
        int bits = 0;
    };
    const Case cases[] = {
        {"600000", "1,1,14.5,0,0,0", true, 0x1},
        {" 600000 ", " 1 , 17 , 14.5 , 9 , 0 , 0 ", true, 0x11},
        {"1399001", "3,1114384,0,0,2.5,3,", false},  // a seventh field
        {"600000", "1,1,0,0,0,0", true, 0},          // a threshold switch without its threshold
        {"600000", "2,1048576,0,0,0,0", true, 0x100000},
        {"0", "1,1,14.5,0,0,0", false},
        {"-600000", "1,1,14.5,0,0,0", false},
        {"123456789", "1,1,14.5,0,0,0", false},
        {"60a000", "1,1,14.5,0,0,0", false},
        {"600000", "0,1,14.5,0,0,0", false},  // kinds count from 1
        {"600000", "4,1,14.5,0,0,0", false},
        {"600000", "1,2,14.5,0,0,0", false},
        {"600000", "1,1,-14.5,0,0,0", false},
        {"600000", "1,1,nan,0,0,0", false},
        {"600000", "1,1,1e9,0,0,0", false},
        {"600000", "1,1,14.5x,0,0,0", false},
        {"600000", "", false},
    };
    for (const Case& c : cases) {
        const std::optional<UserRadarCondition> read = sweepview::ReadCondition(c.key, c.value);
        EXPECT_EQ(read.has_value(), c.reads) << c.key << "=" << c.value;
        if (read && c.reads) {
            EXPECT_EQ(read->nBits, c.bits) << c.key << "=" << c.value;
        }
    }
    // What is written reads back the same.
    const UserRadarCondition written = AlertCondition(1000001, 2, 0x10 | 0x1000 | 0x10000, 0, 8.25f, 0, 3.5f);
    const std::optional<UserRadarCondition> back =
        sweepview::ReadCondition("1000001", sweepview::ConditionValue(written).GetString());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->nKind, written.nKind);
    EXPECT_EQ(back->nBits, written.nBits);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back->fValue[i], written.fValue[i]) << i;
}

}  // namespace
}  // namespace shelltest
