// Condition arguments: a truth value per bar (1 or 0) read by three levels, OR (ReadLogical),
// AND (ReadLogItem) and one comparison, value or negation (ReadLogNum). Statements do not use
// them: there AND and OR are operators of the expression levels.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"

#include <algorithm>

using namespace formulakit;

namespace {

// Combines truth values by AND or OR: two single values combine in cell 0; otherwise a single
// value is taken across [first, last] (the running result becomes per bar) and the cells of
// the range combine one by one.
void CombineTruth(BYTE* run, BYTE& s, const BYTE* operand, BYTE t, int first, int last, int cells,
                  bool isAnd) {
    if (s == 0 && t == 0) {
        run[0] = isAnd ? (run[0] && operand[0]) : (run[0] || operand[0]);
        return;
    }
    first = std::max(first, 0);
    last = std::min(last, cells - 1);
    if (s == 0) {
        const BYTE x = run[0];
        for (int k = first; k <= last; ++k) run[k] = x;
        s = 1;
    }
    // (x != 0) & (y != 0) is x && y without a branch per bar (the same for || and |).
    if (t == 0) {
        const BYTE b = operand[0] != 0;
        for (int k = first; k <= last; ++k) run[k] = isAnd ? ((run[k] != 0) & b) : ((run[k] != 0) | b);
    } else if (isAnd) {
        for (int k = first; k <= last; ++k) run[k] = (run[k] != 0) & (operand[k] != 0);
    } else {
        for (int k = first; k <= last; ++k) run[k] = (run[k] != 0) | (operand[k] != 0);
    }
}

enum class Cmp : uint8_t { Gt, Ge, Lt, Le, Eq, Ne };

inline bool Compare(Cmp op, float a, float b) {
    switch (op) {
        case Cmp::Gt:
            return a > b;
        case Cmp::Ge:
            return a >= b;
        case Cmp::Lt:
            return a < b;
        case Cmp::Le:
            return a <= b;
        case Cmp::Eq:
            return a == b;
        case Cmp::Ne:
            return a != b;
    }
    return false;
}

template <Cmp op>
void CompareCells(const float* __restrict a, const float* __restrict b, BYTE* __restrict out, int f, int l) {
    for (int k = f; k <= l; ++k) out[k] = Compare(op, a[k], b[k]) ? 1 : 0;
}

// Compares cell by cell, one loop per operator.
void CompareRange(Cmp op, const float* a, const float* b, BYTE* out, int f, int l) {
    switch (op) {
        case Cmp::Gt:
            CompareCells<Cmp::Gt>(a, b, out, f, l);
            break;
        case Cmp::Ge:
            CompareCells<Cmp::Ge>(a, b, out, f, l);
            break;
        case Cmp::Lt:
            CompareCells<Cmp::Lt>(a, b, out, f, l);
            break;
        case Cmp::Le:
            CompareCells<Cmp::Le>(a, b, out, f, l);
            break;
        case Cmp::Eq:
            CompareCells<Cmp::Eq>(a, b, out, f, l);
            break;
        case Cmp::Ne:
            CompareCells<Cmp::Ne>(a, b, out, f, l);
            break;
    }
}

// Evaluates the text from `from` to `end` with the expression reader as if the text ended
// there (the character at `end` stands in for a ";" meanwhile).
BYTE EvalSpan(CIndicator& ind, char* from, char* end, float* out, short& first, short& last, BYTE& mode) {
    const char saved = *end;
    *end = ';';
    ind.m_pCur = from;
    const BYTE code = ind.ReadExp(out, first, last, mode, nullptr);
    *end = saved;
    return code;
}

}  // namespace

// condition ::= term { ("||" | "OR") term } end
// end       ::= ";" | "," | ")"   (consumed; ")" exactly when the mode byte says closed by ")")
BYTE CIndicator::ReadLogical(BYTE* result, short& first, short& last, BYTE& mode) {
    const BYTE modeIn = mode;
    const bool closing = (modeIn & kModeClosed) != 0;
    const int cells = Cells(*this);
    // The running result starts all false; its shape is the mode byte itself.
    BYTE shape = modeIn;
    const auto orAt = [](const char* p, bool operandDue) {
        if (*p == '\0') return -kErrUnclosed;
        if (*p != '|' && !AtOr(p)) return 0;
        if (operandDue) return -kErrOperator;
        if (*p == '|' && p[1] != '|') return -kErrLogic;
        return 2;
    };
    const BYTE code = WalkLevel(
        m_pCur, kErrOperator, [](const char* p) { return *p == ';' || *p == ',' || *p == ')'; }, orAt,
        [&]() -> BYTE {
            ByteArray term(*this);
            BYTE t = modeIn & kModeSeries;
            const BYTE termCode = ReadLogItem(term, first, last, t);
            if (termCode) return termCode;
            CombineTruth(result, shape, term, t, first, last, cells, false);
            return kOk;
        });
    if (code) return code;
    if (closing != (*m_pCur == ')')) return kErrParen;
    ++m_pCur;
    mode = shape;
    return kOk;
}

