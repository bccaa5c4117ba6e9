#include "tools/quotesim/Faults.h"

#include <charconv>
#include <vector>

namespace quotesim {
namespace {

struct KindName {
    FaultKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {FaultKind::SplitReplies, "split"},     {FaultKind::DelayRequest, "delay"},
    {FaultKind::DropOnRequest, "drop"},     {FaultKind::IgnoreRequest, "ignore"},
    {FaultKind::GarbageReply, "garbage"},   {FaultKind::OversizedReply, "oversize"},
    {FaultKind::TruncateReply, "truncate"}, {FaultKind::CloseAfterReply, "close"},
    {FaultKind::Refuse, "refuse"},          {FaultKind::NoData, "nodata"},
};

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

}  // namespace

std::optional<FaultRule> ParseFaultRule(std::string_view text) {
    std::vector<std::string_view> words = Words(text);
    if (words.empty()) return std::nullopt;
    FaultRule rule;
    bool known = false;
    for (const KindName& k : kKindNames) {
        if (words[0] == k.name) {
            rule.kind = k.kind;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    for (size_t i = 1; i < words.size(); ++i) {
        std::string_view w = words[i];
        if (w.substr(0, 5) == "type=") {
            if (!ParseNumber(w.substr(5), rule.type) || rule.type < 0 || rule.type > 0xFFFF)
                return std::nullopt;
        } else if (w.substr(0, 6) == "times=") {
            if (!ParseNumber(w.substr(6), rule.times) || rule.times < 1) return std::nullopt;
        } else if (w.substr(0, 6) == "pause=") {
            if (!ParseNumber(w.substr(6), rule.pauseMs) || rule.pauseMs > 60000) return std::nullopt;
        } else if (!ParseNumber(w, rule.param)) {
            return std::nullopt;
        }
    }
    return rule;
}

std::string DescribeFaultRule(const FaultRule& rule) {
    std::string text = "?";
    for (const KindName& k : kKindNames) {
        if (k.kind == rule.kind) text = k.name;
    }
    if (rule.param) text += " " + std::to_string(rule.param);
    if (rule.type >= 0) text += " type=" + std::to_string(rule.type);
    if (rule.times >= 0) text += " times=" + std::to_string(rule.times);
    if (rule.pauseMs) text += " pause=" + std::to_string(rule.pauseMs);
    return text;
}

}  // namespace quotesim
