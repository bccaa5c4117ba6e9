/*
 * Checks CString as a byte string that understands GBK: lengths and indices count bytes, while
 * searching, trimming, tokenizing, reversing and case folding move by whole characters. The
 * parameterised suite surrounds a plain ASCII byte with double-byte characters that end in the
 * same byte value, then expects only the plain one to match. The remaining tests cover clamping of
 * odd indices, null pointers, comparison, printf-style formatting and direct buffer access. Many
 * results go through Bytes, which keeps CString's own comparison operators out of those checks.
 * The resource test replaces a global hook and has to restore it for whatever runs next.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <vector>
#include <string>
#include <unordered_set>

namespace {

// Uses the stored length instead of stopping at the first NUL, so a CString whose length disagrees
// with its text shows up as a mismatch.
std::string Bytes(const CString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// A double-byte GBK character whose trail byte is `trail`.
std::string Dbcs(char trail) {
    // 0xB1 is a GBK lead byte. With '|' as trail the result is B1 7C, one character in two bytes.
    return std::string("\xB1") + trail;
}

}  // namespace

// ---- double-byte characters are never split ----

// Every trail byte that MFC-style code tests for: path separators, the field separator
// and letters at both ends of both cases (plus '@', the lowest trail byte).
class CStringTrailByte : public ::testing::TestWithParam<char> {};

TEST_P(CStringTrailByte, SearchesNeverMatchATrailByte) {
    const char t = GetParam();
    const std::string d = Dbcs(t);
    // For t = '|' the bytes are B1 7C 78 7C B1 7C. Characters start at 0, 2, 3 and 4; the 7C at 1
    // and at 5 are second halves.
    const CString s((d + "x" + t + d).c_str());  // the only real t is at index 3

    EXPECT_EQ(s.Find(t), 3);
    // Index 4 is the lead byte of the last character, so the search has to step over index 5
    // although that byte equals t.
    EXPECT_EQ(s.Find(t, 4), -1);
    EXPECT_EQ(s.Find(std::string(1, t).c_str()), 3);
    // The needle ends in a lone lead byte that matches the first half of the character at 4. Only
    // the start of a match has to lie on a character boundary, not its end.
    EXPECT_EQ(s.Find((std::string(1, t) + "\xB1").c_str()), 3);
    EXPECT_EQ(s.ReverseFind(t), 3);
    EXPECT_EQ(s.FindOneOf(std::string(1, t).c_str()), 3);
    // Stopping at the trail byte at index 1 would cut the first character in half; the span runs
    // up to index 3 instead.
    EXPECT_EQ(Bytes(s.SpanExcluding(std::string(1, t).c_str())), d + "x");
    // The double-byte character itself is found where it starts.
    EXPECT_EQ(s.Find(d.c_str(), 1), 4);
    EXPECT_EQ(s.FindOneOf(d.c_str()), 0);
}

TEST_P(CStringTrailByte, EditsKeepTheCharacterWhole) {
    const char t = GetParam();
    const std::string d = Dbcs(t);
    const std::string ts(1, t);

    CString s((d + ts + d).c_str());
    // The byte value of t occurs three times in the string, but only the standalone one is
    // replaced and counted.
    EXPECT_EQ(s.Replace(t, '#'), 1);
    EXPECT_EQ(Bytes(s), d + "#" + d);

    s = (d + ts + d).c_str();
    EXPECT_EQ(s.Replace(ts.c_str(), "<>"), 1);
    EXPECT_EQ(Bytes(s), d + "<>" + d);

    s = (d + ts + d).c_str();
    EXPECT_EQ(s.Remove(t), 1);
    EXPECT_EQ(Bytes(s), d + d);

    // One t has to go in front and two behind. The trim then meets d, whose last byte also equals
    // t, and must stop there.
    s = (ts + d + ts + ts).c_str();
    s.Trim(t);
    EXPECT_EQ(Bytes(s), d);
    s = (d + ts).c_str();
    // The argument is a set of characters, not a suffix: the string ends in t with no space after
    // it, and t is still removed.
    s.TrimRight((ts + " ").c_str());
    EXPECT_EQ(Bytes(s), d);
    s = d.c_str();
    s.TrimRight(t);
    EXPECT_EQ(Bytes(s), d) << "the trail byte of the last character is not trimmed";

    s = ("x" + d).c_str();
    // Reversal moves characters, not bytes. For t = '|', 78 B1 7C becomes B1 7C 78; a plain byte
    // reversal would give 7C B1 78.
    s.MakeReverse();
    EXPECT_EQ(Bytes(s), d + "x");
}

TEST_P(CStringTrailByte, TokenizeSplitsOnlyOnRealDelimiters) {
    const char t = GetParam();
    const std::string d = Dbcs(t);
    const std::string ts(1, t);
    // The leading t and the doubled t in the middle produce no empty tokens, so exactly three
    // tokens are expected.
    const CString s((ts + "1" + ts + d + ts + ts + d + "2").c_str());
    int pos = 0;
    std::vector<std::string> tokens;
    // Tokenize moves pos past each token and sets it to -1 on the call that finds nothing more.
    // The test of pos therefore follows each call, and the last token, which runs to the end of
    // the string, still arrives with pos not negative.
    for (CString tok = s.Tokenize(ts.c_str(), pos); pos >= 0; tok = s.Tokenize(ts.c_str(), pos))
        tokens.push_back(Bytes(tok));
    EXPECT_EQ(tokens, (std::vector<std::string>{"1", d, d + "2"}));
}

TEST_P(CStringTrailByte, CaseFoldingLeavesTrailBytesAlone) {
    const char t = GetParam();
    const std::string d = Dbcs(t);
    // For t = 'a' the bytes are B1 61 61 5A B1 61. MakeUpper may change only the 61 at index 2,
    // giving B1 61 41 5A B1 61.
    CString s((d + "aZ" + d).c_str());
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), d + "AZ" + d);
    s.MakeLower();
    EXPECT_EQ(Bytes(s), d + "az" + d);

    // Two different characters whose trail bytes differ only in case are different.
    const std::string upper = Dbcs(static_cast<char>(std::toupper(static_cast<unsigned char>(t))));
    const std::string lower = Dbcs(static_cast<char>(std::tolower(static_cast<unsigned char>(t))));
    // Punctuation has no case, so both strings are equal for those four parameters and the check
    // applies to the letters alone. For 'a' it compares B1 41 with B1 61.
    if (upper != lower) {
        EXPECT_NE(CString(upper.c_str()).CompareNoCase(lower.c_str()), 0);
    }
    EXPECT_EQ(CString((d + "ABC").c_str()).CompareNoCase((d + "abc").c_str()), 0);
}

// '/' is 2F, below the lowest trail byte 40, yet its cases expect the lead byte to pair with it
// just the same.
INSTANTIATE_TEST_SUITE_P(Trails, CStringTrailByte, ::testing::Values('\\', '|', '/', '@', 'A', 'Z', 'a', 'z'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             // Punctuation is not allowed in a gtest name, so the byte value is
                             // used: '\\' becomes x92 and 'a' becomes x97.
                             return "x" +
                                    std::to_string(static_cast<int>(static_cast<unsigned char>(info.param)));
                         });

TEST(CStringDbcs, RealChineseTextAndLoneLeadByte) {
    // "乗" is 81 5C and "億" is 83 7C in GBK: their trail bytes are '\\' and '|'.
    CString s("股票乗|億\\上证");
    // Six double-byte characters and two ASCII ones give 6 * 2 + 2 = 14. This holds only if the
    // compiler stores plain literals as GBK. The trail bytes that look like separators are at 5
    // and 8, the real ones at 6 and 9.
    EXPECT_EQ(s.GetLength(), 14);
    EXPECT_EQ(s.Find('\\'), 9);
    EXPECT_EQ(s.Find('|'), 6);
    EXPECT_EQ(s.ReverseFind('|'), 6);
    EXPECT_EQ(Bytes(s.Left(s.Find('|'))), std::string("股票乗"));
    EXPECT_EQ(s.Find("上证"), 10);
    int pos = 0;
    // Either character of the argument ends a token: '|' closes the first and '\\' the second.
    EXPECT_EQ(Bytes(s.Tokenize("|\\", pos)), std::string("股票乗"));
    EXPECT_EQ(Bytes(s.Tokenize("|\\", pos)), std::string("億"));
    EXPECT_EQ(Bytes(s.Tokenize("|\\", pos)), std::string("上证"));
    s.MakeReverse();
    EXPECT_EQ(Bytes(s), std::string("证上\\億|乗票股"));

    // A lead byte with nothing after it is a character of its own and still searchable.
    CString tail("ab\xB1");
    EXPECT_EQ(tail.ReverseFind('b'), 1);
    tail.MakeReverse();
    // The literal is split because a hex escape takes in every hex digit after it, and both 'b'
    // and 'a' are hex digits.
    EXPECT_EQ(Bytes(tail), std::string("\xB1"
                                       "ba"));
}

// ---- basics ----

TEST(CString, ConstructionAndAccess) {
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    CString fromNull = nullptr;
    EXPECT_TRUE(fromNull.IsEmpty());
    fromNull = "x";
    fromNull = nullptr;
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_EQ(Bytes(CString("abcdef", 3)), "abc");
    // With an explicit length the embedded NUL is kept and counted.
    EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
    EXPECT_EQ(Bytes(CString('-', 4)), "----");
    EXPECT_EQ(Bytes(CString(std::string_view("xyz"))), "xyz");
    EXPECT_EQ(Bytes(CString(std::string("std"))), "std");

    CString s("hello");
    EXPECT_EQ(s[1], 'e');
    EXPECT_EQ(s[size_t{4}], 'o');
    // Reading beyond the five characters gives NUL instead of failing.
    EXPECT_EQ(s.GetAt(9), '\0');
    s.SetAt(0, 'J');
    s.SetAt(99, '!');  // ignored
    EXPECT_STREQ(static_cast<LPCTSTR>(s), "Jello");
    s.Empty();
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s.GetString(), "");
}

TEST(CString, SubstringsClampToTheString) {
    const CString s("abcdef");
    EXPECT_EQ(Bytes(s.Left(2)), "ab");
    EXPECT_EQ(Bytes(s.Left(-1)), "");
    EXPECT_EQ(Bytes(s.Left(99)), "abcdef");
    EXPECT_EQ(Bytes(s.Mid(2)), "cdef");
    EXPECT_EQ(Bytes(s.Mid(2, 2)), "cd");
    // A negative start becomes 0 and does not use up the count, so -3 with count 2 still gives two
    // characters.
    EXPECT_EQ(Bytes(s.Mid(-3, 2)), "ab");
    EXPECT_EQ(Bytes(s.Mid(6)), "");
    EXPECT_EQ(Bytes(s.Mid(4, 99)), "ef");
    EXPECT_EQ(Bytes(s.Right(2)), "ef");
    EXPECT_EQ(Bytes(s.Right(99)), "abcdef");
    EXPECT_EQ(Bytes(s.Right(0)), "");
    EXPECT_EQ(Bytes(CString("123abc").SpanIncluding("0123456789")), "123");
}

TEST(CString, FindEdges) {
    const CString s("abcabc");
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c', -5), 2);
    EXPECT_EQ(s.Find("bc", 2), 4);
    // An empty needle matches right at the start position. A null needle counts as empty, hence
    // the 0 below.
    EXPECT_EQ(s.Find("", 3), 3);
    EXPECT_EQ(s.Find("a", 7), -1);
    EXPECT_EQ(s.Find(static_cast<LPCTSTR>(nullptr)), 0);
    EXPECT_EQ(s.Find("abcabcd"), -1);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, EditingReturnsCountsAndLengths) {
    CString s("a.b.c");
    EXPECT_EQ(s.Replace(".", "::"), 2);
    EXPECT_EQ(Bytes(s), "a::b::c");
    // Unlike in Find, an empty search text matches nothing here, and the string stays as it is.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace("::", ""), 2);
    EXPECT_EQ(Bytes(s), "abc");
    CString over("aaa");
    EXPECT_EQ(over.Replace("a", "aa"), 3);  // replacement text is not searched again
    EXPECT_EQ(Bytes(over), "aaaaaa");

    CString t("abc");
    // Insert returns the new length and clamps its index: 99 appends and -4 puts the character in
    // front. "abc" grows to "aXYbc", "aXYbc!" and "^aXYbc!".
    EXPECT_EQ(t.Insert(1, "XY"), 5);
    EXPECT_EQ(t.Insert(99, '!'), 6);
    EXPECT_EQ(t.Insert(-4, '^'), 7);
    EXPECT_EQ(Bytes(t), "^aXYbc!");
    EXPECT_EQ(t.Delete(1, 3), 4);
    EXPECT_EQ(Bytes(t), "^bc!");
    // The count is cut to the one character left at index 3. A start past the end, as in the next
    // call, removes nothing.
    EXPECT_EQ(t.Delete(3, 99), 3);
    EXPECT_EQ(t.Delete(99), 3);
    EXPECT_EQ(Bytes(t), "^bc");
}

TEST(CString, Trimming) {
    CString s(" \t\r\n text \n");
    s.Trim();
    EXPECT_EQ(Bytes(s), "text");
    s = "xxabcxx";
    s.TrimLeft('x');
    EXPECT_EQ(Bytes(s), "abcxx");
    // Removes 'x', 'x' and then 'c' in any order of the set, and stops at 'b'.
    s.TrimRight("xc");
    EXPECT_EQ(Bytes(s), "ab");
    s = "   ";
    s.Trim();
    EXPECT_TRUE(s.IsEmpty());
    // Trimming a double-byte character as a whole unit of the target set.
    s = "【深证】";
    s.Trim("【】");
    EXPECT_EQ(Bytes(s), std::string("深证"));
}

TEST(CString, TokenizeEdges) {
    const CString s(",a,,b,");
    int pos = 0;
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "a");
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "b");
    // The comma after "b" does not open an empty token, so this call finds only the end and sets
    // pos to -1.
    EXPECT_EQ(Bytes(s.Tokenize(",", pos)), "");
    EXPECT_EQ(pos, -1);

    pos = 0;
    EXPECT_TRUE(CString(",,,").Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    // Without delimiters the rest is one token, and the next call ends the loop.
    pos = 1;
    EXPECT_EQ(Bytes(s.Tokenize("", pos)), "a,,b,");
    s.Tokenize("", pos);
    EXPECT_EQ(pos, -1);

    pos = 99;
    EXPECT_TRUE(s.Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CString, ComparisonAndOperators) {
    const CString a("abc");
    // Compare is held to exactly -1, 0 and 1; for unequal text CompareNoCase is checked by sign
    // only.
    EXPECT_EQ(a.Compare("abd"), -1);
    EXPECT_EQ(a.Compare("abc"), 0);
    EXPECT_EQ(a.Compare("ab"), 1);
    EXPECT_EQ(a.CompareNoCase("ABC"), 0);
    EXPECT_LT(a.CompareNoCase("ABD"), 0);
    // Bytes compare unsigned: GBK text sorts after ASCII.
    EXPECT_GT(CString("中").Compare("z"), 0);

    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE(CString("x") == 'x');
    EXPECT_TRUE('x' != a);
    // A null pointer compares like an empty string, so it differs from "abc" but equals a default
    // CString.
    EXPECT_FALSE(a == static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(CString() == static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(a < "abd");
    EXPECT_TRUE("ab" < a);
    EXPECT_TRUE(a <= "abc" && a >= "abc" && a > "ab" && "abd" > a);

    CString s = a + "-" + CString("d") + 'e';
    s = 'z' + s;
    s = "<" + s;
    s += ">";
    s += '!';
    s += CString("?");
    EXPECT_EQ(Bytes(s), "<zabc-de>!?");

    std::unordered_set<CString> set{"one", "two"};
    EXPECT_EQ(set.count(CString("two")), 1u);
    EXPECT_EQ(ToStdString(CString("std")), "std");
}

// ---- formatting ----

TEST(CStringFormat, EdgeCases) {
    CString s;
    s.Format("%s|%5.2f|%-4d|%x|%%|%c", "ab", 3.14159, 7, 255, 'q');
    EXPECT_EQ(Bytes(s), "ab| 3.14|7   |ff|%|q");

    const char* none = nullptr;
    s.Format("[%s]", none);
    EXPECT_EQ(Bytes(s), "[(null)]");

    // CString and std::string arguments print as text.
    s.Format("%s=%s", CString("key"), std::string("value"));
    EXPECT_EQ(Bytes(s), "key=value");

    // The system's LONG is 32 bits; "%ld" still prints its value, sign included.
    const LONG negative = -12345;
    // The value is 2^32 - 16, so it would print as -16 if it were read as signed.
    const DWORD big = 0xFFFFFFF0u;
    s.Format("%ld %d %lu %u", negative, negative, big, big);
    EXPECT_EQ(Bytes(s), "-12345 -12345 4294967280 4294967280");

    // Output longer than any small internal buffer.
    const std::string longText(5000, 'x');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(Bytes(s.Right(3)), "xx>");

    s.Format("%s", "所有股票");
    EXPECT_EQ(s.GetLength(), 8);

    s.Format(static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(s.IsEmpty());

    s = "a";
    s.AppendFormat("%d%s", 1, "b");
    EXPECT_EQ(Bytes(s), "a1b");
}

namespace {
// FormatV needs a va_list, which only a variadic function can create. va_start must name the last
// fixed parameter, and va_end has to run before the return.
void CallFormatV(CString& out, LPCTSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    out.FormatV(fmt, args);
    va_end(args);
}
}  // namespace

TEST(CStringFormat, FormatVReplacesContent) {
    CString s("old");
    CallFormatV(s, "%d-%s", 42, "x");
    EXPECT_EQ(Bytes(s), "42-x");
}

// ---- buffer access ----

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_EQ(std::string(p, 3), "abc") << "content is kept";
    std::strcpy(p, "0123456789");  // ten bytes plus the NUL fill the promised room
    // Without an argument the length is measured up to the first NUL, here 10. The content was
    // written behind the object's back, so this call must come before the string is used again.
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "0123456789");

    p = s.GetBuffer(4);  // smaller than the content: nothing is cut
    EXPECT_EQ(s.GetLength(), 10);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "01");

    p = s.GetBuffer(MAX_PATH);
    std::snprintf(p, MAX_PATH, "%s", "C:\\path");
    // An explicit length overrides the NUL search and cuts "C:\\path" to its first three
    // characters.
    s.ReleaseBuffer(3);
    EXPECT_EQ(Bytes(s), "C:\\");

    p = s.GetBufferSetLength(5);
    // Copies no NUL, so ReleaseBuffer(-1), which looks for one, depends on a terminator already
    // standing at index 5.
    std::memcpy(p, "hello", 5);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(Bytes(s), "hello");

    s.Preallocate(1000);
    s.FreeExtra();
    EXPECT_EQ(Bytes(s), "hello");
    s.LockBuffer()[0] = 'j';
    s.UnlockBuffer();
    EXPECT_EQ(Bytes(s), "jello");
}

// ---- resources ----

namespace {
BOOL TestStrings(HINSTANCE, UINT id, CString& text) {
    if (id == 100) {
        text = "value %d";
        return TRUE;
    }
    return FALSE;
}
}  // namespace

TEST(CStringResources, LoadStringGoesThroughTheHook) {
    CString s("kept");
    // The hook is global. The checks below are EXPECT, not ASSERT, so a failed one does not leave
    // the test before the last line restores the hook.
    platform::LoadStringHookFn saved = platform::g_loadStringHook;
    platform::g_loadStringHook = nullptr;
    // With no hook installed the load fails and the old content stays.
    EXPECT_FALSE(s.LoadString(100));
    EXPECT_EQ(Bytes(s), "kept");

    platform::g_loadStringHook = TestStrings;
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(Bytes(s), "value %d");
    EXPECT_FALSE(s.LoadString(101));
    // The unsigned first argument is a string id, not a format text: "value %d" is fetched through
    // the hook, so the hook must still be installed.
    s.Format(100u, 7);
    EXPECT_EQ(Bytes(s), "value 7");
    platform::g_loadStringHook = saved;
}
