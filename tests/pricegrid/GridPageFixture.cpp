#include "GridPageFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/pricegrid/PageCalls.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

namespace gridtest {

std::vector<std::string> g_calls;
int g_pickerAnswer = -1;

namespace {

void SeamMainSetGroup(CPanelView*, CGroup& group) {
    g_calls.push_back("main SetGroup " + std::to_string(group.m_arrStock.GetSize()));
}
void SeamQuery(CPanelView*) {
    g_calls.push_back("main Request_QueryValueByFields");
}
void SeamMultiSetGroup(CPanelView*, CGroup& group) {
    g_calls.push_back("multi SetGroup " + std::to_string(group.m_arrStock.GetSize()));
}
int SeamPicker(CWnd*, LONG stockId) {
    g_calls.push_back("pick " + std::to_string(stockId));
    return g_pickerAnswer;
}

}  // namespace

void RecordingPage::SetStockID(LONG id) {
    g_calls.push_back("SetStockID " + std::to_string(id));
}

void RecordingPage::RequestData() {
    g_calls.push_back("RequestData");
}

void RecordingPage::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
    g_calls.push_back("pane " + std::to_string(msg->type) + " {" + std::to_string(row->stockId) + "," +
                      std::to_string(row->isStock) + "," + (row->className ? "class" : "null") + "," +
                      (row->groupName ? "group" : "null") + "," + std::to_string(row->positionId) + "}");
}

int RecordingChildView::ActivePanelView(PanelView_Type type, int n) {
    g_calls.push_back("view " + std::to_string(type) + "/" + std::to_string(n));
    m_pCurView = &page;
    return 1;
}

bool OwnerPanel::Make(int width, int height) {
    return CreateEx(0, nullptr, "quote table", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                    nullptr) != FALSE;
}

LRESULT OwnerPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATE_GRID) {
        ++updates;
        Invalidate(FALSE);
    }
    return CPanelView::WindowProc(message, wParam, lParam);
}

void OwnerPanel::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, g_MyUiColor[0]);
    if (grid) grid->Draw(&mem, 1);
}

RecordedDc::RecordedDc(int cx, int cy) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, cx, cy);
    old = dc.SelectObject(&bitmap);
    recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
}

RecordedDc::~RecordedDc() {
    dc.SelectObject(old);
}

void GridPageFixture::SetUp() {
    platform::display::InstallHeadless();
    g_MyCursorArrow = ::LoadCursor(nullptr, IDC_ARROW);
    g_MyUiColor[0] = kBackground;
    g_MyUiColor[13] = RGB(200, 0, 0);
    g_MyUiColor[19] = kFlash;
    g_MyRemoveStocks();
    child = new RecordingChildView;
    g_MyChildView = child;
    child->m_nCharWidth = kCharWidth;
    child->m_nCharHeight = kCharHeight;
    child->CreateFonts();
    g_calls.clear();
    g_pickerAnswer = -1;
    pricegrid::SetMainQuotePageCalls({SeamMainSetGroup, SeamQuery});
    pricegrid::SetMultiStockCalls({SeamMultiSetGroup});
    pricegrid::SetGroupPicker(SeamPicker);
    ASSERT_TRUE(owner.Make(1000, 640));
    owner.grid = &grid;
    grid.m_pOwner = &owner;
    grid.SetSelBackCloor(RGB(0, 0, 160), RGB(0, 160, 255));
}

void GridPageFixture::TearDown() {
    pricegrid::SetMainQuotePageCalls({});
    pricegrid::SetMultiStockCalls({});
    pricegrid::SetGroupPicker(nullptr);
    grid.m_Group.m_arrStock.RemoveAll();
    if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
    delete child;
    child = nullptr;
    g_MyChildView = nullptr;
    g_MyRemoveStocks();
}

void GridPageFixture::Columns(std::initializer_list<short> ids) {
    grid.DeleteField();
    for (short id : ids) grid.AddField(id, 0);
}

void GridPageFixture::Page(int n) {
    grid.m_Group.m_strClassName = CGroup::kSystemClass;
    grid.m_Group.m_strGroupName = "上证A股";
    grid.m_Group.m_dwType = 0x2;
    grid.m_Group.m_nSortID = -2;
    grid.m_Group.m_arrStock.RemoveAll();
    for (int i = 0; i < n; ++i) {
        CStock* stock = g_MyGetStock(600000 + i);
        if (!stock) stock = AddStock(600000 + i);
        stock->m_fValue[2] = 10.0f + static_cast<float>(i % 3) * 0.5f;
        grid.m_Group.m_arrStock.Add(stock);
    }
    grid.m_nSortCol = 0;
    grid.Load();
}

CPoint GridPageFixture::RowPoint(int i, int x) const {
    return CPoint(x, grid.m_rect.top + kRowHeight * (i + 1) + kRowHeight / 2);
}

}  // namespace gridtest
