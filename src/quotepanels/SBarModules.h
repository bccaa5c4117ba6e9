#pragma once
// The modules of the compact latest-trades list (CSBarModule, request 2007) and of the
// big-order list (CStockBigBarModule, request 2014) as their panel views drive them. Their
// data, drawing and input are those of the compact-trade and big-order lists; until those are
// built the operations below do nothing, so the views host an empty panel.

#include "src/shellhost/Module.h"

class CSBarModule : public CModule {
public:
    CSBarModule() = default;
    ~CSBarModule() override = default;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    int KeyDown(UINT nChar) override;
    void LButtonDblClk(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void Review(LONG lTime) override;
    void EndReview() override;
    void ApplyConfig() override;

    // Scrolls the list to the first trade at or after hhmm.
    virtual void LocateBargins(LONG hhmm);
};

class CStockBigBarModule : public CModule {
public:
    CStockBigBarModule() = default;
    ~CStockBigBarModule() override = default;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    // The arrows' auto-repeat: timer 1 scrolls up, timer 2 down.
    virtual void OnTimer(UINT_PTR nIDEvent);
};
