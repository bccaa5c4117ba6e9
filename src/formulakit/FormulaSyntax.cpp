// The formula syntax checker: statement splitting, the statement walk and the tokenizer
// module binding. The expression check and the translator are in their own files.

#include "src/formulakit/FormulaSyntax.h"

#include "src/formulakit/FormulaTextBuffer.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/Module.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Unlike IsSpace, this set has the semicolon but not the tab, so a tab at either end of a
// statement survives StripStatement and is left for the trims in FinishLine.
bool IsStripChar(char c) {
    return c == ';' || c == ' ' || c == '\r' || c == '\n';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string TrimSpace(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The twelve functions whose arguments may hold free text.
bool IsTextFunction(const std::string& name) {
    // The match is exact and in capitals, which works because GetTestResult puts each statement
    // through SynUpperGbk before it is scanned.
    static const char* const kNames[] = {"DRAWTEXT", "STRATEGY",     "STRCAT",          "MODULESORT",
                                         "INMODULE", "DRAWTEXT_FIX", "DRAWTEXT_OFFSET", "DRAWNUMBER",
                                         "INFOFILE", "DRAWBMP",      "DRAWGBK",         "STRING"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// Strips the statement set from both ends of text[from, to) and reports where it began.
std::string StripStatement(const std::string& text, size_t from, size_t to, int32_t& offset) {
    to = std::min(to, text.size());
    while (from < to && IsStripChar(text[from])) ++from;
    while (to > from && IsStripChar(text[to - 1])) --to;
    // GetTestResult adds this offset to a position inside the statement. In "A:1; B:2" the second
    // statement gets 5, the place of B.
    offset = static_cast<int32_t>(from);
    return text.substr(from, to - from);
}

}  // namespace

// True when token i is the LINE of NAME.LINE: a name right after a "." that follows the name of
// a registered indicator without gaps (the scanner gives the three parts as three tokens).
bool SynIsIndicatorLine(CMyLexicalAnaly& sink, const std::string& s, int i) {
    // The line name needs two tokens before it, and ScanLine also asks about i + 2, which may lie
    // past the last token; both cases answer false.
    if (i < 2 || i >= sink.Count()) return false;
    const LexToken dot = sink.TokenAt(i - 1);
    const LexToken base = sink.TokenAt(i - 2);
    const LexToken line = sink.TokenAt(i);
    const int size = static_cast<int>(s.size());
    if (dot.nLength != 1 || dot.nStart < 0 || dot.nStart >= size || s[static_cast<size_t>(dot.nStart)] != '.')
        return false;
    if (base.nType != TokenKind::Name && base.nType != TokenKind::Keyword) return false;
    if (base.nStart < 0 || base.nLength < 0 || base.nStart + base.nLength != dot.nStart ||
        base.nStart + base.nLength > size)
        return false;
    if (line.nStart != dot.nStart + 1) return false;
    const std::string name = s.substr(static_cast<size_t>(base.nStart), static_cast<size_t>(base.nLength));
    return g_MyGetIndicator(name.c_str(), 0) != nullptr;
}

bool SynIsTextFunction(const std::string& name) {
    return IsTextFunction(name);
}

// Works in place and keeps the length, so token positions found afterwards still fit the formula
// as it was typed.
void SynUpperGbk(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The trail byte of a GBK character can have the value of a lowercase letter, and changing
        // it would give a different character. A lead byte at the very end has no trail byte and
        // is left as it is.
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            ++i;  // a double-byte character: its trail byte stays as it is
        } else if (c >= 'a' && c <= 'z') {
            text[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
}

std::vector<std::string> CFormulaSyntax::LoadKeyWord() {
    // The editor's list, written as it keeps it: a leading blank, each word ended by a comma.
    static const char kList[] =
        " OPEN,O,CLOSE,C,H,HIGH,L,LOW,VOL,V,ADVANCE,DECLINE,AMOUNT,VOLINSTK,BUYVOL,SELLVOL,ISBUYORDER,"
        "CAPITAL,"
        "LONGNUM,SHORTNUM,LONGPROPORTION,INDEXO,INDEXH,INDEXL,INDEXA,INDEXC,INDEXADV,INDEXDEC,INDEXV,"
        "DRAWNULL,"
        "PERIOD,DATE,TIME,YEAR,MONTH,WEEKDAY,DAY,HOUR,MINUTE,FROMOPEN,CURRBARSCOUNT,TOTALBARSCOUNT,";
    std::vector<std::string> words;
    const std::string list(kList + 1);
    size_t from = 0;
    // A word is stored when its comma is found, so text after the last comma would be dropped; a
    // word added to the list needs its own comma.
    for (size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', from)) {
        words.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return words;
}

// The tokenizer is bound at run time, and the object exists even when the module or its function
// is not found. Scan, GetTestResult and GetLineTestResult therefore test m_check first, which
// relies on it starting out null in the class.
CFormulaSyntax::CFormulaSyntax() : m_keyWords(LoadKeyWord()) {
    m_module = LoadLibrary("tokenizer.dll");
    if (m_module)
        m_check = reinterpret_cast<MyLexicalAnalysisFn>(GetProcAddress(m_module, "MyLexicalAnalysis"));
}

// m_check points into the module, so nothing may scan after this.
CFormulaSyntax::~CFormulaSyntax() {
    if (m_module) FreeLibrary(m_module);
}

bool CFormulaSyntax::Scan(char* text, CMyLexicalAnaly& sink) {
    if (!m_check || !text) return false;
    m_check(text, &sink);
    return true;
}

bool CFormulaSyntax::IsParamName(const std::vector<CParam>& params, const std::string& name) const {
    size_t b = 0;
    while (b < name.size() && IsSpace(name[b])) ++b;
    const std::string n = name.substr(b);
    for (const CParam& p : params) {
        const std::string pn = p.m_strName.GetString();
        // Case is ignored here, unlike in IsIdentifyName and IsKeyWord. The sizes are compared
        // first because strncasecmp over the length of "N" would also accept a parameter called
        // "N1".
        if (pn.size() == n.size() && strncasecmp(pn.c_str(), n.c_str(), n.size()) == 0) return true;
    }
    return false;
}

// Searches the names defined by the statements already checked in this formula; the comparison
// respects case.
bool CFormulaSyntax::IsIdentifyName(const std::string& name) const {
    const std::string n = TrimSpace(name);
    return std::find(m_defined.begin(), m_defined.end(), n) != m_defined.end();
}

bool CFormulaSyntax::IsKeyWord(const std::string& name) const {
    size_t b = 0;
    while (b < name.size() && IsSpace(name[b])) ++b;
    return std::find(m_keyWords.begin(), m_keyWords.end(), name.substr(b)) != m_keyWords.end();
}

// Looks up what stands before the first dot and hands the rest back through line when the caller
// wants it: "MACD.DIF" looks up MACD and gives DIF. Without a dot the line becomes empty.
CIndicator* CFormulaSyntax::IsIndicatorName(const std::string& name, std::string* line) {
    const size_t dot = name.find('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    if (line) *line = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty()) return nullptr;
    return g_MyGetIndicator(base.c_str(), 0);
}

std::vector<CFormulaSyntax::Statement> CFormulaSyntax::SplitStatements(const std::string& text) {
    std::vector<Statement> out;
    size_t start = 0;
    size_t p = text.find(';');
    if (p == std::string::npos || p < 1) {
        // Without a semicolon the text is passed on whole and unstripped, so its offset is 0.
        if (!text.empty()) out.push_back({text, 0, false});
        return out;
    }
    while (p != std::string::npos) {
        Statement st;
        st.body = StripStatement(text, start, p, st.offset);
        // A comment holding a ";" stays with its statement.
        if (st.body.find('{') != std::string::npos && st.body.find('}') == std::string::npos) {
            // The semicolon at p lies inside an open comment, so the statement is extended to the
            // closing brace. In "A:1{x;y};B:2" p is 5 and the brace is at 7; the body becomes
            // "A:1{x;y}" and p moves to 8.
            const size_t close = text.find('}', p);
            if (close != std::string::npos) {
                st.body += text.substr(p, close - p + 1);
                p = close + 1;
            }
        }
        if (st.body.empty()) {
            // Only separators lay between start and p. In "A:1;;B:2" start goes from 3 to 4, no
            // semicolon follows, and the tail supplies "B:2" at offset 5. With blanks in between
            // the same semicolon can be found again, but start grows each time, so the loop ends.
            ++start;
            p = text.find(';', start + 1);
        } else {
            st.endedAtSemicolon = true;
            out.push_back(st);
            start = p;
            // start is left on the separator itself, which StripStatement drops in the next round.
            // p equals the text size when a closing brace was the last character, and then there
            // is nothing left to search.
            p = p < text.size() ? text.find(';', p + 1) : std::string::npos;
        }
    }
    // The tail; taken from start itself (a ";" there is stripped), so that the character
    // after a comment that held a ";" is not lost.
    Statement tail;
    tail.body = StripStatement(text, start, text.size(), tail.offset);
    if (!tail.body.empty()) out.push_back(tail);
    return out;
}

// Checks the statements in order and stops at the first bad one, so items then holds the lines
// before it. Each line that passes and has a name adds it to m_defined, which lets a later
// statement use an earlier name but not the reverse.
SYNTestResult CFormulaSyntax::GetTestResult(const std::string& text, const std::vector<CParam>& params) {
    SYNTestResult result;
    result.text = text;
    if (!m_check) {
        result.code = SYN_NO_TOKENIZER;
        result.errorWord = "tokenizer";
        result.errorPos = 0;
        return result;
    }
    // The names belong to one formula; left over from an earlier call, they would let unknown
    // names pass.
    m_defined.clear();
    const std::vector<Statement> statements = SplitStatements(text);
    if (statements.empty()) {
        // An empty text, or one of semicolons and line breaks only, holds nothing to compile.
        result.code = SYN_EMPTY;
        return result;
    }
    for (const Statement& st : statements) {
        // The check works on a copy in capitals, so result.text keeps the user's spelling while
        // the items hold names and expressions in capitals.
        std::string buffer = st.body;
        SynUpperGbk(buffer);
        const SYNTestLineResult line = GetLineTestResult(buffer.data(), params);
        if (line.code != SYN_OK) {
            result.code = line.code;
            result.errorWord = line.errorWord;
            // A position in the statement becomes one in the formula. In "A:=1; B:=Q" with Q
            // unknown, the second statement begins at 6 and Q stands 3 further on, so 9 is
            // reported.
            result.errorPos = st.offset + std::max(line.errorPos, 0);
            return result;
        }
        result.code = SYN_OK;
        result.items.push_back(line.item);
    }
    return result;
}

namespace {

// Overwrites what r held, so while ScanLine keeps walking it is the last failure that stays, not
// the first.
void Fail(SYNTestLineResult& r, int32_t code, const std::string& word, int pos) {
    r.code = code;
    r.errorWord = word;
    r.errorPos = pos;
}

}  // namespace

// What a statement's tokens say: the calls still open, the ':' or ':=' and the line attributes
// with where each stands, and a name that is neither known nor being defined (yet).
struct CFormulaSyntax::LineShape {
    std::vector<Call> calls;
    // Set by a function name until its own "(" arrives, which tells that parenthesis from one that
    // only groups.
    bool justOpened = false;
    int keywords = 0;
    // The latest unknown name. While candPending is set, its position relative to the operator
    // decides in FinishLine whether it is the name being defined or a mistake.
    std::string cand;
    int candPos = 0;
    bool candPending = false;
    // A start of -1 means the operator was not met; the attribute positions below work the same
    // way.
    int colonStart = -1, colonLen = 0, assignStart = -1, assignLen = 0;
    // Set when the first token cannot be a name to define, which makes a later ":" or ":=" an
    // error.
    bool nonNameStart = false;
    int colorStart = -1, color = -1, thickStart = -1, thick = 1, styleStart = -1, style = 1;
    bool nodraw = false;
    std::string bigNumber;  // the first constant beyond the number range, and where
    int bigNumberAt = -1;
    std::string bigCount;  // the first constant count of bars beyond kSynMaxBarCount, and where
    int bigCountAt = -1;
    int nesting = 0;  // parentheses open now, the most open at once, and where that was first
    int deepest = 0;
    int deepestAt = -1;
};

SYNTestLineResult CFormulaSyntax::GetLineTestResult(char* statement, const std::vector<CParam>& params) {
    SYNTestLineResult r;
    if (!m_check) {
        Fail(r, SYN_NO_TOKENIZER, "tokenizer", 0);
        return r;
    }
    if (!statement) return r;
    CMyLexicalAnaly sink;
    Scan(statement, sink);
    const std::string s(statement);
    LineShape shape;
    // ScanLine collects the shape of the statement and FinishLine cuts out and checks the
    // expression. When ScanLine returns false, r already holds the error to report and the second
    // step is skipped.
    if (ScanLine(sink, s, params, shape, r)) FinishLine(s, shape, params, r);
    return r;
}

bool CFormulaSyntax::ScanLine(CMyLexicalAnaly& sink, const std::string& s, const std::vector<CParam>& params,
                              LineShape& sh, SYNTestLineResult& r) {
    const int size = static_cast<int>(s.size());
    const int count = sink.Count();
    for (int i = 0; i < count; ++i) {
        const LexToken t = sink.TokenAt(i);
        const bool first = i == 0;
        // Tokens that do not lie within s are passed over. The length is compared with size -
        // nStart because adding the two could overflow.
        if (t.nStart < 0 || t.nLength < 0 || t.nStart > size || t.nLength > size - t.nStart) continue;
        if (t.nLength > kSynMaxToken) {
            Fail(r, SYN_UNKNOWN_NAME, "", t.nStart);
            return false;
        }
        const std::string text = s.substr(static_cast<size_t>(t.nStart), static_cast<size_t>(t.nLength));
        switch (t.nType) {
            case TokenKind::Keyword: {
                ++sh.keywords;
                // Depth 1 stands for the call's own parenthesis, so the LeftParen case must not
                // count that one again.
                sh.calls.push_back({text, 1, sh.keywords, 0, t.nStart});
                sh.justOpened = true;
                const FUN_ITEM* f = g_MyFunsMng.FindFun(text.c_str(), 1);
                // A function without arguments has no parenthesis to wait for. Left on the stack,
                // it would take the next "(" as its own or end up as an unclosed call.
                if (f && f->argCount == 0) {
                    sh.calls.pop_back();
                    sh.justOpened = false;
                    if (first) sh.nonNameStart = true;
                }
                break;
            }
            case TokenKind::Number: {
                if (first) sh.nonNameStart = true;
                // The formulas compute in single precision: a constant it cannot hold would be an
                // infinity in every result it touches. Told when nothing else is wrong.
                const double value = std::strtod(text.c_str(), nullptr);
                // Only the first such constant is kept. 1e39 written out still fits a double but
                // lies beyond the float limit of about 3.4e38.
                if (sh.bigNumberAt < 0 &&
                    (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())) {
                    sh.bigNumber = text;
                    sh.bigNumberAt = t.nStart;
                }
                break;
            }
            case TokenKind::Colon:
                if (first) sh.nonNameStart = true;
                if (sh.calls.empty() && sh.colonStart < 0) {
                    sh.colonStart = t.nStart;
                    sh.colonLen = t.nLength;
                    // cand is also empty when the name was defined earlier, because known names
                    // never become candidates. A second "A:" in one formula therefore fails, while
                    // ":=" may set A again.
                    if (sh.cand.empty()) Fail(r, SYN_SYNTAX, s, t.nStart);
                } else {
                    Fail(r, SYN_SYNTAX, s, t.nStart);
                }
                // Comes last so that it replaces a syntax error set just above.
                if (sh.nonNameStart) Fail(r, SYN_BAD_START, s, t.nStart);
                break;
            case TokenKind::Assign:
                if (first) sh.nonNameStart = true;
                if (sh.calls.empty() && sh.assignStart < 0) {
                    sh.assignStart = t.nStart;
                    sh.assignLen = t.nLength;
                    if (sh.candPending && (IsParamName(params, sh.cand) || IsIdentifyName(sh.cand))) {
                        sh.candPending = false;
                        sh.candPos = 0;
                    }
                } else if (sh.calls.empty()) {
                    Fail(r, SYN_SECOND_ASSIGN, s, t.nStart);
                } else {
                    Fail(r, SYN_SYNTAX, s, t.nStart);
                }
                if (sh.nonNameStart) Fail(r, SYN_SYNTAX, s, t.nStart);
                break;
            case TokenKind::LeftParen:
                if (++sh.nesting > sh.deepest) {
                    sh.deepest = sh.nesting;
                    // deepest grows by one at a time, so this holds once, at the parenthesis that
                    // first goes over the limit.
                    if (sh.deepest == kSynMaxNesting + 1) sh.deepestAt = t.nStart;
                }
                // In "MA((1+2),5)" the first "(" belongs to MA and leaves its depth at 1, the
                // second raises it to 2 and its ")" brings it back. The comma is then met at depth
                // 1 and counts, and the last ")" closes the call with two arguments.
                if (sh.justOpened) {
                    sh.justOpened = false;
                } else {
                    if (!sh.calls.empty()) ++sh.calls.back().depth;
                    if (first) sh.nonNameStart = true;
                }
                break;
            case TokenKind::RightParen:
                if (sh.nesting > 0) --sh.nesting;
                if (!sh.calls.empty()) {
                    Call& call = sh.calls.back();
                    if (call.depth == 1) {
                        const int args = call.separators + 1;
                        if (const FUN_ITEM* f = g_MyFunsMng.FindFun(call.name.c_str(), 1)) {
                            // A function must get exactly its number of arguments, while an
                            // indicator may get fewer than it has parameters but not more.
                            // Functions are looked up first, so one hides an indicator of the same
                            // name.
                            if (f->argCount != args) Fail(r, SYN_BAD_ARGUMENTS, call.name, call.start);
                        } else if (CIndicator* ind = IsIndicatorName(call.name)) {
                            if (ind->m_arParam.GetSize() < args)
                                Fail(r, SYN_INDICATOR_ARGS, call.name, call.start);
                        } else {
                            Fail(r, SYN_BAD_FUNCTION, call.name, call.start);
                        }
                        sh.calls.pop_back();
                    } else {
                        --call.depth;
                    }
                }
                if (first) sh.nonNameStart = true;
                break;
            case TokenKind::Comma:
                // A comma deeper than 1 stands inside grouping parentheses and does not separate
                // this call's arguments.
                if (!sh.calls.empty() && sh.calls.back().depth == 1) ++sh.calls.back().separators;
                if (first) sh.nonNameStart = true;
                break;
            case TokenKind::Quote: {
                bool allowed = false;
                if (!sh.calls.empty()) {
                    const Call& call = sh.calls.back();
                    // DRAWTEXT takes a string only as its third argument, after two commas; the
                    // other text functions take one in any argument.
                    allowed = call.name == "DRAWTEXT" ? call.separators == 2 : IsTextFunction(call.name);
                }
                if (!allowed) {
                    Fail(r, SYN_STRING, s, t.nStart);
                    return false;
                }
                break;
            }
            case TokenKind::Name:
                if (SynIsIndicatorLine(sink, s, i)) {
                    // the line name of a NAME.LINE reference to an indicator
                } else if (!sh.calls.empty() && IsTextFunction(sh.calls.back().name)) {
                    // Words of free text arrive as name tokens and are not looked up. The defined
                    // name does not depend on the candidate, since FinishLine reads it from the
                    // text before the operator.
                    sh.candPending = false;
                } else if (!sh.calls.empty()) {
                    if (!(g_MyFunsMng.FindFun(text.c_str(), 1) || IsParamName(params, text) ||
                          IsIdentifyName(text) || IsIndicatorName(text) || IsKeyWord(text))) {
                        // Replaces the name being defined as the candidate. As this one stands
                        // after the operator, FinishLine reports it as unknown.
                        sh.cand = text;
                        sh.candPos = t.nStart;
                        sh.candPending = true;
                    }
                } else if (const FUN_ITEM* f = g_MyFunsMng.FindFun(text.c_str(), 1)) {
                    if (f->category == 15) {
                        if (f->modifierKind == FUN_MODIFIER_COLOR) {
                            sh.colorStart = t.nStart;
                            sh.color = f->modifierValue;
                        } else if (f->modifierKind == FUN_MODIFIER_THICKNESS) {
                            sh.thickStart = t.nStart;
                            // Only a digit 1-9 right after LINETHICK sets the thickness.
                            const size_t at = static_cast<size_t>(t.nStart) + 9;
                            // LINETHICK has nine letters, so this is the character right after it:
                            // LINETHICK3 gives 3, and the bare word at the end of the statement
                            // gives 1.
                            sh.thick = at < s.size() && s[at] >= '1' && s[at] <= '9' ? s[at] - '0' : 1;
                        } else if (f->modifierKind == FUN_MODIFIER_STYLE) {
                            sh.styleStart = t.nStart;
                            sh.style = f->modifierValue;
                            if (text == "NODRAW") sh.nodraw = true;
                        }
                    }
                } else if (text.size() == 11 && text.compare(0, 5, "COLOR") == 0) {
                    // Six hex digits follow the word in the order blue, green, red, and the result
                    // keeps red in the lowest byte: COLOR0000FF gives 255 and COLORFF0000 gives
                    // 16711680.
                    sh.colorStart = t.nStart;
                    const long bb = std::strtol(text.substr(5, 2).c_str(), nullptr, 16);
                    const long gg = std::strtol(text.substr(7, 2).c_str(), nullptr, 16);
                    const long rr = std::strtol(text.substr(9, 2).c_str(), nullptr, 16);
                    sh.color = static_cast<int>(rr + gg * 256 + bb * 65536);
                } else if (IsParamName(params, text) || IsIdentifyName(text)) {
                    // a parameter or an earlier statement's name
                } else if (IsIndicatorName(text)) {
                    // Outside sh.calls an indicator is named by one of its lines (NAME.LINE); the bare
                    // name is only allowed as the name this statement defines.
                    if (!SynIsIndicatorLine(sink, s, i + 2)) {
                        sh.cand = text;
                        sh.candPos = t.nStart;
                        sh.candPending = true;
                    }
                } else if (!sh.cand.empty() && sh.candPending) {
                    // A candidate is still open, so this is a second unknown name outside a call,
                    // such as Q in "A:=Q".
                    Fail(r, SYN_REDEFINED, text, t.nStart);
                } else {
                    // Not an error yet: the operator that would make this a definition comes later
                    // in the walk.
                    sh.cand = text;
                    sh.candPos = t.nStart;
                    sh.candPending = true;
                }
                break;
            default:
                break;
        }
    }
    FindBigBarCount(sink, s, sh);
    return true;
}

void CFormulaSyntax::FindBigBarCount(CMyLexicalAnaly& sink, const std::string& s, LineShape& sh) {
    // One frame per open parenthesis: a call's (its name) or a plain one (no name). An argument
    // is a plain constant when its tokens are a number, or a sign and a number.
    struct Frame {
        std::string name;
        int index = 0;   // the argument being read
        int tokens = 0;  // tokens of that argument so far
        bool negative = false;
        bool hasSign = false;
        std::string number;
        int at = -1;  // where the constant (with its sign) begins
    };
    std::vector<Frame> open;
    auto finishArgument = [&](Frame& f) {
        // In "REF(C,-5)" the second argument has two tokens, a sign and a number, and is plain. In
        // "REF(C,5+1)" it has three, so its value is not judged.
        const bool plain = !f.number.empty() && f.tokens == (f.hasSign ? 2 : 1);
        if (plain && sh.bigCountAt < 0 && SynCountsBars(f.name, f.index)) {
            const double value = std::strtod(f.number.c_str(), nullptr);
            // The negated comparison also catches a value that is not a number, for which "greater
            // than" would be false.
            if (!(std::fabs(value) <= kSynMaxBarCount)) {
                sh.bigCount = (f.hasSign ? (f.negative ? "-" : "+") : "") + f.number;
                sh.bigCountAt = f.at;
            }
        }
        f.tokens = 0;
        f.negative = f.hasSign = false;
        f.number.clear();
        f.at = -1;
    };
    const int size = static_cast<int>(s.size());
    const int count = sink.Count();
    for (int i = 0; i < count; ++i) {
        const LexToken t = sink.TokenAt(i);
        if (t.nStart < 0 || t.nLength < 0 || t.nStart > size || t.nLength > size - t.nStart) continue;
        const std::string text = s.substr(static_cast<size_t>(t.nStart), static_cast<size_t>(t.nLength));
        if (t.nType == TokenKind::Comma && !open.empty()) {
            finishArgument(open.back());
            ++open.back().index;
            continue;
        }
        if (t.nType == TokenKind::RightParen) {
            if (open.empty()) continue;
            finishArgument(open.back());
            open.pop_back();
            continue;
        }
        if (!open.empty()) {
            Frame& f = open.back();
            // A nested call or parenthesis counts as one token of the outer argument; what it
            // holds is counted in its own frame, pushed below.
            ++f.tokens;
            if (f.tokens == 1 && (t.nType == TokenKind::Minus || t.nType == TokenKind::Plus)) {
                f.hasSign = true;
                f.negative = t.nType == TokenKind::Minus;
                f.at = t.nStart;
            } else if (t.nType == TokenKind::Number && f.tokens == (f.hasSign ? 2 : 1)) {
                f.number = text;
                if (f.at < 0) f.at = t.nStart;
            }
        }
        // A function name without a "(" right after it opens no frame and stays an ordinary token
        // of the argument.
        const bool opensCall = t.nType == TokenKind::Keyword && i + 1 < count &&
                               sink.TokenAt(i + 1).nType == TokenKind::LeftParen;
        if (opensCall) {
            Frame call;
            call.name = text;
            open.push_back(std::move(call));
            ++i;  // the call's own parenthesis
        } else if (t.nType == TokenKind::LeftParen) {
            open.push_back(Frame());
        }
    }
}

bool SynCountsBars(const std::string& name, int index) {
    // The moving windows, shifts and bar counters: the argument that says how many bars.
    struct Counted {
        const char* name;
        // Counted from 0, as Frame::index is: 1 is the second argument, the 5 of MA(C,5), and 2 is
        // the third.
        int index;
    };
    static constexpr Counted kCounted[] = {
        {"MA", 1},       {"SUM", 1},     {"HHV", 1},        {"LLV", 1},     {"REF", 1},     {"STD", 1},
        {"STDP", 1},     {"AVEDEV", 1},  {"DEVSQ", 1},      {"FORCAST", 1}, {"SLOPE", 1},   {"VAR", 1},
        {"VARP", 1},     {"EMA", 1},     {"EXPMA", 1},      {"MEMA", 1},    {"EXPMEMA", 1}, {"UPNDAY", 1},
        {"DOWNNDAY", 1}, {"HHVBARS", 1}, {"LLVBARS", 1},    {"XMA", 1},     {"SMA", 1},     {"COUNT", 1},
        {"EXIST", 1},    {"EVERY", 1},   {"BARSSINCEN", 1}, {"FILTER", 1},  {"BACKSET", 1}, {"COVAR", 2},
        {"RELATE", 2},   {"BETAEX", 2},  {"LONGCROSS", 2},  {"NDAY", 2},
    };
    for (const Counted& c : kCounted)
        if (c.index == index && name == c.name) return true;
    // Also the answer for a grouping parenthesis, whose frame has an empty name.
    return false;
}

void CFormulaSyntax::FinishLine(const std::string& s, const LineShape& sh, const std::vector<CParam>& params,
                                SYNTestLineResult& r) {
    const int size = static_cast<int>(s.size());
    // Nesting too deep is said before anything it causes (an unfinished call, a text too long).
    if (sh.deepest > kSynMaxNesting) {
        Fail(r, SYN_TOO_DEEP, std::to_string(sh.deepest), sh.deepestAt);
        return;
    }
    if (!sh.calls.empty()) {
        // An unclosed call takes the place of whatever code ScanLine set, and is placed at the end
        // of the statement.
        r.code = SYN_OPEN_CALL;
        r.errorPos = size;
    }
    if (sh.candPending && r.code == SYN_OK) {
        // In "X:=5" the candidate X at 0 stands before the operator at 1 and is the definition. In
        // "X:=MA(Q,5)" the unknown Q at 6 has replaced it, stands after the operator and is
        // reported.
        if ((sh.assignStart > 0 && sh.candPos < sh.assignStart) ||
            (sh.colonStart > 0 && sh.candPos < sh.colonStart)) {
            // the name being defined
        } else {
            Fail(r, SYN_UNKNOWN_NAME, sh.cand, sh.candPos);
        }
    }
    // A line attribute before the ":" of an output line has no expression to follow.
    if (r.code == SYN_OK && sh.colonStart >= 0) {
        for (int a : {sh.colorStart, sh.thickStart, sh.styleStart})
            if (a >= 0 && a < sh.colonStart) Fail(r, SYN_SYNTAX, s, a);
    }

    if (r.code == SYN_OK) {
        int expStart = 0, expEnd = size;
        if (sh.assignStart >= 0) {
            // An assignment is not cut at line attributes: everything after ":=" is its
            // expression.
            expStart = sh.assignStart + sh.assignLen;
        } else {
            int cut = -1;
            // The earliest attribute ends the expression, and the comma before it goes too. In
            // "A:C,COLOR0000FF" the expression starts at 2, the cut is at 4 and the comma at 3,
            // which leaves "C".
            for (int a : {sh.colorStart, sh.thickStart, sh.styleStart})
                if (a >= 1 && (cut < 0 || a < cut)) cut = a;
            if (sh.colonStart >= 0) expStart = sh.colonStart + sh.colonLen;
            if (cut >= 0) {
                expEnd = cut;
                while (expEnd > expStart && IsSpace(s[static_cast<size_t>(expEnd - 1)])) --expEnd;
                if (expEnd > expStart && s[static_cast<size_t>(expEnd - 1)] == ',') --expEnd;
            }
        }
        while (expStart < expEnd && IsSpace(s[static_cast<size_t>(expStart)])) ++expStart;
        while (expEnd > expStart && IsSpace(s[static_cast<size_t>(expEnd - 1)])) --expEnd;
        std::string expression =
            s.substr(static_cast<size_t>(expStart), static_cast<size_t>(expEnd - expStart));

        // ":=" decides when both operators were met. With neither, the whole statement is an
        // expression without a name.
        const int opStart = sh.assignStart >= 0 ? sh.assignStart : sh.colonStart;
        std::string name;
        int nameStart = 0;
        if (opStart >= 0) {
            const std::string head = s.substr(0, static_cast<size_t>(opStart));
            if (static_cast<int>(head.size()) > kSynMaxHead) {
                Fail(r, SYN_SYNTAX, s, 0);
            } else {
                const size_t open = head.find('{');
                const size_t close = head.find('}');
                size_t from = 0;
                // A comment before the name is skipped: in "{note}A:1" the brace closes at 5, so
                // the name is "A" and nameStart is 6.
                if (open != std::string::npos && close != std::string::npos) from = close + 1;
                std::string raw = head.substr(from);
                size_t b = 0, e = raw.size();
                while (b < e && IsSpace(raw[b])) ++b;
                while (e > b && IsSpace(raw[e - 1])) --e;
                name = raw.substr(b, e - b);
                nameStart = static_cast<int>(from + b);
                if (static_cast<int>(name.size()) > kSynMaxName) Fail(r, SYN_SYNTAX, name, nameStart);
            }
        }
        // From here on each check runs only while r holds no error, so the first one to fail is
        // the one reported.
        if (r.code == SYN_OK && static_cast<int>(expression.size()) > kSynMaxExpression) {
            Fail(r, SYN_EXPRESSION, expression, expStart);
        }
        // A constant beyond the number range is said before the expression's shape: the scanner
        // cuts a constant of hundreds of digits into pieces, which read as operands side by side.
        if (r.code == SYN_OK && sh.bigNumberAt >= 0) Fail(r, SYN_NUMBER_RANGE, sh.bigNumber, sh.bigNumberAt);
        if (r.code == SYN_OK && sh.bigCountAt >= 0) Fail(r, SYN_BAR_COUNT, sh.bigCount, sh.bigCountAt);
        if (r.code == SYN_OK) {
            const SYNTestLineResult e = CheckLineExpress(expression.data(), params);
            // The item is taken over whole, so the name, expression and attributes must be filled
            // in after this. The error position counts from the start of the expression, hence
            // expStart is added to it.
            r.item = e.item;
            if (e.code != SYN_OK) Fail(r, e.code, e.errorWord, expStart + std::max(e.errorPos, 0));
        }
        if (r.code == SYN_OK) {
            r.item.name = name;
            r.item.expression = expression;
            if (sh.assignStart >= 0) {
                // An assignment gets style 0 and no attributes, while an output line without a
                // style attribute gets 1. A color of -1 means that none was given.
                r.item.lineStyle = 0;
                r.item.color = -1;
                r.item.thickness = 1;
            } else {
                r.item.color = sh.colorStart >= 0 ? sh.color : -1;
                r.item.thickness = sh.thickStart >= 0 ? sh.thick : 1;
                r.item.lineStyle = sh.styleStart >= 0 ? sh.style : 1;
            }
            // Added only after the line has passed, so a statement cannot use its own name unless
            // an earlier one defined it.
            if (opStart >= 0) m_defined.push_back(name);
        }
    }
    // Comes last so that NODRAW overrides the thickness set above, even when LINETHICK was given
    // too.
    if (sh.nodraw) r.item.thickness = -2;
}
