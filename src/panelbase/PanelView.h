#pragma once
// CPanelView: the window base of every pane view (quote table, charts, quote panels, the main
// quote page, custom layouts, web pages, ...). The child view drives its current view and the
// views pop-up pane dialogs registered through the operations below, each with a do-nothing
// default; derived views override what they need.
//
// Behaviour of its own: dragging the view's left or top edge (when m_bDragLeft / m_bDragTop is
// 1). A press within 2 pixels of the edge captures the mouse; while the mouse moves an XOR
// guide line (scheme colour 6) follows it across the parent's client area; the release erases
// the line and posts the parent
//     1080 (wParam = the view's window handle, lParam = the new width: right edge - release x)
//     1081 (wParam = the view's window handle, lParam = the new height: bottom edge - release y)
// The parent resizes its panes. A right-button release is handed to the parent in its client
// coordinates (sent WM_RBUTTONUP), except inside a custom layout.
//
// Messages between views travel as ST_PANEVIEW_MSG through DoPaneViewMsg; a receiver ignores a
// message it sent itself and types it does not know.

#include <cstdint>

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/afx/Wnd.h"

class CDataMng;
class CMenu;
class CModule;
class CPanelView;

// A message between pane views: the sending view, the type (agreed between sender and
// receivers: 0 a row was selected, 1 a row was opened, 3, 4, 5, 6 ...) and its payload, which
// lives only during the call.
struct ST_PANEVIEW_MSG {
    CPanelView* sender = nullptr;
    int type = 0;
    void* data = nullptr;
};

// Payload of types 0 (a row was selected) and 1 (a row was opened), and of type 3 (an overlay
// was added, {id, 1, null, null, 1}). A table row that is a stock sends {id, 1, null, null, 1};
// a group row sends {0, 0, class name, group name, the stock to position on}.
struct ST_PANEVIEW_ROW {
    int32_t stockId = 0;
    int8_t isStock = 0;
    const char* className = nullptr;
    const char* groupName = nullptr;
    int32_t positionId = 0;
};

// Payload of type 4: an interval or the hovered bar of a chart. The intraday chart sends
// {1, 1, first minute, last minute, count}, the period chart {2, 2, start date, end date, bars};
// kind 0 resets the receiver's interval panels.
struct ST_PANEVIEW_INTERVAL {
    int32_t tag = 0;
    int32_t kind = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t count = 0;
};

// Notices a panel view posts its parent when an edge drag ends.
namespace panelbase {
// One XOR line across the window's client area in colour-scheme entry 6 ("坐标轴线"): vertical
// at x (vertical true) or horizontal at y. The same call again restores the pixels.
void XorGuideLine(CWnd* window, bool vertical, int at);
}  // namespace panelbase

constexpr UINT WM_PANEVIEW_LEFT_DRAGGED = 1080;
constexpr UINT WM_PANEVIEW_TOP_DRAGGED = 1081;

class CPanelView : public CWnd {
    DECLARE_DYNAMIC(CPanelView)

public:
    CPanelView();
    ~CPanelView() override;

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;  // passes everything on

