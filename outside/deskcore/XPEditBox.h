#pragma once
// CXPEditBox: the skinned edit field. Everything an edit does (text, selection, password,
// read-only, limits, EN_ notifications) is the platform's edit; the field's border is redrawn
// in the deskcore skin: slate normally, blue under the pointer and while the field has the
// focus, pale when disabled.

#include "outside/deskcore/DeskSkin.h"
#include "platform/afx/Edit.h"

class CXPEditBox : public CEdit {
    DECLARE_DYNAMIC(CXPEditBox)

public:
    CXPEditBox() = default;
    ~CXPEditBox() override = default;

    bool IsHot() const { return m_hover.Hot(); }

protected:
    // CWnd overrides
    void OnNcPaint() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL bEnable) override;

private:
    void RedrawFrame();
    deskcore::Hover m_hover;
};
