/*
 * Connects the exported facades to the control classes that do the work. A facade's constructor
 * allocates its control, its methods test the pointer and pass their arguments on (a single one
 * does nothing instead), and its destructor deletes the control. That pointer is the only state a
 * facade holds, so data, looks and playback live in the control. Nothing here checks arguments,
 * remembers earlier calls or enforces an order between Create, Init, SetData and Play. The full
 * control headers are included because member calls and delete need complete types, which the
 * facades' own header does not give.
 */
#include "src/plotctl/ChartProxies.h"

#include "src/plotctl/PlotctlBR.h"
#include "src/plotctl/PlotctlOL.h"
#include "src/plotctl/RiskBar.h"
#include "src/plotctl/HistogramCtrl.h"
#include "src/plotctl/MyTabControl.h"
#include "src/plotctl/PieChartCtrl.h"
#include "src/plotctl/PointRadarCtrl.h"
#include "src/plotctl/PointStartCtrl.h"
#include "src/plotctl/PositionBar.h"
#include "src/plotctl/PriceRadarCtrl.h"
#include "src/plotctl/PrssureSupportCtrl.h"
#include "src/plotctl/RoePointCtrl.h"

#include <new>

// The nothrow form of new gives null when memory runs out instead of throwing std::bad_alloc, so
// the facade is still built and its methods take their null branch. Only the allocation is
// covered: an exception from the control's own constructor still leaves this one. The pointer is
// protected, so a client first learns of a null control from a result such as the 0 of Create.
CProxy_BR::CProxy_BR() : m_pCtrl(new (std::nothrow) plotctlBR) {}

// Deleting a null pointer does nothing, so a facade without a control needs no test here. Stop is
// not called before the delete; ending a running playback is left to the control's destructor.
CProxy_BR::~CProxy_BR() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

// rect is copied into the call, so the caller may reuse its own rectangle at once. The parent
// pointer goes on untested, null included, and a result other than the null-control 0 is the
// control's own.
int CProxy_BR::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

// The array travels by non-const reference: no element is copied here and the control works on the
// caller's own array. The facade keeps neither reference once the call returns.
int CProxy_BR::Init(CArray<tagmyBRData>& blocks, const tagBlocksInfo& info) {
    return m_pCtrl ? m_pCtrl->Init(blocks, info) : 0;
}

int CProxy_BR::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

int CProxy_BR::Stop() {
    return m_pCtrl ? m_pCtrl->Stop() : 0;
}

void CProxy_BR::ReDraw() {
    if (m_pCtrl) m_pCtrl->ReDraw();
}

// The non-const reference means that standard C++ wants a named CTime; the result of
// CTime::GetCurrentTime() does not bind to it directly.
void CProxy_BR::SetUpdateTime(CTime& time) {
    if (m_pCtrl) m_pCtrl->SetUpdateTime(time);
}

// Hands back the control's result, unlike SetTitle in the other facades that have one, which
// return nothing.
int CProxy_BR::SetTitle(CString& title) {
    return m_pCtrl ? m_pCtrl->SetTitle(title) : 0;
}

// With a null control the call returns without touching out, and no result tells the caller so.
// Initialise the record beforehand: a tagBlocksInfo declared without an initialiser would still
// hold indeterminate values afterwards.
void CProxy_BR::GetBlocksInfo(tagBlocksInfo& out) {
    if (m_pCtrl) m_pCtrl->GetBlocksInfo(out);
}

// A null control shows here as 0, but out still keeps what the caller put in it, so test the
// result before reading the record.
int CProxy_BR::GetCurBlockData(tagmyBRData& out) {
    return m_pCtrl ? m_pCtrl->GetCurBlockData(out) : 0;
}

// No index is given, so the control has only the record to go by; szName is the key that
// tagmyBRData documents for finding a block.
int CProxy_BR::SetData(tagmyBRData& block) {
    return m_pCtrl ? m_pCtrl->SetData(block) : 0;
}

