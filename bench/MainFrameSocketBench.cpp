// The sessions' socket work on the user-interface thread: per frame a sender thread sends the
// main frame 2590 (build the next frame from the send queue) and 2591 (count it as sent), both
// blocking, and the frame hands them to the socket. Frames per second through the real main
// frame, beside the same two cross-thread SendMessage round trips to a bare window; the budget
// is 1.3 times the bare round trips per frame.

#include "bench/RatioReporter.h"
#include "src/datalink/ClientSocket.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyChildView.h"

#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <benchmark/benchmark.h>

#include <future>
#include <thread>

namespace {

constexpr UINT WM_BENCH = WM_USER + 1;
constexpr UINT WM_BENCH_STOP = WM_USER + 2;
constexpr DWORD kSlotId = 777;
constexpr int kBodyBytes = 64;

LRESULT BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_BENCH) return static_cast<LRESULT>(wParam + 1);
    if (msg == WM_BENCH_STOP) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeBareWindow() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = BareProc;
        wc.lpszClassName = "BareBenchWnd";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, "BareBenchWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// A session whose one request is queued again each time a frame is built from it, so every
// 2590 builds a real frame.
class BenchSocket : public CClientSocket {
public:
    BenchSocket() {
        Create();
        auto* slot = new CCommData;
        slot->SetHead(kSlotId, 2003);
        slot->m_nSendLen = kBodyBytes;
        AddCommData(slot);
        Add2SendQueue(kSlotId);
    }
    void MakeSendPack() override {
        CClientSocket::MakeSendPack();
        Add2SendQueue(kSlotId);
    }
};

// The main frame and a bare window, owned by a thread that runs the message loop.
struct Owner {
    Owner() {
        std::promise<void> ready;
        thread = std::thread([this, &ready] {
            mktdesk::RegisterResources();
            mktdesk::FrameParts parts;
            // No login dialog: nobody would answer it. The child view goes straight to the
            // configured server (none here), as the program's frame tests make it.
            parts.makeChildView = [] {
                auto* view = new CMyChildView;
                delete view->m_LoginProxy.m_pLoginDlg;
                view->m_LoginProxy.m_pLoginDlg = nullptr;
                return view;
            };
            parts.makeExitPrompt = nullptr;
            parts.startProgram = [](const char*) {};
            parts.closeInstanceMutex = [] {};
            parts.saveSettings = [] {};
            parts.endProcess = [](int) {};
            auto* frame = new CMainFrame(std::move(parts));
            frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 700));
            frameWnd = frame->m_hWnd;
            bare = MakeBareWindow();
            ready.set_value();
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
            // Destroyed without the exit sequence: nothing is written.
            DestroyWindow(frameWnd);
            DestroyWindow(bare);
        });
        ready.get_future().get();
    }
    ~Owner() {
        PostMessage(bare, WM_BENCH_STOP, 0, 0);
        thread.join();
    }
    std::thread thread;
    HWND frameWnd = nullptr;
    HWND bare = nullptr;
};

Owner& TheOwner() {
    static Owner owner;
    return owner;
}

void BM_FrameSocketMessages(benchmark::State& state) {
    HWND frame = TheOwner().frameWnd;
    BenchSocket socket;
    const auto wParam = reinterpret_cast<WPARAM>(&socket);
    for (auto _ : state) {
        SendMessage(frame, CClientSocket::kMsgMakeSendPack, wParam, 0);
        SendMessage(frame, CClientSocket::kMsgAfterSend, wParam, 1 << 20);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameSocketMessages)->UseRealTime();

void BM_BareSendMessagePair(benchmark::State& state) {
    HWND bare = TheOwner().bare;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessage(bare, WM_BENCH, 1, 0));
        benchmark::DoNotOptimize(SendMessage(bare, WM_BENCH, 2, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareSendMessagePair)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::display::InstallHeadless();
    // The skin images are not beside the benchmark program; their absence is not what is measured.
    platform::ui::SetMessageBoxResponder([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    benchsupport::RatioReporter reporter("BM_FrameSocketMessages/real_time",
                                         "BM_BareSendMessagePair/real_time", 1.3,
                                         "frame through the main frame's 2590/2591 / two bare round trips");
    const int rc = benchsupport::RunWithRatio(argc, argv, reporter);
    return rc;
}
