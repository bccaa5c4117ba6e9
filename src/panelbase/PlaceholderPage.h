#pragma once
// CPlaceholderPage: a page or pane whose content lies outside the terminal. The child view
// shows one for a view type whose page class no library provides (PageRegistry.h); the panel
// classes of the outside libraries' stand-ins (level-2, valuation, ranking, ... panels) derive
// from it, declaring the operations their callers use. A person sees the page's Chinese title
// and one sentence saying this terminal does not offer the view; the class it stands for (with
// the view type or the library) goes to the debug trace when its window is made. It keeps its
// stock id like every panel view and records every protocol call it gets, so
// page switching, closing and the data fan-out can be watched on it.
//
// Records read "RequestData", "RemoveData 1", "ProcData 1", "SetStockID 600000", "Input text",
// "KeyDown 65", "SetGroup 3", "MouseWheel 120", "ApplyConfig", "StartReview", "EndReview",
// "Review 93000", "DoPaneViewMsg 0"
// (the message type), "layout_save <section>", "layout_load <section>" and
// "WM_KEYDOWN 65 0" / "WM_KEYUP 65 0" (key messages with wParam and lParam); derived panels add
// records of their own operations through Record. When a shared journal is set, each record
// also goes there as "<title>: <record>", so the order across several pages shows.
//
// A page stays up all session and every push reaches it, so its record keeps only the latest
// calls: at least kKeptCalls, older ones are dropped in batches.

#include "src/panelbase/PanelView.h"

#include "platform/core/CString.h"

#include <string>
#include <vector>

class CPlaceholderPage : public CPanelView {
    DECLARE_DYNAMIC(CPlaceholderPage)

public:
    // A page of the child view: view type, the class its factory names, the tab title.
    CPlaceholderPage(int viewType, const char* className, const char* title);
    // A panel of an outside library: its caption, class and library (view type -1).
    CPlaceholderPage(const char* caption, const char* className, const char* library);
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
    void EndReview() override;         // recorded, then the base's
    void StartReview() override;       // recorded, then the base's
    void Review(LONG lTime) override;
    void ApplyConfig() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;  // recorded with its type (-1 for null)
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    int ViewType() const { return m_nViewType; }
    const CString& ClassName() const { return m_strClass; }
    const CString& Title() const { return m_strTitle; }
    const CString& Library() const { return m_strLibrary; }
    static constexpr size_t kKeptCalls = 1024;
    // The latest records, oldest first (at least the last kKeptCalls, at most twice as many).
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Counts the records equal to call (among those kept).
    int CountCalls(const std::string& call) const;

    // The journal every placeholder also writes to; null (the default) for none.
    static std::vector<std::string>* s_pJournal;

protected:
    // Adds one record (and its journal line).
    void Record(std::string call);

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    int m_nViewType;
    CString m_strClass;
    CString m_strTitle;
    CString m_strLibrary;
    std::vector<std::string> m_calls;
};
