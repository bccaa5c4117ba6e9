/*
 * Checks the conversions between GBK, UTF-8 and UTF-16 and the URL encoder against fixed expected
 * text, with no state shared between the tests.
 */
#include "src/basekit/TextUtil.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::U8;

TEST(TextUtilTest, ConversionsBetweenGbkUtf8AndUtf16) {
    // The plain literal must hold GBK bytes for the comparisons below, so the tests depend on a
    // GBK execution character set.
    const std::string gbk = "所有股票 A1";
    const std::string utf8 = U8(u8"所有股票 A1");
    const std::u16string utf16 = u"所有股票 A1";

    EXPECT_EQ(util::ANSIToUnicode(gbk), utf16);
    EXPECT_EQ(util::UnicodeToANSI(utf16), gbk);
    EXPECT_EQ(util::UTF8ToUnicode(utf8), utf16);
    EXPECT_EQ(util::UnicodeToUTF8(utf16), utf8);
    EXPECT_EQ(util::UTF8ToANSI(utf8), gbk);
    EXPECT_EQ(util::ANSIToUTF8(gbk), utf8);
}

TEST(TextUtilTest, ResultEndsAtTheFirstNulAndEmptyStaysEmpty) {
    // The explicit length keeps cd in the input; without it the string would already end at the
    // NUL.
    const std::string withNul("ab\0cd", 5);
    EXPECT_EQ(util::ANSIToUTF8(withNul), "ab");
    EXPECT_EQ(util::UTF8ToUnicode(withNul), u"ab");
    EXPECT_EQ(util::UnicodeToANSI(std::u16string(u"x\0y", 3)), "x");
    EXPECT_EQ(util::ANSIToUnicode(""), u"");
    EXPECT_EQ(util::UTF8ToANSI(""), "");
}

TEST(TextUtilTest, InvalidInputIsReplacedNotReported) {
    // A lone GBK lead byte and a broken UTF-8 sequence still convert (to replacement text).
    EXPECT_FALSE(util::ANSIToUTF8(std::string("a\xB0", 2)).empty());
    // E4 B8 begins a three-byte character whose last byte is missing.
    EXPECT_FALSE(util::UTF8ToANSI(std::string("a\xE4\xB8", 3)).empty());
    EXPECT_EQ(util::UTF8ToANSI(std::string("a\xE4\xB8", 3)).front(), 'a');
}

TEST(TextUtilTest, UrlEncodeTable) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a b", "a+b"},
        {"a-b", "a%2Db"},
        {"中", "%E4%B8%AD"},  // the three UTF-8 bytes of the character
        {"AZaz09", "AZaz09"},
        {"_.~", "%5F%2E%7E"},
        {" \t\n\v\f\r", "++++++"},
        {"x=1&y=2", "x%3D1%26y%3D2"},
        {"股票 600000", "%E8%82%A1%E7%A5%A8+600000"},
        {"", ""},
    };
    // The inputs are GBK literals, so 中 giving E4 B8 AD shows that text becomes UTF-8 before its
    // bytes are escaped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::UrlEncode(c.in), c.out);
    }
}

}  // namespace
