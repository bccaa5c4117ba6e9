/*
 * Implements the "Edit" window class: a text field that keeps its text as one GBK byte string and
 * cuts it into rows for drawing, hit testing and caret movement. Messages enter through Proc,
 * which offers them to four group handlers in turn and leaves the rest to the base class. Typing,
 * pasting and deleting meet in ReplaceSelection, which sets the new text and calls Changed; that
 * tells the parent and rebuilds the view. Positions are byte offsets into the text, and the row
 * table must be rebuilt after a change of text, font, width or style before anything looks up a
 * row.
 */
#include "platform/controls/Edit.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/user/BufferedPaint.h"
#include "platform/controls/Button.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

// Text limits count bytes, so a double-byte character uses up two. A field starts with this one;
// WM_NCCREATE raises a multi-line field to kMaxLimit, and EM_LIMITTEXT with 0 selects kMaxLimit
// too.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// One row on screen, as byte offsets into the text. After a hard break, next lies beyond end by
// the size of the break; after a soft break the two are equal. "ab\r\ncd" gives {0, 2, 4} and {4,
// 6, 6}. Paint and LineOf rely on this difference.
struct Line {
    size_t start;  // first byte
    size_t end;    // one past the last byte shown (line break excluded)
    size_t next;   // where the next line starts
};

// Bytes from 0x80 up count as word bytes, so a run of Chinese characters is one word. Pass the
// first byte of a character: the trail byte of a GBK pair can fall in the ASCII range and would be
// judged as a letter or a sign of its own.
bool IsWordByte(unsigned char c) {
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_';
}

