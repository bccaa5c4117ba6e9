#pragma once
// What the keyboard search bar offers of the formula engine: the registered indicators' names,
// descriptions and pinyin initials. The formula engine links above the group library (its
// group functions read groups), so its indicator registry installs the source when it is linked
// into a program; without one the bar offers no indicators.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

#include <functional>

namespace blocksets {

// One registered indicator as the search bar sees it.
struct SearchableIndicator {
    const CString& name;
    const CString& desc;
    // Its pinyin initials; null when the bar matches it by name only (not a technical indicator).
    const CStringArray* pinyin;
};

class IndicatorSource {
public:
    virtual ~IndicatorSource() = default;
    // Calls visit for every registered indicator, in registry order.
    virtual void ForEach(const std::function<void(const SearchableIndicator&)>& visit) const = 0;
};

// Installs the source (null removes it). The source must outlive its installation.
void SetIndicatorSource(const IndicatorSource* source);
// The installed source, or null.
const IndicatorSource* GetIndicatorSource();

}  // namespace blocksets
