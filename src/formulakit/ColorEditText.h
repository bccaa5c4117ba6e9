#pragma once
// The formula editor's text and positions without a window: the lines, the cursor and the
// anchor, the double-byte character rule, the selection and every edit the editor makes. The
// window (ColorEditWnd) keeps one of these and adds the caret, scrolling and repainting.
//
// Text is code-page-936 bytes. Columns are byte offsets within a line. A column is a character
// boundary when a walk from the start of its line, stepping two bytes over every lead byte
// (0x81-0xFE) and one byte otherwise, lands on it; columns at or beyond either end of a line
// always are. The cursor may stand one line past the last line (after a paste that ends with a
// line feed); the next inserted text creates that line.

#include "src/formulakit/FormulaTextBuffer.h"

#include "platform/core/Geometry.h"

#include <string>

namespace formulakit {

inline bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// True when column n of line is a character boundary (see above).
bool IsCharBoundary(const std::string& line, int n);
// Moves a column off the inside of a double-byte character: one further in the direction of
// travel (direction < 0 towards the start) when it is not a boundary.
int MoveOffDoubleByte(const std::string& line, int column, int direction);

class ColorEditText {
public:
    explicit ColorEditText(int tabSize = 4);

    CScriptText m_text;  // never empty: at least one (possibly empty) line
    CPoint m_cursor;     // x column, y line
    CPoint m_anchor;
    int m_tabSize = 4;

    // ---- Text -----------------------------------------------------------------------------
    // One empty line; cursor and anchor at the start.
    void Reset();
    // Lines from text: a line feed ends a line, a tab becomes blanks to the next tab stop, other
    // control bytes are dropped. Cursor and anchor at the start.
    void LoadText(const char* text);
    // The lines, each followed by a line feed when there are two or more.
    std::string UnloadText() const;
    // The lines joined by " \r\n".
    std::string GetText() const;
    int LineCount() const { return m_text._GetSize(); }
    // The line, or "" outside the lines.
    std::string Line(int line) const;
    int LineLength(int line) const { return static_cast<int>(Line(line).size()); }

    // ---- Positions and selection ----------------------------------------------------------
    // Line into 0..count-1, column into 0..length of that line.
    CPoint Clip(CPoint p) const;
    bool Selected() const { return m_cursor != m_anchor; }
    // The selection in text order; the later end is excluded.
    void OrderedSelection(CPoint& start, CPoint& end) const;
    bool IsSelected(int column, int line) const;
    // The selected bytes, lines joined by "\r\n"; "" without a selection.
    std::string SelectedText() const;
    // The position (column, line) of a byte offset into GetText(): an offset inside a line
    // separator goes to the end of its line, one past the text to the end of the last line.
    CPoint PositionOf(int offset) const;

    // ---- Editing (the anchor follows the cursor after each) -------------------------------
    // Blanks from column to the next multiple of the tab size (at least one).
    std::string MakeTab(int column) const;
    // Inserts text without line breaks at the cursor, which moves after it.
    void InsertString(const std::string& text);
    // Removes the byte before the cursor; at column 0 joins the line to the previous one.
    // Returns true when lines were joined.
    bool DeletePrevChar();
    // Backspace: removes the character before the cursor (both bytes of a double-byte one).
    bool DeletePrevCharacter();
    // Delete: removes the character at the cursor (both bytes of a double-byte one); at the end
    // of a line joins the next line to it. Returns true when lines were joined.
    bool DeleteNextChar();
    // Splits the cursor line at the cursor; the cursor goes to column 0 of the new line.
    void DoEnter();
    // Removes the selection; cursor and anchor go to its start. False without one.
    bool RemoveSelected();
    // Removes the selection and inserts text (which may hold line breaks) at the cursor.
    void ReplaceSelText(const char* text);

    // ---- Cursor walks (the cursor moves; the caller decides about the anchor) -------------
    void MoveLeft(bool word);
    void MoveRight(bool word);
    void MoveUp();
    void MoveDown();
    void MoveHome(bool wholeText);
    void MoveEnd(bool wholeText);
    // Page moves by the number of lines that fit; the target line is returned.
    int PageUp(int visibleLines);
    int PageDown(int visibleLines);
    // Cursor at the start and anchor at the end of the word around the position.
    void SelectWordAt(CPoint p);
    // The column a click at raw column rawColumn (cell arithmetic already done) lands on:
    // one less when it falls inside a double-byte character, at most the line's length.
    int ClickColumn(int line, int rawColumn) const;

private:
    void SetLine(int line, const std::string& text) { m_text._SetLine(CString(text), line); }
    void InsertLine(int line, const std::string& text) { m_text._InsertLine(CString(text), line, 0); }
    void Follow() { m_anchor = m_cursor; }
    // Inserts text into the cursor's line at the cursor's column (at most the line's end) and
    // puts the cursor behind it.
    void InsertInCursorLine(const std::string& text);
    // Puts the cursor on the target line, in its column or the line's end, off a double-byte
    // character's second byte; returns the line.
    int MoveToLine(int target);
};

}  // namespace formulakit
