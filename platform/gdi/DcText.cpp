// DcDevice: text. Text arrives as GBK bytes and is shaped and drawn by Pango on the context's
// cairo surface; positions, extents and metrics are whole pixels so that measured layouts line
// up with what is drawn.

#include "platform/gdi/DcDevice.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kTextPi = 3.14159265358979323846;

bool IsLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// Splits GBK text into characters: [begin, end) byte offsets of each.
std::vector<std::pair<size_t, size_t>> GbkChars(std::string_view s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = (IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
        out.emplace_back(i, i + n);
        i += n;
    }
    return out;
}

void SetSourceColour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace

// ---- cairo access -----------------------------------------------------------------------------

cairo_t* DcDevice::AcquireCairo() {
    if (!m_surface) return nullptr;
    if (!m_cairo) m_cairo = cairo_create(m_surface);
    if (m_cairoDepth++ == 0) cairo_surface_mark_dirty(m_surface);
    cairo_save(m_cairo);
    cairo_identity_matrix(m_cairo);
    cairo_reset_clip(m_cairo);
    cairo_translate(m_cairo, m_origin.x, m_origin.y);
    for (const RECT& r : m_clip.Rects())
        cairo_rectangle(m_cairo, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(m_cairo);
    return m_cairo;
}

void DcDevice::ReleaseCairo() {
    if (!m_cairo || m_cairoDepth == 0) return;
    cairo_restore(m_cairo);
    if (--m_cairoDepth == 0) cairo_surface_flush(m_surface);
}

// ---- Metrics and extents ----------------------------------------------------------------------

void DcDevice::GetTextMetrics(TEXTMETRIC* tm) const {
    if (tm) *tm = Font().tm;
}

SIZE DcDevice::TextExtent(std::string_view text) const {
    const gdi::ResolvedFont& f = Font();
    return SIZE{gdi::TextWidthGbk(f, text, m_attr.charExtra), f.tm.tmHeight};
}

// ---- Output -----------------------------------------------------------------------------------

namespace {

// Draws one run of UTF-8 text with its cell's top-left corner at the origin of the cairo
// context's current space (already positioned, rotated and clipped by the caller).
void ShowRun(cairo_t* cr, const gdi::ResolvedFont& f, std::string_view utf8, int charExtra, COLORREF colour) {
    if (utf8.empty()) return;
    SetSourceColour(cr, colour);
    // On the pixel grid (the usual case) the run's cached coverage is painted in the colour.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) &&
        m.y0 == std::floor(m.y0)) {
        const gdi::TextMask& mask = gdi::MaskText(f, utf8, charExtra);
        cairo_mask_surface(cr, mask.surface, mask.x, mask.y);
        return;
    }
    PangoLayout* layout = gdi::LayoutText(f, utf8, charExtra);
    cairo_move_to(cr, 0, f.tm.tmAscent);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
    cairo_new_path(cr);
}

// Underline and strike-out bars under a run of the given width.
void DecorateRun(cairo_t* cr, const gdi::ResolvedFont& f, int width, COLORREF colour) {
    if (!f.underline && !f.strikeOut) return;
    int thickness = std::max(1, f.emPixels / 14);
    SetSourceColour(cr, colour);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (f.underline) cairo_rectangle(cr, 0, f.tm.tmAscent + 1, width, thickness);
    if (f.strikeOut) cairo_rectangle(cr, 0, f.tm.tmAscent - f.emPixels * 0.3, width, thickness);
    cairo_fill(cr);
}

}  // namespace

// ---- Text straight into the pixels ----------------------------------------------------------------

bool DcDevice::DrawsTextDirectly(const gdi::ResolvedFont& f) const {
    return m_bits && m_simpleMap && !m_recorder && f.escapement % 3600 == 0 && !f.underline && !f.strikeOut;
}

namespace {

// a = a intersected with b; false when nothing is left.
bool Intersect(RECT& a, const RECT& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a.left < a.right && a.top < a.bottom;
}

}  // namespace

void DcDevice::FillDeviceBox(RECT box, const RECT* limit, uint32_t pixel) {
    if (limit && !Intersect(box, *limit)) return;
    FillDeviceRect(box, pixel, R2_COPYPEN);
}

