// The grid window on the headless display under a parent that records its notifications and
// answers the cell requests: which cells are asked for, the rows the bar, the keys and the
// scrolling operations show, header clicks, row clicks and activation, fixed columns, the
// highlighted row, the bounded cell text; and a picture of a grid with two fixed columns, a
// sort mark and a highlighted row.
#include "outside/tablectl/DataGrid.h"

#include "src/appstate/GlobalState.h"
#include "support/TestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/afx/MessageTable.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hl = platform::display::headless;

namespace {

// A copy of the fields the tests need, because the record behind a notification is the sender's
// and may be gone once the message returns. In a cell request A is the column and C the row; in
// row notices A is the row; in a header click A is the column and the low byte of C the direction.
struct Notice {
    UINT code;
    UINT_PTR id;
    int A, C;
};

// A top-level window recording the grid's notifications and filling its cells.
class Parent : public CWnd {
public:
    bool Make(int w, int h) {
        return CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 50, 50, w, h, nullptr, nullptr) != FALSE;
    }
    // Holds the cell requests too, which come with each paint; Codes() leaves them out.
    std::vector<Notice> notices;
    // A set, so a cell asked for in several paints counts once. It is ordered by row and then
    // column, which lets a test read the topmost row from begin().
    std::set<std::pair<int, int>> asked;  // (row, column) of 1124 since the last clear
    // Goes to false at the first record that arrives with text in it and is not set back.
    bool clearedRecords = true;           // every 1124 record arrived cleared
    COLORREF seenText = 0;
    std::vector<std::pair<int, COLORREF>> rowBacks;  // (row, background) of column 0 requests
    // When empty, the parent writes "r<row> c<column>", which lets a test find a cell by its text.
    std::function<void(DATAGRIDNOTIFY&)> fill;       // custom cell filler
    // -1 leaves the grid's choice alone.
    int rewriteRowTo = -1;                           // 1128: the parent moves the current row

    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Notice& n : notices)
            if (n.code != kGridCellText) codes.push_back(n.code);
        return codes;
    }
    // Searches from the end for the latest notice with this code, and returns null if there is
    // none. The pointer goes into the notices vector, so it must not be kept past a clear() or
    // another notification.
    const Notice* Last(UINT code) const {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }

protected:
    // Answers WM_NOTIFY itself and returns 0, so these messages do not reach CWnd's own routing.
    // What the grid sent is recorded before fill runs, because fill overwrites the same record.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
            notices.push_back(Notice{r->hdr.code, r->hdr.idFrom, r->A, r->C});
            if (r->hdr.code == kGridCellText) {
                asked.insert({r->C, r->A});
                if (r->text[0] != '\0') clearedRecords = false;
                seenText = r->crText;
                if (r->A == 0) rowBacks.push_back({r->C, r->crBack});
                if (fill)
                    fill(*r);
                else
                    std::snprintf(r->text, sizeof r->text, "r%d c%d", r->C, r->A);
            }
            // The answer travels back in the record: the grid reads A again after the message and
            // makes that row the current one.
            if (r->hdr.code == kGridRowChanged && rewriteRowTo >= 0) r->A = rewriteRowTo;
            return 0;
        }
        // Reports the background as erased without painting it, so the parent draws nothing of its
        // own.
        if (message == WM_ERASEBKGND) return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Paints the grid into a recording memory context.
std::shared_ptr<platform::DcRecorder> RecordPaint(CDataGrid& grid) {
    auto recorder = std::make_shared<platform::DcRecorder>();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CRect client;
    grid.GetClientRect(&client);
    CBitmap bmp;
    bmp.CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.SetRecorder(recorder);
    grid.Paint(&dc);
    // The recorder is detached first, and the old bitmap goes back before bmp is destroyed, which
    // happens ahead of dc. The shared pointer keeps the recorded calls for the caller.
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
    return recorder;
}

