#include "outside/sketchpad/ToolChart.h"

CToolChart::CToolChart() = default;
CToolChart::~CToolChart() = default;

void CToolChart::Cursor(CPoint) {}
short CToolChart::X2Pos(int) {
    return 0;
}
int CToolChart::Pos2X(short) {
    return 0;
}
LONG CToolChart::X2Time(int) {
    return 0;
}
int CToolChart::Time2X(LONG) {
    return 0;
}
float CToolChart::Y2Value(int) {
    return 0;
}
int CToolChart::Value2Y(float) {
    return 0;
}
int CToolChart::XXHG(short, short, float&, float&, float&, float&) {
    return 0;
}
CRect CToolChart::GetChartRect() {
    return CRect(0, 0, 0, 0);
}
void CToolChart::ShowStat(CRect&) {}
void CToolChart::DeleteTool(CBoxTool*) {}
void CToolChart::DeleteTool() {}
void CToolChart::DrawTool(CDC*) {}
int CToolChart::SelectTool(CPoint, int&) {
    return 0;
}
int CToolChart::ToolType() {
    return 0;
}
void CToolChart::LoadTool() {}
void CToolChart::SaveTool() {}
void CToolChart::ZoomIn(CRect&) {}
int CToolChart::RButtonDown(CPoint) {
    return 0;
}
int CToolChart::RButtonUp(CPoint) {
    return 0;
}
