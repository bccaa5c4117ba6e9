/*
 * Computes what the depth panels show from a level-2 book: imbalance, changes between two books,
 * queue bars and a book rebuilt from a replay record. The functions keep no state, so the caller
 * holds the shown book and passes it to MergeBook before replacing it. MergeBook separates two
 * questions, how the volume at a price changed and whether a row's content changed, since a price
 * can move to another row.
 */
#include "views/depthpanels/DepthModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace depthpanels {
namespace {

bool SameLevel(const DepthLevel& a, const DepthLevel& b) {
    return a.price == b.price && a.volume == b.volume && a.orders == b.orders;
}

// The volume a side of the shown book held at a price, if it held that price.
std::optional<float> VolumeAt(const std::array<DepthLevel, kDepthLevels>& side, int levels, float price) {
    for (int k = 0; k < levels; ++k) {
        const DepthLevel& l = side[static_cast<size_t>(k)];
        // Prices are matched within half a thousandth, not by equality, and levels without a price
        // are skipped so that empty rows never match.
        if (l.price > 0 && std::fabs(l.price - price) < 0.0005f) return l.volume;
    }
    return std::nullopt;
}

}  // namespace

Imbalance BookImbalance(const DepthBook& book, int levels) {
    levels = std::clamp(levels, 0, book.levels);
    double bid = 0, ask = 0;
    for (int k = 0; k < levels; ++k) {
        bid += book.bids[static_cast<size_t>(k)].volume;
        ask += book.asks[static_cast<size_t>(k)].volume;
    }
    Imbalance i;
    i.difference = static_cast<float>(bid - ask);
    // Bids of 300 against asks of 100 give a difference of 200 and a ratio of 50; an empty book
    // keeps the ratio at 0 and avoids the division.
    if (bid + ask > 0) i.ratio = static_cast<float>((bid - ask) * 100.0 / (bid + ask));
    return i;
}

BookMerge MergeBook(const DepthBook* shown, const DepthBook& fresh) {
    BookMerge m;
    const int levels = fresh.levels;
    for (int side = 0; side < 2; ++side) {
        const auto& now = side == 0 ? fresh.asks : fresh.bids;
        auto& change = side == 0 ? m.askChange : m.bidChange;
        uint32_t& rows = side == 0 ? m.askRows : m.bidRows;
        for (int k = 0; k < kDepthLevels; ++k) {
            const size_t i = static_cast<size_t>(k);
            if (!shown) {
                // Without a shown book all ten rows are marked, including those past the new
                // book's levels.
                rows |= 1u << k;
                continue;
            }
            const auto& before = side == 0 ? shown->asks : shown->bids;
            // If the shown bids were 10.00 with 500 and 9.99 with 300, and 9.99 is now best with
            // 350, row 0 gets a change of 50, not -150.
            const std::optional<float> held =
                k < levels ? VolumeAt(before, shown->levels, now[i].price) : std::nullopt;
            change[i] = held ? now[i].volume - *held : 0;
            const bool had = k < shown->levels, has = k < levels;
            // A row that appears or disappears is marked as well, so a shorter book clears the
            // rows it no longer fills.
            if (had != has || (has && !SameLevel(before[i], now[i]))) rows |= 1u << k;
        }
    }
    if (!shown) {
        m.imbalanceChanged = true;
    } else {
        const Imbalance a = BookImbalance(*shown, shown->levels), b = BookImbalance(fresh, levels);
        m.imbalanceChanged = a.ratio != b.ratio || a.difference != b.difference;
    }
    return m;
}

std::vector<int> QueueBarLengths(const std::vector<float>& queue, float largest, int room) {
    std::vector<int> lengths;
    lengths.reserve(queue.size());
    for (float volume : queue) {
        // Written as negated comparisons so that a NaN volume or largest order also gives length
        // 0.
        if (!(volume > 0) || !(largest > 0) || room <= 0) {
            lengths.push_back(0);
            continue;
        }
        const double share = std::min(1.0, static_cast<double>(volume) / largest);
        // With a room of 60 and a largest order of 1000, a volume of 5 rounds to 0 and is raised
        // to 1.
        lengths.push_back(std::clamp(static_cast<int>(std::lround(share * room)), 1, room));
    }
    return lengths;
}

float LargestQueueOrder(const DepthBook& book) {
    float largest = 0;
    for (const auto* queue : {&book.askQueue, &book.bidQueue}) {
        for (float v : *queue) largest = std::max(largest, v);
    }
    return largest;
}

std::optional<DepthBook> ReplayBook(const char* record, size_t size, int32_t stockId) {
    constexpr size_t kFieldsAt = 4;  // field 2 is the first value after the time
    constexpr int kBestLevels = 5;
    // Only captures the pointer, so defining it before the null check reads nothing. Field 8 lies
    // at byte 28 and field 27 ends at byte 108, exactly the minimum size checked below.
    const auto value = [record](int field) {
        float v = 0;
        std::memcpy(&v, record + kFieldsAt + static_cast<size_t>(field - 2) * 4, 4);
        return v;
    };
    if (!record || size < kFieldsAt + 26 * 4) return std::nullopt;
    DepthBook book;
    book.stockId = stockId;
    std::memcpy(&book.time, record, 4);
    book.levels = kBestLevels;
    for (int k = 0; k < kBestLevels; ++k) {
        const auto i = static_cast<size_t>(k);
        // Each level takes two neighbouring fields: the best bid is 8 and 9, the fifth 16 and 17;
        // asks run the same way from 18 to 27.
        book.bids[i] = {value(8 + 2 * k), value(9 + 2 * k), 0};
        book.asks[i] = {value(18 + 2 * k), value(19 + 2 * k), 0};
    }
    return book;
}

}  // namespace depthpanels
