/*
 * Builds a synthetic level-2 book and turns books and order lists into the reply bytes that
 * ReadDepthReply and ReadOrdersReply parse. Tests usually take a book from SmallBook, alter it,
 * and pass it to BookBody. The field order and widths here must stay in step with those readers.
 */
#include "DepthFixture.h"

#include <cmath>

namespace depthtest {

using paneltest::Be;
using paneltest::BeF;

namespace {

// Rounds in double before narrowing, so a price reached from two different last prices is the same
// float: 10.00 + 0.02 and 10.01 + 0.01 both give 10.02.
float Cents(double price) {
    return static_cast<float>(std::round(price * 100.0) / 100.0);
}

}  // namespace

depthpanels::DepthBook SmallBook(LONG id, float last) {
    depthpanels::DepthBook b;
    b.stockId = id;
    b.time = 100512;
    b.levels = depthpanels::kDepthLevels;
    for (int k = 0; k < depthpanels::kDepthLevels; ++k) {
        b.asks[k] = {Cents(last + 0.01 * (k + 1)), 1000.0f + 100.0f * static_cast<float>(k), k + 2};
        b.bids[k] = {Cents(last - 0.01 * (k + 1)), 1500.0f + 100.0f * static_cast<float>(k), k + 3};
    }
    b.askQueue = {600, 400};
    b.bidQueue = {800, 500, 200};
    return b;
}

std::string BookBody(const depthpanels::DepthBook& book, int askQueueLength) {
    std::string s = Be(book.stockId, 4) + Be(book.time, 4) + Be(book.levels, 1);
    for (const auto* side : {&book.asks, &book.bids}) {
        for (int k = 0; k < book.levels; ++k) {
            const depthpanels::DepthLevel& l = (*side)[static_cast<size_t>(k)];
            s += BeF(l.price) + BeF(l.volume) + Be(l.orders, 2);
        }
    }
    // Works on a copy, so an overridden ask queue leaves the caller's book as it was.
    std::vector<float> asks = book.askQueue;
    if (askQueueLength >= 0) asks.assign(static_cast<size_t>(askQueueLength), 100.0f);
    for (const std::vector<float>* queue : {static_cast<const std::vector<float>*>(&asks), &book.bidQueue}) {
        s += Be(static_cast<int64_t>(queue->size()), 2);
        for (float v : *queue) s += BeF(v);
    }
    return s;
}

// The count comes from the list itself, while total and start go out unchecked, so a test can send
// two orders from 10 with a total of 11.
std::string OrdersBody(LONG id, int push, int total, int start,
                       const std::vector<depthpanels::L2Order>& orders) {
    std::string s =
        Be(id, 4) + Be(push, 1) + Be(total, 4) + Be(start, 4) + Be(static_cast<int64_t>(orders.size()), 2);
    for (const depthpanels::L2Order& o : orders)
        s += Be(o.time, 4) + BeF(o.price) + BeF(o.volume) + Be(o.side, 1) + Be(o.traded, 1);
    return s;
}

}  // namespace depthtest
