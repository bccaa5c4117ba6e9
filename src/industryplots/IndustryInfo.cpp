#include "src/industryplots/IndustryInfo.h"

#include "src/industryplots/IndustryplotsResources.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/valueplots/base/ChartResources.h"

#include "platform/afx/Wnd.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kCellWidth = 46;
constexpr int kCellHeight = 28;
constexpr int kBoxSize = 15;
constexpr COLORREF kBoxKey = RGB(255, 255, 255);
constexpr const char* kFilterLabels[CIndustryInfo::kFilters] = {"全部", "涨跌幅前三", "涨跌幅后三",
                                                                "资金流前三", "资金流后三"};

std::string NameOf(const ST_IndustryInfo& info) {
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}

// The times of 9:30 and 13:00 on the exchange's day of `time`; false when the day cannot be had.
bool SessionStarts(int64_t time, int64_t& morning, int64_t& afternoon) {
    tm day = platform::ExchangeTm(static_cast<time_t>(time));
    if (day.tm_mday == 0 || day.tm_year < 0) return false;
    day.tm_sec = 0;
    day.tm_min = 30;
    day.tm_hour = 9;
    morning = platform::ExchangeTimeOf(day);
    day.tm_min = 0;
    day.tm_hour = 13;
    afternoon = platform::ExchangeTimeOf(day);
    return morning != -1 && afternoon != -1;
}

// Every second pixel of a line, from its far end back.
void DottedHorizontal(CDC* dc, int left, int right, int y, COLORREF color) {
    for (int x = right - 1; x >= left; x -= 2) dc->SetPixel(x, y, color);
}

void DottedVertical(CDC* dc, int x, int top, int bottom, COLORREF color) {
    for (int y = bottom - 1; y >= top; y -= 2) dc->SetPixel(x, y, color);
}

void SolidLine(CDC* dc, int x1, int y1, int x2, int y2, int width, COLORREF color) {
    skinshell::DrawSolidLine(dc, width, color, x1, y1, x2, y2);
}

// Draws a bitmap with white left out, stretched into (x, y, w, h) from its own size.
void DrawKeyed(CDC* dc, CBitmap& bitmap, int x, int y, int w, int h) {
    if (!bitmap.GetSafeHandle()) return;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bitmap);
    dc->TransparentBlt(x, y, w, h, &mem, 0, 0, bm.bmWidth, bm.bmHeight, kBoxKey);
    mem.SelectObject(old);
}

}  // namespace

// ---- CIndustryInfo_rect ---------------------------------------------------------------------------

CRect CIndustryInfo_rect::GetBottomBand(LPRECT rc) {
    CGrowup_rect::GetBottomBand(rc);
    rc->top = m_rect.bottom - 98;
    return CRect(*rc);
}

CRect CIndustryInfo_rect::GetPlotRect(LPRECT rc) {
    CGrowup_rect::GetPlotRect(rc);
    RECT band;
    GetBottomBand(&band);
    rc->left = 90;
    rc->top = m_rect.top + 10;
    rc->bottom = band.top - 14;
    return CRect(*rc);
}

// ---- CIndustryInfo --------------------------------------------------------------------------------

CIndustryInfo::CIndustryInfo(CIndustryInfo_rect* layout) : m_pLayout(layout) {
    IndustryInfoAttr::SetDefaults(m_attr);
    m_filters[0] = std::make_unique<CFuncCheckbox_all>(kFilterLabels[0]);
    for (int i = 1; i < kFilters; ++i) m_filters[i] = std::make_unique<CFuncCheckbox>(kFilterLabels[i]);
    industryplots::LoadListBitmaps(m_checkOff, m_checkOn, m_clear, m_clearPressed);
}

CIndustryInfo::~CIndustryInfo() = default;

ST_IndustryInfo* CIndustryInfo::Find(const char* name) {
    if (!name) return nullptr;
    for (ST_IndustryInfo& info : m_industries)
        if (NameOf(info) == name) return &info;
    return nullptr;
}

void CIndustryInfo::add_industry_info(const ST_IndustryInfo& info) {
    ST_IndustryInfo* known = Find(NameOf(info).c_str());
    if (!known) {
        ST_IndustryInfo added{};
        memcpy(added.name, info.name, sizeof added.name);
        m_industries.push_back(added);
        known = &m_industries.back();
    }
    known->id = info.id;
    known->color = info.color;
    known->value = info.value;
    known->minutes = info.minutes;
    ComputeValueAxis();
    ComputeValueRange();
}

void CIndustryInfo::modify_industry_info(const char* name, double value) {
    if (ST_IndustryInfo* info = Find(name)) {
        info->value = value;
        ComputeValueRange();
    }
}

