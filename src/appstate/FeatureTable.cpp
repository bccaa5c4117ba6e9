/*
 * Holds the fixed table of feature rows and finds a row by its id. The rows are constructed at
 * program start, and the look-up walks them from the front until it meets the id or the empty row
 * that ends the table.
 */
#include "src/appstate/FeatureTable.h"

#include <cstring>

TabConfigData::TabConfigData(const char* featureId, int menuPos, const char* icon, int viewType)
    : m_nMenuPos(menuPos), m_strIcon(icon), m_strIcon2(icon), m_nViewType(viewType) {
    // Copies at most three characters; the fourth byte keeps the zero from the member's
    // initializer, so the id is terminated even when the argument is longer.
    std::strncpy(m_szFeatureID, featureId, sizeof(m_szFeatureID) - 1);
}

// The 27 features and the closing {} fill kTabConfigDataRows exactly. A new row belongs before the
// {}, with the constant raised by one, since rows behind the empty id are not reached.
TabConfigData g_tabConfigData[kTabConfigDataRows] = {
    {"W06", 9, "FeatureIcon\\feature01.png", 20},  {"D15", 42, "FeatureIcon\\feature02.png", 36},
    {"W07", 22, "FeatureIcon\\feature03.png", 37}, {"W21", 0, "FeatureIcon\\feature04.png", 0},
    {"W08", 39, "FeatureIcon\\feature05.png", 32}, {"W11", 41, "FeatureIcon\\feature06.png", 35},
    {"W02", 24, "FeatureIcon\\feature07.png", -1}, {"W04", 29, "FeatureIcon\\feature08.png", 39},
    {"H86", 34, "FeatureIcon\\feature09.png", 15}, {"W12", 31, "FeatureIcon\\feature10.png", 28},
    {"W22", 30, "FeatureIcon\\feature11.png", -1}, {"W13", 45, "FeatureIcon\\feature12.png", 33},
    {"W05", 38, "FeatureIcon\\feature13.png", 31}, {"D00", 37, "FeatureIcon\\feature14.png", -1},
    {"W09", 40, "FeatureIcon\\feature15.png", 34}, {"W14", 46, "FeatureIcon\\web1.png", 51},
    {"W15", 47, "FeatureIcon\\web2.png", 52},      {"W16", 48, "FeatureIcon\\web3.png", 53},
    {"W17", 49, "FeatureIcon\\web4.png", 54},      {"W18", 50, "FeatureIcon\\web5.png", 55},
    {"W19", 51, "FeatureIcon\\web6.png", 56},      {"W20", 52, "FeatureIcon\\web7.png", 57},
    {"W23", 53, "FeatureIcon\\web8.png", 58},      {"W24", 54, "FeatureIcon\\web9.png", 59},
    {"W25", 55, "FeatureIcon\\web10.png", 60},     {"W26", 56, "FeatureIcon\\web11.png", 61},
    {"W27", 57, "FeatureIcon\\web12.png", 62},     {},  // the end of the table
};

namespace appstate {

const TabConfigData* FindFeature(const char* id) {
    if (!id || !*id) return nullptr;
    for (const TabConfigData& row : g_tabConfigData) {
        if (row.m_szFeatureID[0] == '\0') break;
        // The pointer refers into the global table, so it stays valid; "D15" gives the second row.
        if (std::strcmp(row.m_szFeatureID, id) == 0) return &row;
    }
    return nullptr;
}

}  // namespace appstate
