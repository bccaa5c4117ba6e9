// The K-line pane as the host of the shared formula drawing: the controller's shown bars and
// columns, this pane's rows and scale, the child view's fonts and the formula icon strip; and the
// pane's output-style and drawing-command operations, which draw through the shared routines.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

#include "platform/gdi/Dc.h"

namespace {

constexpr int kFormulaIconCell = 18;

}  // namespace

// ---- coordinate host ------------------------------------------------------------------------------

int CHisChartModule::FirstBar() const {
    return m_pHisQuotes ? m_pHisQuotes->m_nDrawFirst : 0;
}

int CHisChartModule::EndBar() const {
    return m_pHisQuotes ? m_pHisQuotes->m_nDrawEnd : 0;
}

bool CHisChartModule::BarShown(int i) const {
    return ValidBar(i);
}

int CHisChartModule::BarX(int i) const {
    return m_pHisQuotes ? m_pHisQuotes->Pos2X(static_cast<short>(i)) : 0;
}

// During Draw's output pass the row comes from the stored snapshot; at other times Value2Y works
// it out from the current scale.
int CHisChartModule::ValueY(float value) const {
    return m_outputRows ? m_outputRows->Row(value, 1) : Value2Y(value, 1);
}

// The bulk form of ValueY: the scale is fetched once for the whole array. A value not above
// kNoValue gets row 0, which is a filler and not a position, so the caller has to test the value
// itself before using the row. rows must have room for count entries.
void CHisChartModule::ValueRows(const float* values, int count, int* rows) const {
    const RowScale scale = m_outputRows ? *m_outputRows : Rows();
    for (int k = 0; k < count; ++k) rows[k] = values[k] > formulakit::kNoValue ? scale.Row(values[k], 1) : 0;
}

CRect CHisChartModule::PaneRect() const {
    return m_rect;
}

float CHisChartModule::BarWidth() const {
    return m_pHisQuotes ? m_pHisQuotes->WidthPerPos() : 0.0f;
}

int CHisChartModule::ChartWidth() const {
    return m_pHisQuotes ? m_pHisQuotes->GetChartRect().Width() : 0;
}

// The limit is the controller's right edge, so text may run on over the label column beside the
// pane. Without a controller it ends at the pane.
int CHisChartModule::TextRight() const {
    return m_pHisQuotes ? m_pHisQuotes->m_rect.right : m_rect.right;
}

float CHisChartModule::ScaleMax() const {
    return m_fMax;
}

float CHisChartModule::ScaleMin() const {
    return m_fMin;
}

// The snapshot is retaken after both limits are stored, so the rest of an output pass uses the new
// scale. Outside a pass there is no snapshot, and none is created.
void CHisChartModule::SetScale(float maximum, float minimum) {
    m_fMax = maximum;
    m_fMin = minimum;
    if (m_outputRows) m_outputRows = Rows();
}

bool CHisChartModule::HasBars() const {
    return Bars() != nullptr;
}

// On false, prices is left as it was, so the caller must check the result before reading it.
bool CHisChartModule::Bar(int i, formuladraw::BarPrices& prices) const {
    if (!ValidBar(i)) return false;
    const CHisDay& b = Bars()[i];
    prices = formuladraw::BarPrices{b.m_fOpen, b.m_fHigh, b.m_fLow, b.m_fClose};
    return true;
}

bool CHisChartModule::MetalsContract() const {
    return SecurityIs(STOCK_GJS);
}

CFont* CHisChartModule::TextFont() const {
    return m_pChildView ? &m_pChildView->m_fontSong12 : nullptr;
}

int CHisChartModule::LineHeight() const {
    return m_pChildView ? m_pChildView->m_nDigitHeight : 0;
}

// The K-line pane draws every formula icon from the strip of 18-pixel cells.
void CHisChartModule::DrawIcon(CDC* pDC, int image, CPoint topLeft, int /*cell*/) {
    // The flag is set before the attempt, so a strip that fails to load is not tried again for
    // each icon on every redraw.
    if (!m_bFormulaIconsTried) {
        m_bFormulaIconsTried = true;
        const periodchart::CModuleResources resources;
        // The list passes to m_pFormulaIcons only if Create succeeds. After a failure the local
        // pointer deletes it, the member stays empty and no icon is drawn.
        auto list = std::make_unique<CImageList>();
        if (list->Create(periodchart::IDB_FORMULA_ICONS, kFormulaIconCell, 0, RGB(0, 0, 0)))
            m_pFormulaIcons = std::move(list);
    }
    // An image number outside the strip is ignored, as it can exceed the number of cells loaded.
    if (m_pFormulaIcons && image >= 0 && image < m_pFormulaIcons->GetImageCount())
        m_pFormulaIcons->Draw(pDC, image, topLeft, ILD_TRANSPARENT);
}