void CIndustryInfo::modify_lastclose(const char* name, double value) {
    if (ST_IndustryInfo* info = Find(name)) {
        info->lastclose = value;
        ComputeValueAxis();
    }
}

void CIndustryInfo::add_one_minute_data(const char* name, const ST_MinuteData& minute) {
    ST_IndustryInfo* info = Find(name);
    if (!info) return;
    auto same = std::find_if(info->minutes.begin(), info->minutes.end(),
                             [&](const ST_MinuteData& m) { return m.time == minute.time; });
    if (same != info->minutes.end())
        *same = minute;
    else
        info->minutes.push_back(minute);
    ComputeValueAxis();
}

void CIndustryInfo::clear_industry_minute_data(const char* name) {
    if (ST_IndustryInfo* info = Find(name)) info->minutes.clear();
}

void CIndustryInfo::set_filter_str(const char* a, const char* b, const char* c, int index) {
    if (index < 0 || index >= kFilters) return;
    CFuncCheckbox& filter = *m_filters[index];
    filter.SetNames(a, b, c);
    if (!filter.m_bChecked) return;
    for (ST_IndustryInfo& info : m_industries)
        if (filter.Passes(NameOf(info).c_str())) info.shown = true;
}

void CIndustryInfo::check_functon_box(int index, bool checked) {
    if (index < 0 || index >= kFilters) return;
    CFuncCheckbox& filter = *m_filters[index];
    filter.m_bChecked = checked;
    for (ST_IndustryInfo& info : m_industries)
        if (filter.Passes(NameOf(info).c_str())) info.shown = checked;
}

void CIndustryInfo::Reset() {
    m_nSelected = -1;
    m_dBottom = 0;
    m_dDivision = 1.0;
    m_industries.clear();
}

void CIndustryInfo::ComputeValueAxis() {
    double smallest = 1000, largest = -1000;
    for (const ST_IndustryInfo& info : m_industries) {
        for (const ST_MinuteData& m : info.minutes) {
            smallest = std::min(smallest, m.value);
            largest = std::max(largest, m.value);
        }
    }
    const double top = largest < 0 ? 0 : 1.1 * largest;
    const double bottom = smallest > 0 ? 0 : 1.1 * smallest;
    // Symmetric around 0 with 10 divisions, as far as the larger side reaches.
    double axisBottom, division;
    if (top > bottom && top > -bottom) {
        axisBottom = -top;
        division = top * 2 / 10;
    } else {
        axisBottom = bottom;
        division = -bottom * 2 / 10;
    }
    if (division <= 0) return;
    m_dBottom = axisBottom;
    m_dDivision = division;
}

void CIndustryInfo::ComputeValueRange() {
    m_dLargest = m_dSmallest = 0;
    if (m_industries.empty()) return;
    m_dLargest = m_dSmallest = m_industries.front().value;
    for (const ST_IndustryInfo& info : m_industries) {
        m_dLargest = std::max(m_dLargest, info.value);
        m_dSmallest = std::min(m_dSmallest, info.value);
    }
}

double CIndustryInfo::ValueToY(double value) const {
    return m_dYOrigin - (value - m_dBottom) / (10 * m_dDivision) * m_dYSpan;
}

double CIndustryInfo::MinuteToX(double minute) const {
    return m_dXOrigin + minute / kMinutes * m_dXSpan;
}

int CIndustryInfo::MinuteOf(int64_t time, int64_t dayOf) {
    int64_t morning, afternoon;
    if (!SessionStarts(dayOf, morning, afternoon)) return -1;
    const int64_t m = (time - morning) / 60;
    if (m >= 0 && m <= 120) return static_cast<int>(m);
    const int64_t a = (time - afternoon) / 60;
    if (a >= 0 && a <= 120) return static_cast<int>(120 + a);
    return -1;
}

int64_t CIndustryInfo::TimeOfMinute(int m, int64_t dayOf) {
    int64_t morning, afternoon;
    if (!SessionStarts(dayOf, morning, afternoon)) return -1;
    return m < 120 ? morning + m * 60LL : afternoon + (m - 120) * 60LL;
}

void CIndustryInfo::SetAxes(const CRect& plot) {
    m_dXOrigin = plot.left;
    m_dXSpan = plot.Width();
    m_dYOrigin = plot.bottom;
    m_dYSpan = plot.Height();
}

