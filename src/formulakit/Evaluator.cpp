// The evaluator: Calc, CalExp, the four operator levels, the operand reader (numbers, names,
// bar data, parameters, statements, references to other indicators) and the dispatch of the
// built-in names to their function readers.
//
// Operator levels, lowest precedence first (left to right within a level):
//
//   level  reader      operators                          ends at (not consumed unless noted)
//   1      ReadExp     || OR && AND                       ; , )  -- consumed
//   2      ReadExp1    > >= < <= = == !=                  ; , ) & | AND OR
//   3      ReadExp2    + - (one sign before the first)    as level 2, and > < = !
//   4      ReadItem    * /                                as level 3, and + -
//   5      ReadNumber  operands
//
// Errors are codes returned up the levels; the only exceptions are those of the platform
// (allocation), caught where an operand is read (code 6) and around the whole of Calc.
//
// Every reader moves m_pCur through the statement buffer and computes whole arrays. A level
// reads its first operand straight into its own result array and then puts that array into
// the state the level's combination would have left (cells outside the range zero, a number
// spread over the range in series context): this saves one array and one copy per level and
// operand, which is most of the work for short statements.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"
#include "src/formulakit/IndicatorReferences.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace formulakit {

namespace {

// Indicators whose Calc is running on this thread, outermost first: a reference to one of
// them (an indicator that uses itself, directly or through others) fails instead of
// recursing without end.
thread_local std::vector<const CIndicator*> t_calcChain;

class CalcChainEntry {
public:
    explicit CalcChainEntry(const CIndicator* indicator) { t_calcChain.push_back(indicator); }
    ~CalcChainEntry() { t_calcChain.pop_back(); }
    CalcChainEntry(const CalcChainEntry&) = delete;
    CalcChainEntry& operator=(const CalcChainEntry&) = delete;
};

inline float Apply(Op op, float a, float b) {
    switch (op) {
        case Op::Assign:
            return b;
        case Op::Add:
            return a + b;
        case Op::Sub:
            return a - b;
        case Op::Mul:
            return a * b;
        case Op::Div:
            return a / b;
        case Op::Gt:
            return a > b ? 1.0f : 0.0f;
        case Op::Ge:
            return a >= b ? 1.0f : 0.0f;
        case Op::Lt:
            return a < b ? 1.0f : 0.0f;
        case Op::Le:
            return a <= b ? 1.0f : 0.0f;
        case Op::Eq:
            return a == b ? 1.0f : 0.0f;
        case Op::Ne:
            return a != b ? 1.0f : 0.0f;
        case Op::And:
            return (a != 0 && b != 0) ? 1.0f : 0.0f;
        case Op::Or:
            return (a != 0 || b != 0) ? 1.0f : 0.0f;
    }
    return 0;
}

template <Op op>
void ApplyRange(float* run, const float* operand, int first, int last) {
    for (int k = first; k <= last; ++k) run[k] = Apply(op, run[k], operand[k]);
}

template <Op op>
void ApplyRangeScalar(float* run, float b, int first, int last) {
    for (int k = first; k <= last; ++k) run[k] = Apply(op, run[k], b);
}

void ApplySeries(Op op, float* run, const float* operand, int first, int last) {
    switch (op) {
        case Op::Assign:
            ApplyRange<Op::Assign>(run, operand, first, last);
            break;
        case Op::Add:
            ApplyRange<Op::Add>(run, operand, first, last);
            break;
        case Op::Sub:
            ApplyRange<Op::Sub>(run, operand, first, last);
            break;
        case Op::Mul:
            ApplyRange<Op::Mul>(run, operand, first, last);
            break;
        case Op::Div:
            break;  // handled by the caller (zero divisors)
        case Op::Gt:
            ApplyRange<Op::Gt>(run, operand, first, last);
            break;
        case Op::Ge:
            ApplyRange<Op::Ge>(run, operand, first, last);
            break;
        case Op::Lt:
            ApplyRange<Op::Lt>(run, operand, first, last);
            break;
        case Op::Le:
            ApplyRange<Op::Le>(run, operand, first, last);
            break;
        case Op::Eq:
            ApplyRange<Op::Eq>(run, operand, first, last);
            break;
        case Op::Ne:
            ApplyRange<Op::Ne>(run, operand, first, last);
            break;
        case Op::And:
            ApplyRange<Op::And>(run, operand, first, last);
            break;
        case Op::Or:
            ApplyRange<Op::Or>(run, operand, first, last);
            break;
    }
}

void ApplyScalar(Op op, float* run, float b, int first, int last) {
    switch (op) {
        case Op::Assign:
            ApplyRangeScalar<Op::Assign>(run, b, first, last);
            break;
        case Op::Add:
            ApplyRangeScalar<Op::Add>(run, b, first, last);
            break;
        case Op::Sub:
            ApplyRangeScalar<Op::Sub>(run, b, first, last);
            break;
        case Op::Mul:
            ApplyRangeScalar<Op::Mul>(run, b, first, last);
            break;
        case Op::Div:
            ApplyRangeScalar<Op::Div>(run, b, first, last);
            break;
        case Op::Gt:
            ApplyRangeScalar<Op::Gt>(run, b, first, last);
            break;
        case Op::Ge:
            ApplyRangeScalar<Op::Ge>(run, b, first, last);
            break;
        case Op::Lt:
            ApplyRangeScalar<Op::Lt>(run, b, first, last);
            break;
        case Op::Le:
            ApplyRangeScalar<Op::Le>(run, b, first, last);
            break;
        case Op::Eq:
            ApplyRangeScalar<Op::Eq>(run, b, first, last);
            break;
        case Op::Ne:
            ApplyRangeScalar<Op::Ne>(run, b, first, last);
            break;
        case Op::And:
            ApplyRangeScalar<Op::And>(run, b, first, last);
            break;
        case Op::Or:
            ApplyRangeScalar<Op::Or>(run, b, first, last);
            break;
    }
}

}  // namespace

