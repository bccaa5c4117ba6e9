// Cost of the message machinery: a posted message (post, retrieve, dispatch on one thread),
// a same-thread SendMessage, and a cross-thread SendMessage round trip to a window owned by a
// thread blocked in GetMessage.
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <benchmark/benchmark.h>

#include <future>
#include <thread>

namespace {

constexpr UINT WM_BENCH = WM_USER + 1;
constexpr UINT WM_BENCH_STOP = WM_USER + 2;

LRESULT BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The reply depends on wParam: the benchmarks send 1 and get 2 back.
    if (msg == WM_BENCH) return static_cast<LRESULT>(wParam + 1);
    if (msg == WM_BENCH_STOP) {
        // Runs on the thread that owns the window, so the quit lands in that thread's queue, where
        // GetMessage returns 0 and ends its loop.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
    // The static initialiser registers the class once per process, on whichever thread calls
    // first; later calls only create a window.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = BenchProc;
        wc.lpszClassName = "BenchWnd";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // The window belongs to the calling thread, so call this on the thread that will dispatch its
    // messages.
    return CreateWindowEx(0, "BenchWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void BM_PostedMessage(benchmark::State& state) {
    HWND w = MakeWindow();
    MSG msg;
    for (auto _ : state) {
        PostMessage(w, WM_BENCH, 1, 0);
        // The message was posted just before on this thread, so this call finds one waiting and
        // does not block.
        GetMessage(&msg, nullptr, 0, 0);
        benchmark::DoNotOptimize(DispatchMessage(&msg));
    }
    DestroyWindow(w);
}
BENCHMARK(BM_PostedMessage);

void BM_SendMessageSameThread(benchmark::State& state) {
    HWND w = MakeWindow();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w, WM_BENCH, 1, 0));
    DestroyWindow(w);
}
BENCHMARK(BM_SendMessageSameThread);

void BM_SendMessageCrossThread(benchmark::State& state) {
    std::promise<HWND> ready;
    std::thread owner([&ready] {
        HWND w = MakeWindow();
        ready.set_value(w);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        // A window must be destroyed by the thread that created it, hence here and not after the
        // join.
        DestroyWindow(w);
    });
    // Blocks until the owner has created its window, which keeps thread start-up out of the timed
    // loop.
    HWND w = ready.get_future().get();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w, WM_BENCH, 1, 0));
    // Ends the owner's loop; without it the join would wait forever.
    PostMessage(w, WM_BENCH_STOP, 0, 0);
    owner.join();
}
// The handler runs on the owner thread while this one waits, so this thread's CPU time would miss
// part of the round trip.
BENCHMARK(BM_SendMessageCrossThread)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::display::InstallHeadless();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