void DcDevice::PaintCoverage(const gdi::TextMask& mask, int x, int y, const RECT* limit, COLORREF colour) {
    const int width = mask.width, height = mask.height;
    const RECT ink{x + mask.x, y + mask.y, x + mask.x + width, y + mask.y + height};
    RECT box = ink;
    // Inside the surface, whatever the clip says.
    const RECT surface{-m_origin.x, -m_origin.y, m_surfaceWidth - m_origin.x, m_surfaceHeight - m_origin.y};
    if (!Intersect(box, surface) || (limit && !Intersect(box, *limit))) return;
    const uint8_t* coverage = mask.coverage;
    const int stride = mask.stride;
    if (!coverage) return;
    const uint32_t pixel = PixelFromColor(colour);
    auto paint = [&](const RECT& clip) {
        RECT r = box;
        if (!Intersect(r, clip)) return;
        for (int row = r.top; row < r.bottom; ++row) {
            uint32_t* dst =
                m_bits + static_cast<ptrdiff_t>(row + m_origin.y) * m_stride + m_origin.x + r.left;
            const uint8_t* src =
                coverage + static_cast<ptrdiff_t>(row - ink.top) * stride + (r.left - ink.left);
            BlendCoverage(dst, src, r.right - r.left, pixel);
        }
    };
    if (m_clipIsRect) {
        paint(m_clipRect);
        return;
    }
    for (const RECT& clip : m_clip.Rects()) paint(clip);
}

bool DcDevice::ExtTextOutDirect(int x, int y, UINT options, const RECT* rect, std::string_view text) {
    const gdi::ResolvedFont& f = Font();
    const bool updateCp = (m_attr.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = m_attr.curPos.x;
        y = m_attr.curPos.y;
    }
    const UINT halign = m_attr.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER);
    const bool opaqueBox = m_attr.bkMode == OPAQUE && !((options & ETO_OPAQUE) && rect);
    const gdi::GridText run = gdi::GridTextGbk(f, text, m_attr.charExtra, true);
    const int width = run.width;
    const UINT valign = m_attr.textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE);
    const int ox = halign == TA_RIGHT ? -width : halign == TA_CENTER ? -width / 2 : 0;
    const int oy = valign == TA_BASELINE ? -f.tm.tmAscent : valign == TA_BOTTOM ? -f.tm.tmHeight : 0;
    if (updateCp) {
        if (halign == TA_RIGHT)
            m_attr.curPos.x -= width;
        else if (halign != TA_CENTER)
            m_attr.curPos.x += width;
    }
    // The opaque rectangle is filled even when there is no text, as Windows does.
    if ((options & ETO_OPAQUE) && rect) {
        gdi::BrushObject bk;
        bk.color = m_attr.bkColor;
        FillRect(*rect, &bk);
    }
    if (!run.mask) return true;
    RECT limit{};
    const bool clipped = (options & ETO_CLIPPED) && rect;
    if (clipped)
        limit = RECT{rect->left + m_offset.x, rect->top + m_offset.y, rect->right + m_offset.x,
                     rect->bottom + m_offset.y};
    const int cx = x + m_offset.x + ox, cy = y + m_offset.y + oy;
    if (opaqueBox)
        FillDeviceBox(RECT{cx, cy, cx + width, cy + f.tm.tmHeight}, clipped ? &limit : nullptr,
                      PixelFromColor(m_attr.bkColor));
    PaintCoverage(*run.mask, cx, cy, clipped ? &limit : nullptr, m_attr.textColor);
    return true;
}

