#pragma once
// The token interface shared by the tokenizer module and its callers (the formula editor, the
// checker, the expression check and the translator).
//
// The module reaches the caller's token sink only through the virtual table of
// IMyLexicalAnalysis, in the order declared below; the interface has no virtual destructor so
// that its layout stays a plain table of five entries on both sides of the module boundary.
//
// Token positions are byte offsets into the scanned code-page-936 text. They are kept in
// 32 bits so that a text longer than 32 KB never gives negative or wrapped positions.

#include <cstdint>

struct LexToken {
    int16_t nType;    // token kind (see TokenKind)
    int32_t nStart;   // first byte of the token in the scanned text
    int32_t nLength;  // length in bytes
};

class IMyLexicalAnalysis {
public:
    virtual int GetTokenCount() = 0;
    virtual void AddToken(int kind, int start, int length) = 0;
    // The record at the index; callers stay below GetTokenCount().
    virtual LexToken* GetToken(int index) = 0;
    // Removes the record at the index; an index out of range changes nothing. Returns 1.
    virtual int EraseToken(int index) = 0;
    virtual void Reserved() = 0;

protected:
    ~IMyLexicalAnalysis() = default;  // never deleted through the interface
};

// Token kinds handed to the sink.
namespace TokenKind {
enum : int {
    Plus = 0,
    Minus = 1,
    Multiply = 2,
    Divide = 3,
    Keyword = 4,
    Number = 5,
    And = 6,
    Or = 7,
    Less = 8,
    LessEqual = 9,
    Equal = 10,
    NotEqual = 11,
    Greater = 12,
    GreaterEqual = 13,
    Colon = 14,
    Assign = 15,  // ":="
    LeftParen = 16,
    RightParen = 17,
    Comma = 18,
    Semicolon = 21,
    Name = 22,
    // Checking scan: a double quote opening or closing a string. Colouring scan: a malformed
    // number or a word that is too long.
    Quote = 24,
    Not = 25,
    Unknown = 26,  // one or two characters that are not an operator
    AndAnd = 27,   // "&&"
    OrOr = 28,     // "||"
    Comment = 29,  // braces included
    String = 30,   // quotes included (colouring scan)
    Blank = 401,   // one blank (colouring scan)
};
}  // namespace TokenKind

// The two entry points the module exports by their plain names. Both upper-case the ASCII
// letters of text in place (never a trail byte of a double-byte character); a null text or
// sink scans nothing.
using MyLexicalAnalysisFn = int (*)(char* text, IMyLexicalAnalysis* sink);
using MyPainLexicalAnalysisFn = void (*)(char* text, IMyLexicalAnalysis* sink);
