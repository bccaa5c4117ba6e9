#pragma once
// The ranking grid CSortGridView. Stand-in: a CPlaceholderPage that names itself and records
// the panel-view protocol calls and the ranking calls it gets ("MakeGroupByInputStr 81"); it
// names no ranking, so MakeGroupByInputStr gives 0.

#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PlaceholderPage.h"

class CSortGridView : public CPlaceholderPage, public CRankingGridPage {
public:
    CSortGridView();

    // CRankingGridPage overrides
    short MakeGroupByInputStr(CString text) override;
    DWORD GetGroupKind() const override { return 0; }
};
