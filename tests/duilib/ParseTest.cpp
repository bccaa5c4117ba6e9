// Attribute values of the skin format: colours, rectangles, attribute lists (the mini tool
// bar's list among them), image descriptions and the skin-folder path rule.

#include "duilib/UIlib.h"

#include <gtest/gtest.h>

using namespace DuiLib;

// The number of digits, not the value, decides whether alpha is filled in: "0x646464" has six and
// becomes 0xFF646464, while "0x00FFFFFF" has eight and keeps its zero alpha. Decimal text is taken
// whole, so 4294967295, which is 2^32 - 1, gives 0xFFFFFFFF. Text that can't be read, or nine hex
// digits that overflow 32 bits, gives 0, the same result as a colour written as zero.
TEST(ParseTest, ColoursAreArgbAndOpaqueWithoutAlphaDigits) {
    const struct {
        const char* text;
        DWORD argb;
    } cases[] = {
        {"0xFF888888", 0xFF888888},
        {"#FFCCCCCC", 0xFFCCCCCC},
        {"0x00FFFFFF", 0x00FFFFFF},
        {"0x646464", 0xFF646464},
        {"#A5A5A5", 0xFFA5A5A5},
        {"  0xFFFFC832 ", 0xFFFFC832},
        {"4294967295", 0xFFFFFFFF},
        {"", 0},
        {"red", 0},
        {"0xGG000000", 0},
        {"0x1FFFFFFFF", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColor(c.text), c.argb) << c.text;
}

// Numbers fill left, top, right and bottom in that order, so "0,0,4" sets right to 4 and leaves
// bottom at 0. Blanks around a number are skipped and negative numbers are kept.
TEST(ParseTest, RectanglesTakeMissingNumbersAsZero) {
    const struct {
        const char* text;
        RECT rc;
    } cases[] = {
        {"0,0,0,6", {0, 0, 0, 6}},     {"31,3,53,25", {31, 3, 53, 25}}, {"0,0,4", {0, 0, 4, 0}},
        {" 1 , 2 ,3,4", {1, 2, 3, 4}}, {"-5,0,0,0", {-5, 0, 0, 0}},     {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Compared side by side, so that a failure names the wrong side as well as the text.
        const RECT r = ParseRect(c.text);
        EXPECT_EQ(r.left, c.rc.left) << c.text;
        EXPECT_EQ(r.top, c.rc.top) << c.text;
        EXPECT_EQ(r.right, c.rc.right) << c.text;
        EXPECT_EQ(r.bottom, c.rc.bottom) << c.text;
    }
}

TEST(ParseTest, TheToolBarButtonListGivesItsEightPairsInOrder) {
    // Two blanks between the second and the third pair, as the tool bar writes it.
    const char* list =
        "align=\"bottom\" textpadding=\"0,0,0,6\"  hotbkcolor=\"0xFF888888\" textcolor=\"0xFFCCCCCC\" "
        "hottextcolor=\"0xFFFFFFFF\" pushedtextcolor=\"0xFFFFFFFF\" bordersize=\"0,0,0,0\" "
        "bordercolor=\"0xFF646464\"";
    // A vector of pairs is compared, not a map, because the order and the number of pairs are part
    // of the result.
    const auto pairs = ParseAttributeList(list);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"align", "bottom"},         {"textpadding", "0,0,0,6"},     {"hotbkcolor", "0xFF888888"},
        {"textcolor", "0xFFCCCCCC"}, {"hottextcolor", "0xFFFFFFFF"}, {"pushedtextcolor", "0xFFFFFFFF"},
        {"bordersize", "0,0,0,0"},   {"bordercolor", "0xFF646464"},
    };
    EXPECT_EQ(pairs, expected);

    // Applied to a button, each pair lands in its property.
    CButtonUI button;
    button.ApplyAttributeList(list);
    // DT_TOP is zero, so the mask in effect demands that the bottom flag is set and the centre
    // flag is clear.
    EXPECT_EQ(button.GetTextStyle() & (DT_BOTTOM | DT_VCENTER | DT_TOP), DT_BOTTOM);
    EXPECT_EQ(button.GetTextPadding().bottom, 6);
    EXPECT_EQ(button.GetHotBkColor(), 0xFF888888u);
    EXPECT_EQ(button.GetTextColor(), 0xFFCCCCCCu);
    EXPECT_EQ(button.GetHotTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(button.GetPushedTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(button.GetBorderColor(), 0xFF646464u);
}

TEST(ParseTest, AttributeListsKeepWhatCameBeforeAMalformedPair) {
    // The value of c has no quotes, so parsing ends there: d='4' is well formed but is lost with
    // it. Either kind of quote may enclose a value.
    EXPECT_EQ(ParseAttributeList("a='1' b=\"x y\" c=3 d='4'"),
              (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "x y"}}));
    EXPECT_TRUE(ParseAttributeList("").empty());
    // Without its closing quote a pair is dropped, rather than taking the rest of the text as its
    // value.
    EXPECT_TRUE(ParseAttributeList("name=\"unterminated").empty());
    EXPECT_EQ(ParseAttributeList("  k = 'v'  ").size(), 1u);
}

TEST(ParseTest, UnknownAttributesAreIgnored) {
    CLabelUI label;
    // The unknown name stands first on purpose: text and width after it must still be applied,
    // unlike after a malformed pair.
    label.ApplyAttributeList("nosuch=\"1\" text=\"ok\" width=\"40\"");
    EXPECT_STREQ(label.GetText().GetString(), "ok");
    EXPECT_EQ(label.GetFixedWidth(), 40);
}

TEST(ParseTest, ImageDescriptionsNameFileDestSourceAndCorner) {
    const TImageDesc d = ParseImageDesc(
        "file='FeatureIcon/feature01.png' dest='31,3,53,25' source='0,0,22,22' corner='2,2,2,2'");
    EXPECT_EQ(d.file, "FeatureIcon/feature01.png");
    ASSERT_TRUE(d.dest.has_value());
    EXPECT_EQ(d.dest->left, 31);
    EXPECT_EQ(d.dest->right, 53);
    ASSERT_TRUE(d.source.has_value());
    EXPECT_EQ(d.source->bottom, 22);
    EXPECT_EQ(d.corner.left, 2);

    // Text without any key is the file name itself. An empty optional lets the caller tell "no
    // dest given" from a rectangle of zeros.
    const TImageDesc bare = ParseImageDesc("bk.png");
    EXPECT_EQ(bare.file, "bk.png");
    EXPECT_FALSE(bare.dest.has_value());
}

// The rule looks at whole path parts, split at either slash: ".." as a part is refused, while the
// two dots inside "x..y.png" are plain characters. The test creates none of these files, so the
// verdict comes from the text alone.
TEST(ParseTest, PathsLeavingTheSkinFolderAreRefused) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"a.png", true},
        {"FeatureIcon/web1.png", true},
        {"FeatureIcon\\web1.png", true},
        {"x..y.png", true},
        {"../a.png", false},
        {"a/../../b.png", false},
        {"..\\a.png", false},
        {"/etc/passwd", false},
        {"\\share\\a.png", false},
        {"C:\\a.png", false},
        {"", false},
        {"a\nb.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeSkinPath(c.path), c.safe) << c.path;
}
