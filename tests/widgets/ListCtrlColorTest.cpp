// The coloured list: colour precedence (cell over column over list, first record wins),
// ClearAll, header height factor through HDM_LAYOUT, the header gradient in pixels, row
// re-measuring, titles and alignment.

#include "src/widgets/ListCtrlColor.h"
#include "support/TestSupport.h"

#include "platform/controls/ImageList.h"
#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/SysMetrics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

class RecordingList : public CListCtrlColor {
public:
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
    int measured = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC::FromHandle(dis->hDC)->SetRecorder(recorder);
        CListCtrlColor::DrawItem(dis);
        CDC::FromHandle(dis->hDC)->SetRecorder(nullptr);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        ++measured;
        CListCtrlColor::MeasureItem(mis);
    }
};

class ListCtrlColorTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 50, 50, 420, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 410, 290), &parent, 7));
        list.InsertColumn(0, "代码", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "名称", LVCFMT_CENTER, 100);
        list.InsertColumn(2, "现价", LVCFMT_RIGHT, 100);
        for (int r = 0; r < 3; ++r) {
            list.InsertItem(r, "600000");
            list.SetItemText(r, 1, "浦发");
            list.SetItemText(r, 2, "10.5");
        }
        hl::PumpPending(500);
    }
    // The fill colour and the text colour recorded for a cell at the last paint.
    struct Cell {
        COLORREF back = CLR_INVALID, text = CLR_INVALID;
    };
    Cell Drawn(int row, int col) {
        list.recorder->Clear();
        list.Invalidate(FALSE);
        hl::PumpPending(500);
        CRect label;
        list.GetSubItemRect(row, col, LVIR_LABEL, label);
        Cell cell;
        for (const auto& c : list.recorder->Calls()) {
            if (c.kind == platform::DrawKind::FillRect && c.rect.top == label.top &&
                c.rect.right == label.right)
                cell.back = c.color;
            if (c.kind == platform::DrawKind::Text && c.rect.right == label.right &&
                c.rect.left >= label.left - 2 && c.rect.top >= label.top && c.rect.top < label.bottom)
                cell.text = c.textColor;
        }
        return cell;
    }

    CWnd parent;
    RecordingList list;
};

TEST_F(ListCtrlColorTest, MadeOwnerDrawnWithItsOwnHeader) {
    EXPECT_TRUE(list.GetStyle() & LVS_OWNERDRAWFIXED);
    ASSERT_NE(list.Header().m_hWnd, nullptr);
    EXPECT_EQ(list.Header().m_strFormat, CString("012"));
    ASSERT_EQ(list.Header().m_strTitles.size(), 3u);
    // A plain list: the control's back colour, black "宋体" 12 text.
    const Cell plain = Drawn(1, 1);
    EXPECT_EQ(plain.back, list.GetBkColor());
    EXPECT_EQ(plain.text, COLORREF{0});
    auto texts = list.recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].fontFace, testsupport::U8(u8"宋体"));
    EXPECT_EQ(texts[0].fontHeight, 12);
    EXPECT_EQ(texts[0].flags & (DT_LEFT | DT_CENTER | DT_RIGHT), UINT{DT_LEFT});
    EXPECT_EQ(texts[1].flags & (DT_CENTER | DT_RIGHT), UINT{DT_CENTER});
    EXPECT_EQ(texts[2].flags & (DT_CENTER | DT_RIGHT), UINT{DT_RIGHT});
}

