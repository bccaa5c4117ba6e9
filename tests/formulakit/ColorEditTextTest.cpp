// The formula editor's text model: lines, positions, the double-byte rule and the edits.
#include "src/formulakit/ColorEditText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using formulakit::ColorEditText;

namespace {

std::vector<std::string> LinesOf(const ColorEditText& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.LineCount(); ++i) out.push_back(t.Line(i));
    return out;
}

ColorEditText Loaded(const char* text, CPoint cursor, CPoint anchor) {
    ColorEditText t;
    t.LoadText(text);
    t.m_cursor = cursor;
    t.m_anchor = anchor;
    return t;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ColorEditTextTest, ResetLeavesOneEmptyLineAndTextJoinsWithBlankCrLf) {
    ColorEditText t;
    EXPECT_EQ(LinesOf(t), Lines{""});
    EXPECT_EQ(t.GetText(), "");
    t.LoadText("A\nB");
    EXPECT_EQ(t.GetText(), "A \r\nB");
    EXPECT_EQ(t.UnloadText(), "A\nB\n");
    t.LoadText("X");
    EXPECT_EQ(t.UnloadText(), "X");
    EXPECT_EQ(t.Line(5), "");
    EXPECT_EQ(t.Line(-1), "");
}

TEST(ColorEditTextTest, LoadTextExpandsTabsAndDropsControlBytes) {
    ColorEditText t;
    t.LoadText(
        "A\tB\r\n\tC\x01"
        "D\n中文");
    EXPECT_EQ(LinesOf(t), (Lines{"A   B", "    CD", "中文"}));
    EXPECT_EQ(t.m_text.m_nMaxLineLen, 6);
    EXPECT_EQ(t.m_cursor, CPoint(0, 0));
}

