/*
 * Shows a table whose cell texts it does not own: Paint asks the parent for each cell it draws
 * through a WM_NOTIFY record that the parent fills in. The grid itself keeps columns, a row count,
 * the current row and the scroll positions. Whatever changes a size or a count goes through
 * Layout, which works out the row height, the whole rows that fit and the two bars, and pulls the
 * scroll positions back into range. Clicks and keys end in MoveCurrent or a scroll function, and
 * the parent has its say on a new current row before it is stored.
 */
#include "outside/tablectl/DataGrid.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Mbcs.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kStyleRowLines = 0x00000001;
constexpr UINT kStyleColumnLines = 0x00000010;
constexpr UINT kStyleHeader = 0x00000100;
constexpr UINT kStyleCurrentRow = 0x00001000;
constexpr UINT kStyleSort = 0x00010000;
constexpr UINT kStyleBarAlways = 0x20000000;

// The ids by which GetMessageTable tells the two child bars apart.
constexpr UINT kBarId = 1;
constexpr UINT kHBarId = 2;
// DT_NOPREFIX keeps an ampersand in a text as it is instead of underlining the next letter.
constexpr UINT kOneLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr int kNarrowColumn = 24;  // narrower columns have their text measured before padding

UINT AlignOf(UINT format) {
    switch (format) {
        case 2:
            return DT_RIGHT;
        case 3:
            return DT_CENTER;
        default:
            return DT_LEFT;
    }
}

// The widths of the short texts measured in narrow columns while one font stays selected: such
// a column holds a handful of different letters, and every row of a paint asks for one.
class ShortTextWidths {
public:
    int Width(CDC* dc, const char* text, int len) {
        // The length test also guards the copy below, as a kept text has room for kLongest bytes.
        if (len <= 0 || len > kLongest) return dc->GetTextExtent(text, len).cx;
        for (int i = 0; i < m_count; ++i)
            if (m_known[i].len == len && std::memcmp(m_known[i].text, text, static_cast<size_t>(len)) == 0)
                return m_known[i].width;
        const int width = dc->GetTextExtent(text, len).cx;
        // Nothing is thrown out: once kKept texts are held, further ones are measured at each
        // request.
        if (m_count < kKept) {
            Known& k = m_known[m_count++];
            std::memcpy(k.text, text, static_cast<size_t>(len));
            k.len = len;
            k.width = width;
        }
        return width;
    }

private:
    static constexpr int kLongest = 8;
    static constexpr int kKept = 16;
    struct Known {
        char text[kLongest];
        int len;
        int width;
    };
    // Left uninitialised; just the first m_count entries are ever read.
    Known m_known[kKept];
    int m_count = 0;
};

// The box a title's or cell's text is drawn in: three pixels in from either side, less in a
// column too narrow for its text (the one-letter side column of a trade list), so neither the
// padding nor the column line at its right edge cuts the text.
CRect TextBox(CDC* dc, const CRect& column, const char* text, int len, ShortTextWidths* widths = nullptr) {
    CRect box = column;
    if (column.Width() < kNarrowColumn) {
        const int textWidth = widths ? widths->Width(dc, text, len) : dc->GetTextExtent(text, len).cx;
        // Example: a column 14 wide with text 8 wide gives (14 - 1 - 8) / 2 = 2, so 2 pixels go on
        // the left and 3 on the right, leaving 9. A text wider than the column gives pad 0, and
        // one pixel is still kept for the column line.
        const int pad = std::clamp((column.Width() - 1 - textWidth) / 2, 0, 3);
        box.DeflateRect(pad, 0, pad + 1, 0);
    } else {
        box.DeflateRect(3, 0);
    }
    return box;
}

// Length of the text the parent left: at most 499 bytes, ending on a whole GBK character.
size_t BoundedTextLength(const char* text) {
    // The bound also holds when the parent left the text without an ending NUL.
    const size_t n = strnlen(text, 499);
    size_t i = 0;
    while (i < n) {
        // Walked from the start because the second byte of a GBK character can look like a first
        // byte, so the end alone cannot tell. A lead byte at the very end is dropped.
        const size_t len = platform::IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + len > n) break;
        i += len;
    }
    return i;
}

int FontLineHeight(CDC& dc, CFont* font) {
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    // The fallback keeps the height above zero; Layout and HitRow divide by the row height made
    // from it.
    return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

}  // namespace

// ---- CDataGridModule ----------------------------------------------------------------------------

void CDataGridModule::SetTextFontCell(CFont* font) {
    // Keeps the pointer, not a copy: the font has to live as long as the grid uses it. Null brings
    // back the default font.
    m_pFontCell = font;
    m_grid.Layout();
    m_grid.Invalidate(FALSE);
}

