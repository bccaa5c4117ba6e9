// Coverage for the fuzzing engine from GCC's instrumentation. The parsers are built with
// -fsanitize-coverage=trace-pc,trace-cmp: GCC calls __sanitizer_cov_trace_pc at every basic
// block (the comparison hooks are the engine's own). The engine reads coverage as 8-bit
// counters, so this maps each pair of consecutive blocks (an edge, as the caller addresses of
// two calls in a row) to a counter of a fixed table and registers the table at start-up.
// GCC also reports floating-point comparisons, which the engine has no hooks for; they are
// ignored.
// Outside the fuzz targets the registration goes to the sanitizer runtime's empty default and
// the counters are never read.
//
// This file itself is compiled without instrumentation.

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);

namespace {

constexpr size_t kCounters = size_t{1} << 18;
alignas(64) uint8_t g_counters[kCounters];
thread_local uintptr_t t_previous = 0;

__attribute__((constructor(102))) void RegisterCounters() {
    __sanitizer_cov_8bit_counters_init(g_counters, g_counters + kCounters);
}

}  // namespace

extern "C" __attribute__((no_sanitize_address, no_sanitize_undefined)) void __sanitizer_cov_trace_pc() {
    uintptr_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    pc = (pc ^ (pc >> 17)) * uintptr_t{0x9E3779B97F4A7C15};
    const uintptr_t block = pc >> 40;
    ++g_counters[(block ^ t_previous) % kCounters];
    t_previous = block >> 1;
}

extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
