// The settings file "config_cost.ini": defaults written when it carries no flag, keys read under
// flag 1 (a missing one gives -1), any other flag leaving everything alone, and a round trip.
#include "src/chipdist/CostConfig.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using chipdist::CostConfigDefaults;
using chipdist::ReadCostConfig;
using chipdist::WriteCostConfig;

class CostConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_MyUiColor[7] = RGB(7, 70, 170);
        g_MyUiColor[9] = RGB(9, 90, 190);
        path = chipdist::CostConfigPath();
        DeleteFile(path);
    }
    void TearDown() override { DeleteFile(path); }
    std::string Value(const char* section, const char* key) const {
        char text[64] = {};
        GetPrivateProfileString(section, key, "<none>", text, sizeof text, path);
        return text;
    }
    CString path;
};

TEST_F(CostConfigTest, DefaultsAreTheBuiltInValuesAndTheSchemeColours) {
    const tagCostConfig d = CostConfigDefaults();
    const int32_t want[14] = {100,
                              255,
                              50,
                              8421631,
                              20,
                              8388863,
                              100,
                              8552960,
                              14778496,
                              1973990,
                              7242470,
                              12607488,
                              static_cast<int32_t>(RGB(9, 90, 190)),
                              static_cast<int32_t>(RGB(7, 70, 170))};
    const int32_t* got = &d.nDay1;
    for (int i = 0; i < 14; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_F(CostConfigTest, AFileWithoutTheFlagIsWrittenWithTheDefaults) {
    WritePrivateProfileString("INDEX_DAY_CONFIG", "nDay1", "7", path);  // no flag: ignored
    tagCostConfig c{};
    ReadCostConfig(path, c);
    const tagCostConfig d = CostConfigDefaults();
    EXPECT_EQ(0, std::memcmp(&c, &d, sizeof c));
    EXPECT_EQ(Value("CONST_FLAG", "FIRST_FLAG_NEW"), "1");
    EXPECT_EQ(Value("INDEX_DAY_CONFIG", "nDay1"), "100");
    EXPECT_EQ(Value("INDEX_DAY_CONFIG", "colDay4"), "8552960");
    EXPECT_EQ(Value("INDEX_OTHER_CONFIG", "colWin"), std::to_string(RGB(9, 90, 190)));
    EXPECT_EQ(Value("INDEX_OTHER_CONFIG", "colLost"), std::to_string(RGB(7, 70, 170)));
}

// The defaults reach the file in one rewrite per section, not one per key: a first chart with the
// cost distribution does not wait for fifteen replacements of the file.
TEST_F(CostConfigTest, TheDefaultsAreWrittenInOneRewritePerSection) {
    testsupport::FileWrites writes(testsupport::ProgramFolder());
    tagCostConfig c{};
    ReadCostConfig(path, c);
    EXPECT_EQ(writes.Of("config_cost.ini"), 3);
    // The same file as the keys written one by one, in the order they are listed.
    const char* keys[] = {"nDay1", "colDay1", "nDay2", "colDay2", "nDay3", "colDay3", "nDay4", "colDay4"};
    const char* others[] = {"colPriceCur", "col20pes", "col50pes", "col80pes", "colWin", "colLost"};
    const CString expected = CString(g_MyExePath) + "cost_by_key.ini";
    WritePrivateProfileString("CONST_FLAG", "FIRST_FLAG_NEW", "1", expected);
    const int32_t* field = &c.nDay1;
    for (const char* key : keys)
        WritePrivateProfileString("INDEX_DAY_CONFIG", key, std::to_string(*field++).c_str(), expected);
    for (const char* key : others)
        WritePrivateProfileString("INDEX_OTHER_CONFIG", key, std::to_string(*field++).c_str(), expected);
    EXPECT_EQ(testsupport::ReadBytes(testsupport::ProgramFolder() / "config_cost.ini"),
              testsupport::ReadBytes(testsupport::ProgramFolder() / "cost_by_key.ini"));
    DeleteFile(expected);
}

TEST_F(CostConfigTest, FlagDecidesWhatIsRead) {
    const struct {
        const char* flag;
        const char* nDay2;  // null: key missing
        int32_t wantDay2;
        int32_t wantDay1;
    } cases[] = {
        {"1", "33", 33, 100},     // every key read
        {"1", nullptr, -1, 100},  // a missing key reads -1
        {"1", "abc", 0, 100},     // text that is no number reads as atoi does
        {"0", "33", 55, 55},      // another flag: the record keeps its values, the file stays
    };
    for (const auto& k : cases) {
        DeleteFile(path);
        tagCostConfig full = CostConfigDefaults();
        WriteCostConfig(path, full);
        WritePrivateProfileString("CONST_FLAG", "FIRST_FLAG_NEW", k.flag, path);
        WritePrivateProfileString("INDEX_DAY_CONFIG", "nDay2", k.nDay2, path);
        tagCostConfig c = CostConfigDefaults();
        c.nDay1 = c.nDay2 = 55;
        ReadCostConfig(path, c);
        EXPECT_EQ(c.nDay2, k.wantDay2) << k.flag << " " << (k.nDay2 ? k.nDay2 : "-");
        EXPECT_EQ(c.nDay1, k.wantDay1) << k.flag;
        EXPECT_EQ(Value("CONST_FLAG", "FIRST_FLAG_NEW"), k.flag) << "reading never rewrites a flagged file";
    }
}

TEST_F(CostConfigTest, WrittenSettingsReadBack) {
    tagCostConfig c = CostConfigDefaults();
    c.nDay1 = 1999;
    c.nDay4 = -1;
    c.colDay2 = static_cast<int32_t>(RGB(1, 2, 3));
    c.colLost = static_cast<int32_t>(0x00FFFFFF);
    WriteCostConfig(path, c);
    tagCostConfig back{};
    ReadCostConfig(path, back);
    EXPECT_EQ(0, std::memcmp(&c, &back, sizeof c));
}

}  // namespace