void CIndustryInfo::ReevaluateFilters() {
    for (auto& filter : m_filters) filter->m_counter = {};
    bool allShown = true;
    for (const ST_IndustryInfo& info : m_industries) {
        const std::string name = NameOf(info);
        if (!info.shown) allShown = false;
        for (auto& filter : m_filters) {
            if (!filter->Passes(name.c_str())) continue;
            if (info.shown)
                ++filter->m_counter.shownPassed;
            else
                filter->m_counter.someHidden = true;
        }
    }
    m_filters[0]->m_bChecked = allShown;
    for (int i = 1; i < kFilters; ++i) {
        CFuncCheckbox& filter = *m_filters[i];
        if (filter.Names().empty()) continue;
        filter.m_bChecked = filter.m_counter.shownPassed >= static_cast<int>(filter.Names().size());
    }
}

void CIndustryInfo::Notify(const ST_IndustryInfo& info) {
    if (!m_pOwner || !m_pOwner->m_hWnd) return;
    CWnd* parent = m_pOwner->GetParent();
    if (!parent || !parent->m_hWnd) return;
    const WPARAM index = static_cast<WPARAM>(&info - m_industries.data());
    parent->PostMessage(industryplots::kIndustryChosenMessage, index, static_cast<LPARAM>(info.id));
}

void CIndustryInfo::Draw(CDC* dc) {
    if (!dc || !m_pLayout) return;
    dc->SetBkMode(TRANSPARENT);
    m_pLayout->UpdateRect();
    CBrush back(m_attr.back_color);
    dc->FillRect(&m_pLayout->m_rect, &back);
    CRect plot;
    m_pLayout->GetPlotRect(&plot);
    CBrush plotBack(m_attr.plot_back_color);
    dc->FillRect(&plot, &plotBack);
    SetAxes(plot);

    CFont* oldFont = dc->GetCurrentFont();
    const COLORREF oldColor = dc->GetTextColor();
    DrawPercentAxis(dc, plot);
    DrawTimeAxis(dc, plot);
    DrawBottomBand(dc);

    // The axis caption, one character per line left of the axis.
    chartpack::SelectChartFont(dc, m_attr.caption_font);
    dc->SetTextColor(m_attr.caption_color);
    const CSize glyph = dc->GetTextExtent("文", 2);
    const char* caption = "涨跌幅";
    const int height = static_cast<int>(strlen(caption)) / 2 * glyph.cy;
    const int top = (plot.top + plot.bottom) / 2 - height / 2 - 5;
    CRect column(10, top, 10 + glyph.cx + 10, top + height);
    dc->DrawText(caption, -1, &column, DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL);

    DrawLines(dc);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
}

void CIndustryInfo::DrawPercentAxis(CDC* dc, const CRect& plot) {
    SolidLine(dc, plot.left, plot.top, plot.left, plot.bottom, 1, m_attr.axis_color);
    chartpack::SelectChartFont(dc, m_attr.value_font);
    for (int i = 0; i <= 10; ++i) {
        const int y = platform::PixelOf(ValueToY(m_dBottom + i * m_dDivision));
        SolidLine(dc, plot.left + 2, y, plot.left, y, 1, m_attr.axis_color);
        const double value = i * m_dDivision + m_dBottom;
        char label[64];
        const int n = snprintf(label, sizeof label, "%.2f%%", value);
        dc->SetTextColor(value > 0.005    ? m_attr.rise_color
                         : value < -0.005 ? m_attr.fall_color
                                          : m_attr.flat_color);
        const CSize size = dc->GetTextExtent(label, n);
        dc->TextOut(plot.left - 27 - size.cx / 2, y - size.cy / 2, label, n);
    }
    for (int i = 0; i <= 10; ++i) {
        const double value = i * m_dDivision + m_dBottom;
        const int y = platform::PixelOf(ValueToY(value));
        if (std::fabs(value) <= 0.005)
            SolidLine(dc, plot.left, y, plot.right, y, 2, m_attr.axis_color);
        else if (i == 0 || i == 10)
            SolidLine(dc, plot.left, y, plot.right, y, 1, m_attr.axis_color);
        else
            DottedHorizontal(dc, plot.left, plot.right, y, m_attr.dotted_grid_color);
    }
}

