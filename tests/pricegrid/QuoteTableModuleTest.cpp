// The quote table's column sets: the defaults per type, the stored sets of config_sys.ini and
// when they are read, refused or written.
#include "src/pricegrid/QuoteTableModule.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/INIOperater.h"
#include "src/stockdb/StrategyData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Each call makes a new accessor on the path from g_MyGetFilePath(16), so a check reads back
// through a different object from the one that wrote.
CINIOperater Ini() {
    return CINIOperater(g_MyGetFilePath(16));
}

std::vector<short> Ids(const CGridModule& m) {
    std::vector<short> ids;
    for (int i = 0; i < m.GetFieldCount(); ++i) ids.push_back(m.GetField(i)->m_nFieldID);
    return ids;
}

// The widths rise from 6 by one per column, so a width read from the grid tells which strategy
// column supplied it: 6 is the first added, 7 the second.
void AddStrategyColumns(CQuoteTableModule& m, int n) {
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "列%d", i);
        CStrategyFile::AddStratColumn(name, 6 + i, "number", "", m.m_Group.m_StrategyData.m_arrColumns,
                                      m.m_Group.m_StrategyData.m_arrRows);
    }
}

// Writes the ids 1000, 1001 and so on, which appear in none of the expected default sets, so a
// loaded set can be told from a default one. A missing index loses its FieldID key while
// FieldCOUNT still counts it; the default of -1 matches no index.
void Store(const char* section, int count, int missing = -1) {
    const CINIOperater ini = Ini();
    // Without this, storing 11 ids over an earlier 12 would leave the old FieldID11 behind.
    ini.DeleteSection(section);
    ini.WriteInt(section, "FieldCOUNT", count);
    for (int i = 0; i < count; ++i) {
        if (i == missing) continue;
        CString key;
        key.Format("FieldID%d", i);
        ini.WriteInt(section, key, 1000 + i);
    }
}

class QuoteTableModuleTest : public testing::Test {
protected:
    void SetUp() override {
        const CINIOperater ini = Ini();
        // Number 11 stands where type 1 would be, because the strategy set is stored under
        // QuoteTable11. Sets written by an earlier test would otherwise be loaded in place of the
        // defaults.
        for (int n : {0, 11, 2, 3, 4, 5}) {
            CString section;
            section.Format("QuoteTable%d", n);
            ini.DeleteSection(section);
        }
    }
};

TEST_F(QuoteTableModuleTest, DefaultsPerType) {
    CQuoteTableModule m;
    EXPECT_EQ(m.GetCurType(), -1);
    m.SetType(0);
    EXPECT_FALSE(Ini().HasKeys("QuoteTable-1")) << "the first switch saves nothing";
    EXPECT_EQ(m.GetFieldCount(), 27);
    EXPECT_EQ(m.m_bTitleSort, 1);
    const struct {
        short type;
        int count;
        std::vector<short> head;
    } cases[] = {
        {2, 16, {-2, -1, 63, 2, 5, 6, 140}},
        {3, 17, {-2, -1, 63, 2, 100, 100}},
        {4, 4, {-2, -1, 63, 2}},
        {5, 13, {-22, -21, 302, 308, 318}},
        {9, 0, {}},
    };
    for (const auto& c : cases) {
        m.SetType(c.type);
        EXPECT_EQ(m.GetFieldCount(), c.count) << c.type;
        const std::vector<short> ids = Ids(m);
        // Compares just the leading ids. Type 9 has an empty head, so its count of 0 carries the
        // check.
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), ids.begin())) << c.type;
    }
    // For a type without a column set the count is -1, although switching to it leaves a grid of 0
    // fields.
    EXPECT_EQ(m.GetTypeCount(9), -1);

    // Removes what the first module may have saved for type 0, so that the HasKeys check below
    // speaks for the add-on table alone.
    Ini().DeleteSection("QuoteTable0");
    CQuoteTableModule addon;
    addon.m_bAddon = 1;
    addon.SetType(0);
    // Two more than the 27 of the plain table, with ids 57 and 58 expected at indexes 3 and 4.
    ASSERT_EQ(addon.GetFieldCount(), 29);
    EXPECT_EQ(addon.GetField(3)->m_nFieldID, 57);
    EXPECT_EQ(addon.GetField(4)->m_nFieldID, 58);
    addon.SetType(2);
    EXPECT_FALSE(Ini().HasKeys("QuoteTable0")) << "the one-click table writes nothing";
}

