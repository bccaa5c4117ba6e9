#pragma once
// Taking apart the server paths the data server's file sources answer: fixed words, runs of
// digits and either separator, each taken off the front of the path as it matches.

#include <cstddef>
#include <string_view>

namespace quotesim::paths {

// Takes `word` off the front of text when text starts with it.
inline bool Take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// Takes one separator ('/' or '\\') off the front of text.
inline bool TakeSeparator(std::string_view& text) {
    if (text.empty() || (text[0] != '/' && text[0] != '\\')) return false;
    text.remove_prefix(1);
    return true;
}

// Takes the run of digits at the front of text into digits: exactly `count` of them, or at
// least one when count is 0.
inline bool TakeDigits(std::string_view& text, std::string_view& digits, size_t count = 0) {
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0 || (count != 0 && n != count)) return false;
    digits = text.substr(0, n);
    text.remove_prefix(n);
    return true;
}

}  // namespace quotesim::paths
