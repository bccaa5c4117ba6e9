#pragma once
// Shared pieces of the evaluator and the function readers: error codes and limits, the work
// arrays of one indicator, the cursor helpers of argument lists and the rounding rules.
// Private to formulakit.

#include "src/formulakit/Indicator.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace formulakit {

// Error codes of the evaluator (0 is success); they never reach the user.
enum ErrorCode : BYTE {
    kOk = 0,
    kErrEmpty = 1,        // statement text empty or too long
    kErrParen = 3,        // unbalanced parentheses or a wrong terminator
    kErrOperator = 4,     // an operator where an operand is due, or the reverse
    kErrTwoOperands = 5,  // two operands without an operator between them
    kErrNumber = 6,       // malformed number, empty operand, exception in an operand
    kErrUndefined = 7,    // unknown name, missing "(", line not calculated
    kErrLogic = 8,        // single "&" or "|", "!" without "=", second comparison
    kErrUnclosed = 10,    // the argument list is not closed before the statement ends
    kErrArgCount = 11,    // wrong number of arguments
    kErrSeries = 12,      // bar data where only a number is allowed
    kErrAdditive = 13,    // an operand where "+", "-" or an end is due
    kErrRange = 14,       // empty valid range, or a window or date outside the bars
    kErrWhole = 15,       // a whole-number argument that is not whole or out of range
    kErrNotLine = 16,     // an argument must name a line or be a non-zero number
    kErrDivide = 17,      // division by (almost) zero and similar invalid numbers
    kErrDrawPlace = 18,   // a drawing function without an output line
    kErrStock = 19,       // the bound stock or its data is missing
    kErrColumnType = 20,  // a strategy column of the wrong type
    kErrNotFound = 21,    // stock, item or field not found
    kErrSelector = 25,    // a numeric selector outside its range
};

// Mode byte bits.
constexpr BYTE kModeSeries = 1;
constexpr BYTE kModeClosed = 2;

// A statement is shorter than this many characters.
constexpr int kMaxStatement = 512;
// The statement buffer: the text, its ";" and zero bytes behind it, so that every cursor move
// of the readers (some step a few characters past the ";") stays inside it.
constexpr int kStatementBuffer = kMaxStatement + 32;
// Literal texts of the text and group functions keep at most this many characters.
constexpr int kMaxLiteral = 127;
// References to other indicators may nest this deep (each level is a whole calculation).
constexpr int kMaxReferenceDepth = 16;

// The magnitude below which a number counts as zero.
constexpr double kEpsilon = 0.000001;

inline bool IsTrue(float v) {
    return std::fabs(static_cast<double>(v)) > kEpsilon;
}

// Whole numbers taken from arguments. The float is first limited to a range that converts to
// int safely (the limit is far beyond any bar count or window).
inline double ClampForInt(double v) {
    if (!(v == v)) return 0;  // NaN
    if (v > 1e9) return 1e9;
    if (v < -1e9) return -1e9;
    return v;
}
// trunc(v + 0.5): -2.7 gives -2.
inline int RoundArg(float v) {
    return static_cast<int>(std::trunc(ClampForInt(static_cast<double>(v) + 0.5)));
}
inline int TruncArg(float v) {
    return static_cast<int>(std::trunc(ClampForInt(v)));
}
// |v - round(v)| above the tolerance.
inline bool NotWhole(float v, int rounded) {
    return std::fabs(static_cast<double>(v) - rounded) > kEpsilon;
}

// Work arrays of the evaluator: float and truth arrays taken and given back in stack order.
// One pool serves every indicator calculated on a thread (a reference to another indicator is
// calculated inside the caller's statement, so the order stays a stack); taking an array
// zeroes it. Arrays keep their size between calculations.
struct ArrayPool {
    struct Slot {
        std::unique_ptr<float[]> data;
        int capacity = 0;
    };
    struct ByteSlot {
        std::unique_ptr<BYTE[]> data;
        int capacity = 0;
    };

    std::vector<Slot> floats;
    size_t floatTop = 0;
    std::vector<ByteSlot> bytes;
    size_t byteTop = 0;

    static ArrayPool& OfThread() {
        thread_local ArrayPool pool;
        return pool;
    }