// Sets up a 500 by 300 grid with id 7 in a larger parent. Six columns of 100 pixels need 600, more
// than the width, and 100 rows need more than the height, so both scroll bars are in play from the
// start. Tests act, call Settle or Repaint, and then look at the grid and at what the parent
// recorded.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyUiColor[0] = RGB(0, 0, 0);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on both
        // windows existing.
        ASSERT_TRUE(parent.Make(600, 400));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 500, 300), &parent, 7));
        for (int c = 0; c < 6; ++c) {
            char title[16];
            std::snprintf(title, sizeof title, "col%d", c);
            grid.InsertColumn(c, title, c == 0 ? 1 : 2, 100);
        }
        grid.SetStyle(0x60011111);
        grid.SetItemCount(100);
        Settle();
    }
    // Delivers waiting messages while the grid and the parent still exist, since the members are
    // destroyed after this.
    void TearDown() override { hl::PumpPending(500); }
    // The first pump handles posted messages, such as the keys from Key(); UpdateWindow then
    // paints at once if an area is invalid; the second pump takes what the painting itself has
    // posted.
    void Settle() {
        hl::PumpPending();
        grid.UpdateWindow();
        hl::PumpPending();
    }
    // The records are cleared before the paint, so afterwards they hold the cells of this paint
    // alone. The notices are kept.
    void Repaint() {
        parent.asked.clear();
        parent.rowBacks.clear();
        grid.Invalidate(FALSE);
        Settle();
    }
    // The rows and columns the last paint asked for.
    std::set<std::pair<int, int>> Expected(int firstRow, int rows, std::vector<int> columns) {
        std::set<std::pair<int, int>> cells;
        for (int r = firstRow; r < firstRow + rows; ++r)
            for (int c : columns) cells.insert({r, c});
        return cells;
    }
    // The key is posted and not sent, so it takes effect when Settle pumps the queue.
    void Key(UINT vk) {
        grid.PostMessage(WM_KEYDOWN, vk, 0);
        Settle();
    }
    // The middle of the row's height, at x 150, which lies in column 1 as long as the columns are
    // not scrolled.
    CPoint RowPoint(int row) {
        const CRect r = grid.RowRect(row);
        return CPoint(150, (r.top + r.bottom) / 2);
    }

    Parent parent;
    // Declared after parent and so destroyed first: the child goes before the window it sits in.
    CDataGrid grid;
};

TEST_F(GridTest, AsksOnlyForVisibleCellsBelowTheItemCount) {
    const int rows = grid.m_nVisibleRows;
    ASSERT_GT(rows, 5);
    // The six columns are wider than the grid: the horizontal bar takes the bottom 14 pixels.
    EXPECT_TRUE(grid.HorizontalBarShown());
    EXPECT_EQ(rows, (300 - grid.HeaderHeight() - 14) / grid.RowHeight())
        << "whole rows between the header and the horizontal bar";
    // 500 wide less the 14-pixel bar: columns 0..3; the fifth would be cut and is left out,
    // the sixth is out of sight.
    Repaint();
    // The columns end at 100, 200, 300, 400 and 500 while the room ends at 500 - 14 = 486, so the
    // fourth is the last whole one.
    EXPECT_EQ(parent.asked, Expected(0, rows, {0, 1, 2, 3}));
    EXPECT_TRUE(parent.clearedRecords);
    EXPECT_EQ(parent.seenText, grid.m_crText) << "records start with the grid's text colour";
    for (const Notice& n : parent.notices) EXPECT_EQ(n.id, 7u);

    // Without the always-shown bit the bar comes only with more rows than fit.
    grid.SetStyle(0x40011111);
    const struct {
        int count;
        // A negative count is taken as 0. One row more than fits is the smallest count that brings
        // the vertical bar, and the bar in turn costs the fifth column.
        int shown;
    } counts[] = {{3, 3}, {0, 0}, {-5, 0}, {rows + 1, rows}};
    for (const auto& c : counts) {
        // Cleared before SetItemCount and not through Repaint, so the requests seen below prove
        // that the new count causes a paint by itself.
        parent.asked.clear();
        grid.SetItemCount(c.count);  // repaints by itself
        Settle();
        EXPECT_EQ(grid.GetItemCount(), c.count < 0 ? 0 : c.count);
        // Without the vertical bar the fifth column fits whole.
        const std::vector<int> columns =
            c.count > rows ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2, 3, 4};
        EXPECT_EQ(parent.asked, Expected(0, c.shown, columns)) << c.count;
        EXPECT_EQ(grid.m_VScroll.IsWindowVisible() != FALSE, c.count > rows) << c.count;
    }
    grid.SetItemCount(0);
    grid.SetStyle(0x60011111);
    EXPECT_TRUE(grid.m_VScroll.IsWindowVisible()) << "the always-shown bit";
}

