// The stock status bar taking one round of replies: ProcData(1) of its four index tickers (each
// slot holding a field-value reply from the simulator) and the repaint of a 1600 x 24 bar,
// beside a plain window of the same size that fills itself and makes the same twenty text
// draws (four tickers of a name and four values) in the same font. After the runs the program
// prints the ratio bar / plain (budget: 2).

#include "bench/RatioReporter.h"
#include "bench/RepaintLoop.h"

#include "bench/BenchChildView.h"
#include "src/shellhost/MyStockStatusBar.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One lazily built World is shared by both benchmarks: it runs a simulated quote server, connects
// the view's data socket to it over loopback and creates the two windows to compare. Setup follows
// a strict order, since the bar is created only after the wait for login and stock data, and its
// first replies are consumed before any timing. The timed loops then reuse the replies left in the
// slots, so no network wait is measured.
constexpr int kWidth = 1600;
constexpr int kHeight = 24;

using benchsupport::BenchChildView;

// The same texts in the same places, with nothing else.
class PlainBar : public CWnd {
public:
    // Borrowed, not owned. It is set before the window is created, because a visible window can be
    // asked to paint from then on.
    CFont* font = nullptr;

protected:
    // Claims the erase as done; OnPaint fills the whole client area itself, so a separate erase
    // would only add work.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CMemDC mem(&dc, client);
        mem.FillSolidRect(&client, g_MyUiColor[16]);
        CFont* old = mem.SelectObject(font);
        mem.SetBkMode(TRANSPARENT);
        static const char* const kTexts[5] = {"上综", "3045.33", "+29.87", "0.99%", "1485.76亿"};
        static const int kOffsets[5] = {4, 36, 98, 160, 210};
        for (int t = 0; t < 4; ++t) {
            for (int i = 0; i < 5; ++i) {
                mem.SetTextColor(i == 0 ? RGB(255, 255, 0) : RGB(255, 0, 0));
                // Tickers sit 400 pixels apart, so four span the 1600. For t = 2, i = 3 the text
                // starts at 800 + 160 = 960 and its rectangle ends at 800 + 270 = 1070.
                CRect rc(t * 400 + kOffsets[i], 0, t * 400 + 270, kHeight);
                mem.DrawText(kTexts[i], -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            }
        }
        // Puts the earlier font back before mem is destroyed, so the shared font is not left
        // selected in it.
        mem.SelectObject(old);
    }
};

struct World {
    quotesim::Market market{1, 300};
    quotesim::FrameServer server;
    benchsupport::SessionNotifyWnd notify;
    CWnd frame;
    BenchChildView* view = nullptr;
    CMyStockStatusBar* bar = nullptr;
    PlainBar plain;

    World() {
        benchsupport::UseProgramFolderWithSkins("mktdesk_status_bar_bench", MK_BIN_DIR);
        platform::display::InstallHeadless();
        g_MyIndexSH.m_lStockID = 1;
        g_MyIndexSZ.m_lStockID = 1399001;
        g_MyUiColor[16] = RGB(0, 0, 0);

        quotesim::InstallQuoteMessages(server, market);
        server.Start();
        notify.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 200, nullptr, nullptr);
        view = new BenchChildView;
        g_MyChildView = view;
        CClientSocket::m_pChildView = view;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, 150), &frame, 59648);
        view->CreateFonts();
        CDataSocket& socket = view->m_DataSocket;
        socket.m_hNotifyWnd = notify.m_hWnd;
        socket.m_bFirstLogin = 0;
        // The port is known only once the server has started. The cast keeps its 16 bits, so 50000
        // is passed as -15536.
        socket.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
        socket.ConnectSvr();
        platform::display::headless::PumpUntil(
            [&] { return socket.m_bConnected && g_MyGetStock(1399106) != nullptr; }, 5000);

        bar = new CMyStockStatusBar;
        bar->Create(&frame);
        bar->MoveWindow(0, 150, kWidth, kHeight);
        // Slot() can return null, so the pointer is tested before the flag on every poll.
        for (CIndexModule* t : Tickers())
            platform::display::headless::PumpUntil([&] { return Slot(t) && Slot(t)->m_bRecv; }, 5000);
        bar->ProcData(1);

        plain.font = &view->m_fontSong12Bold;
        plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 300, kWidth, kHeight, nullptr, nullptr);
        platform::display::headless::PumpPending();
    }
    std::array<CIndexModule*, 4> Tickers() {
        return {&bar->m_IndexSH, &bar->m_IndexSZ, &bar->m_IndexZXB, &bar->m_IndexCYB};
    }
    // Looks the slot up by the ticker's current data id on each call instead of keeping a pointer;
    // callers must handle null.
    CCommData* Slot(CIndexModule* t) { return view->m_DataSocket.GetCommDataByID(t->GetDataID()); }
};

World& TheWorld() {
    // Built by whichever benchmark runs first, before its timed loop, and never deleted, so no
    // windows or server are torn down at exit.
    static World* world = new World;
    return *world;
}

void BM_StatusBarProcDataAndRepaint(benchmark::State& state) {
    World& w = TheWorld();
    HWND h = w.bar->GetSafeHwnd();
    for (auto _ : state) {
        // The replies stay in the slots; marking them received makes each ticker read its own.
        for (CIndexModule* t : w.Tickers())
            if (CCommData* slot = w.Slot(t)) slot->m_bRecv = 1;
        w.bar->ProcData(1);
        // UpdateWindow paints at once, but only if the window has a pending update region, so the
        // repaint falls inside the measured iteration.
        UpdateWindow(h);
    }
}
BENCHMARK(BM_StatusBarProcDataAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_PlainFillAndTwentyTexts(benchmark::State& state) {
    World& w = TheWorld();
    HWND h = w.plain.GetSafeHwnd();
    benchsupport::RepaintEachIteration(state, h, TRUE);
}
BENCHMARK(BM_PlainFillAndTwentyTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Both names must match the functions registered with BENCHMARK above; renaming one means
    // changing its string here too.
    benchsupport::RatioReporter reporter("BM_StatusBarProcDataAndRepaint", "BM_PlainFillAndTwentyTexts", 2.0,
                                         "status bar ProcData(1) + repaint / plain fill + twenty texts");
    return benchsupport::RunWithRatio(argc, argv, reporter);
}
