/*
 * Draws one stock's holder-ratio history as a line chart, from a small database file kept per
 * stock. SetStockID turns the stock into a file stem, and LocalPath and ServerPath both build on
 * it. RequestData asks for the server's copy and shows the local one meanwhile; OnDownloadFinished
 * reloads when a new copy has come. LoadLocal goes through LoadRatioPoints and commits points and
 * scale to the members, which Paint then reads. While a download notice is shown, Paint gives the
 * plot to it instead, and a click on its retry area repeats the request.
 */
#include "src/holderstats/BigStockOwnerRatioChart.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/afx/MessageTable.h"
#include "platform/core/Mbcs.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace holderstats {

namespace {

// The date order matters: Paint spaces the points by their index and not by their date, so the
// rows must arrive oldest first.
constexpr const char* kQuery = "select * from tenstockholderzpb order by tsr_noticedate";
constexpr int kFullPageType = 17;

}  // namespace

// Fills points and the scale limits from the file. The clearing happens inside the callback, so if
// that never runs the caller's values stay as they were. Without a usable row, top and bottom end
// as 0.
int LoadRatioPoints(const char* path, const char* key, std::vector<BIGSTOCKOWNERCHART>& points, double& top,
                    double& bottom) {
    const int result = ReadShareholderDb(path, key, [&](CRecordstoreDB& db) {
        CRecordstoreQuery q = db.execQuery(kQuery);
        points.clear();
        top = bottom = 0;
        bool first = true;
        while (!q.eof()) {
            BIGSTOCKOWNERCHART p{};
            p.ratio = q.getFloatField("tsr_zpb", 0.0);
            p.date = q.getIntField("tsr_noticedate", 0);
            // A ratio that is no number has no place on the scale (and would make the scale
            // none): the row is left out.
            if (!std::isfinite(p.ratio)) {
                // The cursor must move on before continue, or the loop would meet the same row for
                // ever.
                q.nextRow();
                continue;
            }
            points.push_back(p);
            // The first accepted row seeds both limits. Starting from 0 instead would drag the
            // scale down: ratios 40 and 60 would give a bottom of 0. A flag is used because rows
            // before it may have been skipped.
            if (first) {
                top = bottom = p.ratio;
                first = false;
            } else {
                top = std::max(top, p.ratio);
                bottom = std::min(bottom, p.ratio);
            }
            q.nextRow();
        }
        q.finalize();
    });
    if (result != kRatioLoaded) return result;
    // Widens the scale by about a twentieth at each end so the extreme points stay off the frame.
    // The second line already sees the raised top: limits 60 and 40 become 61, then 40 - 21 / 20 =
    // 38.95. Equal limits stay equal, which RowOf handles.
    if (top > 0) {
        top += std::fabs((std::fabs(top) - std::fabs(bottom)) / 20);
        bottom -= std::fabs((std::fabs(top) - std::fabs(bottom)) / 20);
    }
    return kRatioLoaded;
}

// Builds the file stem from market and code: market 1 with code 000002 gives "A000002", market 0
// gives the prefix B. An unknown stock or another market returns previous unchanged.
CString RatioStemOf(LONG stockId, const CString& previous) {
    CStock* stock = g_MyGetStock(stockId);
    // An index of market 0, or an id that is not found, is looked up again 1000000 higher.
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) stock = g_MyGetStock(stockId + 1000000);
    if (!stock) return previous;
    char stem[16];
    const long code = std::atol(stock->GetCode());
    if (stock->m_cMarket == 0)
        std::snprintf(stem, sizeof stem, "B%06ld", code);
    else if (stock->m_cMarket == 1)
        std::snprintf(stem, sizeof stem, "A%06ld", code);
    else
        return previous;
    return stem;
}