// The index is not range-tested: a negative one, or one past the last block, reaches the control
// as given. The overloads differ in argument count, so no conversion can make a call pick the
// other one.
int CProxy_BR::SetData(int index, tagmyBRData& block) {
    return m_pCtrl ? m_pCtrl->SetData(index, block) : 0;
}

CProxy_ChartOL::CProxy_ChartOL() : m_pCtrl(new (std::nothrow) plotctlOL) {}

CProxy_ChartOL::~CProxy_ChartOL() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_ChartOL::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

// Takes one stock where CProxy_BR::Init takes a whole array: the chart's points do not come
// through here but one at a time through SetData.
int CProxy_ChartOL::Init(tagStockItem& stock) {
    return m_pCtrl ? m_pCtrl->Init(stock) : 0;
}

int CProxy_ChartOL::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

// One call carries one minute, so a day is a loop of calls and each result belongs to its own
// record. The non-zero rule for nId and nTime is not tested here; a record that breaks it goes on
// unchanged.
int CProxy_ChartOL::SetData(tagmyMinuteData& minute) {
    return m_pCtrl ? m_pCtrl->SetData(minute) : 0;
}

// The second series has its own entry point because its record is a different type:
// tagJueShaMinuteData carries a time, a price and a kind, but no nId and no volume.
int CProxy_ChartOL::SetJueShaData(tagJueShaMinuteData& data) {
    return m_pCtrl ? m_pCtrl->SetJueShaData(data) : 0;
}

int CProxy_ChartOL::Stop() {
    return m_pCtrl ? m_pCtrl->Stop() : 0;
}

CProxy_RiskBarCtrl::CProxy_RiskBarCtrl() : m_pCtrl(new (std::nothrow) plotctlRiskBar) {}

CProxy_RiskBarCtrl::~CProxy_RiskBarCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_RiskBarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

int CProxy_RiskBarCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

int CProxy_RiskBarCtrl::Stop() {
    return m_pCtrl ? m_pCtrl->Stop() : 0;
}

void CProxy_RiskBarCtrl::ReDraw() {
    if (m_pCtrl) m_pCtrl->ReDraw();
}

// Returns nothing, so the caller cannot tell a null control from a value that was taken. Both
// arguments are int and swapping them compiles: level comes first, which second.
void CProxy_RiskBarCtrl::SetData(int level, int which) {
    if (m_pCtrl) m_pCtrl->SetData(level, which);
}

void CProxy_RiskBarCtrl::SetTitle(CString& title) {
    if (m_pCtrl) m_pCtrl->SetTitle(title);
}

void CProxy_RiskBarCtrl::SetExplain(CString& comment) {
    if (m_pCtrl) m_pCtrl->SetExplain(comment);
}

// The compiler cannot catch these two colours swapped, as they share one type: the background
// comes first, the comment text second. The title text has its own setter.
void CProxy_RiskBarCtrl::SetColor(COLORREF background, COLORREF commentText) {
    if (m_pCtrl) m_pCtrl->SetColor(background, commentText);
}

void CProxy_RiskBarCtrl::SetTitleTextColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetTitleTextColor(color);
}

void CProxy_RiskBarCtrl::SetLineColor(COLORREF color, int which) {
    if (m_pCtrl) m_pCtrl->SetLineColor(color, which);
}

void CProxy_RiskBarCtrl::SetBorderColor(COLORREF color, int side) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color, side);
}

CProxy_HistogramCtrl::CProxy_HistogramCtrl() : m_pCtrl(new (std::nothrow) myHistogramCtrl) {}

CProxy_HistogramCtrl::~CProxy_HistogramCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_HistogramCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

// The bar goes by non-const reference, whereas pie slices and radar items go by value, so the
// control sees the caller's own record here. The rule that dX and dY are above 0 is not tested on
// the way.
int CProxy_HistogramCtrl::SetData(tagHistogramData& bar) {
    return m_pCtrl ? m_pCtrl->SetData(bar) : 0;
}

int CProxy_HistogramCtrl::Init() {
    return m_pCtrl ? m_pCtrl->Init() : 0;
}

