#pragma once
// CToolChart: the drawing-tools chart base of the chart controllers. It lies between CModule
// and the intraday and K-line charts and keeps the user's drawings over the price pane.
//
// The controllers supply the coordinate slots (X2Pos .. ShowStat); the drawing slots after
// them are the base's own. Drawings are kept in chart terms (CBoxTool, BoxTool.h) per stock
// and ToolType(), loaded when the chart shows another stock or type and stored after every
// change.
//
// Mouse: the controllers pass LButtonDown/MouseMove/LButtonUp while a tool is current
// (m_nToolCmd), a drawing is under way (m_bDrawing) or one is selected (m_pSelTool with
// m_nSelPoints). A press on a drawing selects it (on a handle: that point moves, elsewhere the
// whole drawing moves); a press elsewhere with a drawing tool starts a new one. While the
// mouse is held the shape is a rubber band drawn with R2_NOTXORPEN on the host window (drawn
// twice it is gone), and painting is held back (m_bCanPaint 0; a controller that wants a
// repaint meanwhile sets m_bNeedRedraw and the release repaints). A paint of the whole chart
// while the band is up (the host window's own WM_PAINT) puts the band back into the picture, so
// the next move still takes the right lines away. A channel takes a third click for its
// parallel line, held inside the price pane. An interval drag ends in ShowStat, a zoom drag in
// ZoomIn.
// Right button: a press on a drawing selects it and takes the click, so the release answers
// non-zero and the owner shows no context menu.
//
// Commands: 30013 shows or hides the drawing tool bar (g_MypDrawToolBar); 30301 is the
// pointer and 30302-30319 the drawing tools (sketchpad::KindOfCommand).

#include "outside/sketchpad/BoxTool.h"
#include "src/panelbase/Module.h"

#include "platform/core/WinDef.h"

#include <utility>
#include <vector>

class CDC;
class CMenu;

class CToolChart : public CModule {
public:
    CToolChart();
    ~CToolChart() override;

    // ---- CModule ----
    // The drawings, outside a custom layout (the chart's last painting step).
    void Draw(CDC* pDC, int erase) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    // 30013 and the tool commands; 1 for those, 0 for anything else.
    int OnCmdMsg(UINT nID) override;
    int OnMenu(UINT nID) override;
    // Checks the current tool among 30301-30319 and the tool bar's 30013; 0 for other ids.
    int OnUpdateMenu(CCmdUI* pCmdUI) override;

    // ---- slots the base adds after the module protocol ----
    // The cursor for pt: the size cursor on a handle of a drawing, the move cursor on a
    // drawing, the pen while a drawing tool is current, else the arrow.
    virtual void Cursor(CPoint pt);

    // Coordinates the controllers provide for the drawings.
    virtual short X2Pos(int x);                                                        // 0
    virtual int Pos2X(short pos);                                                      // 0
    virtual LONG X2Time(int x);                                                        // 0
    virtual int Time2X(LONG time);                                                     // 0
    virtual float Y2Value(int y);                                                      // 0
    virtual int Value2Y(float value);                                                  // 0
    virtual int XXHG(short first, short end, float& a, float& b, float& c, float& d);  // 0
    virtual CRect GetChartRect();                                                      // empty
    virtual void ShowStat(CRect& rc);                                                  // nothing

    // The drawings.
    // Removes that drawing of the current chart (the selection is cleared when it was it).
    virtual void DeleteTool(CBoxTool* tool);
    // Removes every drawing of the current chart.
    virtual void DeleteTool();
    virtual void DrawTool(CDC* pDC);
    // Selects the drawing under pt (the last drawn first): 1 with index the handle (point)
    // under pt or -1 for the drawing's body; 0 when none is under pt (selection cleared).
    virtual int SelectTool(CPoint pt, int& index);
    virtual int ToolType();  // 0
    // Reloads the drawings of the current stock and ToolType() from the user's folder.
    virtual void LoadTool();
    // Stores the current chart's drawings.
    virtual void SaveTool();
    virtual void ZoomIn(CRect& rc);  // nothing
    // 1 when a drawing is under pt (it becomes the selection); the release answers the same.
    virtual int RButtonDown(CPoint pt);
    virtual int RButtonUp(CPoint pt);  // non-zero: the owner shows no menu

    // The current chart's drawings (loaded on first use for the current stock and type).
    const sketchpad::ToolList& Tools();
    // Lines the chart draws by itself over its bars (the expert drawing of the K-line chart):
    // painted under the user's drawings in their own dotted colour, never selected, moved or
    // stored. An empty list takes them away.
    void SetGuideTools(sketchpad::ToolList guides) { m_guides = std::move(guides); }
    const sketchpad::ToolList& GuideTools() const { return m_guides; }
    // Whether a drawing lies under pt (the selection is left as it is).
    bool DrawingAt(CPoint pt);
    // Whether the mouse is making or moving a drawing (the band is up): the press, the moves
    // and the release in between belong to the base.
    bool IsDragging() const { return m_drag != Drag::None; }

    int m_bCanPaint = 1;             // cleared while painting is held back (a drag under way)
    int m_bNeedRedraw = 0;           // a reply wanted a repaint while painting was held back
    CBoxTool* m_pSelTool = nullptr;  // the selected drawing
    int m_nSelPoints = 0;            // points of the selected drawing
    int m_bDrawing = 0;              // a drawing is under way
    UINT m_nToolCmd = 0;             // current tool command (30300 and up), 0 none

    // The text a new text mark gets (the base's own prompt, CMarkTextDlg, unless the owner puts
    // another here); null or false: the mark is not placed.
    bool (*m_pAskMarkText)(CToolChart* chart, CString& text);

private:
    enum class Drag { None, NewTool, ChannelOffset, MoveTool };
    struct Line {
        CPoint from;
        CPoint to;
    };

    void EnsureLoaded();
    std::vector<CPoint> ToPixels(const CBoxTool& tool);
    sketchpad::ToolPoint ToChart(CPoint pt);
    // The lines that show a shape of that kind through those pixel points.
    std::vector<Line> LinesOf(sketchpad::ToolKind kind, const std::vector<CPoint>& pts, const CString& text);
    int HitTool(CPoint pt, int& handle);
    // Draws the band on the host window: a second call takes it back.
    void DrawBand();
    // The band's lines in R2_NOTXORPEN on dc, clipped to the price pane.
    void PaintBand(CDC& dc);
    void EndDrag();
    void Repaint();
    void Select(CBoxTool* tool);

    // Draws one drawing's lines (and its text) with the pen and text colour selected in pDC;
    // guide: one of the chart's own lines.
    void PaintTool(CDC* pDC, const CBoxTool& tool, COLORREF colour, bool guide);

    sketchpad::ToolList m_tools;
    sketchpad::ToolList m_guides;
    LONG m_lToolsStock = -1;
    int m_nToolsType = 0;
    bool m_bToolsLoaded = false;

    Drag m_drag = Drag::None;
    sketchpad::ToolKind m_bandKind = sketchpad::ToolKind::None;
    std::vector<CPoint> m_band;  // the rubber band's pixel points
    bool m_bBandShown = false;
    int m_nDragHandle = -1;           // the point being moved, -1 the whole drawing
    CPoint m_ptDragFrom;              // where the move started
    std::vector<CPoint> m_dragStart;  // the moved drawing's points when the move started
    int m_bRightTaken = 0;
};