BYTE Combine(float* run, BYTE& s, const float* operand, BYTE t, int first, int last, int cells, Op op) {
    if (s == 0 && t == 0) {
        if (op == Op::Div && std::fabs(static_cast<double>(operand[0])) < kEpsilon) return kErrDivide;
        run[0] = Apply(op, run[0], operand[0]);
        return kOk;
    }
    if (op == Op::Div && t == 0 && std::fabs(static_cast<double>(operand[0])) < kEpsilon) return kErrDivide;
    first = std::max(first, 0);
    last = std::min(last, cells - 1);
    if (s == 0) {
        const float x = run[0];
        for (int k = first; k <= last; ++k) run[k] = x;
        s = 1;
    }
    if (t == 0) {
        ApplyScalar(op, run, operand[0], first, last);
    } else if (op == Op::Div) {
        // A divisor that is (almost) zero repeats the result of the bar before.
        for (int k = first; k <= last; ++k) {
            const float d = operand[k];
            if (std::fabs(static_cast<double>(d)) > kEpsilon)
                run[k] = run[k] / d;
            else
                run[k] = k > first ? run[k - 1] : 0.0f;
        }
    } else {
        ApplySeries(op, run, operand, first, last);
    }
    return kOk;
}

void TakeFirst(float* v, BYTE s, BYTE& t, int first, int last, int cells, Op op) {
    TakeFirstFrom(v, v, s, t, first, last, cells, op);
}

void TakeFirstFrom(float* v, const float* operand, BYTE s, BYTE& t, int first, int last, int cells, Op op) {
    // The operand may be v itself (TakeFirst): its cell 0 is read before anything is written.
    const float x = operand[0];
    if (s == 0 && t == 0) {
        v[0] = op != Op::Assign ? Apply(op, 0.0f, x) : x;
        if (cells > 1) std::memset(v + 1, 0, sizeof(float) * (cells - 1));
        return;
    }
    const int f = std::max(first, 0);
    const int l = std::min(last, cells - 1);
    if (f > l) {
        std::memset(v, 0, sizeof(float) * cells);
    } else {
        if (f > 0) std::memset(v, 0, sizeof(float) * f);
        if (l < cells - 1) std::memset(v + l + 1, 0, sizeof(float) * (cells - 1 - l));
        if (t == 0) {
            const float y = Apply(op, 0.0f, x);
            for (int k = f; k <= l; ++k) v[k] = y;
        } else if (op == Op::Assign) {
            if (operand != v) std::memcpy(v + f, operand + f, sizeof(float) * (l - f + 1));
        } else {
            for (int k = f; k <= l; ++k) v[k] = Apply(op, 0.0f, operand[k]);
        }
    }
    t = 1;
}

void KeepRange(float* values, int cells, int first, int last, BYTE shape) {
    const int from = std::max(first, 0);
    const int to = std::min(last, cells - 1);
    if (to < from) {
        std::memset(values, 0, sizeof(float) * cells);
        return;
    }
    if (shape == 0) {
        const float x = values[0];
        std::memset(values, 0, sizeof(float) * cells);
        for (int k = from; k <= to; ++k) values[k] = x;
        return;
    }
    if (from > 0) std::memset(values, 0, sizeof(float) * from);
    if (to < cells - 1) std::memset(values + to + 1, 0, sizeof(float) * (cells - 1 - to));
}

int PrepareStatement(const CString& source, char* out, short* sourceAt, bool& tooLong) {
    int length = 0;
    tooLong = false;
    ForEachStatementChar(source, [&](char c, int k) {
        if (length >= kMaxStatement) {
            tooLong = true;
            return false;
        }
        sourceAt[length] = static_cast<short>(k);
        out[length++] = c;
        return true;
    });
    std::memset(out + length, 0, kStatementBuffer - length);
    return length;
}

namespace {

// The volume of a bar in lots: as stored for stocks counted in lots, tenths for bonds,
// hundredths otherwise.
float VolumeDivisor(LONG stockId) {
    if (const CStock* stock = g_MyGetStock(stockId)) {
        if (stock->IsHandUnit()) return 1;
        if (stock->IsZQ()) return 10;
        return 100;
    }
    if (CStock::IsHandUnit(stockId)) return 1;
    if (CStock::IsZQ(stockId)) return 10;
    return 100;
}

}  // namespace

// ---- argument-list helpers shared by the function readers ----

BYTE OpenArgs(CIndicator& ind, int commas) {
    SkipBlanks(ind);
    if (*ind.m_pCur != '(') return kErrUndefined;
    ++ind.m_pCur;
    const BYTE count = ind.CountCuma();
    if (count == 255) return kErrUnclosed;
    if (count != commas) return kErrArgCount;
    return kOk;
}

