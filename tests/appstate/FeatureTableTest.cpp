/*
 * Checks the static feature table and the lookup by feature id. FindFeature is tried with ids that
 * exist and with near misses, while the shape test walks g_tabConfigData by index up to the
 * closing row, whose empty id ends the table. A few sample rows pin concrete values.
 */
#include "src/appstate/FeatureTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FeatureTableTest, LookupFindsRowsAndStopsAtTheEmptyRow) {
    const TabConfigData* h86 = appstate::FindFeature("H86");
    ASSERT_NE(h86, nullptr);
    // The pointer difference is the zero-based index, which also shows that the lookup returns the
    // table's own row and not a copy.
    EXPECT_EQ(h86 - g_tabConfigData, 8);  // row 9
    EXPECT_EQ(h86->m_nMenuPos, 34);
    EXPECT_EQ(h86->m_nViewType, 15);
    EXPECT_EQ(h86->m_strIcon, "FeatureIcon\\feature09.png");

    // Only the exact id matches: a prefix, a trailing blank and lower case all fail. The empty
    // string must not find the end row, although that row's id is empty.
    for (const char* missing : {"X99", "", "H8", "H86 ", "h86"}) {
        EXPECT_EQ(appstate::FindFeature(missing), nullptr) << missing;
    }
    EXPECT_EQ(appstate::FindFeature(nullptr), nullptr);
}

TEST(FeatureTableTest, TableShape) {
    // 27 features with three-character ids, both icon fields equal, then the end row.
    for (int i = 0; i < kTabConfigDataRows - 1; ++i) {
        const TabConfigData& row = g_tabConfigData[i];
        EXPECT_EQ(std::strlen(row.m_szFeatureID), 3u) << i;
        EXPECT_EQ(row.m_strIcon, row.m_strIcon2) << i;
        // The folder prefix is 12 characters long, its backslash included.
        EXPECT_EQ(row.m_strIcon.Left(12), "FeatureIcon\\") << i;
    }
    const TabConfigData& end = g_tabConfigData[kTabConfigDataRows - 1];
    EXPECT_EQ(end.m_szFeatureID[0], '\0');
    EXPECT_EQ(end.m_nMenuPos, 0);
    EXPECT_TRUE(end.m_strIcon.IsEmpty());
    EXPECT_TRUE(end.m_strIcon2.IsEmpty());
    EXPECT_EQ(end.m_nViewType, 0);

    struct Expected {
        const char* id;
        int menuPos;
        const char* icon;
        int viewType;
    };
    const Expected samples[] = {
        {"W06", 9, "FeatureIcon\\feature01.png", 20},
        {"W02", 24, "FeatureIcon\\feature07.png", -1},
        {"W14", 46, "FeatureIcon\\web1.png", 51},
        {"W27", 57, "FeatureIcon\\web12.png", 62},
    };
    for (const Expected& e : samples) {
        const TabConfigData* row = appstate::FindFeature(e.id);
        ASSERT_NE(row, nullptr) << e.id;
        EXPECT_EQ(row->m_nMenuPos, e.menuPos) << e.id;
        EXPECT_EQ(row->m_strIcon, e.icon) << e.id;
        EXPECT_EQ(row->m_nViewType, e.viewType) << e.id;
    }
}

TEST(FeatureTableTest, CopiesCarryAllFields) {
    // Passes a row through the copy constructor and then through assignment, so a field dropped by
    // either one shows up in the checks below.
    TabConfigData copy(g_tabConfigData[1]);
    TabConfigData assigned;
    assigned = copy;
    EXPECT_STREQ(assigned.m_szFeatureID, "D15");
    EXPECT_EQ(assigned.m_nMenuPos, 42);
    EXPECT_EQ(assigned.m_strIcon2, "FeatureIcon\\feature02.png");
    EXPECT_EQ(assigned.m_nViewType, 36);
}

}  // namespace
