/*
 * Holds the text of the editor as lines of bytes and carries out edits, cursor moves and selection
 * on it, without any drawing. A position is a byte column and a line, and the selection is what
 * lies between cursor and anchor, in either order. Lines are read as copies, changed and written
 * back through SetLine or InsertLine. Since a GBK character takes two bytes, moves are corrected
 * with IsCharBoundary so that the cursor does not stop inside one. The cursor may stand below the
 * last line, and the editing methods handle that case first.
 */
#include "src/formulakit/ColorEditText.h"

#include <algorithm>
#include <cctype>

namespace formulakit {

namespace {

// Letters, digits and the bytes of double-byte characters make up a word for the word walks
// and the double click.
bool IsWordByte(unsigned char c) {
    // The parameter is unsigned because isalnum is undefined for negative values other than EOF,
    // which plain char bytes from 0x80 up could be.
    return c >= 0x80 || std::isalnum(c) != 0;
}

// Bytes from 0x80 up pass, so double-byte characters survive loading.
bool IsPrintable(unsigned char c) {
    return c >= 0x20 && c != 0x7F;
}

}  // namespace

// Walks from the start of the line, because a trail byte can look like a lead byte or a plain
// letter and its neighbours cannot settle it. For a letter followed by a double-byte character and
// more text, i runs 0, 1, 3: columns 1 and 3 are boundaries, 2 is not. Columns at or beyond either
// end count as boundaries.
bool IsCharBoundary(const std::string& line, int n) {
    if (n <= 0 || n >= static_cast<int>(line.size())) return true;
    int i = 0;
    while (i < n) i += IsGbkLead(static_cast<unsigned char>(line[static_cast<size_t>(i)])) ? 2 : 1;
    return i == n;
}

// One step is enough, since a double-byte character has a single inner column. A column outside
// the line comes back unchanged.
int MoveOffDoubleByte(const std::string& line, int column, int direction) {
    if (IsCharBoundary(line, column)) return column;
    return direction < 0 ? column - 1 : column + 1;
}

// A tab size of zero or less becomes 4, which also keeps MakeTab from dividing by zero.
ColorEditText::ColorEditText(int tabSize) : m_tabSize(tabSize > 0 ? tabSize : 4) {
    Reset();
}

void ColorEditText::Reset() {
    m_text._RemoveAll();
    m_cursor = m_anchor = CPoint(0, 0);
}

// Control bytes are dropped, carriage returns among them, so "\r\n" and "\n" both end a line. Tabs
// become blanks up to the next stop. A null text loads as an empty one, and text ending in a line
// feed gets an empty last line.
void ColorEditText::LoadText(const char* text) {
    Reset();
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        std::string& cur = lines.back();
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\t')
            cur += MakeTab(static_cast<int>(cur.size()));
        else if (IsPrintable(c))
            cur += static_cast<char>(c);
    }
    SetLine(0, lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) InsertLine(static_cast<int>(i), lines[i]);
    m_text.FindMaxLineLen();
}

std::string ColorEditText::UnloadText() const {
    std::string out;
    const int n = LineCount();
    for (int i = 0; i < n; ++i) {
        out += Line(i);
        // With two or more lines the last one gets a line feed too: "A" and "B" give "A\nB\n",
        // while a single "A" stays "A".
        if (n >= 2) out += '\n';
    }
    return out;
}

std::string ColorEditText::GetText() const {
    std::string out;
    const int n = LineCount();
    for (int i = 0; i < n; ++i) {
        out += Line(i);
        // The blank before the line end belongs to the format: PositionOf counts these three
        // bytes, so both must change together.
        if (i + 1 < n) out += " \r\n";
    }
    return out;
}

CPoint ColorEditText::PositionOf(int offset) const {
    // Each line but the last is followed by the three bytes of " \r\n" in GetText().
    constexpr int kSeparator = 3;
    const int n = LineCount();
    int left = std::max(offset, 0);
    for (int line = 0; line < n; ++line) {
        const int length = LineLength(line);
        if (left <= length || line + 1 == n) return Clip(CPoint(std::min(left, length), line));
        left -= length + kSeparator;
        // The offset fell into the separator, as offset 3 does in that example (3 - 5 = -2), so it
        // maps to the end of the line before it.
        if (left < 0) return CPoint(length, line);
    }
    return CPoint(0, 0);
}

