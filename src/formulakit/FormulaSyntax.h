#pragma once
// The formula syntax checker, its expression check and the formula translator used by the
// formula editor and the formula editor dialog.
//
// The checker cuts a formula text into statements at semicolons, checks each one (shape,
// calls and their argument counts, names, strings, line attributes) and gives back what each
// statement defines (an output line, an assignment or a bare expression) as SYNLineItem
// records, or the code of the first failure with its error word and byte position. The
// translator turns the text into one readable Chinese sentence per statement.
//
// Both scan through the checking entry of the tokenizer module, loaded from the program
// folder when the object is made; without it every check fails with SYN_NO_TOKENIZER.
// User-interface thread only: the tokenizer keeps its scanner state in globals.

#include "src/tokenizer/LexicalAnalysis.h"

#include "platform/core/WinDef.h"

#include <cstdint>
#include <string>
#include <vector>

class CParam;
class CIndicator;
struct FUN_ITEM;
class CMyLexicalAnaly;

// Result codes of the checker (the formula dialog shows its own text for each).
enum : int32_t {
    SYN_OK = 0,
    SYN_EMPTY = -3,            // no text
    SYN_BAD_FUNCTION = -4,     // a call of an unknown function
    SYN_BAD_ARGUMENTS = -5,    // a catalogue function with the wrong number of arguments
    SYN_OPEN_CALL = -6,        // a call still open at the end of the statement
    SYN_SYNTAX = -7,           // misplaced ":" or ":=", or a name or text over its limit
    SYN_SECOND_ASSIGN = -8,    // a second ":="
    SYN_UNKNOWN_NAME = -9,     // an unknown name, or a token over 256 bytes
    SYN_INDICATOR_ARGS = -10,  // more arguments than the indicator has parameters
    SYN_EXPRESSION = -11,      // the expression does not reduce to one value, or is too long
    SYN_STRING = -12,          // a string outside the text functions
    SYN_REDEFINED = -13,       // a second unknown name while one is pending
    SYN_BAD_START = -14,       // ":" in a statement that does not begin with a name
    SYN_NUMBER_RANGE = -15,    // a constant beyond the number range of the formulas (3.4E38)
    SYN_TOO_DEEP = -16,        // calls and parentheses nested deeper than kSynMaxNesting
    SYN_BAR_COUNT = -17,       // a constant count of bars (a period, a shift) beyond kSynMaxBarCount
    SYN_NO_TOKENIZER = -30,    // the tokenizer module could not be loaded
};

// Capacities of the texts a statement may hold (bytes, without the terminating zero).
constexpr int kSynMaxToken = 256;
constexpr int kSynMaxName = 31;
constexpr int kSynMaxHead = 575;  // text before ":" or ":="
constexpr int kSynMaxExpression = 511;
// Calls and parentheses nested in one another, at most.
constexpr int kSynMaxNesting = 32;
// The most bars a formula runs over (its bar count is 16 bits): a constant period or shift of
// more (MA(CLOSE,999999999999), REF(CLOSE,-2147483649)) refers to bars no chart holds, so the
// function could never run (MA fails on every chart) or would give nothing but zeros (REF).
constexpr int kSynMaxBarCount = 32767;
// Whether argument `index` (0 the first) of the built-in function `name` counts bars.
bool SynCountsBars(const std::string& name, int index);

// What one statement defines.
struct SYNLineItem {
    std::string name;        // output or variable name; empty for a bare expression
    std::string expression;  // upper case, without name, operator and line attributes
    int32_t lineStyle = 0;   // style attribute; 1 when none; 0 for an assignment
    int32_t color = -1;      // 0x00BBGGRR; -1 when none
    int32_t thickness = 1;   // LINETHICKn digit; -2 for NODRAW
};

// Result of one statement (and of the expression check).
struct SYNTestLineResult {
    int32_t code = SYN_OK;
    SYNLineItem item;
    std::string errorWord;  // the text the failure message names
    int32_t errorPos = -1;  // byte offset of the failure in the statement; -1 when passed
};

// Result of a whole text.
struct SYNTestResult {
    int32_t code = SYN_OK;           // 0, the first failing statement's code, or SYN_EMPTY
    std::string text;                // the text as tested
    std::vector<SYNLineItem> items;  // statements that passed, in order
    std::string errorWord;
    int32_t errorPos = -1;  // byte offset of the failure in the whole text
};

// One entry of a postfix list of the expression check.
struct AfPressItem {
    int32_t kind = 0;    // 0 operand, 1 binary operator, 2 result of a call
    std::string text;    // operand text or called function's name
    int16_t opKind = 0;  // token kind of an operator
};