bool DcDevice::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text,
                          const int* dx) {
    const gdi::ResolvedFont& f = Font();
    if (!dx && DrawsTextDirectly(f)) return ExtTextOutDirect(x, y, options, rect, text);
    bool updateCp = (m_attr.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = m_attr.curPos.x;
        y = m_attr.curPos.y;
    }
    std::string utf8 = GbkToUtf8(text);

    UINT halign = m_attr.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER);
    // Advance width: the given per-byte advances, or the font's. Text drawn left-aligned and
    // transparently, without decoration, recording or a moving current position (DrawText's
    // lines, which measured themselves already) does not need it, and measuring is not free.
    const bool opaqueBox = m_attr.bkMode == OPAQUE && !((options & ETO_OPAQUE) && rect);
    const bool needsWidth =
        halign != TA_LEFT || updateCp || m_recorder || opaqueBox || f.underline || f.strikeOut;
    int width = 0;
    std::vector<std::pair<size_t, size_t>> chars;
    if (dx) {
        chars = GbkChars(text);
        for (auto& c : chars)
            for (size_t b = c.first; b < c.second; ++b) width += dx[b];
    } else if (!utf8.empty() && needsWidth) {
        width = gdi::TextWidth(f, utf8, m_attr.charExtra);
    }

    UINT valign = m_attr.textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE);
    int ox = halign == TA_RIGHT ? -width : halign == TA_CENTER ? -width / 2 : 0;
    int oy = valign == TA_BASELINE ? -f.tm.tmAscent : valign == TA_BOTTOM ? -f.tm.tmHeight : 0;

    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Text;
        call.points = {ToDevicePoint(x, y)};
        POINT a = ToDevicePoint(x + ox, y + oy), b = ToDevicePoint(x + ox + width, y + oy + f.tm.tmHeight);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        call.text = utf8;
        call.flags = options;
        Emit(call);
    }

    if (updateCp) {
        if (halign == TA_RIGHT)
            m_attr.curPos.x -= width;
        else if (halign != TA_CENTER)
            m_attr.curPos.x += width;
    }
    if (!m_surface) return true;

    // The opaque rectangle is filled even when there is no text, as Windows does.
    bool rotated = f.escapement % 3600 != 0;
    if ((options & ETO_OPAQUE) && rect) {
        gdi::BrushObject bk;
        bk.color = m_attr.bkColor;
        auto saved = m_recorder;
        m_recorder = nullptr;
        FillRect(*rect, &bk);
        m_recorder = saved;
    }
    if (utf8.empty()) return true;

    cairo_t* cr = AcquireCairo();
    if (!cr) return false;
    if ((options & ETO_CLIPPED) && rect) {
        // Clip in logical space, through the same mapping as the drawing.
        DPoint p[4] = {ToDevice(rect->left, rect->top), ToDevice(rect->right, rect->top),
                       ToDevice(rect->right, rect->bottom), ToDevice(rect->left, rect->bottom)};
        cairo_move_to(cr, p[0].x, p[0].y);
        for (int i = 1; i < 4; ++i) cairo_line_to(cr, p[i].x, p[i].y);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    // Logical space onto the device: translation only in the common case.
    if (m_simpleMap) {
        cairo_translate(cr, x + m_offset.x, y + m_offset.y);
    } else {
        DPoint o = ToDevice(x, y), ax = ToDevice(x + 1, y), ay = ToDevice(x, y + 1);
        cairo_matrix_t m;
        cairo_matrix_init(&m, ax.x - o.x, ax.y - o.y, ay.x - o.x, ay.y - o.y, o.x, o.y);
        cairo_transform(cr, &m);
    }
    if (rotated) cairo_rotate(cr, -f.escapement / 10.0 * kTextPi / 180.0);
    cairo_translate(cr, ox, oy);

    if (opaqueBox) {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSourceColour(cr, m_attr.bkColor);
        cairo_rectangle(cr, 0, 0, width, f.tm.tmHeight);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (dx) {
        int pos = 0;
        for (auto& c : chars) {
            cairo_save(cr);
            cairo_translate(cr, pos, 0);
            ShowRun(cr, f, GbkToUtf8(text.substr(c.first, c.second - c.first)), 0, m_attr.textColor);
            cairo_restore(cr);
            for (size_t b = c.first; b < c.second; ++b) pos += dx[b];
        }
    } else {
        ShowRun(cr, f, utf8, m_attr.charExtra, m_attr.textColor);
    }
    DecorateRun(cr, f, width, m_attr.textColor);
    ReleaseCairo();
    return true;
}

// ---- DrawText ---------------------------------------------------------------------------------

namespace {

struct TextLine {
    std::string gbk;
    int width = 0;
    int prefixChar = -1;  // byte offset of the mnemonic character in gbk, or -1
};

// Removes mnemonic markers: "&&" becomes "&", "&x" marks x. Returns the marked offset or -1.
int StripPrefix(std::string& s) {
    std::string out;
    int marked = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsLead(c) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
            continue;
        }
        if (c == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&') marked = static_cast<int>(out.size());
            out += s[i];
            if (IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) out += s[++i];
            continue;
        }
        if (c == '&') continue;  // a trailing '&' marks nothing
        out += s[i];
    }
    s.swap(out);
    return marked;
}