TEST(ColorEditTextTest, CharacterBoundaries) {
    // "A中B": A at 0, the two bytes of 中 at 1 and 2, B at 3. The second byte of "乗" in GBK
    // (0x81 0x40) is below 0x80 and must still pair with its lead byte.
    const std::string line = "A中B";
    struct Case {
        std::string line;
        int column;
        bool boundary;
    } cases[] = {
        {line, 0, true}, {line, 1, true},         {line, 2, false},       {line, 3, true}, {line, 4, true},
        {line, 9, true}, {"\x81\x40x", 1, false}, {"\x81\x40x", 2, true}, {"", 0, true},   {line, -3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formulakit::IsCharBoundary(c.line, c.column), c.boundary) << c.line << " @" << c.column;
    EXPECT_EQ(formulakit::MoveOffDoubleByte(line, 2, -1), 1);
    EXPECT_EQ(formulakit::MoveOffDoubleByte(line, 2, +1), 3);
    EXPECT_EQ(formulakit::MoveOffDoubleByte(line, 3, -1), 3);
}

TEST(ColorEditTextTest, ClipAndSelection) {
    ColorEditText t = Loaded("ABCD\nEF\nGHIJ", CPoint(1, 2), CPoint(2, 0));
    EXPECT_EQ(t.Clip(CPoint(9, 9)), CPoint(4, 2));
    EXPECT_EQ(t.Clip(CPoint(9, 1)), CPoint(2, 1));
    EXPECT_EQ(t.Clip(CPoint(-1, -1)), CPoint(0, 0));
    EXPECT_TRUE(t.Selected());
    // From (2,0) to (1,2), the later end excluded, whichever end the cursor is.
    EXPECT_FALSE(t.IsSelected(1, 0));
    EXPECT_TRUE(t.IsSelected(2, 0));
    EXPECT_TRUE(t.IsSelected(0, 1));
    EXPECT_TRUE(t.IsSelected(0, 2));
    EXPECT_FALSE(t.IsSelected(1, 2));
    EXPECT_EQ(t.SelectedText(), "CD\r\nEF\r\nG");
    std::swap(t.m_cursor, t.m_anchor);
    EXPECT_EQ(t.SelectedText(), "CD\r\nEF\r\nG");
    t.m_anchor = t.m_cursor;
    EXPECT_EQ(t.SelectedText(), "");
}

TEST(ColorEditTextTest, EditsTable) {
    enum Op { Insert, Backspace, Delete, Enter, RemoveSel, Tab };
    struct Case {
        const char* name;
        const char* text;
        CPoint cursor, anchor;
        Op op;
        const char* arg;
        Lines lines;
        CPoint after;
    } cases[] = {
        {"insert mid-line", "ABC", {1, 0}, {1, 0}, Insert, "xy", {"AxyBC"}, {3, 0}},
        {"insert past last line creates it", "AB", {0, 1}, {0, 1}, Insert, "z", {"AB", "z"}, {1, 1}},
        {"backspace byte", "ABC", {2, 0}, {2, 0}, Backspace, "", {"AC"}, {1, 0}},
        {"backspace double-byte", "A中B", {3, 0}, {3, 0}, Backspace, "", {"AB"}, {1, 0}},
        {"backspace double-byte low trail", "A\x81\x40", {3, 0}, {3, 0}, Backspace, "", {"A"}, {1, 0}},
        {"backspace joins lines", "AB\nCD", {0, 1}, {0, 1}, Backspace, "", {"ABCD"}, {2, 0}},
        {"backspace at start does nothing", "AB", {0, 0}, {0, 0}, Backspace, "", {"AB"}, {0, 0}},
        {"backspace removes selection", "ABCD", {3, 0}, {1, 0}, Backspace, "", {"AD"}, {1, 0}},
        {"delete before double-byte removes the character", "中B", {0, 0}, {0, 0}, Delete, "", {"B"}, {0, 0}},
        {"delete double-byte low trail", "A\x81\x40\x41", {1, 0}, {1, 0}, Delete, "", {"AA"}, {1, 0}},
        {"delete from inside a double-byte character", "A中B", {2, 0}, {2, 0}, Delete, "", {"AB"}, {1, 0}},
        {"delete a lone lead byte at line end", "A\xD6", {1, 0}, {1, 0}, Delete, "", {"A"}, {1, 0}},
        {"delete at line end joins", "AB\nCD", {2, 0}, {2, 0}, Delete, "", {"ABCD"}, {2, 0}},
        {"delete at text end does nothing", "AB", {2, 0}, {2, 0}, Delete, "", {"AB"}, {2, 0}},
        {"enter splits", "ABCD", {1, 0}, {1, 0}, Enter, "", {"A", "BCD"}, {0, 1}},
        {"enter removes selection first", "ABCD", {1, 0}, {3, 0}, Enter, "", {"A", "D"}, {0, 1}},
        {"remove one-line selection", "ABCD", {3, 0}, {1, 0}, RemoveSel, "", {"AD"}, {1, 0}},
        {"remove multi-line selection", "ABC\nDEF\nGHI\nJK", {1, 3}, {1, 0}, RemoveSel, "", {"AK"}, {1, 0}},
        {"tab at column 1", "A", {1, 0}, {1, 0}, Tab, "", {"A   "}, {4, 0}},
        {"tab at column 4", "ABCD", {4, 0}, {4, 0}, Tab, "", {"ABCD    "}, {8, 0}},
    };
    for (const Case& c : cases) {
        ColorEditText t = Loaded(c.text, c.cursor, c.anchor);
        switch (c.op) {
            case Insert:
                t.InsertString(c.arg);
                break;
            case Backspace:
                if (!t.RemoveSelected()) t.DeletePrevCharacter();
                break;
            case Delete:
                if (!t.RemoveSelected()) t.DeleteNextChar();
                break;
            case Enter:
                t.RemoveSelected();
                t.DoEnter();
                break;
            case RemoveSel:
                t.RemoveSelected();
                break;
            case Tab:
                t.RemoveSelected();
                t.InsertString(t.MakeTab(t.m_cursor.x));
                break;
        }
        EXPECT_EQ(LinesOf(t), c.lines) << c.name;
        EXPECT_EQ(t.m_cursor, c.after) << c.name;
        EXPECT_EQ(t.m_anchor, t.m_cursor) << c.name;
    }
}

TEST(ColorEditTextTest, ReplaceSelTextTable) {
    struct Case {
        const char* name;
        const char* text;
        CPoint cursor, anchor;
        const char* paste;
        Lines lines;
        CPoint after;
    } cases[] = {
        {"three lines into the middle keep the tail",
         "XY",
         {1, 0},
         {1, 0},
         "a\r\nb\r\nc",
         {"Xa", "b", "cY"},
         {2, 2}},
        {"trailing line feed at line end adds no line", "XY", {2, 0}, {2, 0}, "ab\n", {"XYab"}, {0, 1}},
        {"single line replaces selection", "ABCD", {1, 0}, {3, 0}, "xyz", {"AxyzD"}, {4, 0}},
        {"selection over lines then two lines", "AB\nCD", {1, 1}, {1, 0}, "1\n2", {"A1", "2D"}, {2, 1}},
        {"tab expands at its landing column", "A", {1, 0}, {1, 0}, "\tB\n\tC", {"A   B", "    C"}, {5, 1}},
        {"empty text only removes the selection", "ABC", {0, 0}, {2, 0}, "", {"C"}, {0, 0}},
    };
    for (const Case& c : cases) {
        ColorEditText t = Loaded(c.text, c.cursor, c.anchor);
        t.ReplaceSelText(c.paste);
        EXPECT_EQ(LinesOf(t), c.lines) << c.name;
        EXPECT_EQ(t.m_cursor, c.after) << c.name;
        EXPECT_EQ(t.m_anchor, t.m_cursor) << c.name;
    }
    // After a paste that ended with a line feed, the next typed character creates the line.
    ColorEditText t = Loaded("XY", CPoint(2, 0), CPoint(2, 0));
    t.ReplaceSelText("ab\n");
    t.InsertString("Q");
    EXPECT_EQ(LinesOf(t), (Lines{"XYab", "Q"}));
    EXPECT_EQ(t.m_text.m_nMaxLineLen, 4);
}

TEST(ColorEditTextTest, CursorWalksTable) {
    enum Walk { Left, Right, WordLeft, WordRight, Up, Down, Home, End, CtrlHome, CtrlEnd };
    struct Case {
        const char* text;
        CPoint from;
        Walk walk;
        CPoint to;
    } cases[] = {
        {"A中B", {3, 0}, Left, {1, 0}},
        {"A中B", {1, 0}, Right, {3, 0}},
        {"AB\nCD", {0, 1}, Left, {2, 0}},
        {"AB\nCD", {0, 0}, Left, {0, 0}},
        {"AB\nCD", {2, 0}, Right, {0, 1}},
        {"AB\nCD", {2, 1}, Right, {2, 1}},
        {"AB", {0, 3}, Right, {2, 0}},
        {"MA(CLOSE,5)", {8, 0}, WordLeft, {3, 0}},
        {"MA(CLOSE,5)", {3, 0}, WordLeft, {2, 0}},
        {"AB  CD", {4, 0}, WordLeft, {0, 0}},
        {"MA(CLOSE,5)", {3, 0}, WordRight, {8, 0}},
        {"MA(CLOSE,5)", {2, 0}, WordRight, {3, 0}},
        {"AB  CD", {2, 0}, WordRight, {6, 0}},
        {"ABCDEF\n中文", {3, 0}, Down, {2, 1}},
        {"中文\nABCDEF", {5, 1}, Up, {4, 0}},
        {"AB\nCD", {1, 1}, Down, {1, 1}},
        {"AB\nCDE", {1, 1}, Home, {0, 1}},
        {"AB\nCDE", {1, 0}, End, {2, 0}},
        {"AB\nCDE", {1, 1}, CtrlHome, {0, 0}},
        {"AB\nCDE", {1, 0}, CtrlEnd, {3, 1}},
    };
    for (const Case& c : cases) {
        ColorEditText t = Loaded(c.text, c.from, c.from);
        switch (c.walk) {
            case Left:
                t.MoveLeft(false);
                break;
            case Right:
                t.MoveRight(false);
                break;
            case WordLeft:
                t.MoveLeft(true);
                break;
            case WordRight:
                t.MoveRight(true);
                break;
            case Up:
                t.MoveUp();
                break;
            case Down:
                t.MoveDown();
                break;
            case Home:
                t.MoveHome(false);
                break;
            case End:
                t.MoveEnd(false);
                break;
            case CtrlHome:
                t.MoveHome(true);
                break;
            case CtrlEnd:
                t.MoveEnd(true);
                break;
        }
        EXPECT_EQ(t.m_cursor, c.to) << c.text << " from " << c.from.x << "," << c.from.y << " walk "
                                    << c.walk;
    }
}

TEST(ColorEditTextTest, PagesWordsAndClicks) {
    ColorEditText t = Loaded("L0\nL1\nL2\nL3\nLINE4\nL5", CPoint(4, 4), CPoint(4, 4));
    EXPECT_EQ(t.PageUp(3), 1);
    EXPECT_EQ(t.m_cursor, CPoint(2, 1));
    EXPECT_EQ(t.PageDown(3), 4);
    EXPECT_EQ(t.PageDown(3), 5);
    EXPECT_EQ(t.PageUp(10), 0);

    ColorEditText w = Loaded("X:=MA(收盘,5);", CPoint(0, 0), CPoint(0, 0));
    w.SelectWordAt(CPoint(7, 0));
    EXPECT_EQ(w.m_cursor, CPoint(6, 0));
    EXPECT_EQ(w.m_anchor, CPoint(10, 0));
    w.SelectWordAt(CPoint(3, 0));
    EXPECT_EQ(w.m_cursor, CPoint(3, 0));
    EXPECT_EQ(w.m_anchor, CPoint(5, 0));

    ColorEditText c = Loaded("A中B", CPoint(0, 0), CPoint(0, 0));
    EXPECT_EQ(c.ClickColumn(0, 2), 1);  // between the two bytes: before the character
    EXPECT_EQ(c.ClickColumn(0, 3), 3);
    EXPECT_EQ(c.ClickColumn(0, 40), 4);  // right of the end: the line's end
}