// term ::= factor { ("&&" | "AND") factor }
BYTE CIndicator::ReadLogItem(BYTE* result, short& first, short& last, BYTE& mode) {
    const BYTE remembered = mode;
    const int cells = Cells(*this);
    result[0] = 1;
    BYTE shape = 0;
    const auto ends = [](const char* p) {
        const char c = *p;
        return c == '\0' || c == ';' || c == ',' || c == ')' || c == '|' || AtOr(p);
    };
    const auto andAt = [](const char* p, bool operandDue) {
        if (*p != '&' && !AtAnd(p)) return 0;
        if (operandDue) return -kErrOperator;
        if (*p == '&') return p[1] == '&' ? 2 : -kErrLogic;
        return 3;
    };
    const auto factorAt = [&]() -> BYTE {
        const char c = *m_pCur;
        ByteArray factor(*this);
        BYTE t = remembered;
        BYTE code;
        bool subCondition = false;
        if (c == '(') {
            // Parentheses hold a sub-condition when a logical or comparison character comes
            // before their matching ")"; otherwise they belong to a value.
            int depth = 0;
            for (const char* p = m_pCur;; ++p) {
                const char d = *p;
                if (d == ';' || d == '\0') {
                    m_pCur = const_cast<char*>(p);
                    return kErrUnclosed;
                }
                if (d == '(') {
                    ++depth;
                } else if (d == ')') {
                    if (--depth == 0) break;
                } else if (d == '&' || d == '|' || d == '!' || d == '>' || d == '<' || d == '=') {
                    subCondition = true;
                    break;
                }
            }
        }
        if (subCondition) {
            ++m_pCur;
            t = static_cast<BYTE>(remembered | kModeClosed);
            code = ReadLogical(factor, first, last, t);
        } else {
            code = ReadLogNum(factor, first, last, t);
        }
        if (code) return code;
        CombineTruth(result, shape, factor, t, first, last, cells, true);
        return kOk;
    };
    const BYTE code = WalkLevel(m_pCur, kErrTwoOperands, ends, andAt, factorAt);
    if (code) return code;
    mode = shape;
    return kOk;
}

// factor  ::= "!" ( "(" condition ")" | operand ) | value [ compare value ]
// compare ::= ">" | ">=" | "<" | "<=" | "=" | "==" | "!="
BYTE CIndicator::ReadLogNum(BYTE* result, short& first, short& last, BYTE& mode) {
    const BYTE context = mode;
    const BYTE series = context & kModeSeries;
    mode = 0;

    if (*m_pCur == '!') {
        ++m_pCur;
        SkipBlanks(*this);
        if (*m_pCur == '(') {
            ++m_pCur;
            BYTE t = static_cast<BYTE>(context | kModeClosed);
            const BYTE code = ReadLogical(result, first, last, t);
            if (code) return code;
            if (t) {
                for (int k = std::max<int>(first, 0); k <= last && k < Cells(*this); ++k)
                    result[k] = !result[k];
            } else {
                result[0] = !result[0];
            }
            mode = t;
            return kOk;
        }
        FloatArray value(*this);
        BYTE t = series;
        const BYTE code = ReadNumber(value, first, last, t, nullptr);
        if (code) return code;
        if (t) {
            for (int k = std::max<int>(first, 0); k <= last && k < Cells(*this); ++k)
                result[k] = !IsTrue(value[k]);
        } else {
            result[0] = !IsTrue(value[0]);
        }
        mode = t;
        return kOk;
    }

    // Scan to the end of the comparison, taking the comparison operator on the way.
    char* const start = m_pCur;
    char* right = nullptr;  // behind the operator
    Cmp op = Cmp::Eq;
    FloatArray left(*this);
    short fL = first;
    short lL = last;
    BYTE tL = series;
    int depth = 0;
    char* p = start;
    for (;;) {
        const char c = *p;
        if (c == ';' || c == '\0') {
            m_pCur = p;
            return kErrUnclosed;
        }
        if (c == '&' || c == '|' || AtAnd(p) || (AtOr(p) && p[2] == ' ')) break;
        if (c == ',' && depth == 0) break;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && (c == '>' || c == '<' || c == '=' || c == '!')) {
            if (right) return kErrLogic;  // a second comparison
            const bool equals = p[1] == '=';
            if (c == '!' && !equals) return kErrLogic;
            const BYTE code = EvalSpan(*this, start, p, left, fL, lL, tL);
            if (code) return code;
            switch (c) {
                case '>':
                    op = equals ? Cmp::Ge : Cmp::Gt;
                    break;
                case '<':
                    op = equals ? Cmp::Le : Cmp::Lt;
                    break;
                case '=':
                    op = Cmp::Eq;
                    break;
                default:
                    op = Cmp::Ne;
                    break;
            }
            p += equals ? 2 : 1;
            right = p;
            continue;
        }
        ++p;
    }
    char* const stop = p;
    const int cells = Cells(*this);

    if (!right) {
        FloatArray value(*this);
        BYTE t = series;
        const BYTE code = EvalSpan(*this, start, stop, value, first, last, t);
        m_pCur = stop;
        if (code) return code;
        if (t) {
            for (int k = std::max<int>(first, 0); k <= last && k < cells; ++k) result[k] = IsTrue(value[k]);
        } else {
            result[0] = IsTrue(value[0]);
        }
        mode = t;
        return kOk;
    }

    FloatArray rightValue(*this);
    short fR = first;
    short lR = last;
    BYTE tR = series;
    const BYTE code = EvalSpan(*this, right, stop, rightValue, fR, lR, tR);
    m_pCur = stop;
    if (code) return code;
    if (tL == 0 && tR == 0) {
        result[0] = Compare(op, left[0], rightValue[0]);
        return kOk;
    }
    MergeRange(first, last, fL, lL);
    MergeRange(first, last, fR, lR);
    if (last < first) return kErrRange;
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, cells - 1);
    Spread(left, tL, f, l);
    Spread(rightValue, tR, f, l);
    CompareRange(op, left, rightValue, result, f, l);
    mode = 1;
    return kOk;
}