int CProxy_HistogramCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

// Takes a bar's nId, not its position, as tagHistogramData notes. With bars whose ids are 7, 9 and
// 4, the second bar is asked for with 9 and not with 1.
int CProxy_HistogramCtrl::SetIndex(int id) {
    return m_pCtrl ? m_pCtrl->SetIndex(id) : 0;
}

void CProxy_HistogramCtrl::SetCoordinateShaftColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftColor(color);
}

void CProxy_HistogramCtrl::DisplayGird(bool show) {
    if (m_pCtrl) m_pCtrl->DisplayGird(show);
}

void CProxy_HistogramCtrl::SetGirdColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetGirdColor(color);
}

void CProxy_HistogramCtrl::SetBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBackColor(color);
}

void CProxy_HistogramCtrl::SetCoordinateShaftFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftFontColor(color);
}

void CProxy_HistogramCtrl::SetCoordinateShaftTitleColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftTitleColor(color);
}

// Only the pointer is passed on; no copy of the text is made here. The buffer therefore has to
// stay valid at least until the call returns. As the parameter is a plain char*, standard C++ does
// not accept a string literal for it.
void CProxy_HistogramCtrl::SetYTitle(char* title) {
    if (m_pCtrl) m_pCtrl->SetYTitle(title);
}

void CProxy_HistogramCtrl::SetXTitle(char* title) {
    if (m_pCtrl) m_pCtrl->SetXTitle(title);
}

void CProxy_HistogramCtrl::SetBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color);
}

CProxy_TabCtrl::CProxy_TabCtrl() : m_pCtrl(new (std::nothrow) CMyTabControl) {}

CProxy_TabCtrl::~CProxy_TabCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

// The style can be given only here, as the facade has no setter for it. The enum is based on
// int32_t, so a cast can bring in a value outside the four named styles, and it would be forwarded
// untested.
int CProxy_TabCtrl::Create(CWnd* parent, CRect rect, UINT id, tagTabCtrlStyle style) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id, style) : 0;
}

void CProxy_TabCtrl::SetBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBackColor(color);
}

void CProxy_TabCtrl::SetFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetFontColor(color);
}

void CProxy_TabCtrl::ClearContent() {
    if (m_pCtrl) m_pCtrl->ClearContent();
}

// The null result is -1, so it cannot be taken for a result of 0. The 259-byte record arrives by
// value: the caller's tab stays unchanged, and the copy held here ends with the call, so no
// pointer into it may be kept.
int CProxy_TabCtrl::AddItem(tagTabItemData tab) {
    return m_pCtrl ? m_pCtrl->AddItem(tab) : -1;
}

void CProxy_TabCtrl::SetActiveTabBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetActiveTabBackColor(color);
}

void CProxy_TabCtrl::SetActiveTabFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetActiveTabFontColor(color);
}

void CProxy_TabCtrl::SetNormalTabBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetNormalTabBackColor(color);
}

// The -1 keeps a null control apart from an active tab whose nId is 0. Since nId is signed, a tab
// given the id -1 would look the same as that answer; give tabs ids of 0 or above.
int CProxy_TabCtrl::GetActiveId() {
    return m_pCtrl ? m_pCtrl->GetActiveId() : -1;
}

// There is no result, so an id that no tab carries is not reported to the caller here.
void CProxy_TabCtrl::SelectTabById(int id) {
    if (m_pCtrl) m_pCtrl->SelectTabById(id);
}

void CProxy_TabCtrl::SetFontSize(int height) {
    if (m_pCtrl) m_pCtrl->SetFontSize(height);
}

void CProxy_TabCtrl::SetFontBold(bool bold) {
    if (m_pCtrl) m_pCtrl->SetFontBold(bold);
}

CProxy_PieChartCtrl::CProxy_PieChartCtrl() : m_pCtrl(new (std::nothrow) CPieChartCtrl) {}

CProxy_PieChartCtrl::~CProxy_PieChartCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PieChartCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

