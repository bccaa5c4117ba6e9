#pragma once
// Private copies of the registered indicators that formulas name, for calculations on a worker
// thread.
//
// A statement may name another indicator of the registry ("MACD" or "MACD.DIF"); the calculation
// then runs a copy of it. The registry belongs to the user-interface thread, where the formula
// editor rebuilds its indicators in place, so a worker never reads it: before the worker starts,
// the user-interface thread collects copies of every indicator the worker's formulas may name
// (and of those they name in turn), and the worker installs them for its calculations. While a
// set is installed on a thread, every reference that thread's calculations make is answered from
// the set; a name without a copy is undefined there, as a name the registry lacks.

#include "src/formulakit/Indicator.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace formulakit {

class IndicatorReferences {
public:
    IndicatorReferences() = default;
    IndicatorReferences(const IndicatorReferences&) = delete;
    IndicatorReferences& operator=(const IndicatorReferences&) = delete;

    // User-interface thread: adds a copy of every registered indicator (of type 0, the only
    // type a statement reaches) that a statement of `indicator` may name, then of every one
    // such a copy may name. A name is looked for wherever a name could start in a statement's
    // text (without its comments and line breaks), so nothing the calculation could reach is
    // missed; a few copies more than needed cost nothing but memory.
    void Collect(const CIndicator& indicator);
    void Clear();

    // The copy of that name; null when there is none.
    const CIndicator* Find(const char* name) const;
    size_t Count() const { return m_copies.size(); }

private:
    void CollectNames(const CIndicator& indicator, std::set<std::string>& names) const;

    std::map<std::string, std::unique_ptr<CIndicator>> m_copies;
    std::set<std::string> m_looked;  // every name already looked for in the registry
};

// Installs a set for the calculations of the calling thread while it lives (the set the thread
// had before comes back at its end). Null installs nothing: the registry answers again.
class ScopedIndicatorReferences {
public:
    explicit ScopedIndicatorReferences(const IndicatorReferences* references);
    ~ScopedIndicatorReferences();
    ScopedIndicatorReferences(const ScopedIndicatorReferences&) = delete;
    ScopedIndicatorReferences& operator=(const ScopedIndicatorReferences&) = delete;

private:
    const IndicatorReferences* m_previous;
};

// The set installed on the calling thread, or null.
const IndicatorReferences* InstalledIndicatorReferences();

}  // namespace formulakit
