// The news replies as the news lists read them: a feed's reply into the ring of a news list
// (with the marker it strips first), and the scrolling news bar's reply into its entries. The
// ring holds at most its capacity and every held item is reachable; the bar keeps at most its
// entries.
//
// Input: byte 0 bit 0 chooses the scrolling bar (set) or a news list, the rest the reply text.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ScrollNewsBar.h"
#include "src/webpanels/DuiNewsList.h"
#include "src/webpanels/RingQueue.h"
#include "tools/quotesim/NewsFeeds.h"
#include "tools/quotesim/NewsList.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        CScrollNewsBar bar;
        bar.ParseReply(text);
        fuzz::Require(bar.GetNews().size() <= CScrollNewsBar::kMaxNews, "the bar keeps at most its entries");
        return 0;
    }
    CRingQueue queue;
    const int added = webpanels::ParseNewsReply(webpanels::StripPreMarker(text), queue);
    fuzz::Require(added >= 0 && queue.GetCount() <= CRingQueue::kCapacity,
                  "the ring holds at most its items");
    for (int i = 0; i < queue.GetCount(); ++i)
        fuzz::Require(queue.GetAt(i) != nullptr, "every held item is there");
    fuzz::Require(queue.GetAt(queue.GetCount()) == nullptr, "nothing is held past the count");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const std::string host = "http://127.0.0.1:18080";
    quotesim::NewsFeedOptions pre;
    pre.prePrefix = true;
    quotesim::NewsFeedOptions many;
    many.count = 130;
    quotesim::NewsListOptions wrong;
    wrong.kind = quotesim::NewsListKind::WrongTypes;
    quotesim::NewsListOptions prefixed;
    prefixed.kind = quotesim::NewsListKind::PrePrefix;
    return {
        std::string(1, '\0') + quotesim::NewsFeedText(0, 0, host, {}),
        std::string(1, '\0') + quotesim::NewsFeedText(1, 1700003000, host, pre),
        std::string(1, '\0') + quotesim::NewsFeedText(2, 0, host, many),
        std::string(1, '\x01') + quotesim::NewsListText(host, {}),
        std::string(1, '\x01') + quotesim::NewsListText(host, wrong),
        std::string(1, '\x01') + quotesim::NewsListText(host, prefixed),
    };
}