// Gives an empty string for a line outside the text, so callers may ask without checking. The
// result is a copy; changing it does not change the text.
std::string ColorEditText::Line(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    return m_text._GetLine(line).ToStdString();
}

CPoint ColorEditText::Clip(CPoint p) const {
    // The line is clamped first, because the column limit is the length of that line.
    p.y = std::clamp(static_cast<int>(p.y), 0, std::max(0, LineCount() - 1));
    p.x = std::clamp(static_cast<int>(p.x), 0, LineLength(p.y));
    return p;
}

void ColorEditText::OrderedSelection(CPoint& start, CPoint& end) const {
    const bool cursorFirst = m_cursor.y < m_anchor.y || (m_cursor.y == m_anchor.y && m_cursor.x < m_anchor.x);
    start = cursorFirst ? m_cursor : m_anchor;
    end = cursorFirst ? m_anchor : m_cursor;
}

bool ColorEditText::IsSelected(int column, int line) const {
    if (!Selected()) return false;
    CPoint s, e;
    OrderedSelection(s, e);
    if (line < s.y || line > e.y) return false;
    if (line == s.y && column < s.x) return false;
    if (line == e.y && column >= e.x) return false;
    return true;
}

std::string ColorEditText::SelectedText() const {
    if (!Selected()) return {};
    CPoint s, e;
    OrderedSelection(s, e);
    // Both ends are clipped because substr throws when it starts behind the end of the line.
    s = Clip(s);
    e = Clip(e);
    if (s.y == e.y) return Line(s.y).substr(static_cast<size_t>(s.x), static_cast<size_t>(e.x - s.x));
    std::string out = Line(s.y).substr(static_cast<size_t>(s.x)) + "\r\n";
    for (int l = s.y + 1; l < e.y; ++l) out += Line(l) + "\r\n";
    out += Line(e.y).substr(0, static_cast<size_t>(e.x));
    return out;
}

// Returns at least one blank, so a tab on a stop goes on to the next: with tab size 4, column 4
// gives four blanks and column 6 gives two.
std::string ColorEditText::MakeTab(int column) const {
    std::string blanks(1, ' ');
    while ((column + static_cast<int>(blanks.size())) % m_tabSize != 0) blanks += ' ';
    return blanks;
}

// The text goes into a single line as it is, so it must hold no line breaks; ReplaceSelText takes
// those. Below the last line it becomes a new line.
void ColorEditText::InsertString(const std::string& text) {
    if (text.empty()) return;
    if (m_cursor.y >= LineCount()) {
        m_cursor.y = LineCount();
        InsertLine(m_cursor.y, text);
        m_cursor.x = static_cast<int>(text.size());
    } else {
        InsertInCursorLine(text);
    }
    m_text.FindMaxLineLen();
    Follow();
}

// Deletes a single byte, not a character, and returns true only when two lines were joined.
bool ColorEditText::DeletePrevChar() {
    bool joined = false;
    if (m_cursor.x <= 0 && m_cursor.y <= 0) return false;
    if (m_cursor.y >= LineCount()) {
        // A cursor past the last line has no line to join: it goes to the end of the text.
        m_cursor.y = LineCount() - 1;
        m_cursor.x = LineLength(m_cursor.y);
    } else if (m_cursor.x <= 0) {
        // The previous line is read before it is overwritten, because its old length is where the
        // cursor belongs: joining "AB" and "C" gives "ABC" with the cursor at column 2.
        const std::string prev = Line(m_cursor.y - 1);
        SetLine(m_cursor.y - 1, prev + Line(m_cursor.y));
        m_text._RemoveLine(m_cursor.y);
        m_cursor = CPoint(static_cast<int>(prev.size()), m_cursor.y - 1);
        joined = true;
    } else {
        std::string line = Line(m_cursor.y);
        const int at = std::min(static_cast<int>(m_cursor.x), static_cast<int>(line.size()));
        if (at > 0) line.erase(static_cast<size_t>(at - 1), 1);
        SetLine(m_cursor.y, line);
        m_cursor.x = std::max(0, at - 1);
    }
    Follow();
    return joined;
}