int CProxy_PieChartCtrl::Init() {
    return m_pCtrl ? m_pCtrl->Init() : 0;
}

// An item with both flows takes two calls with the same nId, for example nPie 0 for the inflow
// slice and 1 for the outflow slice. The slice is copied into each call. A negative dValue or an
// empty szName is not stopped here.
int CProxy_PieChartCtrl::SetData(tagPieChartData slice) {
    return m_pCtrl ? m_pCtrl->SetData(slice) : 0;
}

int CProxy_PieChartCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

// The id names an item rather than a single slice, because inflow and outflow slices share it, and
// there is no nPie argument to choose between them.
int CProxy_PieChartCtrl::SelectPieById(int id) {
    return m_pCtrl ? m_pCtrl->SelectPieById(id) : 0;
}

void CProxy_PieChartCtrl::SetBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color);
}

void CProxy_PieChartCtrl::SetCircleBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCircleBorderColor(color);
}

void CProxy_PieChartCtrl::SetCircleBackgroundColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCircleBackgroundColor(color);
}

void CProxy_PieChartCtrl::SetBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBackColor(color);
}

void CProxy_PieChartCtrl::SetPieBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetPieBorderColor(color);
}

// Width and height have separate setters, so resizing the tip takes two calls, which the facade
// forwards one by one without joining them.
void CProxy_PieChartCtrl::SetInfoTipWidth(int width) {
    if (m_pCtrl) m_pCtrl->SetInfoTipWidth(width);
}

void CProxy_PieChartCtrl::SetInfoTipHeight(int height) {
    if (m_pCtrl) m_pCtrl->SetInfoTipHeight(height);
}

void CProxy_PieChartCtrl::SetInfoTipTitleBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetInfoTipTitleBackColor(color);
}

void CProxy_PieChartCtrl::SetInfoTipTitleFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetInfoTipTitleFontColor(color);
}

void CProxy_PieChartCtrl::SetInfoTipContextBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetInfoTipContextBackColor(color);
}

void CProxy_PieChartCtrl::SetInfoTipContextFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetInfoTipContextFontColor(color);
}

void CProxy_PieChartCtrl::SetSumTipTitleColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetSumTipTitleColor(color);
}

void CProxy_PieChartCtrl::SetSumTipContxtColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetSumTipContxtColor(color);
}

void CProxy_PieChartCtrl::SetActivePieBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetActivePieBackColor(color);
}

// Passes the pointer without copying the characters, as the axis titles of the histogram do. The
// top and bottom texts are independent calls; setting one sends nothing about the other.
void CProxy_PieChartCtrl::SetSumTipTitleTopText(char* text) {
    if (m_pCtrl) m_pCtrl->SetSumTipTitleTopText(text);
}

void CProxy_PieChartCtrl::SetSumTipTitleBottomText(char* text) {
    if (m_pCtrl) m_pCtrl->SetSumTipTitleBottomText(text);
}

void CProxy_PieChartCtrl::SetSeparateLineColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetSeparateLineColor(color);
}

CProxy_PositionBarCtrl::CProxy_PositionBarCtrl() : m_pCtrl(new (std::nothrow) CPositionBar) {}

CProxy_PositionBarCtrl::~CProxy_PositionBarCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PositionBarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

int CProxy_PositionBarCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

int CProxy_PositionBarCtrl::Stop() {
    return m_pCtrl ? m_pCtrl->Stop() : 0;
}

void CProxy_PositionBarCtrl::ReDraw() {
    if (m_pCtrl) m_pCtrl->ReDraw();
}

// The percentage is not clamped: 120 or -5 reaches the control exactly as given.
void CProxy_PositionBarCtrl::SetData(int percent, int which) {
    if (m_pCtrl) m_pCtrl->SetData(percent, which);
}

void CProxy_PositionBarCtrl::SetTitle(CString& title) {
    if (m_pCtrl) m_pCtrl->SetTitle(title);
}