TEST_F(QuoteTableModuleTest, StrategyTypeCountsAndStoredSets) {
    CQuoteTableModule m;
    AddStrategyColumns(m, 10);
    // The count follows the strategy data: 10 added columns give 12, and the 3 of the second
    // module give 5.
    EXPECT_EQ(m.GetTypeCount(1), 12);
    m.SetType(1);
    ASSERT_EQ(m.GetFieldCount(), 12);
    EXPECT_EQ(Ids(m), (std::vector<short>{-2, -1, 63, 2, 90, 91, 92, 95, 105, 98, 107, 99}));
    EXPECT_EQ(m.GetField(4)->m_nWidth, 6);
    m.SetType(4);  // saves [QuoteTable11]

    // The stored set has to be written after the switch to type 4, since leaving type 1 saves the
    // current columns into this same section.
    Store("QuoteTable11", 12);
    m.SetType(1);
    EXPECT_EQ(m.GetField(11)->m_nFieldID, 1011) << "a matching stored set is loaded";
    EXPECT_EQ(m.GetField(5)->m_nWidth, 7) << "widths of strategy columns";
    m.SetType(4);
    Store("QuoteTable11", 11);
    m.SetType(1);
    EXPECT_EQ(m.GetFieldCount(), 12);
    EXPECT_EQ(m.GetField(11)->m_nFieldID, 99) << "a count of 11 is ignored";

    CQuoteTableModule small;
    AddStrategyColumns(small, 3);
    EXPECT_EQ(small.GetTypeCount(1), 5);
    Store("QuoteTable11", 5);
    small.SetType(1);
    EXPECT_EQ(small.GetFieldCount(), 5);
    // Here the stored count equals the expected 5, yet the default id 90 stays where a loaded set
    // would show 1004.
    EXPECT_EQ(small.GetField(4)->m_nFieldID, 90) << "a count below 6 is refused";
    small.SetType(4);
}

TEST_F(QuoteTableModuleTest, SavingOnSwitchAndRoundTrip) {
    {
        CQuoteTableModule m;
        m.SetType(2);
        // The default id at this index is 5, so a 7 in the file can come from nothing but this
        // edit.
        m.GetField(4)->m_nFieldID = 7;  // the view re-ordered its columns
        m.SetType(0);
        EXPECT_EQ(Ini().GetInt("QuoteTable2", "FieldCOUNT", 0), 16);
        EXPECT_EQ(Ini().GetInt("QuoteTable2", "FieldID4", 0), 7);
        m.SetType(4);
        m.SetType(5);
        m.SetType(0);
        EXPECT_FALSE(Ini().HasKeys("QuoteTable4")) << "switching away from type 4 writes nothing";
        EXPECT_FALSE(Ini().HasKeys("QuoteTable5"));
        m.GetField(2)->m_nFieldID = 64;
    }  // destruction saves the current set
    EXPECT_EQ(Ini().GetInt("QuoteTable0", "FieldID2", 0), 64);
    CQuoteTableModule again;
    again.SetType(2);
    EXPECT_EQ(again.GetField(4)->m_nFieldID, 7);
    again.SetType(0);
    EXPECT_EQ(again.GetField(2)->m_nFieldID, 64);
}

TEST_F(QuoteTableModuleTest, MissingKeyMidSectionGivesTheDefaults) {
    // The count of 16 matches type 2, so the set fails at the absent FieldID7 and not at the
    // count. Indexes 0 to 6 do have stored ids, 1000 to 1006; finding -2 and 140 there shows that
    // the ids already read are replaced too.
    Store("QuoteTable2", 16, 7);
    CQuoteTableModule m;
    m.SetType(2);
    ASSERT_EQ(m.GetFieldCount(), 16);
    EXPECT_EQ(m.GetField(0)->m_nFieldID, -2) << "the partial list is discarded";
    EXPECT_EQ(m.GetField(6)->m_nFieldID, 140);
    EXPECT_EQ(m.GetMemo(), "RETURN个股即时分析,HOME/END报价切换,TAB类型切换.");
}

}  // namespace
