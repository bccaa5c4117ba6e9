#include "src/shellhost/Layout.h"

#include "platform/afx/Wnd.h"

#include <algorithm>

namespace {

// Each neighbour of a dragged bar keeps at least this many pixels.
constexpr int kMinPartExtent = 10;

}  // namespace

CmyLayout::CmyLayout(CWnd* pWnd) : m_pWnd(pWnd) {}

CmyLayout::CmyLayout(const CmyLayout& other)
    : m_pWnd(other.m_pWnd),
      m_bVertical(other.m_bVertical),
      m_rect(other.m_rect),
      m_bAssignFromStart(other.m_bAssignFromStart) {
    m_parts.reserve(other.m_parts.size());
    for (const MY_LAYOUT_PART& part : other.m_parts) {
        MY_LAYOUT_PART copy;
        copy.cell = part.cell ? new CmyLayout(*part.cell) : nullptr;
        copy.size = part.size;
        copy.fixed = part.fixed;
        m_parts.push_back(copy);
    }
}

// Assignment copies nothing: cells are only ever copied whole by set_layout_part.
CmyLayout& CmyLayout::operator=(const CmyLayout&) {
    return *this;
}

CmyLayout::~CmyLayout() {
    clear_layout_obj();
}

void CmyLayout::clear_layout_obj() {
    for (MY_LAYOUT_PART& part : m_parts) delete part.cell;
    m_parts.clear();
}

void CmyLayout::division_wnd(int n, bool vertical) {
    clear_layout_obj();
    m_parts.resize(static_cast<size_t>(std::max(n, 0)));
    m_bVertical = vertical;
}

void CmyLayout::set_layout_part(int index, CmyLayout* cell, int size, bool fixed) {
    if (!cell || index < 0 || index >= static_cast<int>(m_parts.size())) return;
    MY_LAYOUT_PART& part = m_parts[static_cast<size_t>(index)];
    CmyLayout* copy = new CmyLayout(*cell);
    delete part.cell;
    part.cell = copy;
    part.size = size;
    part.fixed = fixed;
}

void CmyLayout::set_assgin_style(bool fromStart) {
    m_bAssignFromStart = fromStart;
}

void CmyLayout::show_window(CWnd* pWnd, bool show) {
    if (!pWnd) return;
    auto it = std::find(m_hidden.begin(), m_hidden.end(), pWnd);
    if (show) {
        if (it != m_hidden.end()) m_hidden.erase(it);
    } else if (it == m_hidden.end()) {
        m_hidden.push_back(pWnd);
    }
}

bool CmyLayout::is_need_hide(CmyLayout* cell) {
    if (!cell) return true;
    if (!cell->m_pWnd) return false;
    return std::find(m_hidden.begin(), m_hidden.end(), cell->m_pWnd) != m_hidden.end();
}

bool CmyLayout::is_last_show_cell(int index, EN_EDAGE edge) {
    const int n = static_cast<int>(m_parts.size());
    if (edge == EN_EDAGE_RIGHT || edge == EN_EDAGE_BOTTOM) {
        for (int i = n - 1; i >= 0; --i) {
            if (!is_need_hide(m_parts[static_cast<size_t>(i)].cell)) return i == index;
        }
        return false;
    }
    if (edge == EN_EDAGE_LEFT || edge == EN_EDAGE_TOP) {
        for (int i = 0; i < n; ++i) {
            if (!is_need_hide(m_parts[static_cast<size_t>(i)].cell)) return i == index;
        }
        return false;
    }
    return false;
}