void CProxy_PositionBarCtrl::SetColor(COLORREF background, COLORREF text) {
    if (m_pCtrl) m_pCtrl->SetColor(background, text);
}

void CProxy_PositionBarCtrl::SetTitleTextColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetTitleTextColor(color);
}

void CProxy_PositionBarCtrl::SetCylinderColor(COLORREF color, int which) {
    if (m_pCtrl) m_pCtrl->SetCylinderColor(color, which);
}

void CProxy_PositionBarCtrl::SetCoordinateColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateColor(color);
}

void CProxy_PositionBarCtrl::SetBorderColor(COLORREF color, int side) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color, side);
}

CProxy_PrssureSupportCtrl::CProxy_PrssureSupportCtrl() : m_pCtrl(new (std::nothrow) CPrssureSupportCtrl) {}

CProxy_PrssureSupportCtrl::~CProxy_PrssureSupportCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PrssureSupportCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

int CProxy_PrssureSupportCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

int CProxy_PrssureSupportCtrl::Stop() {
    return m_pCtrl ? m_pCtrl->Stop() : 0;
}

void CProxy_PrssureSupportCtrl::ReDraw() {
    if (m_pCtrl) m_pCtrl->ReDraw();
}

// The price is a float, so a caller's double is narrowed before the control sees it. About seven
// significant digits survive: 1234.56 stays good to the cent, while 1234567.89 becomes
// 1234567.875.
void CProxy_PrssureSupportCtrl::SetPriceData(float price, int level) {
    if (m_pCtrl) m_pCtrl->SetPriceData(price, level);
}

void CProxy_PrssureSupportCtrl::SetColor(COLORREF background, COLORREF text) {
    if (m_pCtrl) m_pCtrl->SetColor(background, text);
}

// The level's price, colour and text colour are separate calls, so setting up one level completely
// takes three calls with the same level number.
void CProxy_PrssureSupportCtrl::SetPrSuColor(COLORREF color, int level) {
    if (m_pCtrl) m_pCtrl->SetPrSuColor(color, level);
}

void CProxy_PrssureSupportCtrl::SetPrSuTextColor(COLORREF color, int level) {
    if (m_pCtrl) m_pCtrl->SetPrSuTextColor(color, level);
}

void CProxy_PrssureSupportCtrl::SetBigMidSmallColor(COLORREF color, int zone) {
    if (m_pCtrl) m_pCtrl->SetBigMidSmallColor(color, zone);
}

void CProxy_PrssureSupportCtrl::SetBorderColor(COLORREF color, int side) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color, side);
}

// The spelling matches the control's method and is part of the name clients link to. Changing it
// means changing the header, the control and the clients together.
void CProxy_PrssureSupportCtrl::SerSeparLineColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SerSeparLineColor(color);
}

CProxy_PointRadarCtrl::CProxy_PointRadarCtrl() : m_pCtrl(new (std::nothrow) CPointRadarCtrl) {}

CProxy_PointRadarCtrl::~CProxy_PointRadarCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PointRadarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

int CProxy_PointRadarCtrl::Init() {
    return m_pCtrl ? m_pCtrl->Init() : 0;
}

int CProxy_PointRadarCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

// The text is forwarded as a pointer, and nothing comes back, so a block that matches nothing is
// not reported here.
void CProxy_PointRadarCtrl::ActiveBlockByInfo(int blockId, const char* info) {
    if (m_pCtrl) m_pCtrl->ActiveBlockByInfo(blockId, info);
}

// The facade holds no items of its own and does not replace the control, so the same control
// object serves the calls that follow.
void CProxy_PointRadarCtrl::ClearData() {
    if (m_pCtrl) m_pCtrl->ClearData();
}

// Adds no duplicate test: the same stock sent twice is forwarded twice. Each call copies the
// 76-byte item, so the caller can refill one record in a loop.
int CProxy_PointRadarCtrl::SetData(tagPointRadarItemData item) {
    return m_pCtrl ? m_pCtrl->SetData(item) : 0;
}