TEST_F(GridTest, BarKeysAndScrollOperationsMoveTheStartRow) {
    const int rows = grid.m_nVisibleRows;
    ASSERT_TRUE(grid.m_VScroll.IsWindowVisible());
    // A step of the bar scrolls the rows.
    grid.m_VScroll.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    Repaint();
    EXPECT_EQ(grid.m_nStartRow, 1);
    // The set is ordered by row, so its first entry is the top left cell.
    EXPECT_EQ(*parent.asked.begin(), std::make_pair(1, 0));

    // The steps build on one another and must stay in this order. If 12 rows were visible, page
    // down would go from row 1 to 13 and the start to 13 - 11 = 2, the least that shows row 13.
    // End gives start 88 and row 99, page up row 87, one above the start, so the start follows to
    // 87, and up takes both to 86. The scrolling operations after that leave the current row
    // alone, and a start of 500 is cut back to 88.
    const struct {
        const char* what;
        std::function<void()> act;
        int start, current;
    } steps[] = {
        {"home", [&] { Key(VK_HOME); }, 0, 0},
        {"down", [&] { Key(VK_DOWN); }, 0, 1},
        {"page down", [&] { Key(VK_NEXT); }, 1 + rows - (rows - 1), 1 + rows},
        {"end", [&] { Key(VK_END); }, 100 - rows, 99},
        {"down at the end", [&] { Key(VK_DOWN); }, 100 - rows, 99},
        {"page up", [&] { Key(VK_PRIOR); }, 99 - rows, 99 - rows},
        {"up", [&] { Key(VK_UP); }, 98 - rows, 98 - rows},
        {"scroll to 10", [&] { grid.ScrollToPos(10); }, 10, 98 - rows},
        {"scroll to 12 (shown)", [&] { grid.ScrollToPos(12); }, 10, 98 - rows},
        {"scroll to end", [&] { grid.ScrollToEnd(); }, 100 - rows, 98 - rows},
        {"scroll to 0", [&] { grid.ScrollToPos(0); }, 0, 98 - rows},
        {"start row past the end", [&] { grid.m_GridModule.SetStartRow(500); }, 100 - rows, 98 - rows},
    };
    for (const auto& s : steps) {
        s.act();
        Repaint();
        EXPECT_EQ(grid.m_nStartRow, s.start) << s.what;
        EXPECT_EQ(grid.m_nCurRow, s.current) << s.what;
        // The bar must follow the start row however it was changed, by key or by call.
        EXPECT_EQ(grid.m_VScroll.GetScrollPos(), s.start) << s.what;
        EXPECT_EQ(parent.asked, Expected(s.start, rows, {0, 1, 2, 3})) << s.what;
    }
    // Every key move was reported with the new row.
    const Notice* last = parent.Last(kGridRowChanged);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->A, 98 - rows);

    // Enter activates the current row.
    parent.notices.clear();
    Key(VK_RETURN);
    // The exact list shows that Enter sends one activation and no row change.
    EXPECT_EQ(parent.Codes(), std::vector<UINT>{kGridRowActivate});
    EXPECT_EQ(parent.Last(kGridRowActivate)->A, 98 - rows);
}

TEST_F(GridTest, ClicksReportRowsAndHeaderClicksFlipTheSort) {
    const CPoint row3 = RowPoint(3);
    hl::ClickClient(grid.m_hWnd, row3);
    Settle();
    ASSERT_NE(parent.Last(kGridRowChanged), nullptr);
    EXPECT_EQ(parent.Last(kGridRowChanged)->A, 3);
    EXPECT_EQ(grid.m_nCurRow, 3);

    // The parent may move the current row elsewhere.
    parent.rewriteRowTo = 7;
    // The click reports row 5, the parent puts 7 in the record, and the grid takes 7.
    hl::ClickClient(grid.m_hWnd, RowPoint(5));
    Settle();
    EXPECT_EQ(grid.m_nCurRow, 7);
    // Without this the clicks that follow would be redirected to row 7 as well.
    parent.rewriteRowTo = -1;

    parent.notices.clear();
    // DoubleClick works in screen coordinates, unlike ClickClient, so the point is converted
    // first.
    hl::DoubleClick(hl::ClientToScreenPt(grid.m_hWnd, RowPoint(4)));
    Settle();
    ASSERT_NE(parent.Last(kGridRowActivate), nullptr);
    EXPECT_EQ(parent.Last(kGridRowActivate)->A, 4);

    // Below the last row nothing is reported.
    grid.SetItemCount(2);
    Settle();
    parent.notices.clear();
    hl::ClickClient(grid.m_hWnd, CPoint(150, 290));
    Settle();
    EXPECT_TRUE(parent.Codes().empty());

    // Header clicks: a new column sorts descending (0), the same column flips (1 ascending).
    const struct {
        int column;
        int dir;
    } clicks[] = {{1, 0}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {0, 0}};
    // The cases form one sequence: column 1 goes 0, 1, 0, then column 2 starts again at 0 whatever
    // direction column 1 had. The last click leaves column 0 descending, which the check of the
    // arrows below starts from.
    for (const auto& c : clicks) {
        parent.notices.clear();
        hl::ClickClient(grid.m_hWnd, CPoint(c.column * 100 + 50, grid.HeaderHeight() / 2));
        Settle();
        // The whole list is compared, so a header click must not report a row as well.
        ASSERT_EQ(parent.Codes(), std::vector<UINT>{kGridHeaderClick}) << c.column;
        EXPECT_EQ(parent.Last(kGridHeaderClick)->A, c.column);
        // The low byte carries the direction; the rest of the value is not checked.
        EXPECT_EQ(parent.Last(kGridHeaderClick)->C & 0xFF, c.dir);
        EXPECT_EQ(grid.m_nSortCol, c.column);
        EXPECT_EQ(grid.m_nSortDir, c.dir);
    }

    // The mark follows: a descending arrow in column 0, then an ascending one after a flip.
    const struct { const char8_t* arrow; } marks[] = {{u8"↓"}, {u8"↑"}};
    for (const auto& m : marks) {
        // The arrow is found by its text among the recorded calls. Counting to exactly one also
        // catches a mark left behind in the column sorted before.
        auto recorder = RecordPaint(grid);
        int arrows = 0;
        for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) {
            if (t.text != testsupport::U8(m.arrow)) continue;
            ++arrows;
            EXPECT_LT(t.rect.left, grid.ColumnRect(1).left) << "in column 0";
            EXPECT_LT(t.rect.top, grid.HeaderHeight());
        }
        EXPECT_EQ(arrows, 1);
        // Flips column 0 to ascending for the second round.
        hl::ClickClient(grid.m_hWnd, CPoint(50, grid.HeaderHeight() / 2));
        Settle();
    }

    // Without the sort bit a header click does nothing.
    grid.SetStyle(0x40001101);
    Settle();
    parent.notices.clear();
    hl::ClickClient(grid.m_hWnd, CPoint(150, grid.HeaderHeight() / 2));
    Settle();
    EXPECT_TRUE(parent.Codes().empty());
}

