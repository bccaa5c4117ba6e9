#pragma once
// plotctlBR: the holding-ratio chart. One spoke per block of a group on a circular chart, the
// block's main-force holding ratio as its marker's distance from the centre, eight rings as the
// scale, the block names round the circle, a title row (with the update time once set) and a
// row naming the selected block. A click on a marker or name selects its block; a double click
// also posts WM_USER + 301 (wParam and lParam 0) to the parent given to Create.
//
// Window class "__ChartBRCtrl__", title "__plotctlBR__". Takes the focus on mouse buttons.

#include "src/plotctl/ChartRecords.h"
#include "src/plotctl/SizedChartWnd.h"

#include "platform/core/Collections.h"
#include "platform/core/Time.h"

#include <vector>

class CBitmap;

class plotctlBR : public plotctl::CSizedChartWnd {
public:
    static constexpr UINT kBlockDoubleClicked = WM_USER + 301;

    plotctlBR();
    ~plotctlBR() override;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init(CArray<tagmyBRData>& blocks, const tagBlocksInfo& info);
    int SetData(tagmyBRData& block);
    int SetData(int index, tagmyBRData& block);
    int GetCurBlockData(tagmyBRData& out);
    void GetBlocksInfo(tagBlocksInfo& out);
    int SetTitle(CString& title);
    void SetUpdateTime(CTime& time);
    int Play() { return 1; }
    int Stop() { return 1; }
    void ReDraw();

    // The angle (degrees, 0 at the top, clockwise) of the spokes of blocks 0 … n − 2.
    static std::vector<UINT> SpokeAngles(int blockCount);
    // The point at radius r and angle a from the centre; false for r < 0 or a outside 0 … 360.
    static bool PolarPoint(CPoint centre, int r, int a, CPoint* out);
    // The block under `point` (markers first, then names) as last painted, or -1.
    int HitTest(CPoint point) const;
    int Selection() const { return m_nSelected; }
    const std::vector<tagmyBRAreaInfo>& MarkerAreas() const { return m_markerAreas; }
    const std::vector<tagmyBRAreaInfo>& NameAreas() const { return m_nameAreas; }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CWnd overrides
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    // CSizedChartWnd overrides
    void Layout(const CRect& client) override;

    void DrawRows(CDC* pDC);
    void DrawCircle(CDC* pDC);

    HWND m_hParent = nullptr;
    UINT m_nId = 0;
    tagBlocksInfo m_info{};
    std::vector<tagmyBRData> m_blocks;
    std::vector<UINT> m_angles;
    std::vector<tagmyBRAreaInfo> m_markerAreas;
    std::vector<tagmyBRAreaInfo> m_nameAreas;
    CBitmap* m_pMarker = nullptr;  // owned
    int m_nSelected = -1;
    CRect m_rcTitle, m_rcSecond, m_rcChart;
    CTime m_updateTime;
    bool m_bTimeSet = false;
};
