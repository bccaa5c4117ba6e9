#pragma once
// CPanelSwitchMoudle: a module window that shows one panel view of several at a time (the side
// tabs of the main quote page). The data protocol and the replay calls go to the panel shown,
// when there is one; the side tab decides which panel that is and how a stock reaches it.

#include "src/panelbase/PanelView.h"
#include "src/quoteviews/SideStripMoudle.h"

class CPanelSwitchMoudle : public CSideStripMoudle {
public:
    // CModule overrides: each goes to the current panel when there is one.
    void RequestData() override {
        if (m_pCurPanel) m_pCurPanel->RequestData();
    }
    void RemoveData(int nFlag) override {
        if (m_pCurPanel) m_pCurPanel->RemoveData(nFlag);
    }
    void ProcData(int nFlag) override {
        if (m_pCurPanel) m_pCurPanel->ProcData(nFlag);
    }
    void Review(LONG lTime) override {
        if (m_pCurPanel) m_pCurPanel->Review(lTime);
    }
    void StartReview() override {
        if (m_pCurPanel) m_pCurPanel->StartReview();
    }
    void EndReview() override {
        if (m_pCurPanel) m_pCurPanel->EndReview();
    }
    void ApplyConfig() override {
        if (m_pCurPanel) m_pCurPanel->ApplyConfig();
    }

    CPanelView* m_pCurPanel = nullptr;  // the panel shown; owned by the side tab
};
