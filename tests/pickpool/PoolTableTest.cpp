// The pool detail table: cell texts and colours, the sort comparison and the shared sort
// state, the head strip's buttons (layout, the current-filter state machine, the dialogs they
// run), the row notifications, and a picture of a filled table.
#include "PoolFixture.h"

#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/PoolFilter.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include "tests/support/TestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pooltest;
namespace hl = platform::display::headless;

struct PaneRecord {
    int type;
    int32_t stockId;
    CPanelView* sender;
};
class PaneRecorderPage : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
        got.push_back({msg->type, row ? row->stockId : -1, msg->sender});
    }
    std::vector<PaneRecord> got;
};

int g_filterDialogRuns = 0;
INT_PTR g_filterDialogAnswer = IDOK;
INT_PTR FakeFilterDialog(CDetailTable_FilterBtn*) {
    ++g_filterDialogRuns;
    return g_filterDialogAnswer;
}
std::vector<std::vector<int32_t>> g_savedGroups;
INT_PTR FakeSaveToGroup(const std::vector<int32_t>& ids) {
    g_savedGroups.push_back(ids);
    return IDOK;
}

PoolRow TableRow(int32_t id, const char* name, float rise, int8_t longShort = 1) {
    PoolRow r;
    r.stockId = id;
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.rise = rise;
    r.volumeRatio = 1.2f;
    r.turnover = 3.456f;
    r.longShort = longShort;
    r.daysLong = 4;
    r.orgCount = 2;
    r.orgDate = 20140304;
    r.hotDate = 20140306;
    r.selectDate = 20140310;
    r.selectTime = 93500;
    std::strncpy(r.industry, "银行", sizeof(r.industry) - 1);
    std::strncpy(r.style, " 大盘 价值 ", sizeof(r.style) - 1);
    std::strncpy(r.concepts, " 金融改革 沪股通 ", sizeof(r.concepts) - 1);
    return r;
}

class PoolTableTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        g_filterDialogRuns = 0;
        g_filterDialogAnswer = IDOK;
        g_savedGroups.clear();
        pickpool::SetFilterDialogRunner(&FakeFilterDialog);
        pickpool::SetSaveToGroupRunner(&FakeSaveToGroup);
        view->m_pCurView = &page;
        list = std::make_unique<COptPool_StockListMode>("成分股分析", true, view, &owner);
        list->m_caption = "行业/银行";
        table = list->GetTable();
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->GetSafeHwnd(), nullptr);
        list->MoveTo(0, 0, 800, 300);
    }
    void TearDown() override {
        pickpool::SetFilterDialogRunner(nullptr);
        pickpool::SetSaveToGroupRunner(nullptr);
        list.reset();
        view->m_pCurView = nullptr;
        PoolFixture::TearDown();
    }
    void Show(std::vector<PoolRow> rows) {
        for (size_t i = 0; i < rows.size(); ++i) rows[i].position = static_cast<int32_t>(i);
        list->m_allRows = rows;
        list->m_shownRows = rows;
        list->ShowInTable();
        hl::PumpPending();
    }
    CDetailTable_FilterBtn* Button(int i) { return table->Buttons()[static_cast<size_t>(i)].get(); }
    void Click(int i) {
        const CRect rc(Button(i)->rect);
        table->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        hl::PumpPending();
    }

    PaneRecorderPage page;
    PaneRecorderPage owner;
    std::unique_ptr<COptPool_StockListMode> list;
    COptPool_detail_table* table = nullptr;
};

std::vector<int32_t> ShownIds(const COptPool_tab_moudleBase& tab) {
    std::vector<int32_t> ids;
    for (const PoolRow& r : tab.m_shownRows) ids.push_back(r.stockId);
    return ids;
}