std::string ExpandTabs(std::string_view s, int tabChars) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\t') {
            int n = tabChars - column % tabChars;
            out.append(static_cast<size_t>(n), ' ');
            column += n;
            continue;
        }
        if (IsLead(c) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
            column += 2;
            continue;
        }
        out += s[i];
        ++column;
    }
    return out;
}

// Breaks one paragraph into lines no wider than `width`: after spaces and before or after
// double-byte characters. A single-byte word longer than the width stays whole on its line (it
// is clipped), as Windows leaves it. Returns byte ranges without the spaces at the breaks.
std::vector<std::pair<size_t, size_t>> WrapParagraph(const std::string& para,
                                                     const std::vector<std::pair<size_t, size_t>>& chars,
                                                     const std::vector<int>& offsets, int width) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t n = chars.size();
    if (n == 0) {
        lines.emplace_back(0, 0);
        return lines;
    }
    auto isSpace = [&](size_t i) { return para[chars[i].first] == ' '; };
    auto isWide = [&](size_t i) { return chars[i].second - chars[i].first == 2; };
    size_t i = 0;
    while (i < n) {
        size_t start = i, j = i, lastBreak = 0;
        while (j < n) {
            if (!isSpace(j) && j > start && offsets[j + 1] - offsets[start] > width) break;
            if (isSpace(j) || isWide(j) || (j + 1 < n && isWide(j + 1))) lastBreak = j + 1;
            ++j;
        }
        size_t end = j;
        if (j < n) {
            if (lastBreak > start) {
                end = lastBreak;
            } else {
                while (end < n && !isSpace(end) && !isWide(end)) ++end;
            }
        }
        size_t b0 = chars[start].first, b1 = end < n ? chars[end].first : para.size();
        while (end < n && b1 > b0 && para[b1 - 1] == ' ') --b1;
        lines.emplace_back(b0, b1);
        i = end;
        while (i < n && isSpace(i)) ++i;
    }
    return lines;
}

// The text's lines: one with DT_SINGLELINE; else its paragraphs, split at CR, LF or CR LF, each
// broken to the box width with DT_WORDBREAK. prefix is the mnemonic's offset in text, or -1.
std::vector<TextLine> BreakLines(const gdi::ResolvedFont& f, const std::string& text, int prefix, UINT format,
                                 int boxWidth, int extra) {
    auto measure = [&](std::string_view gbk) { return gdi::TextWidthGbk(f, gbk, extra); };
    std::vector<TextLine> lines;
    auto addLine = [&](std::string s, int mark) {
        TextLine l;
        l.gbk = std::move(s);
        l.prefixChar = mark;
        l.width = measure(l.gbk);
        lines.push_back(std::move(l));
    };

    if (format & DT_SINGLELINE) {
        std::string s;
        for (char c : text)
            if (c != '\r' && c != '\n') s += c;
        addLine(std::move(s), prefix);
    } else {
        // Paragraphs split at CR, LF or CR LF; with DT_WORDBREAK each is broken to the box width
        // at spaces, or between double-byte characters, never inside a single-byte word.
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            std::string para = text.substr(start, end - start);
            int paraPrefix = (prefix >= static_cast<int>(start) && prefix < static_cast<int>(end))
                                 ? prefix - static_cast<int>(start)
                                 : -1;
            if (!(format & DT_WORDBREAK) || boxWidth <= 0) {
                addLine(para, paraPrefix);
            } else {
                std::string utf8 = GbkToUtf8(para);
                auto chars = GbkChars(para);
                std::vector<int> offs = gdi::CharacterOffsets(f, utf8, extra);
                if (offs.size() != chars.size() + 1) {
                    // Text that did not convert one to one (invalid bytes): measure per character.
                    offs.assign(1, 0);
                    for (auto& c : chars)
                        offs.push_back(offs.back() + measure(para.substr(c.first, c.second - c.first)));
                }
                for (auto [b0, b1] : WrapParagraph(para, chars, offs, boxWidth)) {
                    int mark = (paraPrefix >= static_cast<int>(b0) && paraPrefix < static_cast<int>(b1))
                                   ? paraPrefix - static_cast<int>(b0)
                                   : -1;
                    addLine(para.substr(b0, b1 - b0), mark);
                }
            }
            if (end >= text.size()) break;
            start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
    }

    return lines;
}

