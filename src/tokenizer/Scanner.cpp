#include "src/tokenizer/Scanner.h"

#include "src/tokenizer/Keywords.h"
#include "src/tokenizer/LexicalAnalysis.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace tokenizer {
namespace {

// Limits of the scanned items, in bytes.
constexpr int kMaxWordLength = 254;     // a 255th byte is error 1
constexpr int kMaxNumberLength = 255;   // the 255th byte ends the number
constexpr int kMaxStringContent = 254;  // checking scan: a 255th content byte is error 2
constexpr int kMaxBracedLength = 511;   // comments, and strings of the colouring scan
constexpr int kReportedLimit = 256;     // the limit named in the messages of errors 1 and 2
constexpr size_t kMaxMessage = 1024;

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

class Scanner {
public:
    Scanner(char* text, int length, IMyLexicalAnalysis* sink, ScanMode mode)
        : m_text(text), m_length(length), m_sink(sink), m_checking(mode == ScanMode::Checking) {}

    int Run();

private:
    unsigned char At(int i) const {
        return i >= 0 && i < m_length ? static_cast<unsigned char>(m_text[i]) : 0;
    }
    // Bytes of the character at i: a lead byte and its trail byte are one character.
    int CharLength(int i) const { return IsLeadByte(At(i)) && i + 1 < m_length ? 2 : 1; }
    std::string_view Text(int start, int end) const {
        return std::string_view(m_text + start, static_cast<size_t>(end - start));
    }
    void Add(int kind, int start, int length) { m_sink->AddToken(kind, start, length); }
    void Report(int number, std::string_view collected = {});

    void Number();
    void Word(bool alwaysName);
    void Operator();
    void QuotedName();
    void CheckingString();
    void ColouringString();
    void Comment();
    void Braced(char close, int kind);
    bool SkipLineBreak(int& i);
    bool TakeUnit(int& collected, int limit, int i, int unit, int number, int reportFrom);

    char* m_text;
    int m_length;
    IMyLexicalAnalysis* m_sink;
    bool m_checking;
    int m_pos = 0;
    int m_line = 0;
    bool m_stop = false;
};

void UpperCaseAscii(char* text, int length) {
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < length) {
            ++i;  // the trail byte belongs to the character
        } else if (c >= 'a' && c <= 'z') {
            text[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
}

int Scanner::Run() {
    while (m_pos < m_length && !m_stop) {
        unsigned char c = At(m_pos);
        if (IsDigit(c)) {
            Number();
        } else if (c == '_') {
            Word(true);
        } else if (IsUpper(c) || IsLeadByte(c)) {
            Word(false);
        } else if (c == '"') {
            if (m_checking)
                CheckingString();
            else
                ColouringString();
        } else if (c == ' ') {
            if (m_checking) {
                while (At(m_pos + 1) == ' ') ++m_pos;
            } else {
                Add(TokenKind::Blank, m_pos, 1);
            }
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && At(m_pos + 1) == '\n') {
                ++m_line;
                ++m_pos;
            }
        } else if (c == '\t') {
            while (At(m_pos + 1) == '\t') ++m_pos;
        } else if (c == '{') {
            Comment();
        } else {
            Operator();
        }
        ++m_pos;
    }
    return m_pos < m_length ? m_pos : m_length;
}

void Scanner::Report(int number, std::string_view collected) {
    // The scan errors go to the debugger output only; the checker finds the same faults by
    // the tokens that are missing.
    char item[kMaxBracedLength + 1];
    size_t n = std::min(collected.size(), sizeof item - 1);
    // A fault without text passes an empty view whose data pointer is null.
    if (n > 0) std::memcpy(item, collected.data(), n);
    item[n] = '\0';
    char message[kMaxMessage];
    switch (number) {
        case 1:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : %s关键字最大长度为%d!", m_line, number,
                          item, kReportedLimit);
            break;
        case 2:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : %s字符串最大长度为%d!", m_line, number,
                          item, kReportedLimit);
            break;
        case 3:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : 不允许出现空字符串!", m_line, number);
            break;
        case 4:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : 缺少引号!", m_line, number);
            break;
        case 6:
            std::snprintf(message, sizeof message,
                          "<第%d行> Error%d : %s变量首字母不能为数字，必须为字母或下划线_!", m_line, number,
                          item);
            break;
        case 7:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : %s小数点之后应为数字!", m_line, number,
                          item);
            break;
        case 8:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : %s指数E之后应为数字!", m_line, number,
                          item);
            break;
        default:
            std::snprintf(message, sizeof message, "<第%d行> Error%d : %s正负号之后应为数字!", m_line, number,
                          item);
            break;
    }
    OutputDebugString(message);
}

