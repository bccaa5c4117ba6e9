/*
 * Shows the order book as a board: an optional title row, an imbalance row, ten asks and ten bids.
 * Layout sets the row height, and the title, imbalance and level rectangles are derived from it.
 * Live replies and replay snapshots both end in ShowBook, which compares the new book with the
 * held one, stores it and invalidates either the rows that changed or the whole board when a
 * column moved. Draw measures the columns again before painting, because the level rows are placed
 * by the stored column positions.
 */
#include "views/depthpanels/L2QuoteView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/quotepanels/PanelCells.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

using namespace depthpanels;
using namespace quotepanels;

namespace {

// Indexed by level with the best at 0, as the book is, so the asks appear on screen from the last
// entry up here to the first.
const char* const kAskLabels[kDepthLevels] = {"卖①", "卖②", "卖③", "卖④", "卖⑤",
                                              "卖⑥", "卖⑦", "卖⑧", "卖⑨", "卖⑩"};
const char* const kBidLabels[kDepthLevels] = {"买①", "买②", "买③", "买④", "买⑤",
                                              "买⑥", "买⑦", "买⑧", "买⑨", "买⑩"};
constexpr int kL2QuoteViewGap = 6;

// Formats into a fixed buffer: a result longer than 63 bytes is cut, and the arguments must match
// the format as for printf.
CString Text(const char* format, auto... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// ---- CL2QuoteModule --------------------------------------------------------------------------------

void CL2QuoteModule::SetMode(int mode) {
    // The mode decides whether there is a title row, so a change shares out the height again and
    // repaints everything; setting the same mode again does neither.
    if (mode == m_nMode) return;
    m_nMode = mode;
    Layout();
    Invalidate(m_rect);
}

int CL2QuoteModule::Rows() const {
    // Ten asks, ten bids and the imbalance make 21 rows; the title makes it 22 in modes other than
    // 2. Layout divides by this, so it must agree with the rectangles below.
    return 2 * kDepthLevels + 1 + (m_nMode == 2 ? 0 : 1);
}

void CL2QuoteModule::Size(CRect rc) {
    CModule::Size(rc);
    Layout();
}

void CL2QuoteModule::Layout() {
    // The rows share the height: a text line and up to three pixels of air each.
    const int line = PanelLineHeight();
    const int room = std::max(0, m_rect.Height() - 3);
    // For 22 rows and a text line of 14, a height of 400 gives 397 / 22 = 18, limited to 17. A
    // height of 300 gives 13, raised to 15: the rows then run past the bottom and DrawLevel leaves
    // out those that do not fit, the lowest bids first.
    m_nRowHeight = std::clamp(room / Rows(), line + 1, line + 3);
}

CRect CL2QuoteModule::TitleRect() const {
    // DrawTitle takes the empty rectangle as the sign that there is no title to paint.
    if (m_nMode == 2) return {};
    return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + m_nRowHeight);
}

CRect CL2QuoteModule::ImbalanceRect() const {
    // Without a title this row moves up to the top of the panel, and the levels follow because
    // LevelRect starts from its bottom.
    const int top = m_rect.top + (m_nMode == 2 ? 0 : m_nRowHeight);
    return CRect(m_rect.left, top, m_rect.right, top + m_nRowHeight);
}

CRect CL2QuoteModule::LevelRect(bool ask, int k) const {
    if (k < 0 || k >= kDepthLevels) return {};
    // The asks from the tenth down to the best, a line, then the bids from the best.
    const int first = ImbalanceRect().bottom + 2;
    // Ask 9 is row 0, ask 0 row 9, bid 0 row 10 and bid 9 row 19. With rows of 16 and the first at
    // 34, the best ask covers 178 to 194 and the best bid 196 to 212; the two pixels between them
    // hold the dividing line.
    const int row = ask ? kDepthLevels - 1 - k : kDepthLevels + k;
    const int top = first + row * m_nRowHeight + (ask ? 0 : 2);
    return CRect(m_rect.left, top, m_rect.right, top + m_nRowHeight);
}

// ---- Data ------------------------------------------------------------------------------------------

void CL2QuoteModule::ClearBook() {
    // The merge describes changes in the book being cleared, so it is reset along with it.
    m_Merge = BookMerge{};
    CDepthBookModule::ClearBook();
}

void CL2QuoteModule::Review(LONG lTime) {
    CModule::Review(lTime);
    const auto* holder = dynamic_cast<const CReviewData*>(m_pReviewData);
    // Goes on only while replaying and when the review data is of the expected type and holds
    // records.
    if (!m_bReview || !holder || !holder->m_pData) return;
    // The newest snapshot not after the replay time; the snapshots are in time order.
    const int count = std::min(holder->m_nCount, holder->m_nCapacity);
    // Stays -1 when even the first snapshot is later than the replay time, and the function then
    // returns without showing a book. For snapshots at 100, 200 and 300 and a replay time of 250
    // it ends at 1.
    int at = -1;
    for (int i = 0; i < count; ++i) {
        int32_t t = 0;
        // The time is the first four bytes of the raw record; copying them out avoids relying on
        // the record's alignment.
        std::memcpy(&t, holder->Record(i), 4);
        if (t > lTime) break;
        at = i;
    }
    if (at < 0) return;
    std::optional<DepthBook> book = ReplayBook(holder->Record(at), stockdb::kReplayRecordSize, m_lStockID);
    // A hidden panel takes the book without asking for a repaint.
    if (book) ShowBook(std::move(*book), !m_bHide);
}

bool CL2QuoteModule::ReadReply(const char* body, size_t length, int redraw) {
    std::optional<DepthBook> book = ReadDepthReply(body, length);
    // A rejected reply leaves both the held book and its change marks untouched.
    if (!book || book->stockId != m_lStockID) return false;
    ShowBook(std::move(*book), redraw);
    return true;
}

void CL2QuoteModule::ShowBook(DepthBook book, int redraw) {
    // Must run before m_Book is replaced, as it compares the two books. The first book has nothing
    // to be compared with and passes null.
    m_Merge = MergeBook(m_bHaveBook ? &m_Book : nullptr, book);
    const bool first = !m_bHaveBook;
    // Kept so that the title is repainted only when the time shown in it changes.
    const int32_t before = m_Book.time;
    m_Book = std::move(book);
    m_bHaveBook = true;
    if (!redraw) return;
    // A column that no longer fits lays the whole board out again; else only what changed.
    bool relayout = first;
    // Measuring text needs a device context, so without a window the columns wait for Draw.
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        CClientDC dc(m_pOwner);
        CFont* old = PanelFont() ? dc.SelectObject(PanelFont()) : nullptr;
        // MeasureColumns stands first so that it runs even when relayout is already true; the
        // other way round the first book would skip it and leave the stored columns stale.
        relayout = MeasureColumns(&dc) || relayout;
        if (old) dc.SelectObject(old);
    }
    if (relayout) {
        Invalidate(m_rect);
        return;
    }
    // Bit k of each mask stands for level k, the best being bit 0: an askRows of 5 repaints asks 0
    // and 2.
    for (int k = 0; k < kDepthLevels; ++k) {
        if (m_Merge.askRows & (1u << k)) Invalidate(LevelRect(true, k));
        if (m_Merge.bidRows & (1u << k)) Invalidate(LevelRect(false, k));
    }
    if (m_Merge.imbalanceChanged) Invalidate(ImbalanceRect());
    if (m_Book.time != before) Invalidate(TitleRect());
}

