#pragma once
// CSideStripMoudle: a module window of a side column of the main quote page with the column's
// tab strip (control id quoteviews::kSideStripId) along its bottom. A selection change on the
// strip is the user's tab choice, which each column answers in its own way (OnTabChosen). The
// panels and the strip paint themselves: the module window paints nothing of its own. Keys are
// not taken (the module default).

#include "src/panelbase/ModuleWnd.h"

class CSideStripMoudle : public CModuleWnd {
public:
    // CModule overrides
    // A column takes no part in replay itself (no replay holder of its own); a column that
    // shows panels passes the replay calls to them.
    void Review(LONG) override {}
    void StartReview() override {}
    void EndReview() override {}

protected:
    // The user chose a tab on the strip.
    virtual void OnTabChosen() = 0;

    // CWnd overrides
    void OnPaint() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnStripChange(NMHDR* pNMHDR, LRESULT* pResult);
};
