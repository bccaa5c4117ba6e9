#include "src/tokenizer/LexicalAnalysis.h"

#include "platform/core/CodePage.h"
#include "platform/core/Module.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A plain sink, so that these tests depend on the module alone.
class VectorSink : public IMyLexicalAnalysis {
public:
    int GetTokenCount() override { return static_cast<int>(tokens.size()); }
    void AddToken(int kind, int start, int length) override {
        tokens.push_back({static_cast<int16_t>(kind), start, length});
    }
    LexToken* GetToken(int index) override { return &tokens[static_cast<size_t>(index)]; }
    int EraseToken(int index) override {
        if (index >= 0 && index < GetTokenCount()) tokens.erase(tokens.begin() + index);
        return 1;
    }
    void Reserved() override {}

    std::vector<LexToken> tokens;
};

// Tokens rendered as "kind text", the text cut from the scanned buffer by start and length.
using Rendered = std::vector<std::string>;

class TokenizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::path folder = platform::NativeProgramFolder();
        fs::remove(folder / "tokenizer.so");
        fs::create_symlink(testsupport::BuildProgramFolder() / "tokenizer.so", folder / "tokenizer.so");
        s_module = LoadLibrary("tokenizer.dll");
    }
    static void TearDownTestSuite() { FreeLibrary(s_module); }

    void SetUp() override {
        ASSERT_NE(s_module, nullptr);
        check = reinterpret_cast<MyLexicalAnalysisFn>(GetProcAddress(s_module, "MyLexicalAnalysis"));
        paint = reinterpret_cast<MyPainLexicalAnalysisFn>(GetProcAddress(s_module, "MyPainLexicalAnalysis"));
        ASSERT_NE(check, nullptr);
        ASSERT_NE(paint, nullptr);
    }

    static Rendered Render(const std::string& buffer, const VectorSink& sink) {
        Rendered out;
        for (const LexToken& t : sink.tokens) {
            std::string text;
            if (t.nStart >= 0 && t.nLength >= 0 &&
                static_cast<size_t>(t.nStart) + static_cast<size_t>(t.nLength) <= buffer.size())
                text = buffer.substr(static_cast<size_t>(t.nStart), static_cast<size_t>(t.nLength));
            else
                text = "<out of range " + std::to_string(t.nStart) + "," + std::to_string(t.nLength) + ">";
            out.push_back(std::to_string(t.nType) + " " + text);
        }
        return out;
    }
    Rendered Check(const std::string& text) {
        std::string buffer = text;
        VectorSink sink;
        check(buffer.data(), &sink);
        return Render(buffer, sink);
    }
    Rendered Paint(const std::string& text) {
        std::string buffer = text;
        VectorSink sink;
        paint(buffer.data(), &sink);
        return Render(buffer, sink);
    }

    static HMODULE s_module;
    MyLexicalAnalysisFn check = nullptr;
    MyPainLexicalAnalysisFn paint = nullptr;
};

HMODULE TokenizerTest::s_module = nullptr;

struct ScanCase {
    const char* text;
    Rendered tokens;
};