// ---- Texts and columns -----------------------------------------------------------------------------

CL2QuoteModule::LevelTexts CL2QuoteModule::TextsOf(bool ask, int k) const {
    LevelTexts t;
    // Levels the book does not have show dashes for price and volume; the order count and change
    // stay empty and DrawLevel skips them.
    if (!m_bHaveBook || k >= m_Book.levels) {
        t.price = t.volume = "--";
        return t;
    }
    const DepthLevel& l = (ask ? m_Book.asks : m_Book.bids)[static_cast<size_t>(k)];
    t.price = PriceText(l.price, m_nDecimals);
    t.volume = l.volume > 0 ? g_MyformatVolume(m_bHandUnit, m_bZQ, l.volume) : CString("--");
    if (l.orders > 0) t.orders = Text("%d", l.orders);
    const float change = (ask ? m_Merge.askChange : m_Merge.bidChange)[static_cast<size_t>(k)];
    // A change is marked from 1 upward in the raw volume and only on a level with a price. The
    // size is formatted without its sign and the sign put in front, which DrawLevel reads back to
    // choose the colour.
    if (std::fabs(change) >= 1.0f && l.price > 0) {
        const CString size = g_MyformatVolume(m_bHandUnit, m_bZQ, std::fabs(change));
        // A change smaller than the unit shown rounds to nothing and is not worth a mark.
        if (size != "0") t.change = (change > 0 ? "+" : "-") + size;
    }
    return t;
}

