#pragma once
// CPlaceholderPage: the page the child view shows for a view type whose page class no library
// has registered yet (PageRegistry.h). It paints what it stands for (the view type, the class
// and the title), keeps its stock id like every panel view, and records every protocol call it
// gets, so page switching, closing and the data fan-out can be watched on it.
//
// Records read "RequestData", "RemoveData 1", "ProcData 1", "SetStockID 600000", "Input text",
// "KeyDown 65", "SetGroup 3", "MouseWheel 120" and "WM_KEYDOWN 65 0" / "WM_KEYUP 65 0" (key
// messages with wParam and lParam). When a shared journal is set, each record also goes there
// as "<title>: <record>", so the order across several pages shows.

#include "src/shellhost/PanelView.h"

#include "platform/core/CString.h"

#include <string>
#include <vector>

class CPlaceholderPage : public CPanelView {
    DECLARE_DYNAMIC(CPlaceholderPage)

public:
    CPlaceholderPage(int viewType, const char* className, const char* title);
    ~CPlaceholderPage() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetGroup(short nGroup) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;  // recorded; 0 (not taken)
    int KeyDown(UINT nChar) override;  // recorded; 0 (not handled)

    int ViewType() const { return m_nViewType; }
    const CString& ClassName() const { return m_strClass; }
    const CString& Title() const { return m_strTitle; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Counts the records equal to call.
    int CountCalls(const std::string& call) const;

    // The journal every placeholder also writes to; null (the default) for none.
    static std::vector<std::string>* s_pJournal;

protected:
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void Record(std::string call);

    int m_nViewType;
    CString m_strClass;
    CString m_strTitle;
    std::vector<std::string> m_calls;
};
