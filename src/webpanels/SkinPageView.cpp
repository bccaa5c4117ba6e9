#include "src/webpanels/SkinPageView.h"

#include "duilib/UIlib.h"
#include "platform/afx/MessageTable.h"

const platform::ui::MessageTable* CSkinPageView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSkinPageView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CSkinPageView::OnLayoutMessage>(webpanels::kLayoutMessage),
    };
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

LRESULT CSkinPageView::OnLayoutMessage(WPARAM, LPARAM) {
    LayoutViews();
    return 0;
}

void CSkinPageView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_skin.GetHWND()) m_skin.ResizeClient(cx, cy);
}

BOOL CSkinPageView::OnEraseBkgnd(CDC*) {
    return TRUE;
}