void CDataGridModule::SetTextFontHead(CFont* font) {
    m_pFontHead = font;
    m_grid.Layout();
    m_grid.Invalidate(FALSE);
}

void CDataGridModule::SetSelBackCloor(COLORREF current, COLORREF highlighted) {
    m_crSelCurrent = current;
    m_crSelHighlight = highlighted;
    // Colours change no size, so a repaint is enough and no Layout is needed.
    m_grid.Invalidate(FALSE);
}

void CDataGridModule::SetHeadBackCloor(COLORREF top, COLORREF bottom) {
    // From here on Paint draws the header as a gradient and m_crHeadBack goes unused.
    m_bHeadGradient = true;
    m_crHeadTop = top;
    m_crHeadBottom = bottom;
    m_grid.Invalidate(FALSE);
}

void CDataGridModule::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= static_cast<int>(m_grid.m_columns.size())) return;
    // A width of 0 hides the column: its rectangle is empty, which painting and hit testing skip.
    m_grid.m_columns[column].width = std::max(0, width);
    m_grid.Layout();
    m_grid.Invalidate(FALSE);
}

void CDataGridModule::SetStartRow(int row) {
    m_grid.ScrollTo(row);
}

// ---- CDataGrid ----------------------------------------------------------------------------------

CDataGrid::CDataGrid() : m_GridModule(*this) {
    m_pDefaultFont = new CFont;
    m_pDefaultFont->CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
}

CDataGrid::~CDataGrid() {
    // The window goes while the object's overrides and members still stand; the default font,
    // which the grid owns, goes after it.
    if (GetSafeHwnd()) DestroyWindow();
    delete m_pDefaultFont;
}

BOOL CDataGrid::Create(const RECT& rect, CWnd* parent, UINT id) {
    // CS_DBLCLKS is what makes Windows send double clicks. The class has no background brush
    // because Paint fills the client area itself.
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

int CDataGrid::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Both bars are created without WS_VISIBLE; Layout places them and decides whether they show.
    m_VScroll.Create(nullptr, "", WS_CHILD, CRect(0, 0, m_nScrollWidth, 10), this, kBarId);
    m_HScroll.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, m_nScrollWidth), this, kHBarId);
    Layout();
    return 0;
}

void CDataGrid::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

int CDataGrid::HeaderHeight() const {
    return (m_nStyle & kStyleHeader) ? m_nHeadHeight : 0;
}

int CDataGrid::HeaderOnlyHeight(int width) const {
    // The height the grid takes without rows at a given width. The width comes from the caller,
    // not from DataWidth, so the answer does not depend on the window's present size.
    return HeaderHeight() + (ColumnsWidth() > width ? m_nScrollWidth : 0);
}

