#pragma once
// CPointStartCtrl: the energy star map "尾盘雷达-能量星空图", a scatter of stocks by main-force
// energy (horizontal, "主力能量", or "强庄能量" after a kind message) and net buying funds
// (vertical, "净买入资金"). It is the point radar with ranges that follow the data: Play fits
// both ranges to all stocks, "全部显示" returns to them and dragging stays inside them. A disc is
// red, green or grey by the sign of the stock's change. No gate, no blocks, no Escape handling;
// the border is drawn. Window class "__RosePointCtrl__", title "__myRosePointCtrl__".
//
// Messages besides the point radar's: WM_USER + 2 with wParam 12 or 14 switches the horizontal
// axis title to "强庄能量".

#include "src/plotctl/FittedScatterCtrl.h"

#include "platform/core/CString.h"

#include <vector>

class CPointStartCtrl : public CFittedScatterCtrl {
public:
    static constexpr UINT kKindMessage = WM_USER + 2;

    CPointStartCtrl();

    // ClearData; 1.
    int Init();
    // Empties every stock; the old discs go at the next paint.
    void ClearData();
    // 0 for a refused record (more than 3000 stocks held, checkFlag 0, a negative check value);
    // else replaces the record of the same stock or appends it; 1.
    int SetData(tagmyStarData item);
    // Fits the ranges to the stocks and redraws; 1.
    int Play();
    void SetTitle(CString& title) { m_title = title; }

    const CString& Title() const { return m_title; }
    const CString& AxisTitle() const { return m_axisTitle; }
    const std::vector<tagmyStarData>& Stars() const { return m_stars; }

protected:
    // CPointRadarCtrl overrides
    void AfterLayout() override;
    void DrawGate(CDC* pDC, const CRect& plot) override;
    void DrawAxisTitles(CDC* pDC, const CRect& client) override;
    void DrawTitleLines(CDC* pDC, const CRect& client) override;
    int DiscOf(const tagPointRadarItemData& item) const override;
    std::string HoverText(CPoint point) const override;

    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;

    // kKindMessage: the kind of energy shown; kinds 12 and 14 name it "强庄能量".
    LRESULT OnKindMessage(WPARAM wParam, LPARAM lParam);

private:
    // The records as given, in the order of the items; an item's block id holds the index of its
    // record (the star map has no blocks).
    std::vector<tagmyStarData> m_stars;
    CString m_title = "尾盘雷达-能量星空图";
    CString m_axisTitle = "主力能量";
};
