// The controller's module and drawing-tools slots that its drawing and input fill in; until
// then each answers as the base does, so hosts can already call them in their places.
#include "src/periodchart/HisQuotes.h"

void CHisQuotes::Draw(CDC* pDC, int erase) {
    CModule::Draw(pDC, erase);
}

void CHisQuotes::Size(CRect rc) {
    CModule::Size(rc);
}

int CHisQuotes::KeyDown(UINT nChar) {
    return CModule::KeyDown(nChar);
}

int CHisQuotes::Input(CString text) {
    return CModule::Input(text);
}

void CHisQuotes::LButtonDown(CPoint pt) {
    CModule::LButtonDown(pt);
}

void CHisQuotes::LButtonUp(CPoint pt) {
    CModule::LButtonUp(pt);
}

void CHisQuotes::MouseMove(CPoint pt) {
    CModule::MouseMove(pt);
}

void CHisQuotes::LButtonDblClk(CPoint pt) {
    CModule::LButtonDblClk(pt);
}

void CHisQuotes::AddMenu(CMenu* pMenu, CPoint pt) {
    CModule::AddMenu(pMenu, pt);
}

int CHisQuotes::OnMenu(UINT nID) {
    return CModule::OnMenu(nID);
}

int CHisQuotes::OnUpdateMenu(CCmdUI* pCmdUI) {
    return CModule::OnUpdateMenu(pCmdUI);
}

void CHisQuotes::ChangeInd() {
    CModule::ChangeInd();
}

int CHisQuotes::GetTip(CPoint pt, CStringArray& lines) {
    return CModule::GetTip(pt, lines);
}

CString CHisQuotes::GetMemo() {
    return CModule::GetMemo();
}

void CHisQuotes::OnMyRButtonUp(UINT nFlags, CPoint pt) {
    CModule::OnMyRButtonUp(nFlags, pt);
}

short CHisQuotes::X2Pos(int x) {
    return CToolChart::X2Pos(x);
}

LONG CHisQuotes::X2Time(int x) {
    return CToolChart::X2Time(x);
}

int CHisQuotes::Time2X(LONG time) {
    return CToolChart::Time2X(time);
}

float CHisQuotes::Y2Value(int y) {
    return CToolChart::Y2Value(y);
}

int CHisQuotes::Value2Y(float value) {
    return CToolChart::Value2Y(value);
}

int CHisQuotes::XXHG(short first, short end, float& a, float& b, float& c, float& d) {
    return CToolChart::XXHG(first, end, a, b, c, d);
}

CRect CHisQuotes::GetChartRect() {
    return m_rect;
}

void CHisQuotes::ShowStat(CRect& rc) {
    CToolChart::ShowStat(rc);
}

int CHisQuotes::ToolType() {
    return CToolChart::ToolType();
}

void CHisQuotes::ZoomIn(CRect& rc) {
    CToolChart::ZoomIn(rc);
}
