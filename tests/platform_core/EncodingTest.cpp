#include <gtest/gtest.h>

#include <string>

// Every target compiles narrow literals to GBK, the code page the system keeps text in.
TEST(Encoding, NarrowLiteralsAreGbk) {
    const std::string text = "所有股票";
    EXPECT_EQ(text, std::string("\xCB\xF9\xD3\xD0\xB9\xC9\xC6\xB1"));
}

TEST(Encoding, Utf8LiteralsStayUtf8) {
    const std::u8string text = u8"股";
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xE8);
}
