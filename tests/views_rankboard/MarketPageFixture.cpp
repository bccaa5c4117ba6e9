/*
 * Puts a simulated whole market behind the logged-in quote session and gives a page under test a
 * window to live in. SetUp loads the colours, connects and routes replies to the current page;
 * Show then creates that page, and TearDown undoes it in reverse. The ordering and value helpers
 * read the same market the server answers from, so a test can compare a page with its source.
 */
#include "MarketPageFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/stockdb/StockTable.h"

#include "support/TestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace marketpage {

void MarketPageFixture::SetUp() {
    TickerFixture::SetUp();
    // The colour table is global, so its contents are kept here and put back in TearDown for later
    // tests.
    std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(savedColours));
    const std::filesystem::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
    std::filesystem::create_directories(uic);
    std::filesystem::copy_file(
        testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"),
        uic / std::filesystem::path(u8"传统配色.uic"), std::filesystem::copy_options::overwrite_existing);
    g_MyLoadUIColor("传统配色", g_MyUiColor);
    // The same server answers for the whole market from here on, stepping at a real server's
    // push rate (a step moves some prices, not all).
    whole.SetStepsPerMinute(20);
    quotesim::InstallQuoteMessages(server, whole);
    view->m_DataSocket.ConnectSvr();
    // Being connected is not enough: the wait also needs stock 1300700 in the stock table.
    ASSERT_TRUE(PumpUntil(
        [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(1300700) != nullptr; }, 10000));
    view->onProcData = [this] {
        // The member is read at each call, so a page shown later gets replies and none is called
        // while it is null.
        if (page) page->ProcData(0);
    };
}

void MarketPageFixture::TearDown() {
    // Cut first, so no reply reaches a page being destroyed.
    view->onProcData = nullptr;
    if (page && ::IsWindow(page->m_hWnd)) page->DestroyWindow();
    page = nullptr;
    if (::IsWindow(pageHost.m_hWnd)) pageHost.DestroyWindow();
    std::copy(std::begin(savedColours), std::end(savedColours), std::begin(g_MyUiColor));
    TickerFixture::TearDown();
}

bool MarketPageFixture::Show(CPanelView* made, int width, int height) {
    // An existing host is reused at its old size; destroy it before showing another size.
    if (!::IsWindow(pageHost.m_hWnd) && !pageHost.Make(RECT{0, 0, width, height})) return false;
    page = made;
    return page->Create(CRect(0, 0, width, height), &pageHost, 12) != FALSE;
}

std::vector<LONG> MarketPageFixture::ServerOrder(uint32_t mask, int16_t field, int dir) {
    // Held to the end, because the list points into the market's own stocks.
    std::lock_guard<std::mutex> lock(whole.Mutex());
    std::vector<const quotesim::SimStock*> list;
    for (const quotesim::SimStock& s : whole.Stocks())
        if (quotesim::SnapshotTypeBits(s) & mask) list.push_back(&s);
    std::stable_sort(list.begin(), list.end(), [&](const quotesim::SimStock* a, const quotesim::SimStock* b) {
        const float va = quotesim::SnapshotValue(*a, field);
        const float vb = quotesim::SnapshotValue(*b, field);
        if (va != vb) return dir > 0 ? va < vb : va > vb;
        // Equal figures go by rising id in both directions: 600002 precedes 600003 at 2.5 either
        // way.
        return a->id < b->id;
    });
    std::vector<LONG> ids;
    for (const auto* s : list) ids.push_back(static_cast<LONG>(s->id));
    return ids;
}

float MarketPageFixture::ServerValue(LONG id, int16_t field) {
    std::lock_guard<std::mutex> lock(whole.Mutex());
    const quotesim::SimStock* s = whole.Find(static_cast<uint32_t>(id));
    // An unknown id gives 0, the same as a true zero.
    return s ? quotesim::SnapshotValue(*s, field) : 0.0f;
}

bool MarketPageFixture::SavePng(const std::string& name) {
    platform::display::headless::PumpPending();
    return platform::display::headless::SaveWindowPng(pageHost.m_hWnd,
                                                      shelltest::PngFolder() + "/" + name + ".png");
}

}  // namespace marketpage
