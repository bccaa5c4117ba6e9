#include "src/quoteviews/SideStripMoudle.h"

#include "src/quoteviews/SideTabs.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"

void CSideStripMoudle::OnPaint() {
    CPaintDC dc(this);
}

const platform::ui::MessageTable* CSideStripMoudle::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSideStripMoudle>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CSideStripMoudle::OnStripChange>(quoteviews::kSideStripId, TCN_SELCHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void CSideStripMoudle::OnStripChange(NMHDR*, LRESULT* pResult) {
    OnTabChosen();
    *pResult = 0;
}