TEST_F(GridTest, FixedColumnsStayUnderHorizontalScroll) {
    grid.SetFixedColumn(2);
    const CRect before0 = grid.ColumnRect(0), before1 = grid.ColumnRect(1), before2 = grid.ColumnRect(2);
    // One press moves the scrolled part by one whole column: column 2 disappears, 3 takes its
    // place at 200 and 4 follows at 300. Column 5 would run from 400 to 500, past the 486 pixels
    // there are.
    Key(VK_RIGHT);
    Repaint();
    EXPECT_EQ(grid.ColumnRect(0), before0);
    EXPECT_EQ(grid.ColumnRect(1), before1);
    EXPECT_TRUE(grid.ColumnRect(2).IsRectEmpty()) << "the first scrolled column is out";
    EXPECT_EQ(grid.ColumnRect(3).left, before2.left);
    const int rows = grid.m_nVisibleRows;
    EXPECT_EQ(parent.asked, Expected(0, rows, {0, 1, 3, 4})) << "column 5 would be cut";

    // The cells are drawn where the columns are.
    auto recorder = RecordPaint(grid);
    // Both stay false if the text is not drawn at all, so a missing cell fails as well as a
    // misplaced one.
    bool sawFixed = false, sawScrolled = false;
    for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) {
        if (t.text == "r0 c1") sawFixed = t.rect.left >= before1.left && t.rect.right <= before1.right;
        if (t.text == "r0 c3") sawScrolled = t.rect.left >= before2.left && t.rect.right <= before2.right;
        EXPECT_NE(t.text, "r0 c2");
    }
    EXPECT_TRUE(sawFixed);
    EXPECT_TRUE(sawScrolled);

    // Scrolling stops where the last column shows whole; Left comes back.
    for (int i = 0; i < 10; ++i) Key(VK_RIGHT);
    EXPECT_EQ(grid.ColumnScroll(), 2);
    EXPECT_EQ(grid.ColumnRect(5).Width(), 100);
    EXPECT_LE(grid.ColumnRect(5).right, 486);
    for (int i = 0; i < 10; ++i) Key(VK_LEFT);
    EXPECT_EQ(grid.ColumnRect(2), before2);
}