bool ColorEditText::DeletePrevCharacter() {
    // The column before the cursor is inside a double-byte character exactly when the
    // character ending at the cursor has two bytes; its trail byte may be any value from 0x40.
    const std::string line = Line(m_cursor.y);
    const bool twoBytes = m_cursor.y < LineCount() && m_cursor.x >= 2 &&
                          m_cursor.x <= static_cast<int>(line.size()) &&
                          !IsCharBoundary(line, m_cursor.x - 1);
    // The character was measured before this call changes the line. With two bytes the cursor is
    // at column 2 or more, so the second deletion stays in the line and only the first can join
    // lines.
    const bool joined = DeletePrevChar();
    if (twoBytes) DeletePrevChar();
    return joined;
}

// At the end of a line it joins the next one and returns true; at the end of the last line the
// text stays as it is.
bool ColorEditText::DeleteNextChar() {
    if (m_cursor.y >= LineCount()) return false;
    std::string line = Line(m_cursor.y);
    bool joined = false;
    if (m_cursor.x >= static_cast<int>(line.size())) {
        if (m_cursor.y + 1 < LineCount()) {
            m_cursor.x = static_cast<int>(line.size());
            SetLine(m_cursor.y, line + Line(m_cursor.y + 1));
            m_text._RemoveLine(m_cursor.y + 1);
            joined = true;
        }
    } else {
        // Delete removes a whole character, as Backspace does: erasing only the lead byte of a
        // double-byte character would pair its trail byte with the next byte into another one.
        int at = std::max(0, static_cast<int>(m_cursor.x));
        // From inside a character, step back to its lead byte so that both bytes go.
        if (!IsCharBoundary(line, at)) --at;
        const bool twoBytes = IsGbkLead(static_cast<unsigned char>(line[static_cast<size_t>(at)])) &&
                              at + 1 < static_cast<int>(line.size());
        line.erase(static_cast<size_t>(at), twoBytes ? 2 : 1);
        SetLine(m_cursor.y, line);
        m_cursor.x = at;
    }
    Follow();
    return joined;
}

// Splits the line at the cursor: "ABCD" at column 1 becomes "A" and "BCD", with the cursor at the
// start of the second. A selection is not removed here; the key handlers do that beforehand.
void ColorEditText::DoEnter() {
    if (m_cursor.y >= LineCount()) {
        m_cursor.y = LineCount();
        InsertLine(m_cursor.y, "");
    }
    const std::string line = Line(m_cursor.y);
    const size_t at = std::min(static_cast<size_t>(std::max(0, static_cast<int>(m_cursor.x))), line.size());
    SetLine(m_cursor.y, line.substr(0, at));
    InsertLine(m_cursor.y + 1, line.substr(at));
    m_text.FindMaxLineLen();
    m_cursor = CPoint(0, m_cursor.y + 1);
    Follow();
}

// Returns whether anything was removed, which Backspace and Delete use to decide about the single
// character.
bool ColorEditText::RemoveSelected() {
    if (!Selected()) return false;
    CPoint s, e;
    OrderedSelection(s, e);
    s = Clip(s);
    e = Clip(e);
    if (s.y == e.y) {
        const std::string line = Line(s.y);
        SetLine(s.y, line.substr(0, static_cast<size_t>(s.x)) + line.substr(static_cast<size_t>(e.x)));
    } else {
        for (int l = e.y - 1; l > s.y; --l) m_text._RemoveLine(l);
        const std::string endTail = Line(s.y + 1).substr(static_cast<size_t>(e.x));
        SetLine(s.y, Line(s.y).substr(0, static_cast<size_t>(s.x)) + endTail);
        m_text._RemoveLine(s.y + 1);
    }
    // Cursor and anchor meet at the start, which leaves an empty selection.
    m_cursor = m_anchor = s;
    return true;
}

