#pragma once
// CDocument: the data behind views. It takes part in command routing (a view offers commands
// to its document), holds its title and tells its views to update; a document class that
// loads or saves data does so itself.

#include "platform/core/CString.h"
#include "platform/afx/CmdTarget.h"

#include <vector>

class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    // Invalidates every view (each view's OnUpdate decides what to redraw).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

protected:
    CString m_strTitle;

private:
    std::vector<CView*> m_views;  // borrowed: views remove themselves when destroyed
};
