#pragma once
// skinshell::CMemDC: the off-screen context the skinned bars and buttons paint through. It draws
// in the target's coordinates over an area (the target's clip box when none is given; callers
// pass a client rectangle) and copies the area to the target when it goes. A printing target
// is drawn on directly. The surface is basekit's CgtkMemDC.

#include "src/basekit/GtkMemDC.h"

namespace skinshell {

class CMemDC : public CgtkMemDC {
public:
    explicit CMemDC(CDC* target, const RECT* area = nullptr);
    ~CMemDC() override;

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

private:
    BOOL m_bMemDC = TRUE;  // false: drawing goes straight to a printing target
};

}  // namespace skinshell