TEST_F(GridTest, HighlightedRowAndCellColoursArePainted) {
    // The first colour is for the current row, the second for the highlighted one. The two are set
    // on different rows here, so which one wins on the same row is left open.
    grid.m_GridModule.SetSelBackCloor(RGB(0, 0, 90), RGB(90, 0, 0));
    grid.m_nHighlightRow = 2;
    grid.m_nCurRow = 4;
    Repaint();
    // The requests carry each row's background.
    for (const auto& [row, back] : parent.rowBacks) {
        const COLORREF want = row == 2 ? RGB(90, 0, 0) : row == 4 ? RGB(0, 0, 90) : grid.m_crBack;
        EXPECT_EQ(back, want) << row;
    }
    // The rows are filled, and a cell the parent colours differently gets its own fill and text colour.
    parent.fill = [](DATAGRIDNOTIFY& r) {
        std::snprintf(r.text, sizeof r.text, "x");
        if (r.C == 1 && r.A == 1) {
            r.crBack = RGB(1, 2, 3);
            r.crText = RGB(200, 0, 0);
        }
    };
    auto recorder = RecordPaint(grid);
    const CRect row2 = grid.RowRect(2), cell = grid.ColumnRect(1), row1 = grid.RowRect(1);
    bool rowFilled = false, cellFilled = false;
    for (const auto& f : recorder->CallsOf(platform::DrawKind::FillRect)) {
        // Colour alone would not do: top and bottom show that the fill covers exactly row 2.
        if (f.color == RGB(90, 0, 0) && f.rect.top == row2.top && f.rect.bottom == row2.bottom)
            rowFilled = true;
        if (f.color == RGB(1, 2, 3) && f.rect.left == cell.left && f.rect.top == row1.top) cellFilled = true;
    }
    EXPECT_TRUE(rowFilled) << recorder->Dump();
    EXPECT_TRUE(cellFilled);
    int red = 0;
    // Adds 1 for each text in red. A total of 1 proves that the answer for one cell does not
    // colour the cells after it.
    for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) red += t.textColor == RGB(200, 0, 0);
    EXPECT_EQ(red, 1);
}

TEST_F(GridTest, ColumnFormatsAlignCellsAndTitles) {
    const struct {
        UINT format;
        UINT align;
    } formats[] = {{1, DT_LEFT}, {2, DT_RIGHT}, {3, DT_CENTER}, {0, DT_LEFT}, {9, DT_LEFT}};
    grid.DeleteAllColumns();
    // An index past the end appends, so the columns stand in the order of the table. Five of 80
    // pixels take 400 and are all in view.
    for (const auto& f : formats) grid.InsertColumn(100, "t", f.format, 80);
    ASSERT_EQ(grid.Columns().size(), std::size(formats));
    // With one row the text "r0 c<n>" occurs once per column, so a title and a cell make the 2
    // counted below.
    grid.SetItemCount(1);
    auto recorder = RecordPaint(grid);
    for (size_t c = 0; c < std::size(formats); ++c) {
        const std::string cell = "r0 c" + std::to_string(c);
        int seen = 0;
        for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) {
            const bool inColumn = t.rect.left >= grid.ColumnRect(static_cast<int>(c)).left &&
                                  t.rect.right <= grid.ColumnRect(static_cast<int>(c)).right;
            if (!inColumn || (t.text != cell && t.text != "t")) continue;
            EXPECT_EQ(t.flags & (DT_RIGHT | DT_CENTER), formats[c].align)
                << formats[c].format << " " << t.text;
            ++seen;
        }
        EXPECT_EQ(seen, 2) << "title and cell of format " << formats[c].format;
    }
}

// A one-letter column 10 pixels wide (the buy/sell side of a trade list) shows the whole letter:
// the cell padding gives way to the text. The same red letter in a wide column is the measure.
TEST_F(GridTest, ANarrowColumnShowsItsWholeText) {
    grid.DeleteAllColumns();
    grid.InsertColumn(0, "t", 1, 60);
    grid.InsertColumn(1, "B", 1, 10);
    // Column 2 keeps its cell empty, so red pixels found in the narrow column can come from its
    // own letter or its left neighbour but not from the right.
    grid.InsertColumn(2, "t", 1, 60);
    grid.SetItemCount(1);
    parent.fill = [](DATAGRIDNOTIFY& r) {
        std::snprintf(r.text, sizeof r.text, "%s", r.A == 2 ? "" : "B");
        r.crText = RGB(255, 0, 0);
    };
    Repaint();
    // Counts pixels of the window and not recorded calls, because a recorded text does not show
    // whether its glyph was clipped. The limits take in softened edges as long as red clearly
    // prevails.
    auto redPixels = [&](int column) {
        const CRect cell = grid.ColumnRect(column);
        const CRect row = grid.RowRect(0);
        int n = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                const COLORREF c = hl::ClientPixel(grid.m_hWnd, CPoint(x, y));
                n += GetRValue(c) > 128 && GetGValue(c) < 100 && GetBValue(c) < 100;
            }
        return n;
    };
    const int whole = redPixels(0);
    // Guards the comparison after it, which two empty cells would also pass.
    EXPECT_GT(whole, 10);
    EXPECT_EQ(redPixels(1), whole);
    parent.fill = nullptr;
}