void CProxy_PointRadarCtrl::SetGirdVisble(bool visible) {
    if (m_pCtrl) m_pCtrl->SetGirdVisble(visible);
}

void CProxy_PointRadarCtrl::SetCoordinateShaftFontSize(int size) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftFontSize(size);
}

// This facade has two gates, each set by its own call; x goes first and y second, with no
// conversion or range test.
void CProxy_PointRadarCtrl::SetSouthGate(double x, double y) {
    if (m_pCtrl) m_pCtrl->SetSouthGate(x, y);
}

void CProxy_PointRadarCtrl::SetGateBkColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetGateBkColor(color);
}

void CProxy_PointRadarCtrl::SetWestGate(double x, double y) {
    if (m_pCtrl) m_pCtrl->SetWestGate(x, y);
}

void CProxy_PointRadarCtrl::SetCoordinateShaftLineColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftLineColor(color);
}

void CProxy_PointRadarCtrl::SetFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetFontColor(color);
}

// The time is whatever the caller passes; the facade reads no clock.
void CProxy_PointRadarCtrl::SetUpdateTime(CTime& time) {
    if (m_pCtrl) m_pCtrl->SetUpdateTime(time);
}

void CProxy_PointRadarCtrl::SetBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color);
}

CProxy_PointStartCtrl::CProxy_PointStartCtrl() : m_pCtrl(new (std::nothrow) CPointStartCtrl) {}

CProxy_PointStartCtrl::~CProxy_PointStartCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PointStartCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

void CProxy_PointStartCtrl::ClearData() {
    if (m_pCtrl) m_pCtrl->ClearData();
}

int CProxy_PointStartCtrl::Init() {
    return m_pCtrl ? m_pCtrl->Init() : 0;
}

int CProxy_PointStartCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

void CProxy_PointStartCtrl::SetCoordinateShaftFontSize(int size) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftFontSize(size);
}

void CProxy_PointStartCtrl::SetCoordinateShaftLineColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftLineColor(color);
}

// tagmyStarData and tagPointRadarItemData are both 76 bytes and start alike, but a cast between
// them would misread: at byte 48 this record has checkValue1, while the radar's is still inside
// name.
int CProxy_PointStartCtrl::SetData(tagmyStarData item) {
    return m_pCtrl ? m_pCtrl->SetData(item) : 0;
}

void CProxy_PointStartCtrl::SetFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetFontColor(color);
}

void CProxy_PointStartCtrl::SetGirdVisble(bool visible) {
    if (m_pCtrl) m_pCtrl->SetGirdVisble(visible);
}

void CProxy_PointStartCtrl::SetUpdateTime(CTime& time) {
    if (m_pCtrl) m_pCtrl->SetUpdateTime(time);
}

void CProxy_PointStartCtrl::SetBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color);
}

void CProxy_PointStartCtrl::SetTitle(CString& title) {
    if (m_pCtrl) m_pCtrl->SetTitle(title);
}

CProxy_PriceRadarCtrl::CProxy_PriceRadarCtrl() : m_pCtrl(new (std::nothrow) CPriceRadarCtrl) {}

CProxy_PriceRadarCtrl::~CProxy_PriceRadarCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_PriceRadarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

// Returns nothing, unlike Init in the other facades that have one, so a null control goes
// unnoticed here. Create and SetData are the calls of this class that answer 0 for it.
void CProxy_PriceRadarCtrl::Init() {
    if (m_pCtrl) m_pCtrl->Init();
}

int CProxy_PriceRadarCtrl::SetData(tagPriceRadarItemData item) {
    return m_pCtrl ? m_pCtrl->SetData(item) : 0;
}

void CProxy_PriceRadarCtrl::SetTitleText(char* text) {
    if (m_pCtrl) m_pCtrl->SetTitleText(text);
}

void CProxy_PriceRadarCtrl::SetTitleFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetTitleFontColor(color);
}

void CProxy_PriceRadarCtrl::SetBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBackColor(color);
}