TEST_F(PoolTableTest, CellTextsAndColours) {
    g_MyGetStock(kSteel)->m_lColorFlag = 1;  // in the favourites
    PoolRow bank = TableRow(kBank, "招商银行", 1.234f);
    PoolRow steel = TableRow(kSteel, "宝钢股份", -0.5f, 2);
    steel.daysLong = steel.orgCount = steel.orgDate = steel.hotDate = steel.selectDate = steel.selectTime = 0;
    PoolRow flat = TableRow(kUnknownStock, "无名", 0.00005f, 0);
    flat.selectTime = 101500;
    struct Case {
        const PoolRow* row;
        int gridRow, column;
        const char* text;
        int colour;
    } cases[] = {
        {&bank, 4, 0, "5", 10},
        {&bank, 0, 1, "600036", 14},
        {&flat, 0, 1, "", 14},
        {&bank, 0, 2, "招商银行", 14},
        {&steel, 0, 2, "宝钢股份", 2},
        {&bank, 0, 3, "1.23", 3},
        {&steel, 0, 3, "-0.50", 4},
        {&flat, 0, 3, "0.00", 5},
        {&bank, 0, 4, "1.20", 3},
        {&bank, 0, 5, "3.46", 5},
        {&bank, 0, 6, "多头", 3},
        {&steel, 0, 6, "空头", 4},
        {&flat, 0, 6, "-", 5},
        {&bank, 0, 7, "4", 10},
        {&steel, 0, 7, "-", 10},
        {&bank, 0, 8, "2", 10},
        {&steel, 0, 8, "-", 10},
        {&bank, 0, 9, "20140304", 10},
        {&steel, 0, 10, "-", 10},
        {&bank, 0, 11, "20140310", 10},
        {&steel, 0, 11, "-", 10},
        {&bank, 0, 12, "09:35", 10},
        {&flat, 0, 12, "10:15", 10},
        {&steel, 0, 12, "-", 10},
        {&bank, 0, 13, "银行", 10},
        {&bank, 0, 14, " 大盘 价值 ", 10},
        {&bank, 0, 15, " 金融改革 沪股通 ", 10},
    };
    for (const Case& c : cases) {
        pickpool::DetailCell cell;
        ASSERT_TRUE(pickpool::DetailCellText(*c.row, c.gridRow, c.column, cell)) << c.column;
        EXPECT_EQ(std::string(cell.text.GetString()), c.text) << c.column;
        EXPECT_EQ(cell.colour, c.colour) << c.column << " " << c.text;
    }
    pickpool::DetailCell cell;
    EXPECT_FALSE(pickpool::DetailCellText(bank, 0, 16, cell));

    // Through the grid's notification: rows outside the shown ones are left alone.
    Show({bank, steel});
    DATAGRIDNOTIFY record{};
    record.A = 2;
    record.C = 1;
    table->OnCellText(record);
    EXPECT_STREQ(record.text, "宝钢股份");
    EXPECT_EQ(record.crText, g_MyUiColor[2]);
    EXPECT_EQ(record.crBack, g_MyUiColor[0]);
    DATAGRIDNOTIFY outside{};
    outside.C = 2;
    table->OnCellText(outside);
    EXPECT_STREQ(outside.text, "");
}

TEST_F(PoolTableTest, SortComparisonAndSharedSortState) {
    const PoolRow a = TableRow(kBank, "招商银行", 1.0000f);
    const PoolRow b = TableRow(kSteel, "宝钢股份", 1.0005f);
    struct Case {
        int column;
        int result;  // a against b
    } cases[] = {{3, 0}, {1, 1}, {2, 1}, {11, 0}, {12, 0}, {13, 0}, {6, 0}};
    for (const Case& c : cases) EXPECT_EQ(pickpool::CompareDetailRows(a, b, c.column), c.result) << c.column;
    EXPECT_EQ(pickpool::CompareDetailRows(b, a, 3), 0);
    PoolRow c = b;
    c.rise = 1.002f;
    EXPECT_EQ(pickpool::CompareDetailRows(a, c, 3), -1);

    // A fresh table sorts by rise, larger first.
    Show({TableRow(kBank, "A", -1.0f), TableRow(kSteel, "B", 3.0f), TableRow(kMotor, "C", 1.0f)});
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kSteel, kMotor, kBank}));
    EXPECT_EQ(table->Grid().GetItemCount(), 3);
    // Header clicks: column 0 is ignored; a column sets the state for every table.
    table->OnHeaderClick(0, 1);
    EXPECT_EQ(pickpool::DetailSort().column, 3);
    table->OnHeaderClick(1, 1);
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kSteel, kBank, kMotor}));  // stock ids ascending
    table->OnHeaderClick(2, 0);  // names bytewise, larger first: C B A
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kMotor, kSteel, kBank}));
    // Columns 11 and 12 give no order: the rows stay as they are.
    table->OnHeaderClick(11, 1);
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kMotor, kSteel, kBank}));
    EXPECT_EQ(pickpool::DetailSort().column, 11);
}