// Collects bytes in piece until a line feed and then stores them as a line. Pasting "x\ny" at
// column 2 of "ABCD" leaves "ABx", keeps "CD" in tail, and at the end inserts "yCD" as the next
// line.
void ColorEditText::ReplaceSelText(const char* text) {
    RemoveSelected();
    std::string piece, tail;
    bool sawLineFeed = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char c = *p;
        if (c == '\r') continue;
        if (c == '\t') {
            // The blanks run to the tab stop of the column where the tab lands.
            const int column =
                static_cast<int>(piece.size()) + (sawLineFeed ? 0 : static_cast<int>(m_cursor.x));
            piece += MakeTab(column);
            continue;
        }
        if (c != '\n') {
            piece += c;
            continue;
        }
        // Only the first line feed splits the cursor line; later ones insert their piece as a line
        // of its own.
        if (!sawLineFeed && m_cursor.y < LineCount()) {
            const std::string line = Line(m_cursor.y);
            const size_t at =
                std::min(static_cast<size_t>(std::max(0, static_cast<int>(m_cursor.x))), line.size());
            tail = line.substr(at);
            SetLine(m_cursor.y, line.substr(0, at) + piece);
        } else {
            InsertLine(std::min(static_cast<int>(m_cursor.y), LineCount()), piece);
        }
        sawLineFeed = true;
        piece.clear();
        m_cursor = CPoint(0, m_cursor.y + 1);
    }
    const std::string part = piece + tail;
    if (sawLineFeed) {
        if (!part.empty()) {
            InsertLine(std::min(static_cast<int>(m_cursor.y), LineCount()), part);
            m_cursor.x = static_cast<int>(part.size());
        }
    } else if (!part.empty()) {
        if (m_cursor.y < LineCount()) {
            // Without a line feed tail is empty, so piece is all there is to insert.
            InsertInCursorLine(piece);
        } else {
            m_cursor.y = LineCount();
            InsertLine(m_cursor.y, part);
            m_cursor.x = static_cast<int>(part.size());
        }
    }
    Follow();
    m_text.FindMaxLineLen();
}

// At column 0 it goes to the end of the previous line, and at the start of the text it stays. By
// word it skips blanks and then word bytes, stopping at the start of a word.
void ColorEditText::MoveLeft(bool word) {
    if (m_cursor.y >= LineCount()) m_cursor = CPoint(LineLength(LineCount() - 1), LineCount() - 1);
    const std::string line = Line(m_cursor.y);
    int x = std::min(static_cast<int>(m_cursor.x), static_cast<int>(line.size()));
    if (x <= 0) {
        if (m_cursor.y > 0) m_cursor = CPoint(LineLength(m_cursor.y - 1), m_cursor.y - 1);
        return;
    }
    if (!word) {
        m_cursor.x = MoveOffDoubleByte(line, x - 1, -1);
        return;
    }
    int i = x - 1;
    while (i >= 0 && line[static_cast<size_t>(i)] == ' ') --i;
    if (i < 0) {
        m_cursor.x = 0;
        return;
    }
    int j = i;
    while (j >= 0 && IsWordByte(static_cast<unsigned char>(line[static_cast<size_t>(j)]))) --j;
    // In "AB CD" from column 5, j stops at the blank in column 2 and the target is 3. In "A+" from
    // column 2, j stays at x - 1 = 1; j + 1 would leave the cursor where it is, so the sign itself
    // is stepped over.
    int target = j < 0 ? 0 : (j == x - 1 ? j : j + 1);
    m_cursor.x = MoveOffDoubleByte(line, target, -1);
}

// By word it stops at the end of a word, where MoveLeft stops at the start: "AB CD" gives column 2
// from column 0, then 5.
void ColorEditText::MoveRight(bool word) {
    if (m_cursor.y >= LineCount()) {
        m_cursor = CPoint(LineLength(LineCount() - 1), LineCount() - 1);
        return;
    }
    const std::string line = Line(m_cursor.y);
    const int len = static_cast<int>(line.size());
    const int x = m_cursor.x;
    const bool last = m_cursor.y + 1 >= LineCount();
    // From the end of a line the cursor goes to the start of the next one; on the last line it
    // stays at the end.
    if (x >= len || (!word && x + 1 > len)) {
        m_cursor = last ? CPoint(len, m_cursor.y) : CPoint(0, m_cursor.y + 1);
        return;
    }
    if (!word) {
        m_cursor.x = MoveOffDoubleByte(line, x + 1, +1);
        return;
    }
    int i = x;
    while (i < len && line[static_cast<size_t>(i)] == ' ') ++i;
    int j = i;
    while (j < len && IsWordByte(static_cast<unsigned char>(line[static_cast<size_t>(j)]))) ++j;
    // When a sign other than a blank stands at the cursor, j has not moved, so one column is added
    // to get past it.
    int target = j >= len ? len : (j == x ? j + 1 : j);
    m_cursor.x = MoveOffDoubleByte(line, target, +1);
}