namespace {

// Moves the cursor behind the first stop character at the level where it stands (parentheses
// opened after it are passed over); a ";" or the end of the text first leaves it there (10).
BYTE SkipTo(CIndicator& ind, char stop) {
    int depth = 0;
    for (char* p = ind.m_pCur;; ++p) {
        const char c = *p;
        if (c == ';' || c == '\0') {
            ind.m_pCur = p;
            return kErrUnclosed;
        }
        if (c == stop && depth == 0) {
            ind.m_pCur = p + 1;
            return kOk;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
}

}  // namespace

BYTE SkipArg(CIndicator& ind) {
    return SkipTo(ind, ',');
}

BYTE SkipRestOfCall(CIndicator& ind) {
    return SkipTo(ind, ')');
}

void SkipPastClose(CIndicator& ind) {
    char* p = ind.m_pCur;
    while (*p && *p != ')') ++p;
    ind.m_pCur = *p ? p + 1 : p;
}

BYTE EvalArg(CIndicator& ind, float* out, short& first, short& last, BYTE& mode, bool closing) {
    BYTE m = static_cast<BYTE>((mode & kModeSeries) | (closing ? kModeClosed : 0));
    const BYTE code = ind.ReadExp(out, first, last, m, nullptr);
    mode = m;
    return code;
}

BYTE EvalLeadValue(CIndicator& ind, short first, short last, BYTE mode, bool closing, float& value) {
    FloatArray a(ind);
    const BYTE code = EvalArg(ind, a, first, last, mode, closing);
    if (code) return code;
    value = LeadValue(a, mode, first);
    return kOk;
}

bool ReadQuoted(CIndicator& ind, CString& text) {
    const char* open = ind.m_pCur;
    const char* p = open + 1;
    while (*p && *p != '\'') ++p;
    if (*p != '\'') return false;
    const int length = static_cast<int>(p - open - 1);
    text = CString(open + 1, std::min(length, kMaxLiteral));
    ind.m_pCur = const_cast<char*>(p + 1);
    return true;
}

}  // namespace formulakit

using namespace formulakit;

EvalScratch& CIndicator::Scratch() {
    if (!m_scratch) m_scratch = std::make_unique<EvalScratch>();
    return *m_scratch;
}

// ---- Calc ----

int CIndicator::Calc(short first, short count) {
    if (m_nBars < 0 || !m_pBars) return 0;
    short last = count > 0 ? static_cast<short>(count - 1) : count;
    m_nTipSeq = 1;
    m_arTechInfo.RemoveAll();
    // The window lies inside the bars, whatever the caller set.
    m_nCalcStart = std::max<short>(m_nDataStart, 0);
    m_nCalcEnd = std::min<short>(m_nDataEnd, m_nBars);
    m_nCalcCount = static_cast<short>(m_nCalcEnd - m_nCalcStart);
    if (first < 0) first = 0;
    if (last > m_nBars - 1) last = static_cast<short>(m_nBars - 1);
    try {
        CalcChainEntry entry(this);
        return CalcStatements(first, last);
    } catch (...) {
        return 0;
    }
}

int CIndicator::CalcStatements(short first, short last) {
    EvalScratch& scratch = Scratch();
    // Shared calls live for this calculation only (the bars may change before the next).
    struct MemoScope {
        EvalScratch& scratch;
        ~MemoScope() {
            scratch.memo.End();
            scratch.columns.End();
        }
    } memoScope{scratch};
    scratch.memo.Begin(*this);
    scratch.columns.Begin();
    UpdateProgram(*this, scratch);
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) {
        scratch.memo.EndStatement();
        CExpression* line = m_arExp[i];
        if (line->m_pDrawRec && last > 0 && !line->m_bDrawClean) {
            std::memset(line->m_pDrawRec, 0, sizeof(DrawRecord) * std::min<int>(last, line->m_nLen));
        }
        line->m_strText.Empty();

        // The statement without comments and line breaks.
        const int n = line->m_strExp.GetLength();
        bool tooLong = false;
        const int length = PrepareStatement(line->m_strExp, scratch.statement, scratch.sourceAt, tooLong);
        if (length == 0 && !tooLong) continue;

        // Only a value array that covers every bar is written.
        if (line->m_pValue && line->m_nLen >= m_nBars && m_nBars > 0) {
            std::memset(line->m_pValue, 0, sizeof(float) * m_nBars);
            short f = first;
            short l = last;
            BYTE shape = kModeSeries;
            BYTE code = kOk;
            scratch.errorAt = nullptr;
            // The compiled form when there is one; where it fails or parts from the walk of the
            // text, the text is walked from the start, so that every result, code and place is
            // the walk's own.
            const CompiledStatement* graph =
                tooLong ? nullptr : CompiledStatementOf(*scratch.program, static_cast<int>(i));
            bool done = false;
            if (graph && WritesItsLine(*graph)) {
                // A statement that does not read its own line is evaluated straight into it.
                scratch.graph = graph;
                scratch.graphFailed = false;
                code = CalExp(scratch.statement, line->m_pValue, f, l, shape, line);
                scratch.graph = nullptr;
                if (code == kOk && !scratch.graphFailed) {
                    KeepRange(line->m_pValue, m_nBars, f, l, shape);
                    done = true;
                } else {
                    std::memset(line->m_pValue, 0, sizeof(float) * m_nBars);
                    f = first;
                    l = last;
                    shape = kModeSeries;
                    scratch.errorAt = nullptr;
                    graph = nullptr;
                }
            }
            if (!done) {
                FloatArray work(*this);
                if (tooLong) {
                    code = kErrEmpty;
                    scratch.errorAt = scratch.statement + kMaxStatement;
                } else {
                    scratch.graph = graph;
                    scratch.graphFailed = false;
                    code = CalExp(scratch.statement, work, f, l, shape, line);
                    scratch.graph = nullptr;
                    if (graph && (code != kOk || scratch.graphFailed)) {
                        std::memset(work.get(), 0, sizeof(float) * Cells(*this));
                        f = first;
                        l = last;
                        shape = kModeSeries;
                        scratch.errorAt = nullptr;
                        code = CalExp(scratch.statement, work, f, l, shape, line);
                    }
                }
                if (code == kOk) {
                    if (shape == 0) {
                        for (int k = std::max<int>(f, 0); k <= l && k < m_nBars; ++k)
                            line->m_pValue[k] = work[0];
                    } else {
                        const int from = std::max<int>(f, 0);
                        const int to = std::min<int>(l, m_nBars - 1);
                        if (to >= from)
                            std::memcpy(line->m_pValue + from, work.get() + from,
                                        sizeof(float) * (to - from + 1));
                    }
                }
            }
            line->m_nErrorCode = code;
            line->m_nErrorPos = -1;
            if (code != kOk) {
                line->m_bValid = 0;
                // The failing place in the line's own text; the end of the text when the
                // whole statement is at fault.
                const ptrdiff_t at = scratch.errorAt ? scratch.errorAt - scratch.statement : length;
                line->m_nErrorPos =
                    at >= 0 && at < length ? scratch.sourceAt[at] : static_cast<short>(std::min(n, SHRT_MAX));
            } else {
                if (f < line->m_nFirst) line->m_nFirst = f;
                if (l + 1 > line->m_nEnd) line->m_nEnd = static_cast<short>(l + 1);
                line->m_bArray = shape;
                line->m_bValid = 1;
            }
        }

        // Lines the chart hit-tests get a fresh set of hit records.
        if (m_eRecords == Records::Kept && line->m_bValid && line->m_nStyle >= 1 && line->m_nStyle <= 24) {
            line->m_bHitTest = 1;
            line->ResetHitRecords(m_nBars);
        }
    }
    // A result out of the number range (an overflow such as 1E38*CLOSE, or inf - inf) is no
    // value for those who read the lines: the charts, whose scales need finite numbers, draw
    // nothing there, as they do where DRAWNULL put one. Later statements still saw the
    // overflow itself, as the arithmetic gave it.
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) {
        CExpression* line = m_arExp[i];
        const int cells = std::min<int>(line->m_nLen, m_nBars);
        if (line->m_pValue) {
            for (int k = 0; k < cells; ++k)
                if (!std::isfinite(line->m_pValue[k])) line->m_pValue[k] = kNoValue;
        }
        if (line->m_pDrawRec) {
            for (int k = 0; k < cells; ++k) {
                DrawRecord& r = line->m_pDrawRec[k];
                for (float* v : {&r.valA, &r.valB, &r.valC, &r.valD})
                    if (!std::isfinite(*v)) *v = kNoValue;
            }
        }
    }
    return 1;
}