// The state of one edit window. m_anchor is the fixed end of the selection and m_caret the moving
// one, in either order, so code that needs a range goes through SelMin and SelMax. m_lines
// describes m_text as of the last Layout and holds at least one row, which lets the methods index
// it without a check for emptiness.
class EditControl final : public ControlState {
public:
    explicit EditControl(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> TextMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- Layout -------------------------------------------------------------------------
    bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
    // Masking needs a single-line field, the style bit and a non-zero character together. Besides
    // the drawing, this decides whether Copy and Cut work: both refuse while the text is masked.
    bool Password() const { return !Multi() && (Style() & ES_PASSWORD) && m_passwordChar; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // Wrapping and horizontal scrolling exclude each other: when this is true, ScrollToCaret holds
    // m_xOffset at 0.
    bool Wraps() const { return Multi() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }

    // One memory DC is made on first use and kept until the destructor. The font is selected again
    // at each call because WM_SETFONT may have changed it since the last one.
    HDC MeasureDc() {
        if (!m_measureDc) m_measureDc = ::CreateCompatibleDC(nullptr);
        ::SelectObject(m_measureDc, ControlFont(m_hwnd));
        return m_measureDc;
    }

    int LineHeight() {
        TEXTMETRIC tm{};
        ::GetTextMetrics(MeasureDc(), &tm);
        // At least 1, since VisibleLines and HitTest divide by this value.
        return std::max<int>(1, tm.tmHeight);
    }

    // The formatting rectangle: the client area less the margins (and, single-line, centred).
    RECT FormatRect() {
        // A rectangle set through EM_SETRECT is used as it stands: margins and vertical centring
        // no longer apply.
        if (m_rectSet) return m_formatRect;
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        r.left += m_leftMargin;
        r.right -= m_rightMargin;
        if (!Multi()) {
            int h = LineHeight();
            // A 12-pixel line in a client area 20 high starts at 4 and ends at 16. When the line
            // is taller than the client area, the max keeps it at the top instead of moving it
            // above the edge.
            int top = r.top + std::max(0, (r.bottom - r.top - h) / 2);
            r.top = top;
            r.bottom = top + h;
        } else {
            r.top += 1;
        }
        // Margins wider than the window give a width of 0, not a negative one. Layout then does no
        // wrapping.
        if (r.right < r.left) r.right = r.left;
        return r;
    }

    // What is drawn for bytes [from, to): the password character per character, tabs as blanks.
    std::string Shown(size_t from, size_t to) const {
        // Unmasked text keeps its byte count, since a tab becomes exactly one blank, so offsets
        // into the result match offsets into m_text. Masked text does not: a double-byte character
        // becomes a single mask character, which is why Offsets measures that case separately.
        std::string out;
        if (Password()) {
            for (size_t i = from; i < to;) {
                out.push_back(static_cast<char>(m_passwordChar));
                i += platform::GbkCharLen(m_text, i);
            }
            return out;
        }
        out = m_text.substr(from, to - from);
        for (char& c : out) {
            if (c == '\t') c = ' ';
        }
        return out;
    }

    // Pixel offsets of every byte boundary of line bytes [from, to): result[k] is the x of byte from+k.
    std::vector<int> Offsets(size_t from, size_t to) {
        // Entry 0 is the left edge and the last entry is the full width, so an empty range gives a
        // single 0 and back() in TextWidth is valid. `from` has to be the start of a character, or
        // the steps by character length get out of phase.
        std::vector<int> x(to - from + 1, 0);
        if (to <= from) return x;
        HDC dc = MeasureDc();
        if (Password()) {
            SIZE one{};
            char pc = static_cast<char>(m_passwordChar);
            ::GetTextExtentPoint32(dc, &pc, 1, &one);
            int n = 0;
            for (size_t i = from; i < to;) {
                size_t len = platform::GbkCharLen(m_text, i);
                ++n;
                // Both bytes of a double-byte character get the position after its mask. With a
                // mask 6 pixels wide, one ASCII letter followed by one Chinese character gives 0,
                // 6, 12, 12.
                for (size_t b = 0; b < len && i + b < to; ++b) x[i + b - from + 1] = one.cx * n;
                i += len;
            }
            return x;
        }
        // Measuring the string that Paint draws, with tabs already turned into blanks, keeps the
        // caret and the selection in line with the glyphs.
        std::string shown = Shown(from, to);
        std::vector<int> dx(shown.size());
        ::GetTextExtentExPoint(dc, shown.c_str(), static_cast<int>(shown.size()), -1, nullptr, dx.data(),
                               nullptr);
        for (size_t k = 0; k < shown.size(); ++k) x[k + 1] = dx[k];
        // A double-byte character's lead byte is no boundary: it keeps the start position.
        for (size_t i = from; i < to;) {
            size_t len = platform::GbkCharLen(m_text, i);
            // For a 6-pixel letter followed by a 12-pixel Chinese character the result is 0, 6, 6,
            // 18: the offset between the two bytes repeats the character's start, so no position
            // appears halfway through it.
            if (len == 2 && i + 1 < to) x[i + 1 - from] = x[i - from];
            i += len;
        }
        return x;
    }

    int TextWidth(size_t from, size_t to) { return Offsets(from, to).back(); }

    // Rebuilds the row table from m_text. A single-line field is one row over the whole text. A
    // multi-line field is cut at each '\n', with a '\r' just before it left out of the shown part,
    // and long lines are cut again to the width when wrapping is on. Row numbers held from before
    // the call, such as m_firstLine, may be out of range afterwards; ScrollToCaret brings that one
    // back to the caret.
    void Layout() {
        m_lines.clear();
        if (!Multi()) {
            m_lines.push_back(Line{0, m_text.size(), m_text.size()});
            return;
        }
        RECT fr = FormatRect();
        int width = fr.right - fr.left;
        size_t pos = 0;
        for (;;) {
            size_t nl = m_text.find('\n', pos);
            size_t hardEnd = nl == std::string::npos ? m_text.size() : nl;
            size_t shownEnd = (hardEnd > pos && m_text[hardEnd - 1] == '\r') ? hardEnd - 1 : hardEnd;
            size_t next = nl == std::string::npos ? m_text.size() : nl + 1;
            if (Wraps() && width > 0 && shownEnd > pos) {
                // Soft breaks: fill each row, breaking after a blank when one is in the row.
                size_t start = pos;
                while (start < shownEnd) {
                    // Measured anew from the start of this row, so the offsets can be compared
                    // with the width directly.
                    std::vector<int> x = Offsets(start, shownEnd);
                    size_t fit = start;
                    for (size_t i = start; i < shownEnd;) {
                        size_t len = platform::GbkCharLen(m_text, i);
                        // The test i > start lets the first character of a row through even when
                        // it is wider than the row. Without it, fit would stay at start and the
                        // loop would never advance.
                        if (x[std::min(i + len, shownEnd) - start] > width && i > start) break;
                        i += len;
                        fit = i;
                    }
                    if (fit >= shownEnd) {
                        // The last row of a wrapped line takes `next` from the hard break, so the
                        // break's bytes belong to this row.
                        m_lines.push_back(Line{start, shownEnd, next});
                        break;
                    }
                    size_t brk = fit;
                    // Looks back for the last blank that fits and breaks after it, so the blank
                    // stays on the upper row. If 8 characters of "hello world" fit, fit is 8, the
                    // blank at 5 gives a break at 6, and the rows are "hello " and "world". A row
                    // without a blank is cut at fit, in the middle of the word.
                    for (size_t i = fit; i > start; --i) {
                        if (m_text[i - 1] == ' ') {
                            brk = i;
                            break;
                        }
                    }
                    brk = CharBoundaryAtOrBefore(m_text, brk);
                    if (brk <= start) brk = fit;
                    m_lines.push_back(Line{start, brk, brk});
                    start = brk;
                }
            } else {
                m_lines.push_back(Line{pos, shownEnd, next});
            }
            if (nl == std::string::npos) break;
            pos = next;
            if (pos == m_text.size()) {
                // Text that ends in a line break gets one more, empty row, so the caret has a
                // place after the break. "a\n" gives {0, 1, 2} and {2, 2, 2}.
                m_lines.push_back(Line{pos, pos, pos});
                break;
            }
        }
        if (m_lines.empty()) m_lines.push_back(Line{0, 0, 0});
    }

    // Finds the first row whose next lies beyond pos; the last row takes whatever is left,
    // including the end of the text. A position on a hard break stays with the row before the
    // break, while a position equal to a soft break goes to the row that starts there.
    int LineOf(size_t pos) const {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line& l = m_lines[i];
            bool last = i + 1 == m_lines.size();
            if (pos < l.next || last) {
                // A position at a soft break belongs to the next row.
                if (pos == l.end && l.next == l.end && !last && pos != l.start) continue;
                return static_cast<int>(i);
            }
        }
        return static_cast<int>(m_lines.size()) - 1;
    }

    // Counts whole rows only, and at least one, so Page Up and Page Down still move in a field
    // lower than a line.
    int VisibleLines() {
        RECT fr = FormatRect();
        return std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeight()));
    }

    // Client coordinates of a text position, with alignment and both scroll offsets applied; the
    // result lies outside the window when the position is scrolled out of view.
    POINT PosOf(size_t pos) {
        RECT fr = FormatRect();
        int li = LineOf(pos);
        const Line& l = m_lines[static_cast<size_t>(li)];
        // A position inside a "\r\n" is drawn at the end of the shown text, because the offsets do
        // not cover the break.
        size_t p = std::clamp(pos, l.start, l.end);
        int x = TextWidth(l.start, p);
        return POINT{fr.left + AlignOffset(l) + x - m_xOffset, fr.top + (li - m_firstLine) * LineHeight()};
    }

    int AlignOffset(const Line& l) {
        DWORD align = Style() & (ES_CENTER | ES_RIGHT);
        if (!align) return 0;
        RECT fr = FormatRect();
        int room = (fr.right - fr.left) - TextWidth(l.start, l.end);
        // Text wider than the field counts as left-aligned, so horizontal scrolling begins at its
        // first character. With 60 pixels to spare, centring gives 30 and right alignment 60.
        if (room <= 0) return 0;
        return align == ES_CENTER ? room / 2 : room;
    }

    // Turns a client point into the nearest character boundary. A point above or below the rows
    // goes to the closest row, and one left or right of the text goes to that end of the row, so
    // the result is a usable position for any point.
    size_t HitTest(POINT pt) {
        RECT fr = FormatRect();
        // A point above the rectangle means the row before the first visible one, which lets a
        // drag upwards scroll the text through MoveCaret. The -1 is written out because integer
        // division rounds towards zero: -3 / 12 would be 0 and name the first visible row.
        int li = Multi() ? m_firstLine +
                               static_cast<int>((pt.y - fr.top) >= 0 ? (pt.y - fr.top) / LineHeight() : -1)
                         : 0;
        li = std::clamp(li, 0, static_cast<int>(m_lines.size()) - 1);
        const Line& l = m_lines[static_cast<size_t>(li)];
        int x = pt.x - fr.left - AlignOffset(l) + m_xOffset;
        std::vector<int> xs = Offsets(l.start, l.end);
        size_t best = l.start;
        for (size_t i = l.start; i <= l.end;) {
            int here = xs[i - l.start];
            if (i == l.end) {
                if (x >= here) best = i;
                break;
            }
            size_t len = platform::GbkCharLen(m_text, i);
            int nextX = xs[std::min(i + len, l.end) - l.start];
            // The middle of a character divides before from after: for one that spans 20 to 30, x
            // = 24 lands before it and x = 25 after it.
            if (x < (here + nextX) / 2) {
                best = i;
                break;
            }
            i += len;
            best = i;
        }
        return std::min(best, l.end);
    }

    // ---- Scrolling and caret ------------------------------------------------------------
    void ScrollToCaret() {
        RECT fr = FormatRect();
        if (Multi()) {
            int li = LineOf(m_caret);
            int visible = VisibleLines();
            if (li < m_firstLine)
                m_firstLine = li;
            else if (li >= m_firstLine + visible)
                m_firstLine = li - visible + 1;
            m_firstLine = std::max(0, m_firstLine);
        }
        if (!Wraps()) {
            const Line& l = m_lines[static_cast<size_t>(LineOf(m_caret))];
            int x = AlignOffset(l) + TextWidth(l.start, std::clamp(m_caret, l.start, l.end));
            int width = fr.right - fr.left;
            // Scrolls past the caret by a quarter of the width, so that typing on does not scroll
            // at each character. With a width of 100 and the caret at 130, the offset becomes 55
            // and the caret appears at 75.
            if (x - m_xOffset > width - 1) m_xOffset = x - width + std::max(1, width / 4);
            if (x < m_xOffset) m_xOffset = std::max(0, x - std::max(0, width / 4));
            if (m_xOffset > 0 && !Multi()) {
                int total = TextWidth(0, m_text.size());
                // Takes back scrolling that would leave unused space on the right of a single-line
                // field. In the case of width 100 with the text ending at the caret at 130, the
                // offset 55 becomes 31; the extra pixel keeps the caret inside the field.
                if (total - m_xOffset < width) m_xOffset = std::max(0, total - width + 1);
            }
        } else {
            m_xOffset = 0;
        }
        UpdateScrollBars();
    }

    void UpdateCaret() {
        // The system caret belongs to the window with the focus. Moving it from here without the
        // focus would shift the caret of another control.
        if (::GetFocus() != m_hwnd) return;
        POINT p = PosOf(m_caret);
        ::SetCaretPos(p.x, p.y);
    }

    // With a range of 0 to rows - 1 and a page of the visible rows, the thumb stops at rows -
    // visible, the same limit that Scroll uses for m_firstLine. The horizontal bar follows the
    // same scheme in pixels. Finding the widest row measures the entire text, so this is costly
    // for long texts with WS_HSCROLL.
    void UpdateScrollBars() {
        DWORD style = Style();
        if (style & WS_VSCROLL) {
            SCROLLINFO si{sizeof si,
                          SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                          0,
                          static_cast<int>(m_lines.size()) - 1,
                          static_cast<UINT>(VisibleLines()),
                          m_firstLine,
                          0};
            ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
        }
        if (style & WS_HSCROLL) {
            int widest = 0;
            for (const Line& l : m_lines) widest = std::max(widest, TextWidth(l.start, l.end));
            RECT fr = FormatRect();
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,     0,
                          widest,    static_cast<UINT>(std::max<LONG>(1, fr.right - fr.left)), m_xOffset,
                          0};
            ::SetScrollInfo(m_hwnd, SB_HORZ, &si, TRUE);
        }
    }

    // The order matters: the rows come first because scrolling looks up the caret's row, and the
    // caret is placed last because its pixel position depends on the scroll offsets.
    void Refresh() {
        Layout();
        ScrollToCaret();
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        UpdateCaret();
    }

    // ---- Editing ------------------------------------------------------------------------
    size_t SelMin() const { return std::min(m_anchor, m_caret); }
    size_t SelMax() const { return std::max(m_anchor, m_caret); }

    // Accepts any offsets: each is limited to the text's length and moved back to the start of a
    // character, so neither end can split a double-byte pair. The order of the two is kept, with
    // `caret` as the end that further extension moves. The rows are not rebuilt, since the text
    // stays the same.
    void SetSelection(size_t anchor, size_t caret, bool scroll = true) {
        m_anchor = CharBoundaryAtOrBefore(m_text, std::min(anchor, m_text.size()));
        m_caret = CharBoundaryAtOrBefore(m_text, std::min(caret, m_text.size()));
        if (scroll) ScrollToCaret();
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        UpdateCaret();
    }

    void Beep() { ::MessageBeep(0xFFFFFFFF); }

    // Replaces the selection with `insert`. honorLimit: the text limit applies (user input and
    // EM_REPLACESEL). Returns false when nothing could be inserted.
    bool ReplaceSelection(std::string insert, bool canUndo, bool notify, bool honorLimit) {
        size_t from = SelMin(), to = SelMax();
        if (honorLimit) {
            // The selected bytes are about to go, so they count as free: 10 bytes with 3 selected
            // and a limit of 8 leave room for 1. The comparison comes first because WM_SETTEXT
            // ignores the limit; with text already over it, the unsigned subtraction would wrap to
            // a huge number.
            size_t room = m_limit > m_text.size() - (to - from) ? m_limit - (m_text.size() - (to - from)) : 0;
            if (insert.size() > room) {
                // Keeps as many whole characters as fit. When nothing is left but there is a
                // selection, the method carries on and the selection is still removed.
                insert.resize(CharBoundaryAtOrBefore(insert, room));
                NotifyCommand(m_hwnd, EN_MAXTEXT);
                if (insert.empty() && from == to) return false;
            }
        }
        std::string candidate = m_text.substr(0, from) + insert + m_text.substr(to);
        // A single-line field without ES_AUTOHSCROLL takes no more than it can show.
        if (honorLimit && !Multi() && !(Style() & ES_AUTOHSCROLL) && !insert.empty()) {
            // TextWidth measures m_text, so the candidate is put in its place for the measurement
            // and the old text restored before any notification goes out. The parent therefore
            // never sees text that was refused.
            std::string saved = std::move(m_text);
            m_text = candidate;
            RECT fr = FormatRect();
            bool fits = TextWidth(0, m_text.size()) <= fr.right - fr.left;
            m_text = std::move(saved);
            if (!fits) {
                NotifyCommand(m_hwnd, EN_MAXTEXT);
                return false;
            }
        }
        if (canUndo) {
            // Saves the state from before the edit, and so must run before m_text is replaced.
            // There is one level, overwritten by each undoable edit; as typed characters arrive
            // one at a time, Undo takes back just the last of them.
            m_undoText = m_text;
            m_undoAnchor = m_anchor;
            m_undoCaret = m_caret;
            m_canUndo = true;
        }
        m_text = std::move(candidate);
        m_anchor = m_caret = from + insert.size();
        m_modified = true;
        Changed(notify);
        return true;
    }

    // Sends EN_UPDATE before the view is rebuilt and EN_CHANGE after it.
    void Changed(bool notify) {
        HWND self = m_hwnd;
        if (notify) NotifyCommand(self, EN_UPDATE);
        // The parent may destroy the window while it handles EN_UPDATE. The handle is kept in a
        // local variable so that this test and the later notification do not read it from the
        // object.
        if (!::IsWindow(self)) return;
        Refresh();
        if (notify) NotifyCommand(self, EN_CHANGE);
    }

    // Brings incoming text into the form this field stores. It serves the initial caption,
    // WM_SETTEXT, typing, pasting and EM_REPLACESEL alike. Digits are not checked here, so
    // ES_NUMBER restricts typing and pasting but not text set by the program.
    std::string Filter(std::string text) {
        DWORD style = Style();
        if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
            if (style & ES_UPPERCASE)
                platform::MakeUpperGbk(text.data(), text.size());
            else
                platform::MakeLowerGbk(text.data(), text.size());
        }
        if (!Multi()) {
            // A single-line field keeps only its first line.
            size_t nl = text.find_first_of("\r\n");
            // Cuts at the first '\r' or '\n': "ab\r\ncd" becomes "ab".
            if (nl != std::string::npos) text.resize(nl);
        }
        return text;
    }

    // The path for typed characters. A double-byte character must arrive as one string of both
    // bytes: given singly, each would be filtered, checked against the limit and stored on its
    // own.
    void InsertTyped(std::string bytes) {
        if (ReadOnly()) {
            Beep();
            return;
        }
        if (Style() & ES_NUMBER) {
            for (char c : bytes) {
                if (c < '0' || c > '9') {
                    Beep();
                    return;
                }
            }
        }
        if (!ReplaceSelection(Filter(std::move(bytes)), true, true, true)) Beep();
    }

    void DeleteRange(size_t from, size_t to) {
        if (ReadOnly()) {
            Beep();
            return;
        }
        if (from >= to) return;
        // Selecting the range and replacing it with nothing reuses the one editing path. It also
        // means that the undo state records the range as selected, so undoing a Backspace brings
        // the character back highlighted.
        m_anchor = from;
        m_caret = to;
        ReplaceSelection(std::string(), true, true, false);
    }

    void Copy() {
        if (Password() || SelMin() == SelMax()) return;
        SetClipboardText(m_text.substr(SelMin(), SelMax() - SelMin()), m_hwnd);
    }

    void Cut() {
        if (Password() || ReadOnly() || SelMin() == SelMax()) return;
        Copy();
        DeleteRange(SelMin(), SelMax());
    }

    // A read-only field ignores the request silently, whereas typing into one beeps.
    void Paste() {
        if (ReadOnly()) return;
        std::string text;
        if (!ClipboardTextForPaste(m_hwnd, &text)) return;
        text = Filter(std::move(text));
        // Checked after filtering, so only what would really be stored counts: "12\r\nabc" pasted
        // into a single-line number field has become "12" and is accepted. One character other
        // than a digit rejects the whole paste.
        if (Style() & ES_NUMBER) {
            for (char c : text) {
                if (c < '0' || c > '9') {
                    Beep();
                    return;
                }
            }
        }
        ReplaceSelection(std::move(text), true, true, true);
    }

    void Undo() {
        if (!m_canUndo || ReadOnly()) return;
        // The saved state is copied out first because the lines below overwrite it with the
        // present one. After typing "c" behind "ab", the first Undo gives "ab" and the second
        // gives "abc" again.
        std::string text = m_undoText;
        size_t anchor = m_undoAnchor, caret = m_undoCaret;
        // Undo is itself undoable, as a single level swaps back and forth.
        m_undoText = m_text;
        m_undoAnchor = m_anchor;
        m_undoCaret = m_caret;
        m_text = std::move(text);
        m_anchor = std::min(anchor, m_text.size());
        m_caret = std::min(caret, m_text.size());
        m_modified = true;
        Changed(true);
    }

    // One character left or right; a line break "\r\n" counts as one.
    size_t PrevPos(size_t pos) const {
        size_t p = PrevCharStart(m_text, pos);
        if (p > 0 && m_text[p] == '\n' && m_text[p - 1] == '\r') --p;
        return p;
    }
    size_t NextPos(size_t pos) const {
        // Without this, Right and Delete would stop between '\r' and '\n', and Delete could leave
        // half a line break behind. PrevPos does the same for Left and Backspace.
        if (pos + 1 < m_text.size() && m_text[pos] == '\r' && m_text[pos + 1] == '\n') return pos + 2;
        return NextCharEnd(m_text, pos);
    }

    // Skips what lies between words, then the word itself, and ends at the word's start. In "foo
    // bar" it goes from 7 to 4 and from 4 to 0.
    size_t WordLeft(size_t pos) const {
        while (pos > 0) {
            size_t prev = PrevCharStart(m_text, pos);
            if (IsWordByte(static_cast<unsigned char>(m_text[prev]))) break;
            pos = prev;
        }
        while (pos > 0) {
            size_t prev = PrevCharStart(m_text, pos);
            if (!IsWordByte(static_cast<unsigned char>(m_text[prev]))) break;
            pos = prev;
        }
        return pos;
    }

    // Goes past the rest of the word and the gap after it, to the start of the next word: from 0
    // in "foo bar" to 4.
    size_t WordRight(size_t pos) const {
        while (pos < m_text.size() && IsWordByte(static_cast<unsigned char>(m_text[pos])))
            pos = NextCharEnd(m_text, pos);
        while (pos < m_text.size() && !IsWordByte(static_cast<unsigned char>(m_text[pos])))
            pos = NextCharEnd(m_text, pos);
        return pos;
    }

    void MoveCaret(size_t pos, bool extend) {
        if (extend)
            SetSelection(m_anchor, pos);
        else
            SetSelection(pos, pos);
    }

    // Finds the boundary in the target row nearest to the caret's x, and stays in the first or
    // last row when the move would go beyond it. The x is measured afresh from the caret on each
    // call; no column is remembered between moves.
    size_t VerticalMove(int lines) {
        int li = LineOf(m_caret);
        const Line& cur = m_lines[static_cast<size_t>(li)];
        int x = TextWidth(cur.start, std::clamp(m_caret, cur.start, cur.end));
        int target = std::clamp(li + lines, 0, static_cast<int>(m_lines.size()) - 1);
        const Line& l = m_lines[static_cast<size_t>(target)];
        std::vector<int> xs = Offsets(l.start, l.end);
        size_t best = l.start;
        for (size_t i = l.start; i < l.end;) {
            size_t len = platform::GbkCharLen(m_text, i);
            int mid = (xs[i - l.start] + xs[std::min(i + len, l.end) - l.start]) / 2;
            if (x <= mid) break;
            i += len;
            best = i;
        }
        return best;
    }

    // m_dialogMode is set once a WM_GETDLGCODE arrives with a key message, the sign that a dialog
    // manager handles this control's keys, and it stays set. Outside a dialog, Enter, Tab and
    // Escape therefore keep their plain meaning.
    bool InDialogMode() const { return m_dialogMode && ::GetParent(m_hwnd); }

    void OnKeyDown(UINT vk) {
        bool shift = ::GetKeyState(VK_SHIFT) < 0;
        bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        size_t collapsed = 0;
        bool hasSel = SelMin() != SelMax();
        switch (vk) {
            case VK_LEFT:
                // Plain Left or Right with a selection drops the selection and puts the caret at
                // its near end, without moving a character further. With Shift or Ctrl the move
                // starts from the caret itself.
                if (!shift && hasSel && !ctrl)
                    collapsed = SelMin();
                else
                    collapsed = ctrl ? WordLeft(m_caret) : PrevPos(m_caret);
                MoveCaret(collapsed, shift);
                break;
            case VK_RIGHT:
                if (!shift && hasSel && !ctrl)
                    collapsed = SelMax();
                else
                    collapsed = ctrl ? WordRight(m_caret) : NextPos(m_caret);
                MoveCaret(collapsed, shift);
                break;
            case VK_UP:
                if (!Multi())
                    MoveCaret(PrevCharStart(m_text, m_caret), shift);
                else
                    MoveCaret(VerticalMove(-1), shift);
                break;
            case VK_DOWN:
                if (!Multi())
                    MoveCaret(NextCharEnd(m_text, m_caret), shift);
                else
                    MoveCaret(VerticalMove(1), shift);
                break;
            case VK_PRIOR:
                if (Multi()) MoveCaret(VerticalMove(-VisibleLines()), shift);
                break;
            case VK_NEXT:
                if (Multi()) MoveCaret(VerticalMove(VisibleLines()), shift);
                break;
            case VK_HOME:
                MoveCaret(ctrl ? 0 : m_lines[static_cast<size_t>(LineOf(m_caret))].start, shift);
                break;
            case VK_END:
                MoveCaret(ctrl ? m_text.size() : m_lines[static_cast<size_t>(LineOf(m_caret))].end, shift);
                break;
            case VK_DELETE:
                if (shift)
                    Cut();
                else if (hasSel)
                    DeleteRange(SelMin(), SelMax());
                else
                    DeleteRange(m_caret, NextPos(m_caret));
                break;
            case VK_INSERT:
                if (ctrl)
                    Copy();
                else if (shift)
                    Paste();
                break;
            case VK_RETURN:
                if (Multi() && !(Style() & ES_WANTRETURN) && InDialogMode()) {
                    // In a dialog the Enter key belongs to the default button.
                    m_swallowChar = '\r';
                    HWND dlg = ::GetParent(m_hwnd);
                    LRESULT def = ::SendMessage(dlg, DM_GETDEFID, 0, 0);
                    // The low word is a valid id only when the high word carries DC_HASDEFID;
                    // otherwise IDOK stands in. A disabled default button swallows the key, while
                    // an id without a control still sends the command, with a null handle.
                    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                    HWND button = ::GetDlgItem(dlg, id);
                    if (!button || ::IsWindowEnabled(button))
                        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                                      reinterpret_cast<LPARAM>(button));
                }
                break;
            case VK_TAB:
                if (Multi() && InDialogMode()) {
                    if (ctrl) {
                        InsertTyped("\t");
                    } else {
                        // Multi-line fields claim all keys in WM_GETDLGCODE, so moving the focus
                        // on Tab has to be done here. A wParam of 1 asks for the previous control
                        // and 0 for the next; Ctrl+Tab is the way to enter a tab.
                        m_swallowChar = '\t';
                        ::SendMessage(::GetParent(m_hwnd), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
                    }
                }
                break;
            case VK_ESCAPE:
                if (Multi() && InDialogMode()) {
                    m_swallowChar = 0x1B;
                    ::PostMessage(::GetParent(m_hwnd), WM_CLOSE, 0, 0);
                }
                break;
            default:
                break;
        }
    }

    void OnChar(UINT ch) {
        // Drops the one character that belongs to a key already handled in OnKeyDown. Any other
        // character clears the mark, so it cannot eat a later, unrelated key.
        if (m_swallowChar && ch == m_swallowChar) {
            m_swallowChar = 0;
            return;
        }
        m_swallowChar = 0;
        auto byte = static_cast<unsigned char>(ch & 0xFF);
        // A double-byte character arrives as two WM_CHAR messages: for D6 D0, the first byte is
        // kept in m_pendingLead and the second completes the pair. This has to come before the
        // switch and the ASCII handling, because a trail byte may have the value of an ordinary
        // letter.
        if (m_pendingLead) {
            unsigned char lead = m_pendingLead;
            m_pendingLead = 0;
            if (platform::IsGbkTrailByte(byte)) {
                if (Style() & ES_NUMBER) {
                    Beep();
                    return;
                }
                InsertTyped(std::string{static_cast<char>(lead), static_cast<char>(byte)});
                return;
            }
            // A lone lead byte is dropped; the byte that followed it is taken on its own.
        }
        switch (byte) {
            case 0x08:  // Backspace
                if (SelMin() != SelMax())
                    DeleteRange(SelMin(), SelMax());
                else if (m_caret > 0)
                    DeleteRange(PrevPos(m_caret), m_caret);
                return;
            case 0x01:
                SetSelection(0, m_text.size());
                return;  // Ctrl+A
            case 0x03:
                Copy();
                return;  // Ctrl+C
            case 0x16:
                Paste();
                return;  // Ctrl+V
            case 0x18:
                Cut();
                return;  // Ctrl+X
            case 0x1A:
                Undo();
                return;  // Ctrl+Z
            case '\r':
                // Enter is stored as the pair "\r\n", which Layout, PrevPos and NextPos treat as
                // one break.
                if (Multi()) InsertTyped("\r\n");
                return;
            case '\n':
                return;
            case '\t':
                if (Multi()) InsertTyped("\t");
                return;
            default:
                break;
        }
        if (byte < 0x20 || byte == 0x7F) return;
        if (platform::IsGbkLeadByte(byte)) {
            m_pendingLead = byte;
            return;
        }
        InsertTyped(std::string(1, static_cast<char>(byte)));
    }

    // Fills the whole client area and draws the visible rows. Since WM_ERASEBKGND erases nothing,
    // any part left unfilled here would keep its old pixels.
    void Paint(HDC dc) {
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        bool grey = ReadOnly() || !Enabled();
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        // A read-only or disabled field keeps a white background unless its parent chose one.
        if (grey && brush == ::GetSysColorBrush(COLOR_BTNFACE)) {
            // The button-face brush is taken as the sign that the parent chose no colour. A
            // read-only field that is enabled then turns white; a disabled one goes back to the
            // button face in the next line.
            brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            if (!Enabled()) brush = ::GetSysColorBrush(COLOR_BTNFACE);
        }
        ::FillRect(dc, &client, brush);
        // Read after ControlColorBrush, because the parent may set the DC's text colour while it
        // answers the colour message.
        COLORREF textColor = Enabled() ? ::GetTextColor(dc) : skin::kTextDisabled;
        RECT fr = FormatRect();
        // Keeps text that is scrolled sideways out of the margins. SelectClipRgn works on a copy,
        // so the region can be deleted at once.
        HRGN clip = ::CreateRectRgn(fr.left, client.top, fr.right, client.bottom);
        ::SelectClipRgn(dc, clip);
        ::DeleteObject(clip);
        ::SetBkMode(dc, TRANSPARENT);
        bool showSel = SelMin() != SelMax() && (::GetFocus() == m_hwnd || (Style() & ES_NOHIDESEL));
        int lh = LineHeight();
        // One row more than the whole ones, so a row cut off at the bottom is drawn as well.
        int visible = Multi() ? VisibleLines() + 1 : 1;
        for (int li = m_firstLine; li < static_cast<int>(m_lines.size()) && li < m_firstLine + visible;
             ++li) {
            const Line& l = m_lines[static_cast<size_t>(li)];
            int y = fr.top + (li - m_firstLine) * lh;
            int x0 = fr.left + AlignOffset(l) - m_xOffset;
            std::vector<int> xs = Offsets(l.start, l.end);
            std::string shown = Shown(l.start, l.end);
            ::SetTextColor(dc, textColor);
            ::TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
            if (showSel) {
                size_t a = std::clamp(SelMin(), l.start, l.end), b = std::clamp(SelMax(), l.start, l.end);
                // True when the selection runs over this row's hard break. The bar is then 4
                // pixels longer, which makes a selected empty line visible; a soft break has next
                // equal to end and gets no such mark.
                bool breakSelected = SelMin() <= l.end && SelMax() > l.end && l.next > l.end;
                if (a < b || breakSelected) {
                    int xa = x0 + xs[a - l.start], xb = x0 + xs[b - l.start] + (breakSelected ? 4 : 0);
                    RECT sel{xa, y, xb, y + lh};
                    FillSolid(dc, sel, ::GetSysColor(COLOR_HIGHLIGHT));
                    if (a < b) {
                        // The row has already been drawn in the normal colour; the selected part
                        // is painted over it at the offset taken from the same table, so the
                        // glyphs fall on the same pixels.
                        std::string part = Shown(a, b);
                        ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
                        ::TextOut(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
                    }
                }
            }
        }
        ::SelectClipRgn(dc, nullptr);
        ::SelectObject(dc, oldFont);
    }

    // Moves the view and leaves the caret's text position alone, so the caret may end up out of
    // sight. The parent is notified only when the offset really changed.
    void Scroll(int bar, UINT code, int thumb) {
        if (bar == SB_VERT) {
            int old = m_firstLine;
            // Stops when the last row reaches the bottom: 20 rows with 5 visible allow 15 as the
            // first row.
            int maxFirst = std::max(0, static_cast<int>(m_lines.size()) - VisibleLines());
            const std::optional<int> target =
                ScrollCodeTarget(code, m_firstLine, 1, VisibleLines(), thumb, 0, maxFirst);
            if (!target) return;
            m_firstLine = std::clamp(*target, 0, maxFirst);
            if (old != m_firstLine) {
                UpdateScrollBars();
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                UpdateCaret();
                NotifyCommand(m_hwnd, EN_VSCROLL);
            }
        } else {
            RECT fr = FormatRect();
            int page = std::max<int>(1, fr.right - fr.left);
            int old = m_xOffset;
            switch (code) {
                case SB_LINELEFT:
                    m_xOffset -= 8;
                    break;
                case SB_LINERIGHT:
                    m_xOffset += 8;
                    break;
                case SB_PAGELEFT:
                    m_xOffset -= page;
                    break;
                case SB_PAGERIGHT:
                    m_xOffset += page;
                    break;
                case SB_LEFT:
                    m_xOffset = 0;
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    m_xOffset = thumb;
                    break;
                default:
                    return;
            }
            int widest = 0;
            for (const Line& l : m_lines) widest = std::max(widest, TextWidth(l.start, l.end));
            // The extra pixel leaves room for the caret behind the widest row and matches the
            // range given to the scroll bar.
            m_xOffset = std::clamp(m_xOffset, 0, std::max(0, widest - page + 1));
            if (old != m_xOffset) {
                UpdateScrollBars();
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                UpdateCaret();
                NotifyCommand(m_hwnd, EN_HSCROLL);
            }
        }
    }

    std::string m_text;
    // Starts with one empty row, so messages that arrive before WM_CREATE has run Layout find a
    // row to look up.
    std::vector<Line> m_lines{Line{0, 0, 0}};
    size_t m_anchor = 0;
    size_t m_caret = 0;
    int m_firstLine = 0;
    int m_xOffset = 0;
    size_t m_limit = kDefaultLimit;
    bool m_modified = false;
    bool m_canUndo = false;
    std::string m_undoText;
    size_t m_undoAnchor = 0;
    size_t m_undoCaret = 0;
    unsigned char m_passwordChar = '*';
    // The first byte of a double-byte character still waiting for its second; 0 means none.
    unsigned char m_pendingLead = 0;
    // The character code OnChar is to ignore once; 0 means none.
    UINT m_swallowChar = 0;
    bool m_dialogMode = false;
    bool m_dragging = false;
    int m_leftMargin = 2;
    int m_rightMargin = 2;
    bool m_rectSet = false;
    RECT m_formatRect{};
    HDC m_measureDc = nullptr;

public:
    ~EditControl() override {
        if (m_measureDc) ::DeleteDC(m_measureDc);
    }
};

