/*
 * Draws one node of monitor items at a time as a bar chart around a zero line and turns a click on
 * a bar into a selection and a message. Items are kept in descending order, because the value
 * scale is taken from the first and last of them. Choosing a node computes the scale and pairs
 * each item with an empty hit rectangle; Draw then fits the plot around the zero line, paints, and
 * fills the rectangles that hit testing reads. The selection, the current node and the hit records
 * are raw pointers into the node vector, so they must be dropped before it is replaced.
 */
#include "src/industryplots/IndustryMonitor.h"

#include "src/valueplots/base/ChartResources.h"

#include "platform/afx/ComboBox.h"
#include "platform/afx/Wnd.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A fixed-width name field may lack its terminating NUL.
bool SameName(const char* field, size_t width, const char* name) {
    // The length test rejects a name longer than the field whose first `width` characters match,
    // since strncmp alone would accept it.
    return name && strncmp(field, name, width) == 0 && strlen(name) <= width &&
           (strlen(name) == width || field[strlen(name)] == '\0');
}

// Text written downward from (x, y) in a font turned by 270 degrees. A vertical face (its name
// starts with '@') keeps each CJK character upright, one under the other, as such faces do; the
// characters are then drawn one per line in the same face unturned, in the column left of x where
// the turned text would stand. Any other font draws the text turned.
void DrawVerticalText(CDC* dc, CFont& font, int x, int y, const char* text, int length, int lineHeight) {
    LOGFONT lf{};
    const bool upright =
        font.GetSafeHandle() && font.GetLogFont(&lf) && lf.lfFaceName[0] == '@' && lf.lfEscapement == 2700;
    if (!upright) {
        dc->TextOut(x, y, text, length);
        return;
    }
    const char* face = lf.lfFaceName + 1;
    while (*face == ' ') ++face;
    // The source and target overlap, hence memmove; the extra byte carries the terminating NUL
    // along.
    memmove(lf.lfFaceName, face, strlen(face) + 1);
    lf.lfEscapement = lf.lfOrientation = 0;
    CFont flat;
    if (!flat.CreateFontIndirect(&lf)) return;
    CFont* old = dc->SelectObject(&flat);
    for (int i = 0; i < length;) {
        // A byte from 0x81 on leads a two-byte character.
        const int n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < length ? 2 : 1;
        const CSize size = dc->GetTextExtent(text + i, n);
        // Centres the character in the column of width lineHeight left of x: with lineHeight 16, a
        // glyph 8 wide starts at x - 12 and ends at x - 4.
        dc->TextOut(x - (lineHeight + size.cx) / 2, y, text + i, n);
        y += lineHeight;
        i += n;
    }
    // The local font must leave the DC before its destructor deletes it.
    dc->SelectObject(old);
}

int FieldLength(const char* field, size_t width) {
    return static_cast<int>(strnlen(field, width));
}

// Descending by value; equal values keep their order, so re-sorting does not make their bars swap
// places.
void SortItems(ST_Monitor_Node& node) {
    std::stable_sort(node.items.begin(), node.items.end(),
                     [](const ST_Monitor_Item& a, const ST_Monitor_Item& b) { return a.value > b.value; });
}

}  // namespace

// ---- CmyMonitor_rect ------------------------------------------------------------------------------

CRect CmyMonitor_rect::GetPlotRect(LPRECT rc) {
    *rc = RECT{m_rect.left + 110, m_rect.top + 10, m_rect.right - 15, m_rect.bottom - 20};
    // While the offset is pending the plain plot is returned, which Draw needs to measure where
    // zero falls. Afterwards the sign picks the edge: +15 lowers the top by 15, -32 raises the
    // bottom by 32.
    if (m_nOffset != kOffsetPending) {
        if (m_nOffset > 0)
            rc->top += m_nOffset;
        else
            rc->bottom += m_nOffset;
    }
    return CRect(*rc);
}

// ---- CIndustryMonitor -----------------------------------------------------------------------------