// ---- CalExp and the operator levels ----

namespace {

// One operator level's operands, combined left to right into the level's result: the first is
// read straight into the result and put into the state its combination would leave (firstOp:
// Op::Assign, or the sign before it), each later one is read into an array of its own and
// combined by the operator before it.
struct LevelOperands {
    CIndicator& ind;
    float* result;
    short& first;
    short& last;
    int cells;
    BYTE shape;
    bool any = false;

    // read(target, mode) reads the operand into target and sets its shape in mode.
    template <class Read>
    BYTE Take(Op op, Op firstOp, Read&& read) {
        BYTE t = 0;
        if (!any) {
            const BYTE code = read(result, t);
            if (code) return code;
            TakeFirst(result, shape, t, first, last, cells, firstOp);
            shape = t;
            any = true;
            return kOk;
        }
        FloatArray operand(ind);
        const BYTE code = read(operand, t);
        if (code) return code;
        return Combine(result, shape, operand, t, first, last, cells, op);
    }
};

}  // namespace

BYTE CIndicator::CalExp(char* text, float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    if (!text) return kErrEmpty;
    const size_t length = strnlen(text, kMaxStatement);
    if (length == 0 || length >= static_cast<size_t>(kMaxStatement)) return kErrEmpty;
    // The text ends at its first ";" (the end of the text becomes one); the parentheses
    // before it must balance.
    int open = 0;
    int close = 0;
    for (size_t k = 0; k < static_cast<size_t>(kMaxStatement); ++k) {
        char& c = text[k];
        if (c == '\0') {
            c = ';';
            break;
        }
        if (c == ';') break;
        if (c == '(')
            ++open;
        else if (c == ')' && ++close > open)
            break;
    }
    if (open != close) {
        NoteErrorAt(*this, text + strnlen(text, kMaxStatement));
        return kErrParen;
    }
    m_pCur = text;
    const BYTE code = ReadExp(result, first, last, mode, line);
    if (code) NoteErrorAt(*this, m_pCur);
    return code;
}

// exp ::= exp1 { ("||" | "OR" | "&&" | "AND") exp1 } end
// end ::= ";" | "," | ")"   (consumed; ")" exactly when the mode byte says closed by ")")
BYTE CIndicator::ReadExp(float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    if (m_scratch && m_scratch->graph) {
        BYTE code = kOk;
        if (EvalCompiledAt(*this, result, first, last, mode, code)) return code;
    }
    const BYTE series = mode & kModeSeries;
    const bool closing = (mode & kModeClosed) != 0;
    LevelOperands operands{*this, result, first, last, Cells(*this), series};
    Op pending = Op::Assign;
    const BYTE code = WalkLevel(
        m_pCur, kErrOperator, [](const char* p) { return *p == ';' || *p == ',' || *p == ')'; },
        [&pending](const char* p, bool operandDue) { return LogicalOperatorAt(p, operandDue, pending); },
        [&] {
            return operands.Take(pending, Op::Assign, [&](float* target, BYTE& t) {
                t = series;
                return ReadExp1(target, first, last, t, line);
            });
        });
    if (code) return code;
    if (closing != (*m_pCur == ')')) return kErrParen;
    ++m_pCur;
    mode = operands.shape;
    return kOk;
}