void CDataGrid::Layout() {
    {
        CFont* cell = m_GridModule.m_pFontCell ? m_GridModule.m_pFontCell : m_pDefaultFont;
        CFont* head = m_GridModule.m_pFontHead ? m_GridModule.m_pFontHead : m_pDefaultFont;
        // Measuring a font costs more than the rest of a layout, and a grid lays out on every
        // change of its row count: the heights are measured again only for other fonts.
        LOGFONT cellFont{}, headFont{};
        if (cell) cell->GetLogFont(&cellFont);
        if (head) head->GetLogFont(&headFont);
        // Fonts are compared by their description, not by pointer: another CFont with the same
        // LOGFONT keeps the heights, and the same object holding a new font is noticed at the next
        // layout.
        if (!m_bFontsMeasured || std::memcmp(&cellFont, &m_measuredCell, sizeof cellFont) != 0 ||
            std::memcmp(&headFont, &m_measuredHead, sizeof headFont) != 0) {
            CDC measure;
            measure.CreateCompatibleDC(nullptr);
            // A font line of 12 pixels gives rows of 18 and a header of 20.
            m_nRowHeight = FontLineHeight(measure, cell) + 6;
            m_nHeadHeight = FontLineHeight(measure, head) + 8;
            m_measuredCell = cellFont;
            m_measuredHead = headFont;
            m_bFontsMeasured = true;
        }
    }
    // Without a window the heights are up to date, but visible rows and bars wait for the layout
    // that OnCreate runs.
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // The two bars take room from each other: the horizontal one shortens the rows, which may
    // bring the vertical one, which narrows the columns' room. Two passes settle it.
    for (int pass = 0; pass < 2; ++pass) {
        // Example without bars at first: 200 high, header 20, rows of 18, bars of 16, ten entries.
        // Pass one fits 10 rows, but wide columns bring the horizontal bar. Pass two has 164 left,
        // fits 9 rows, and so the vertical bar appears as well.
        const int rowsHeight = client.Height() - HeaderHeight() - (m_bHBarShown ? m_nScrollWidth : 0);
        m_nVisibleRows = std::max(0, rowsHeight / m_nRowHeight);
        // The order matters: MaxStartRow reads the visible rows just set, and DataWidth below
        // reads m_bBarShown.
        m_bBarShown = (m_nStyle & kStyleBarAlways) || MaxStartRow() > 0;
        m_bHBarShown = ColumnsWidth() > DataWidth();
    }
    // Worked out once more because the last pass may have changed the horizontal bar after it
    // counted the rows.
    const int rowsHeight = client.Height() - HeaderHeight() - (m_bHBarShown ? m_nScrollWidth : 0);
    m_nVisibleRows = std::max(0, rowsHeight / m_nRowHeight);
    const int maxStart = MaxStartRow();
    // A shorter list or a taller window can leave the old start beyond the end, which would show
    // empty room below the last entry.
    m_nStartRow = std::clamp(m_nStartRow, 0, maxStart);
    m_nColScroll = std::clamp(m_nColScroll, 0, MaxColumnScroll());
    if (m_VScroll.GetSafeHwnd()) {
        // Range, position and place are set without drawing; a shown bar is invalidated once when
        // all are in place.
        m_VScroll.SetScrollRange(0, maxStart, FALSE);
        m_VScroll.SetScrollPos(m_nStartRow, FALSE);
        m_VScroll.MoveWindow(client.right - m_nScrollWidth, HeaderHeight(), m_nScrollWidth,
                             std::max(0, rowsHeight), FALSE);
        // SW_SHOWNA shows the bar without activating it, so the focus stays where it was.
        m_VScroll.ShowWindow(m_bBarShown ? SW_SHOWNA : SW_HIDE);
        if (m_bBarShown) m_VScroll.Invalidate(FALSE);
    }
    if (m_HScroll.GetSafeHwnd()) {
        m_HScroll.SetScrollRange(0, MaxColumnScroll(), FALSE);
        m_HScroll.SetScrollPos(m_nColScroll, FALSE);
        m_HScroll.MoveWindow(0, client.bottom - m_nScrollWidth, DataWidth(), m_nScrollWidth, FALSE);
        m_HScroll.ShowWindow(m_bHBarShown ? SW_SHOWNA : SW_HIDE);
        if (m_bHBarShown) m_HScroll.Invalidate(FALSE);
    }
}

int CDataGrid::ColumnsWidth() const {
    int width = 0;
    for (const Column& c : m_columns) width += c.width;
    return width;
}

int CDataGrid::MaxColumnScroll() const {
    const int n = static_cast<int>(m_columns.size());
    // The fixed count may exceed the columns present, so it is capped before it is used as an
    // index.
    const int fixed = std::min(m_nFixedColumns, n);
    int fixedWidth = 0;
    for (int i = 0; i < fixed; ++i) fixedWidth += m_columns[i].width;
    const int limit = DataWidth();
    int rest = 0;  // the width of the columns from fixed + s to the end
    for (int i = fixed; i < n; ++i) rest += m_columns[i].width;
    // Finds the smallest scroll at which the last column fits. With a fixed column of 50, three of
    // 60 and room for 170, scroll 0 needs 230 and scroll 1 needs 170, so the answer is 1.
    for (int s = 0; fixed + s < n; ++s) {
        if (fixedWidth + rest <= limit) return s;
        rest -= m_columns[fixed + s].width;
    }
    // Even the last column alone does not fit beside the fixed ones: the scroll stops with that
    // column as the one shown.
    return std::max(0, n - fixed - 1);
}