    float* TakeFloats(int cells, bool zeroed = true) {
        if (floatTop == floats.size()) floats.emplace_back();
        Slot& slot = floats[floatTop];
        if (slot.capacity < cells) {
            slot.data.reset(new float[cells]);
            slot.capacity = cells;
        }
        if (zeroed) std::memset(slot.data.get(), 0, sizeof(float) * cells);
        ++floatTop;  // only once nothing can throw any more
        return slot.data.get();
    }
    void GiveFloats() { --floatTop; }

    BYTE* TakeBytes(int cells) {
        if (byteTop == bytes.size()) bytes.emplace_back();
        ByteSlot& slot = bytes[byteTop];
        if (slot.capacity < cells) {
            slot.data.reset(new BYTE[cells]);
            slot.capacity = cells;
        }
        std::memset(slot.data.get(), 0, cells);
        ++byteTop;
        return slot.data.get();
    }
    void GiveBytes() { --byteTop; }
};

// Calls that an indicator's statements write more than once (BOLL's STD(CLOSE,20) in its
// upper and lower band) are calculated once per Calc and copied where they occur again.
//
// Only calls of functions without effects or chance are shared, and only when their text
// names nothing but built-in names and numbers (such a call gives the same values wherever it
// stands in one Calc); calls that also name statements or parameters are shared within one
// statement only (a statement's values change when it is calculated). A result is reused only
// for the same text, the same requested range and context, and a result array that is still
// all zero, as it was when the result was recorded; so the copied array is bit for bit what
// the call would have written.
class CallMemo {
public:
    // A call text written more than once.
    struct Shared {
        std::string text;
        bool dependent = false;  // also names a statement or parameter
    };

    // Makes the plan for the indicator's statement texts (kept while the texts stay the same)
    // and starts a calculation with no results.
    void Begin(const CIndicator& indicator);
    // Ends the calculation (the results are dropped, the plan is kept).
    void End() {
        m_active = false;
        m_entries.clear();
    }
    bool Active() const { return m_active; }
    // Drops the results that depend on statements (after each statement).
    void EndStatement();

    // The shared call whose text stands at `token` (the function's name), or null.
    const Shared* Match(const char* token) const;
    // A recorded result of the call for this range and context, into a still zeroed result:
    // copies it, sets the range, the shape and the cursor, and returns true.
    bool Replay(CIndicator& ind, const Shared& call, const char* token, float* result, short& first,
                short& last, BYTE& mode) const;
    // Records the result of a call that succeeded, consumed exactly the shared text and was
    // given a zeroed result array.
    void Record(const Shared& call, short inFirst, short inLast, BYTE inMode, const float* result, int cells,
                short first, short last, BYTE shape);

    // True when no cell of the array has a bit set.
    static bool IsZero(const float* values, int cells);

private:
    struct Entry {
        const Shared* call = nullptr;
        short inFirst = 0, inLast = 0;
        BYTE inMode = 0;
        short first = 0, last = 0;
        BYTE shape = 0;
        std::vector<float> values;
    };

    struct Plan {
        std::vector<Shared> shared;  // call texts written more than once
    };

    std::string m_signature;             // the statement texts the plan was made for
    std::string m_nextSignature;         // the texts of the Calc being started
    std::shared_ptr<const Plan> m_plan;  // shared by every indicator of the same texts
    std::vector<Entry> m_entries;
    bool m_active = false;
};

// The price and volume fields of the bound bars as columns, read out of the day records once
// per Calc however often the statements name them (the records are 40 bytes apart; a column
// copies at memory speed).
class BarColumns {
public:
    enum Field { kOpen, kHigh, kLow, kClose, kAmount, kVolume, kFields };

    void Begin() {
        m_ready = 0;
        m_active = true;
    }
    void End() { m_active = false; }
    bool Active() const { return m_active; }
    // The column of a field over bars [0, count); `fill` writes it when it is not there yet.
    template <class Fill>
    const float* Get(Field field, int count, Fill fill) {
        std::vector<float>& column = m_columns[field];
        if (!(m_ready & (1u << field)) || static_cast<int>(column.size()) != count) {
            column.resize(static_cast<size_t>(count));
            fill(column.data());
            m_ready |= 1u << field;
        }
        return column.data();
    }

private:
    std::vector<float> m_columns[kFields];
    unsigned m_ready = 0;
    bool m_active = false;
};

