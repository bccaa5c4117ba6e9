#include "src/formulakit/IndicatorReferences.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/IndicatorRegistry.h"

#include <vector>

namespace formulakit {

namespace {

thread_local const IndicatorReferences* t_installed = nullptr;

// A statement's text as the calculation reads it: comments in braces and line breaks removed.
std::string StatementText(const CString& source) {
    std::string text;
    text.reserve(static_cast<size_t>(source.GetLength()));
    ForEachStatementChar(source, [&](char c, int) {
        text.push_back(c);
        return true;
    });
    return text;
}

}  // namespace

void IndicatorReferences::CollectNames(const CIndicator& indicator, std::set<std::string>& names) const {
    for (INT_PTR i = 0; i < indicator.m_arExp.GetSize(); ++i) {
        const CExpression* line = indicator.m_arExp[i];
        if (!line) continue;
        const std::string text = StatementText(line->m_strExp);
        // A name runs from where the reader stands to the next operator, separator or blank,
        // and the reader may stand anywhere inside a run of name characters (an operator word
        // at the start of a name, for one), so every start inside a run is taken. The indicator
        // is the part before the first dot, unless the dot comes first.
        for (size_t start = 0; start < text.size(); ++start) {
            if (EndsOperandToken(text[start])) continue;
            size_t end = start;
            while (end < text.size() && !EndsOperandToken(text[end])) ++end;
            size_t nameEnd = end;
            if (text[start] != '.') {
                const size_t dot = text.find('.', start);
                if (dot < end) nameEnd = dot;
            }
            if (nameEnd > start) names.insert(text.substr(start, nameEnd - start));
        }
    }
}

void IndicatorReferences::Collect(const CIndicator& indicator) {
    std::vector<const CIndicator*> pending = {&indicator};
    while (!pending.empty()) {
        const CIndicator* next = pending.back();
        pending.pop_back();
        std::set<std::string> names;
        CollectNames(*next, names);
        for (const std::string& name : names) {
            if (!m_looked.insert(name).second) continue;
            const CIndicator* registered = g_MyGetIndicator(name.c_str(), 0);
            if (!registered) continue;
            auto copy = std::make_unique<CIndicator>();
            *copy = *registered;
            pending.push_back(copy.get());
            m_copies.emplace(name, std::move(copy));
        }
    }
}

void IndicatorReferences::Clear() {
    m_copies.clear();
    m_looked.clear();
}

const CIndicator* IndicatorReferences::Find(const char* name) const {
    const auto found = m_copies.find(name ? name : "");
    return found == m_copies.end() ? nullptr : found->second.get();
}

ScopedIndicatorReferences::ScopedIndicatorReferences(const IndicatorReferences* references)
    : m_previous(t_installed) {
    t_installed = references;
}

ScopedIndicatorReferences::~ScopedIndicatorReferences() {
    t_installed = m_previous;
}

const IndicatorReferences* InstalledIndicatorReferences() {
    return t_installed;
}

}  // namespace formulakit
