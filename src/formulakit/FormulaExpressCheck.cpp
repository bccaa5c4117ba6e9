// The expression check: the tokens of an expression go to postfix lists, one per nesting
// level (the top level and each open call's current argument), and every list must reduce to
// exactly one value. All operators share one priority; that is enough for the count.

#include "src/formulakit/FormulaSyntax.h"

#include "src/formulakit/FormulaTextBuffer.h"
#include "src/formulakit/FunctionCatalogue.h"

namespace {

// Each kind here takes two operands. A kind not listed goes to the operand switch of
// CheckLineExpress, which passes over those it does not know.
bool IsOperator(int kind) {
    switch (kind) {
        case TokenKind::Plus:
        case TokenKind::Minus:
        case TokenKind::Multiply:
        case TokenKind::Divide:
        case TokenKind::And:
        case TokenKind::Or:
        case TokenKind::Less:
        case TokenKind::LessEqual:
        case TokenKind::Equal:
        case TokenKind::NotEqual:
        case TokenKind::Greater:
        case TokenKind::GreaterEqual:
        case TokenKind::AndAnd:
        case TokenKind::OrOr:
            return true;
        default:
            return false;
    }
}

// An open function call. list and ops belong to the argument being read and are emptied at a
// comma, so each argument is judged by itself.
struct Frame {
    std::string name;
    // Open parentheses, the call's own included: at 1 the next ")" ends the call.
    int depth = 1;
    int args = 0;
    std::vector<AfPressItem> list;
    std::vector<OPITEM> ops;
};

// Moves every operator of the stack to the list; a parenthesis there fails.
bool Drain(std::vector<OPITEM>& ops, std::vector<AfPressItem>& list) {
    while (!ops.empty()) {
        const OPITEM op = ops.back();
        ops.pop_back();
        // A "(" found here was not closed within its argument: F((1,2)) fails at the comma.
        if (op.kind == TokenKind::LeftParen || op.kind == TokenKind::RightParen) return false;
        list.push_back({1, std::string(), op.kind});
    }
    return true;
}

// Moves operators to the list until a "(" is popped.
void PopToParen(std::vector<OPITEM>& ops, std::vector<AfPressItem>& list) {
    while (!ops.empty()) {
        const OPITEM op = ops.back();
        ops.pop_back();
        if (op.kind == TokenKind::LeftParen) return;
        list.push_back({1, std::string(), op.kind});
    }
}

}  // namespace

// Counts values as a stack would hold them: an operand (0) or a call result (2) adds one, an
// operator (1) takes two and leaves one. 1 2 + counts 1, 2, 1 and passes; 1 + stops at the
// operator, 1 2 ends at 2 and an empty list ends at 0, so these three fail.
int CFormulaSyntax::IsValidAfExpress(const std::vector<AfPressItem>& list) {
    int counter = 0;
    for (const AfPressItem& item : list) {
        if (item.kind == 0 || item.kind == 2) {
            ++counter;
        } else if (item.kind == 1) {
            if (counter < 2) return 0;
            --counter;
        }
    }
    return counter == 1 ? 1 : 0;
}

// Tells whether PopToParen has a "(" to stop at; without one it would empty the stack.
int CFormulaSyntax::CheckLParen(const std::vector<OPITEM>& ops) {
    for (const OPITEM& op : ops)
        if (op.kind == TokenKind::LeftParen) return 1;
    return 0;
}

