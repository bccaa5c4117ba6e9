#include "platform/core/Mbcs.h"

#include <gtest/gtest.h>

#include <string>

// "乗" is 81 5C in GBK: its trail byte is a backslash.
TEST(Mbcs, PathSearchesSkipTrailBytes) {
    const char* path = "C:\\data\\乗";
    EXPECT_EQ(_tcsrchr(path, '\\') - path, 7);
    EXPECT_EQ(std::strrchr(path, '\\') - path, 9) << "the plain C function is byte-wise, as on Windows";
    const char* s = "乗\\x";
    EXPECT_EQ(_mbschr(s, '\\') - s, 2);
    EXPECT_EQ(_mbschr(s, 0x815C) - s, 0);
    EXPECT_EQ(_mbschr(s, 0) - s, 4);
    EXPECT_EQ(_mbsrchr("乗", '\\'), nullptr);
    EXPECT_EQ(_tcsstr(s, "\\x") - s, 2);
    EXPECT_EQ(_tcspbrk(s, "\\/") - s, 2);
    EXPECT_EQ(_tcscspn(s, "\\"), 2u);
    EXPECT_EQ(_tcsspn("乗乗x", "乗"), 4u);
}

TEST(Mbcs, CharacterStepping) {
    const char* s = "a乗b";
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_TRUE(IsDBCSLeadByteEx(936, 0xB1));
    EXPECT_FALSE(IsDBCSLeadByteEx(65001, 0xB1));
    EXPECT_EQ(_ismbblead(0xFE), 1);
    EXPECT_EQ(CharNext(s), s + 1);
    EXPECT_EQ(CharNext(s + 1), s + 3);
    EXPECT_EQ(CharNext(s + 4), s + 4) << "stays on the terminator";
    EXPECT_EQ(CharPrev(s, s + 3), s + 1);
    EXPECT_EQ(CharPrev(s, s + 4), s + 3);
    EXPECT_EQ(CharPrev(s, s), s);
    EXPECT_EQ(_tcsdec(s, s), nullptr);
    const char* lone = "\xB1";
    EXPECT_EQ(_mbsinc(lone), lone + 1) << "a lead byte before NUL is one character";
    EXPECT_EQ(_mbslen(reinterpret_cast<const unsigned char*>("a乗b")), 3u);
}

