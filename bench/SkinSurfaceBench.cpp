// Off-screen painting costs with their references in the same run: a CgtkMemDC over a full-HD
// rectangle (create, fill, copy back) against a memcpy of the same bytes, and a 1920 x 30
// vertical gradient against a solid fill of the same rectangle.

#include "src/basekit/GtkMemDC.h"
#include "src/skinshell/base/SkinDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Target {
    Target(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Target() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

void BM_MemcpyFullHd(benchmark::State& state) {
    const size_t bytes = size_t{kWidth} * kHeight * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyFullHd);

void BM_CgtkMemDCFullHd(benchmark::State& state) {
    Target target(kWidth, kHeight);
    const CRect rect(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        CgtkMemDC mem(&target.dc, rect);
        mem->FillSolidRect(&rect, RGB(0, 0, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * int64_t{kWidth} * kHeight * 4));
}
BENCHMARK(BM_CgtkMemDCFullHd);

void BM_FillSolidRect1920x30(benchmark::State& state) {
    Target target(kWidth, 30);
    const CRect rect(0, 0, kWidth, 30);
    for (auto _ : state) target.dc.FillSolidRect(&rect, RGB(57, 57, 57));
}
BENCHMARK(BM_FillSolidRect1920x30);

void BM_FillVerticalGradient1920x30(benchmark::State& state) {
    Target target(kWidth, 30);
    const RECT rect{0, 0, kWidth, 30};
    for (auto _ : state)
        skinshell::FillVerticalGradient(target.dc.GetSafeHdc(), RGB(57, 57, 57), RGB(20, 20, 20), &rect);
}
BENCHMARK(BM_FillVerticalGradient1920x30);

}  // namespace

BENCHMARK_MAIN();
