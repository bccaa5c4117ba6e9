/*
 * Checks conversion between GBK, UTF-8 and UTF-16, first through the platform helpers and then
 * through the Windows-style functions MultiByteToWideChar and WideCharToMultiByte. The helpers
 * replace bad input and carry on, while the Windows-style calls can also return 0 and leave the
 * reason in GetLastError. Tests that check an error code clear it first, so a code left from an
 * earlier call cannot satisfy them. Plain literals serve as GBK input, which makes the first test
 * a precondition for most of the others.
 */
#include "platform/core/CodePage.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using testsupport::U8;

namespace {

struct RoundTrip {
    const char* name;
    std::string gbk;
    std::string utf8;
    std::u16string utf16;
};

// Each row holds one text in three encodings. Every character must exist in GBK, because the rows
// are converted in both directions and a '?' would break the way back.
std::vector<RoundTrip> RoundTrips() {
    return {
        {"stocks", "所有股票", U8(u8"所有股票"), u"所有股票"},
        {"ascii", "SH600000", "SH600000", u"SH600000"},
        {"mixed", "A股:上证指数 3000.5点", U8(u8"A股:上证指数 3000.5点"), u"A股:上证指数 3000.5点"},
        {"punctuation", "【深证】，。“”", U8(u8"【深证】，。“”"), u"【深证】，。“”"},
        {"trailBytes", "乗億", U8(u8"乗億"), u"乗億"},
        {"empty", "", "", u""},
    };
}

}  // namespace

TEST(CodePage, LiteralsAreGbkBytes) {
    // Fails if the compiler stores plain literals in another character set, in which case the GBK
    // expectations elsewhere mean nothing.
    EXPECT_EQ(std::string("所有股票"), std::string("\xCB\xF9\xD3\xD0\xB9\xC9\xC6\xB1"));
    EXPECT_EQ(GetACP(), 936u);
}

TEST(CodePage, RoundTripsBetweenGbkUtf8AndUtf16) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        // The six calls cover both directions between each pair of encodings.
        EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(platform::Utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(platform::GbkToUtf16(c.gbk), c.utf16);
        EXPECT_EQ(platform::Utf16ToGbk(c.utf16), c.gbk);
        EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(platform::Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(CodePage, InvalidInputIsReplacedNotDropped) {
    // A broken lead byte does not swallow the ASCII character after it.
    EXPECT_EQ(platform::GbkToUtf16("\x81"
                                   "1"),
              u"\uFFFD1");
    EXPECT_EQ(platform::GbkToUtf16("a\xFF"
                                   "b"),
              u"a\uFFFDb");
    EXPECT_EQ(platform::GbkToUtf16("股\xB9"), u"股\uFFFD");  // lead byte cut off at the end
    EXPECT_EQ(platform::GbkToUtf8("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(platform::GbkToUtf16("\x80"), u"\u20AC") << "code page 936 holds the euro sign at 0x80";
    // C3 announces a two-byte sequence, but 28 is no continuation byte. Only C3 is replaced, and
    // 28 survives as '('.
    EXPECT_EQ(platform::Utf8ToUtf16("\xC3\x28"), u"\uFFFD(");
    // Each of the three bytes is replaced on its own, not the sequence as a whole.
    EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    // Characters GBK cannot hold become '?'.
    EXPECT_EQ(platform::Utf8ToGbk(U8(u8"股\U0001F600票")), std::string("股?票"));
    EXPECT_EQ(platform::Utf16ToGbk(u"x\xD800y"), "x?y");  // unpaired surrogate
    EXPECT_EQ(platform::Utf16ToUtf8(u"x\xDC00"), "x\xEF\xBF\xBD");
}

TEST(CodePage, ConversionsAreIndependentPerThread) {
    std::vector<std::thread> threads;
    // Sized before any thread starts and never resized, so each thread can write its own element
    // without a lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t, &failures] {
            const std::string gbk = t % 2 ? "所有股票" : "上证指数";
            const std::string utf8 = platform::GbkToUtf8(gbk);
            for (int i = 0; i < 2000; ++i) {
                if (platform::Utf8ToGbk(platform::GbkToUtf8(gbk)) != gbk) ++failures[t];
                if (platform::Utf16ToUtf8(platform::Utf8ToUtf16(utf8)) != utf8) ++failures[t];
            }
        });
    }
    // The counters may be read only after every thread has been joined.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// ---- MultiByteToWideChar ----

TEST(MultiByteToWideChar, SizeQueryAndTerminator) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "所有股票", -1, nullptr, 0), 5) << "four characters and the NUL";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "所有股票", 8, nullptr, 0), 4);
    // The input length counts bytes: four bytes are two characters, and no NUL is added for an
    // explicit length.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "所有股票", 4, nullptr, 0), 2);

    WCHAR buf[8] = {};
    EXPECT_EQ(MultiByteToWideChar(936, 0, "所有股票", -1, buf, 8), 5);
    EXPECT_EQ(std::u16string(buf), u"所有股票");

    const std::string utf8 = U8(u8"所有股票");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, buf, 8), 5);
    EXPECT_EQ(std::u16string(buf), u"所有股票");
}