TEST_F(PoolTableTest, ButtonsLaidOutFromTheRightAndNarrowStripsGiveEmptyRects) {
    Show({TableRow(kBank, "招商银行", 1.0f)});
    // The first button is the rightmost; all three share the strip's button row.
    const CRect save(Button(0)->rect), optimise(Button(1)->rect), custom(Button(2)->rect);
    EXPECT_EQ(save.right, 800 - 4);
    EXPECT_EQ(optimise.right, save.left - 8);
    EXPECT_EQ(custom.right, optimise.left - 8);
    for (const CRect& rc : {save, optimise, custom}) {
        EXPECT_EQ(rc.top, 22 - 19);
        EXPECT_EQ(rc.bottom, 22 - 3);
        EXPECT_GT(rc.Width(), 20);
    }
    // A strip too narrow: a button that would start left of 0 starts at 0, the later ones get
    // no width and are never hit.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(200, 22, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    const int limit = table->DrawFilterStrip(&dc, 0, 0, 120, 22);
    dc.SelectObject(old);
    EXPECT_LT(limit, 0);
    EXPECT_EQ(Button(1)->rect.left, 0);
    EXPECT_LE(Button(2)->rect.right - Button(2)->rect.left, 0);
    table->ClickAt(CPoint(0, 10));
    EXPECT_EQ(table->GetCurrentFilter(), Button(1));
    // Too low a strip lays out nothing.
    EXPECT_EQ(table->DrawFilterStrip(&dc, 0, 0, 800, 10), 0);
}

TEST_F(PoolTableTest, FilterButtonClicksChooseTheCurrentFilter) {
    PoolRow up = TableRow(kBank, "招商银行", 3.0f);
    PoolRow down = TableRow(kSteel, "宝钢股份", -3.0f);
    Show({up, down});
    g_PoolFilterUser().ignore[kPoolRise] = 0;
    g_PoolFilterUser().upper.rise = 10;  // custom: rising rows
    g_PoolFilterAuto().ignore[kPoolRise] = 0;
    g_PoolFilterAuto().lower.rise = -10;  // auto: falling rows
    CDetailTable_FilterBtn* optimise = Button(1);
    CDetailTable_FilterBtn* custom = Button(2);

    // Custom, first click: current, on, the dialog runs and OK applies it.
    Click(2);
    EXPECT_EQ(table->GetCurrentFilter(), custom);
    EXPECT_EQ(custom->switchedOn, 1);
    EXPECT_EQ(g_filterDialogRuns, 1);
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kBank}));
    // Second click: no dialog, off, no current filter, every row again.
    Click(2);
    EXPECT_EQ(table->GetCurrentFilter(), nullptr);
    EXPECT_EQ(custom->switchedOn, 0);
    EXPECT_EQ(g_filterDialogRuns, 1);
    EXPECT_EQ(list->m_shownRows.size(), 2u);
    // Optimise: current without a dialog; custom then takes over and asks again.
    Click(1);
    EXPECT_EQ(table->GetCurrentFilter(), optimise);
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kSteel}));
    g_filterDialogAnswer = IDCANCEL;
    Click(2);
    EXPECT_EQ(table->GetCurrentFilter(), custom);
    EXPECT_EQ(g_filterDialogRuns, 2);
    EXPECT_EQ(ShownIds(*list), (std::vector<int32_t>{kSteel}));  // cancelled: rows as they were
    EXPECT_EQ(optimise->switchedOn, 1);                          // the previous button keeps its flag
    Click(1);
    EXPECT_EQ(table->GetCurrentFilter(), optimise);
    EXPECT_EQ(g_filterDialogRuns, 2);
    // Optimise twice: no current filter and every row.
    Click(1);
    EXPECT_EQ(table->GetCurrentFilter(), nullptr);
    EXPECT_EQ(list->m_shownRows.size(), 2u);

    // Save to block never changes the current filter and gets the shown rows in order.
    Click(1);
    Click(0);
    EXPECT_EQ(table->GetCurrentFilter(), optimise);
    ASSERT_EQ(g_savedGroups.size(), 1u);
    EXPECT_EQ(g_savedGroups[0], (std::vector<int32_t>{kSteel}));
    // A click beside the buttons does nothing.
    table->ClickAt(CPoint(5, 5));
    EXPECT_EQ(table->GetCurrentFilter(), optimise);
}

