#pragma once
// CFundParticipation: the chart "市场参与分析". A left pie splits the market between retail
// investors and the main force, a right pie splits the main force into long-term and short-term
// holders, and two grey lines join the main-force slice to the right pie. Pies are drawn
// anti-aliased; without data both pies are dashed half-and-half circles.

#include "src/flowplots/TitledFlowChart.h"

#include "platform/core/CString.h"

class CFundParticipation : public CTitledFlowChart {
public:
    struct Slice {
        float start = 0, sweep = 0;  // degrees, clockwise from the positive x axis
        float cx = 0, cy = 0, radius = 0;
    };
    enum SliceIndex { kRetail, kMain, kLong, kShort };

    CFundParticipation();

    // Shares in percent; stored only when 0 <= value <= 100.
    void SetRetailData(float value);
    void SetMainData(float value);
    void SetLongMainData(float value);
    void SetShortMainData(float value);
    void SetRetailColor(COLORREF c) { m_crRetail = c; }
    void SetMainColor(COLORREF c) { m_crMain = c; }
    void SetLongMainColor(COLORREF c) { m_crLong = c; }
    void SetShortMainColor(COLORREF c) { m_crShort = c; }
    void SetTitleTextColor(COLORREF c) { m_crTitle = c; }
    void SetRetailExplain(const char* text) { m_strRetail = text ? text : ""; }
    void SetMainExplain(const char* text) { m_strMain = text ? text : ""; }
    void SetLongMainExplain(const char* text) { m_strLong = text ? text : ""; }
    void SetShortMainExplain(const char* text) { m_strShort = text ? text : ""; }

    // Works the four slices out of the shares.
    void ComputeSlices();
    // The joining lines: {upper start, upper end, lower start, lower end} as x, y pairs.
    void JoiningLines(double out[8]) const;

    const Slice& SliceAt(int i) const { return m_slices[i]; }
    int LeftX() const { return m_nLeftX; }
    int LeftY() const { return m_nLeftY; }
    float LeftRadius() const { return m_fLeftRadius; }
    int RightX() const { return m_nRightX; }
    int RightY() const { return m_nRightY; }
    float RightRadius() const { return m_fRightRadius; }
    float Retail() const { return m_fRetail; }
    float Main() const { return m_fMain; }

    // CBaseCtrl overrides
    int ClearData() override;
    void CalcContentRect() override;
    void DrawContent(CDC* dc) override;

private:
    COLORREF m_crRetail = 0x429D80;
    COLORREF m_crMain = 0xD58441;
    COLORREF m_crLong = 0x3E42D0;
    COLORREF m_crShort = 0x19B7C9;
    COLORREF m_crTitle = 0xC0C0C0;
    CString m_strRetail = "散户";
    CString m_strMain = "主力";
    CString m_strLong = "长线";
    CString m_strShort = "短线";
    float m_fRetail = 0, m_fMain = 0, m_fLong = 0, m_fShort = 0;
    Slice m_slices[4];
    int m_nLeftX = 0, m_nLeftY = 0;
    float m_fLeftRadius = 0;
    int m_nRightX = 0, m_nRightY = 0;
    float m_fRightRadius = 0;
};