// An empty optional means "not my message", which a plain 0 could not express, since 0 is a valid
// answer to many messages. The first group that answers ends the search.
LRESULT EditControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group : {&EditControl::WindowMessage, &EditControl::InputMessage,
                       &EditControl::SelectionMessage, &EditControl::TextMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, the text, font, size, painting, focus.
std::optional<LRESULT> EditControl::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // The caption is stored here but not laid out; WM_CREATE does that.
            if (cs && cs->lpszName) m_text = Filter(cs->lpszName);
            if (Style() & ES_MULTILINE) m_limit = kMaxLimit;
            return Default(msg, wParam, lParam);
        }
        case WM_CREATE:
            Layout();
            UpdateScrollBars();
            return 0;
        case WM_GETDLGCODE: {
            if (lParam) {
                auto* m = reinterpret_cast<MSG*>(lParam);
                // A query that carries a key press comes from a dialog manager about to route that
                // key; see InDialogMode.
                if (m->message == WM_KEYDOWN) m_dialogMode = true;
            }
            UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // Without this, the dialog manager would act on Enter, Tab and Escape itself, and a
            // multi-line field could not enter line breaks. OnKeyDown hands those keys back to the
            // dialog where they belong to it.
            if (Multi()) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            // The buffer size includes the terminator, and a character that would be cut is left
            // out whole: with room for 3 bytes, a letter followed by a double-byte character
            // yields just the letter.
            size_t n = CharBoundaryAtOrBefore(m_text, std::min(m_text.size(), static_cast<size_t>(max - 1)));
            std::memcpy(buffer, m_text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(m_text.size());
        case WM_SETTEXT: {
            m_text = Filter(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            m_anchor = m_caret = 0;
            m_firstLine = 0;
            m_xOffset = 0;
            m_modified = false;
            m_canUndo = false;
            // A single-line field reports text set by the program with EN_UPDATE and EN_CHANGE; a
            // multi-line one sends neither. The selection, scrolling and undo state are reset
            // beforehand because they referred to the old text.
            Changed(!Multi());
            return TRUE;
        }
        case WM_SETFONT:
            // The base class must take the new font first, as everything below measures with it. A
            // caret's height is fixed when it is created, so a focused field needs a new one.
            Default(msg, wParam, lParam);
            if (::GetFocus() == m_hwnd) {
                ::DestroyCaret();
                ::CreateCaret(m_hwnd, nullptr, 1, LineHeight());
                ::ShowCaret(m_hwnd);
            }
            Refresh();
            return 0;
        case WM_SIZE:
        case WM_STYLECHANGED:
            Refresh();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, ::GetFocus() == m_hwnd)) return 0;
            return Default(msg, wParam, lParam);
        case WM_ENABLE:
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return 0;
        case WM_SETFOCUS: {
            ::CreateCaret(m_hwnd, nullptr, 1, LineHeight());
            UpdateCaret();
            ::ShowCaret(m_hwnd);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            PaintFlatNonClient(m_hwnd, true);
            NotifyCommand(m_hwnd, EN_SETFOCUS);
            return 0;
        }
        case WM_KILLFOCUS: {
            ::HideCaret(m_hwnd);
            ::DestroyCaret();
            // A half-entered character is forgotten, so its lead byte cannot join a byte typed
            // after the focus returns.
            m_pendingLead = 0;
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            PaintFlatNonClient(m_hwnd, false);
            NotifyCommand(m_hwnd, EN_KILLFOCUS);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// Keys, the pointer, scroll bars and the clipboard.
std::optional<LRESULT> EditControl::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
            // Taking the focus runs other windows' handlers, which may move it elsewhere; the
            // click is then dropped, with no selection or capture started.
            if (::GetFocus() != m_hwnd) return 0;
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            size_t pos = HitTest(pt);
            if (msg == WM_LBUTTONDBLCLK) {
                size_t start = pos, end = pos;
                // Grows the range from the clicked position in both directions: position 5 in "foo
                // bar" selects 4 to 7. The capture is not taken, so moving the mouse after a
                // double click does not change the selection.
                while (start > 0 &&
                       IsWordByte(static_cast<unsigned char>(m_text[PrevCharStart(m_text, start)])))
                    start = PrevCharStart(m_text, start);
                while (end < m_text.size() && IsWordByte(static_cast<unsigned char>(m_text[end])))
                    end = NextCharEnd(m_text, end);
                SetSelection(start, end);
                return 0;
            }
            MoveCaret(pos, (wParam & MK_SHIFT) != 0);
            ::SetCapture(m_hwnd);
            m_dragging = true;
            return 0;
        }
        case WM_MOUSEMOVE:
            if (m_dragging && ::GetCapture() == m_hwnd) {
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MoveCaret(HitTest(pt), true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            m_dragging = false;
            return 0;
        case WM_MOUSEWHEEL:
            if (Multi()) {
                // One notch is three rows, and turning the wheel away from the user gives a
                // negative count, which means up. Going through Scroll row by row keeps the limits
                // and the notifications the same as for the scroll bar.
                int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
                for (int i = 0; i < std::abs(lines); ++i)
                    Scroll(SB_VERT, lines < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
                return 0;
            }
            return Default(msg, wParam, lParam);
        case WM_VSCROLL:
        case WM_HSCROLL: {
            int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
            Scroll(bar, LOWORD(wParam), ThumbPosition(m_hwnd, bar, wParam));
            return 0;
        }
        case WM_CUT:
            Cut();
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_CLEAR:
            if (SelMin() != SelMax()) DeleteRange(SelMin(), SelMax());
            return 0;
        default:
            return std::nullopt;
    }
}

// Undo, the selection, the format rectangle and scrolling.
std::optional<LRESULT> EditControl::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_UNDO:
        case EM_UNDO:
            Undo();
            return m_canUndo;
        case EM_GETSEL: {
            auto start = static_cast<DWORD>(SelMin()), end = static_cast<DWORD>(SelMax());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The return value has 16 bits for each end, so larger offsets show as 0xFFFF; the
            // pointers receive the full values.
            return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
        }
        case EM_SETSEL: {
            auto start = static_cast<long long>(static_cast<int>(wParam));
            auto end = static_cast<long long>(static_cast<int>(lParam));
            // A start of -1 drops the selection at the caret. A negative end means the end of the
            // text, so 0 and -1 select everything. With 4 and 1 the anchor is 4 and the caret 1. A
            // multi-line field does not scroll here; EM_SCROLLCARET does that on request.
            if (start == -1) {
                SetSelection(m_caret, m_caret);
                return 0;
            }
            if (end < 0) end = static_cast<long long>(m_text.size());
            if (start < 0) start = 0;
            // The caret goes to the end given second, as Windows keeps it.
            SetSelection(static_cast<size_t>(start), static_cast<size_t>(end), !Multi());
            return 0;
        }
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<LPRECT>(lParam) = FormatRect();
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP:
            if (lParam) {
                m_formatRect = *reinterpret_cast<const RECT*>(lParam);
                m_rectSet = true;
            } else {
                m_rectSet = false;
            }
            Refresh();
            return 0;
        case EM_SCROLL: {
            int before = m_firstLine;
            Scroll(SB_VERT, static_cast<UINT>(wParam), 0);
            return MAKELONG(static_cast<WORD>(m_firstLine - before), TRUE);
        }
        case EM_LINESCROLL:
            if (Multi()) {
                int lines = static_cast<int>(lParam);
                int maxFirst = std::max(0, static_cast<int>(m_lines.size()) - VisibleLines());
                m_firstLine = std::clamp(m_firstLine + lines, 0, maxFirst);
                if (!Wraps())
                    m_xOffset = std::max(
                        0, m_xOffset + static_cast<int>(wParam) *
                                           std::max(1, TextSize(nullptr, ControlFont(m_hwnd), "x").cx));
                UpdateScrollBars();
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
                UpdateCaret();
                return TRUE;
            }
            return FALSE;
        case EM_SCROLLCARET:
            ScrollToCaret();
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            UpdateCaret();
            return TRUE;
        default:
            return std::nullopt;
    }
}