void ColorEditText::MoveUp() {
    if (m_cursor.y <= 0) return;
    m_cursor.y = std::min(static_cast<int>(m_cursor.y), LineCount()) - 1;
    const std::string line = Line(m_cursor.y);
    // The column is cut to the length of the new line and the wider one is not remembered: passing
    // a short line moves the cursor left for good.
    m_cursor.x =
        MoveOffDoubleByte(line, std::min(static_cast<int>(m_cursor.x), static_cast<int>(line.size())), -1);
}

void ColorEditText::MoveDown() {
    if (m_cursor.y + 1 >= LineCount()) return;
    ++m_cursor.y;
    const std::string line = Line(m_cursor.y);
    m_cursor.x =
        MoveOffDoubleByte(line, std::min(static_cast<int>(m_cursor.x), static_cast<int>(line.size())), -1);
}

// A cursor below the last line is brought back to the last line, as in MoveEnd.
void ColorEditText::MoveHome(bool wholeText) {
    m_cursor = CPoint(0, wholeText ? 0 : std::min(static_cast<int>(m_cursor.y), LineCount() - 1));
}

void ColorEditText::MoveEnd(bool wholeText) {
    const int line = wholeText ? LineCount() - 1 : std::min(static_cast<int>(m_cursor.y), LineCount() - 1);
    m_cursor = CPoint(LineLength(line), line);
}

int ColorEditText::PageUp(int visibleLines) {
    return MoveToLine(std::max(0, static_cast<int>(m_cursor.y) - visibleLines));
}

int ColorEditText::PageDown(int visibleLines) {
    return MoveToLine(m_cursor.y + visibleLines < LineCount() - 1 ? m_cursor.y + visibleLines
                                                                  : LineCount() - 1);
}

// Needs the cursor on an existing line, which both callers check. A column beyond the end inserts
// at the end, and the cursor goes behind the new text.
void ColorEditText::InsertInCursorLine(const std::string& text) {
    std::string line = Line(m_cursor.y);
    const size_t at = std::min(static_cast<size_t>(std::max(0, static_cast<int>(m_cursor.x))), line.size());
    line.insert(at, text);
    SetLine(m_cursor.y, line);
    m_cursor.x = static_cast<int>(at + text.size());
}

int ColorEditText::MoveToLine(int target) {
    const std::string line = Line(target);
    m_cursor = CPoint(
        MoveOffDoubleByte(line, std::min(static_cast<int>(m_cursor.x), static_cast<int>(line.size())), -1),
        target);
    return target;
}

// Widens from p in both directions over word bytes: column 1 of "AB+CD" gives 0 to 2. The cursor
// takes the start and the anchor the end. With no word byte on either side both are equal and
// nothing is selected.
void ColorEditText::SelectWordAt(CPoint p) {
    p = Clip(p);
    const std::string line = Line(p.y);
    const int len = static_cast<int>(line.size());
    int s = p.x, e = p.x;
    while (s > 0 && IsWordByte(static_cast<unsigned char>(line[static_cast<size_t>(s - 1)]))) --s;
    while (e < len && IsWordByte(static_cast<unsigned char>(line[static_cast<size_t>(e)]))) ++e;
    // A trail byte may be a sign that is no word byte, so the walk can stop inside a character;
    // both ends are then moved outwards to take it in whole.
    m_cursor = Clip(CPoint(MoveOffDoubleByte(line, s, -1), p.y));
    m_anchor = Clip(CPoint(MoveOffDoubleByte(line, e, +1), p.y));
}

// A click on the second half of a double-byte character counts as one before it, and a click
// beyond the text gives the end of the line.
int ColorEditText::ClickColumn(int line, int rawColumn) const {
    const std::string text = Line(line);
    int column = std::max(0, rawColumn);
    if (!IsCharBoundary(text, column)) --column;
    return std::min(column, static_cast<int>(text.size()));
}

}  // namespace formulakit