// The price or volume field of the bars a built-in name reads (O, OPEN, H, HIGH, L, LOW, C,
// CLOSE, AMOUNT, V, VOL): its column and its member; false for any other name.
bool BarFieldOf(int func, BarColumns::Field& column, float CHisDay::*& member);

// The operators of the expression levels and how a level combines its operands (Evaluator.cpp).
enum class Op : uint8_t { Assign, Add, Sub, Mul, Div, Gt, Ge, Lt, Le, Eq, Ne, And, Or };

// Combines the operand (shape t) into the running value (shape s) over [first, last]: two
// numbers combine in cell 0; otherwise the number side is taken across the range and the
// cells of the range combine one by one. Cells outside the range are not touched.
BYTE Combine(float* run, BYTE& s, const float* operand, BYTE t, int first, int last, int cells, Op op);
// The state a level's running value (zero, shape s) reaches when the first operand, read
// straight into v with shape t, is combined into it by op (Assign, or a leading sign).
void TakeFirst(float* v, BYTE s, BYTE& t, int first, int last, int cells, Op op);
// The same state reached from an operand that stays where it is (a bar column, a statement's
// values, a number): v is written whole.
void TakeFirstFrom(float* v, const float* operand, BYTE s, BYTE& t, int first, int last, int cells, Op op);

