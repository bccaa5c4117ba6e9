#pragma once
// What the view benchmarks share: a child view that publishes itself to the modules and does
// nothing on keys, and the big-endian writer their quote-server reply bodies are built with.

#include "src/shellhost/ChildView.h"

#include <cstdint>
#include <string>

namespace benchsupport {

class BenchChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
};

// Appends the low `width` bytes of v, most significant first.
inline void AppendBigEndian(std::string& s, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace benchsupport
