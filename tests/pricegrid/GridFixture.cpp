#include "GridFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include <cstdio>

namespace gridtest {

bool CountingView::Make() {
    return CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr) != FALSE;
}

LRESULT CountingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATE_GRID) ++updates;
    if (message == WM_TIMER && wParam == 1) ++timer1;
    return CWnd::WindowProc(message, wParam, lParam);
}

CStock* AddStock(LONG id, DWORD type) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    char name[32];
    std::snprintf(name, sizeof name, "股票%ld", static_cast<long>(id % 1000));
    stock->SetName(name);
    stock->Init();
    stock->m_dwType = type;
    stock->m_fValue[0] = 10.0f;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

void GridFixture::SetUp() {
    platform::display::InstallHeadless();
    g_MyUiColor[0] = kBackground;
    g_MyUiColor[19] = kFlash;
    g_MyRemoveStocks();
    ASSERT_TRUE(view.Make());
    grid.m_pOwner = &view;
}

void GridFixture::TearDown() {
    grid.m_Group.m_arrStock.RemoveAll();
    if (::IsWindow(view.m_hWnd)) view.DestroyWindow();
    g_MyRemoveStocks();
}

void GridFixture::Columns(std::initializer_list<short> ids) {
    grid.DeleteField();
    for (short id : ids) grid.AddField(id, 0);
}

void GridFixture::SystemGroup(int n) {
    grid.m_Group.m_strClassName = "系统板块类";
    grid.m_Group.m_strGroupName = "上证A股";
    grid.m_Group.m_dwType = 0x2;
    grid.m_Group.m_arrStock.RemoveAll();
    for (int i = 0; i < n; ++i) {
        CStock* stock = g_MyGetStock(600000 + i);
        if (!stock) stock = AddStock(600000 + i);
        grid.m_Group.m_arrStock.Add(stock);
    }
}

int GridFixture::Sendable() const {
    int n = 0;
    for (int k = 0; k < grid.GetFieldCount(); ++k)
        if (pricegrid::IsSendableField(grid.GetField(k)->m_nFieldID)) ++n;
    return n;
}

std::string GridFixture::ReplyBody(std::initializer_list<LONG> ids, int update, short firstRow,
                                   float (*value)(LONG, int), short total) const {
    pricegrid::QuoteSnapshotReply r;
    r.kind = 1;
    r.groupId = static_cast<LONG>(grid.m_Group.m_dwType);
    r.firstRow = firstRow;
    r.columnCount = static_cast<short>(Sendable());
    r.total = total;
    r.update = static_cast<unsigned char>(update);
    for (LONG id : ids) {
        pricegrid::QuoteSnapshotRow row;
        row.stockId = id;
        for (int k = 0; k < r.columnCount; ++k) row.values.push_back(value(id, k));
        r.lines.push_back(row);
    }
    return r.Bytes();
}

}  // namespace gridtest
