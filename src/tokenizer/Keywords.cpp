/*
 * Answers two separate questions about a piece of formula text: whether it is a keyword, and which
 * operator it is. IsKeyword searches a sorted copy of the keyword table that is built on the first
 * call, while OperatorKind walks a small table that pairs each spelling with its token kind. Both
 * compare the whole text exactly, including case, and neither splits its input, so the caller must
 * already have isolated the word or symbol. The two functions share no state and can be called in
 * either order.
 */
#include "src/tokenizer/Keywords.h"

#include "src/tokenizer/LexicalAnalysis.h"

#include <algorithm>
#include <array>

namespace tokenizer {
namespace {

// The language's keywords: price and volume series, time functions, the function library and
// the drawing functions. FINANCE, DYNAINFO and MFLOW (numbered families) and the logical
// words AND, OR, NOT are not keywords.
constexpr std::array<std::string_view, 159> kKeywords = {"OPEN",
                                                         "CLOSE",
                                                         "HIGH",
                                                         "LOW",
                                                         "VOL",
                                                         "AMOUNT",
                                                         "O",
                                                         "C",
                                                         "H",
                                                         "L",
                                                         "V",
                                                         "CAPITAL",
                                                         "BUYVOL",
                                                         "SELLVOL",
                                                         "PERIOD",
                                                         "DATE",
                                                         "TIME",
                                                         "YEAR",
                                                         "MONTH",
                                                         "WEEKDAY",
                                                         "DAY",
                                                         "HOUR",
                                                         "MINUTE",
                                                         "FROMOPEN",
                                                         "FT_TIME",
                                                         "DATETODAY",
                                                         "TIMETOSEC",
                                                         "SECTOTIME",
                                                         "COUNT",
                                                         "REF",
                                                         "LLV",
                                                         "HHV",
                                                         "LLVBARS",
                                                         "HHVBARS",
                                                         "ISLASTBAR",
                                                         "FILTER",
                                                         "IF",
                                                         "CROSS",
                                                         "MA",
                                                         "EMA",
                                                         "XMA",
                                                         "SMA",
                                                         "DMA",
                                                         "SUM",
                                                         "MAX",
                                                         "MIN",
                                                         "ABS",
                                                         "POW",
                                                         "SQRT",
                                                         "STD",
                                                         "AVEDEV",
                                                         "DRAWTEXT",
                                                         "DRAWTEXT_FIX",
                                                         "DRAWTEXT_OFFSET",
                                                         "DRAWHITTIP",
                                                         "DRAWSIGN",
                                                         "DRAWNUMBER",
                                                         "STICKLINE",
                                                         "SAR_CALC",
                                                         "BACKSET",
                                                         "BARSCOUNT",
                                                         "CURRBARSCOUNT",
                                                         "TOTALBARSCOUNT",
                                                         "INLASTBAR",
                                                         "BARSLAST",
                                                         "BARSSINCE",
                                                         "BARSSINCEN",
                                                         "BARSLASTCOUNT",
                                                         "REVERSE",
                                                         "REFDATE",
                                                         "SUMBARS",
                                                         "EXPMA",
                                                         "MEMA",
                                                         "EXPMEMA",
                                                         "RANGE",
                                                         "CONST",
                                                         "TOPRANGE",
                                                         "LOWRANGE",
                                                         "FINDHIGH",
                                                         "FINDLOW",
                                                         "FORCAL",
                                                         "LONGCROSS",
                                                         "UPNDAY",
                                                         "DOWNNDAY",
                                                         "NDAY",
                                                         "EXIST",
                                                         "EVERY",
                                                         "LAST",
                                                         "IFF",
                                                         "IFN",
                                                         "ACOS",
                                                         "ASIN",
                                                         "ATAN",
                                                         "COS",
                                                         "SIN",
                                                         "TAN",
                                                         "EXP",
                                                         "LN",
                                                         "LOG",
                                                         "CEILING",
                                                         "FLOOR",
                                                         "INTPART",
                                                         "BETWEEN",
                                                         "FRACPART",
                                                         "ROUND",
                                                         "SIGN",
                                                         "MOD",
                                                         "RAND",
                                                         "DEVSQ",
                                                         "FORCAST",
                                                         "SLOPE",
                                                         "STDP",
                                                         "VAR",
                                                         "VARP",
                                                         "COVAR",
                                                         "RELATE",
                                                         "BETA",
                                                         "BETAEX",
                                                         "MODULESETNUM",
                                                         "INMODULE",
                                                         "MODULESORT",
                                                         "INDUSTRY",
                                                         "SETCODE",
                                                         "STRING",
                                                         "STRATEGY",
                                                         "STRATEGYSORT",
                                                         "FT_HSTATIS",
                                                         "LONGNUM",
                                                         "SHORTNUM",
                                                         "LONGPROPORTION",
                                                         "PEAK",
                                                         "PEAKBARS",
                                                         "SAR",
                                                         "SARTURN",
                                                         "TROUGH",
                                                         "TROUGHBARS",
                                                         "WINNER",
                                                         "COST",
                                                         "ZIG",
                                                         "INDEXA",
                                                         "INDEXADV",
                                                         "INDEXDEC",
                                                         "INDEXC",
                                                         "INDEXH",
                                                         "INDEXL",
                                                         "INDEXO",
                                                         "INDEXV",
                                                         "PLOYLINE",
                                                         "DRAWLINE",
                                                         "DRAWKLINE",
                                                         "DRAWICON",
                                                         "RGB",
                                                         "DRAWBAND",
                                                         "FILLRGN",
                                                         "DRAWBMP",
                                                         "DRAWGBK",
                                                         "STRCAT",
                                                         "CON2STR",
                                                         "INFOFILE"};

// Pairs one operator spelling with the number reported for it. The text is a view of a string
// literal, which lives as long as the program, so an entry owns nothing and can be copied freely.
struct Operator {
    // The complete spelling, in the case in which it must be given: "AND" is stored, so "and" does
    // not match it.
    std::string_view text;
    // Returned unchanged by OperatorKind. No kind may be -1, since that result could not be told
    // from the one for unknown text.
    int kind;
};

// Order carries no meaning, because entries are compared whole: ">" stands before ">=" without
// hiding it. The words and the symbols keep separate kinds, "AND" giving And and "&&" giving
// AndAnd, so code that treats them alike has to test for both. The size must follow the number of
// entries. Too small a number does not compile, but too large a one adds entries with empty text
// and kind 0, and OperatorKind would then answer 0 instead of -1 for an empty string.
constexpr std::array<Operator, 21> kOperators = {{
    {"+", TokenKind::Plus},          {"-", TokenKind::Minus},      {"*", TokenKind::Multiply},
    {"/", TokenKind::Divide},        {">", TokenKind::Greater},    {"<", TokenKind::Less},
    {">=", TokenKind::GreaterEqual}, {"<=", TokenKind::LessEqual}, {"=", TokenKind::Equal},
    {"<>", TokenKind::NotEqual},     {"AND", TokenKind::And},      {"OR", TokenKind::Or},
    {"NOT", TokenKind::Not},         {":=", TokenKind::Assign},    {":", TokenKind::Colon},
    {";", TokenKind::Semicolon},     {",", TokenKind::Comma},      {"(", TokenKind::LeftParen},
    {")", TokenKind::RightParen},    {"&&", TokenKind::AndAnd},    {"||", TokenKind::OrOr},
}};

// The painter scans every visible line on each repaint, so keyword lookup is a binary search
// over a sorted copy of the table.
struct SortedKeywords {
    // The source table is constant and cannot be sorted in place, so it keeps its grouping by
    // topic and this copy takes the search order. Only the views are copied, not the characters.
    // The length here follows the table, but the table's own count is written by hand: raising it
    // without adding a word would leave an empty view, and IsKeyword would then accept an empty
    // string.
    std::array<std::string_view, kKeywords.size()> names = kKeywords;
    // The member initialiser has filled the copy before this body runs. Sorting uses the plain
    // character order of string_view, the same order the search in IsKeyword relies on, so a
    // custom comparison in one place would have to be given in the other as well. A word that is a
    // prefix of another comes first: "DRAWTEXT", then "DRAWTEXT_FIX", then "DRAWTEXT_OFFSET".
    SortedKeywords() { std::sort(names.begin(), names.end()); }
};

}  // namespace

// True only for an exact, whole match. "MA" is found, while "ma" and "MA5" are not, so a caller
// that accepts lower-case formulas has to convert the word to upper case first. "AND", "OR" and
// "NOT" give false here and are recognised by OperatorKind instead. An empty word gives false.
bool IsKeyword(std::string_view word) {
    // Being static, the copy is made and sorted once, on the first call, and the language
    // guarantees a single initialisation even if several threads arrive together. Afterwards it is
    // constant and only read. As an ordinary local it would be copied and sorted again for each
    // word looked up.
    static const SortedKeywords sorted;
    // With 159 names the range is halved about eight times, where a plain scan would compare all
    // 159 for a word that is absent. The comparison goes by length and characters, so the word may
    // point into the middle of a longer line and need not end in a null; it has to stay valid only
    // during the call.
    return std::binary_search(sorted.names.begin(), sorted.names.end(), word);
}

// Gives the TokenKind value for an operator, separator or logical word, or -1 for other text. The
// whole text has to be one operator: ":=" gives Assign and ":" gives Colon, but ":=(" gives -1.
// Choosing the longest operator at a position is therefore left to the caller.
int OperatorKind(std::string_view text) {
    // A linear scan is enough for 21 short entries and needs no sorted order. The first match
    // wins, so a spelling entered twice would always report the kind of its earlier entry.
    for (const Operator& op : kOperators) {
        // Equality needs the same length as well as the same characters. For "<>" the scan rejects
        // nine entries, "<" among them, before the tenth matches and gives NotEqual.
        if (op.text == text) return op.kind;
    }
    // Names, numbers, keywords, empty text and symbols outside the table, such as "==" or "!=",
    // all end here. Callers have to check for -1 before they use the result as a token kind.
    return -1;
}

}  // namespace tokenizer
