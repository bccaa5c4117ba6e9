#pragma once
// The paint benchmarks' common loop: every iteration invalidates a window's whole client area
// and has it repaint at once, as a view does after its data changed.

#include "platform/user/Paint.h"

#include <benchmark/benchmark.h>

namespace benchsupport {

inline void RepaintEachIteration(benchmark::State& state, HWND window, BOOL erase = FALSE) {
    for (auto _ : state) {
        InvalidateRect(window, nullptr, erase);
        UpdateWindow(window);
    }
}

}  // namespace benchsupport