// Draws a smoothed line by walking the longer axis one pixel at a time and sharing the colour
// between the two pixels that straddle the exact position. The end pixels are set in full colour,
// so the loops cover just what lies between them.
void WuLine(CDC* dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    auto blend = [&](int x, int y, float f) {
        // f is the share of the old pixel.
        const COLORREF old = dc->GetPixel(x, y);
        // GetPixel gives CLR_INVALID outside the clipping region; there is no old colour to mix
        // with, so the pixel is skipped.
        if (old == CLR_INVALID) return;
        // Mixes one channel and drops the fraction: new 200 over old 100 with f = 0.25 gives 175.
        auto mix = [f](int c, int o) { return static_cast<BYTE>(static_cast<int>(c * (1 - f) + o * f)); };
        dc->SetPixel(x, y,
                     RGB(mix(GetRValue(colour), GetRValue(old)), mix(GetGValue(colour), GetGValue(old)),
                         mix(GetBValue(colour), GetBValue(old))));
    };
    dc->SetPixel(x0, y0, colour);
    dc->SetPixel(x1, y1, colour);
    const int dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) > std::abs(dy)) {
        // The loop counts x upwards, so the ends are swapped when the line runs leftwards. The
        // slope is taken after the swap.
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const float slope = static_cast<float>(y1 - y0) / static_cast<float>(x1 - x0);
        float y = static_cast<float>(y0) + slope;
        for (int x = x0 + 1; x < x1; ++x, y += slope) {
            // At y = 10.25 the base is 10 and f is 0.25: row 10 keeps a quarter of its old colour,
            // row 11 three quarters. floor, unlike a cast, also rounds negative positions
            // downwards, which keeps f within 0 to 1.
            const int base = static_cast<int>(std::floor(y));
            const float f = y - static_cast<float>(base);
            blend(x, base, f);
            blend(x, base + 1, 1 - f);
        }
    } else if (dy != 0) {
        // Exact diagonals come here too. When both ends coincide dy is 0 and the branch is not
        // entered, so the slope never divides by zero.
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const float slope = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
        float x = static_cast<float>(x0) + slope;
        for (int y = y0 + 1; y < y1; ++y, x += slope) {
            const int base = static_cast<int>(std::floor(x));
            const float f = x - static_cast<float>(base);
            blend(base, y, f);
            blend(base + 1, y, 1 - f);
        }
    }
}

namespace {

// A caption written one character per line, the block centred on rc.
void DrawVertical(CDC* dc, const char* text, const CRect& rc) {
    std::vector<std::string> chars;
    for (const char* p = text; *p;) {
        // A byte from 0x81 up leads a two-byte character, which must not be split between cells.
        // The test of p[1] keeps a lone lead byte at the end from swallowing the terminator.
        const size_t n = (static_cast<unsigned char>(*p) >= 0x81 && p[1]) ? 2 : 1;
        chars.emplace_back(p, n);
        p += n;
    }
    if (chars.empty()) return;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // Keeps the line height at 1 or more even if the metrics stay zero.
    const int line = std::max<int>(tm.tmHeight, 1);
    const int block = line * static_cast<int>(chars.size());
    // A block taller than rc sticks out equally at both ends: seven characters of 16 pixels in a
    // height of 40 start 36 pixels above rc.top.
    int y = rc.top + (rc.Height() - block) / 2;
    for (const std::string& c : chars) {
        CRect cell(rc.left, y, rc.right, y + line);
        dc->DrawText(c.c_str(), static_cast<int>(c.size()), &cell, DT_CENTER | DT_SINGLELINE);
        y += line;
    }
}

}  // namespace

}  // namespace holderstats

using namespace holderstats;

IMPLEMENT_DYNAMIC(CBigStockOwnerRatioChart, CModuleWnd)

CBigStockOwnerRatioChart::CBigStockOwnerRatioChart() {
    SetModuleID(60020);
    std::memset(m_szStem, 0, sizeof m_szStem);
    // A default stem, so that the paths are well formed before the first SetStockID.
    std::strcpy(m_szStem, "A000002");
    m_penDot.CreatePen(PS_SOLID, 8, g_MyUiColor[4]);
    m_penFrame.CreatePen(PS_SOLID, 1, g_MyUiColor[6]);
    m_fontLabel.CreatePointFont(100, "宋体");
}

CBigStockOwnerRatioChart::~CBigStockOwnerRatioChart() {
    ClearData();
}

CString CBigStockOwnerRatioChart::LocalPath() const {
    return ShareholderLocalPath(CString("tenstockholderzpb\\") + m_szStem + ".db");
}

