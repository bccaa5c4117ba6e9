/*
 * Implements a rich edit control for GBK text on top of GDI. The text is one array of cells, each
 * a character with indices into tables of character and paragraph formats, so positions count
 * characters and not bytes. Edits go through a few routines that change the cells, mark the layout
 * stale and notify the parent; line breaks, positions, links and scroll range are rebuilt by the
 * next call that needs them. Painting, hit testing and caret placement all read that layout, so
 * they ask for it before touching lines or offsets. Window messages are tried against groups of
 * handlers, and what none answers goes to the default handling.
 */
#include "platform/controls/RichEdit.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/user/BufferedPaint.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

namespace {

constexpr int kMaxChars = 16 * 1024 * 1024;      // a hard cap on the text, whatever the limit says
constexpr int kRichDefaultLimit = 32767;         // what the user may type before EM_EXLIMITTEXT
constexpr size_t kMaxStream = 64 * 1024 * 1024;  // bytes EM_STREAMIN reads at most
constexpr int kTabWidth = 48;                    // default tab stops every half inch
// Gap in pixels between the client edge and the text when no formatting rectangle was set.
constexpr int kInset = 1;
// The one cell value that ends a paragraph. Other line endings are converted to it on the way in.
constexpr UINT kParagraph = '\r';

// A twip is 1/1440 inch and the screen is taken as 96 pixels per inch: 180 twips are 12 pixels.
// The product is formed in 64 bits, and fractions are cut towards zero.
int TwipsToPx(LONG twips) {
    return static_cast<int>((static_cast<long long>(twips) * 96) / 1440);
}
// Exactly 15 twips per pixel, so a pixel size converted here and back with TwipsToPx is unchanged.
LONG PxToTwips(int px) {
    return static_cast<LONG>((static_cast<long long>(px) * 1440) / 96);
}

// Character formatting as stored in the format table. While CFE_AUTOCOLOR or CFE_AUTOBACKCOLOR is
// set in effects, the matching colour field is ignored when painting.
struct CharFmt {
    DWORD effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    LONG height = 180;  // twips (9 points)
    LONG offset = 0;
    COLORREF color = 0;
    COLORREF back = 0;
    WORD weight = FW_NORMAL;
    BYTE charset = 134;
    BYTE pitch = 0;
    std::string face = "宋体";

    // InternCf finds existing table entries with this. A new field has to be compared here too, or
    // formats that differ just in that field would share one slot.
    bool operator==(const CharFmt& o) const {
        return effects == o.effects && height == o.height && offset == o.offset && color == o.color &&
               back == o.back && weight == o.weight && charset == o.charset && pitch == o.pitch &&
               face == o.face;
    }
};

// Paragraph formatting. Indents and the space before and after are in twips; the meaning of
// spacing depends on rule, which Layout interprets.
struct ParaFmt {
    LONG start = 0, right = 0, offset = 0;
    WORD align = PFA_LEFT;
    LONG before = 0, after = 0, spacing = 0;
    BYTE rule = 0;
    SHORT tabCount = 0;
    LONG tabs[MAX_TAB_STOPS] = {};

    // Compares the whole tab array, including slots past tabCount, so formats that differ there
    // take separate entries.
    bool operator==(const ParaFmt& o) const {
        return start == o.start && right == o.right && offset == o.offset && align == o.align &&
               before == o.before && after == o.after && spacing == o.spacing && rule == o.rule &&
               tabCount == o.tabCount && std::equal(tabs, tabs + MAX_TAB_STOPS, o.tabs);
    }
};

// One character: a GBK byte or byte pair (lead << 8 | trail), its character format (0: the
// default format) and its paragraph's format.
struct RichCell {
    uint16_t ch;
    // 0 is resolved to m_default by Fmt, so such cells follow later changes of the default format.
    uint16_t cf;
    // An index into m_pfs. Here 0 is an ordinary entry, unlike in cf.
    uint16_t pf;
};

// One displayed line of the layout. An empty paragraph has start equal to end, and consecutive
// lines have ascending tops.
struct RichLine {
    int start = 0;  // first cell
    int end = 0;    // one past the last cell shown (a paragraph mark is not part of a line)
    int top = 0;    // document coordinates
    int height = 0;
    int ascent = 0;
    int x0 = 0;  // left of the first character, in formatting-rectangle coordinates
    // Set on the last line of a paragraph, also at the end of the text where no mark follows. Code
    // that wants the mark itself must check end < Length() as well.
    bool paragraphEnd = false;
};

// Words are ASCII letters, digits and underscores. A double-byte character is not part of a word
// here; WordStart and WordEnd treat it as a unit of its own.
bool IsWordChar(uint16_t ch) {
    if (ch > 0xFF) return false;
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
}

// The two macros sign-extend, which matters while the mouse is captured: points left of or above
// the client area are negative.
POINT RichPointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The state behind one rich edit window. It owns the cells, the format tables and the fonts it
// creates. m_lines, m_x and m_links are derived from them and are valid after Layout has run.
class RichEditState final : public ControlState {
public:
    // Both tables need their slot 0 before any text arrives: m_tailPf starts at 0 and is looked up
    // in m_pfs, and InternCf hands out slots from 1.
    explicit RichEditState(HWND hwnd) : ControlState(hwnd) {
        m_cfs.push_back(CharFmt{});  // slot 0 stands for the default format
        m_pfs.push_back(ParaFmt{});
    }
    ~RichEditState() override {
        // The cached fonts were created by FontFor and belong to this object.
        for (auto& [k, f] : m_fonts) ::DeleteObject(f);
    }

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // ---- Messages, by group: each answers the messages it knows and nothing otherwise ----
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> LineMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> FormatMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam);
    LRESULT FindText(UINT msg, WPARAM wParam, FINDTEXTEX* ft);

