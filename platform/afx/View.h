#pragma once
// CView: a child window that draws its document. OnPaint calls OnPrepareDC and OnDraw with a
// CPaintDC; a click activates the view in its frame; commands go to the view's own handlers
// (OnCmdMsgMap), then its document. Views live on the heap and delete themselves after WM_NCDESTROY.

#include "platform/afx/Wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView() = default;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* pDocument);
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

protected:
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnDestroy() override;

    CDocument* m_pDocument = nullptr;
};