TEST_F(GridTest, EveryCallersStyleGivesAUsableGrid) {
    // 0x40001101 and 0x40001100 differ in one bit, and the table expects them to differ in row
    // lines alone. Style 0 has no header, no lines and no fill for the current row, yet still
    // shows its cells.
    const struct {
        UINT style;
        bool header, rowLines, columnLines, currentFilled;
    } styles[] = {
        {0x60011111, true, true, true, true},   {0x40011111, true, true, true, true},
        {0x40011100, true, false, false, true}, {0x40001101, true, true, false, true},
        {0x40001100, true, false, false, true}, {0, false, false, false, false},
    };
    grid.SetItemCount(100);
    grid.m_nCurRow = 1;
    grid.m_GridModule.SetSelBackCloor(RGB(0, 0, 90), RGB(90, 0, 0));
    for (const auto& st : styles) {
        grid.SetStyle(st.style);
        const int rows = grid.m_nVisibleRows;
        EXPECT_EQ(grid.HeaderHeight() > 0, st.header) << std::hex << st.style;
        // The 14 pixels go off for the horizontal bar in each of the styles, since six columns of
        // 100 do not fit in 500.
        EXPECT_EQ(rows, (300 - grid.HeaderHeight() - 14) / grid.RowHeight()) << std::hex << st.style;
        auto recorder = RecordPaint(grid);
        int horizontal = 0, vertical = 0, titles = 0, cells = 0;
        bool currentFilled = false;
        for (const auto& l : recorder->CallsOf(platform::DrawKind::Line)) {
            // A line is horizontal when its ends share y and vertical when they share x; grid
            // lines are counted that way without knowing their places.
            if (l.points[0].y == l.points[1].y) ++horizontal;
            if (l.points[0].x == l.points[1].x) ++vertical;
        }
        for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) {
            // rfind with position 0 is a test for a prefix: titles start with "col", cell texts
            // with "r".
            if (t.text.rfind("col", 0) == 0) ++titles;
            if (t.text.rfind("r", 0) == 0) ++cells;
        }
        for (const auto& f : recorder->CallsOf(platform::DrawKind::FillRect))
            currentFilled |= f.color == RGB(0, 0, 90) && f.rect.top == grid.RowRect(1).top;
        // Four whole columns fit beside the vertical bar; the fifth would be cut and is left out.
        const int columns = 4;
        EXPECT_TRUE(grid.ColumnRect(4).IsRectEmpty()) << std::hex << st.style;
        EXPECT_EQ(cells, rows * columns) << std::hex << st.style;
        EXPECT_EQ(titles, st.header ? columns : 0) << std::hex << st.style;
        EXPECT_EQ(horizontal, st.rowLines ? rows : 0) << std::hex << st.style;
        EXPECT_EQ(vertical, st.columnLines ? columns : 0) << std::hex << st.style;
        EXPECT_EQ(currentFilled, st.currentFilled) << std::hex << st.style;
    }
    // Border lines along the edges asked for.
    grid.SetStyle(0);
    // The second and fourth flags turn on the top and bottom edges. Style 0 draws no lines of its
    // own, so the two recorded lines are the border: y 0 and y 299 for a height of 300.
    grid.SetBorderLineEnable(0, 1, 0, 1);
    auto recorder = RecordPaint(grid);
    std::vector<std::pair<POINT, POINT>> lines;
    for (const auto& l : recorder->CallsOf(platform::DrawKind::Line))
        lines.push_back({l.points[0], l.points[1]});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first.y, 0);
    EXPECT_EQ(lines[0].second.y, 0);
    EXPECT_EQ(lines[1].first.y, 299);
    // The end point of a GDI line is not drawn itself, so 500 reaches the last pixel, 499.
    EXPECT_EQ(lines[1].second.x, 500);
}

TEST_F(GridTest, CellTextIsBoundedAndEndsOnAWholeCharacter) {
    const std::string zhong = platform::Utf8ToGbk(testsupport::U8(u8"中"));
    ASSERT_EQ(zhong.size(), 2u);
    // The buffer has 500 bytes and the last is kept for a terminator, so at most 499 are drawn.
    // 250 characters of two bytes would be cut in the middle at 499 and stop at 498; one single
    // byte in front shifts them so that 249 characters end exactly at 499.
    const struct {
        const char* what;
        std::string fill;  // written over the whole buffer, no terminator when 500 bytes
        size_t bytes;      // how much is drawn
    } cases[] = {
        {"short", "abc", 3},
        {"500 single bytes, no terminator", std::string(500, 'a'), 499},
        {"250 double bytes: the 250th would be cut",
         [&] {
             std::string s;
             for (int i = 0; i < 250; ++i) s += zhong;
             return s;
         }(),
         498},
        {"one byte then 249 double bytes",
         [&] {
             std::string s = "a";
             for (int i = 0; i < 249; ++i) s += zhong;
             return s;
         }(),
         499},
    };
    grid.SetItemCount(1);
    grid.SetColumnWidth(0, 400);
    for (const auto& c : cases) {
        parent.fill = [&](DATAGRIDNOTIFY& r) {
            // Clears the record first, so the short text is terminated, then copies no more than
            // the buffer holds. The 500-byte cases leave no zero in it on purpose.
            std::memset(r.text, 0, sizeof r.text);
            std::memcpy(r.text, c.fill.data(), std::min(c.fill.size(), sizeof r.text));
        };
        auto recorder = RecordPaint(grid);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        bool found = false;
        for (const auto& t : texts) {
            // Column 0 starts at the left edge, so a text further in belongs to another column.
            if (t.rect.left > 10) continue;  // column 0 only (the header titles aside)
            if (t.text.rfind("col", 0) == 0) continue;
            // The recorder reports UTF-8, where 中 has three bytes. The limit counts GBK bytes, so
            // the text goes back to GBK before it is measured.
            const std::string gbk = platform::Utf8ToGbk(t.text);
            EXPECT_EQ(gbk.size(), c.bytes) << c.what;
            EXPECT_EQ(gbk, c.fill.substr(0, c.bytes)) << c.what;
            found = true;
        }
        EXPECT_TRUE(found) << c.what;
    }
    parent.fill = nullptr;  // it refers to the cases
}