// exp1 ::= exp2 { (">" | ">=" | "<" | "<=" | "=" | "==" | "!=") exp2 }
BYTE CIndicator::ReadExp1(float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    const BYTE series = mode & kModeSeries;
    LevelOperands operands{*this, result, first, last, Cells(*this), series};
    Op pending = Op::Assign;
    const BYTE code = WalkLevel(
        m_pCur, kErrOperator, EndsLevel2,
        [&pending](const char* p, bool operandDue) { return ComparisonOperatorAt(p, operandDue, pending); },
        [&] {
            return operands.Take(pending, Op::Assign, [&](float* target, BYTE& t) {
                t = series;
                return ReadExp2(target, first, last, t, line);
            });
        });
    if (code) return code;
    mode = operands.shape;
    return kOk;
}

// exp2 ::= ["+" | "-"] item { ("+" | "-") item }
BYTE CIndicator::ReadExp2(float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    const BYTE series = mode & kModeSeries;
    LevelOperands operands{*this, result, first, last, Cells(*this), series};
    bool signed_ = false;
    Op pending = Op::Assign;
    const BYTE code = WalkLevel(
        m_pCur, kErrAdditive, EndsLevel3,
        [&](const char* p, bool operandDue) {
            return AdditiveOperatorAt(p, operandDue, operands.any, signed_, pending);
        },
        [&] {
            return operands.Take(pending, pending, [&](float* target, BYTE& t) {
                t = series;
                return ReadItem(target, first, last, t, line);
            });
        });
    if (code) return code;
    mode = operands.shape;
    return kOk;
}

// item    ::= operand { ("*" | "/") operand }
// operand ::= "(" exp ")" | number | name
BYTE CIndicator::ReadItem(float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    const BYTE series = mode & kModeSeries;
    LevelOperands operands{*this, result, first, last, Cells(*this), series};
    Op pending = Op::Assign;
    // A parenthesised operand is a whole expression closed by ")", read without the line.
    const auto readOperand = [&](float* target, BYTE& t) -> BYTE {
        if (*m_pCur == '(') {
            ++m_pCur;
            t = static_cast<BYTE>(series | kModeClosed);
            return ReadExp(target, first, last, t, nullptr);
        }
        t = series;
        return ReadNumber(target, first, last, t, line);
    };
    const BYTE code = WalkLevel(
        m_pCur, kErrTwoOperands, EndsLevel4,
        [&pending](const char* p, bool operandDue) {
            return MultiplicativeOperatorAt(p, operandDue, pending);
        },
        [&] { return operands.Take(pending, Op::Assign, readOperand); });
    if (code) return code;
    mode = operands.shape;
    return kOk;
}

// ---- argument lists ----

// The commas at the call's own level up to the ")" that closes it; a comma between single
// quotes does not count (parentheses between quotes still do).
BYTE CIndicator::CountCuma() {
    int depth = 0;
    int commas = 0;
    bool quoted = false;
    for (char* p = m_pCur;; ++p) {
        const char c = *p;
        if (c == ';' || c == '\0') {
            m_pCur = p;
            return 255;
        }
        if (c == '\'') {
            quoted = !quoted;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return static_cast<BYTE>(std::min(commas, 254));
            --depth;
        } else if (c == ',' && depth == 0 && !quoted) {
            ++commas;
        }
    }
}

// ---- the operand reader ----

// operand ::= digits-and-dots | name   (a name ends at any operator, separator or blank)
BYTE CIndicator::ReadNumber(float* result, short& first, short& last, BYTE& mode, CExpression* line) {
    try {
        const char* start = m_pCur;
        const char* end = start;
        bool numeric = true;
        int dots = 0;
        while (!EndsOperandToken(*end)) {
            if (*end == '.')
                ++dots;
            else if (*end < '0' || *end > '9')
                numeric = false;
            ++end;
        }
        const int length = static_cast<int>(end - start);
        const BYTE series = mode & kModeSeries;
        mode = 0;
        const auto failed = [&](BYTE code) {
            NoteErrorAt(*this, start);
            return code;
        };
        if (length == 0) return failed(kErrNumber);
        if (numeric) {
            // No leading zeros: "0" and "0.5" are numbers, "05" is not.
            if (dots > 1 || (start[0] == '0' && length > 1 && start[1] != '.')) return failed(kErrNumber);
            result[0] = static_cast<float>(std::strtod(start, nullptr));
            m_pCur = const_cast<char*>(end);
            return kOk;
        }
        ClampToWindow(*this, first, last);
        if (last < first) return failed(kErrRange);
        mode = series;
        const BYTE code = ReadNamed(start, length, result, first, last, mode, line);
        if (code) return failed(code);
        return kOk;
    } catch (...) {
        return kErrNumber;
    }
}

