#pragma once
// CXPCombox: the skinned combo box. The platform's combo box does all the work (its list,
// edit, selection, CBN_ notifications, the dropped list as a pop-up); its field outline and
// drop-down button are drawn over in the deskcore skin, lit under the pointer and blue while
// it has the focus or is dropped.

#include "outside/deskcore/DeskSkin.h"
#include "platform/afx/ComboBox.h"

class CXPCombox : public CComboBox {
    DECLARE_DYNAMIC(CXPCombox)

public:
    CXPCombox() = default;
    ~CXPCombox() override = default;

    bool IsHot() const { return m_hover.Hot(); }

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL bEnable) override;

private:
    deskcore::Hover m_hover;
};