TEST_F(ListCtrlColorTest, CellOverColumnOverListAndTheFirstRecordWins) {
    list.SetTextColor(RGB(1, 1, 1));
    list.SetColColor(1, RGB(10, 0, 0));
    list.SetColColor(1, RGB(99, 0, 0));  // too late: the first wins
    list.SetItemColor(1, 2, RGB(20, 0, 0));
    list.SetItemColor(1, 2, RGB(98, 0, 0));
    list.SetColTextColor(1, RGB(0, 30, 0));
    list.SetColTextColor(1, RGB(0, 97, 0));
    list.SetItemTextColor(1, 2, RGB(0, 40, 0));
    list.SetItemTextColor(1, 2, RGB(0, 96, 0));
    const struct {
        int row, col;
        COLORREF back, text;
    } cases[] = {
        {0, 0, list.GetBkColor(), RGB(1, 1, 1)},  // list colours only
        {0, 1, RGB(10, 0, 0), RGB(0, 30, 0)},     // the column's
        {2, 1, RGB(20, 0, 0), RGB(0, 40, 0)},     // the cell's
        {2, 2, list.GetBkColor(), RGB(1, 1, 1)},  // no record for this column
    };
    for (const auto& c : cases) {
        const Cell cell = Drawn(c.row, c.col);
        EXPECT_EQ(cell.back, c.back) << c.row << "," << c.col;
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.col;
    }
    COLORREF found = 0;
    EXPECT_TRUE(list.FindColColor(1, found));
    EXPECT_EQ(found, RGB(10, 0, 0));
    EXPECT_FALSE(list.FindItemColor(2, 1, found));  // column and row are not interchangeable

    list.ClearAll();
    EXPECT_FALSE(list.FindItemTextColor(1, 2, found));
    EXPECT_TRUE(list.FindItemColor(1, 2, found));
    EXPECT_TRUE(list.FindColTextColor(1, found));
    const Cell cleared = Drawn(2, 1);
    EXPECT_EQ(cleared.back, RGB(20, 0, 0));
    EXPECT_EQ(cleared.text, RGB(0, 30, 0));
}