// In: mode = the context's series bit. Out: the shape.
BYTE CIndicator::ReadNamed(const char* token, int length, float* result, short& first, short& last,
                           BYTE& mode, CExpression* line) {
    const std::string_view name(token, static_cast<size_t>(length));
    const BYTE series = mode;
    mode = 0;

    const int id = LookupBuiltin(name);
    if (id >= 0) {
        const FuncInfo& info = FuncInfoOf(id);
        if ((info.flags & kSeriesOnly) && !series) return kErrSeries;
        m_pCur = const_cast<char*>(token + length);
        mode = series;
        CallMemo& memo = Scratch().memo;
        if (memo.Active()) {
            if (const CallMemo::Shared* call = memo.Match(token)) {
                if (memo.Replay(*this, *call, token, result, first, last, mode)) return kOk;
                const int cells = Cells(*this);
                if (CallMemo::IsZero(result, cells)) {
                    const short inFirst = first, inLast = last;
                    const BYTE inMode = mode;
                    const BYTE code = CallFunction(id, result, first, last, mode, nullptr);
                    if (code == kOk && m_pCur == token + call->text.size())
                        memo.Record(*call, inFirst, inLast, inMode, result, cells, first, last, mode);
                    return code;
                }
            }
        }
        return CallFunction(id, result, first, last, mode, (info.flags & kWithLine) ? line : nullptr);
    }

    for (INT_PTR i = 0; i < m_arParam.GetSize(); ++i) {
        const CParam* param = m_arParam[i];
        if (param->m_strName.View() == name) {
            const short value = param->GetParam(m_nPeriod);
            result[0] = value < 0 ? 0.0f : static_cast<float>(value);
            m_pCur = const_cast<char*>(token + length);
            return kOk;
        }
    }

    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) {
        const CExpression* statement = m_arExp[i];
        if (statement->m_strName.View() != name) continue;
        if (!statement->m_bValid || !statement->m_pValue || statement->m_nLen < m_nBars) return kErrUndefined;
        if (!series && statement->m_bArray) return kErrSeries;
        if (m_nBars > 0) std::memcpy(result, statement->m_pValue, sizeof(float) * m_nBars);
        if (statement->m_nFirst > first) first = statement->m_nFirst;
        if (statement->m_nEnd - 1 < last) last = static_cast<short>(statement->m_nEnd - 1);
        mode = statement->m_bArray;
        m_pCur = const_cast<char*>(token + length);
        return kOk;
    }

    mode = series;
    return ReadReference(token, length, result, first, last, mode);
}

// reference ::= indicator ["." line]
BYTE CIndicator::ReadReference(const char* token, int length, float* result, short& first, short& last,
                               BYTE& mode) {
    mode = 0;
    const char* dot = static_cast<const char*>(std::memchr(token, '.', static_cast<size_t>(length)));
    if (dot == token) dot = nullptr;  // a leading dot belongs to the name
    const CString indicatorName(token, dot ? static_cast<int>(dot - token) : length);
    const CString lineName = dot ? CString(dot + 1, static_cast<int>(token + length - dot - 1)) : CString();

    // A worker's calculation reads the copies its run took; the registry is the user-interface
    // thread's.
    const IndicatorReferences* installed = InstalledIndicatorReferences();
    const CIndicator* registered =
        installed ? installed->Find(indicatorName) : g_MyGetIndicator(indicatorName, 0);
    if (!registered) return kErrUndefined;
    // An indicator already being calculated on this thread (itself, or one that led here)
    // would recurse without end.
    if (static_cast<int>(t_calcChain.size()) >= kMaxReferenceDepth) return kErrUndefined;
    for (const CIndicator* running : t_calcChain) {
        if (running == registered || (running->m_MainType == 0 && running->m_strName == indicatorName))
            return kErrUndefined;
    }

    // Only the values of the copy are read.
    CIndicator copy;
    copy = *registered;
    copy.m_eRecords = Records::None;
    copy.m_nStockId = m_nStockId;
    copy.m_pBars = m_pBars;
    copy.m_pAux[0] = m_pAux[0];
    copy.m_nBars = m_nBars;
    copy.m_nDataStart = m_nDataStart;
    copy.m_nDataEnd = m_nDataEnd;
    copy.AllocMem(m_nBars);
    copy.Calc(0, m_nDataEnd);

    const CExpression* chosen = nullptr;
    if (dot) {
        chosen = copy.Find(lineName);
    } else {
        chosen = copy.Find(indicatorName);
        if (!chosen && copy.m_arExp.GetSize() > 0) chosen = copy.m_arExp[copy.m_arExp.GetSize() - 1];
    }
    if (!chosen || !chosen->m_bValid || !chosen->m_pValue || chosen->m_nLen < m_nBars) return kErrUndefined;
    if (m_nBars > 0) std::memcpy(result, chosen->m_pValue, sizeof(float) * m_nBars);
    if (chosen->m_nFirst > first) first = chosen->m_nFirst;
    if (chosen->m_nEnd - 1 < last) last = static_cast<short>(chosen->m_nEnd - 1);
    mode = chosen->m_bArray;
    m_pCur = const_cast<char*>(token + length);
    return kOk;
}

// ---- built-in names ----

