#pragma once
// CDrawnModuleWnd: a module window whose whole picture is drawn by DrawPanel: each paint draws
// the client area on an off-screen context in one call, and the background is never erased
// apart from it (no flicker). Nothing is drawn while the client area is empty.

#include "src/panelbase/ModuleWnd.h"

class CDrawnModuleWnd : public CModuleWnd {
    DECLARE_DYNAMIC(CDrawnModuleWnd)

public:
    // Draws the panel into dc over client.
    virtual void DrawPanel(CDC* dc, const CRect& client) = 0;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