// Hands out the indicator's own array, not a copy. PtInTechTipInfo searches the same array for the
// tip under the pointer.
formuladraw::TipRecords* CHisChartModule::Tips() {
    return m_pInd ? &m_pInd->m_arTechInfo : nullptr;
}

CFont* CHisChartModule::SignFont() const {
    return m_pChildView ? &m_pChildView->m_fontArial12 : nullptr;
}

// These marks come from m_ImageList, not from the strip used by DrawIcon; numbers outside the list
// draw nothing.
void CHisChartModule::DrawMark(CDC* pDC, int image, CPoint topLeft) {
    if (image >= 0 && image < m_ImageList.GetImageCount())
        m_ImageList.Draw(pDC, image, topLeft, ILD_TRANSPARENT);
}

// This is the price LogAxisBase tries first, but without its check that the price is on screen.
// Without a controller it is 0.
float CHisChartModule::ReferencePrice() const {
    return m_pHisQuotes ? m_pHisQuotes->m_fPreClose : 0.0f;
}

// ---- output styles ------------------------------------------------------------------------------

void CHisChartModule::DrawLine(CDC* pDC, unsigned long colour, float* values, short first, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawLine(pDC, *this, static_cast<COLORREF>(colour), values, first, e);
}

// The first-bar argument is part of the signature but is not passed on; the shared routine gets
// just the values and the output.
void CHisChartModule::DrawVolumn(CDC* pDC, float* values, short, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawVolumn(pDC, *this, values, e);
}

void CHisChartModule::DrawColorStick(CDC* pDC, float* values, short first, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawColorStick(pDC, *this, values, first, e);
}

void CHisChartModule::DrawStick(CDC* pDC, unsigned long colour, float* values, short first, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawStick(pDC, *this, static_cast<COLORREF>(colour), values, first, e);
}

// No value array is passed from here, apart from DrawPosStick: the shared routine works from the
// output e alone.
void CHisChartModule::DrawCircle(CDC* pDC, unsigned long colour, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawCircle(pDC, *this, static_cast<COLORREF>(colour), e);
}

void CHisChartModule::DrawPosStick(CDC* pDC, float* values, short, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawPosStick(pDC, *this, values, e);
}

void CHisChartModule::DrawSelLine(CDC* pDC, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawSelLine(pDC, *this, e);
}

void CHisChartModule::DrawCrossDot(CDC* pDC, unsigned long colour, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawCrossDot(pDC, *this, static_cast<COLORREF>(colour), e);
}

void CHisChartModule::DrawPointDot(CDC* pDC, unsigned long colour, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawPointDot(pDC, *this, static_cast<COLORREF>(colour), e);
}

void CHisChartModule::DrawLineDot(CDC* pDC, unsigned long colour, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawLineDot(pDC, *this, static_cast<COLORREF>(colour), e);
}

void CHisChartModule::DrawLineStick(CDC* pDC, unsigned long colour, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawLineStick(pDC, *this, static_cast<COLORREF>(colour), e);
}

// The colour argument is accepted but not forwarded, unlike in the other drawing methods that take
// one.
void CHisChartModule::DrawColorBar(CDC* pDC, unsigned long, CExpression* e) {
    if (m_pHisQuotes) formuladraw::DrawColorBar(pDC, *this, e);
}

// ---- drawing commands ---------------------------------------------------------------------------

#define MK_FORMULA_COMMAND(name)                                                           \
    void CHisChartModule::name(CDC* pDC, unsigned long colour, CExpression* e) {           \
        if (m_pHisQuotes) formuladraw::name(pDC, *this, static_cast<COLORREF>(colour), e); \
    }

// Each use defines one member function with the same controller check and forwarding call. The
// name serves both sides, so a new command needs a declaration in the class and a function of that
// name in formuladraw taking the device context, pane, colour and output.
MK_FORMULA_COMMAND(DrawFunc_PolyLine)
MK_FORMULA_COMMAND(DrawFunc_Line)
MK_FORMULA_COMMAND(DrawFunc_KLine)
MK_FORMULA_COMMAND(DrawFunc_StickLine)
MK_FORMULA_COMMAND(DrawFunc_Band)
MK_FORMULA_COMMAND(DrawFunc_ICon)
MK_FORMULA_COMMAND(DrawFunc_Text)
MK_FORMULA_COMMAND(DrawFunc_Text_Fix)
MK_FORMULA_COMMAND(DrawFunc_Number_Fix)
MK_FORMULA_COMMAND(DrawFunc_HitTipInfo)
MK_FORMULA_COMMAND(DrawFunc_Sign)
MK_FORMULA_COMMAND(DrawFunc_Bmp)
MK_FORMULA_COMMAND(DrawFunc_Gbk)
MK_FORMULA_COMMAND(DrawFunc_Fillrgn)

#undef MK_FORMULA_COMMAND