CString CBigStockOwnerRatioChart::ServerPath() const {
    return ShareholderServerPath(CString("tenstockholderzpb\\") + m_szStem + ".db");
}

void CBigStockOwnerRatioChart::ClearData() {
    // Takes the same window pointer that RequestData hands over with its request; the destructor
    // comes through here as well.
    DropShareholderFiles(this);
    m_points.clear();
}

// Switches the chart to another stock. The old points go first, so they are not painted under the
// new id while its file is looked up. This method reads the local copy itself and leaves the
// download to RequestData.
void CBigStockOwnerRatioChart::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    m_points.clear();
    m_notice.Clear();  // a new stock starts without the notice of the previous one
    if (GetSafeHwnd()) Invalidate();
    CModuleWnd::SetStockID(lStockID);
    const CString stem = RatioStemOf(lStockID, m_szStem);
    // With neither id known, the method stops here: the points stay empty and the stem keeps its
    // value.
    if (!g_MyGetStock(lStockID) && !g_MyGetStock(lStockID + 1000000)) return;
    std::snprintf(m_szStem, sizeof m_szStem, "%s", stem.GetString());
    LoadLocal();
}

void CBigStockOwnerRatioChart::LoadLocal() {
    LONG size = 0, mtime = 0;
    if (!GetLocalFileInfo(LocalPath(), size, mtime) || size < 1) return;
    std::string key;
    if (!ShareholderDbKey(key)) return;
    // The read works on copies that start with the current values. If it fails before
    // LoadRatioPoints clears them, the old points are simply written back.
    std::vector<BIGSTOCKOWNERCHART> points = m_points;
    double top = m_dTop, bottom = m_dBottom;
    const int result = LoadRatioPoints(LocalPath(), key.c_str(), points, top, bottom);
    if (result == kRatioNotOpened) return;
    m_points = std::move(points);
    if (result == kRatioReadError) return;  // what was read before the error stays, not repainted
    m_dTop = top;
    m_dBottom = bottom;
    if (GetSafeHwnd()) Invalidate();
}

// The request goes out first, then whatever copy is already on disk is shown without waiting for
// the answer.
void CBigStockOwnerRatioChart::RequestData() {
    RequestShareholderFile(this, ServerPath(), LocalPath(), kRatioRequestKey);
    LoadLocal();
}

const platform::ui::MessageTable* CBigStockOwnerRatioChart::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CBigStockOwnerRatioChart>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CBigStockOwnerRatioChart::OnDownloadFinished>(WM_DOWNLOAD_FINISHED),
    };
    // The base class's table is passed along with this class's single entry. Both objects are
    // static, so the returned pointer outlives the call.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

LRESULT CBigStockOwnerRatioChart::OnDownloadFinished(WPARAM wParam, LPARAM lParam) {
    // The notice takes the message first, so its new state is in place before anything repaints.
    // LoadLocal invalidates by itself after a good read; the last line covers a change of the
    // notice without new data.
    const bool changed = m_notice.Take(LocalPath(), wParam, lParam);
    if (IsNewShareholderCopy(LocalPath(), wParam, lParam)) LoadLocal();
    if (changed && GetSafeHwnd()) Invalidate(FALSE);
    return 0;
}

void CBigStockOwnerRatioChart::Retry() {
    if (m_notice.Retry(this, ServerPath(), LocalPath(), kRatioRequestKey) && GetSafeHwnd()) Invalidate(FALSE);
}

// The margins leave room for the title above, the scale on the left and the upright dates below. A
// window of 400 by 300 gives columns 60 to 392 and rows 40 to 230. Very small windows give an
// empty or inverted rectangle, so callers check.
CRect CBigStockOwnerRatioChart::PlotRect(int width, int height) {
    return CRect(60, 40, width - 8, height - 70);
}

CRect CBigStockOwnerRatioChart::NoticeRect() const {
    if (!NoticeShown() || !GetSafeHwnd()) return CRect();
    CRect client;
    GetClientRect(&client);
    CRect plot = PlotRect(client.Width(), client.Height());
    // Paint shrinks the plot in the same way before drawing the notice; the two must stay in step.
    plot.DeflateRect(1, 1);
    if (plot.IsRectEmpty()) return CRect();
    return plot;
}