    // ---- Text model ----------------------------------------------------------------------
    int Length() const { return static_cast<int>(m_cells.size()); }
    // Reads the live window style, so EM_SETREADONLY and EM_SETOPTIONS take effect by changing the
    // style alone.
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }

    // The reference can point into m_cfs, which InternCf may reallocate, so copy the format before
    // interning another one.
    const CharFmt& Fmt(uint16_t cf) const { return cf == 0 ? m_default : m_cfs[cf]; }

    // Returns the slot of an equal format or adds one. The search starts at 1, so text given a
    // format equal to the default still gets its own slot and stays as it is when the default
    // changes. Slots are not reclaimed; a full table falls back to 0, the default format.
    uint16_t InternCf(const CharFmt& f) {
        for (size_t i = 1; i < m_cfs.size(); ++i)
            if (m_cfs[i] == f) return static_cast<uint16_t>(i);
        if (m_cfs.size() >= 0xFFFF) return 0;
        m_cfs.push_back(f);
        return static_cast<uint16_t>(m_cfs.size() - 1);
    }
    // Same scheme as InternCf, but slot 0 takes part in the search because it holds a real format.
    uint16_t InternPf(const ParaFmt& f) {
        for (size_t i = 0; i < m_pfs.size(); ++i)
            if (m_pfs[i] == f) return static_cast<uint16_t>(i);
        if (m_pfs.size() >= 0xFFFF) return 0;
        m_pfs.push_back(f);
        return static_cast<uint16_t>(m_pfs.size() - 1);
    }

    // Cells from GBK text: "\r\n", "\r" and "\n" each end a paragraph.
    std::vector<RichCell> ToCells(std::string_view text, uint16_t cf, uint16_t pf) const {
        std::vector<RichCell> out;
        // The byte count is an upper bound on the cells, since each cell uses at least one byte.
        out.reserve(text.size());
        for (size_t i = 0; i < text.size() && out.size() < static_cast<size_t>(kMaxChars);) {
            auto c = static_cast<unsigned char>(text[i]);
            // A zero byte ends the text even when the view is longer.
            if (c == 0) break;
            if (c == '\r' || c == '\n') {
                out.push_back(RichCell{kParagraph, cf, pf});
                // "a\r\nb" gives three cells: the pair counts as one mark. "\n\r" gives two, since
                // only CR followed by LF is joined.
                i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                continue;
            }
            size_t n = platform::GbkCharLen(text, i);
            // The bytes D6 D0 become the single cell 0xD6D0. Elsewhere ch > 0xFF is the test for a
            // double-byte character.
            uint16_t ch =
                n == 2 ? static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[i + 1])) : c;
            out.push_back(RichCell{ch, cf, pf});
            i += n;
        }
        return out;
    }

    // The reverse of ToCells. With crlf a paragraph mark becomes two bytes, otherwise a lone "\r",
    // so the byte length can differ from to - from in both cases: the cells 'a', mark, 0xD6D0 give
    // 5 bytes with crlf and 4 without.
    std::string TextOf(int from, int to, bool crlf) const {
        std::string out;
        from = std::clamp(from, 0, Length());
        // Clamping against from turns a reversed range into an empty one.
        to = std::clamp(to, from, Length());
        out.reserve(static_cast<size_t>(to - from) * 2);
        for (int i = from; i < to; ++i) {
            uint16_t ch = m_cells[static_cast<size_t>(i)].ch;
            if (ch == kParagraph) {
                out += crlf ? "\r\n" : "\r";
            } else if (ch > 0xFF) {
                out += static_cast<char>(ch >> 8);
                out += static_cast<char>(ch & 0xFF);
            } else {
                out += static_cast<char>(ch);
            }
        }
        return out;
    }

    // The formats new text takes at a position.
    std::pair<uint16_t, uint16_t> FormatsAt(int pos) const {
        // Empty text has no neighbour to copy from, so the formats kept for the end of the text
        // apply.
        if (m_cells.empty()) return {m_tailCf, m_tailPf};
        // Typing continues the character format of the character before the position; at position
        // 0 that of the first character.
        int at = pos > 0 ? pos - 1 : 0;
        uint16_t cf = m_cells[static_cast<size_t>(std::min(at, Length() - 1))].cf;
        // The paragraph format comes from the cell at the position, because marks carry it too. At
        // the end of the text no cell follows, and m_tailPf stands in.
        uint16_t pf = pos < Length() ? m_cells[static_cast<size_t>(pos)].pf : m_tailPf;
        // Just after a paragraph mark the format comes from the new paragraph's first cell, so
        // text typed there does not take on the look of the paragraph above.
        if (pos > 0 && m_cells[static_cast<size_t>(pos - 1)].ch == kParagraph && pos < Length())
            cf = m_cells[static_cast<size_t>(pos)].cf;
        return {cf, pf};
    }

    // Replaces [from, to) with text. Returns false when nothing could be inserted for the limit.
    bool Replace(int from, int to, std::string_view text, bool byUser) {
        // All edits except SetText pass through here. User edits respect m_limit; programmatic
        // ones just the hard cap. The range is clamped, so callers may pass an end past the text.
        from = std::clamp(from, 0, Length());
        to = std::clamp(to, from, Length());
        // Read before the erase below, while from still refers to the old text.
        auto [cf, pf] = FormatsAt(from);
        std::vector<RichCell> cells = ToCells(text, cf, pf);
        int limit = byUser ? m_limit : kMaxChars;
        // The characters about to be removed free their room. With a limit of 10, 9 characters
        // present and 2 selected, 10 - (9 - 2) leaves 3.
        int room = limit - (Length() - (to - from));
        bool cut = false;
        if (static_cast<int>(cells.size()) > room) {
            // room is negative when the text is already longer than the limit, which happens when
            // a limit is set below the current length.
            cells.resize(static_cast<size_t>(std::max(room, 0)));
            cut = true;
        }
        // Nothing to insert and nothing to remove: text, caret and modified flag stay as they are,
        // and no change is notified. A cut with a non-empty range goes on and still deletes that
        // range.
        if (cells.empty() && from == to) {
            if (cut) NotifyCommand(m_hwnd, EN_MAXTEXT);
            return !cut;
        }
        m_cells.erase(m_cells.begin() + from, m_cells.begin() + to);
        m_cells.insert(m_cells.begin() + from, cells.begin(), cells.end());
        int caret = from + static_cast<int>(cells.size());
        // The selection collapses behind the new text. It has to be set before Changed, which
        // reports it.
        m_anchor = m_active = caret;
        m_modified = true;
        Changed();
        if (cut) NotifyCommand(m_hwnd, EN_MAXTEXT);
        return true;
    }

    void SetText(std::string_view text) {
        // The new text takes the formats of the old first character, so these are copied before
        // m_cells is replaced.
        auto first = m_cells.empty() ? std::pair<uint16_t, uint16_t>{m_tailCf, m_tailPf}
                                     : std::pair<uint16_t, uint16_t>{m_cells[0].cf, m_cells[0].pf};
        m_cells = ToCells(text, first.first, first.second);
        m_anchor = m_active = 0;
        m_scrollY = 0;
        // Text set by the program counts as unmodified. Cleared before Changed, so a parent asking
        // during EN_CHANGE gets the new state.
        m_modified = false;
        Changed();
    }

    void Changed() {
        // The layout is marked stale before any notification goes out, so a parent that queries
        // lines or positions from its handler triggers a fresh one. The layout itself is put off
        // until somebody needs it.
        m_layoutDirty = true;
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        if (m_eventMask & ENM_UPDATE) NotifyCommand(m_hwnd, EN_UPDATE);
        if (m_eventMask & ENM_CHANGE) NotifyCommand(m_hwnd, EN_CHANGE);
        SelectionChanged();
    }

    // ---- Selection ---------------------------------------------------------------------
    int SelMin() const { return std::min(m_anchor, m_active); }
    // m_anchor may lie on either side of m_active, so code that needs an ordered range goes
    // through SelMin and SelMax.
    int SelMax() const { return std::max(m_anchor, m_active); }

    void SetSel(int anchor, int active) {
        int n = Length();
        // -1 as the end means the end of the text; a start of -1 removes the selection.
        if (anchor == -1) {
            anchor = active = m_active;
        } else if (active == -1) {
            active = n;
        }
        anchor = std::clamp(anchor, 0, n);
        active = std::clamp(active, 0, n);
        // An unchanged selection causes no repaint and no notification, which matters for the
        // stream of mouse moves in a drag.
        if (anchor == m_anchor && active == m_active) return;
        m_anchor = anchor;
        m_active = active;
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        UpdateCaret();
        SelectionChanged();
    }

    void SelectionChanged() {
        if (!(m_eventMask & ENM_SELCHANGE)) return;
        CHARRANGE now{SelMin(), SelMax()};
        // Both edits and selection moves arrive here, so the last range reported filters out
        // repeats. It is stored before the parent is called, so a nested call with the same range
        // ends here.
        if (now.cpMin == m_lastReported.cpMin && now.cpMax == m_lastReported.cpMax) return;
        m_lastReported = now;
        SELCHANGE sc{};
        sc.chrg = now;
        sc.seltyp = now.cpMin == now.cpMax
                        ? SEL_EMPTY
                        : (now.cpMax - now.cpMin > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
        NotifyParent(m_hwnd, EN_SELCHANGE, &sc.nmhdr);
    }

    // ---- Fonts and measuring -------------------------------------------------------------
    HFONT FontFor(uint16_t cf) {
        // Returns the cached font of a format, creating it on first use. The font stays owned by
        // m_fonts; callers select it but must not delete it.
        const CharFmt& f = Fmt(cf);
        bool link = (f.effects & CFE_LINK) != 0;
        uint32_t key = (static_cast<uint32_t>(cf) << 1) | (link ? 1 : 0);
        // Fonts of the default format also carry its version, above the 17 bits that cf and the
        // link flag occupy, so a changed default cannot pick up an older font.
        if (cf == 0) key |= static_cast<uint32_t>(m_defaultVersion) << 18;
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second;
        LOGFONT lf{};
        // A negative lfHeight asks GDI for a character height without internal leading. 180 twips
        // give -12.
        lf.lfHeight = -std::max(1, TwipsToPx(f.height));
        // Bold lifts the weight to at least FW_BOLD but keeps a heavier one.
        lf.lfWeight = (f.effects & CFE_BOLD) ? std::max<int>(f.weight, FW_BOLD) : f.weight;
        lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
        lf.lfUnderline = ((f.effects & CFE_UNDERLINE) || link) ? 1 : 0;
        lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
        lf.lfCharSet = f.charset;
        lf.lfPitchAndFamily = f.pitch;
        // lf was zeroed, and at most size - 1 bytes are copied, so the name stays terminated.
        std::strncpy(lf.lfFaceName, f.face.c_str(), sizeof lf.lfFaceName - 1);
        HFONT font = ::CreateFontIndirect(&lf);
        m_fonts[key] = font;
        return font;
    }

    struct Metrics {
        int ascent = 0;
        int descent = 0;
    };
    // Layout asks for this once per cell, so the results are cached per format and link state.
    Metrics MetricsOf(uint16_t cf, bool link) {
        uint32_t key = static_cast<uint32_t>(cf) << 1 | (link ? 1 : 0);
        auto it = m_metrics.find(key);
        if (it != m_metrics.end()) return it->second;
        HDC dc = MeasureDc();
        // The old font is put back afterwards: the DC is shared, and a font still selected into it
        // could not be deleted by FlushFontCaches.
        HGDIOBJ old = ::SelectObject(dc, FontOf(cf, link));
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        ::SelectObject(dc, old);
        Metrics m{tm.tmAscent, tm.tmDescent};
        m_metrics[key] = m;
        return m;
    }

    HFONT FontOf(uint16_t cf, bool link) {
        // FontFor already underlines formats that carry CFE_LINK themselves, so those need no
        // derived format.
        if (!link || (Fmt(cf).effects & CFE_LINK)) return FontFor(cf);
        // Auto-detected links: the same format, underlined.
        CharFmt f = Fmt(cf);
        // f is a copy, so the text's own format is untouched and InternCf may grow the table. The
        // underlined variant takes a slot of its own that the cells do not refer to.
        f.effects |= CFE_LINK;
        return FontFor(InternCf(f));
    }

    // Width of one character whose left edge is x pixels from the line's first character. x
    // matters for tabs alone, but callers that revisit a laid out cell must pass its m_x value, or
    // the tab gets another width than in Layout.
    int CharWidth(uint16_t ch, uint16_t cf, bool link, int x) {
        // A tab reaches to the next multiple of 48: at x = 50 it is 48 - 2 = 46 wide, and at x =
        // 48 a full 48. Depending on x, it cannot be cached.
        if (ch == '\t') return std::max(1, kTabWidth - (x % kTabWidth));
        // ch fills the low 16 bits, the link flag is bit 19 and the format starts at bit 20, so
        // the parts cannot overlap.
        uint64_t key = (static_cast<uint64_t>(cf) << 20) | (static_cast<uint64_t>(link) << 19) | ch;
        auto it = m_widths.find(key);
        if (it != m_widths.end()) return it->second;
        char buf[2];
        int n = 1;
        // The text calls take bytes, so a double-byte character is split into lead and trail and
        // measured as one unit.
        if (ch > 0xFF) {
            buf[0] = static_cast<char>(ch >> 8);
            buf[1] = static_cast<char>(ch & 0xFF);
            n = 2;
        } else {
            buf[0] = static_cast<char>(ch);
        }
        HDC dc = MeasureDc();
        HGDIOBJ old = ::SelectObject(dc, FontOf(cf, link));
        SIZE s{};
        ::GetTextExtentPoint32(dc, buf, n, &s);
        ::SelectObject(dc, old);
        m_widths[key] = s.cx;
        return s.cx;
    }

    static HDC MeasureDc() {
        struct Holder {
            HDC dc = ::CreateCompatibleDC(nullptr);
            ~Holder() {
                if (dc) ::DeleteDC(dc);
            }
        };
        // One memory DC per thread, created on first use and deleted when the thread ends.
        // Measuring through it needs no window DC.
        thread_local Holder holder;
        return holder.dc;
    }

    // Widths and metrics were measured with these fonts and the line layout was built from the
    // widths, so all of them are dropped together. Callers that also want a repaint request it
    // themselves.
    void FlushFontCaches() {
        for (auto& [k, f] : m_fonts) ::DeleteObject(f);
        m_fonts.clear();
        m_metrics.clear();
        m_widths.clear();
        m_layoutDirty = true;
    }

    // ---- Links -------------------------------------------------------------------------
    bool IsLink(int i) const {
        // A format with CFE_LINK is a link even when automatic detection is off.
        if (Fmt(m_cells[static_cast<size_t>(i)].cf).effects & CFE_LINK) return true;
        if (!m_autoUrl) return false;
        // m_links is sorted and free of overlaps, so the last range starting at or before i is the
        // sole candidate. With [5,15) and [30,40), i = 12 finds the second, steps back to the
        // first, and 12 < 15 makes it a link. The ranges date from the last Layout.
        auto it = std::upper_bound(m_links.begin(), m_links.end(), i,
                                   [](int v, const CHARRANGE& r) { return v < r.cpMin; });
        if (it == m_links.begin()) return false;
        --it;
        return i >= it->cpMin && i < it->cpMax;
    }

    bool LinkRange(int i, CHARRANGE* out) const {
        // Returns false and leaves *out untouched for a position outside the text or not on a
        // link. Otherwise the range grows both ways over neighbouring link cells and stops at
        // paragraph marks.
        if (i < 0 || i >= Length() || !IsLink(i)) return false;
        int a = i, b = i + 1;
        while (a > 0 && IsLink(a - 1) && m_cells[static_cast<size_t>(a - 1)].ch != kParagraph) --a;
        while (b < Length() && IsLink(b) && m_cells[static_cast<size_t>(b)].ch != kParagraph) ++b;
        *out = CHARRANGE{a, b};
        return true;
    }

    // Rebuilds the detected ranges from scratch. Layout runs it before measuring, because links
    // are measured with an underlined font.
    void DetectLinks() {
        m_links.clear();
        if (!m_autoUrl) return;
        static const char* const kPrefixes[] = {"http://", "https://", "ftp://", "www.",
                                                "mailto:", "file:",    "news:"};
        int n = Length();
        // Characters outside ASCII give -1, which matches no prefix character and keeps large
        // values away from tolower.
        auto lower = [&](int i) -> int {
            uint16_t ch = m_cells[static_cast<size_t>(i)].ch;
            return ch < 0x80 ? std::tolower(ch) : -1;
        };
        for (int i = 0; i < n; ++i) {
            if (i > 0 && IsWordChar(m_cells[static_cast<size_t>(i - 1)].ch)) continue;
            for (const char* prefix : kPrefixes) {
                int len = static_cast<int>(std::strlen(prefix));
                if (i + len > n) continue;
                bool match = true;
                for (int k = 0; k < len && match; ++k) match = lower(i + k) == prefix[k];
                if (!match) continue;
                int end = i + len;
                while (end < n) {
                    uint16_t ch = m_cells[static_cast<size_t>(end)].ch;
                    // The address runs to the first blank, control character, angle bracket,
                    // double quote or character outside printable ASCII.
                    if (ch > 0x7E || ch <= 0x20 || ch == '<' || ch == '>' || ch == '"') break;
                    ++end;
                }
                while (end > i + len &&
                       std::strchr(".,;:!?)'", static_cast<char>(m_cells[static_cast<size_t>(end - 1)].ch)))
                    --end;
                // A bare prefix with nothing after it is not a link.
                if (end > i + len) {
                    m_links.push_back(CHARRANGE{i, end});
                    // The loop's increment then resumes at end, which keeps the ranges ordered and
                    // disjoint as IsLink's binary search requires.
                    i = end - 1;
                }
                break;
            }
        }
    }

    // ---- Layout ------------------------------------------------------------------------
    RECT FormatRect() const {
        // A rectangle from EM_SETRECT replaces the computed one completely; margins and inset are
        // not added to it.
        if (m_rectSet) return m_rect;
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        return RECT{c.left + kInset + m_marginLeft, c.top + kInset, c.right - kInset - m_marginRight,
                    c.bottom - kInset};
    }

    const ParaFmt& ParaOf(int cellIndex) const {
        // The last paragraph has no mark, so when it is empty there is no cell to ask and its
        // format comes from m_tailPf.
        if (cellIndex >= Length()) return m_pfs[m_tailPf];
        return m_pfs[m_cells[static_cast<size_t>(cellIndex)].pf];
    }

    // Rebuilds m_lines, m_x and the content height when something marked them stale, and returns
    // at once otherwise, so the other methods call it freely. Afterwards m_lines holds at least
    // one line, which lets callers index it without a check.
    void Layout() {
        if (!m_layoutDirty) return;
        // Cleared at the start, so a change that arrives while the scroll bar is updated at the
        // end can mark the layout stale again without being overwritten.
        m_layoutDirty = false;
        // Comes before measuring: link state selects the font and with it the widths.
        DetectLinks();
        m_lines.clear();
        // Kept parallel to m_cells. The entries of paragraph marks stay 0, since marks are not
        // placed on a line.
        m_x.assign(m_cells.size(), 0);
        RECT fr = FormatRect();
        int width = std::max(1, static_cast<int>(fr.right - fr.left));
        bool wrap = Multiline() && !m_noWrap;
        int y = 0;
        int n = Length();
        int ps = 0;
        // One pass per paragraph, and at least one for empty text. Text ending in a mark gets a
        // further pass: "a\r" has two lines, the second empty, where the caret can stand.
        while (true) {
            int pe = ps;
            while (pe < n && m_cells[static_cast<size_t>(pe)].ch != kParagraph) ++pe;
            const ParaFmt& pf = ParaOf(ps < n ? ps : n);
            y += TwipsToPx(pf.before);
            int i = ps;
            bool first = true;
            // A do loop, so that an empty paragraph still produces one line.
            do {
                // offset applies from the second line on, which makes a hanging indent when
                // positive.
                int left = TwipsToPx(pf.start) + (first ? 0 : TwipsToPx(pf.offset));
                int avail = width - TwipsToPx(pf.right) - left;
                int w = 0, j = i, lastBreak = -1, widthAtBreak = 0;
                while (j < pe) {
                    const RichCell& c = m_cells[static_cast<size_t>(j)];
                    bool link = IsLink(j);
                    int cw = CharWidth(c.ch, c.cf, link, w);
                    // j > i lets at least one character onto each line. Without it a control
                    // narrower than a character would loop forever.
                    if (wrap && w + cw > avail && j > i) break;
                    // Offsets count from the line's own first character. Cells pushed back to the
                    // next line are overwritten when that line is built.
                    m_x[static_cast<size_t>(j)] = w;
                    w += cw;
                    ++j;
                    // Lines break after spaces and around double-byte characters.
                    bool breakAfter = c.ch == ' ' || c.ch == '\t' || c.ch > 0xFF || c.ch == '-' ||
                                      (j < pe && m_cells[static_cast<size_t>(j)].ch > 0xFF);
                    if (breakAfter) {
                        lastBreak = j;
                        widthAtBreak = w;
                    }
                }
                // The paragraph did not fit, so the line goes back to its last break. With
                // 10-pixel characters and 95 available, "hello world" stops at j = 9, and the
                // break after the space makes the line [0,6), 60 wide. A word with no break point
                // is split where the room ends.
                if (j < pe && lastBreak > i) {
                    j = lastBreak;
                    w = widthAtBreak;
                }
                RichLine line;
                line.start = i;
                line.end = j;
                // The largest ascent and descent of the line are taken separately, so that runs of
                // different sizes can share one baseline.
                int ascent = 0, descent = 0;
                for (int k = i; k < j; ++k) {
                    Metrics m = MetricsOf(m_cells[static_cast<size_t>(k)].cf, IsLink(k));
                    ascent = std::max(ascent, m.ascent);
                    descent = std::max(descent, m.descent);
                }
                // With no characters to measure, the height comes from the format of the paragraph
                // mark, or of the end of the text.
                if (i == j) {
                    Metrics m = MetricsOf(pe < n ? m_cells[static_cast<size_t>(pe)].cf : m_tailCf, false);
                    ascent = m.ascent;
                    descent = m.descent;
                }
                int h = ascent + descent;
                // A natural height of 16 becomes 24 under rule 1 and 32 under rule 2. Rule 3
                // treats spacing as a minimum in twips, rule 4 as the exact height, and rule 5 as
                // twentieths of a line: spacing 30 gives 16 * 30 / 20 = 24. Other values keep the
                // natural height. The ascent is not changed, so extra height falls below the text.
                switch (pf.rule) {
                    case 1:
                        h = h * 3 / 2;
                        break;
                    case 2:
                        h = h * 2;
                        break;
                    case 3:
                        h = std::max(h, TwipsToPx(pf.spacing));
                        break;
                    case 4:
                        h = std::max(1, TwipsToPx(pf.spacing));
                        break;
                    case 5:
                        h = std::max(1, h * static_cast<int>(pf.spacing) / 20);
                        break;
                    default:
                        break;
                }
                line.ascent = ascent;
                // At least one pixel, so line tops keep increasing and the searches by y can tell
                // lines apart.
                line.height = std::max(1, h);
                line.top = y;
                // What the text leaves free of the line; centring puts half of it on the left and
                // right alignment all of it.
                int slack = avail - w;
                line.x0 = left + (pf.align == PFA_CENTER ? slack / 2 : pf.align == PFA_RIGHT ? slack : 0);
                line.paragraphEnd = j >= pe;
                m_lines.push_back(line);
                y += line.height;
                i = j;
                first = false;
            } while (i < pe);
            y += TwipsToPx(pf.after);
            // pe == n means that no mark ended this paragraph, so it was the last. Otherwise the
            // next one starts behind the mark, possibly at n.
            if (pe >= n) break;
            ps = pe + 1;
        }
        m_contentHeight = y;
        // Comes last because it needs the new m_contentHeight and may clamp m_scrollY to it.
        UpdateScrollBars();
    }

    int LineOf(int pos) {
        Layout();
        for (size_t k = 0; k < m_lines.size(); ++k) {
            const RichLine& l = m_lines[k];
            // On the last line of a paragraph the position before the mark still belongs to the
            // line. At a soft break the shared position belongs to the next one: with lines [0,6)
            // and [6,11), position 6 is on the second.
            int stop = l.paragraphEnd ? l.end + 1 : l.end;
            // Positions past the end of the text fall on the last line.
            if (pos < stop || k + 1 == m_lines.size()) return static_cast<int>(k);
        }
        return 0;
    }

    // Client coordinates of the top-left of a character position.
    POINT PosOf(int pos) {
        Layout();
        RECT fr = FormatRect();
        int k = LineOf(pos);
        const RichLine& l = m_lines[static_cast<size_t>(k)];
        int x;
        // Inside the line the stored offset is used. At its end there is no cell to look up, so
        // the right edge of the last character is computed; an empty line gives 0.
        if (pos < l.end) {
            x = m_x[static_cast<size_t>(pos)];
        } else if (l.end > l.start) {
            const RichCell& c = m_cells[static_cast<size_t>(l.end - 1)];
            x = m_x[static_cast<size_t>(l.end - 1)] +
                CharWidth(c.ch, c.cf, IsLink(l.end - 1), m_x[static_cast<size_t>(l.end - 1)]);
        } else {
            x = 0;
        }
        // From line offsets to client coordinates: the formatting rectangle's origin, the line's
        // indent and alignment, then the scroll position.
        return POINT{fr.left + l.x0 + x - m_scrollX, fr.top + l.top - m_scrollY};
    }

    // The caret position nearest to a client point. Points above the text go to the first line and
    // points below it to the last, so a drag may leave the window.
    int PosFromPoint(POINT p) {
        Layout();
        RECT fr = FormatRect();
        int y = p.y - fr.top + m_scrollY;
        size_t k = 0;
        while (k + 1 < m_lines.size() && y >= m_lines[k].top + m_lines[k].height) ++k;
        const RichLine& l = m_lines[k];
        int x = p.x - fr.left + m_scrollX - l.x0;
        for (int i = l.start; i < l.end; ++i) {
            const RichCell& c = m_cells[static_cast<size_t>(i)];
            int cw = CharWidth(c.ch, c.cf, IsLink(i), m_x[static_cast<size_t>(i)]);
            // The middle of a character decides the side. For one at offset 20 and 10 wide, x = 24
            // gives the position before it and x = 25 the one after.
            if (x < m_x[static_cast<size_t>(i)] + cw / 2) return i;
        }
        return l.end;
    }

    // The character under a point, or -1 (for links).
    int CharUnder(POINT p) {
        // Unlike PosFromPoint this does not snap: the blank area beside or below the text gives
        // -1, so it does not react as a link.
        Layout();
        RECT fr = FormatRect();
        int y = p.y - fr.top + m_scrollY;
        for (const RichLine& l : m_lines) {
            if (y < l.top || y >= l.top + l.height) continue;
            int x = p.x - fr.left + m_scrollX - l.x0;
            for (int i = l.start; i < l.end; ++i) {
                const RichCell& c = m_cells[static_cast<size_t>(i)];
                int cw = CharWidth(c.ch, c.cf, IsLink(i), m_x[static_cast<size_t>(i)]);
                if (x >= m_x[static_cast<size_t>(i)] && x < m_x[static_cast<size_t>(i)] + cw) return i;
            }
        }
        return -1;
    }

    // ---- Scrolling ---------------------------------------------------------------------
    void UpdateScrollBars() {
        // Goes by the style kept from creation. The flag stops recursion: showing or hiding the
        // bar can resize the client area, and WM_SIZE runs Layout, which comes back here.
        if (!(m_createStyle & WS_VSCROLL) || m_updatingBars) return;
        m_updatingBars = true;
        RECT fr = FormatRect();
        int page = std::max(1, static_cast<int>(fr.bottom - fr.top));
        // Shorter text or a taller window can leave the old scroll position past the end.
        m_scrollY = std::clamp(m_scrollY, 0, std::max(0, m_contentHeight - page));
        // The upper end of a scroll range is inclusive. Content of 500 and a page of 200 give the
        // range 0 to 499 and a last thumb position of 499 - 200 + 1 = 300, the same bound as the
        // clamp above.
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, m_contentHeight - 1),
                      static_cast<UINT>(page),
                      m_scrollY,
                      0};
        ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
        m_updatingBars = false;
    }

    // The one way to scroll: it clamps the target, so callers may overshoot in either direction.
    // The bar, the caret and the picture follow, and the parent is told just when the position
    // really changed.
    void ScrollTo(int y) {
        Layout();
        RECT fr = FormatRect();
        int page = std::max(1, static_cast<int>(fr.bottom - fr.top));
        y = std::clamp(y, 0, std::max(0, m_contentHeight - page));
        if (y == m_scrollY) return;
        m_scrollY = y;
        UpdateScrollBars();
        UpdateCaret();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        if (m_eventMask & ENM_SCROLL) NotifyCommand(m_hwnd, EN_VSCROLL);
    }

    int FirstVisibleLine() {
        Layout();
        // A line counts as visible while its bottom is below the upper edge, even when its top is
        // cut off.
        for (size_t k = 0; k < m_lines.size(); ++k)
            if (m_lines[k].top + m_lines[k].height > m_scrollY) return static_cast<int>(k);
        return 0;
    }

    // Moves by whole lines and aligns the target line's top with the upper edge, whatever the
    // heights of the lines passed. Negative counts go up.
    void ScrollLines(int lines) {
        Layout();
        int first =
            std::clamp(FirstVisibleLine() + lines, 0, std::max(0, static_cast<int>(m_lines.size()) - 1));
        ScrollTo(m_lines.empty() ? 0 : m_lines[static_cast<size_t>(first)].top);
    }

    void ScrollCaretIntoView() {
        Layout();
        RECT fr = FormatRect();
        int k = LineOf(m_active);
        const RichLine& l = m_lines[static_cast<size_t>(k)];
        int page = fr.bottom - fr.top;
        // Scrolls no further than needed. A line at 300 with height 20 in a page of 200 scrolls to
        // 300 + 20 - 200 = 120, which puts it at the bottom edge; a line above the view goes to
        // the top edge.
        if (l.top < m_scrollY)
            ScrollTo(l.top);
        else if (l.top + l.height > m_scrollY + page)
            ScrollTo(l.top + l.height - page);
    }

    void UpdateCaret() {
        // Windows has one caret per message queue, so creating it without the focus would take it
        // from another window.
        if (::GetFocus() != m_hwnd) return;
        Layout();
        int k = LineOf(m_active);
        // The caret is recreated each time, since its height follows the line. CreateCaret leaves
        // it hidden, so ShowCaret is needed again, and skipping that is how the caret stays hidden
        // while text is selected.
        POINT p = PosOf(m_active);
        ::CreateCaret(m_hwnd, nullptr, 1, m_lines[static_cast<size_t>(k)].height);
        ::SetCaretPos(p.x, p.y);
        if (SelMin() == SelMax()) ::ShowCaret(m_hwnd);
    }

    // ---- Formats -----------------------------------------------------------------------
    static void ApplyCf(CharFmt& f, const CHARFORMAT& cf) {
        // Changes just the attributes named in the mask and leaves the rest of f, so one call can
        // make mixed text bold without levelling sizes or colours.
        DWORD m = cf.dwMask;
        auto bit = [&](DWORD mask, DWORD effect) {
            if (m & mask) f.effects = (cf.dwEffects & effect) ? (f.effects | effect) : (f.effects & ~effect);
        };
        bit(CFM_BOLD, CFE_BOLD);
        bit(CFM_ITALIC, CFE_ITALIC);
        bit(CFM_UNDERLINE, CFE_UNDERLINE);
        bit(CFM_STRIKEOUT, CFE_STRIKEOUT);
        bit(CFM_PROTECTED, CFE_PROTECTED);
        bit(CFM_LINK, CFE_LINK);
        // CFM_COLOR covers both the colour value and the automatic flag, so they are updated
        // together; setting a plain colour switches the automatic one off.
        if (m & CFM_COLOR) {
            f.effects =
                (cf.dwEffects & CFE_AUTOCOLOR) ? (f.effects | CFE_AUTOCOLOR) : (f.effects & ~CFE_AUTOCOLOR);
            f.color = cf.crTextColor;
        }
        // There are 20 twips to a point, so this allows 1 to 1440 points.
        if (m & CFM_SIZE) f.height = std::clamp<LONG>(cf.yHeight, 20, 1440 * 20);
        if (m & CFM_OFFSET) f.offset = cf.yOffset;
        if (m & CFM_CHARSET) f.charset = cf.bCharSet;
        if (m & CFM_FACE) {
            // Bounded, because a caller may fill the whole array and leave no terminator.
            f.face.assign(cf.szFaceName, ::strnlen(cf.szFaceName, sizeof cf.szFaceName));
            f.pitch = cf.bPitchAndFamily;
        }
        // cbSize tells which structure the caller passed. The fields below lie past the end of the
        // smaller one and must not be read there.
        if (cf.cbSize >= sizeof(CHARFORMAT2)) {
            const auto& cf2 = static_cast<const CHARFORMAT2&>(cf);
            if (m & CFM_WEIGHT) f.weight = cf2.wWeight;
            if (m & CFM_BACKCOLOR) {
                f.effects = (cf.dwEffects & CFE_AUTOBACKCOLOR) ? (f.effects | CFE_AUTOBACKCOLOR)
                                                               : (f.effects & ~CFE_AUTOBACKCOLOR);
                f.back = cf2.crBackColor;
            }
        }
    }

    // Writes the fields whatever the mask says; the mask tells the caller which ones are valid.
    // cbSize must be set by the caller, as it decides whether the larger structure's fields are
    // written.
    static void FillCf(const CharFmt& f, CHARFORMAT& cf, DWORD mask) {
        cf.dwMask = mask;
        cf.dwEffects = f.effects;
        cf.yHeight = f.height;
        cf.yOffset = f.offset;
        cf.crTextColor = f.color;
        cf.bCharSet = f.charset;
        cf.bPitchAndFamily = f.pitch;
        std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
        // One byte is held back, so with the memset above the name is terminated even when it is
        // cut.
        std::memcpy(cf.szFaceName, f.face.data(), std::min(f.face.size(), sizeof cf.szFaceName - 1));
        if (cf.cbSize >= sizeof(CHARFORMAT2)) {
            auto& cf2 = static_cast<CHARFORMAT2&>(cf);
            cf2.wWeight = f.weight;
            cf2.crBackColor = f.back;
        }
    }

    BOOL SetCharFormat(WPARAM scope, const CHARFORMAT* cf) {
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return FALSE;
        if (scope == SCF_DEFAULT) {
            // Text with format 0 changes along without its cells being touched. Text that was
            // given a format keeps it.
            ApplyCf(m_default, *cf);
            ++m_defaultVersion;
            FlushFontCaches();
            Redraw();
            return TRUE;
        }
        // The whole text, unless the scope narrows it to the selection.
        int from = 0, to = Length();
        if (scope & SCF_SELECTION) {
            from = SelMin();
            to = SelMax();
            // Widens both ends to word boundaries, so a caret inside a word formats that word.
            if (scope & SCF_WORD) {
                while (from > 0 && IsWordChar(m_cells[static_cast<size_t>(from - 1)].ch)) --from;
                while (to < Length() && IsWordChar(m_cells[static_cast<size_t>(to)].ch)) ++to;
            }
            if (from == to) {
                // An empty selection: the format new text takes here.
                CharFmt f = Fmt(FormatsAt(from).first);
                ApplyCf(f, *cf);
                // With no cells to carry it, the format is kept for the first text that arrives.
                if (Length() == 0) m_tailCf = InternCf(f);
                return TRUE;
            }
        }
        // Maps each old format to its new one, so a long range with two formats is converted and
        // interned twice and not once per character.
        std::map<uint16_t, uint16_t> remap;
        for (int i = from; i < to; ++i) {
            uint16_t& c = m_cells[static_cast<size_t>(i)].cf;
            auto it = remap.find(c);
            if (it == remap.end()) {
                CharFmt f = Fmt(c);
                ApplyCf(f, *cf);
                it = remap.emplace(c, InternCf(f)).first;
            }
            c = it->second;
        }
        // Formatting everything includes the format kept for the end of the text.
        if (scope & SCF_ALL) {
            CharFmt f = Fmt(m_tailCf);
            ApplyCf(f, *cf);
            m_tailCf = InternCf(f);
        }
        m_layoutDirty = true;
        Redraw();
        return TRUE;
    }

    DWORD GetCharFormat(WPARAM scope, CHARFORMAT* cf) {
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return 0;
        if (scope == SCF_DEFAULT) {
            FillCf(m_default, *cf,
                   CFM_ALL | (cf->cbSize >= sizeof(CHARFORMAT2) ? CFM_WEIGHT | CFM_BACKCOLOR : 0));
            return cf->dwMask;
        }
        int from = SelMin(), to = SelMax();
        if (from == to) {
            // With no selection it reports the format that text typed here would take.
            FillCf(Fmt(FormatsAt(from).first), *cf, CFM_ALL);
            return cf->dwMask;
        }
        // Attributes that differ across the selection are left out of the mask.
        const CharFmt& first = Fmt(m_cells[static_cast<size_t>(from)].cf);
        // Weight and background are claimed just when the caller's structure has room for them.
        DWORD mask = CFM_ALL | (cf->cbSize >= sizeof(CHARFORMAT2) ? CFM_WEIGHT | CFM_BACKCOLOR : 0);
        for (int i = from + 1; i < to; ++i) {
            const CharFmt& f = Fmt(m_cells[static_cast<size_t>(i)].cf);
            // XOR leaves the effects in which the two formats differ. One differing character is
            // enough to clear the bit for the whole selection.
            if ((f.effects ^ first.effects) & CFE_BOLD) mask &= ~CFM_BOLD;
            if ((f.effects ^ first.effects) & CFE_ITALIC) mask &= ~CFM_ITALIC;
            if ((f.effects ^ first.effects) & CFE_UNDERLINE) mask &= ~CFM_UNDERLINE;
            if (f.color != first.color || ((f.effects ^ first.effects) & CFE_AUTOCOLOR)) mask &= ~CFM_COLOR;
            if (f.height != first.height) mask &= ~CFM_SIZE;
            if (f.face != first.face) mask &= ~CFM_FACE;
        }
        FillCf(first, *cf, mask);
        return mask;
    }

    static void ApplyPf(ParaFmt& f, const PARAFORMAT& pf) {
        DWORD m = pf.dwMask;
        if (m & PFM_STARTINDENT) f.start = pf.dxStartIndent;
        // This flag makes the value relative: a start of 720 and a change of 360 give 1080.
        if (m & PFM_OFFSETINDENT) f.start += pf.dxStartIndent;
        if (m & PFM_RIGHTINDENT) f.right = pf.dxRightIndent;
        if (m & PFM_OFFSET) f.offset = pf.dxOffset;
        if (m & PFM_ALIGNMENT) f.align = pf.wAlignment;
        if (m & PFM_TABSTOPS) {
            // Limits the count before it is used as a copy length, since both arrays hold
            // MAX_TAB_STOPS entries.
            f.tabCount = std::clamp<SHORT>(pf.cTabCount, 0, MAX_TAB_STOPS);
            std::copy(pf.rgxTabs, pf.rgxTabs + f.tabCount, f.tabs);
        }
        if (pf.cbSize >= sizeof(PARAFORMAT2)) {
            const auto& pf2 = static_cast<const PARAFORMAT2&>(pf);
            if (m & PFM_SPACEBEFORE) f.before = pf2.dySpaceBefore;
            if (m & PFM_SPACEAFTER) f.after = pf2.dySpaceAfter;
            // Value and rule change together, because the rule decides whether the value means
            // twips or twentieths of a line.
            if (m & PFM_LINESPACING) {
                f.spacing = pf2.dyLineSpacing;
                f.rule = pf2.bLineSpacingRule;
            }
        }
    }

    BOOL SetParaFormat(const PARAFORMAT* pf) {
        if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return FALSE;
        // Every paragraph the selection touches.
        int from = SelMin(), to = SelMax();
        while (from > 0 && m_cells[static_cast<size_t>(from - 1)].ch != kParagraph) --from;
        while (to < Length() && m_cells[static_cast<size_t>(to)].ch != kParagraph) ++to;
        if (to < Length()) ++to;  // the paragraph mark carries the paragraph's format too
        std::map<uint16_t, uint16_t> remap;
        // Converts each distinct format once. The same function serves the end-of-text format
        // below, so equal formats end in the same slot.
        auto convert = [&](uint16_t p) {
            auto it = remap.find(p);
            if (it == remap.end()) {
                ParaFmt f = m_pfs[p];
                ApplyPf(f, *pf);
                it = remap.emplace(p, InternPf(f)).first;
            }
            return it->second;
        };
        for (int i = from; i < to; ++i)
            m_cells[static_cast<size_t>(i)].pf = convert(m_cells[static_cast<size_t>(i)].pf);
        // The last paragraph (or an empty text) keeps its format in the end mark.
        bool touchesLast = true;
        // A mark at or after the selection's end means that it stops short of the last paragraph.
        // In "ab\rcd", selecting [0,1) finds the mark at 2, while [0,3) finds none and so includes
        // the last paragraph.
        for (int i = SelMax(); i < Length(); ++i)
            if (m_cells[static_cast<size_t>(i)].ch == kParagraph) {
                touchesLast = false;
                break;
            }
        if (touchesLast) m_tailPf = convert(m_tailPf);
        m_layoutDirty = true;
        Redraw();
        return TRUE;
    }

    DWORD GetParaFormat(PARAFORMAT* pf) const {
        if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
        // Reports the paragraph that holds the start of the selection; later ones are not
        // compared.
        const ParaFmt& f = ParaOf(SelMin());
        pf->dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS;
        pf->dxStartIndent = f.start;
        pf->dxRightIndent = f.right;
        pf->dxOffset = f.offset;
        pf->wAlignment = f.align;
        pf->cTabCount = f.tabCount;
        std::copy(f.tabs, f.tabs + MAX_TAB_STOPS, pf->rgxTabs);
        // The spacing fields exist just in the larger structure, so mask and fields are extended
        // together.
        if (pf->cbSize >= sizeof(PARAFORMAT2)) {
            auto& pf2 = static_cast<PARAFORMAT2&>(*pf);
            pf->dwMask |= PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
            pf2.dySpaceBefore = f.before;
            pf2.dySpaceAfter = f.after;
            pf2.dyLineSpacing = f.spacing;
            pf2.bLineSpacingRule = f.rule;
        }
        return pf->dwMask;
    }

    // ---- Streams -----------------------------------------------------------------------
    static std::string PlainFromRtf(const std::string& rtf) {
        // Reduces RTF to its text: groups, control words and escapes are consumed, and paragraphs
        // and tabs become single characters. The result is GBK bytes for ToCells.
        std::string out;
        // One flag per open group, telling whether its text is dropped. The first entry stands for
        // the level outside any group.
        std::vector<bool> skip{false};
        size_t i = 0, n = rtf.size();
        int ucSkip = 0;
        while (i < n) {
            char c = rtf[i];
            if (c == '{') {
                // A group inside a dropped one is dropped too.
                skip.push_back(skip.back());
                ++i;
                continue;
            }
            if (c == '}') {
                // The outermost entry stays, so surplus closing braces cannot leave skip.back()
                // without an element.
                if (skip.size() > 1) skip.pop_back();
                ++i;
                continue;
            }
            if (c == '\\') {
                if (i + 1 >= n) break;
                char d = rtf[i + 1];
                if (d == '\\' || d == '{' || d == '}') {
                    if (!skip.back()) out += d;
                    i += 2;
                    continue;
                }
                if (d == '\'') {
                    auto hex = [](char h) {
                        return std::isdigit(static_cast<unsigned char>(h))
                                   ? h - '0'
                                   : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10;
                    };
                    // "\'d6" is the byte 13 * 16 + 6 = 214. A double-byte character arrives as two
                    // such escapes, and ToCells joins the bytes later.
                    if (i + 3 < n && std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) &&
                        std::isxdigit(static_cast<unsigned char>(rtf[i + 3]))) {
                        if (!skip.back() && ucSkip == 0)
                            out += static_cast<char>(hex(rtf[i + 2]) * 16 + hex(rtf[i + 3]));
                        if (ucSkip > 0) --ucSkip;
                        i += 4;
                        continue;
                    }
                    // A broken escape: its hex digits are dropped with it.
                    i += 2;
                    while (i < n && std::isxdigit(static_cast<unsigned char>(rtf[i]))) ++i;
                    continue;
                }
                // "\*" marks a destination that readers may ignore, so the rest of this group is
                // dropped.
                if (d == '*') {
                    skip.back() = true;
                    i += 2;
                    continue;
                }
                // A control word is letters, an optional signed number and one optional space. In
                // "\fs24 Hi" j stops after "fs", k passes "24" and the space, and reading resumes
                // at "H".
                size_t j = i + 1;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                std::string word = rtf.substr(i + 1, j - i - 1);
                size_t k = j;
                if (k < n && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                    ++k;
                    while (k < n && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
                }
                // This single space ends the control word and is not text; a second one would be.
                if (k < n && rtf[k] == ' ') ++k;
                // A backslash before some other symbol is skipped together with that symbol.
                if (word.empty()) {
                    i = j + 1;
                    continue;
                }
                static const char* const kDestinations[] = {"fonttbl",   "colortbl", "stylesheet", "info",
                                                            "pict",      "header",   "footer",     "object",
                                                            "listtable", "themedata"};
                // These groups hold tables, pictures or page furniture, not body text. The flag
                // goes on the current group and ends with its closing brace.
                for (const char* dest : kDestinations)
                    if (word == dest) skip.back() = true;
                if (!skip.back()) {
                    if (word == "par" || word == "line")
                        out += '\r';
                    else if (word == "tab")
                        out += '\t';
                    else if (word == "u")
                        ucSkip = 1;  // the fallback character after \uN is dropped
                }
                i = k;
                continue;
            }
            // Line breaks in RTF source are layout of the file; "\par" and "\line" make the real
            // ones.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (!skip.back()) {
                if (ucSkip > 0)
                    --ucSkip;
                else
                    out += c;
            }
            ++i;
        }
        return out;
    }

    // Collects the whole stream first and inserts it in one step, so the parent gets one change
    // and RTF is parsed in one piece.
    LRESULT StreamIn(WPARAM format, EDITSTREAM* es) {
        if (!es || !es->pfnCallback) return 0;
        std::string data;
        std::vector<BYTE> buffer(4096);
        while (data.size() < kMaxStream) {
            LONG got = 0;
            DWORD error =
                es->pfnCallback(es->dwCookie, buffer.data(), static_cast<LONG>(buffer.size()), &got);
            // A callback error ends the reading but not the operation: what arrived before it is
            // still inserted, and the caller finds the code in dwError.
            if (error) {
                es->dwError = error;
                break;
            }
            if (got <= 0) break;
            // Capped at the buffer size, so a callback that reports too large a count cannot cause
            // a read past the buffer.
            data.append(reinterpret_cast<const char*>(buffer.data()),
                        static_cast<size_t>(std::min<LONG>(got, 4096)));
        }
        // RTF is recognised by its opening as well as by the flag, so plain text streamed with
        // SF_RTF is inserted as it is.
        if ((format & SF_RTF) && data.compare(0, 5, "{\\rtf") == 0) data = PlainFromRtf(data);
        if (format & SFF_SELECTION)
            Replace(SelMin(), SelMax(), data, false);
        else
            SetText(data);
        return Length();
    }

    LRESULT StreamOut(WPARAM format, EDITSTREAM* es) {
        if (!es || !es->pfnCallback) return 0;
        std::string text =
            (format & SFF_SELECTION) ? TextOf(SelMin(), SelMax(), true) : TextOf(0, Length(), true);
        // Wraps the text in a minimal RTF document, byte by byte: paragraph ends, escapes and hex
        // codes. Character and paragraph formats are not written.
        if (format & SF_RTF) {
            std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0 ";
            for (size_t i = 0; i < text.size(); ++i) {
                auto c = static_cast<unsigned char>(text[i]);
                if (c == '\r') {
                    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                    rtf += "\\par\r\n";
                } else if (c == '\\' || c == '{' || c == '}') {
                    rtf += '\\';
                    rtf += static_cast<char>(c);
                } else if (c >= 0x80) {
                    // Four characters such as "\'d6" and the terminator.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\'%02x", c);
                    rtf += hex;
                } else {
                    rtf += static_cast<char>(c);
                }
            }
            rtf += "}";
            text = std::move(rtf);
        }
        size_t done = 0;
        while (done < text.size()) {
            LONG chunk = static_cast<LONG>(std::min<size_t>(text.size() - done, 4096));
            LONG written = 0;
            DWORD error =
                es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(text.data() + done), chunk, &written);
            // A callback that accepts nothing ends the loop too, which would otherwise offer the
            // same bytes forever.
            if (error || written <= 0) {
                es->dwError = error;
                break;
            }
            // The callback may take less than it was offered; the next round starts at the first
            // byte not taken.
            done += static_cast<size_t>(written);
        }
        return static_cast<LRESULT>(done);
    }

    // ---- Input -------------------------------------------------------------------------
    bool OfferLink(UINT msg, WPARAM wParam, LPARAM lParam) {
        // Passes a mouse message over a link to the parent as EN_LINK, if it asked for those. A
        // true result means that the parent handled it, and most callers then drop the message.
        // lParam must hold client coordinates.
        if (!(m_eventMask & ENM_LINK)) return false;
        int i = CharUnder(RichPointOf(lParam));
        CHARRANGE range{};
        if (i < 0 || !LinkRange(i, &range)) return false;
        ENLINK link{};
        link.msg = msg;
        link.wParam = wParam;
        link.lParam = lParam;
        link.chrg = range;
        return NotifyParent(m_hwnd, EN_LINK, &link.nmhdr) != 0;
    }

    // A double-byte character counts as a word of its own; otherwise it walks back over ASCII word
    // characters. With "foo bar" and position 6 the result is 4. After a blank the position stays.
    int WordStart(int pos) const {
        if (pos > 0 && pos <= Length() && m_cells[static_cast<size_t>(pos - 1)].ch > 0xFF) return pos - 1;
        while (pos > 0 && IsWordChar(m_cells[static_cast<size_t>(pos - 1)].ch)) --pos;
        return pos;
    }
    // The counterpart to WordStart. A position past the end comes back unchanged, so callers clamp
    // the result, as MoveCaret does.
    int WordEnd(int pos) const {
        if (pos < Length() && m_cells[static_cast<size_t>(pos)].ch > 0xFF) return pos + 1;
        while (pos < Length() && IsWordChar(m_cells[static_cast<size_t>(pos)].ch)) ++pos;
        return pos;
    }

    void MoveCaret(int to, bool extend) {
        // Clamped before SetSel, which would read the -1 from a left arrow at the start of the
        // text as a request to drop the selection.
        to = std::clamp(to, 0, Length());
        SetSel(extend ? m_anchor : to, to);
        ScrollCaretIntoView();
        UpdateCaret();
    }

    void OnKeyDown(UINT vk) {
        bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        // The cases below index m_lines directly, so the layout must be current.
        Layout();
        switch (vk) {
            case VK_LEFT:
                // Without Shift an arrow key first collapses a selection to the edge on its side
                // and does not move beyond it.
                if (!shift && SelMin() != SelMax())
                    MoveCaret(SelMin(), false);
                else
                    MoveCaret(ctrl ? WordStart(std::max(0, m_active - 1)) : m_active - 1, shift);
                return;
            case VK_RIGHT:
                if (!shift && SelMin() != SelMax())
                    MoveCaret(SelMax(), false);
                else
                    MoveCaret(ctrl ? WordEnd(m_active + 1) : m_active + 1, shift);
                return;
            case VK_UP:
            case VK_DOWN: {
                int k = LineOf(m_active) + (vk == VK_UP ? -1 : 1);
                // Above the first line the caret goes to the start of the text, and below the last
                // line to its end.
                if (k < 0) {
                    MoveCaret(0, shift);
                    return;
                }
                if (k >= static_cast<int>(m_lines.size())) {
                    MoveCaret(Length(), shift);
                    return;
                }
                POINT p = PosOf(m_active);
                RECT fr = FormatRect();
                // Keeps the caret's x and aims one pixel below the target line's top, so
                // PosFromPoint picks the nearest character on that line.
                p.y = fr.top + m_lines[static_cast<size_t>(k)].top - m_scrollY + 1;
                MoveCaret(PosFromPoint(p), shift);
                return;
            }
            case VK_HOME:
                MoveCaret(ctrl ? 0 : m_lines[static_cast<size_t>(LineOf(m_active))].start, shift);
                return;
            case VK_END:
                MoveCaret(ctrl ? Length() : m_lines[static_cast<size_t>(LineOf(m_active))].end, shift);
                return;
            case VK_PRIOR:
            case VK_NEXT: {
                RECT fr = FormatRect();
                int page = fr.bottom - fr.top;
                // Scrolling first moves the caret's client position, and adding a page brings it
                // back to its old place on the screen. With a page of 200 and the caret at y = 50,
                // Page Down puts it at -150 and then at 50. The clamp holds it in view when the
                // text could scroll less.
                ScrollTo(m_scrollY + (vk == VK_PRIOR ? -page : page));
                POINT p = PosOf(m_active);
                p.y += vk == VK_PRIOR ? -page : page;
                p.y = std::clamp<LONG>(p.y, fr.top, fr.bottom - 1);
                MoveCaret(PosFromPoint(p), shift);
                return;
            }
            case VK_DELETE:
                if (ReadOnly()) return;
                // At the end of the text Replace clamps both ends to the same place and nothing
                // happens. Elsewhere one cell goes, which is a whole double-byte character or a
                // whole line end.
                if (SelMin() == SelMax())
                    Replace(m_active, m_active + 1, "", true);
                else
                    Replace(SelMin(), SelMax(), "", true);
                ScrollCaretIntoView();
                return;
            case 'A':
                if (ctrl) SetSel(0, Length());
                return;
            case 'C':
            case VK_INSERT:
                if (ctrl) Copy();
                return;
            case 'X':
                if (ctrl && !ReadOnly()) {
                    Copy();
                    Replace(SelMin(), SelMax(), "", true);
                }
                return;
            case 'V':
                if (ctrl && !ReadOnly()) Paste();
                return;
            default:
                return;
        }
    }

    void OnChar(UINT ch) {
        ch &= 0xFF;
        if (ReadOnly()) return;
        // A double-byte character arrives as two messages. The first byte waits in m_lead, and the
        // next byte completes it whatever its value, so this test comes before those for control
        // characters.
        if (m_lead) {
            char pair[2] = {static_cast<char>(m_lead), static_cast<char>(ch)};
            m_lead = 0;
            Replace(SelMin(), SelMax(), std::string_view(pair, 2), true);
            ScrollCaretIntoView();
            return;
        }
        if (platform::IsGbkLeadByte(static_cast<unsigned char>(ch))) {
            m_lead = static_cast<unsigned char>(ch);
            return;
        }
        // Backspace removes the selection, or else the one cell before the caret.
        if (ch == 8) {
            if (SelMin() != SelMax())
                Replace(SelMin(), SelMax(), "", true);
            else if (m_active > 0)
                Replace(m_active - 1, m_active, "", true);
            ScrollCaretIntoView();
            return;
        }
        if (ch == '\r') {
            if (!Multiline()) return;
            Replace(SelMin(), SelMax(), "\r", true);
            ScrollCaretIntoView();
            return;
        }
        // Ctrl shortcuts such as Ctrl+C also arrive here as control characters. OnKeyDown has
        // dealt with them, and they must not end up in the text.
        if (ch < 0x20 && ch != '\t') return;
        char c = static_cast<char>(ch);
        Replace(SelMin(), SelMax(), std::string_view(&c, 1), true);
        ScrollCaretIntoView();
    }

    void Copy() {
        // With nothing selected the clipboard keeps what it has.
        if (SelMin() == SelMax()) return;
        SetClipboardText(TextOf(SelMin(), SelMax(), true), m_hwnd);
    }

    void Paste() {
        std::string text;
        if (!ClipboardTextForPaste(m_hwnd, &text)) return;
        // Pasting counts as user input, so m_limit applies and the text takes the formats at the
        // insertion point.
        Replace(SelMin(), SelMax(), text, true);
        ScrollCaretIntoView();
    }

    // ---- Painting ----------------------------------------------------------------------
    void Redraw() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }

    void PaintTo(HDC dc) {
        Layout();
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        COLORREF back = m_useSysBack ? ::GetSysColor(COLOR_WINDOW) : m_back;
        // Covers the whole client area, margins included, which is why WM_ERASEBKGND has nothing
        // to do.
        FillSolid(dc, c, back);
        RECT fr = FormatRect();
        // The clip region and background mode are restored from this at the end, so the caller
        // gets its DC back as it was.
        int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
        ::SetBkMode(dc, TRANSPARENT);
        bool showSel = (::GetFocus() == m_hwnd || (Style() & ES_NOHIDESEL)) && !m_hideSel;
        // When the selection is hidden the range is [0,0), which contains no cell, so the loops
        // below need no extra test.
        int selA = showSel ? SelMin() : 0, selB = showSel ? SelMax() : 0;
        for (const RichLine& l : m_lines) {
            int top = fr.top + l.top - m_scrollY;
            // Lines are in order from top to bottom, so nothing after this one can be visible.
            if (top >= fr.bottom) break;
            if (top + l.height <= fr.top) continue;
            int i = l.start;
            while (i < l.end) {
                const RichCell& first = m_cells[static_cast<size_t>(i)];
                bool link = IsLink(i);
                bool sel = i >= selA && i < selB;
                // Gathers the longest run that one text call can draw: same format, same link
                // state, and wholly inside or outside the selection. A tab forms a run of its own,
                // since its width comes from the layout and not from the font.
                int j = i + 1;
                while (j < l.end) {
                    const RichCell& c2 = m_cells[static_cast<size_t>(j)];
                    if (c2.cf != first.cf || IsLink(j) != link || (j >= selA && j < selB) != sel ||
                        c2.ch == '\t')
                        break;
                    if (first.ch == '\t') break;
                    ++j;
                }
                const CharFmt& f = Fmt(first.cf);
                int x = fr.left + l.x0 + m_x[static_cast<size_t>(i)] - m_scrollX;
                const RichCell& last = m_cells[static_cast<size_t>(j - 1)];
                // The run's right edge comes from the layout, so the background rectangles meet
                // without gaps.
                int xEnd = fr.left + l.x0 + m_x[static_cast<size_t>(j - 1)] - m_scrollX +
                           CharWidth(last.ch, last.cf, IsLink(j - 1), m_x[static_cast<size_t>(j - 1)]);
                COLORREF ink = link ? RGB(0, 0, 255) : ((f.effects & CFE_AUTOCOLOR) ? m_autoText : f.color);
                if (sel) {
                    FillSolid(dc, RECT{x, top, xEnd, top + l.height}, skin::kSelection);
                    ink = skin::kSelectionText;
                } else if (!(f.effects & CFE_AUTOBACKCOLOR)) {
                    FillSolid(dc, RECT{x, top, xEnd, top + l.height}, f.back);
                }
                // A tab shows just its background; drawing it as text would give a glyph.
                if (first.ch != '\t') {
                    std::string run = TextOf(i, j, false);
                    HGDIOBJ oldFont = ::SelectObject(dc, FontOf(first.cf, link));
                    // A smaller font starts lower so that the baselines meet: with a line ascent
                    // of 20 and a font ascent of 12 it is drawn 8 pixels down. A positive offset
                    // then raises it.
                    Metrics m = MetricsOf(first.cf, link);
                    ::SetTextColor(dc, ink);
                    ::TextOut(dc, x, top + (l.ascent - m.ascent) - TwipsToPx(f.offset), run.data(),
                              static_cast<int>(run.size()));
                    ::SelectObject(dc, oldFont);
                }
                i = j;
            }
            // A selected paragraph mark shows as a small block after the line.
            if (l.paragraphEnd && l.end < Length() && l.end >= selA && l.end < selB) {
                int x = PosOf(l.end).x;
                FillSolid(dc, RECT{x, top, x + 4, top + l.height}, skin::kSelection);
            }
        }
        ::RestoreDC(dc, saved);
    }

    // The format behind index 0 in cells and in m_tailCf.
    CharFmt m_default;
    // Grows only. Entry 0 is a placeholder that keeps the indices aligned; Fmt reads m_default in
    // its place.
    std::vector<CharFmt> m_cfs;
    std::vector<ParaFmt> m_pfs;
    std::vector<RichCell> m_cells;
    // Character format for new text while the control is empty, and for the height of a final
    // empty line.
    uint16_t m_tailCf = 0;
    // Format of the last paragraph, which has no mark to carry it.
    uint16_t m_tailPf = 0;
    int m_defaultVersion = 0;
    // Owns its fonts; entries must be deleted before they are dropped.
    std::unordered_map<uint32_t, HFONT> m_fonts;
    std::unordered_map<uint32_t, Metrics> m_metrics;
    std::unordered_map<uint64_t, int> m_widths;
    std::vector<RichLine> m_lines;
    // For each cell its left edge, measured from the first character of its line, without x0 or
    // scrolling.
    std::vector<int> m_x;
    // Detected links as half-open ranges, sorted and disjoint.
    std::vector<CHARRANGE> m_links;
    bool m_layoutDirty = true;
    int m_contentHeight = 0;
    int m_scrollY = 0;
    int m_scrollX = 0;
    // The end of the selection that stays put while it is extended.
    int m_anchor = 0;
    // The moving end, where the caret is. Both ends are positions between characters, from 0 to
    // Length().
    int m_active = 0;
    // Counted in characters, not bytes. It restrains user input alone and does not shorten
    // existing text.
    int m_limit = kRichDefaultLimit;
    DWORD m_eventMask = 0;
    CHARRANGE m_lastReported{0, 0};
    bool m_modified = false;
    bool m_autoUrl = false;
    bool m_noWrap = false;
    bool m_hideSel = false;
    bool m_useSysBack = true;
    COLORREF m_back = RGB(255, 255, 255);
    COLORREF m_autoText = RGB(0, 0, 0);
    bool m_rectSet = false;
    RECT m_rect{};
    int m_marginLeft = 0;
    int m_marginRight = 0;
    bool m_selecting = false;
    bool m_updatingBars = false;
    // First byte of a double-byte character whose second byte has not arrived yet, or 0.
    unsigned char m_lead = 0;
    DWORD m_createStyle = 0;
    UINT m_options = 0;
};

