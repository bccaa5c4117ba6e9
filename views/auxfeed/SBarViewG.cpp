/*
 * Hands the view's data requests, key presses and configuration changes to the hosted module,
 * which gets a pointer back to the view in the constructor.
 */
#include "views/auxfeed/SBarViewG.h"

IMPLEMENT_DYNAMIC(CSBarViewG, CPanelView)

CSBarViewG::CSBarViewG() {
    m_pHosted->m_pOwner = this;
}

CSBarViewG::~CSBarViewG() = default;

void CSBarViewG::RequestData() {
    m_pHosted->RequestData();
}

int CSBarViewG::KeyDown(UINT nChar) {
    return m_pHosted->KeyDown(nChar);
}

void CSBarViewG::ApplyConfig() {
    m_pHosted->ApplyConfig();
    if (GetSafeHwnd()) Invalidate(FALSE);
}
