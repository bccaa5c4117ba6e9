// The parameter panel's layout: splitting a line into text pieces and slots with a fake text
// measurer, and cutting the layout text into lines.

#include "src/condselect/ParamPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace condselect;

// Six pixels per byte.
int FakeMeasure(const CString& text) {
    return 6 * text.GetLength();
}

// "T:text@x" or "P:text@x" for each piece.
std::vector<std::string> PieceList(const CString& line, int slotWidth = 50) {
    std::vector<std::string> out;
    for (const LayoutPiece& p : SplitLayoutLine(line, 240, 18, slotWidth, FakeMeasure)) {
        EXPECT_EQ(18, p.y);
        EXPECT_EQ(p.kind == LayoutPiece::Param ? slotWidth : FakeMeasure(p.text), p.width);
        out.push_back(std::string(p.kind == LayoutPiece::Param ? "P:" : "T:") + p.text.GetString() + "@" +
                      std::to_string(p.x));
    }
    return out;
}

TEST(SelPanel, LayoutLineSplitsAroundPlaceholders) {
    using L = std::vector<std::string>;
    const struct {
        const char* line;
        L pieces;
    } cases[] = {
        {"plain text", {"T:plain text@240"}},
        {"N=Param01 days", {"T:N=@240", "P:Param01@252", "T: days@302"}},
        {"Param01Param02", {"P:Param01@240", "P:Param02@290"}},
        {"x Param1", {"T:x @240", "P:Param1@252"}},
        {"xParam", {"T:x@240", "P:Param@246"}},
        {"周期Param#1:日", {"T:周期@240", "P:Param#1@264", "T::日@314"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pieces, PieceList(c.line)) << c.line;
    // The composite panel's wider slots.
    EXPECT_EQ((L{"P:Param#1@240", "T:0:N (1--99)@296"}), PieceList("Param#10:N (1--99)", 56));
}

TEST(SelPanel, LayoutTextLinesSkipBlankLines) {
    using L = std::vector<CString>;
    EXPECT_EQ((L{"a", "b"}), SplitLayoutText("a\r\n\r\nb\n"));
    EXPECT_EQ((L{"one"}), SplitLayoutText("\r\n\rone"));
    EXPECT_TRUE(SplitLayoutText("").empty());
    EXPECT_TRUE(SplitLayoutText("\r\n\n").empty());
}

}  // namespace
