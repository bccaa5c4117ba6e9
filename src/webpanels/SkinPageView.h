#pragma once
// CSkinPageView: a panel view that shows a skin window over its whole client area and places
// views of its own on the skin's placeholders. The skin window follows the view's size; when
// the skin's root has been laid out it posts kLayoutMessage, and the views follow the skin.
// The skin covers the view, so the view's background is never erased.

#include "src/panelbase/PanelView.h"

namespace DuiLib {
class WindowBase;
}

namespace webpanels {
constexpr UINT kLayoutMessage = WM_USER + 123;  // 1147: the skin's root was laid out
}  // namespace webpanels

class CSkinPageView : public CPanelView {
public:
    // Places the page's views on the skin's placeholders.
    virtual void LayoutViews() = 0;

    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnLayoutMessage(WPARAM wParam, LPARAM lParam);

protected:
    // skin: the page's skin window, a member of the derived view (not used before it is made).
    explicit CSkinPageView(DuiLib::WindowBase& skin) : m_skin(skin) {}

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    DuiLib::WindowBase& m_skin;
};