TEST_F(PoolTableTest, RowClicksGoToTheCurrentPageAndDoubleClicksOpenTheStock) {
    Show({TableRow(kBank, "招商银行", 1.0f), TableRow(kSteel, "宝钢股份", 0.5f)});
    std::vector<std::pair<WPARAM, LPARAM>> opened;
    view->onMessage = [&](UINT message, WPARAM w, LPARAM l) {
        if (message == pickpool::kOpenStockMessage) opened.emplace_back(w, l);
    };
    table->OnRowClick(1);
    table->OnRowClick(2);  // outside the rows
    ASSERT_EQ(page.got.size(), 1u);
    EXPECT_EQ(page.got[0].type, 0);
    EXPECT_EQ(page.got[0].stockId, kSteel);
    EXPECT_EQ(page.got[0].sender, &owner);

    view->m_nViewType = 3;  // the stock page: the double click opens the stock
    table->OnRowOpen(0);
    hl::PumpPending();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, static_cast<WPARAM>(kBank));
    EXPECT_EQ(page.got.size(), 1u);

    view->m_nViewType = pickpool::kCustomLayoutPage;  // a custom layout: a pane message instead
    table->OnRowOpen(1);
    hl::PumpPending();
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(page.got.size(), 2u);
    EXPECT_EQ(page.got[1].type, 1);
    EXPECT_EQ(page.got[1].stockId, kSteel);
    view->onMessage = nullptr;
}

// The grid's notifications, as the grid sends them to its parent, reach the table's handlers.
TEST_F(PoolTableTest, TheGridsNotificationsReachTheTable) {
    Show({TableRow(kBank, "招商银行", 1.0f), TableRow(kSteel, "宝钢股份", 0.5f)});
    const auto send = [&](UINT code, int a, int c) {
        DATAGRIDNOTIFY record{};
        record.hdr = NMHDR{table->Grid().GetSafeHwnd(), pickpool::kGridId, code};
        record.A = a;
        record.C = c;
        table->SendMessage(WM_NOTIFY, pickpool::kGridId, reinterpret_cast<LPARAM>(&record));
        return record;
    };
    EXPECT_STREQ(send(kGridCellText, 2, 1).text, "宝钢股份");
    send(kGridRowChanged, 1, 0);
    ASSERT_EQ(page.got.size(), 1u);
    EXPECT_EQ(page.got[0].stockId, kSteel);
}

TEST_F(PoolTableTest, PictureOfAFilledTable) {
    WritePoolFile(PoolFileBytes(kTradeDate, 151000, {}));
    PoolStockFile::Instance().Reload();
    g_MyGetStock(kSteel)->m_lColorFlag = 1;
    Show({TableRow(kBank, "招商银行", 1.23f), TableRow(kSteel, "宝钢股份", -0.87f, 2),
          TableRow(kMotor, "长安汽车", 0.0f, 0)});
    Click(1);
    view->MoveWindow(0, 0, 800, 300);
    host.MoveWindow(100, 100, 800, 300);
    table->Invalidate();
    hl::PumpPending();
    // The strip's background and the rise cell of the first row (larger first: 招商银行).
    EXPECT_EQ(hl::ClientPixel(table->m_hWnd, CPoint(2, 2)), g_MyUiColor[0]);
    EXPECT_EQ(hl::ClientPixel(table->m_hWnd, CPoint(Button(0)->rect.left + 1, 5)), g_MyUiColor[13]);
    const std::string png = (testsupport::PictureFolder() / "pool_detail_table.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, png));
}

}  // namespace
