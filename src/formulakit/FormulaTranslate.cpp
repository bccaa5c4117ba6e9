// The formula translator: one readable sentence per statement, built-in functions under their
// Chinese titles or through their translation templates, indicators under their titles. It
// checks nothing: an ill-formed formula still gives text.

#include "src/formulakit/FormulaSyntax.h"

#include "src/formulakit/FormulaTextBuffer.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"

#include <algorithm>

namespace {

// Longer tokens appear in the sentence cut to this many bytes.
constexpr int kTranslateTokenMax = 255;

// Prefers the description and falls back to the name when there is none. The indicator must not be
// null.
std::string IndicatorTitle(const CIndicator* ind, const std::string& line) {
    std::string title = ind->m_strDesc.IsEmpty() ? ind->m_strName.GetString() : ind->m_strDesc.GetString();
    if (!line.empty()) title += "的" + line;
    return title;
}

}  // namespace

// Each statement is upper-cased and scanned in a copy, so the caller's text stays as it was. A
// last statement without a semicolon gets no line break.
std::string CFormulaSyntax::GetTranslate(const std::string& text) {
    std::string out;
    if (!m_check) return out;
    for (const Statement& st : SplitStatements(text)) {
        std::string buffer = st.body;
        SynUpperGbk(buffer);
        out += MeasureForumaleEx(buffer.data());
        if (st.endedAtSemicolon) out += "\r\n";
    }
    return out;
}

// Fills the first "?" at or after from and sets next behind the inserted value, so a "?" inside
// the value is not taken for a placeholder. With "? over ?", "CLOSE" at 0 gives "CLOSE over ?" and
// next 5; "5" from there gives "CLOSE over 5" and next 12. An empty value leaves its "?" in the
// text and steps past it.
std::string CFormulaSyntax::ReplaceTran(std::string tmpl, int from, const std::string& value, int& next) {
    const size_t q = from < 0 ? std::string::npos : tmpl.find('?', static_cast<size_t>(from));
    if (!value.empty()) {
        if (q == std::string::npos) return tmpl;
        tmpl.replace(q, 1, value);
        next = static_cast<int>(q + value.size());
        return tmpl;
    }
    if (q != std::string::npos)
        next = static_cast<int>(q) + 1;
    else
        ++next;
    return tmpl;
}

// An argument may consist of several pieces; they are joined in the order they were emitted. For
// ids 101 to 105 a piece of the first argument that is a single digit 0 to 3 becomes a price name,
// so "3" reads 收盘价.
std::string CFormulaSyntax::FindParaValue(int id, int ordinal, int argIndex) {
    static const char* const kPrices[] = {"开盘价", "最高价", "最低价", "收盘价"};
    std::string out;
    for (ParaValue& piece : m_pieces) {
        if (piece.ordinal != ordinal || piece.argIndex != argIndex) continue;
        if (id >= 101 && id <= 105 && argIndex == 0 && piece.text.size() == 1 && piece.text[0] >= '0' &&
            piece.text[0] <= '3')
            piece.text = kPrices[piece.text[0] - '0'];
        out += piece.text;
    }
    return out;
}