CIndustryMonitor::CIndustryMonitor(CmyMonitor_rect* layout, CComboBox* combo)
    : m_pLayout(layout), m_pCombo(combo) {
    MonitorAttr::SetDefaults(m_attr);
}

void CIndustryMonitor::set_monitor_data(std::vector<ST_Monitor_Node>& nodes) {
    // The current node, the selection and the hit records point into the old vector.
    m_pCurrent = nullptr;
    m_pSelected = nullptr;
    m_hits.clear();
    m_nodes = nodes;
    for (ST_Monitor_Node& node : m_nodes) SortItems(node);
    if (!m_nodes.empty() && m_pCombo && m_pCombo->m_hWnd) {
        // Entries are added in node order, so a combo index equals the node index that SelectNode
        // takes.
        m_pCombo->ResetContent();
        for (const ST_Monitor_Node& node : m_nodes) {
            // One byte longer than the field and zeroed, so a name that fills the field still ends
            // in a NUL.
            char name[sizeof node.name + 1] = {};
            memcpy(name, node.name, sizeof node.name);
            m_pCombo->AddString(name);
        }
        m_pCombo->SetCurSel(0);
    }
}

// Changes the value in place, for each item with this key in the first node of that name. Neither
// the item order nor the scale is updated here; sort_monitor_node does that, so a batch of changes
// needs one sort at its end.
void CIndustryMonitor::modify_monitor_data(const char* name, int key, double value) {
    for (ST_Monitor_Node& node : m_nodes) {
        if (!SameName(node.name, sizeof node.name, name)) continue;
        for (ST_Monitor_Item& item : node.items)
            if (item.key == key) item.value = value;
        return;
    }
}

void CIndustryMonitor::sort_monitor_node(const char* name) {
    if (!name) return;
    for (ST_Monitor_Node& node : m_nodes) {
        if (!SameName(node.name, sizeof node.name, name)) continue;
        SortItems(node);
        // The first and last items may have changed, and the scale is built from them.
        if (&node == m_pCurrent) ComputeScale();
    }
}

// Selects by key without posting a message, unlike a click. An unknown key leaves the selection as
// it is.
void CIndustryMonitor::monitor_select_cur_industry(int key) {
    if (!m_pCurrent) return;
    for (ST_Monitor_Item& item : m_pCurrent->items) {
        if (item.key == key) {
            m_pSelected = &item;
            return;
        }
    }
}

void CIndustryMonitor::ComputeScale() {
    if (!m_pCurrent || m_pCurrent->items.empty()) return;
    const double largest = m_pCurrent->items.front().value;
    const double smallest = m_pCurrent->items.back().value;
    // Zero is kept inside the range, with a tenth to spare beyond the extremes. Values from 5 down
    // to -2 give a top of 5.5 and a bottom of -2.2; all positive values give a bottom of 0, all
    // negative ones a top of 1. If all values are 0 the division is 0 and the previous scale
    // stays.
    const double bottom = smallest > 0 ? 0 : smallest * 1.1;
    const double top = largest < 0 ? 1 : largest * 1.1;
    const double division = (top - bottom) / m_nDivisions;
    // Values out of the number range give no scale: the last one stays.
    if (!std::isfinite(division) || !std::isfinite(bottom) || division <= 0) return;
    m_dBottom = bottom;
    m_dDivision = division;
}

void CIndustryMonitor::SelectNode(int index) {
    if (index < 0 || index >= static_cast<int>(m_nodes.size())) {
        m_pCurrent = nullptr;
        return;
    }
    m_pCurrent = &m_nodes[index];
    ComputeScale();
    // An empty node keeps the former slot count, so the slot width is not divided by zero.
    if (!m_pCurrent->items.empty()) m_nSlots = static_cast<int>(m_pCurrent->items.size());
    m_hits.clear();
    // The empty rectangles contain no point, so clicks miss until Draw has placed the bars.
    for (ST_Monitor_Item& item : m_pCurrent->items) m_hits.push_back(HitRecord{&item, RECT{0, 0, 0, 0}});
    if (m_pCurrent->items.size() >= 2) {
        m_pSelected = &m_pCurrent->items.front();
        if (m_pLayout) m_pLayout->m_nOffset = CmyMonitor_rect::kOffsetPending;
    } else {
        m_pSelected = nullptr;
    }
}