LRESULT RichEditState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The first group that answers wins, so a message handled in two groups would reach just the
    // earlier one. An empty optional means "not mine", which a plain 0 could not express because 0
    // is a valid answer.
    for (auto group :
         {&RichEditState::WindowMessage, &RichEditState::MouseMessage, &RichEditState::SelectionMessage,
          &RichEditState::LineMessage, &RichEditState::FormatMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, text, font, painting, focus, keys and the clipboard.
std::optional<LRESULT> RichEditState::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // Kept because UpdateScrollBars decides by the style the window was created with.
            if (cs) m_createStyle = static_cast<DWORD>(cs->style);
            m_autoText = ::GetSysColor(COLOR_WINDOWTEXT);
            HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
            LOGFONT lf{};
            if (::GetObject(font, sizeof lf, &lf)) {
                m_default.face = lf.lfFaceName;
                // The height is used as a size whatever its sign; 0 leaves the choice to GDI, and
                // 12 pixels are assumed for it.
                m_default.height = PxToTwips(std::abs(lf.lfHeight) > 0 ? std::abs(lf.lfHeight) : 12);
            }
            LRESULT r = Default(msg, wParam, lParam);
            // The creation title becomes the initial text. The event mask is still 0, so the
            // parent gets no change notifications for it.
            if (cs && cs->lpszName) SetText(cs->lpszName);
            return r;
        }
        case WM_SETTEXT:
            Default(msg, wParam, lParam);
            SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            std::string text = TextOf(0, Length(), true);
            // wParam includes the terminator, so at most max - 1 bytes are copied. The cut moves
            // back to a character boundary, because half a double-byte character would corrupt the
            // end of the string.
            size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), static_cast<size_t>(max - 1)));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            // Converted the same way as for WM_GETTEXT, so that a buffer of this size plus one
            // holds the text. Line ends count as two bytes.
            return static_cast<LRESULT>(TextOf(0, Length(), true).size());
        case WM_SETFONT: {
            LOGFONT lf{};
            // The font's description is copied into the default format and the handle is not kept.
            // Text that has a format of its own keeps its look.
            if (wParam && ::GetObject(reinterpret_cast<HFONT>(wParam), sizeof lf, &lf)) {
                m_default.face = lf.lfFaceName;
                int px = std::abs(lf.lfHeight) > 0 ? std::abs(lf.lfHeight) : 12;
                m_default.height = PxToTwips(px);
                m_default.weight = static_cast<WORD>(lf.lfWeight ? lf.lfWeight : FW_NORMAL);
                // Replaces the four effects a font can express and leaves the others, such as the
                // automatic colours.
                m_default.effects =
                    (m_default.effects & ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT)) |
                    (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                    (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
                m_default.charset = lf.lfCharSet;
                ++m_defaultVersion;
                FlushFontCaches();
            }
            Default(msg, wParam, lParam);
            if (LOWORD(lParam)) Redraw();
            return 0;
        }
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { PaintTo(dc); });
        case WM_ERASEBKGND:
            return 1;
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, ::GetFocus() == m_hwnd)) return 0;
            return Default(msg, wParam, lParam);
        case WM_SIZE:
            m_layoutDirty = true;
            Redraw();
            // Lays out at once and does not wait for painting, so the scroll bar fits the new size
            // right away.
            Layout();
            return Default(msg, wParam, lParam);
        case WM_SETFOCUS:
            // Repaints too, because the selection may be shown just while the control has the
            // focus.
            UpdateCaret();
            Redraw();
            NotifyCommand(m_hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            ::DestroyCaret();
            Redraw();
            NotifyCommand(m_hwnd, EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // A multiline control asks for all keys, so a dialog does not take Enter or Tab for
            // itself.
            return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (Multiline() ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam));
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            if (!ReadOnly()) {
                Copy();
                Replace(SelMin(), SelMax(), "", true);
            }
            return 0;
        case WM_PASTE:
            if (!ReadOnly()) Paste();
            return 0;
        case WM_CLEAR:
            if (!ReadOnly()) Replace(SelMin(), SelMax(), "", true);
            return 0;
        case WM_UNDO:
        case EM_UNDO:
        case EM_REDO:
        case EM_CANUNDO:
        case EM_CANREDO:
            // No undo history is kept, so there is nothing to undo or redo.
            return 0;
        case EM_EMPTYUNDOBUFFER:
        case EM_SETUNDOLIMIT:
            return 0;
        default:
            return std::nullopt;
    }
}