TEST_F(ListCtrlColorTest, SelectedRowKeepsItsTextColoursOnTheHighlight) {
    list.SetColTextColor(0, RGB(0, 50, 0));
    list.SetItemColor(0, 1, RGB(60, 0, 0));
    list.ModifyStyle(0, LVS_SHOWSELALWAYS);  // selected without the focus
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const Cell cell = Drawn(1, 0);
    EXPECT_EQ(cell.back, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(cell.text, RGB(0, 50, 0));
}

TEST_F(ListCtrlColorTest, HeaderHeightFactorAppliesAtTheNextLayout) {
    // The header's own height follows its font: find a font for which it computes 19.
    const auto layoutHeight = [&](CRect& rc) {
        rc = CRect(0, 0, 400, 280);
        WINDOWPOS wp{};
        HDLAYOUT layout{&rc, &wp};
        list.Header().SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        return wp.cy;
    };
    CRect rc;
    CFont font;
    bool found = false;
    for (int h = 6; h <= 20 && !found; ++h) {
        font.DeleteObject();
        font.CreateFont(h, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        list.Header().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
        list.SetHeaderHeight(1.0f);
        found = layoutHeight(rc) == 19;
    }
    ASSERT_TRUE(found);
    list.SetHeaderHeight(1.5f);
    EXPECT_EQ(layoutHeight(rc), 28);  // 19 * 1.5 = 28.5, truncated
    EXPECT_EQ(rc.top, 28);            // the rows start below it

    // The list lays its header out again when resized.
    list.SetWindowPos(nullptr, 0, 0, 398, 280, SWP_NOMOVE | SWP_NOZORDER);
    hl::PumpPending(500);
    CRect header;
    list.Header().GetWindowRect(&header);
    EXPECT_EQ(header.Height(), 28);
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(row.top, 28);
}

TEST_F(ListCtrlColorTest, HeaderGradientStepsDownAndStopsAtZero) {
    list.SetHeaderHeight(2.0f);
    list.SetWindowPos(nullptr, 0, 0, 400, 280, SWP_NOMOVE | SWP_NOZORDER);
    hl::PumpPending(500);
    CRect item;
    list.Header().GetItemRect(0, &item);
    ASSERT_GT(item.Height(), 30);  // tall enough for blue to reach 0 (235 / 8 < 30 rows)
    const auto pixel = [&](int x, int y) { return hl::ClientPixel(list.Header().m_hWnd, POINT{x, y}); };
    // x = 2: left of any title text; the leftmost pixel column is not filled.
    for (int y = 0; y < item.Height(); ++y) {
        const int r = std::max(0, 171 - 8 * y), g = std::max(0, 199 - 8 * y), b = std::max(0, 235 - 8 * y);
        EXPECT_EQ(pixel(2, y), RGB(r, g, b)) << "row " << y;
    }
    // Right of the last column the same gradient.
    EXPECT_EQ(pixel(350, 0), RGB(171, 199, 235));
    EXPECT_EQ(pixel(350, 1), RGB(163, 191, 227));
}

// Many records (as a whole page of coloured cells gives): every key keeps its first colour as the
// records grow, keys that differ only by sign or by column and row swapped stay apart, and
// Clear forgets them all.
TEST(ColorRecordsTest, ManyKeysKeepTheirFirstColour) {
    widgets::ColorRecords records;
    const auto colourOf = [](int col, int row) {
        return RGB(col & 0xFF, row & 0xFF, (col * 7 + row) & 0xFF);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int row = -3; row < 300; ++row)
            for (int col = 0; col < 12; ++col)
                records.Add(col, row, pass == 0 ? colourOf(col, row) : RGB(1, 2, 3));
    EXPECT_EQ(records.size(), 2u * 303u * 12u);
    for (int row = -3; row < 300; ++row)
        for (int col = 0; col < 12; ++col) {
            COLORREF found = CLR_INVALID;
            ASSERT_TRUE(records.Find(col, row, found)) << col << "," << row;
            EXPECT_EQ(found, colourOf(col, row)) << col << "," << row;
        }
    const struct { int col, row; } absent[] = {{12, 0}, {-1, 0}, {0, 300}, {0, -4}, {299, 11}, {-1, -1}};
    for (const auto& a : absent) {
        COLORREF found = RGB(9, 9, 9);
        EXPECT_FALSE(records.Find(a.col, a.row, found)) << a.col << "," << a.row;
        EXPECT_EQ(found, RGB(9, 9, 9)) << "left alone when not found";
    }
    records.Clear();
    COLORREF found = 0;
    EXPECT_FALSE(records.Find(0, 0, found));
    records.Add(0, 0, RGB(4, 5, 6));
    ASSERT_TRUE(records.Find(0, 0, found));
    EXPECT_EQ(found, RGB(4, 5, 6));
}

TEST_F(ListCtrlColorTest, SetRowHeigtMeasuresTheRowsAgain) {
    CRect before;
    list.GetItemRect(1, &before, LVIR_BOUNDS);
    const int measured = list.measured;
    list.SetRowHeigt(30);
    EXPECT_GT(list.measured, measured);
    CRect after;
    list.GetItemRect(1, &after, LVIR_BOUNDS);
    EXPECT_EQ(after.Height(), 30);
    list.SetRowHeigt(0);  // 0 leaves the control's own height
    list.GetItemRect(1, &after, LVIR_BOUNDS);
    EXPECT_EQ(after.Height(), before.Height());
}

TEST_F(ListCtrlColorTest, ColumnNotInsertedThroughTheListHasAnEmptyCentredTitle) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>("x");
    column.cx = 50;
    list.CListCtrl::InsertColumn(3, &column);
    list.SetItemText(0, 3, "7");
    const Cell cell = Drawn(0, 3);
    EXPECT_EQ(cell.back, list.GetBkColor());
    bool centred = false;
    for (const auto& c : list.recorder->CallsOf(platform::DrawKind::Text))
        if (c.text == "7") centred = (c.flags & DT_CENTER) != 0;
    EXPECT_TRUE(centred);
}

// A coloured list whose own class gives texts the list leaves to its owner (the reflected
// LVN_GETDISPINFO), each cell's as "给<row>.<column>".
class OwnTextsList : public RecordingList {
public:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        if (message != WM_NOTIFY || !h || h->code != LVN_GETDISPINFO)
            return RecordingList::OnChildNotify(message, wParam, lParam, pResult);
        auto* di = reinterpret_cast<NMLVDISPINFO*>(h);
        if (di->item.mask & LVIF_TEXT)
            std::snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "给%d.%d",
                          di->item.iItem, di->item.iSubItem);
        *pResult = 0;
        return TRUE;
    }
};