// Walks the characters of a line's text that a statement holds: comments ({...}, or to the end
// when unclosed) and line breaks are passed over. take(c, k) gets each character and its place
// in the text and returns false to stop the walk.
template <typename Take>
void ForEachStatementChar(const CString& source, Take take) {
    const char* s = source.GetString();
    const int n = source.GetLength();
    for (int k = 0; k < n; ++k) {
        const char c = s[k];
        if (c == '{') {
            while (k < n && s[k] != '}') ++k;
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (!take(c, k)) return;
    }
}

// The statement text as the readers walk it: the line's text without comments ({...}, or to
// the end when unclosed) and line breaks, at most kMaxStatement characters (`tooLong` when there
// were more); sourceAt gives each character's place in the line's own text. Returns the length.
int PrepareStatement(const CString& source, char* out, short* sourceAt, bool& tooLong);

// Built-in names whose value depends on nothing but the arguments' texts, the bars and the
// calculation window (no records, texts or lines written, no chance, no live data).
bool IsPureName(int func);

class CompiledProgram;
struct CompiledStatement;

// The buffer of the statement an indicator is evaluating (m_pCur points into it), and the
// shared calls and bar columns of its statements.
struct EvalScratch {
    char statement[kStatementBuffer] = {};
    // Where each character of the statement buffer stands in the line's own text (comments
    // and line breaks are left out of the buffer).
    short sourceAt[kStatementBuffer] = {};
    // The failing operand, call or operator of the statement being evaluated: the innermost
    // one, noted first on the way out of the readers.
    const char* errorAt = nullptr;
    CallMemo memo;
    BarColumns columns;
    // The compiled form of the indicator's statements (kept while their texts, names and the
    // parameter names stay the same), the statement being evaluated through it (null: the
    // text is walked), and whether the walk and the compiled form parted (the statement is
    // then evaluated again by walking its text).
    std::shared_ptr<const CompiledProgram> program;
    std::string programKey;
    const CompiledStatement* graph = nullptr;
    bool graphFailed = false;

    static EvalScratch& Of(CIndicator& indicator) { return indicator.Scratch(); }
};

// A statement's result as its line keeps it: the cells of [first, last] (a number spread over
// them), zero elsewhere.
void KeepRange(float* values, int cells, int first, int last, BYTE shape);

// Compiles the indicator's statements unless the kept program is still theirs.
void UpdateProgram(const CIndicator& indicator, EvalScratch& scratch);
// The compiled statement of statement `index`, or null when it is walked as text.
const CompiledStatement* CompiledStatementOf(const CompiledProgram& program, int index);
// True when the compiled statement never reads its own line (it may then be evaluated straight
// into the line's values).
bool WritesItsLine(const CompiledStatement& statement);
// Evaluates the compiled expression that starts at the cursor (an argument or a statement) when
// there is one for this place and terminator: true with the code, the cursor behind the
// expression. False when the text must be walked.
bool EvalCompiledAt(CIndicator& ind, float* result, short& first, short& last, BYTE& mode, BYTE& code);

// Notes where an evaluation failed, unless a reader inside it already did.
inline void NoteErrorAt(CIndicator& ind, const char* at) {
    EvalScratch& scratch = EvalScratch::Of(ind);
    if (!scratch.errorAt) scratch.errorAt = at;
}

// An evaluation whose failure does not count (an argument read with its status ignored)
// leaves no failure position behind.
class IgnoredErrors {
public:
    explicit IgnoredErrors(CIndicator& ind) : m_scratch(EvalScratch::Of(ind)), m_saved(m_scratch.errorAt) {}
    ~IgnoredErrors() { m_scratch.errorAt = m_saved; }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    EvalScratch& m_scratch;
    const char* m_saved;
};

// Cells of every work array: the bar count, at least one (cell 0 holds numbers).
inline int Cells(const CIndicator& ind) {
    return ind.m_nBars > 0 ? ind.m_nBars : 1;
}

// A zeroed float array of the bar count for the lifetime of the object.
class FloatArray {
public:
    explicit FloatArray(const CIndicator& ind)
        : m_pool(ArrayPool::OfThread()), m_data(m_pool.TakeFloats(Cells(ind))) {}
    ~FloatArray() { m_pool.GiveFloats(); }
    FloatArray(const FloatArray&) = delete;
    FloatArray& operator=(const FloatArray&) = delete;
    float* get() const { return m_data; }
    operator float*() const { return m_data; }

private:
    ArrayPool& m_pool;
    float* m_data;
};

// A float array of the bar count for an argument a reader only reads (EvalArgIn): zeroed only
// when the argument's evaluation needs it.
class ArgArray {
public:
    explicit ArgArray(const CIndicator& ind)
        : m_pool(ArrayPool::OfThread()), m_cells(Cells(ind)), m_data(m_pool.TakeFloats(m_cells, false)) {}
    ~ArgArray() { m_pool.GiveFloats(); }
    ArgArray(const ArgArray&) = delete;
    ArgArray& operator=(const ArgArray&) = delete;
    float* get() const { return m_data; }
    void Zero() { std::memset(m_data, 0, sizeof(float) * m_cells); }

private:
    ArrayPool& m_pool;
    int m_cells;
    float* m_data;
};

// A zeroed truth array of the bar count.
class ByteArray {
public:
    explicit ByteArray(const CIndicator& ind)
        : m_pool(ArrayPool::OfThread()), m_data(m_pool.TakeBytes(Cells(ind))) {}
    ~ByteArray() { m_pool.GiveBytes(); }
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;
    BYTE* get() const { return m_data; }
    operator BYTE*() const { return m_data; }

private:
    ArrayPool& m_pool;
    BYTE* m_data;
};

// ---- cursor helpers (the statement buffer always ends in ";" and zero bytes) ----

// Characters that end an operand token (besides the end of the text).
inline bool EndsOperandToken(char c) {
    switch (c) {
        case '\0':
        case ';':
        case ',':
        case ')':
        case '+':
        case '-':
        case '*':
        case '/':
        case ' ':
        case '(':
        case '&':
        case '|':
        case '>':
        case '<':
        case '=':
        case '!':
            return true;
        default:
            return false;
    }
}

inline void SkipBlanks(CIndicator& ind) {
    while (*ind.m_pCur == ' ') ++ind.m_pCur;
}

// At the letters AND / OR (upper case, as the operators are written).
inline bool AtAnd(const char* p) {
    return p[0] == 'A' && p[1] == 'N' && p[2] == 'D';
}
inline bool AtOr(const char* p) {
    return p[0] == 'O' && p[1] == 'R';
}

// Level-ending characters of the comparison level, the additive level and the multiplicative
// level of the expression readers (not consumed).
inline bool EndsLevel2(const char* p) {
    const char c = *p;
    return c == ';' || c == ',' || c == ')' || c == '&' || c == '|' || AtAnd(p) || AtOr(p);
}
inline bool EndsLevel3(const char* p) {
    const char c = *p;
    return EndsLevel2(p) || c == '>' || c == '<' || c == '=' || c == '!';
}
inline bool EndsLevel4(const char* p) {
    const char c = *p;
    return EndsLevel3(p) || c == '+' || c == '-';
}

// The comparison operator at p (one of > >= < <= = == !=, p on its first character): its
// width in characters, 0 for a "!" without "=".
inline int ComparisonAt(const char* p, Op& op) {
    const bool equals = p[1] == '=';
    switch (p[0]) {
        case '>':
            op = equals ? Op::Ge : Op::Gt;
            break;
        case '<':
            op = equals ? Op::Le : Op::Lt;
            break;
        case '=':
            op = Op::Eq;
            break;
        default:
            if (!equals) return 0;
            op = Op::Ne;
            break;
    }
    return equals ? 2 : 1;
}

// The walk of one operator level of the grammar from the cursor p: blanks are passed over and
// the operands and the level's operators alternate until the level ends (p is left on the
// character that ends it). The expression readers, the condition readers and the compiler's
// parser walk every level this way.
//   ends(p)                    whether the level ends at p
//   operatorAt(p, operandDue)  the width of the level's operator at p, 0 when none stands there,
//                              or -code: the walk refuses the text there (p stays on it)
//   operand()                  reads the operand at p, moving p behind it; its code
// notDue is the code for an operand where an operator is due. Returns kOk where the level ends.
template <class Char, class Ends, class OperatorAt, class Operand>
BYTE WalkLevel(Char*& p, BYTE notDue, Ends&& ends, OperatorAt&& operatorAt, Operand&& operand) {
    bool operandDue = true;
    for (;;) {
        if (ends(p)) return kOk;
        if (*p == ' ') {
            ++p;
            continue;
        }
        const int width = operatorAt(p, operandDue);
        if (width < 0) return static_cast<BYTE>(-width);
        if (width > 0) {
            p += width;
            operandDue = true;
            continue;
        }
        if (!operandDue) return notDue;
        const BYTE code = operand();
        if (code) return code;
        operandDue = false;
    }
}

// The operators of the four expression levels, as WalkLevel reads them; each sets `pending`
// to the operator it finds.
// level 1: || && OR AND
inline int LogicalOperatorAt(const char* p, bool operandDue, Op& pending) {
    const char c = *p;
    if (c == '|' || c == '&') {
        if (operandDue) return -kErrOperator;
        if (p[1] != c) return -kErrLogic;
        pending = c == '|' ? Op::Or : Op::And;
        return 2;
    }
    if (AtOr(p) || AtAnd(p)) {
        if (operandDue) return -kErrOperator;
        const bool isOr = AtOr(p);
        pending = isOr ? Op::Or : Op::And;
        return isOr ? 2 : 3;
    }
    return 0;
}
// level 2: > >= < <= = == !=
inline int ComparisonOperatorAt(const char* p, bool operandDue, Op& pending) {
    const char c = *p;
    if (c != '>' && c != '<' && c != '=' && c != '!') return 0;
    if (operandDue) return -kErrOperator;
    const int width = ComparisonAt(p, pending);
    return width == 0 ? -kErrLogic : width;
}
// level 3: + -, also as the sign of the first operand (`any`: an operand was read; `signed_`:
// the sign was given)
inline int AdditiveOperatorAt(const char* p, bool operandDue, bool any, bool& signed_, Op& pending) {
    const char c = *p;
    if (c != '+' && c != '-') return 0;
    if (operandDue && (any || signed_)) return -kErrOperator;
    if (operandDue) signed_ = true;
    pending = c == '+' ? Op::Add : Op::Sub;
    return 1;
}
// level 4: * /
inline int MultiplicativeOperatorAt(const char* p, bool operandDue, Op& pending) {
    const char c = *p;
    if (c != '*' && c != '/') return 0;
    if (operandDue) return -kErrOperator;
    pending = c == '*' ? Op::Mul : Op::Div;
    return 1;
}

// The common start of a function's argument list: blanks, "(" (else 7), then the comma count
// of the call must be `commas` (10 when the call is not closed, 11 for another count).
BYTE OpenArgs(CIndicator& ind, int commas);
// Moves the cursor over one argument and its comma, counting parentheses; 10 when a ";" (or
// the end of the text) comes first, the cursor then left on it.
BYTE SkipArg(CIndicator& ind);
// Moves the cursor behind the ")" that closes the call the cursor is in, counting
// parentheses; 10 when a ";" (or the end of the text) comes first, the cursor then left on it.
BYTE SkipRestOfCall(CIndicator& ind);
// Moves the cursor behind the next ")" of the text (or onto the end of the text when there is
// none).
void SkipPastClose(CIndicator& ind);

// Reads one numeric argument with the expression reader over [first, last] into `out`. mode
// is the context in and the shape out; `closing` marks the last argument of the call.
BYTE EvalArg(CIndicator& ind, float* out, short& first, short& last, BYTE& mode, bool closing);

// EvalArg for an argument the reader only reads: `values` is the argument's cells, either the
// array (written as EvalArg writes it) or, where the compiled argument is a bar column, a
// line's values or a number over every cell, those cells where they are kept. `uniform` (when
// given) tells that every cell holds the same number.
BYTE EvalArgIn(CIndicator& ind, ArgArray& array, const float*& values, short& first, short& last, BYTE& mode,
               bool closing, bool* uniform = nullptr);

// Makes a float value cover the range as a series: a number (shape 0) is copied from cell 0
// into every cell of [first, last].
inline void Spread(float* v, BYTE& shape, int first, int last) {
    if (shape) return;
    const float x = v[0];
    for (int k = first; k <= last; ++k) v[k] = x;
    shape = 1;
}

// out[k] = truth[k] ? yes[k] : no[k] over [first, last], without branches.
inline void SelectByTruth(const BYTE* __restrict truth, const float* __restrict yes,
                          const float* __restrict no, float* __restrict out, int first, int last) {
    for (int k = first; k <= last; ++k) {
        uint32_t y, n;
        std::memcpy(&y, yes + k, sizeof y);
        std::memcpy(&n, no + k, sizeof n);
        const uint32_t mask = 0u - static_cast<uint32_t>(truth[k] != 0);
        const uint32_t bits = (y & mask) | (n & ~mask);
        std::memcpy(out + k, &bits, sizeof bits);
    }
}

// The value a number-like argument stands for: a number's cell 0, or a series' value at the
// first bar of its range (cell 0 when the calculation starts at bar 0, as the charts do).
inline float LeadValue(const float* a, BYTE shape, short first) {
    return shape ? a[first > 0 ? first : 0] : a[0];
}

// Evaluates the argument at the cursor over [first, last] in `mode` (kModeSeries, or 0 where bar
// data is refused) and gives the number it stands for (LeadValue).
BYTE EvalLeadValue(CIndicator& ind, short first, short last, BYTE mode, bool closing, float& value);

// Ranges merge by taking the largest first and the smallest last.
inline void MergeRange(short& first, short& last, short f, short l) {
    if (f > first) first = f;
    if (l < last) last = l;
}

// The valid window of the evaluation as a clamp on a range.
inline void ClampToWindow(const CIndicator& ind, short& first, short& last) {
    if (first < ind.m_nCalcStart) first = ind.m_nCalcStart;
    if (last > ind.m_nCalcEnd - 1) last = static_cast<short>(ind.m_nCalcEnd - 1);
}

// Unsigned date word of a bar (minute stamps pass the signed 32-bit range).
inline uint32_t BarDate(const CHisDay& bar) {
    return static_cast<uint32_t>(bar.m_lDate);
}

// Field id of a real-time field number (the numbers of DYNAINFO); -1 for numbers without one.
short DynaInfoField(int number);

// Reads a quoted literal at the cursor (which must be on the opening quote): the text up to
// the closing quote, at most kMaxLiteral characters kept. The cursor is left behind the
// closing quote. False (cursor unchanged) when no closing quote comes before the text ends.
bool ReadQuoted(CIndicator& ind, CString& text);

}  // namespace formulakit