// Owners that take the cell requests at different points of the class library's route: a
// message-table entry, an OnNotify override before the table, a window procedure chained above
// the owner's object, and a grid class that keeps some requests for itself through reflection.
std::vector<std::string> g_route;

// Gives "row,column", the form used both in the route entries and in the cell texts.
std::string CellName(const DATAGRIDNOTIFY& r) {
    return std::to_string(r.C) + "," + std::to_string(r.A);
}

// Takes the cell requests through a message-table entry, the last station of the routes tested
// here. The other owners and the reflecting grid are compared by whether, and after what, a
// request arrives in OnCell.
class TableOwner : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr) !=
               FALSE;
    }

protected:
    const platform::ui::MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<TableOwner>;
        // The entry matches child id 7 together with the code, so the grid must be created with id
        // 7 for OnCell to be called.
        static constexpr platform::ui::MessageEntry kEntries[] = {
            Map::Notify<&TableOwner::OnCell>(7, kGridCellText),
        };
        // Names CWnd's table as the parent, so messages without an entry here are still looked up
        // there.
        static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
        return &kTable;
    }
    void OnCell(NMHDR* pNMHDR, LRESULT*) {
        auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
        g_route.push_back("table " + CellName(*r));
        std::snprintf(r->text, sizeof r->text, "t%s", CellName(*r).c_str());
    }
};

class OverridingOwner : public TableOwner {
protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
        g_route.push_back("override " + CellName(*r));
        // The last column is the override's own; the rest go on to the table.
        if (r->hdr.code == kGridCellText && r->A == 1) {
            std::snprintf(r->text, sizeof r->text, "o%s", CellName(*r).c_str());
            return TRUE;
        }
        return TableOwner::OnNotify(wParam, lParam, pResult);
    }
};

// The owner's default routing offers a notification back to the child before it looks in its own
// table. Column 0 is answered here and TRUE stops it; column 1 is noted and goes on to the owner.
class ReflectingGrid : public CDataGrid {
protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
        if (message == WM_NOTIFY && r->hdr.code == kGridCellText) {
            g_route.push_back("reflect " + CellName(*r));
            if (r->A == 0) {
                std::snprintf(r->text, sizeof r->text, "r%s", CellName(*r).c_str());
                *pResult = 0;
                return TRUE;
            }
        }
        return CDataGrid::OnChildNotify(message, wParam, lParam, pResult);
    }
};

// The procedure that ChainedProc replaced. It has to be kept, since passing messages on and
// unhooking both need it.
WNDPROC g_ownerProc = nullptr;
LRESULT CALLBACK ChainedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto* r = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
        if (r->hdr.code == kGridCellText) g_route.push_back("chained " + CellName(*r));
    }
    // Messages go on through CallWindowProc whether or not they were noted; without this the owner
    // would get none of them.
    return ::CallWindowProc(g_ownerProc, hwnd, message, wParam, lParam);
}