// Texts the list does not hold are drawn as its owner gives them, for a list holding its items
// with some texts left to the owner and for one holding no items (owner data).
TEST(ListCtrlColorOwnTextsTest, CellsShowTheTextsTheOwnerGives) {
    platform::display::InstallHeadless();
    const struct {
        const char* name;
        DWORD style;
        std::vector<std::string> drawn;  // rows 0 and 1, column by column
    } cases[] = {
        {"some cells", 0, {"600000", "给0.1", "7", "给1.0", "浦发", "7"}},
        {"owner data", LVS_OWNERDATA, {"给0.0", "给0.1", "给0.2", "给1.0", "给1.1", "给1.2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd parent;
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 50, 50, 420, 300, nullptr, nullptr));
        OwnTextsList list;
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | c.style, CRect(10, 10, 410, 290), &parent, 7));
        for (int col = 0; col < 3; ++col) list.InsertColumn(col, "列", LVCFMT_LEFT, 100);
        if (c.style & LVS_OWNERDATA) {
            list.SetItemCount(2);
        } else {
            list.InsertItem(0, "600000");
            list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
            list.SetItemText(0, 2, "7");
            list.InsertItem(1, LPSTR_TEXTCALLBACK);
            list.SetItemText(1, 1, "浦发");
            list.SetItemText(1, 2, "7");
        }
        hl::PumpPending(500);
        list.recorder->Clear();
        list.Invalidate(FALSE);
        hl::PumpPending(500);
        std::vector<std::string> drawn;
        for (const auto& call : list.recorder->CallsOf(platform::DrawKind::Text)) drawn.push_back(call.text);
        std::vector<std::string> expected;
        for (const std::string& t : c.drawn) expected.push_back(platform::GbkToUtf8(t));
        EXPECT_EQ(drawn, expected);
        parent.DestroyWindow();
    }
}

}  // namespace

// The list leaves its rows' band to the cells instead of filling it first. Each case's picture
// must be the one of a list that fills its whole background before the rows, pixel for pixel:
// the part right of the columns and below the rows, the first column's indent and icon room,
// a horizontally scrolled list, a selected row, a disabled list. The picture before each
// comparison is painted in another background so that pixels left unpainted would show.
TEST_F(ListCtrlColorTest, PictureAsIfTheListFilledItsWholeBackground) {
    HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR24, 1, 0);
    const struct {
        const char* name;
        void (*apply)(RecordingList&, HIMAGELIST);
    } cases[] = {
        {"plain", [](RecordingList&, HIMAGELIST) {}},
        {"coloured",
         [](RecordingList& l, HIMAGELIST) {
             l.SetColColor(0, RGB(0, 0, 90));
             l.SetItemColor(2, 1, RGB(90, 0, 0));
         }},
        {"icons",
         [](RecordingList& l, HIMAGELIST il) {
             l.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
         }},
        {"scrolled",
         [](RecordingList& l, HIMAGELIST) {
             l.SetColumnWidth(2, 500);
             l.Scroll(CSize(60, 0));
         }},
        {"selected",
         [](RecordingList& l, HIMAGELIST) {
             l.ModifyStyle(0, LVS_SHOWSELALWAYS);
             l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
         }},
        {"disabled", [](RecordingList& l, HIMAGELIST) { l.EnableWindow(FALSE); }},
    };
    CRect client;
    auto picture = [&] {
        list.Invalidate(FALSE);
        hl::PumpPending(500);
        hl::ClientPixels pixels(list.m_hWnd);
        std::vector<COLORREF> all;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) all.push_back(pixels.At(x, y));
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(list, icons);
        list.GetClientRect(&client);
        list.SendMessage(LVM_SETOWNERFILLSROWS, FALSE, 0);
        const std::vector<COLORREF> filledFirst = picture();
        const COLORREF back = list.GetBkColor();
        list.SetBkColor(RGB(1, 2, 3));
        picture();
        list.SetBkColor(back);
        list.SendMessage(LVM_SETOWNERFILLSROWS, TRUE, 0);
        const std::vector<COLORREF> leftToCells = picture();
        ASSERT_EQ(leftToCells.size(), filledFirst.size());
        size_t differing = 0;
        for (size_t i = 0; i < leftToCells.size(); ++i) differing += leftToCells[i] != filledFirst[i];
        EXPECT_EQ(differing, 0u);
    }
    list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    ImageList_Destroy(icons);
}