void CBigStockOwnerRatioChart::OnLButtonDown(UINT nFlags, CPoint point) {
    // A click on the retry area is used up here and does not reach the base class.
    if (NoticeShown() && m_notice.HitsRetry(point)) {
        Retry();
        return;
    }
    CModuleWnd::OnLButtonDown(nFlags, point);
}

int CBigStockOwnerRatioChart::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pParentWnd = GetParent();
    return 0;
}

void CBigStockOwnerRatioChart::OnPaint() {
    platform::ui::PaintOffScreen(this,
                                 [this](CDC* dc, const CRect& rc) { Paint(dc, rc.Width(), rc.Height()); });
}

int CBigStockOwnerRatioChart::RowOf(double ratio, int plotTop, int plotBottom) const {
    const double range = m_dTop - m_dBottom;
    // Every ratio equal: no scale to place them on, so they sit in the middle of the plot.
    if (!(range > 0)) return (plotTop + plotBottom) / 2;
    // Rows grow downwards, so the value is measured up from plotBottom: on a scale of 0 to 10 over
    // rows 40 to 240, a ratio of 2.5 lands on row 190.
    return platform::PixelOf(plotBottom - (ratio - m_dBottom) / range * (plotBottom - plotTop));
}

void CBigStockOwnerRatioChart::Paint(CDC* dc, int width, int height) {
    const int L = 0, T = 0, R = width, B = height;
    dc->FillSolidRect(CRect(L, T, R, B), g_MyUiColor[0]);
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    dc->MoveTo(L, T);
    dc->LineTo(R - 1, T);
    dc->LineTo(R - 1, B);
    dc->LineTo(L, B);
    dc->LineTo(L, T);

    CFont* defaultFont = dc->SelectObject(&m_fontLabel);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(g_MyUiColor[9]);
    CRect title(0, 10, R, 40);
    dc->DrawText("十大流通股东占盘比", -1, &title, DT_CENTER | DT_SINGLELINE);
    dc->SetTextColor(g_MyUiColor[5]);
    char caption[32];
    std::snprintf(caption, sizeof caption, "占盘比率(%%)");
    // 110 is the sum of the plot's top and bottom margins, so mid is half the plot's height: 95
    // for a window 300 high.
    const int mid = (B - T - 110) / 2;
    DrawVertical(dc, caption, CRect(1, mid, 30, mid + 40));
    dc->SetTextColor(g_MyUiColor[9]);
    dc->SelectObject(defaultFont);

    const CRect plot = PlotRect(width, height);
    CPen axis(PS_SOLID, 1, g_MyUiColor[6]);
    dc->SelectObject(&axis);
    dc->MoveTo(plot.left, plot.top);
    dc->LineTo(plot.right, plot.top);
    dc->LineTo(plot.right, plot.bottom);
    dc->LineTo(plot.left, plot.bottom);
    dc->LineTo(plot.left, plot.top);
    if (NoticeShown()) {
        // No scale without values: the plot holds only what happened to the download.
        CRect inner = plot;
        inner.DeflateRect(1, 1);
        dc->SelectObject(&m_fontLabel);
        if (!inner.IsRectEmpty()) m_notice.Draw(*dc, inner);
        // This early exit must put back the pen and font as the normal end does, since axis is
        // destroyed on return.
        dc->SelectObject(oldPen);
        dc->SelectObject(defaultFont);
        return;
    }
    const int step = plot.Height() / 4;
    const double range = m_dTop - m_dBottom;
    // With no range a step of 1 keeps the five labels distinct.
    const double valueStep = range > 0 ? range / 4 : 1;
    for (int i = 0; i <= 4; ++i) {
        // The division by 4 drops a remainder: a height of 190 gives steps of 47, and four of them
        // end 2 rows short. The last tick is therefore put on plot.top itself.
        const int y = i < 4 ? plot.bottom - i * step : plot.top;
        dc->MoveTo(50, y);
        dc->LineTo(60, y);
        char label[32];
        std::snprintf(label, sizeof label, "%.2f", i * valueStep + m_dBottom);
        dc->TextOut(22, plot.bottom - i * step - 10, label, static_cast<int>(std::strlen(label)));
    }

    const int n = static_cast<int>(m_points.size());
    std::vector<CPoint> at;
    if (n > 0) {
        const int x0 = plot.left + 20;
        // A single point would divide by zero, hence the 0. The points start 20 pixels inside the
        // left edge and end at least 30 before the right one, where the last value label needs
        // room: width 332 with 4 points gives steps of 94.
        const int xStep = n > 1 ? (plot.Width() - 50) / (n - 1) : 0;
        CPen line(PS_SOLID, 1, g_MyUiColor[4]);
        dc->SelectObject(&line);
        for (int i = 0; i < n; ++i) {
            const CPoint p(x0 + i * xStep,
                           RowOf(m_points[static_cast<size_t>(i)].ratio, plot.top, plot.bottom));
            if (i > 0) WuLine(dc, at.back().x, at.back().y, p.x, p.y, g_MyUiColor[4]);
            at.push_back(p);
            dc->SelectObject(&m_penDot);
            // A line of no length drawn with the 8-pixel pen leaves a round dot. It comes after
            // the segment, so it covers the segment's end.
            dc->MoveTo(p);
            dc->LineTo(p);
            dc->SelectObject(&line);
        }
        CFont dateFont;
        // The angles are in tenths of a degree, so 900 turns the text upright: each date starts
        // near the window's bottom edge and climbs into the margin under the plot.
        dateFont.CreateFont(12, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                            "@ HelveticaNeueLT Pro 55 Roman");
        CFont* old = dc->SelectObject(&dateFont);
        const COLORREF text = dc->SetTextColor(g_MyUiColor[4]);
        for (int i = 0; i < n; ++i) {
            const int d = m_points[static_cast<size_t>(i)].date;
            // The date is a number in the form yyyymmdd: 20230331 gives 2023, then 202303 - 202300
            // = 3, then 31, printed as 2023.03.31.
            const int year = d / 10000;
            char label[32];
            std::snprintf(label, sizeof label, "%d.%02d.%02d", year, d / 100 - year * 100, d % 100);
            dc->TextOut(at[static_cast<size_t>(i)].x, B - 5, label, static_cast<int>(std::strlen(label)));
        }
        dc->SetTextColor(text);
        dc->SelectObject(&m_fontLabel);
        for (int i = 0; i < n; ++i) {
            const CPoint p = at[static_cast<size_t>(i)];
            int y;
            // Labels alternate below and above their dots so that neighbours collide less. Both
            // are kept inside the plot: with its bottom at 230, a dot on row 220 would put its
            // label at 225, so it moves up to 216.
            if (i % 2 == 0) {
                y = p.y + 5;
                if (y > plot.bottom - 12) y = plot.bottom - 14;
            } else {
                y = p.y - 20;
                if (y < plot.top) y = p.y;
            }
            char label[32];
            std::snprintf(label, sizeof label, "%.2f", m_points[static_cast<size_t>(i)].ratio);
            dc->TextOut(p.x + 5, y, label, static_cast<int>(std::strlen(label)));
        }
        dc->SelectObject(old);
        dc->SetTextColor(g_MyUiColor[5]);
        DrawVertical(dc, "日期", CRect(10, B - 40, 70, B));
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(defaultFont);
}

// Inside a panel with a layout type or running flag other than 0, the base class handles the
// double click. Otherwise it toggles: a chart with m_nShowInFlag 1 opens the full page, and one
// with another flag removes the panel view.
void CBigStockOwnerRatioChart::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (!m_pChildView || !m_pParentWnd) return;
    auto* panel = dynamic_cast<CPanelView*>(m_pParentWnd);
    if (panel && (panel->get_layout_view_type() != 0 || panel->get_runing_layout_flag() != 0)) {
        CModuleWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (m_nShowInFlag == 1) {
        // The id is copied before the switch, so the new view gets the stock shown at the click
        // whatever the switch does to this window's own.
        const LONG stock = m_lStockID;
        m_pChildView->ActivePanelView(static_cast<PanelView_Type>(kFullPageType), 0);
        if (m_pChildView->m_pCurView) m_pChildView->m_pCurView->SetStockID(stock);
        CModuleWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    m_pChildView->RemovePanelView(0);
}