TEST(MultiByteToWideChar, FailuresSetLastError) {
    WCHAR buf[4] = {u'x', u'x', u'x', u'x'};
    SetLastError(0);
    // Four characters and the NUL need five units, one more than the buffer holds.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "所有股票", -1, buf, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    struct Case {
        const char* name;
        UINT cp;
        const char* src;
        int cb;
        int cch;
    };
    // Each row breaks one argument and keeps the others valid, so the error can be traced to that
    // argument.
    const Case invalid[] = {
        {"nullInput", CP_ACP, nullptr, -1, 4},  {"emptyLength", CP_ACP, "a", 0, 4},
        {"negativeLength", CP_ACP, "a", -2, 4}, {"negativeOutput", CP_ACP, "a", 1, -1},
        {"unknownCodePage", 1252, "a", 1, 4},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(c.cp, 0, c.src, c.cb, buf, c.cch), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xFF", 2, buf, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // The strict flag also applies to a pure size query: the cut-off sequence fails although
    // nothing would be written.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xFF", 2, buf, 4), 2) << "replaced without the strict flag";
    EXPECT_EQ(buf[1], u'\uFFFD');
}

// ---- WideCharToMultiByte ----

TEST(WideCharToMultiByte, SizeQueryAndTerminator) {
    // Four characters take 4 * 2 + 1 = 9 bytes in GBK and 4 * 3 + 1 = 13 in UTF-8, NUL included.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"所有股票", -1, nullptr, 0, nullptr, nullptr), 9);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"所有股票", -1, nullptr, 0, nullptr, nullptr), 13);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"所有股票", 2, nullptr, 0, nullptr, nullptr), 4);

    char buf[16];
    // The filler makes an unwanted terminator visible: the ninth byte must still be 'x' after
    // eight bytes are written.
    std::fill(std::begin(buf), std::end(buf), 'x');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"所有股票", 4, buf, 16, nullptr, nullptr), 8);
    EXPECT_EQ(std::string(buf, 9), std::string("所有股票x")) << "no terminator when the length excludes it";

    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"所有股票", -1, buf, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(WideCharToMultiByte, DefaultCharacterRules) {
    char buf[16] = {};
    BOOL used = FALSE;
    const char16_t* emoji = u"a\U0001F600b";
    // The emoji is two UTF-16 units but one character, so it gives a single '?': three characters
    // and the NUL make 4.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, emoji, -1, buf, 16, nullptr, &used), 4);
    EXPECT_STREQ(buf, "a?b");
    EXPECT_TRUE(used);

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, emoji, -1, buf, 16, "*", &used), 4);
    EXPECT_STREQ(buf, "a*b");
    // used is still TRUE from the calls above, so the function has to write FALSE itself.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab", -1, buf, 16, "*", &used), 3);
    EXPECT_FALSE(used);

    // UTF-8 takes no default character; the strict flag rejects an unpaired surrogate.
    SetLastError(0);
    // The default character is null here; the non-null used pointer alone makes the call invalid.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, buf, 16, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", 2, buf, 16, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // Without the strict flag the surrogate becomes U+FFFD, three bytes in UTF-8, so 1 + 3 = 4.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\xD800", 2, buf, 16, nullptr, nullptr), 4);
}