// One entry of an operator stack of the expression check.
struct OPITEM {
    int16_t kind = 0;  // 16 for "(", else the operator's token kind
    int16_t marker = 2;
    int16_t priority = 0;  // 0 for "(", 2 for an operator
};

class CFormulaSyntax {
public:
    // Loads the tokenizer module from the program folder.
    CFormulaSyntax();
    ~CFormulaSyntax();
    CFormulaSyntax(const CFormulaSyntax&) = delete;
    CFormulaSyntax& operator=(const CFormulaSyntax&) = delete;

    bool IsReady() const { return m_check != nullptr; }
    // The loaded tokenizer module (null when it could not be loaded), for the editor's
    // colouring entry, and the checking entry.
    HMODULE Module() const { return m_module; }
    MyLexicalAnalysisFn CheckEntry() const { return m_check; }
    // The editor's keyword list (the bar fields and time words it colours as keywords); the
    // object starts with LoadKeyWord's list.
    void SetKeyWords(std::vector<std::string> words) { m_keyWords = std::move(words); }
    static std::vector<std::string> LoadKeyWord();
    // Names defined by ":" and ":=" statements checked so far.
    const std::vector<std::string>& DefinedNames() const { return m_defined; }

    // Checks a whole formula text; empties the defined names first.
    SYNTestResult GetTestResult(const std::string& text, const std::vector<CParam>& params);
    // Checks one statement (upper-cased in place by the tokenizer).
    SYNTestLineResult GetLineTestResult(char* statement, const std::vector<CParam>& params);
    // Checks that an expression reduces to one value: code 0 or SYN_EXPRESSION.
    SYNTestLineResult CheckLineExpress(char* expression, const std::vector<CParam>& params);

    static int IsValidAfExpress(const std::vector<AfPressItem>& list);
    static int CheckLParen(const std::vector<OPITEM>& ops);

    // The translation of a whole formula text, statements joined by CR LF.
    std::string GetTranslate(const std::string& text);

    // One statement cut out of a text.
    struct Statement {
        std::string body;    // stripped, not upper-cased
        int32_t offset = 0;  // where the body begins in the text
        bool endedAtSemicolon = false;
    };
    static std::vector<Statement> SplitStatements(const std::string& text);

private:
    struct Call {
        std::string name;
        int depth = 1;
        int ordinal = 0;
        int separators = 0;
        int start = 0;
    };
    struct ParaValue {
        int ordinal = 0;
        std::string text;
        int argIndex = 0;
    };

    bool Scan(char* text, CMyLexicalAnaly& sink);
    // GetLineTestResult's steps: the statement's tokens read into shape (false when an error ends
    // the statement at once, r then says it), then the checks of the whole statement and its item.
    struct LineShape;
    bool ScanLine(CMyLexicalAnaly& sink, const std::string& s, const std::vector<CParam>& params,
                  LineShape& shape, SYNTestLineResult& r);
    void FinishLine(const std::string& s, const LineShape& shape, const std::vector<CParam>& params,
                    SYNTestLineResult& r);
    // The first constant count of bars of the statement beyond kSynMaxBarCount, into shape.
    static void FindBigBarCount(CMyLexicalAnaly& sink, const std::string& s, LineShape& shape);
    bool IsParamName(const std::vector<CParam>& params, const std::string& name) const;
    bool IsIdentifyName(const std::string& name) const;
    bool IsKeyWord(const std::string& name) const;
    // The registered indicator (type 0) of a name, or of the part before "." of NAME.LINE.
    static CIndicator* IsIndicatorName(const std::string& name, std::string* line = nullptr);

    std::string MeasureForumaleEx(char* statement);
    std::string TranslateCall(const Call& call, bool closed);
    std::string FindParaValue(int id, int ordinal, int argIndex);
    static std::string ReplaceTran(std::string tmpl, int from, const std::string& value, int& next);

    HMODULE m_module = nullptr;
    MyLexicalAnalysisFn m_check = nullptr;
    std::vector<std::string> m_keyWords;
    std::vector<std::string> m_defined;
    std::vector<ParaValue> m_pieces;  // argument pieces of the statement being translated
};

// True for the twelve functions whose arguments may hold free text (DRAWTEXT, STRCAT, ...).
bool SynIsTextFunction(const std::string& name);
// True when token i of a scan of s is LINE in NAME.LINE (NAME a registered indicator): the
// scanner gives the name, the "." and the line name as three adjacent tokens.
bool SynIsIndicatorLine(CMyLexicalAnaly& sink, const std::string& s, int i);

// Upper-cases the ASCII letters of code-page-936 text, never a trail byte.
void SynUpperGbk(std::string& text);