void CmyLayout::OnSize(CRect rc) {
    m_rect = rc;
    if (m_pWnd) {
        if (SafeHwnd(m_pWnd)) m_pWnd->MoveWindow(&rc, TRUE);
        return;
    }
    const int n = static_cast<int>(m_parts.size());
    // Percent sizes are always of the whole container, never of what is left.
    const int whole = m_bVertical ? rc.Height() : rc.Width();
    auto extentOf = [whole](const MY_LAYOUT_PART& part) {
        return part.fixed ? part.size : whole * part.size / 100.0;
    };
    // The rectangle of a part between two cursor positions along the container's axis.
    auto span = [&](int from, int to) {
        return m_bVertical ? CRect(rc.left, from, rc.right, to) : CRect(from, rc.top, to, rc.bottom);
    };

    if (m_bAssignFromStart) {
        const int farEdge = m_bVertical ? rc.bottom : rc.right;
        const EN_EDAGE lastEdge = m_bVertical ? EN_EDAGE_BOTTOM : EN_EDAGE_RIGHT;
        int c = m_bVertical ? rc.top : rc.left;
        for (int i = 0; i < n; ++i) {
            MY_LAYOUT_PART& part = m_parts[static_cast<size_t>(i)];
            if (!part.cell) continue;
            if (is_need_hide(part.cell)) {
                part.cell->OnSize(CRect(0, 0, 0, 0));
                continue;
            }
            int next = static_cast<int>(c + extentOf(part));
            if (next > farEdge) next = farEdge;
            part.cell->OnSize(span(c, is_last_show_cell(i, lastEdge) ? farEdge : next));
            c = next;
        }
    } else {
        const int nearEdge = m_bVertical ? rc.top : rc.left;
        const EN_EDAGE firstEdge = m_bVertical ? EN_EDAGE_TOP : EN_EDAGE_LEFT;
        int c = m_bVertical ? rc.bottom : rc.right;
        for (int i = n - 1; i >= 0; --i) {
            MY_LAYOUT_PART& part = m_parts[static_cast<size_t>(i)];
            if (!part.cell) continue;
            if (is_need_hide(part.cell)) {
                part.cell->OnSize(CRect(0, 0, 0, 0));
                continue;
            }
            int next = static_cast<int>(c - extentOf(part));
            if (next < nearEdge) next = nearEdge;
            part.cell->OnSize(span(is_last_show_cell(i, firstEdge) ? nearEdge : next, c));
            c = next;
        }
    }
}

bool CmyLayout::find_splitter_wnd(CWnd* pBar, MY_FIND_SPLITTER& out) {
    if (!pBar || m_pWnd) return false;
    const int n = static_cast<int>(m_parts.size());
    auto search = [&](int i) {
        CmyLayout* cell = m_parts[static_cast<size_t>(i)].cell;
        return cell && cell->find_splitter_wnd(pBar, out);
    };
    if (n == 0) return false;
    if (n == 1) return search(0);
    if (n == 2) return search(0) || search(1);
    if (search(0) || search(n - 1)) return true;
    // A bar is found only between two parts.
    for (int i = 1; i <= n - 2; ++i) {
        CmyLayout* cell = m_parts[static_cast<size_t>(i)].cell;
        if (!cell) continue;
        if (cell->m_pWnd) {
            if (cell->m_pWnd == pBar) {
                out.before = &m_parts[static_cast<size_t>(i - 1)];
                out.after = &m_parts[static_cast<size_t>(i + 1)];
                out.self = &m_parts[static_cast<size_t>(i)];
                out.container = this;
                out.vertical = m_bVertical;
                return true;
            }
        } else if (cell->find_splitter_wnd(pBar, out)) {
            return true;
        }
    }
    return false;
}

void CmyLayout::splitter_wnd(CWnd* pBar, int delta) {
    MY_FIND_SPLITTER found;
    if (!find_splitter_wnd(pBar, found)) return;
    if (!found.before || !found.after || !found.self) return;
    CmyLayout* before = found.before->cell;
    CmyLayout* after = found.after->cell;
    CmyLayout* bar = found.self->cell;
    if (!before || !after || !bar) return;

    const bool vertical = found.vertical;
    auto extent = [vertical](const CRect& r) { return vertical ? r.Height() : r.Width(); };
    const int b = extent(before->m_rect);
    const int a = extent(after->m_rect);

    // Both neighbours keep at least kMinPartExtent pixels; a move that cannot keep that is
    // refused (a one-pixel move is a move like any other).
    if (delta < 0) {
        if (b <= kMinPartExtent - 1) return;
        if (b + delta <= kMinPartExtent - 1) delta = kMinPartExtent - b;
    } else {
        if (a <= kMinPartExtent - 1) return;
        if (a - delta <= kMinPartExtent - 1) delta = a - kMinPartExtent;
    }

    // Far edge of the part before, both edges of the bar, near edge of the part after.
    CRect r = before->m_rect;
    (vertical ? r.bottom : r.right) += delta;
    before->OnSize(r);
    r = bar->m_rect;
    if (vertical) {
        r.OffsetRect(0, delta);
    } else {
        r.OffsetRect(delta, 0);
    }
    bar->OnSize(r);
    r = after->m_rect;
    (vertical ? r.top : r.left) += delta;
    after->OnSize(r);

    // The new sizes, so the next OnSize keeps the boundary where it was dragged to.
    const int whole = extent(found.container->m_rect);
    auto store = [&](MY_LAYOUT_PART* part, int newExtent) {
        if (part->fixed) {
            part->size = newExtent;
        } else if (whole > 0) {
            part->size = static_cast<double>(newExtent) / whole * 100.0;
        }
    };
    store(found.before, extent(before->m_rect));
    store(found.after, extent(after->m_rect));
}