namespace {

// The reader of each family, in the order of Family. The bar fields are read by CallFunction
// itself; the strategy-table readers are reached through the class interface only.
struct FamilyReader {
    Family family;
    CIndicator::FunctionReader CIndicator::*plain;
    CIndicator::LineFunctionReader CIndicator::*withLine;
};
constexpr FamilyReader kFamilyReaders[] = {
    {Family::MathFunc1, &CIndicator::ReadMathFunc1, nullptr},
    {Family::MathFunc2, &CIndicator::ReadMathFunc2, nullptr},
    {Family::MathFunc3, &CIndicator::ReadMathFunc3, nullptr},
    {Family::DateTime, &CIndicator::ReadDATETIME, nullptr},
    {Family::DateToDay, &CIndicator::ReadDATETODAY, nullptr},
    {Family::BarData, nullptr, nullptr},
    {Family::MovingWindow, &CIndicator::ReadMA, nullptr},
    {Family::BarsCount, &CIndicator::ReadBARSCOUNT, nullptr},
    {Family::If, &CIndicator::ReadIf, nullptr},
    {Family::Sma, &CIndicator::ReadSMA, nullptr},
    {Family::Cross, &CIndicator::ReadCROSS, nullptr},
    {Family::LongCross, &CIndicator::ReadLONGCROSS, nullptr},
    {Family::LogicalFun, &CIndicator::ReadLogicalFun, nullptr},
    {Family::Count, &CIndicator::ReadCOUNT, nullptr},
    {Family::Last, &CIndicator::ReadLAST, nullptr},
    {Family::FindHigh, &CIndicator::ReadFINDHIGH, nullptr},
    {Family::ForCal, &CIndicator::ReadForCla, nullptr},
    {Family::Draw, nullptr, &CIndicator::ReadDrawFunc},
    {Family::Winner, &CIndicator::ReadWINNER, nullptr},
    {Family::Zig, &CIndicator::ReadZIG, nullptr},
    {Family::Peak, &CIndicator::ReadPEAK, nullptr},
    {Family::Sar, &CIndicator::ReadSAR, nullptr},
    {Family::InModule, nullptr, &CIndicator::ReadINModule},
    {Family::ModuleSort, nullptr, &CIndicator::ReadModuleSORT},
    {Family::MFlow, nullptr, &CIndicator::ReadMFlow},
    {Family::Industry, nullptr, &CIndicator::ReadINDUSTRY},
    {Family::StrCat, nullptr, &CIndicator::ReadSTRCAT},
    {Family::Con2Str, nullptr, &CIndicator::ReadCON2STR},
    {Family::InfoFile, nullptr, &CIndicator::ReadINFOFILE},
    {Family::String, nullptr, &CIndicator::ReadSTRING},
    {Family::Strategy, nullptr, nullptr},
};

constexpr bool InFamilyOrder() {
    for (size_t i = 0; i < std::size(kFamilyReaders); ++i) {
        if (static_cast<size_t>(kFamilyReaders[i].family) != i) return false;
    }
    return std::size(kFamilyReaders) == static_cast<size_t>(Family::Strategy) + 1;
}
static_assert(InFamilyOrder(), "one reader entry per family, in the order of Family");

}  // namespace

BYTE CIndicator::CallFunction(int func, float* result, short& first, short& last, BYTE& mode,
                              CExpression* line) {
    const FuncInfo& info = FuncInfoOf(func);
    // A function that receives the line may write its draw records.
    if (line) line->m_bDrawClean = false;
    const BYTE context = mode;
    BYTE shape = (info.flags & kShape1) ? 1 : 0;
    BYTE code = kOk;
    const short requestedFirst = first;
    const short requestedLast = last;
    if (info.family == Family::BarData) {
        code = ReadBarData(func, result, first, last);
    } else {
        const FamilyReader& reader = kFamilyReaders[static_cast<size_t>(info.family)];
        if (reader.withLine)
            code = (this->*reader.withLine)(func, result, first, last, context, shape, line);
        else if (reader.plain)
            code = (this->*reader.plain)(func, result, first, last, context, shape);
        else
            code = kErrUndefined;
    }
    mode = shape;
    // A function never widens the range of the expression it is part of: REF(C,1) after
    // MA(C,5) is valid where the average is, not from bar 0. Its cells stay as computed.
    if (code == kOk) {
        if (first < requestedFirst) first = requestedFirst;
        if (last > requestedLast) last = requestedLast;
    }
    return code;
}

// How many day records ahead of the one being read a column fill asks for.
constexpr int kPrefetchBars = 64;

namespace {

struct NamedBarField {
    int func;
    BarColumns::Field column;
    float CHisDay::*member;
};
constexpr NamedBarField kNamedBarFields[] = {
    {F_OPEN, BarColumns::kOpen, &CHisDay::m_fOpen},       {F_O, BarColumns::kOpen, &CHisDay::m_fOpen},
    {F_HIGH, BarColumns::kHigh, &CHisDay::m_fHigh},       {F_H, BarColumns::kHigh, &CHisDay::m_fHigh},
    {F_LOW, BarColumns::kLow, &CHisDay::m_fLow},          {F_L, BarColumns::kLow, &CHisDay::m_fLow},
    {F_CLOSE, BarColumns::kClose, &CHisDay::m_fClose},    {F_C, BarColumns::kClose, &CHisDay::m_fClose},
    {F_AMOUNT, BarColumns::kAmount, &CHisDay::m_fAmount}, {F_VOL, BarColumns::kVolume, &CHisDay::m_fVolume},
    {F_V, BarColumns::kVolume, &CHisDay::m_fVolume},
};

}  // namespace

bool formulakit::BarFieldOf(int func, BarColumns::Field& column, float CHisDay::*& member) {
    for (const NamedBarField& named : kNamedBarFields) {
        if (named.func != func) continue;
        column = named.column;
        member = named.member;
        return true;
    }
    return false;
}