std::string CFormulaSyntax::TranslateCall(const Call& call, bool closed) {
    const int k = call.ordinal;
    const int s = call.separators;
    if (const FUN_ITEM* f = g_MyFunsMng.FindFun(call.name.c_str(), 0)) {
        // Outside mode 2 the title stands for the whole call and the arguments are dropped.
        if (f->translateMode != 2) return f->title.GetString();
        const int n = std::clamp<int>(f->argCount, 0, 10);
        std::vector<std::pair<int, std::string>> values;  // (order, value)
        for (int j = 0; j < n; ++j) values.emplace_back(f->argOrder[j], FindParaValue(f->specialCode, k, j));
        // Values fill the placeholders by ascending argOrder: orders 2, 1 put the second argument
        // into the first "?". The stable sort keeps equal orders in argument order.
        std::stable_sort(values.begin(), values.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string tmpl = f->translation.GetString();
        int pos = 0;
        for (const auto& v : values) tmpl = ReplaceTran(tmpl, pos, v.second, pos);
        return tmpl;
    }
    std::string line;
    std::string out;
    if (const CIndicator* ind = IsIndicatorName(call.name, &line))
        out = IndicatorTitle(ind, line);
    else
        out = call.name;
    out += "(";
    // There is one argument more than separators: with s = 2, arguments 0 and 1 are followed by a
    // comma and argument 2 ends the list.
    for (int j = 0; j < s; ++j) out += FindParaValue(0, k, j) + ",";
    out += FindParaValue(0, k, s);
    if (closed) out += ")";
    return out;
}

// Walks the tokens with a stack of open calls. A closed call is translated from its collected
// pieces and the result becomes a piece of the call around it, so nested calls are resolved from
// the inside out.
std::string CFormulaSyntax::MeasureForumaleEx(char* statement) {
    std::string out;
    // Call ordinals start again in each statement, so pieces left from the previous one would be
    // mixed into these calls.
    m_pieces.clear();
    if (!statement) return out;
    CMyLexicalAnaly sink;
    if (!Scan(statement, sink)) return out;
    // Copied after the scan because the tokenizer changes the buffer in place.
    const std::string s(statement);
    const int size = static_cast<int>(s.size());
    std::vector<Call> calls;
    int keywords = 0;
    bool justOpened = false;

    // Text outside calls goes straight to the sentence; inside, it is filed under the innermost
    // call and its current argument.
    auto emit = [&](const std::string& text) {
        if (calls.empty())
            out += text;
        else
            m_pieces.push_back({calls.back().ordinal, text, calls.back().separators});
    };

    const int count = sink.Count();
    for (int i = 0; i < count; ++i) {
        const LexToken t = sink.TokenAt(i);
        // Comparing with size - nStart avoids the overflow that adding start and length could
        // cause.
        if (t.nStart < 0 || t.nLength < 0 || t.nStart > size || t.nLength > size - t.nStart) continue;
        const std::string text = s.substr(static_cast<size_t>(t.nStart),
                                          static_cast<size_t>(std::min<int>(t.nLength, kTranslateTokenMax)));
        switch (t.nType) {
            case TokenKind::Keyword: {
                ++keywords;
                size_t b = 0;
                while (b < text.size() && (text[b] == ' ' || text[b] == '\r' || text[b] == '\n')) ++b;
                const std::string name = text.substr(b);
                const FUN_ITEM* f = g_MyFunsMng.FindFun(name.c_str(), 1);
                // A function without arguments opens no call, so a parenthesis after it is treated
                // as ordinary text.
                if (f && f->argCount == 0) {
                    emit(f->title.GetString());
                } else {
                    // The running keyword count serves as the ordinal, which keeps the pieces of
                    // two calls of the same function apart.
                    calls.push_back({name, 1, keywords, 0, t.nStart});
                    justOpened = true;
                }
                break;
            }
            case TokenKind::Colon:
                emit("输出:");
                break;
            case TokenKind::Assign:
                emit("赋值:");
                break;
            case TokenKind::LeftParen:
                // This parenthesis belongs to the call itself: depth is already 1 and
                // TranslateCall writes any parentheses needed. In MA((C+O),5) only the second "("
                // raises the depth, to 2, and its ")" brings it back to 1 before the comma.
                if (justOpened) {
                    justOpened = false;
                } else if (!calls.empty()) {
                    emit("(");
                    ++calls.back().depth;
                } else {
                    out += "(";
                }
                break;
            case TokenKind::RightParen:
                if (calls.empty()) {
                    out += ")";
                } else if (calls.back().depth > 1) {
                    --calls.back().depth;
                    emit(")");
                } else {
                    const std::string translated = TranslateCall(calls.back(), true);
                    // Popped before emitting, so that the translation lands in the enclosing call
                    // or the sentence and not in the finished call.
                    calls.pop_back();
                    emit(translated);
                }
                break;
            case TokenKind::Comma:
                // Only a comma at depth 1 starts the next argument; one inside inner parentheses
                // stays text of the current argument.
                if (calls.empty())
                    out += ",";
                else if (calls.back().depth != 1)
                    emit(",");
                else
                    ++calls.back().separators;
                break;
            default: {
                std::string display;
                std::string line;
                if (i + 2 < count && SynIsIndicatorLine(sink, s, i + 2)) {
                    // NAME.LINE comes as three tokens: the indicator's title, "的" and the line
                    const LexToken lt = sink.TokenAt(i + 2);
                    if (lt.nStart >= 0 && lt.nLength >= 0 && lt.nLength <= size - lt.nStart) {
                        line = s.substr(static_cast<size_t>(lt.nStart), static_cast<size_t>(lt.nLength));
                        emit(IndicatorTitle(IsIndicatorName(text), line));
                        // Skips the "." and the line name, which the title already covers; the
                        // loop's own step then moves past them.
                        i += 2;
                        break;
                    }
                }
                if (const FUN_ITEM* f = g_MyFunsMng.FindFun(text.c_str(), 0))
                    display = f->title.GetString();
                else if (const CIndicator* ind = IsIndicatorName(text, &line))
                    display = IndicatorTitle(ind, line);
                else if (t.nType == TokenKind::And)
                    display = " 并且 ";
                else if (t.nType == TokenKind::Or)
                    display = " 或者 ";
                else
                    display = text;
                emit(display);
                break;
            }
        }
    }
    // Calls never closed are still translated, innermost first and without a closing parenthesis,
    // directly into the sentence.
    while (!calls.empty()) {
        out += TranslateCall(calls.back(), false);
        calls.pop_back();
    }
    return out;
}