// Shortens each line wider than the box with "..." (DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS).
void ShortenWithEllipses(std::vector<TextLine>& lines, const gdi::ResolvedFont& f, UINT format, int boxWidth,
                         int extra) {
    auto measure = [&](std::string_view gbk) { return gdi::TextWidthGbk(f, gbk, extra); };
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && boxWidth >= 0) {
        int dots = measure("...");
        for (TextLine& l : lines) {
            if (l.width <= boxWidth) continue;
            auto chars = GbkChars(l.gbk);
            if (format & DT_PATH_ELLIPSIS) {
                // Keep the last path component whole and as much of the start as fits.
                size_t cut = l.gbk.find_last_of("\\/");
                size_t tailStart = cut == std::string::npos ? 0 : cut;
                std::string tail = l.gbk.substr(tailStart);
                int tailWidth = measure(tail);
                std::string head;
                for (auto& c : chars) {
                    if (c.first >= tailStart) break;
                    std::string trial = head + l.gbk.substr(c.first, c.second - c.first);
                    if (measure(trial) + dots + tailWidth > boxWidth) break;
                    head = trial;
                }
                l.gbk = head + "..." + tail;
            } else {
                std::string keep;
                size_t lastWordEnd = 0;
                for (auto& c : chars) {
                    std::string trial = l.gbk.substr(0, c.second);
                    if (measure(trial) + dots > boxWidth) break;
                    keep = trial;
                    if (l.gbk[c.first] == ' ') lastWordEnd = c.first;
                }
                if ((format & DT_WORD_ELLIPSIS) && lastWordEnd > 0 && lastWordEnd < keep.size())
                    keep.resize(lastWordEnd);
                l.gbk = keep + "...";
            }
            l.width = measure(l.gbk);
            if (l.prefixChar >= static_cast<int>(l.gbk.size()) - 3) l.prefixChar = -1;
        }
    }
}

// Whether text holds a line break, a tab or (when marks count) a mnemonic marker: one pass over
// the bytes, as every cell of a table asks it.
bool HasBreakOrMark(std::string_view text, bool marks) {
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\t' || (marks && c == '&')) return true;
    }
    return false;
}

}  // namespace