// The pointer: selection drags, links, the cursor shape and the wheel.
std::optional<LRESULT> RichEditState::MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETCURSOR: {
            // WM_SETCURSOR carries no position, so the pointer is asked for and converted to
            // client coordinates.
            POINT p{};
            ::GetCursorPos(&p);
            ::ScreenToClient(m_hwnd, &p);
            int i = CharUnder(p);
            CHARRANGE r{};
            bool overLink = i >= 0 && LinkRange(i, &r);
            // The message's own lParam is a hit-test code, while OfferLink expects a point, so one
            // is packed here.
            if (overLink &&
                OfferLink(WM_SETCURSOR, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))))
                return TRUE;
            RECT c{};
            ::GetClientRect(m_hwnd, &c);
            // Over the border or a scroll bar the default handling picks the cursor.
            if (p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom) {
                ::SetCursor(::LoadCursor(nullptr, overLink ? IDC_HAND : IDC_IBEAM));
                return TRUE;
            }
            return Default(msg, wParam, lParam);
        }
        case WM_LBUTTONDOWN: {
            // The parent gets the click first. If it handles it, focus, caret and selection stay
            // as they are.
            if (OfferLink(msg, wParam, lParam)) return 0;
            ::SetFocus(m_hwnd);
            int pos = PosFromPoint(RichPointOf(lParam));
            bool shift = (wParam & MK_SHIFT) != 0;
            // Shift keeps the old anchor and extends the selection to the click.
            SetSel(shift ? m_anchor : pos, pos);
            // Together with the capture this makes a drag: moves are followed even outside the
            // window until the button goes up or the capture is lost.
            m_selecting = true;
            ::SetCapture(m_hwnd);
            UpdateCaret();
            return 0;
        }
        case WM_MOUSEMOVE:
            if (m_selecting) {
                SetSel(m_anchor, PosFromPoint(RichPointOf(lParam)));
                // Following the moving end is what scrolls the text when the drag goes past an
                // edge.
                ScrollCaretIntoView();
                UpdateCaret();
                return 0;
            }
            OfferLink(msg, wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (m_selecting) {
                // Cleared before the capture is released, since that sends WM_CAPTURECHANGED back
                // to this window.
                m_selecting = false;
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            }
            OfferLink(msg, wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Something else took the mouse, so no button-up may come to end the drag.
            m_selecting = false;
            return 0;
        case WM_LBUTTONDBLCLK: {
            if (OfferLink(msg, wParam, lParam)) return 0;
            int pos = PosFromPoint(RichPointOf(lParam));
            SetSel(WordStart(pos), WordEnd(pos));
            UpdateCaret();
            return 0;
        }
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            if (OfferLink(msg, wParam, lParam)) return 0;
            return Default(msg, wParam, lParam);
        case WM_MOUSEWHEEL: {
            // The high word is signed, positive when the wheel turns away from the user. One notch
            // down is -1, which scrolls 3 lines down. Less than a full notch rounds to 0.
            int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            ScrollLines(-3 * notches);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// The selection, the text it holds and the length limit.
std::optional<LRESULT> RichEditState::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETSEL: {
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin());
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax());
            // The result has 16 bits for each end, so larger positions are capped there; the two
            // pointers receive the full values.
            return MAKELRESULT(static_cast<WORD>(std::min(SelMin(), 0xFFFF)),
                               static_cast<WORD>(std::min(SelMax(), 0xFFFF)));
        }
        case EM_SETSEL:
            SetSel(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
            return 0;
        case EM_EXGETSEL:
            if (lParam) *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{SelMin(), SelMax()};
            return 0;
        case EM_EXSETSEL: {
            auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
            // Without a range nothing changes, and the current end of the selection is the answer.
            if (!r) return SelMax();
            SetSel(r->cpMin, r->cpMax);
            return SelMax();
        }
        case EM_GETSELTEXT: {
            auto* out = reinterpret_cast<LPSTR>(lParam);
            // The caller must provide room for the text and its terminator, as no size is passed.
            // Line ends are single "\r" here. A null buffer asks just for the length.
            std::string text = TextOf(SelMin(), SelMax(), false);
            if (out) {
                std::memcpy(out, text.data(), text.size());
                out[text.size()] = '\0';
            }
            return static_cast<LRESULT>(text.size());
        }
        case EM_SELECTIONTYPE:
            return SelMin() == SelMax() ? SEL_EMPTY
                                        : SEL_TEXT | (SelMax() - SelMin() > 1 ? SEL_MULTICHAR : 0);
        case EM_REPLACESEL:
            // A replacement by the program is held to the hard cap and not to the user's limit.
            Replace(SelMin(), SelMax(), lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
            return 0;
        case EM_HIDESELECTION:
            m_hideSel = wParam != 0;
            Redraw();
            return 0;
        case EM_GETTEXTRANGE: {
            auto* tr = reinterpret_cast<TEXTRANGE*>(lParam);
            if (!tr || !tr->lpstrText) return 0;
            // A negative end stands for the end of the text; TextOf clamps the rest. The buffer
            // must hold the range and a terminator.
            int to = tr->chrg.cpMax < 0 ? Length() : tr->chrg.cpMax;
            std::string text = TextOf(tr->chrg.cpMin, to, false);
            std::memcpy(tr->lpstrText, text.data(), text.size());
            tr->lpstrText[text.size()] = '\0';
            return static_cast<LRESULT>(text.size());
        }
        case EM_GETTEXTLENGTHEX: {
            auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
            DWORD flags = g ? g->flags : GTL_DEFAULT;
            // Counts characters, with a second one per line end if CRLF is asked for: "ab\rc"
            // gives 4 or 5. Without this flag the answer is in bytes.
            if (flags & GTL_NUMCHARS) {
                int n = Length();
                if (flags & GTL_USECRLF)
                    for (const RichCell& c : m_cells) n += c.ch == kParagraph ? 1 : 0;
                return n;
            }
            return static_cast<LRESULT>(TextOf(0, Length(), (flags & GTL_USECRLF) != 0).size());
        }
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT: {
            LPARAM n = msg == EM_LIMITTEXT ? static_cast<LPARAM>(wParam) : lParam;
            // Zero or less selects 65536, and the hard cap bounds the rest. Text already longer is
            // left alone.
            m_limit = n <= 0 ? 65536 : static_cast<int>(std::min<LPARAM>(n, kMaxChars));
            return 0;
        }
        case EM_GETLIMITTEXT:
            return m_limit;
        default:
            return std::nullopt;
    }
}

// Lines, scrolling and the positions of characters.
std::optional<LRESULT> RichEditState::LineMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_VSCROLL:
            return OnVScroll(wParam);
        case EM_GETLINECOUNT:
            Layout();
            return static_cast<LRESULT>(m_lines.size());
        case EM_LINEINDEX: {
            Layout();
            int k = static_cast<int>(static_cast<INT_PTR>(wParam));
            // A negative index asks for the line with the caret. A line past the last one gives
            // -1.
            if (k < 0) k = LineOf(m_active);
            if (k >= static_cast<int>(m_lines.size())) return -1;
            return m_lines[static_cast<size_t>(k)].start;
        }
        case EM_LINELENGTH: {
            Layout();
            // wParam is a character position, not a line number, and a negative one means the
            // caret. The paragraph mark is not counted.
            int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
            const RichLine& l = m_lines[static_cast<size_t>(LineOf(pos < 0 ? m_active : pos))];
            return l.end - l.start;
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR: {
            INT_PTR pos = msg == EM_LINEFROMCHAR ? static_cast<INT_PTR>(wParam) : lParam;
            return LineOf(pos < 0 ? m_active : static_cast<int>(pos));
        }
        case EM_GETLINE: {
            Layout();
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int k = static_cast<int>(wParam);
            if (!buffer || k < 0 || k >= static_cast<int>(m_lines.size())) return 0;
            WORD cap = 0;
            // The caller passes the capacity in the first two bytes of the buffer, so it is read
            // before the text overwrites it. No terminator is added; the result is the length.
            std::memcpy(&cap, buffer, sizeof cap);
            const RichLine& l = m_lines[static_cast<size_t>(k)];
            std::string text = TextOf(l.start, l.end, false);
            // The mark is returned as part of its line, but the last line of the text has none.
            if (l.paragraphEnd && l.end < Length()) text += '\r';
            size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), static_cast<size_t>(cap)));
            std::memcpy(buffer, text.data(), n);
            return static_cast<LRESULT>(n);
        }
        case EM_GETFIRSTVISIBLELINE:
            return FirstVisibleLine();
        case EM_LINESCROLL:
            ScrollLines(static_cast<int>(lParam));
            return TRUE;
        case EM_SCROLL: {
            // Taken before scrolling, so the result can say how many lines the view really moved,
            // which is 0 at either end of the text.
            int before = FirstVisibleLine();
            RECT fr = FormatRect();
            switch (wParam) {
                case SB_LINEUP:
                    ScrollLines(-1);
                    break;
                case SB_LINEDOWN:
                    ScrollLines(1);
                    break;
                case SB_PAGEUP:
                    ScrollTo(m_scrollY - (fr.bottom - fr.top));
                    break;
                case SB_PAGEDOWN:
                    ScrollTo(m_scrollY + (fr.bottom - fr.top));
                    break;
                default:
                    return 0;
            }
            return MAKELRESULT(static_cast<WORD>(std::abs(FirstVisibleLine() - before)), TRUE);
        }
        case EM_SCROLLCARET:
            ScrollCaretIntoView();
            return 0;
        case EM_POSFROMCHAR: {
            // The position comes in lParam and the point goes out through wParam.
            auto* out = reinterpret_cast<POINTL*>(wParam);
            if (!out) return 0;
            POINT p = PosOf(static_cast<int>(lParam));
            out->x = p.x;
            out->y = p.y;
            return 0;
        }
        case EM_CHARFROMPOS: {
            auto* p = reinterpret_cast<const POINTL*>(lParam);
            return p ? PosFromPoint(POINT{p->x, p->y}) : 0;
        }
        default:
            return std::nullopt;
    }
}

