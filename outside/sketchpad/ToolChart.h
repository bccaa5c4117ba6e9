#pragma once
// CToolChart: the drawing-tools chart base of the chart controllers. It lies between CModule
// and the intraday and K-line charts and keeps the user's drawings over the price pane.
//
// This is the base's skeleton: its members and its virtual slots in their order, with bodies
// that do nothing. The controllers supply the coordinate slots (X2Pos .. ShowStat); the
// drawing slots after them are the base's own.

#include "src/shellhost/Module.h"

#include "platform/core/WinDef.h"

class CDC;
class CMenu;

// One drawing of the user (a line, a channel, an interval).
class CBoxTool {
public:
    virtual ~CBoxTool() = default;
};

class CToolChart : public CModule {
public:
    CToolChart();
    ~CToolChart() override;

    // ---- slots the base adds after the module protocol ----
    virtual void Cursor(CPoint pt);  // nothing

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
    virtual void DeleteTool(CBoxTool* tool);        // nothing
    virtual void DeleteTool();                      // nothing
    virtual void DrawTool(CDC* pDC);                // nothing
    virtual int SelectTool(CPoint pt, int& index);  // 0: none under the point
    virtual int ToolType();                         // 0
    virtual void LoadTool();                        // nothing
    virtual void SaveTool();                        // nothing
    virtual void ZoomIn(CRect& rc);                 // nothing
    virtual int RButtonDown(CPoint pt);             // 0
    virtual int RButtonUp(CPoint pt);               // 0: the owner may show its menu

    int m_bCanPaint = 1;             // cleared while painting is held back (a split bar drag)
    int m_bNeedRedraw = 0;           // a reply wanted a repaint while painting was held back
    CBoxTool* m_pSelTool = nullptr;  // the selected drawing
    int m_nSelPoints = 0;            // points of the selected drawing
    int m_bDrawing = 0;              // a drawing is under way
    UINT m_nToolCmd = 0;             // current tool command (30300 and up), 0 none
};