// Goes through the tokens once, moving operators behind their operands. A function name opens a
// Frame, its commas and closing parenthesis check the argument just read, and the finished call
// goes to the enclosing list as a single value. On success r is returned as it was constructed; a
// failed expression is reported whole and at position 0, not by the token at fault. A null
// expression counts as empty.
SYNTestLineResult CFormulaSyntax::CheckLineExpress(char* expression, const std::vector<CParam>& params) {
    SYNTestLineResult r;
    if (!m_check) {
        r.code = SYN_NO_TOKENIZER;
        r.errorWord = "tokenizer";
        r.errorPos = 0;
        return r;
    }
    if (!expression) expression = const_cast<char*>("");
    CMyLexicalAnaly sink;
    Scan(expression, sink);
    const std::string s(expression);
    const int size = static_cast<int>(s.size());
    auto failed = [&r, &s]() -> SYNTestLineResult& {
        r.code = SYN_EXPRESSION;
        r.errorWord = s;
        r.errorPos = 0;
        return r;
    };

    std::vector<AfPressItem> topList;
    std::vector<OPITEM> topOps;
    std::vector<Frame> frames;
    // True between a function name and its "(", which the frame's starting depth of 1 already
    // counts.
    bool justOpened = false;
    bool commentSeen = false;
    int prevKind = -1;
    const int count = sink.Count();
    for (int i = 0; i < count; ++i) {
        const LexToken t = sink.TokenAt(i);
        // The length is compared with what is left after the start, so no sum of the two can
        // overflow.
        if (t.nStart < 0 || t.nLength < 0 || t.nStart > size || t.nLength > size - t.nStart) continue;
        const std::string text = s.substr(static_cast<size_t>(t.nStart), static_cast<size_t>(t.nLength));
        // These refer into the innermost frame and can become invalid when frames grows or
        // shrinks, so the cases that push or pop look the target list up again.
        std::vector<AfPressItem>& list = frames.empty() ? topList : frames.back().list;
        std::vector<OPITEM>& ops = frames.empty() ? topOps : frames.back().ops;
        const int kind = t.nType;
        if (IsOperator(kind)) {
            // Nothing stands to the left of the operator. A minus gets a 0 to work on, so -A
            // becomes 0 A -; other operators fail.
            if (list.empty()) {
                if (kind != TokenKind::Minus) return failed();
                list.push_back({0, "0", 0});
            } else if (prevKind == TokenKind::Equal && kind == TokenKind::Minus) {
                // A=-1 gives A 0 = 1 -: with the added 0 the count runs 1, 2, 1, 2, 1 and the
                // expression passes.
                list.push_back({0, "0", 0});
            }
            // Operators are taken from left to right: 1+2*3 becomes 1 2 + 3 *, which is not the
            // usual precedence but gives the same count.
            if (!ops.empty() && ops.back().priority > 1) {
                list.push_back({1, std::string(), ops.back().kind});
                ops.pop_back();
            }
            ops.push_back({static_cast<int16_t>(kind), 2, 2});
        } else {
            switch (kind) {
                case TokenKind::Keyword: {
                    justOpened = true;
                    frames.push_back(Frame{text, 1, 0, {}, {}});
                    // A function without arguments is a value at once and needs no frame, so
                    // parentheses after it are handled as plain ones.
                    const FUN_ITEM* f = g_MyFunsMng.FindFun(text.c_str(), 1);
                    if (f && f->argCount == 0) {
                        frames.pop_back();
                        (frames.empty() ? topList : frames.back().list).push_back({2, text, 0});
                        justOpened = false;
                    }
                    break;
                }
                case TokenKind::Number:
                    list.push_back({0, text, 0});
                    break;
                case TokenKind::LeftParen:
                    if (justOpened) {
                        justOpened = false;
                    } else {
                        if (!frames.empty()) ++frames.back().depth;
                        ops.push_back({TokenKind::LeftParen, 2, 0});
                    }
                    break;
                case TokenKind::RightParen:
                    if (frames.empty()) {
                        if (!CheckLParen(topOps)) return failed();
                        PopToParen(topOps, topList);
                    } else if (frames.back().depth == 1) {
                        Frame& frame = frames.back();
                        if (!Drain(frame.ops, frame.list)) return failed();
                        if (!IsValidAfExpress(frame.list)) return failed();
                        // Copied because pop_back destroys the frame that holds it.
                        const std::string name = frame.name;
                        frames.pop_back();
                        (frames.empty() ? topList : frames.back().list).push_back({2, name, 0});
                    } else {
                        Frame& frame = frames.back();
                        --frame.depth;
                        if (!CheckLParen(frame.ops)) return failed();
                        PopToParen(frame.ops, frame.list);
                    }
                    break;
                case TokenKind::Comma:
                    if (!frames.empty()) {
                        Frame& frame = frames.back();
                        if (!Drain(frame.ops, frame.list)) return failed();
                        if (!IsValidAfExpress(frame.list)) return failed();
                        frame.list.clear();
                        frame.ops.clear();
                        ++frame.args;
                    }
                    break;
                case TokenKind::Name:
                    // The LINE of NAME.LINE is part of the operand NAME, even when it is named like
                    // an indicator of its own.
                    if (SynIsIndicatorLine(sink, s, i)) break;
                    // An unrecognised name adds no value, so A+X with X unknown leaves the + one
                    // operand short and fails.
                    if (IsKeyWord(text) || IsIdentifyName(text) || IsParamName(params, text) ||
                        (!frames.empty() && SynIsTextFunction(frames.back().name)) || IsIndicatorName(text)) {
                        list.push_back({0, text, 0});
                    }
                    break;
                case TokenKind::Comment:
                    commentSeen = true;
                    break;
                default:
                    break;
            }
        }
        prevKind = kind;
    }
    if (!Drain(topOps, topList)) return failed();
    // A line holding a single comment token passes although its list is empty.
    if ((count == 1 && commentSeen) || IsValidAfExpress(topList)) return r;
    return failed();
}
