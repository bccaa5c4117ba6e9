#pragma once
// The arguments of a function reader that are evaluated on their own: each into a work array of
// its own, over its own copy of the caller's range. The reader merges their ranges into its own
// and reads their values afterwards.

#include "src/formulakit/EvalSupport.h"

namespace formulakit {

// Values, range and shape (1 series, 0 one number in cell 0) of one argument; the context is
// series unless the reader passes its own.
template <class Array>
struct ReaderArg {
    ReaderArg(CIndicator& owner, short from, short to, BYTE context = kModeSeries)
        : ind(owner), values(owner), first(from), last(to), shape(context) {}

    CIndicator& ind;
    Array values;  // zeroed
    short first;
    short last;
    BYTE shape;
};

// A numeric argument.
struct SeriesArg : ReaderArg<FloatArray> {
    using ReaderArg::ReaderArg;
    // Evaluates the argument at the cursor; closing: it is the last one, closed by ")".
    BYTE Eval(bool closing) { return EvalArg(ind, values, first, last, shape, closing); }
    operator float*() const { return values; }
};

// A condition argument: a truth value (1 or 0) per bar.
struct TruthArg : ReaderArg<ByteArray> {
    using ReaderArg::ReaderArg;
    // Reads the condition at the cursor (ReadLogical), closed by ")" when the context says so.
    BYTE Read() { return ind.ReadLogical(values, first, last, shape); }
    operator BYTE*() const { return values; }
};

// The first argument of a call whose later arguments are evaluated before it: Open opens the
// argument list (it holds `commas` commas) and goes over the first argument, Back returns to it
// once the later ones are read, Done puts the cursor behind them again.
class DeferredArg {
public:
    explicit DeferredArg(CIndicator& ind) : m_ind(ind) {}
    BYTE Open(int commas) {
        const BYTE code = OpenArgs(m_ind, commas);
        if (code) return code;
        m_start = m_ind.m_pCur;
        return SkipArg(m_ind);
    }
    void Back() {
        m_end = m_ind.m_pCur;
        m_ind.m_pCur = m_start;
    }
    void Done() { m_ind.m_pCur = m_end; }

private:
    CIndicator& m_ind;
    char* m_start = nullptr;
    char* m_end = nullptr;
};

}  // namespace formulakit