// number := digits [ "." digit digits ] [ "E" [ "+" | "-" ] digit digits ]
void Scanner::Number() {
    enum class State { Integer, FractionFirst, Fraction, ExponentFirst, ExponentSign, Exponent };
    const int start = m_pos;
    int i = m_pos;
    int error = 0;
    State state = State::Integer;
    while (error == 0 && i - start < kMaxNumberLength) {
        unsigned char c = At(i);
        bool taken = true;
        // A state that must see a digit: on to `next`, or the number ends with `number`.
        const auto digitOr = [&](State next, int number) {
            if (IsDigit(c)) {
                state = next;
            } else {
                taken = false;
                error = number;
            }
        };
        switch (state) {
            case State::Integer:
                if (c == '.')
                    state = State::FractionFirst;
                else if (c == 'E')
                    state = State::ExponentFirst;
                else if (!IsDigit(c)) {
                    taken = false;
                    if (IsUpper(c)) error = 6;
                }
                break;
            case State::FractionFirst:
                digitOr(State::Fraction, 7);
                break;
            case State::Fraction:
                if (c == 'E')
                    state = State::ExponentFirst;
                else if (!IsDigit(c))
                    taken = false;
                break;
            case State::ExponentFirst:
                if (c == '+' || c == '-')
                    state = State::ExponentSign;
                else
                    digitOr(State::Exponent, 8);
                break;
            case State::ExponentSign:
                digitOr(State::Exponent, 9);
                break;
            case State::Exponent:
                if (!IsDigit(c)) taken = false;
                break;
        }
        if (!taken) break;
        ++i;
    }

    if (error != 0) {
        if (m_checking) {
            // The character that did not fit is skipped with the number.
            Report(error, Text(start, i));
            m_pos = i;
        } else {
            // The painter shows the malformed part and scans the misfit again.
            Add(TokenKind::Quote, start, i - start);
            m_pos = i - 1;
        }
        return;
    }

    int tokenStart = start;
    int tokenLength = i - start;
    if (m_checking) {
        // A sign right after a comparison or logical operator belongs to the number (X>=-5).
        // Only a sign written directly before the digits is merged, so that the number's text
        // is always the sign and its digits.
        int count = m_sink->GetTokenCount();
        if (count >= 3) {
            const LexToken* sign = m_sink->GetToken(count - 1);
            int signKind = sign->nType;
            int before = m_sink->GetToken(count - 2)->nType;
            bool afterOperator = (before >= TokenKind::And && before <= TokenKind::GreaterEqual) ||
                                 before == TokenKind::AndAnd;
            if ((signKind == TokenKind::Plus || signKind == TokenKind::Minus) && afterOperator &&
                sign->nStart + 1 == start) {
                m_sink->EraseToken(count - 1);
                if (signKind == TokenKind::Minus) {
                    --tokenStart;
                    ++tokenLength;
                }
            }
        }
    }
    Add(TokenKind::Number, tokenStart, tokenLength);
    m_pos = i - 1;
}

// word := ( "_" | letter | double-byte character ) { "_" | letter | digit | double-byte character }
void Scanner::Word(bool alwaysName) {
    const int start = m_pos;
    int i = m_pos;
    for (;;) {
        unsigned char c = At(i);
        if (!(c == '_' || IsUpper(c) || IsDigit(c) || IsLeadByte(c)) || i >= m_length) break;
        int unit = CharLength(i);
        if (i - start + unit > kMaxWordLength) {
            if (m_checking) {
                Report(1, Text(start, i));
            } else {
                Add(TokenKind::Quote, start, i + unit - start);
                if (IsLeadByte(At(i + unit)) || IsLeadByte(At(0))) {
                    // Kept from the painter's behaviour: the whole line is shown as faulty.
                    for (int n = m_sink->GetTokenCount(); n > 0; --n) m_sink->EraseToken(n - 1);
                    Add(TokenKind::Quote, 0, m_length);
                    m_stop = true;
                }
            }
            m_pos = i + unit - 1;
            return;
        }
        i += unit;
    }
    m_pos = i - 1;
    if (alwaysName) {
        Add(TokenKind::Name, start, i - start);
        return;
    }
    std::string_view word = Text(start, i);
    int kind = TokenKind::Name;
    if (word == "AND")
        kind = TokenKind::And;
    else if (word == "OR")
        kind = TokenKind::Or;
    else if (word == "NOT")
        kind = TokenKind::Not;
    else if (IsKeyword(word))
        kind = TokenKind::Keyword;
    Add(kind, start, i - start);
}

