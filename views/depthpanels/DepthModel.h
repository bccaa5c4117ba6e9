#pragma once
// What the depth panels compute from the level-2 book, apart from drawing:
// - the order imbalance of the levels held (委比 and 委差);
// - the merge of a new book into the one shown: a level's volume change is measured against the
//   volume the shown book held at the same price on the same side (the levels slide as the
//   last price moves, so the same row may hold another price; a price it did not hold has no
//   change to show), and the rows whose text changed are the ones to repaint;
// - the book of a replay snapshot: its five best levels each side, as the day stood then;
// - the bars of the queues at the best levels, scaled to the largest order of both queues so
//   the two sides compare, never longer than the room and never invisible for an order.

#include "views/depthpanels/DepthWire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace depthpanels {

struct Imbalance {
    float ratio = 0;       // percent, -100 .. 100; 0 for an empty book
    float difference = 0;  // bid volume less ask volume, in the book's unit
};
// Over the first `levels` levels each side.
Imbalance BookImbalance(const DepthBook& book, int levels);

struct BookMerge {
    // Volume change of each level of the new book against the shown one at its price (0 for a
    // price the shown book did not hold, and for the first book).
    std::array<float, kDepthLevels> askChange{};
    std::array<float, kDepthLevels> bidChange{};
    // Bit k: ask level k (resp. bid level k) shows another price, volume or order count.
    uint32_t askRows = 0;
    uint32_t bidRows = 0;
    bool imbalanceChanged = false;
};
// `shown` is null when nothing was shown (every level of the new book counts as changed).
BookMerge MergeBook(const DepthBook* shown, const DepthBook& fresh);

// The book of one replay snapshot of the stock's replay data (stockdb::kReplayRecordSize bytes:
// hhmmss, then the values of fields 2 to 27, whose 8 to 27 are the five best bid and ask levels,
// price and volume): five levels each side, without order counts or queues, which a snapshot
// does not hold. Nothing for a record shorter than that.
std::optional<DepthBook> ReplayBook(const char* record, size_t size, int32_t stockId);

// The bar lengths of a queue's orders: largest → the length of the largest order of both queues
// fills `room`; every order of some volume is at least one pixel.
std::vector<int> QueueBarLengths(const std::vector<float>& queue, float largest, int room);
// The largest order of both queues (0 when both are empty).
float LargestQueueOrder(const DepthBook& book);

}  // namespace depthpanels