TEST_F(TokenizerTest, CheckingScanTokens) {
    const ScanCase cases[] = {
        {"A:=B;", {"22 A", "15 :=", "22 B", "21 ;"}},
        {"X>=-5", {"22 X", "13 >=", "5 -5"}},
        {"X>=+5", {"22 X", "13 >=", "5 5"}},
        {"X AND -2", {"22 X", "6 AND", "5 -2"}},
        {"X AND - 2", {"22 X", "6 AND", "1 -", "5 2"}},  // the sign is not next to the digits
        {"X&&-2", {"22 X", "27 &&", "5 -2"}},
        {"X||-2", {"22 X", "28 ||", "1 -", "5 2"}},
        {"A:=-5", {"22 A", "15 :=", "1 -", "5 5"}},
        {">-5", {"12 >", "1 -", "5 5"}},  // two tokens before the number are not enough
        {"1.5E+3*2.25/1E7", {"5 1.5E+3", "2 *", "5 2.25", "3 /", "5 1E7"}},
        {"1.X", {}},            // no digit after the point: the X goes with the fault
        {"12AB", {"22 B"}},     // a letter after digits: the A goes with the fault
        {"1E+X+1EZ", {"0 +"}},  // no digit after the sign, no digit after E
        {"MA.LINE", {"4 MA", "26 .", "22 LINE"}},
        {"A&|B", {"22 A", "26 &|", "22 B"}},
        {"A&&|B", {"22 A", "26 &|", "22 B"}},
        {"A&&B||D", {"22 A", "27 &&", "22 B", "28 ||", "22 D"}},
        {"'CLOSE'+'X", {"22 CLOSE", "0 +", "22 X"}},
        {"{comment}", {"29 {COMMENT}"}},
        {"{open", {"29 {OPEN"}},
        {"FINANCE(7)", {"22 FINANCE", "16 (", "5 7", "17 )"}},
        {"\"\"", {"24 \""}},
        {"\"AB", {"24 \""}},
        {"_MA+MA2+NOT+OR", {"22 _MA", "0 +", "22 MA2", "0 +", "25 NOT", "0 +", "7 OR"}},
        {"A @#B", {"22 A", "26 @", "26 #", "22 B"}},
        {"A\t\t B\r\nD", {"22 A", "22 B", "22 D"}},
        // Chinese names, strings and comments.
        {"均线:MA(CLOSE,5);{五日均线}",
         {"22 均线", "14 :", "4 MA", "16 (", "4 CLOSE", "18 ,", "5 5", "17 )", "21 ;", "29 {五日均线}"}},
        {"DRAWTEXT(C>O,L,\"阳线\")",
         {"4 DRAWTEXT", "16 (", "4 C", "12 >", "4 O", "18 ,", "4 L", "18 ,", "24 \"", "22 阳线", "24 \"",
          "17 )"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Check(c.text), c.tokens) << c.text;
    }
}

TEST_F(TokenizerTest, EveryOperator) {
    const ScanCase cases[] = {
        {"+ - * / > < >= <= = <> := : ; , ( ) && || AND OR NOT",
         {"0 +",  "1 -",  "2 *",  "3 /",  "12 >", "8 <",   "13 >=", "9 <=",  "10 =", "11 <>", "15 :=",
          "14 :", "21 ;", "18 ,", "16 (", "17 )", "27 &&", "28 ||", "6 AND", "7 OR", "25 NOT"}},
        {"A<>B<=D", {"22 A", "11 <>", "22 B", "9 <=", "22 D"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Check(c.text), c.tokens) << c.text;
    }
}

TEST_F(TokenizerTest, ColouringScanTokens) {
    const ScanCase cases[] = {
        {"1.X", {"24 1.", "22 X"}},
        {"12AB", {"24 12", "22 AB"}},
        {"1E+X", {"24 1E+", "22 X"}},
        {"X>=-5", {"22 X", "13 >=", "1 -", "5 5"}},
        {"A B", {"22 A", "401  ", "22 B"}},
        {"A\t\tB", {"22 A", "22 B"}},
        {"A&&B||D&|E", {"22 A", "27 &&", "22 B", "26 |", "26 |", "22 D", "26 &", "26 |", "22 E"}},
        {"'X'", {"26 '", "22 X", "26 '"}},
        {"\"\"", {"30 \"\""}},
        {"\"AB\"+\"CD", {"30 \"AB\"", "0 +", "30 \"CD"}},
        {"{注释}C", {"29 {注释}", "4 C"}},
        {"A:=B;", {"22 A", "15 :=", "22 B", "21 ;"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Paint(c.text), c.tokens) << c.text;
    }
}

// Trail bytes of double-byte characters are never upper-cased nor taken as ASCII symbols.
TEST_F(TokenizerTest, DoubleByteCharactersStayWhole) {
    // 0x81 0x61 has a trail byte in the range of "a"; 0x81 0x7D one equal to "}";
    // 0x81 0x5B one equal to "[".
    const std::string lowerTrail = std::string("\x81\x61") + "a:=1";
    std::string buffer = lowerTrail;
    VectorSink sink;
    check(buffer.data(), &sink);
    EXPECT_EQ(buffer, std::string("\x81\x61") + "A:=1");
    EXPECT_EQ(Render(buffer, sink), (Rendered{std::string("22 \x81\x61") + "A", "15 :=", "5 1"}));

    const std::string braceTrail = std::string("{\x81\x7D}") + "X";
    EXPECT_EQ(Check(braceTrail), (Rendered{std::string("29 {\x81\x7D}"), "22 X"}));
    EXPECT_EQ(Paint(braceTrail), (Rendered{std::string("29 {\x81\x7D}"), "22 X"}));

    const std::string bracketTrail = std::string("A\x81\x5B") + "B:=1";
    EXPECT_EQ(Check(bracketTrail), (Rendered{std::string("22 A\x81\x5B") + "B", "15 :=", "5 1"}));

    // A lead byte at the very end stands alone.
    EXPECT_EQ(Check(std::string("A+\x81")), (Rendered{"22 A", "0 +", "22 \x81"}));
}

TEST_F(TokenizerTest, LowerCaseTextIsScannedAsUpperCaseInPlace) {
    std::string buffer = "ma(close,5)";
    VectorSink sink;
    check(buffer.data(), &sink);
    EXPECT_EQ(buffer, "MA(CLOSE,5)");
    EXPECT_EQ(Render(buffer, sink), (Rendered{"4 MA", "16 (", "4 CLOSE", "18 ,", "5 5", "17 )"}));
}

TEST_F(TokenizerTest, PositionsBeyond32KStayPositive) {
    std::string text(40000, ' ');
    text += "ABC:=1;";
    std::string buffer = text;
    VectorSink sink;
    check(buffer.data(), &sink);
    ASSERT_EQ(sink.tokens.size(), 4u);
    EXPECT_EQ(sink.tokens[0].nStart, 40000);
    EXPECT_EQ(sink.tokens[0].nLength, 3);
    EXPECT_EQ(sink.tokens[3].nStart, 40006);
}

TEST_F(TokenizerTest, LimitsOfWordsStringsAndComments) {
    // A word of 254 characters is whole; a 255th character is a fault and is skipped.
    EXPECT_EQ(Check(std::string(254, 'A')), (Rendered{"22 " + std::string(254, 'A')}));
    EXPECT_EQ(Check(std::string(300, 'A')), (Rendered{"22 " + std::string(45, 'A')}));
    EXPECT_EQ(Paint(std::string(300, 'A')),
              (Rendered{"24 " + std::string(255, 'A'), "22 " + std::string(45, 'A')}));

    // String content: 254 bytes pass, 255 do not (no content token).
    Rendered ok = Check("\"" + std::string(254, 'X') + "\"");
    ASSERT_EQ(ok.size(), 3u);
    EXPECT_EQ(ok[1], "22 " + std::string(254, 'X'));
    Rendered tooLong = Check("\"" + std::string(255, 'X') + "\"");
    ASSERT_FALSE(tooLong.empty());
    EXPECT_EQ(tooLong[0], "24 \"");
    for (size_t i = 1; i < tooLong.size(); ++i) EXPECT_NE(tooLong[i].substr(0, 3), "22 ") << i;

    // Comments: 511 bytes with the braces pass, longer ones are refused in both scans.
    std::string comment = "{" + std::string(509, 'X') + "}";
    EXPECT_EQ(Check(comment), (Rendered{"29 " + comment}));
    EXPECT_EQ(Paint(comment), (Rendered{"29 " + comment}));
    std::string longComment = "{" + std::string(600, 'X') + "}";
    for (const Rendered& r : {Check(longComment), Paint(longComment)}) {
        for (const std::string& token : r) EXPECT_NE(token.substr(0, 3), "29 ");
    }

    // Numbers end at 255 characters and the scan goes on.
    Rendered number = Check(std::string(300, '7'));
    ASSERT_EQ(number.size(), 2u);
    EXPECT_EQ(number[0], "5 " + std::string(255, '7'));
    EXPECT_EQ(number[1], "5 " + std::string(45, '7'));
}

// Faults that name no text (a missing closing quote, an empty string) are reported with an empty
// item; the scan still gives the opening quote.
TEST_F(TokenizerTest, FaultsWithoutTextAreReported) {
    struct Case {
        const char* text;
        const char* message;
        Rendered tokens;
    };
    const Case cases[] = {
        {"\"ABC", "Error4 : 缺少引号", {"24 \""}},
        {"C>\"", "Error4 : 缺少引号", {"4 C", "12 >", "24 \""}},
        {"\"\"", "Error3 : 不允许出现空字符串", {"24 \""}},
    };
    setenv("MKTDESK_DEBUG", "1", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        const Rendered tokens = Check(c.text);
        const std::string output = testing::internal::GetCapturedStderr();
        // Debug output is UTF-8; the literals here are in the program's code page.
        EXPECT_NE(output.find(platform::GbkToUtf8(c.message)), std::string::npos) << output;
        EXPECT_EQ(tokens, c.tokens);
    }
    unsetenv("MKTDESK_DEBUG");
}

TEST_F(TokenizerTest, OverlongWordBeforeDoubleByteTextMarksTheWholeLine) {
    std::string text = "A+" + std::string(300, 'B');
    text.replace(257, 2, "\xBE\xF9");  // a double-byte character right after the 255th byte
    EXPECT_EQ(Paint(text), (Rendered{"24 " + text}));
}

TEST_F(TokenizerTest, NullArgumentsAndEmptyTextScanNothing) {
    VectorSink sink;
    char empty[] = "";
    EXPECT_EQ(check(nullptr, &sink), 0);
    check(empty, &sink);
    paint(nullptr, &sink);
    paint(empty, &sink);
    EXPECT_TRUE(sink.tokens.empty());
    char text[] = "A";
    EXPECT_EQ(check(text, nullptr), 0);
    paint(text, nullptr);
}

TEST_F(TokenizerTest, OnlyTheTwoEntryPointsAreExported) {
    EXPECT_EQ(GetProcAddress(s_module, "OutputDebugString"), nullptr);
    EXPECT_EQ(GetProcAddress(s_module, "_ZN9tokenizer4ScanEPcP18IMyLexicalAnalysisNS_8ScanModeE"), nullptr);
}

}  // namespace
