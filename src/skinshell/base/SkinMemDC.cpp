#include "src/skinshell/base/SkinMemDC.h"

namespace skinshell {

CMemDC::CMemDC(CDC* target, const RECT* area) {
    m_bMemDC = !(target && target->IsPrinting());
    CRect rect;
    if (area)
        rect = *area;
    else if (target)
        target->GetClipBox(&rect);
    if (m_bMemDC) {
        CreateDCEx(target, rect);
        return;
    }
    // Printing: borrow the target's handles (never deleted here).
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
}

CMemDC::~CMemDC() {
    if (!m_bMemDC) {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}

}  // namespace skinshell