void CIndustryInfo::DrawTimeAxis(CDC* dc, const CRect& plot) {
    chartpack::SelectChartFont(dc, m_attr.time_font);
    dc->SetTextColor(m_attr.time_text_color);
    const int limit = plot.right - dc->GetTextExtent("33:33", 5).cx / 2 - 5;
    bool anyDrawn = false;
    int lastEnd = 0;
    for (int i = 0; i <= 8; ++i) {
        const int x = static_cast<int>(MinuteToX(30 * i));
        SolidLine(dc, x, plot.bottom, x, plot.bottom + 3, 1, m_attr.axis_color);
        const int minute = 30 * i;
        const int clock = minute < 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
        char label[32];
        const int n = snprintf(label, sizeof label, "%d:%d%d", clock / 60, clock % 60 / 10, clock % 10);
        const CSize size = dc->GetTextExtent(label, n);
        int left = x - size.cx / 2;
        if (i == 8) {
            left -= 7;
        } else if ((anyDrawn && left < lastEnd + 8) || left + size.cx >= limit) {
            continue;
        }
        dc->TextOut(left, plot.bottom + 6, label, n);
        anyDrawn = true;
        lastEnd = left + size.cx;
    }
    for (int i = 1; i <= 8; ++i) {
        const int x = static_cast<int>(MinuteToX(30 * i));
        if (i == 4)
            SolidLine(dc, x, plot.top, x, plot.bottom, 2, m_attr.axis_color);
        else if (i == 8)
            SolidLine(dc, x, plot.top, x, plot.bottom, 1, m_attr.axis_color);
        else
            DottedVertical(dc, x, plot.top, plot.bottom, m_attr.dotted_grid_color);
    }
}

void CIndustryInfo::DrawBottomBand(CDC* dc) {
    CRect band;
    m_pLayout->GetBottomBand(&band);
    const int v = (band.bottom - band.top - 84) / 4 + 5;
    const int h = (band.right - band.left - 506) / 12;
    chartpack::SelectChartFont(dc, m_attr.list_font);
    dc->SetTextColor(m_attr.list_text_color);
    const double range = m_dLargest - m_dSmallest;
    for (size_t c = 0; c < m_industries.size() && c < kCells; ++c) {
        ST_IndustryInfo& info = m_industries[c];
        const int row = c < 11 ? 0 : 1, column = static_cast<int>(c % 11);
        const int top = row == 0 ? band.top + v : band.top + 2 * v + kCellHeight;
        const int left = band.left + (column + 1) * h + column * kCellWidth;
        const CRect cell(left, top, left + kCellWidth, top + kCellHeight);
        const CRect box(left + 2, top + 1, left + 17, top + 16);
        DrawKeyed(dc, info.shown ? m_checkOn : m_checkOff, box.left, box.top, box.Width(), box.Height());
        const std::string name = NameOf(info);
        dc->TextOut(left + 22, top + 3, name.c_str(), static_cast<int>(name.size()));
        int width = cell.Width();
        if (range >= 0.005)
            width = platform::PixelOf(5 + (cell.Width() - 5) * (info.value - m_dSmallest) / range);
        const CRect bar(left, cell.bottom - 8, left + width, cell.bottom);
        CBrush brush(info.color);
        dc->FillRect(&bar, &brush);
        info.barRect = bar;
        info.checkRect = box;
        info.cellRect = cell;
    }
    const int filterTop = band.top + 3 * v + 56;
    for (int e = 0; e < kFilters; ++e) {
        CFuncCheckbox& filter = *m_filters[e];
        const int left = band.left + h * (2 * e + 1) + 92 * e;
        DrawKeyed(dc, filter.m_bChecked ? m_checkOn : m_checkOff, left, filterTop, kBoxSize, kBoxSize);
        dc->TextOut(left + kBoxSize + 4, filterTop + 2, filter.m_label,
                    static_cast<int>(strlen(filter.m_label)));
        filter.m_rect = RECT{left, filterTop, left + kBoxSize, filterTop + kBoxSize};
    }
    // The clear button shows pressed while the button is held over it.
    const int left = band.left + 460 + 11 * h;
    bool pressed = false;
    if (m_bPressed && m_pOwner && m_pOwner->m_hWnd) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        m_pOwner->ScreenToClient(&cursor);
        pressed = ::PtInRect(&m_rcClear, cursor);
    }
    CBitmap& image = pressed ? m_clearPressed : m_clear;
    BITMAP bm{};
    if (image.GetSafeHandle()) image.GetBitmap(&bm);
    m_rcClear = RECT{left, filterTop - 2, left + bm.bmWidth, filterTop - 2 + bm.bmHeight};
    if (image.GetSafeHandle()) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(&image);
        dc->BitBlt(m_rcClear.left, m_rcClear.top, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }
}

void CIndustryInfo::DrawLines(CDC* dc) {
    if (m_industries.empty() || m_industries.front().minutes.size() < 2) return;
    for (size_t i = 0; i < m_industries.size(); ++i)
        if (m_industries[i].shown && static_cast<int>(i) != m_nSelected) DrawLine(dc, m_industries[i], 1);
    if (m_nSelected >= 0 && m_industries[m_nSelected].shown) {
        const ST_IndustryInfo& selected = m_industries[m_nSelected];
        DrawLine(dc, selected, 2);
        CBrush frame(m_attr.selection_color);
        dc->FrameRect(&selected.cellRect, &frame);
    }
}