void Scanner::Operator() {
    const unsigned char first = At(m_pos);
    if (m_checking && first == '\'') {
        QuotedName();
        return;
    }
    char op[3] = {static_cast<char>(first), 0, 0};
    if (first == '&' || first == '|') {
        if (m_checking) {
            if (At(m_pos + 1) == '&') op[1] = static_cast<char>(At(++m_pos));
            // "&&|" takes all three: the first "&" is dropped and "&|" remains.
            if (At(m_pos + 1) == '|') op[1] = static_cast<char>(At(++m_pos));
        } else if (first == '&' && At(m_pos + 1) == '&') {
            op[1] = static_cast<char>(At(++m_pos));
        }
    } else if (first == ':' || first == '<' || first == '>') {
        if (At(m_pos + 1) == '=')
            op[1] = static_cast<char>(At(++m_pos));
        else if (first == '<' && At(m_pos + 1) == '>')
            op[1] = static_cast<char>(At(++m_pos));
    }
    int length = op[1] ? 2 : 1;
    int kind = OperatorKind(std::string_view(op, static_cast<size_t>(length)));
    if (kind < 0) kind = TokenKind::Unknown;
    Add(kind, m_pos - length + 1, length);
}

// A name between single quotes ('CLOSE') is a name whatever its letters; the quotes are not
// part of the token. An unclosed quote runs to the end of the text.
void Scanner::QuotedName() {
    int i = m_pos + 1;
    while (i < m_length && At(i) != '\'') i += CharLength(i);
    if (i > m_length) i = m_length;
    Add(TokenKind::Name, m_pos + 1, i - m_pos - 1);
    m_pos = i;
}

// Checking scan: an opening quote token, the content as a name and a closing quote token.
void Scanner::CheckingString() {
    const int open = m_pos;
    Add(TokenKind::Quote, open, 1);
    int i = open + 1;
    int collected = 0;
    for (;;) {
        if (i >= m_length) {
            Report(4);
            m_pos = m_length;
            return;
        }
        unsigned char c = At(i);
        if (c == '"') break;
        // Line breaks inside a string are not part of its length.
        if (SkipLineBreak(i)) continue;
        int unit = CharLength(i);
        if (!TakeUnit(collected, kMaxStringContent, i, unit, 2, open + 1)) return;
        i += unit;
    }
    if (collected == 0) {
        Report(3);
        m_pos = i;
        return;
    }
    // The content token covers the bytes between the quotes as they stand in the text.
    Add(TokenKind::Name, open + 1, i - open - 1);
    Add(TokenKind::Quote, i, 1);
    m_pos = i;
}

// Colouring scan: one token from the opening quote to the closing quote (or the end).
void Scanner::ColouringString() {
    Braced('"', TokenKind::String);
}

// comment := "{" any text "}" ; an unclosed comment runs to the end of the text.
void Scanner::Comment() {
    Braced('}', TokenKind::Comment);
}

// One token from the opening byte at m_pos to `close` (or the end of the text), counting line
// ends; longer than kMaxBracedLength is reported. A closing byte that is the trail byte of a
// double-byte character does not close it.
void Scanner::Braced(char close, int kind) {
    const int open = m_pos;
    int i = open + 1;
    int collected = 1;
    bool closed = false;
    while (i < m_length) {
        unsigned char c = At(i);
        if (SkipLineBreak(i)) continue;
        int unit = CharLength(i);
        if (!TakeUnit(collected, kMaxBracedLength, i, unit, 1, open)) return;
        if (c == static_cast<unsigned char>(close)) {
            closed = true;
            break;
        }
        i += unit;
    }
    int end = closed ? i + 1 : m_length;
    Add(kind, open, end - open);
    m_pos = end - 1;
}

// A carriage return at i (with the line feed after it, which counts a line) is passed over.
bool Scanner::SkipLineBreak(int& i) {
    if (At(i) != '\r') return false;
    if (At(i + 1) == '\n') {
        ++m_line;
        ++i;
    }
    ++i;
    return true;
}

// Counts the character of `unit` bytes at i into a token that may hold `limit` bytes; one that
// does not fit is reported (error `number`, with the text from reportFrom) and ends the token
// there.
bool Scanner::TakeUnit(int& collected, int limit, int i, int unit, int number, int reportFrom) {
    if (collected + unit > limit) {
        Report(number, Text(reportFrom, i));
        m_pos = i + unit - 1;
        return false;
    }
    collected += unit;
    return true;
}

}  // namespace

int Scan(char* text, IMyLexicalAnalysis* sink, ScanMode mode) {
    if (!text || !sink) return 0;
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT_MAX / 2)) return 0;  // positions must fit an int
    UpperCaseAscii(text, static_cast<int>(length));
    Scanner scanner(text, static_cast<int>(length), sink, mode);
    return scanner.Run();
}

}  // namespace tokenizer