LRESULT RichEditState::OnVScroll(WPARAM wParam) {
    Layout();
    RECT fr = FormatRect();
    int page = fr.bottom - fr.top;
    // The height of the top line stands for a line in the paging below.
    int lineH = m_lines.empty() ? 16 : m_lines[static_cast<size_t>(FirstVisibleLine())].height;
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollLines(-1);
            break;
        case SB_LINEDOWN:
            ScrollLines(1);
            break;
        case SB_PAGEUP:
            // A page keeps one line of the old view for orientation: 200 pixels with 16-pixel
            // lines move by 184. A view lower than two lines still moves by at least one line.
            ScrollTo(m_scrollY - std::max(page - lineH, lineH));
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollY + std::max(page - lineH, lineH));
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            // Past the last valid position on purpose; ScrollTo clamps it.
            ScrollTo(m_contentHeight);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(ThumbPosition(m_hwnd, SB_VERT, wParam));
            break;
        default:
            break;
    }
    return 0;
}

// Options, formats, streams, search, the format rectangle and margins.
std::optional<LRESULT> RichEditState::FormatMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_SETREADONLY: {
            // The flag lives in the window style, which ReadOnly reads on each edit, so no copy
            // has to be kept in step.
            DWORD style = Style();
            ::SetWindowLong(m_hwnd, GWL_STYLE,
                            static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            return TRUE;
        }
        case EM_SETOPTIONS: {
            UINT flags = static_cast<UINT>(lParam);
            switch (wParam) {
                case ECOOP_SET:
                    m_options = flags;
                    break;
                case ECOOP_OR:
                    m_options |= flags;
                    break;
                case ECOOP_AND:
                    m_options &= flags;
                    break;
                case ECOOP_XOR:
                    m_options ^= flags;
                    break;
                default:
                    break;
            }
            // Two of the options have a style counterpart, and the style is what ReadOnly and
            // PaintTo look at.
            DWORD style = Style();
            style = (m_options & ECO_READONLY) ? (style | ES_READONLY) : (style & ~ES_READONLY);
            style = (m_options & ECO_NOHIDESEL) ? (style | ES_NOHIDESEL) : (style & ~ES_NOHIDESEL);
            ::SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
            return m_options;
        }
        case EM_GETOPTIONS:
            return m_options | ((Style() & ES_READONLY) ? ECO_READONLY : 0) |
                   ((Style() & ES_NOHIDESEL) ? ECO_NOHIDESEL : 0);
        case EM_SETEVENTMASK: {
            DWORD old = m_eventMask;
            m_eventMask = static_cast<DWORD>(lParam);
            return old;
        }
        case EM_GETEVENTMASK:
            return m_eventMask;
        case EM_SETBKGNDCOLOR: {
            // Returns the colour that was in effect, also when it was the system one.
            COLORREF old = m_useSysBack ? ::GetSysColor(COLOR_WINDOW) : m_back;
            m_useSysBack = wParam != 0;
            // Switching to the system colour leaves the stored one unchanged.
            if (!wParam) m_back = static_cast<COLORREF>(lParam);
            Redraw();
            return static_cast<LRESULT>(old);
        }
        case EM_SETCHARFORMAT:
            return SetCharFormat(wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
        case EM_GETCHARFORMAT:
            return GetCharFormat(wParam, reinterpret_cast<CHARFORMAT*>(lParam));
        case EM_SETPARAFORMAT:
            return SetParaFormat(reinterpret_cast<const PARAFORMAT*>(lParam));
        case EM_GETPARAFORMAT:
            return GetParaFormat(reinterpret_cast<PARAFORMAT*>(lParam));
        case EM_SETTARGETDEVICE:
            // No device with a line width of 1 turns wrapping off; other arguments turn it on
            // again.
            m_noWrap = !wParam && lParam == 1;
            m_layoutDirty = true;
            Redraw();
            return TRUE;
        case EM_AUTOURLDETECT:
            m_autoUrl = wParam != 0;
            // Detection runs inside Layout, and links use another font, so the lines have to be
            // rebuilt.
            m_layoutDirty = true;
            Redraw();
            return 0;
        case EM_GETAUTOURLDETECT:
            return m_autoUrl;
        case EM_STREAMIN:
            return StreamIn(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_STREAMOUT:
            return StreamOut(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_CANPASTE: {
            std::string text;
            return ClipboardText(&text) ? TRUE : FALSE;
        }
        case EM_PASTESPECIAL:
            if (!ReadOnly()) Paste();
            return 0;
        case EM_FINDTEXT:
        case EM_FINDTEXTEX:
            return FindText(msg, wParam, reinterpret_cast<FINDTEXTEX*>(lParam));
        case EM_SETRECT:
        case EM_SETRECTNP:
            if (lParam) {
                m_rect = *reinterpret_cast<const RECT*>(lParam);
                m_rectSet = true;
            } else {
                // A null rectangle goes back to the one computed from the client area, inset and
                // margins.
                m_rectSet = false;
            }
            m_layoutDirty = true;
            Redraw();
            return 0;
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect();
            return 0;
        case EM_SETMARGINS:
            // Each margin changes just when its flag is given. EC_USEFONTINFO becomes a fixed 2
            // pixels.
            if (wParam & EC_LEFTMARGIN) m_marginLeft = LOWORD(lParam) == EC_USEFONTINFO ? 2 : LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                m_marginRight = HIWORD(lParam) == EC_USEFONTINFO ? 2 : HIWORD(lParam);
            m_layoutDirty = true;
            Redraw();
            return 0;
        case EM_GETMARGINS:
            return MAKELONG(static_cast<WORD>(m_marginLeft), static_cast<WORD>(m_marginRight));
        case EM_REQUESTRESIZE:
        case EM_SETTEXTMODE:
        case EM_SHOWSCROLLBAR:
            return 0;
        case EM_GETTEXTMODE:
            return 2;  // rich text
        default:
            return std::nullopt;
    }
}

// EM_FINDTEXT and EM_FINDTEXTEX: the first match of the key in the range, searched down or up.
LRESULT RichEditState::FindText(UINT msg, WPARAM wParam, FINDTEXTEX* ft) {
    if (!ft || !ft->lpstrText) return -1;
    // The key is converted to cells, so whole characters are compared and a match cannot start in
    // the middle of a double-byte one. A "\r\n" in the key matches a single paragraph mark.
    std::vector<RichCell> key = ToCells(ft->lpstrText, 0, 0);
    if (key.empty()) return -1;
    bool matchCase = (wParam & FR_MATCHCASE) != 0;
    // EM_FINDTEXT searches downwards whatever the flags say; EM_FINDTEXTEX follows FR_DOWN.
    bool down = (wParam & FR_DOWN) != 0 || msg == EM_FINDTEXT;
    // Case is ignored for ASCII letters alone; other characters must be equal.
    auto same = [&](uint16_t a, uint16_t b) {
        if (a == b) return true;
        if (matchCase || a > 0x7F || b > 0x7F) return false;
        return std::tolower(a) == std::tolower(b);
    };
    int from = std::clamp<int>(ft->chrg.cpMin, 0, Length());
    int to = ft->chrg.cpMax < 0 ? Length() : std::clamp<int>(ft->chrg.cpMax, 0, Length());
    // An upward search may give its start after its end, so both loops work on the sorted bounds.
    int lo = std::min(from, to), hi = std::max(from, to);
    int klen = static_cast<int>(key.size());
    auto matchAt = [&](int i) {
        if (i < 0 || i + klen > Length()) return false;
        for (int k = 0; k < klen; ++k)
            if (!same(m_cells[static_cast<size_t>(i + k)].ch, key[static_cast<size_t>(k)].ch)) return false;
        // Both neighbours must be non-word characters or the edge of the text. They are looked up
        // in the whole text, even outside the search range.
        if (wParam & FR_WHOLEWORD) {
            if (i > 0 && IsWordChar(m_cells[static_cast<size_t>(i - 1)].ch)) return false;
            if (i + klen < Length() && IsWordChar(m_cells[static_cast<size_t>(i + klen)].ch)) return false;
        }
        return true;
    };
    if (down) {
        for (int i = lo; i + klen <= hi; ++i)
            if (matchAt(i)) {
                // Written just for EM_FINDTEXTEX: an EM_FINDTEXT caller passes the smaller
                // structure, which has no chrgText to write to.
                if (msg == EM_FINDTEXTEX) ft->chrgText = CHARRANGE{i, i + klen};
                return i;
            }
    } else {
        // Starts at the last place where the key still fits: an end of 20 and a key of 4 begin at
        // 16. If the key is longer than the range, the loop does not run.
        for (int i = hi - klen; i >= lo; --i)
            if (matchAt(i)) {
                if (msg == EM_FINDTEXTEX) ft->chrgText = CHARRANGE{i, i + klen};
                return i;
            }
    }
    return -1;
}

}  // namespace

void RegisterRichEditClasses() {
    // The four names share one state class and behave alike. CS_DBLCLKS is needed for
    // WM_LBUTTONDBLCLK, which selects words, to be sent at all.
    for (const char* name : {"RichEdit20A", "RichEdit20W", "RICHEDIT", "RichEdit50W"})
        RegisterControlClass(name, ControlWndProc<RichEditState>, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace platform::ui