// Works out which columns fit and where they start, stores that for DrawLevel, and returns true
// when anything differs from the last measurement, which tells ShowBook that repainting single
// rows is not enough.
bool CL2QuoteModule::MeasureColumns(CDC* pDC) {
    // Room for common texts at the least, so a mark that comes and goes moves no column.
    int widths[kColumns] = {TextWidth(pDC, PriceText(8.88f, m_nDecimals)), TextWidth(pDC, "8888"),
                            TextWidth(pDC, "88"), TextWidth(pDC, "+888")};
    // Asks and bids share their columns, so each is as wide as the widest text among all twenty
    // levels.
    for (bool ask : {true, false}) {
        for (int k = 0; k < kDepthLevels; ++k) {
            const LevelTexts t = TextsOf(ask, k);
            widths[kPriceColumn] = std::max(widths[kPriceColumn], TextWidth(pDC, t.price));
            widths[kVolumeColumn] = std::max(widths[kVolumeColumn], TextWidth(pDC, t.volume));
            widths[kOrdersColumn] = std::max(widths[kOrdersColumn], TextWidth(pDC, t.orders));
            widths[kChangeColumn] = std::max(widths[kChangeColumn], TextWidth(pDC, t.change));
        }
    }
    const int labelRight = m_rect.left + 3 + TextWidth(pDC, kAskLabels[9]);
    const int right = m_rect.right - 3;
    // The columns the line holds: the price always, the others as long as they fit, the
    // volume change given up first.
    bool shown[kColumns] = {true, true, true, true};
    // Each shown column counts with the gap to its left, so the sum can be added directly to the
    // label's right edge.
    auto needed = [&] {
        int sum = 0;
        for (int c = 0; c < kColumns; ++c)
            if (shown[c]) sum += kL2QuoteViewGap + widths[c];
        return sum;
    };
    // With the label ending at 30, the right edge at 150 and widths of 40, 35, 20 and 35 from
    // price to change, 154 are needed and 184 passes the edge. Without the change 113 are needed,
    // 143 fits and the loop stops. The price is not in the list and so stays even when it does not
    // fit.
    for (int c : {kChangeColumn, kOrdersColumn, kVolumeColumn}) {
        if (labelRight + needed() <= right) break;
        shown[c] = false;
    }
    // From the right edge; the room left over goes between the label and the price.
    int lefts[kColumns] = {};
    // Continuing that example, the orders start at 130 and the volume at 89, which leaves x at 83.
    // A hidden column keeps a left of 0 and takes no room.
    int x = right;
    for (int c = kChangeColumn; c >= kVolumeColumn; --c) {
        if (!shown[c]) continue;
        lefts[c] = x - widths[c];
        x = lefts[c] - kL2QuoteViewGap;
    }
    // In the example 83 - 40 - 36 leaves 7 spare pixels, and half of them, 3, put the price at 39.
    // When nothing is spare the price starts one gap after the label.
    const int spare = std::max(0, x - widths[kPriceColumn] - (labelRight + kL2QuoteViewGap));
    lefts[kPriceColumn] = labelRight + kL2QuoteViewGap + spare / 2;
    // The comparison has to come before the copies below, which overwrite the previous layout.
    const bool moved = labelRight != m_nLabelRight || !std::equal(lefts, lefts + kColumns, m_nColumnLeft) ||
                       !std::equal(widths, widths + kColumns, m_nColumnWidths) ||
                       !std::equal(shown, shown + kColumns, m_bShown);
    m_nLabelRight = labelRight;
    std::copy(lefts, lefts + kColumns, m_nColumnLeft);
    std::copy(widths, widths + kColumns, m_nColumnWidths);
    std::copy(shown, shown + kColumns, m_bShown);
    return moved;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CL2QuoteModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[kSchemeBackground]);
    CFont* oldFont = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    // Size and SetMode set only the row height, so the columns are measured here before DrawLevel
    // uses them. The result is not needed because the whole board is painted anyway.
    MeasureColumns(pDC);
    DrawTitle(pDC);
    DrawImbalance(pDC);
    for (int k = 0; k < kDepthLevels; ++k) {
        DrawLevel(pDC, true, k);
        DrawLevel(pDC, false, k);
    }
    CPen* oldPen = pDC->SelectObject(&m_pen);
    // A line under the imbalance and one between the asks and the bids.
    const int y1 = ImbalanceRect().bottom;
    pDC->MoveTo(m_rect.left, y1);
    pDC->LineTo(m_rect.right, y1);
    // The second of the two pixels LevelRect leaves between the best ask and the best bid, so the
    // line touches neither row's text.
    const int y2 = LevelRect(true, 0).bottom + 1;
    pDC->MoveTo(m_rect.left, y2);
    pDC->LineTo(m_rect.right, y2);
    if (m_pView && m_pView->m_bBorderLeft) {
        pDC->MoveTo(m_rect.left, m_rect.top);
        pDC->LineTo(m_rect.left, m_rect.bottom);
    }
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CL2QuoteModule::DrawTitle(CDC* pDC) {
    const CRect rc = TitleRect();
    if (rc.IsRectEmpty()) return;
    // Without a stock record the name and code are left out, but the time can still be shown.
    const CStock* stock = g_MyGetStock(m_lStockID);
    CRect text(rc.left + 3, rc.top, rc.right - 3, rc.bottom);
    if (stock) {
        const CString name = stock->GetName();
        DrawCellText(pDC, text, name, g_MyUiColor[kSchemeName], DT_LEFT);
        // The rest of the title starts after the name, so the width test for the time below has
        // only the code to allow for.
        text.left += TextWidth(pDC, name) + 6;
        DrawCellText(pDC, text, stock->GetCode(), g_MyUiColor[kSchemeName], DT_LEFT);
    }
    if (m_bHaveBook && m_Book.time > 0) {
        const int t = m_Book.time;
        // The time is packed as decimal hhmmss: 93005 gives 9, 930 % 100 = 30 and 5, shown as
        // 09:30:05.
        const CString time = Text("%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
        // The time only when it does not run into the name.
        if (TextWidth(pDC, time) + (stock ? TextWidth(pDC, stock->GetCode()) : 0) < text.Width())
            DrawCellText(pDC, text, time, g_MyUiColor[kSchemeLabel], DT_RIGHT);
    }
}

void CL2QuoteModule::DrawImbalance(CDC* pDC) {
    const CRect rc = ImbalanceRect();
    const int middle = (rc.left + rc.right) / 2;
    CRect left(rc.left + 3, rc.top, middle - 2, rc.bottom);
    CRect right(middle + 2, rc.top, rc.right - 3, rc.bottom);
    // With no levels there is nothing to calculate, so only the two labels are drawn.
    if (!m_bHaveBook || m_Book.levels == 0) {
        DrawCellText(pDC, left, "委比", g_MyUiColor[kSchemeLabel], DT_LEFT);
        DrawCellText(pDC, right, "委差", g_MyUiColor[kSchemeLabel], DT_LEFT);
        return;
    }
    const Imbalance i = BookImbalance(m_Book, m_Book.levels);
    const COLORREF colour = i.difference > 0   ? g_MyUiColor[kSchemeRise]
                            : i.difference < 0 ? g_MyUiColor[kSchemeFall]
                                               : g_MyUiColor[kSchemeFlat];
    CString difference = g_MyformatVolume(m_bHandUnit, m_bZQ, std::fabs(i.difference));
    // The size is formatted without its sign, so a difference that rounds to 0 shows no minus,
    // though its colour still follows the unrounded value.
    if (i.difference < 0 && difference != "0") difference = "-" + difference;
    // A value goes beside its label when both fit, else in the label's place.
    for (const auto& [rc, label, value] :
         {std::tuple{left, "委比", PercentText(i.ratio)}, std::tuple{right, "委差", difference}}) {
        // For a cell 80 wide, a label of 24 and a value of 50 need 78 with the gap and both are
        // drawn; a value of 55 needs 83 and takes the label's place at the left.
        const bool both = TextWidth(pDC, label) + 4 + TextWidth(pDC, value) <= rc.Width();
        if (both) DrawCellText(pDC, rc, label, g_MyUiColor[kSchemeLabel], DT_LEFT);
        DrawCellText(pDC, rc, value, colour, both ? DT_RIGHT : DT_LEFT);
    }
}

void CL2QuoteModule::DrawLevel(CDC* pDC, bool ask, int k) {
    const CRect rc = LevelRect(ask, k);
    if (rc.bottom > m_rect.bottom) return;  // a board too short shows what fits, nothing cut
    const int top = rc.top, bottom = rc.bottom;
    DrawCellText(pDC, CRect(m_rect.left + 3, top, m_nLabelRight, bottom), (ask ? kAskLabels : kBidLabels)[k],
                 g_MyUiColor[kSchemeLabel], DT_LEFT);
    const LevelTexts t = TextsOf(ask, k);
    const DepthLevel& l = (ask ? m_Book.asks : m_Book.bids)[static_cast<size_t>(k)];
    // The entries are in column order, since the same index picks the cell and its stored
    // position. They hold references to the strings in t, which must therefore outlive the array.
    const struct {
        const CString& text;
        COLORREF colour;
    } cells[kColumns] = {
        {t.price, MoveColour(l.price, m_fPreClose)},
        {t.volume, g_MyUiColor[kSchemeVolume]},
        {t.orders, g_MyUiColor[kSchemeLabel]},
        {t.change, g_MyUiColor[!t.change.IsEmpty() && t.change[0] == '+' ? kSchemeRise : kSchemeFall]},
    };
    for (int c = 0; c < kColumns; ++c) {
        if (!m_bShown[c] || cells[c].text.IsEmpty()) continue;
        // Right alignment in a column of shared width lines up the last digits of all levels.
        DrawCellText(pDC, CRect(m_nColumnLeft[c], top, m_nColumnLeft[c] + m_nColumnWidths[c], bottom),
                     cells[c].text, cells[c].colour, DT_RIGHT);
    }
}

// ---- CL2QuoteView ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2QuoteView, CPanelView)

CL2QuoteView::CL2QuoteView() = default;
CL2QuoteView::~CL2QuoteView() = default;
