// Calls written more than once in an indicator's statements, calculated once per Calc (see
// CallMemo in EvalSupport.h).

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <string_view>

namespace formulakit {

namespace {

// Functions whose result depends on nothing but their argument texts, the bars and the
// indicator's calculation window: no records, texts or output lines written, no chance, no
// live market data.
bool IsPureFunction(int func) {
    if (func == F_RAND || func == F_DYNAINFO || func == F_FINANCE) return false;
    const FuncInfo& info = FuncInfoOf(func);
    if (info.flags & kWithLine) return false;
    switch (info.family) {
        case Family::MathFunc1:
        case Family::MathFunc2:
        case Family::MathFunc3:
        case Family::MovingWindow:
        case Family::BarsCount:
        case Family::If:
        case Family::Sma:
        case Family::Cross:
        case Family::LongCross:
        case Family::LogicalFun:
        case Family::Count:
        case Family::Last:
        case Family::FindHigh:
            return true;
        default:
            return false;
    }
}

// The end (one past the closing parenthesis) of the call whose "(" is at open, or npos.
size_t CallEnd(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';' || c == '\'' || c == '{' || c == '\r' || c == '\n') return std::string_view::npos;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return i + 1;
    }
    return std::string_view::npos;
}

// Calls fn(start, end) for every operand token of the text (names and numbers) in order; fn
// returns false to stop. False when it was stopped.
template <class Fn>
bool ForEachToken(std::string_view text, Fn fn) {
    size_t i = 0;
    while (i < text.size()) {
        if (EndsOperandToken(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !EndsOperandToken(text[end])) ++end;
        if (!fn(i, end)) return false;
        i = end;
    }
    return true;
}

// Whether a call text may be shared, and whether it names statements or parameters.
bool Classify(std::string_view call, bool& dependent) {
    dependent = false;
    return ForEachToken(call, [&](size_t start, size_t end) {
        const std::string_view token = call.substr(start, end - start);
        if (token[0] >= '0' && token[0] <= '9') return true;  // a number
        const int id = LookupBuiltin(token);
        if (id < 0) dependent = true;
        return id < 0 || IsPureName(id);
    });
}

}  // namespace

// Names that may stand inside a shared call besides pure functions: bar data and dates.
bool IsPureName(int func) {
    if (IsPureFunction(func)) return true;
    const Family family = FuncInfoOf(func).family;
    return family == Family::BarData || family == Family::DateTime || family == Family::DateToDay;
}

bool CallMemo::IsZero(const float* values, int cells) {
    uint32_t any = 0;
    for (int k = 0; k < cells; ++k) {
        uint32_t bits;
        std::memcpy(&bits, values + k, sizeof bits);
        any |= bits;
    }
    return any == 0;
}

namespace {

// The shared calls of statement texts (joined by zero bytes).
std::vector<CallMemo::Shared> MakePlan(const CIndicator& indicator, std::string_view signature) {
    std::map<std::string, int> seen;
    for (INT_PTR s = 0; s < indicator.m_arExp.GetSize(); ++s) {
        const std::string_view text = indicator.m_arExp[s]->m_strExp.View();
        // Calls inside the arguments are found as well.
        ForEachToken(text, [&](size_t start, size_t end) {
            if (end < text.size() && text[end] == '(') {
                const int id = LookupBuiltin(text.substr(start, end - start));
                const size_t close =
                    id >= 0 && IsPureFunction(id) ? CallEnd(text, end) : std::string_view::npos;
                if (close != std::string_view::npos) ++seen[std::string(text.substr(start, close - start))];
            }
            return true;
        });
    }
    std::vector<CallMemo::Shared> shared;
    // FORCAL rewrites output lines in the middle of a statement: nothing is shared then.
    if (signature.find("FORCAL") != std::string_view::npos) return shared;
    for (const auto& [call, count] : seen) {
        bool dependent = false;
        if (count > 1 && Classify(call, dependent)) shared.push_back({call, dependent});
    }
    return shared;
}

}  // namespace

void CallMemo::Begin(const CIndicator& indicator) {
    m_entries.clear();
    // The texts are compared on every Calc; the buffer keeps its capacity between them.
    std::string& signature = m_nextSignature;
    signature.clear();
    for (INT_PTR i = 0; i < indicator.m_arExp.GetSize(); ++i) {
        signature += indicator.m_arExp[i]->m_strExp.View();
        signature += '\0';
    }
    if (!m_plan || signature != m_signature) {
        // Plans are kept per thread by their texts, so that the private copies the stock table
        // makes of one indicator for every stock plan it once.
        constexpr size_t kMaxPlans = 256;
        thread_local std::unordered_map<std::string, std::shared_ptr<const Plan>> plans;
        auto it = plans.find(signature);
        if (it == plans.end()) {
            if (plans.size() >= kMaxPlans) plans.clear();
            it = plans.emplace(signature, std::make_shared<const Plan>(Plan{MakePlan(indicator, signature)}))
                     .first;
        }
        m_plan = it->second;
        m_signature.swap(signature);
    }
    m_active = !m_plan->shared.empty();
}

void CallMemo::EndStatement() {
    std::erase_if(m_entries, [](const Entry& e) { return e.call->dependent; });
}

const CallMemo::Shared* CallMemo::Match(const char* token) const {
    for (const Shared& call : m_plan->shared) {
        if (std::strncmp(token, call.text.c_str(), call.text.size()) == 0) return &call;
    }
    return nullptr;
}

bool CallMemo::Replay(CIndicator& ind, const Shared& call, const char* token, float* result, short& first,
                      short& last, BYTE& mode) const {
    for (const Entry& e : m_entries) {
        if (e.call != &call || e.inFirst != first || e.inLast != last || e.inMode != mode) continue;
        const int cells = static_cast<int>(e.values.size());
        if (cells != Cells(ind) || !IsZero(result, cells)) return false;
        std::memcpy(result, e.values.data(), sizeof(float) * static_cast<size_t>(cells));
        first = e.first;
        last = e.last;
        mode = e.shape;
        ind.m_pCur = const_cast<char*>(token + call.text.size());
        return true;
    }
    return false;
}

void CallMemo::Record(const Shared& call, short inFirst, short inLast, BYTE inMode, const float* result,
                      int cells, short first, short last, BYTE shape) {
    Entry e;
    e.call = &call;
    e.inFirst = inFirst;
    e.inLast = inLast;
    e.inMode = inMode;
    e.first = first;
    e.last = last;
    e.shape = shape;
    e.values.assign(result, result + cells);
    m_entries.push_back(std::move(e));
}

}  // namespace formulakit