double CIndustryMonitor::ValueToY(double value) const {
    // With a bottom of -2.2, a range of 7.7, the origin at y 400 and a span of 350, the value 0
    // lies 2.2 / 7.7 * 350 = 100 above the origin, at y 300.
    return m_dYOrigin - (value - m_dBottom) / (m_nDivisions * m_dDivision) * m_dYSpan;
}

void CIndustryMonitor::SetAxesFrom(const CRect& plot) {
    // A plot with no width or height leaves the last usable axis in force, each direction on its
    // own.
    if (plot.left >= 0 && plot.Width() >= 1) {
        m_dXOrigin = plot.left;
        m_dXSpan = plot.Width();
    }
    if (plot.bottom >= 0 && plot.Height() >= 1) {
        m_dYOrigin = plot.bottom;
        m_dYSpan = plot.Height();
    }
}

void CIndustryMonitor::Draw(CDC* dc) {
    if (!dc || !m_pLayout) return;
    dc->SetBkMode(TRANSPARENT);
    // No node is current after new data or an invalid index, so the first one is shown.
    if (!m_pCurrent) SelectNode(0);
    if (!m_pCurrent) return;

    m_pLayout->UpdateRect();
    CRect plot;
    m_pLayout->GetPlotRect(&plot);
    SetAxesFrom(plot);
    if (m_pLayout->m_nOffset == CmyMonitor_rect::kOffsetPending) {
        // Keep the zero line at least 32 pixels away from the top and the bottom of the plot.
        const int zero = platform::PixelOf(ValueToY(0));
        if (zero - plot.top < 32)
            m_pLayout->m_nOffset = 40 - (zero - plot.top);
        else if (plot.bottom - zero < 32)
            m_pLayout->m_nOffset = (plot.bottom - zero) - 32;
        else
            m_pLayout->m_nOffset = 0;
        m_pLayout->GetPlotRect(&plot);
        SetAxesFrom(plot);
    }

    CBrush plotBrush(m_attr.plot_back_color);
    dc->FillRect(&plot, &plotBrush);

    // The node's title, written downward beside the axis.
    CFont* oldFont = dc->GetCurrentFont();
    chartpack::SelectChartFont(dc, m_attr.title_font);
    dc->SetTextColor(m_attr.text_color);
    CRect column;
    m_pLayout->GetLeftColumn(&column);
    CSize glyph = dc->GetTextExtent("文", 2);
    const int titleLength = FieldLength(m_pCurrent->title, sizeof m_pCurrent->title);
    DrawVerticalText(dc, m_attr.title_font, column.right + 20,
                     column.top + (column.bottom - titleLength * glyph.cy / 2 - column.top) / 2 + 5,
                     m_pCurrent->title, titleLength, glyph.cy);

    // Value axis with the zero line; labels step away from zero both ways.
    CPen axisPen(PS_SOLID, 1, m_attr.axis_line_color);
    CPen* oldPen = dc->SelectObject(&axisPen);
    chartpack::SelectChartFont(dc, m_attr.axis_font);
    dc->SetTextColor(m_attr.text_color);
    dc->MoveTo(plot.left, plot.top);
    dc->LineTo(plot.left, plot.bottom);
    const double zero = ValueToY(0);
    dc->MoveTo(plot.left, platform::PixelOf(zero));
    dc->LineTo(plot.right, platform::PixelOf(zero));
    const double step = m_dYSpan / m_nDivisions;
    auto tick = [&](double y) {
        const int iy = platform::PixelOf(y);
        dc->MoveTo(plot.left - 3, iy);
        dc->LineTo(plot.left, iy);
        // The inverse of ValueToY, so a label always agrees with the scale the bars use.
        double value = m_dBottom + (m_dYOrigin - y) / m_dYSpan * (m_nDivisions * m_dDivision);
        if (std::fabs(value) < 0.005) value = 0;  // the zero line reads 0.00, never -0.00
        char label[64];
        const int n = snprintf(label, sizeof label, "%.2f", value);
        const CSize size = dc->GetTextExtent(label, n);
        dc->TextOut(plot.left - 6 - size.cx, iy - size.cy / 2, label, n);
    };
    // With a step of 0 neither loop would end.
    if (step > 0) {
        for (double y = zero; y <= plot.bottom; y += step) tick(y);
        for (double y = zero - step; y > plot.top + 50; y -= step) tick(y);
    }
    dc->SelectObject(oldPen);

    // Bars, each with its name written one character per line on the other side of the zero line.
    const std::vector<ST_Monitor_Item>& items = m_pCurrent->items;
    if (m_hits.size() == items.size() && !items.empty()) {
        glyph = dc->GetTextExtent("文", 2);
        const double w = m_dXSpan / m_nSlots;
        const double d = (w - glyph.cx) / 2;
        const int f = static_cast<int>(w / 6);
        // A slot must be at least two pixels wider than a character and at least 6 wide, else
        // neither bars nor names are drawn. A slot of 60 with a 16 wide character gives margins of
        // 10 and 22: a bar 40 wide with the name centred on it.
        if (d >= 1 && f > 0) {
            const double z = ValueToY(0);
            for (size_t i = 0; i < items.size(); ++i) {
                const ST_Monitor_Item& item = items[i];
                const double left = m_dXOrigin + w * i;
                const bool negative = item.value < 0;
                COLORREF color = negative ? m_attr.fall_color : m_attr.rise_color;
                if (&item == m_pSelected) color = m_attr.selected_color;
                CRect bar(static_cast<int>(left + f), 0, static_cast<int>(m_dXOrigin + w * (i + 1) - f), 0);
                if (negative) {
                    bar.top = platform::PixelOf(z + 1);
                    bar.bottom = platform::PixelOf(ValueToY(item.value));
                } else {
                    bar.top = platform::PixelOf(ValueToY(item.value));
                    bar.bottom = platform::PixelOf(z);
                }
                const int n = FieldLength(item.name, sizeof item.name);
                // Counts two bytes per character; the text rectangle is one character wide, so
                // word breaking puts each on its own line.
                const int textHeight = n / 2 * glyph.cy;
                CRect text(static_cast<int>(left + d), 0, static_cast<int>(left + d) + glyph.cx, 0);
                if (negative) {
                    text.bottom = platform::PixelOf(z + 5);
                    text.top = text.bottom - (textHeight + 10);
                } else {
                    text.top = platform::PixelOf(z + 7);
                    text.bottom = text.top + textHeight + 20;
                }
                dc->SetTextColor(color);
                dc->DrawText(item.name, n, &text, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
                CBrush brush(color);
                dc->FillRect(&bar, &brush);
                // HitTest reads this rectangle, so clicks match the bars as last drawn.
                m_hits[i].rect = bar;
            }
        }
    }
    dc->SelectObject(oldFont);
}

bool CIndustryMonitor::HitTest(int x, int y) {
    if (!m_pCurrent) return false;
    const POINT pt{x, y};
    for (HitRecord& hit : m_hits) {
        // The right and bottom edges do not count as inside, so a bar of value 0, which has no
        // height, cannot be hit.
        if (!::PtInRect(&hit.rect, pt)) continue;
        m_pSelected = hit.item;
        CWnd* panel = m_pLayout ? m_pLayout->m_pOwner : nullptr;
        if (panel && panel->m_hWnd) {
            if (CWnd* parent = panel->GetParent(); parent && parent->m_hWnd)
                parent->PostMessage(industryplots::kMonitorItemChosenMessage,
                                    static_cast<WPARAM>(hit.item->key), 0);
        }
        return true;
    }
    return false;
}