TEST(Mbcs, CaseRulesTouchAsciiOnly) {
    char text[] = "abc乗\x81z股XYZ";  // 81 7A: a trail byte 'z'
    _strupr(text);
    EXPECT_EQ(std::string(text), std::string("ABC乗\x81z股XYZ"));
    _strlwr(text);
    EXPECT_EQ(std::string(text), std::string("abc乗\x81z股xyz"));

    EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(_stricmp("abc", "ABD"), 0);
    EXPECT_GT(_stricmp("abc", "AB"), 0);
    EXPECT_NE(_stricmp("\x81"
                       "A",
                       "\x81"
                       "a"),
              0)
        << "different characters";
    EXPECT_EQ(_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_EQ(lstrcmpi("上证ABC", "上证abc"), 0);
    EXPECT_EQ(lstrcmp("a", "b"), -1);
    EXPECT_EQ(lstrcmp(nullptr, "b"), -1);
}

TEST(Mbcs, KernelStringFunctions) {
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen("所有"), 4);
    char buf[6];
    EXPECT_EQ(lstrcpyn(buf, "abcdefgh", 6), buf);
    EXPECT_STREQ(buf, "abcde");
    lstrcpyn(buf, "xyz", 6);
    EXPECT_STREQ(buf, "xyz");
    lstrcpyn(buf, "ignored", 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(lstrcpy(nullptr, "a"), nullptr);
}

TEST(Mbcs, SecureCopyTruncationRules) {
    struct Case {
        const char* name;
        errno_t (*op)(char*, size_t);
        errno_t result;
        const char* text;
    };
    const Case cases[] = {
        {"cpyFits", [](char* d, size_t n) { return strcpy_s(d, n, "abc"); }, 0, "abc"},
        {"cpyTooLong", [](char* d, size_t n) { return strcpy_s(d, n, "abcd"); }, ERANGE, ""},
        {"cpyNull", [](char* d, size_t n) { return strcpy_s(d, n, nullptr); }, EINVAL, ""},
        {"ncpyCount", [](char* d, size_t n) { return strncpy_s(d, n, "abcdef", 2); }, 0, "ab"},
        {"ncpyTooLong", [](char* d, size_t n) { return strncpy_s(d, n, "abcdef", 5); }, ERANGE, ""},
        {"ncpyTruncate", [](char* d, size_t n) { return strncpy_s(d, n, "abcdef", _TRUNCATE); }, STRUNCATE,
         "abc"},
        {"ncpyTruncateFits", [](char* d, size_t n) { return strncpy_s(d, n, "ab", _TRUNCATE); }, 0, "ab"},
        {"catFits",
         [](char* d, size_t n) {
             strcpy_s(d, n, "a");
             return strcat_s(d, n, "bc");
         },
         0, "abc"},
        {"catTooLong",
         [](char* d, size_t n) {
             strcpy_s(d, n, "ab");
             return strcat_s(d, n, "cd");
         },
         ERANGE, ""},
        {"ncatTruncate",
         [](char* d, size_t n) {
             strcpy_s(d, n, "ab");
             return strncat_s(d, n, "cd", _TRUNCATE);
         },
         STRUNCATE, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[8] = "#######";
        EXPECT_EQ(c.op(buf, 4), c.result);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(std::string(buf + 4, 3), "###") << "nothing written past the size";
    }
    char arr[4];
    EXPECT_EQ(strcpy_s(arr, "xyz"), 0);
    EXPECT_STREQ(arr, "xyz");
}

TEST(Mbcs, PrintfFamilyTruncationRules) {
    char buf[8];
    EXPECT_EQ(sprintf_s(buf, "%d", 1234567), 7);
    EXPECT_STREQ(buf, "1234567");
    EXPECT_EQ(sprintf_s(buf, "%d", 12345678), -1);
    EXPECT_STREQ(buf, "") << "all or nothing";

    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(_snprintf(buf, 4, "%s", "abc"), 3);
    EXPECT_STREQ(buf, "abc");
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(_snprintf(buf, 4, "%s", "abcd"), 4) << "exactly full: length returned, no terminator";
    EXPECT_EQ(std::string(buf, 5), "abcd#");
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(_snprintf(buf, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(buf, 5), "abcd#");

    EXPECT_EQ(_snprintf_s(buf, 8, _TRUNCATE, "%s", "abcdefghij"), -1);
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_EQ(_snprintf_s(buf, 8, 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(_snprintf_s(buf, 8, 5, "%s", "ab"), 2);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(_snprintf_s(buf, _TRUNCATE, "%d", 123456789), -1);
    EXPECT_STREQ(buf, "1234567");
}

TEST(Mbcs, NumberToText) {
    char buf[72];
    EXPECT_STREQ(_itoa(-123, buf, 10), "-123");
    EXPECT_STREQ(_itoa(255, buf, 16), "ff");
    EXPECT_STREQ(_itoa(-1, buf, 16), "ffffffff") << "two's complement outside radix 10";
    EXPECT_STREQ(_ltoa(-2147483647 - 1, buf, 10), "-2147483648");
    EXPECT_STREQ(_ultoa(4294967295u, buf, 10), "4294967295");
    EXPECT_STREQ(_i64toa(-9000000000LL, buf, 10), "-9000000000");
    EXPECT_STREQ(_ui64toa(18446744073709551615ull, buf, 10), "18446744073709551615");
    EXPECT_STREQ(_itoa(5, buf, 2), "101");
    EXPECT_EQ(_atoi64("-9000000000"), -9000000000LL);
    EXPECT_EQ(_ttoi(" 42x"), 42);

    char small[4];
    EXPECT_EQ(_itoa_s(1234, small, 10), ERANGE);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(_itoa_s(-12, small, 10), 0);
    EXPECT_STREQ(small, "-12");
}