// One line with nothing to take out, break or shorten (a table's cell): measured and drawn from one
// lookup of the text cache, straight into the pixels.
int DcDevice::DrawTextCell(std::string_view input, const RECT& rect, UINT format, const gdi::ResolvedFont& f,
                           int lineHeight) {
    // Without DT_SINGLELINE the text (with no line breaks) is one line at the top.
    const UINT single = format & DT_SINGLELINE;
    int top = rect.top;
    if (single && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.bottom - lineHeight;
    const gdi::GridText run = gdi::GridTextGbk(f, input, m_attr.charExtra, true);
    if (run.mask) {
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.right - rect.left - run.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - run.width;
        const RECT limit{rect.left + m_offset.x, rect.top + m_offset.y, rect.right + m_offset.x,
                         rect.bottom + m_offset.y};
        const RECT* clip = (format & DT_NOCLIP) ? nullptr : &limit;
        const int cx = x + m_offset.x, cy = top + m_offset.y;
        if (m_attr.bkMode == OPAQUE)
            FillDeviceBox(RECT{cx, cy, cx + run.width, cy + f.tm.tmHeight}, clip,
                          PixelFromColor(m_attr.bkColor));
        PaintCoverage(*run.mask, cx, cy, clip, m_attr.textColor);
    }
    return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect.top + lineHeight : lineHeight;
}

int DcDevice::DrawText(std::string_view input, RECT* rect, UINT format) {
    if (!rect) return 0;
    const gdi::ResolvedFont& f = Font();
    int lineHeight = f.tm.tmHeight + ((format & DT_EXTERNALLEADING) ? f.tm.tmExternalLeading : 0);

    // A table's cell takes the direct path. Trail bytes of GBK characters are 0x40 and above, so none
    // of the bytes looked for here can be one.
    constexpr UINT kReshaping = DT_CALCRECT | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS;
    if (((format & DT_SINGLELINE) || !(format & DT_WORDBREAK)) && !(format & kReshaping) &&
        DrawsTextDirectly(f) && !HasBreakOrMark(input, !(format & DT_NOPREFIX))) {
        return DrawTextCell(input, *rect, format, f, lineHeight);
    }
    int extra = m_attr.charExtra;
    auto measure = [&](std::string_view gbk) { return gdi::TextWidthGbk(f, gbk, extra); };

    std::string text(input);
    if (format & DT_EXPANDTABS) text = ExpandTabs(text, 8);
    int prefix = -1;
    if (!(format & DT_NOPREFIX)) prefix = StripPrefix(text);
    if (format & DT_HIDEPREFIX) prefix = -1;

    int boxWidth = rect->right - rect->left;
    std::vector<TextLine> lines = BreakLines(f, text, prefix, format, boxWidth, extra);
    ShortenWithEllipses(lines, f, format, boxWidth, extra);

    int total = static_cast<int>(lines.size()) * lineHeight;
    int maxWidth = 0;
    for (const TextLine& l : lines) maxWidth = std::max(maxWidth, l.width);

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }

    if (format & DT_CALCRECT) {
        int left = rect->left;
        if (lines.size() <= 1 || !(format & DT_WORDBREAK)) {
            if (format & DT_CENTER)
                left = rect->left + (boxWidth - maxWidth) / 2;
            else if (format & DT_RIGHT)
                left = rect->right - maxWidth;
        }
        rect->left = left;
        rect->right = left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }

    if (m_recorder) {
        DrawCall call;
        call.kind = DrawKind::Text;
        call.points = {ToDevicePoint(rect->left, top)};
        POINT a = ToDevicePoint(rect->left, rect->top), b = ToDevicePoint(rect->right, rect->bottom);
        call.rect = RECT{a.x, a.y, b.x, b.y};
        std::string all;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) all += '\n';
            all += lines[i].gbk;
        }
        call.text = GbkToUtf8(all);
        call.flags = format;
        Emit(call);
    }

    auto saved = m_recorder;
    m_recorder = nullptr;
    UINT savedAlign = m_attr.textAlign;
    m_attr.textAlign = TA_LEFT | TA_TOP;
    POINT savedCp = m_attr.curPos;
    int y = top;
    for (const TextLine& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        if (format & DT_NOCLIP)
            ExtTextOut(x, y, 0, nullptr, l.gbk, nullptr);
        else
            ExtTextOut(x, y, ETO_CLIPPED, rect, l.gbk, nullptr);
        if (l.prefixChar >= 0) {
            std::string before = l.gbk.substr(0, static_cast<size_t>(l.prefixChar));
            size_t n = IsLead(static_cast<unsigned char>(l.gbk[static_cast<size_t>(l.prefixChar)])) ? 2 : 1;
            int x0 = x + measure(before);
            int x1 = x + measure(l.gbk.substr(0, static_cast<size_t>(l.prefixChar) + n));
            RECT u{x0, y + f.tm.tmAscent + 1, x1, y + f.tm.tmAscent + 2};
            if (!(format & DT_NOCLIP)) {
                u.left = std::max(u.left, rect->left);
                u.right = std::min(u.right, rect->right);
            }
            if (u.left < u.right) FillSolidRect(u, m_attr.textColor);
        }
        y += lineHeight;
    }
    m_attr.textAlign = savedAlign;
    m_attr.curPos = savedCp;
    m_recorder = saved;
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + total;
    return total;
}

}  // namespace platform