// Builds an owner and a grid for each route, paints once, and compares the complete list of
// stations passed. The full list also shows that requests are sent one by one, each finished
// before the next begins.
TEST_F(GridTest, EveryCellRequestTakesItsOwnersWholeRoute) {
    enum class Owner { Table, Override, Chained, Reflecting };
    const struct {
        Owner owner;
        // The route of cell (row 1, column 0) and of cell (row 1, column 1), and their texts.
        std::vector<std::string> route0, route1;
        const char *text0, *text1;
    } cases[] = {
        {Owner::Table, {"table 1,0"}, {"table 1,1"}, "t1,0", "t1,1"},
        {Owner::Override, {"override 1,0", "table 1,0"}, {"override 1,1"}, "t1,0", "o1,1"},
        {Owner::Chained, {"chained 1,0", "table 1,0"}, {"chained 1,1", "table 1,1"}, "t1,0", "t1,1"},
        {Owner::Reflecting, {"reflect 1,0"}, {"reflect 1,1", "table 1,1"}, "r1,0", "t1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.owner));
        std::unique_ptr<TableOwner> owner =
            c.owner == Owner::Override ? std::make_unique<OverridingOwner>() : std::make_unique<TableOwner>();
        ASSERT_TRUE(owner->Make());
        std::unique_ptr<CDataGrid> cells =
            c.owner == Owner::Reflecting ? std::make_unique<ReflectingGrid>() : std::make_unique<CDataGrid>();
        // The two columns take 160 of the 200 pixels, so both are in view, and id 7 matches the
        // owner's table entry.
        ASSERT_TRUE(cells->Create(CRect(0, 0, 200, 150), owner.get(), 7));
        cells->InsertColumn(0, "a", 1, 80);
        cells->InsertColumn(1, "b", 1, 80);
        cells->SetItemCount(3);
        if (c.owner == Owner::Chained)
            g_ownerProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(owner->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainedProc)));
        hl::PumpPending();

        // Pumping may already have painted the window, so earlier entries are dropped before the
        // paint that is measured.
        g_route.clear();
        const auto recorder = RecordPaint(*cells);
        // Every cell went the whole way, in the route's order, one after the other.
        std::vector<std::string> expected;
        // The table gives the route for row 1, and the digit after the blank is replaced by the
        // row, which works while rows have one digit. The reflecting grid's list begins "reflect
        // 0,0", "reflect 0,1", "table 0,1", "reflect 1,0".
        for (int row = 0; row < 3; ++row)
            for (const auto* route : {&c.route0, &c.route1})
                for (std::string step : *route) {
                    step.replace(step.find(' ') + 1, 1, std::to_string(row));
                    expected.push_back(step);
                }
        EXPECT_EQ(g_route, expected);
        std::set<std::string> texts;
        for (const auto& t : recorder->CallsOf(platform::DrawKind::Text)) texts.insert(t.text);
        EXPECT_TRUE(texts.count(c.text0)) << c.text0;
        EXPECT_TRUE(texts.count(c.text1)) << c.text1;

        // The old procedure goes back before the windows are destroyed, so the closing messages no
        // longer pass through ChainedProc.
        if (c.owner == Owner::Chained)
            ::SetWindowLongPtr(owner->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
        cells->DestroyWindow();
        owner->DestroyWindow();
        hl::PumpPending();
    }
}

TEST_F(GridTest, PictureWithFixedColumnsSortMarkAndHighlightedRow) {
    static const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车",
                                         "中国国贸", "首创股份", "上海电力"};
    grid.SetFixedColumn(2);
    grid.m_nSortCol = 3;
    grid.m_nSortDir = 0;
    grid.m_nHighlightRow = 2;
    grid.m_GridModule.SetHeadBackCloor(RGB(60, 60, 60), RGB(20, 20, 20));
    grid.SetItemCount(40);
    // Scrolls column 2 out, so the picture shows the fixed columns 0 and 1 followed by column 3
    // with its sort mark.
    Key(VK_RIGHT);
    parent.fill = [](DATAGRIDNOTIFY& r) {
        const int row = r.C;
        switch (r.A) {
            case 0:
                std::snprintf(r.text, sizeof r.text, "%06d", 600000 + row * 4);
                r.crText = RGB(255, 255, 80);
                break;
            case 1:
                std::snprintf(r.text, sizeof r.text, "%s", kNames[row % 6]);
                r.crText = RGB(255, 255, 80);
                break;
            default: {
                // Spreads the values between -2.50 and +2.50 in steps of 0.25, the same on each
                // run. Row 2 in column 3: 74 + 33 = 107, remainder 2 by 21, less 10 is -8, divided
                // by 4 is -2.00, drawn in green.
                const double change = ((row * 37 + r.A * 11) % 21 - 10) / 4.0;
                std::snprintf(r.text, sizeof r.text, "%+.2f", change);
                r.crText = change > 0 ? RGB(255, 60, 60) : change < 0 ? RGB(0, 230, 0) : RGB(220, 220, 220);
            }
        }
    };
    Repaint();
    grid.RedrawWindow();
    hl::PumpPending();
    // One pixel below the top edge of row 2, inside fixed column 1, where the row's background is
    // expected to show.
    EXPECT_EQ(hl::ClientPixel(grid.m_hWnd, CPoint(150, grid.RowRect(2).top + 1)),
              grid.m_GridModule.m_crSelHighlight);
    // The picture is saved for viewing and not compared with another; the check is that it can be
    // written.
    ASSERT_TRUE(
        hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / "tablectl_grid.png").string()));
}

}  // namespace