    // ---- Protocol, in slot order; defaults as noted -------------------------------------------
    // Clears m_bDraggingTop, stores pParent in m_pParent and creates the child window: the given
    // class (null: the default class), no title, WS_CHILD | WS_VISIBLE, rc, parent and id.
    virtual BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr);
    using CWnd::Create;
    virtual void RequestData();                                     // nothing (register and queue requests)
    virtual void RemoveData(int nFlag);                             // nothing (cancel subscriptions)
    virtual void ProcData(int nFlag);                               // nothing (read the request slots)
    virtual void SetGroup(short nGroup);                            // nothing
    virtual void SetStockID(LONG lStockID);                         // stores m_lStockID
    virtual LONG GetStockID();                                      // m_lStockID
    virtual void MouseWheel(UINT nFlags, short zDelta, CPoint pt);  // nothing
    virtual int Input(CString text);                                // 0: typed text not taken
    virtual int KeyDown(UINT nChar);                                // 0: key not handled
    virtual void AddMenu(CMenu* pMenu, CPoint pt);                  // nothing
    virtual void EndReview();                                       // see PanelView.cpp
    virtual void StartReview();                                     // see PanelView.cpp
    virtual void Review(LONG lTime);                                // nothing
    virtual void NotifyReRequestData();                             // nothing
    virtual int GetModuleID();                                      // m_nModuleID
    virtual void SetModuleID(int nID);                              // stores m_nModuleID
    virtual void OnMyRButtonUp(UINT nFlags, CPoint pt);             // nothing
    virtual int get_layout_view_type();                             // m_layout_view_type (0 outside layouts)
    virtual void set_layout_view_type(int type);
    virtual int get_runing_layout_flag();  // m_runing_layout_flag
    virtual void set_runing_layout_flag(int flag);
    virtual void ApplyConfig();                                       // nothing (the user changed settings)
    virtual void DoPaneViewMsg(ST_PANEVIEW_MSG* msg);                 // nothing
    virtual void layout_save(const char* file, const char* section);  // nothing
    virtual void layout_load(const char* file, const char* section);  // nothing

    // ---- Helpers ------------------------------------------------------------------------------
    void SetBorderLineEnable(int left, int top, int right, int bottom);
    // Stores a in m_nOffset1, c in m_nOffset2, b in m_nOffset3 and d in m_nOffset4.
    void SetOffsetRect(int a, int b, int c, int d);
    // Draws the vertical guide line at m_nSplitX on the parent with XOR; drawn a second time at
    // the same place it is gone. Nothing without a parent window.
    void DrawSplitLine();

    // ---- State --------------------------------------------------------------------------------
    int m_nModuleID = 0;                // assigned by the creator
    int m_nPageType = 0;                // the view type the child view files the page under
    CWnd* m_pParent = nullptr;          // the parent given to Create: edge notices, guide lines
    CRect m_rcClient;                   // kept for derived views
    int m_bInPopup = 0;                 // 1 once a pop-up pane dialog registered the view for data
    int m_bPopupSuspended = 0;          // left out of the child view's broadcasts; no repaint on StartReview
    CModule* m_pModule = nullptr;       // derived: the module the view hosts
    int m_bDragLeft = 0;                // 1: the left edge can be dragged
    int m_bTracking = 0;                // 1 while a mouse-leave notice is requested
    int m_bDraggingLeft = 0;            // 1 while the left edge is dragged
    int m_nSplitX = -1;                 // x of the vertical guide line, parent client coordinates
    int m_bReview = 0;                  // 1 while review mode is on
    int m_nReviewStamp = 0;             // 1 after StartReview
    int m_nReviewPos = 0;               // review cursor
    CDataMng* m_pReviewData = nullptr;  // the stock's replay holder during review
    int m_nReserved1 = 0;               // kept for derived views
    LONG m_lStockID = -1;               // the view's stock
    int m_bDragTop = 0;                 // 1: the top edge can be dragged
    int m_nReserved2 = 1;               // kept for derived views
    int m_nReserved3 = 0;               // kept for derived views
    int m_nReserved4 = 0;               // kept for derived views
    LONG m_lReviewTime = 0;             // the time last passed to Review
    int m_nSplitY = -1;                 // y of the horizontal guide line, parent client coordinates
    int m_bDraggingTop = 0;             // 1 while the top edge is dragged
    int m_layout_view_type = 0;         // the pane type the view plays inside a custom layout
    int m_runing_layout_flag = 0;       // non-zero while the view runs inside a custom layout
    int m_bBorderLeft = 1;              // border lines the derived drawing shows
    int m_bBorderTop = 1;
    int m_bBorderRight = 1;
    int m_bBorderBottom = 1;
    int m_nOffset1 = 0;  // offsets of the drawing area (SetOffsetRect)
    int m_nOffset2 = 0;
    int m_nOffset3 = 0;
    int m_nOffset4 = 0;

protected:
    // Copies src into dst of size bytes, as CModule::SafeStrCopy.
    static void SafeStrCopy(char* dst, int size, const char* src);

    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;

private:
    // The horizontal guide line at m_nSplitY.
    void DrawSplitLineV();
    // The parent to draw on and post to, when its window still exists.
    CWnd* LiveParent() const;

    LONG m_lReviewHolderStockID = -1;  // the stock m_pReviewData was taken from
};