const float* CIndicator::BarColumn(int func) {
    BarColumns& columns = Scratch().columns;
    if (!columns.Active() || m_nBars <= 0) return nullptr;
    const CHisDay* bars = m_pBars;
    {
        BarColumns::Field field = BarColumns::kFields;
        float CHisDay::*member = nullptr;
        if (BarFieldOf(func, field, member)) {
            const int count = m_nBars;
            return columns.Get(field, count, [&](float* out) {
                const float divisor = field == BarColumns::kVolume ? VolumeDivisor(m_nStockId) : 1.0f;
                // The records are read well ahead of their use (a stock's bars are usually in
                // no cache when its calculation starts).
                const int ahead = std::max(count - kPrefetchBars, 0);
                if (divisor == 1) {
                    for (int k = 0; k < ahead; ++k) {
                        __builtin_prefetch(bars + k + kPrefetchBars);
                        out[k] = bars[k].*member;
                    }
                    for (int k = ahead; k < count; ++k) out[k] = bars[k].*member;
                } else {
                    for (int k = 0; k < ahead; ++k) {
                        __builtin_prefetch(bars + k + kPrefetchBars);
                        out[k] = bars[k].*member / divisor;
                    }
                    for (int k = ahead; k < count; ++k) out[k] = bars[k].*member / divisor;
                }
            });
        }
    }
    return nullptr;
}

BYTE CIndicator::ReadBarData(int func, float* result, short first, short last) {
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, m_nBars - 1);
    const CHisDay* bars = m_pBars;
    if (l >= f) {
        // Inside a Calc the fields come from columns read once for every statement.
        if (const float* column = BarColumn(func)) {
            std::memcpy(result + f, column + f, sizeof(float) * static_cast<size_t>(l - f + 1));
            return kOk;
        }
    }
    BarColumns::Field field = BarColumns::kFields;
    float CHisDay::*member = nullptr;
    if (BarFieldOf(func, field, member)) {
        const float divisor = field == BarColumns::kVolume ? VolumeDivisor(m_nStockId) : 1.0f;
        for (int k = f; k <= l; ++k) result[k] = divisor == 1 ? bars[k].*member : bars[k].*member / divisor;
        return kOk;
    }
    switch (func) {
        case F_BUYVOL:
        case F_SELLVOL: {
            const CStock* stock = g_MyGetStock(m_nStockId);
            if (!stock) return kErrStock;
            const float divisor = VolumeDivisor(m_nStockId);
            float v = stock->GetValue(func == F_BUYVOL ? 66 : 51);
            if (divisor != 1) v = v / divisor;
            for (int k = f; k <= l; ++k) result[k] = v;
            break;
        }
        case F_CAPITAL:
            if (const CStock* stock = g_MyGetStock(m_nStockId)) {
                const float v = stock->GetValue(94) * 100;
                for (int k = f; k <= l; ++k) result[k] = v;
            }
            break;
        case F_SETCODE: {
            const float v = static_cast<float>(m_nStockId / 1000000);
            for (int k = f; k <= l; ++k) result[k] = v;
            break;
        }
        case F_ISINDEX: {
            const CStock* stock = g_MyGetStock(m_nStockId);
            const float v = (stock && stock->IsIndex()) ? 1.0f : 0.0f;
            for (int k = f; k <= l; ++k) result[k] = v;
            break;
        }
        case F_INDEXC:
        case F_INDEXH:
        case F_INDEXL:
        case F_INDEXO:
        case F_INDEXV:
        case F_INDEXA:
        case F_INDEXADV:
        case F_INDEXDEC: {
            CIndex& index = m_nStockId <= 1000000 ? g_MyIndexSH : g_MyIndexSZ;
            for (int k = f; k <= l; ++k) {
                const CHisDay* day = index.GetDay(bars[k].m_lDate);
                if (!day) continue;
                switch (func) {
                    case F_INDEXC:
                        result[k] = day->m_fClose;
                        break;
                    case F_INDEXH:
                        result[k] = day->m_fHigh;
                        break;
                    case F_INDEXL:
                        result[k] = day->m_fLow;
                        break;
                    case F_INDEXO:
                        result[k] = day->m_fOpen;
                        break;
                    case F_INDEXV:
                        result[k] = day->m_fVolume;
                        break;
                    case F_INDEXA:
                        result[k] = day->m_fAmount;
                        break;
                    case F_INDEXADV:
                        result[k] = static_cast<float>(day->m_dwRiseFall & 0x3FF);
                        break;
                    default:
                        result[k] = static_cast<float>((day->m_dwRiseFall >> 10) & 0x3FF);
                        break;
                }
            }
            break;
        }
        case F_ADVANCE:
        case F_DECLINE: {
            const CStock* stock = g_MyGetStock(m_nStockId);
            if (!stock || !stock->IsIndex()) return kErrStock;
            const int shift = func == F_ADVANCE ? 0 : 10;
            for (int k = f; k <= l; ++k)
                result[k] = static_cast<float>((bars[k].m_dwRiseFall >> shift) & 0x3FF);
            break;
        }
        case F_CURRBARSCOUNT:
            for (int k = f; k <= l; ++k) result[k] = static_cast<float>(last - k + 1);
            break;
        case F_TOTALBARSCOUNT:
            for (int k = f; k <= l; ++k) result[k] = static_cast<float>(last + 1);
            break;
        case F_INLASTBAR:
        case F_ISLASTBAR:
            for (int k = f; k <= l; ++k) result[k] = k == last ? 1.0f : 0.0f;
            break;
        default:
            // POS, the fund-flow names and DDX...: recognised, nothing computed (all zero).
            break;
    }
    return kOk;
}