// Lines, replacing, limits, the password character, margins, positions and the end of the window.
std::optional<LRESULT> EditControl::TextMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(m_lines.size());
        case EM_LINEINDEX: {
            int line = static_cast<int>(wParam);
            if (line < 0) line = LineOf(m_caret);
            if (line >= static_cast<int>(m_lines.size())) return -1;
            return static_cast<LRESULT>(m_lines[static_cast<size_t>(line)].start);
        }
        case EM_LINELENGTH: {
            int index = static_cast<int>(wParam);
            if (index < 0) {
                // The bytes on the selection's lines that are not selected.
                const Line& a = m_lines[static_cast<size_t>(LineOf(SelMin()))];
                const Line& b = m_lines[static_cast<size_t>(LineOf(SelMax()))];
                // Selecting bytes 1 to 3 of "hello" gives 1 + 2 = 3. The min covers a selection
                // that ends inside the line break, where the unsigned subtraction would otherwise
                // wrap.
                return static_cast<LRESULT>((SelMin() - a.start) + (b.end - std::min(SelMax(), b.end)));
            }
            const Line& l =
                m_lines[static_cast<size_t>(LineOf(std::min(static_cast<size_t>(index), m_text.size())))];
            return static_cast<LRESULT>(l.end - l.start);
        }
        case EM_LINEFROMCHAR: {
            int index = static_cast<int>(wParam);
            size_t pos = index < 0 ? m_caret : std::min(static_cast<size_t>(index), m_text.size());
            return LineOf(pos);
        }
        case EM_GETLINE: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int line = static_cast<int>(wParam);
            if (!buffer || line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
            WORD max = 0;
            // The caller passes the buffer's size in its first two bytes, so it must be read
            // before the text overwrites it. A row that fills the buffer completely gets no
            // terminator; callers have to use the returned length.
            std::memcpy(&max, buffer, sizeof max);
            const Line& l = m_lines[static_cast<size_t>(line)];
            size_t n = std::min<size_t>(l.end - l.start, max);
            std::memcpy(buffer, m_text.data() + l.start, n);
            if (n < max) buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case EM_REPLACESEL: {
            std::string text = lParam ? Filter(reinterpret_cast<LPCSTR>(lParam)) : std::string();
            ReplaceSelection(std::move(text), wParam != 0, true, true);
            return 0;
        }
        case EM_LIMITTEXT:
            m_limit = wParam ? static_cast<size_t>(wParam) : kMaxLimit;
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(m_limit);
        case EM_CANUNDO:
            return m_canUndo;
        case EM_EMPTYUNDOBUFFER:
            m_canUndo = false;
            m_undoText.clear();
            return 0;
        case EM_SETPASSWORDCHAR: {
            // The character and the style bit change together because Password() needs both; a
            // wParam of 0 clears both and shows the text.
            m_passwordChar = static_cast<unsigned char>(wParam);
            DWORD style = Style();
            DWORD wanted = wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
            if (wanted != style) ::SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(wanted));
            if (!m_passwordChar) m_passwordChar = 0;
            Refresh();
            return 0;
        }
        case EM_GETPASSWORDCHAR:
            return (Style() & ES_PASSWORD) ? m_passwordChar : 0;
        case EM_GETFIRSTVISIBLELINE:
            if (Multi()) return m_firstLine;
            // For a single-line field the answer is the first visible character, found by a hit
            // test at the left edge, which takes the horizontal scrolling into account.
            return static_cast<LRESULT>(HitTest(POINT{FormatRect().left, FormatRect().top}));
        case EM_SETREADONLY: {
            DWORD style = Style();
            DWORD wanted = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
            ::SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(wanted));
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case EM_SETMARGINS:
            // Just the sides flagged in wParam change. EC_USEFONTINFO means the standard margin of
            // 2 pixels here, whatever the font.
            if (wParam & EC_LEFTMARGIN) m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 2 : LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 2 : HIWORD(lParam);
            Refresh();
            return 0;
        case EM_GETMARGINS:
            return MAKELONG(static_cast<WORD>(m_leftMargin), static_cast<WORD>(m_rightMargin));
        case EM_POSFROMCHAR: {
            size_t index = static_cast<size_t>(wParam);
            if (index > m_text.size()) return -1;
            POINT p = PosOf(index);
            // Positions scrolled out of view are negative, so the caller has to read both words as
            // signed.
            return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
        }
        case EM_CHARFROMPOS: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            size_t pos = HitTest(pt);
            return MAKELONG(static_cast<WORD>(std::min<size_t>(pos, 0xFFFF)), static_cast<WORD>(LineOf(pos)));
        }
        case EM_SETTABSTOPS:
            return TRUE;
        case EM_FMTLINES:
            return wParam;
        case EM_GETHANDLE:
        case EM_SETHANDLE:
        case EM_SETWORDBREAKPROC:
        case EM_GETWORDBREAKPROC:
            return 0;
        case WM_NCDESTROY:
            if (::GetFocus() == m_hwnd) ::DestroyCaret();
            return Default(msg, wParam, lParam);
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterEditClass() {
    // CS_DBLCLKS is required for WM_LBUTTONDBLCLK to arrive at all; selecting a word depends on
    // it.
    RegisterControlClass("Edit", &ControlWndProc<EditControl>, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace platform::ui