void CDataGrid::ScrollColumnsTo(int scroll) {
    m_nColScroll = std::clamp(scroll, 0, MaxColumnScroll());
    if (m_HScroll.GetSafeHwnd()) m_HScroll.SetScrollPos(m_nColScroll, m_bHBarShown);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

int CDataGrid::MaxStartRow() const {
    // Visible rows are whole rows, so at the largest start the last entry stands complete at the
    // bottom. A list shorter than the page gives 0.
    return std::max(0, m_nItemCount - m_nVisibleRows);
}

int CDataGrid::InsertColumn(int index, const char* title, UINT format, int width) {
    // An index out of range, such as -1, appends. The position really used is returned.
    const int at = (index < 0 || index > static_cast<int>(m_columns.size()))
                       ? static_cast<int>(m_columns.size())
                       : index;
    m_columns.insert(m_columns.begin() + at, Column{CString(title ? title : ""), format, std::max(0, width)});
    Layout();
    if (GetSafeHwnd()) Invalidate(FALSE);
    return at;
}

void CDataGrid::DeleteAllColumns() {
    m_columns.clear();
    // The scroll position counts columns, so it means nothing once they are gone. The fixed count
    // and the sort column stay for the columns inserted next.
    m_nColScroll = 0;
    Layout();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::SetStyle(UINT style) {
    m_nStyle = style;
    Layout();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::SetBorderLineEnable(int left, int top, int right, int bottom) {
    m_border[0] = left;
    m_border[1] = top;
    m_border[2] = right;
    m_border[3] = bottom;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::SetItemCount(int count) {
    // CountRows does not invalidate by itself, which lets SetItemCountAddedOnTop repaint less than
    // the whole grid.
    CountRows(count);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::CountRows(int count) {
    m_nItemCount = std::max(0, count);
    // An empty grid also has current row 0, so code that acts on the current row has to look at
    // m_nItemCount first.
    m_nCurRow = std::clamp(m_nCurRow, 0, std::max(0, m_nItemCount - 1));
    // Unlike the current row, a highlight whose row is gone is not moved to another one but taken
    // off.
    if (m_nHighlightRow >= m_nItemCount) m_nHighlightRow = -1;
    Layout();
}

void CDataGrid::SetItemCountAddedOnTop(int count, int added) {
    // The state before the change is noted here because CountRows overwrites it, and the
    // comparison below needs both.
    const bool bar = m_bBarShown, hbar = m_bHBarShown;
    const int visible = m_nVisibleRows, before = m_nItemCount;
    const int cur = m_nCurRow, highlight = m_nHighlightRow;
    CountRows(count);
    if (!GetSafeHwnd()) return;
    // With rows of 18 pixels, two new entries move the picture down by 36, and just the uncovered
    // strip has to be painted. A list held at 100 entries also qualifies if 100 fill the page: the
    // two that dropped off the end were out of sight.
    const int shift = added * m_nRowHeight;
    const int rowsTop = HeaderHeight();
    const CRect rows(0, rowsTop, DataWidth(), rowsTop + m_nVisibleRows * m_nRowHeight);
    // Rows that left at the end are out of sight only while both counts fill the page.
    const bool endUnseen = m_nItemCount == before + added || (before >= visible && m_nItemCount >= visible);
    // A moved bar, a scrolled page or a bottom border (which would move with the rows) change
    // more than the rows: the whole grid is painted again.
    if (added <= 0 || shift >= rows.Height() || !endUnseen || m_nStartRow != 0 || bar != m_bBarShown ||
        hbar != m_bHBarShown || visible != m_nVisibleRows || m_border[3]) {
        Invalidate(FALSE);
        return;
    }
    // What was waiting to be painted moves along with the pixels.
    ScrollWindow(0, shift, &rows, &rows);
    // The current and highlighted rows keep their index while their entries move down: their
    // old places and their new ones are painted again.
    for (int row : {cur, cur + added, highlight, highlight + added})
        if (row >= 0) {
            // RowRect gives an empty rectangle for a row off the page or past the end, so such
            // rows need no test of their own.
            const CRect r = RowRect(row);
            if (!r.IsRectEmpty()) InvalidateRect(&r, FALSE);
        }
}

void CDataGrid::SetScrollWidth(int width) {
    // One measure serves both bars: the width of the vertical one and the height of the horizontal
    // one.
    m_nScrollWidth = std::max(0, width);
    Layout();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::SetFixedColumn(int count) {
    m_nFixedColumns = std::max(0, count);
    Layout();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::ScrollTo(int startRow) {
    // Clamped here, so callers such as the wheel may pass a start before the first row or past the
    // last page.
    m_nStartRow = std::clamp(startRow, 0, MaxStartRow());
    if (m_VScroll.GetSafeHwnd()) m_VScroll.SetScrollPos(m_nStartRow, m_bBarShown);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CDataGrid::ScrollToEnd() {
    ScrollTo(MaxStartRow());
}

void CDataGrid::ScrollToPos(int row) {
    // Scrolls no further than needed: a visible row moves nothing. With rows 10 to 18 shown on a
    // page of 9, row 25 gives start 25 - 9 + 1 = 17 and becomes the bottom row.
    row = std::clamp(row, 0, std::max(0, m_nItemCount - 1));
    if (row < m_nStartRow)
        ScrollTo(row);
    else if (row >= m_nStartRow + m_nVisibleRows)
        ScrollTo(row - m_nVisibleRows + 1);
}

int CDataGrid::DataWidth() const {
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd()) GetClientRect(&client);
    // Depends on m_bBarShown, so it is right only after Layout has settled the bars.
    return client.Width() - (m_bBarShown ? m_nScrollWidth : 0);
}

CRect CDataGrid::ColumnRect(int column) const {
    const int n = static_cast<int>(m_columns.size());
    // An empty rectangle means "not shown" throughout this function; painting and hit testing both
    // skip such columns.
    if (column < 0 || column >= n) return CRect(0, 0, 0, 0);
    const int limit = DataWidth();
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd()) GetClientRect(&client);
    int x = 0;
    bool scrolledShown = false;
    for (int i = 0; i < n; ++i) {
        const bool fixed = i < m_nFixedColumns;
        // Columns scrolled away take no room: with one fixed column and scroll 2, columns 1 and 2
        // are passed over and column 3 starts where column 0 ends.
        if (!fixed && i < m_nFixedColumns + m_nColScroll) {
            if (i == column) return CRect(0, 0, 0, 0);
            continue;
        }
        // The first fixed column and the first scrolled one shown.
        const bool firstOfItsPart = fixed ? i == 0 : !scrolledShown;
        if (!fixed) scrolledShown = true;
        const int left = x;
        x += m_columns[i].width;
        if (i == column) {
            if (left >= limit) return CRect(0, 0, 0, 0);
            // A column that does not fit whole is left out, so that no number shows cut; the
            // first of the fixed and of the scrolled columns still show what fits of them.
            if (x > limit && !firstOfItsPart) return CRect(0, 0, 0, 0);
            return CRect(left, 0, std::min(x, limit), client.bottom);
        }
    }
    return CRect(0, 0, 0, 0);
}

CRect CDataGrid::RowRect(int row) const {
    const int i = row - m_nStartRow;
    // Empty for a row off the page or past the end. Otherwise, with start 10, header 20 and rows
    // of 18, row 12 begins at 20 + 2 * 18 = 56.
    if (i < 0 || i >= m_nVisibleRows || row >= m_nItemCount) return CRect(0, 0, 0, 0);
    const int top = HeaderHeight() + i * m_nRowHeight;
    return CRect(0, top, DataWidth(), top + m_nRowHeight);
}

void CDataGrid::Notify(UINT code, DATAGRIDNOTIFY& record) {
    record.hdr.hwndFrom = GetSafeHwnd();
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = code;
    CWnd* parent = GetParent();
    // Sent, not posted: the call returns after the parent has handled it, so the record may live
    // on the caller's stack and bring an answer back.
    if (parent) parent->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

BOOL CDataGrid::OnEraseBkgnd(CDC*) {
    // Paint covers the background, so erasing it first would only make the grid flicker.
    return TRUE;
}

void CDataGrid::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Paint fills what it draws before anything else, and only the part to paint is drawn: the
    // paint context lets no more of the picture through.
    CMemDC mem(&dc, client, CMemDC::FilledFirst{});
    CRect area;
    if (!area.IntersectRect(&client, &dc.m_ps.rcPaint)) return;
    Paint(&mem, &area);
}

void CDataGrid::Paint(CDC* dc, const CRect* area) {
    CRect client;
    GetClientRect(&client);
    // The area limits what is drawn, not where: positions are still worked out from the whole
    // client area. Null draws everything.
    const CRect drawn = area ? *area : client;
    const int dataRight = DataWidth();
    dc->FillSolidRect(&drawn, m_crBack);
    dc->SetBkMode(TRANSPARENT);
    const int n = static_cast<int>(m_columns.size());
    std::vector<CRect> columns(n);
    // Worked out once per paint, since ColumnRect adds up the widths from the first column at each
    // call.
    for (int c = 0; c < n; ++c) columns[c] = ColumnRect(c);

    // Header.
    const int head = HeaderHeight();
    if (head > 0 && drawn.top < head) {
        CRect band(0, 0, client.right, head);
        if (m_GridModule.m_bHeadGradient) {
            const COLORREF a = m_GridModule.m_crHeadTop, b = m_GridModule.m_crHeadBottom;
            for (int y = 0; y < head; ++y) {
                auto mix = [&](int ca, int cb) { return ca + (cb - ca) * y / std::max(1, head - 1); };
                CRect line(0, y, client.right, y + 1);
                dc->FillSolidRect(&line, RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                                             mix(GetBValue(a), GetBValue(b))));
            }
        } else {
            dc->FillSolidRect(&band, m_crHeadBack);
        }
        CFont* font = m_GridModule.m_pFontHead ? m_GridModule.m_pFontHead : m_pDefaultFont;
        CFont* old = dc->SelectObject(font);
        for (int c = 0; c < n; ++c) {
            if (columns[c].IsRectEmpty()) continue;
            CRect cell = TextBox(dc, CRect(columns[c].left, 0, columns[c].right, head), m_columns[c].title,
                                 m_columns[c].title.GetLength());
            const bool marked = (m_nStyle & kStyleSort) && c == m_nSortCol;
            const UINT align = AlignOf(m_columns[c].format);
            if (marked) {
                const CString arrow(m_nSortDir ? "↑" : "↓");
                // Beside the title: before a right-aligned one, after the others.
                const int w = dc->GetTextExtent(arrow).cx;
                // The title counts for no more than the arrow leaves free. In a box 60 wide with
                // arrow 12 and title 30, a centred title covers 9 to 39 and the arrow 39 to 51;
                // right-aligned, the arrow covers 18 to 30 and the title 30 to 60.
                const int tw =
                    std::min(dc->GetTextExtent(m_columns[c].title).cx, std::max(0, cell.Width() - w));
                CRect mark = cell;
                if (align == DT_RIGHT) {
                    mark.left = cell.right - tw - w;
                    mark.right = cell.right - tw;
                } else {
                    const int textLeft =
                        align == DT_CENTER ? cell.left + (cell.Width() - w - tw) / 2 : cell.left;
                    // Gives up the arrow's width, so a long left-aligned title is cut before the
                    // arrow instead of running under it.
                    cell.right -= w;
                    if (align == DT_CENTER) {
                        cell.left = textLeft;
                        cell.right = textLeft + tw;
                    }
                    mark.left = textLeft + tw;
                    mark.right = mark.left + w;
                }
                dc->SetTextColor(RGB(255, 160, 0));
                dc->DrawText(arrow, &mark, DT_LEFT | kOneLine);
            }
            dc->SetTextColor(m_crHeadText);
            dc->DrawText(m_columns[c].title, &cell, align | kOneLine);
        }
        dc->SelectObject(old);
    }

    // Rows: the parent fills each visible cell.
    CFont* font = m_GridModule.m_pFontCell ? m_GridModule.m_pFontCell : m_pDefaultFont;
    CFont* old = dc->SelectObject(font);
    const int last = std::min(m_nItemCount, m_nStartRow + m_nVisibleRows);
    // One header for every cell request of this paint. A parent of the class library on this
    // thread gets each request through its window object's procedure directly, the way a send
    // would reach it, without the window look-up of each send.
    CWnd* parent = GetParent();
    const HWND parentWnd = parent ? parent->GetSafeHwnd() : nullptr;
    const bool direct = AfxDirectSendTarget(parentWnd) != nullptr;
    m_record.hdr.hwndFrom = GetSafeHwnd();
    m_record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    ShortTextWidths narrowWidths;  // the cell font stays selected through the rows
    for (int row = m_nStartRow; row < last; ++row) {
        // RowRect's rectangle, from the width read once.
        const int rowTop = head + (row - m_nStartRow) * m_nRowHeight;
        const CRect rowRect(0, rowTop, dataRight, rowTop + m_nRowHeight);
        // Rows outside the part to paint are skipped before the parent is asked, which is what
        // makes a partial repaint cheap.
        if (rowRect.bottom <= drawn.top || rowRect.top >= drawn.bottom) continue;
        COLORREF rowBack = m_crBack;
        // The highlight wins over the current row when both are the same row.
        if (row == m_nHighlightRow)
            rowBack = m_GridModule.m_crSelHighlight;
        else if ((m_nStyle & kStyleCurrentRow) && row == m_nCurRow)
            rowBack = m_GridModule.m_crSelCurrent;
        if (rowBack != m_crBack) dc->FillSolidRect(&rowRect, rowBack);
        for (int c = 0; c < n; ++c) {
            if (columns[c].IsRectEmpty()) continue;
            // The record is shared by all cells, so the fields a parent may change are set anew
            // for each; otherwise one cell's answer would show in the next. Here A is the column
            // and C the row, while the row notices carry the row in A.
            DATAGRIDNOTIFY& r = m_record;
            r.A = c;
            r.B = 0;
            r.C = row;
            r.text[0] = '\0';
            r.crText = m_crText;
            r.crBack = rowBack;
            r.hdr.code = kGridCellText;
            const auto lParam = reinterpret_cast<LPARAM>(&r);
            // Asked again for every cell: a handler may take the parent's object away (cheap
            // while nothing changes).
            if (CWnd* target = direct ? CWnd::FromHandlePermanent(parentWnd) : nullptr)
                AfxCallWndProc(target, parentWnd, WM_NOTIFY, r.hdr.idFrom, lParam);
            else if (parentWnd)
                ::SendMessage(parentWnd, WM_NOTIFY, r.hdr.idFrom, lParam);
            // A parent that paints its cells on the grid's own background leaves a selected
            // row its selection colour across every cell: only a colour of the parent's own
            // (a marked cell) is drawn over it.
            if (rowBack != m_crBack && r.crBack == m_crBack) r.crBack = rowBack;
            CRect cell(columns[c].left, rowRect.top, columns[c].right, rowRect.bottom);
            // Done before the text length is looked at, so a cell with a colour but no text is
            // still filled.
            if (r.crBack != rowBack) dc->FillSolidRect(&cell, r.crBack);
            const size_t len = BoundedTextLength(r.text);
            if (len == 0) continue;
            cell = TextBox(dc, cell, r.text, static_cast<int>(len), &narrowWidths);
            dc->SetTextColor(r.crText);
            dc->DrawText(r.text, static_cast<int>(len), &cell, AlignOf(m_columns[c].format) | kOneLine);
        }
    }
    // The old font goes back in here; narrowWidths holds only as long as the cell font stays
    // selected.
    dc->SelectObject(old);

    // Lines.
    const bool rowLines = m_nStyle & kStyleRowLines, columnLines = m_nStyle & kStyleColumnLines;
    if (rowLines || columnLines || m_border[0] || m_border[1] || m_border[2] || m_border[3]) {
        CPen pen(PS_SOLID, 1, m_crLine);
        CPen* oldPen = dc->SelectObject(&pen);
        // The lower end of the last row drawn: column lines stop there instead of running through
        // the empty room below.
        const int bottom = head + (last - m_nStartRow) * m_nRowHeight;
        if (rowLines)
            for (int row = m_nStartRow; row < last; ++row) {
                // The last pixel line inside the row: with header 20 and rows of 18, the first
                // line is at 37 and the next row starts at 38.
                const int y = head + (row - m_nStartRow + 1) * m_nRowHeight - 1;
                dc->MoveTo(0, y);
                dc->LineTo(dataRight, y);
            }
        if (columnLines)
            for (int c = 0; c < n; ++c) {
                if (columns[c].IsRectEmpty()) continue;
                // The column's last pixel, which TextBox keeps free of text.
                dc->MoveTo(columns[c].right - 1, 0);
                dc->LineTo(columns[c].right - 1, std::max(bottom, head));
            }
        auto edge = [&](int x0, int y0, int x1, int y1) {
            dc->MoveTo(x0, y0);
            dc->LineTo(x1, y1);
        };
        // The borders come last, so they lie over the cells and the other lines.
        if (m_border[0]) edge(0, 0, 0, client.bottom);
        if (m_border[1]) edge(0, 0, client.right, 0);
        if (m_border[2]) edge(client.right - 1, 0, client.right - 1, client.bottom);
        if (m_border[3]) edge(0, client.bottom - 1, client.right, client.bottom - 1);
        // The pen has to be out of the context before it is destroyed at the end of this block.
        dc->SelectObject(oldPen);
    }
}

int CDataGrid::HitRow(CPoint point) const {
    // Returns -2 for the header and -1 for no row. The header is tested first, so a point above
    // the vertical bar still counts as header.
    if (point.y < HeaderHeight()) return -2;
    if (point.x >= DataWidth()) return -1;
    const int row = m_nStartRow + (point.y - HeaderHeight()) / m_nRowHeight;
    if (row >= m_nItemCount || row >= m_nStartRow + m_nVisibleRows) return -1;
    return row;
}

int CDataGrid::HitColumn(CPoint point) const {
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
        const CRect r = ColumnRect(c);
        // Looks at x alone; the caller decides by HitRow whether the header or a row was meant.
        if (!r.IsRectEmpty() && point.x >= r.left && point.x < r.right) return c;
    }
    return -1;
}

void CDataGrid::MoveCurrent(int row) {
    if (m_nItemCount <= 0) return;
    // Callers pass rows out of range on purpose: page up from row 2 with a page of 9 asks for -7
    // and lands on 0.
    row = std::clamp(row, 0, m_nItemCount - 1);
    DATAGRIDNOTIFY record{};
    record.A = row;
    Notify(kGridRowChanged, record);
    // The parent may have written another row into A during the notice, so the value is read back
    // and clamped again. The notice goes out even when the row stays the same.
    m_nCurRow = std::clamp(record.A, 0, m_nItemCount - 1);
    ScrollToPos(m_nCurRow);
    Invalidate(FALSE);
}

void CDataGrid::OnLButtonDown(UINT, CPoint point) {
    // Takes the keyboard focus, without which the row keys would not reach the grid.
    SetFocus();
    const int row = HitRow(point);
    if (row == -2) {
        const int column = HitColumn(point);
        if (column < 0 || !(m_nStyle & kStyleSort)) return;
        // A new column starts descending; the same column flips.
        m_nSortDir = (column == m_nSortCol && m_nSortDir == 0) ? 1 : 0;
        // Stored after the direction, which is judged against the previous sort column. Repeated
        // clicks on a new column give 0, 1, 0, drawn as ↓, ↑, ↓.
        m_nSortCol = column;
        DATAGRIDNOTIFY record{};
        record.A = column;
        record.C = m_nSortDir & 0xFF;
        Invalidate(FALSE);
        Notify(kGridHeaderClick, record);
        return;
    }
    if (row >= 0) MoveCurrent(row);
}

void CDataGrid::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int row = HitRow(point);
    // A quick second click on the header is one more header click.
    if (row == -2) return OnLButtonDown(nFlags, point);
    if (row < 0) return;
    DATAGRIDNOTIFY record{};
    record.A = row;
    // Windows delivers the first click as an ordinary button press, so the row has already been
    // through MoveCurrent when this arrives.
    Notify(kGridRowActivate, record);
}

bool CDataGrid::MoveByRowKey(UINT nChar) {
    // At least 1, so the page keys still move in a grid too low for a whole row.
    const int page = std::max(1, m_nVisibleRows);
    switch (nChar) {
        case VK_UP:
            // No bounds are checked here because MoveCurrent clamps the row and does nothing in an
            // empty grid; the key counts as handled either way.
            MoveCurrent(m_nCurRow - 1);
            return true;
        case VK_DOWN:
            MoveCurrent(m_nCurRow + 1);
            return true;
        case VK_PRIOR:
            MoveCurrent(m_nCurRow - page);
            return true;
        case VK_NEXT:
            MoveCurrent(m_nCurRow + page);
            return true;
        case VK_HOME:
            MoveCurrent(0);
            return true;
        case VK_END:
            MoveCurrent(m_nItemCount - 1);
            return true;
        default:
            return false;
    }
}

void CDataGrid::OnKeyDown(UINT nChar, UINT, UINT) {
    if (MoveByRowKey(nChar)) return;
    switch (nChar) {
        case VK_RETURN:
            // In an empty grid the current row is 0 without an entry behind it, so nothing is
            // activated.
            if (m_nItemCount > 0) {
                DATAGRIDNOTIFY record{};
                record.A = m_nCurRow;
                Notify(kGridRowActivate, record);
            }
            return;
        case VK_LEFT:
        case VK_RIGHT:
            // One column per key press; ScrollColumnsTo stops it at either end.
            ScrollColumnsTo(m_nColScroll + (nChar == VK_RIGHT ? 1 : -1));
            return;
        default:
            return;
    }
}

BOOL CDataGrid::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Three rows per message, whatever the size of zDelta. A positive one means the wheel was
    // turned away from the user, which scrolls up.
    ScrollTo(m_nStartRow + (zDelta > 0 ? -3 : 3));
    return TRUE;
}

void CDataGrid::OnRowsScrolled(NMHDR*, LRESULT* pResult) {
    // The bar has already moved; its position is taken over here rather than set, which is why
    // this does not go through ScrollTo.
    m_nStartRow = std::clamp(m_VScroll.GetScrollPos(), 0, MaxStartRow());
    Invalidate(FALSE);
    // Paints at once instead of waiting for the queue to empty, so the rows keep up while the bar
    // is dragged.
    UpdateWindow();
    if (pResult) *pResult = 0;
}

void CDataGrid::OnColumnsScrolled(NMHDR*, LRESULT* pResult) {
    m_nColScroll = std::clamp(m_HScroll.GetScrollPos(), 0, MaxColumnScroll());
    Invalidate(FALSE);
    UpdateWindow();
    if (pResult) *pResult = 0;
}

const platform::ui::MessageTable* CDataGrid::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDataGrid>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CDataGrid::OnRowsScrolled>(kBarId, WM_VSCROLL),
        Map::Notify<&CDataGrid::OnColumnsScrolled>(kHBarId, WM_HSCROLL),
    };
    // Built once and shared by all grids. It is chained to the table of CWnd, which gets what the
    // two entries do not match.
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}