void CIndustryInfo::DrawLine(CDC* dc, const ST_IndustryInfo& info, int width) {
    if (info.minutes.empty()) return;
    const int64_t day = info.minutes.front().time;
    CPen pen(PS_SOLID, width, info.color);
    CPen* old = dc->SelectObject(&pen);
    bool started = false;
    int previous = 0;
    double previousValue = 0;
    for (const ST_MinuteData& record : info.minutes) {
        const int minute = MinuteOf(record.time, day);
        if (minute < 0) continue;
        const int x = platform::PixelOf(MinuteToX(minute)), y = platform::PixelOf(ValueToY(record.value));
        if (!started) {
            if (minute != 0) {
                // Flat at 0 from the open up to the first minute the industry has.
                const int zero = platform::PixelOf(ValueToY(0));
                dc->MoveTo(platform::PixelOf(MinuteToX(0)), zero);
                dc->LineTo(x, zero);
            } else {
                dc->MoveTo(x, y);
            }
            dc->LineTo(x, y);
            started = true;
        } else {
            if (minute != previous + 1)
                dc->LineTo(platform::PixelOf(MinuteToX(minute - 1)),
                           platform::PixelOf(ValueToY(previousValue)));
            dc->LineTo(x, y);
        }
        previous = minute;
        previousValue = record.value;
    }
    dc->SelectObject(old);
}

bool CIndustryInfo::OnLButtonUp(int x, int y) {
    const POINT pt{x, y};
    if (::PtInRect(&m_rcClear, pt)) {
        for (ST_IndustryInfo& info : m_industries) info.shown = false;
        ReevaluateFilters();
        return true;
    }
    for (auto& filter : m_filters) {
        if (!::PtInRect(&filter->m_rect, pt)) continue;
        filter->m_bChecked = !filter->m_bChecked;
        for (ST_IndustryInfo& info : m_industries)
            if (filter->Passes(NameOf(info).c_str())) info.shown = filter->m_bChecked;
        ReevaluateFilters();
        return true;
    }
    for (size_t i = 0; i < m_industries.size(); ++i) {
        ST_IndustryInfo& info = m_industries[i];
        if (!::PtInRect(&info.checkRect, pt)) continue;
        info.shown = !info.shown;
        if (!info.shown) {
            m_nSelected = -1;
            const std::string name = NameOf(info);
            for (auto& filter : m_filters)
                if (filter->Passes(name.c_str())) filter->m_bChecked = false;
        } else {
            Notify(info);
            m_nSelected = static_cast<int>(i);
            ReevaluateFilters();
        }
        return true;
    }

    // A click near a shown industry's line selects it.
    CRect plot;
    if (!m_pLayout) return false;
    m_pLayout->GetPlotRect(&plot);
    if (!plot.PtInRect(pt) || m_dXSpan <= 0 || m_industries.empty()) return false;
    const int k = static_cast<int>(std::floor((x - m_dXOrigin) / m_dXSpan * kMinutes));
    const int m = k + 1;
    if (k < 0 || m > kMinutes - 1) return false;
    const auto& first = m_industries.front().minutes;
    if (first.empty()) return false;
    const int64_t when = TimeOfMinute(m, first.front().time);
    if (when < 0) return false;
    for (size_t i = 0; i < m_industries.size(); ++i) {
        const ST_IndustryInfo& info = m_industries[i];
        if (!info.shown) continue;
        const auto at = std::find_if(info.minutes.begin(), info.minutes.end(),
                                     [when](const ST_MinuteData& r) { return r.time >= when; });
        if (at == info.minutes.end() || at == info.minutes.begin()) continue;
        const double p = (at - 1)->value;
        const double q = at->time == when ? at->value : p;
        const double x0 = MinuteToX(k), x1 = MinuteToX(m);
        const double y0 = ValueToY(p), y1 = ValueToY(q);
        const double lineY = x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        if (std::fabs(lineY - y) >= 10) continue;
        if (static_cast<int>(i) == m_nSelected) return false;
        m_nSelected = static_cast<int>(i);
        Notify(info);
        return true;
    }
    return false;
}

CString CIndustryInfo::TipText(int x, int y) const {
    const POINT pt{x, y};
    for (const ST_IndustryInfo& info : m_industries) {
        if (!::PtInRect(&info.barRect, pt)) continue;
        CString text;
        text.Format("%s行业流通市值%.2f亿", NameOf(info).c_str(), info.value);
        return text;
    }
    return CString();
}
