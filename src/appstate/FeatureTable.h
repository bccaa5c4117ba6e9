#pragma once
// The feature menu table: the service pages the main frame offers in its feature menu, each
// with the sub-menu that receives its entry, its icon and the panel view it opens.
//
// g_tabConfigData is fixed: built when the program starts, never changed afterwards. Readers
// walk it in order and stop at the final row, whose feature id is empty.

#include "platform/core/CString.h"

// One row of the feature table.
struct TabConfigData {
    char m_szFeatureID[4] = {};  // three letters or digits and a NUL; empty in the final row
    int m_nMenuPos = 0;          // index of the receiving sub-menu in the first sub-menu of the menu
    CString m_strIcon;           // relative path of the entry's icon image
    CString m_strIcon2;          // a second icon path (the same as m_strIcon in every row)
    int m_nViewType = 0;         // PanelView_Type of the page the entry opens; -1 for none

    TabConfigData() = default;
    TabConfigData(const char* featureId, int menuPos, const char* icon, int viewType);
    ~TabConfigData() = default;
    TabConfigData(const TabConfigData&) = default;
    TabConfigData& operator=(const TabConfigData&) = default;
};

// 27 features and the final row with an empty id.
constexpr int kTabConfigDataRows = 28;
extern TabConfigData g_tabConfigData[kTabConfigDataRows];

namespace appstate {

// The row whose feature id equals id (case-sensitive), scanning up to the final row; null when
// no row has that id, and for a null or empty id.
const TabConfigData* FindFeature(const char* id);

}  // namespace appstate