void CProxy_PriceRadarCtrl::SetTitleFontSize(int size) {
    if (m_pCtrl) m_pCtrl->SetTitleFontSize(size);
}

void CProxy_PriceRadarCtrl::SetTitleHeight(int height) {
    if (m_pCtrl) m_pCtrl->SetTitleHeight(height);
}

void CProxy_PriceRadarCtrl::SetTitleBackColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetTitleBackColor(color);
}

void CProxy_PriceRadarCtrl::SetLabelHeight(int height) {
    if (m_pCtrl) m_pCtrl->SetLabelHeight(height);
}

void CProxy_PriceRadarCtrl::SetSelectId(int id) {
    if (m_pCtrl) m_pCtrl->SetSelectId(id);
}

// Play also gives no result, whereas the other charts' Play returns an int, so start-up code
// shared between charts cannot test one here.
void CProxy_PriceRadarCtrl::Play() {
    if (m_pCtrl) m_pCtrl->Play();
}

// The four edges have a method each instead of a side argument, so a uniform border takes four
// calls.
void CProxy_PriceRadarCtrl::SetLeftBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetLeftBorderColor(color);
}

void CProxy_PriceRadarCtrl::SetRightBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetRightBorderColor(color);
}

void CProxy_PriceRadarCtrl::SetTopBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetTopBorderColor(color);
}

void CProxy_PriceRadarCtrl::SetBottomBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBottomBorderColor(color);
}

CProxy_RoePointCtrl::CProxy_RoePointCtrl() : m_pCtrl(new (std::nothrow) CRoePointCtrl) {}

CProxy_RoePointCtrl::~CProxy_RoePointCtrl() {
    delete m_pCtrl;
    m_pCtrl = nullptr;
}

int CProxy_RoePointCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return m_pCtrl ? m_pCtrl->Create(parent, rect, id) : 0;
}

void CProxy_RoePointCtrl::ActiveBlockByInfo(int blockId, const char* info) {
    if (m_pCtrl) m_pCtrl->ActiveBlockByInfo(blockId, info);
}

int CProxy_RoePointCtrl::Init() {
    return m_pCtrl ? m_pCtrl->Init() : 0;
}

int CProxy_RoePointCtrl::Play() {
    return m_pCtrl ? m_pCtrl->Play() : 0;
}

// Takes the same record type as CProxy_PointRadarCtrl, so a client can fill one item and send it
// to both charts; each call works on its own copy.
int CProxy_RoePointCtrl::SetData(tagPointRadarItemData item) {
    return m_pCtrl ? m_pCtrl->SetData(item) : 0;
}

void CProxy_RoePointCtrl::SetGirdVisble(bool visible) {
    if (m_pCtrl) m_pCtrl->SetGirdVisble(visible);
}

void CProxy_RoePointCtrl::SetCoordinateShaftFontSize(int size) {
    if (m_pCtrl) m_pCtrl->SetCoordinateShaftFontSize(size);
}

void CProxy_RoePointCtrl::SetGateBkColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetGateBkColor(color);
}

// The value radar has no axis line colour of its own: the call changes nothing.
void CProxy_RoePointCtrl::SetCoordinateShaftLineColor(COLORREF) {}

void CProxy_RoePointCtrl::SetFontColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetFontColor(color);
}

// There is one gate here instead of the point radar's two. Both numbers go on in the order given,
// without being compared or swapped.
void CProxy_RoePointCtrl::SetGate(double x, double y) {
    if (m_pCtrl) m_pCtrl->SetGate(x, y);
}

void CProxy_RoePointCtrl::SetUpdateTime(CTime& time) {
    if (m_pCtrl) m_pCtrl->SetUpdateTime(time);
}

void CProxy_RoePointCtrl::SetBorderColor(COLORREF color) {
    if (m_pCtrl) m_pCtrl->SetBorderColor(color);
}

void CProxy_RoePointCtrl::SetTitle(CString& title) {
    if (m_pCtrl) m_pCtrl->SetTitle(title);
}
