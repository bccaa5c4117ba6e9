// The services of the formula engine and the quote connection, installed by those layers.

#include "src/stockdb/IndicatorLink.h"
#include "src/stockdb/QuoteLink.h"

#include <atomic>

namespace stockdb {

namespace {
std::atomic<IndicatorEngine*> g_indicatorEngine{nullptr};
std::atomic<QuoteSocketOfViewFn> g_quoteSocketOfView{nullptr};
}  // namespace

void SetIndicatorEngine(IndicatorEngine* engine) {
    g_indicatorEngine.store(engine, std::memory_order_release);
}

IndicatorEngine* GetIndicatorEngine() {
    return g_indicatorEngine.load(std::memory_order_acquire);
}

void SetQuoteSocketOfView(QuoteSocketOfViewFn resolver) {
    g_quoteSocketOfView.store(resolver, std::memory_order_release);
}

QuoteSocket* QuoteSocketOf(CChildView* view) {
    const QuoteSocketOfViewFn resolver = g_quoteSocketOfView.load(std::memory_order_acquire);
    return resolver ? resolver(view) : nullptr;
}

}  // namespace stockdb
