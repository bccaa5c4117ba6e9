#include "tools/quotesim/ReplayDay.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace quotesim {

namespace {

constexpr int kLastPosition = 240;  // 15:00
constexpr int kLevels = 5;
constexpr int kExtraWords = 24;

// The value of a snapshot `step` sixths of the way from the minute before to the minute.
double Between(double before, double after, int step) {
    return before + (after - before) * step / kReplaySnapshotsPerMinute;
}

int32_t SnapshotTime(int position, int snapshot) {
    // A minute position ends at its clock time; its snapshots lie in the minute before.
    const int minuteOfDay = (position <= 120 ? 570 + position : 780 + (position - 120)) - 1;
    return static_cast<int32_t>(minuteOfDay / 60 * 10000 + minuteOfDay % 60 * 100 + snapshot * 10);
}

// The number of traded units one deal carries on average, per stock.
double DealSize(const SimStock& stock) {
    return 2.0 + static_cast<double>(stock.id % 7);
}

struct ReplayFeed {
    std::mutex mutex;
    int sent = 0;
    bool answering = true;  // the first answer is still going out: pushes wait for it
};

int MinutesOut(const Market& market, const ReplayDayOptions& options) {
    if (options.minutes > 0) return std::min(options.minutes, kLastPosition + 1);
    return LiveMinuteCount(market);
}

}  // namespace

int ReplayRecordCount(int minutesOut) {
    const int positions = std::clamp(minutesOut - 1, 0, kLastPosition);
    return positions * kReplaySnapshotsPerMinute;
}

SimReplayRecord ReplayRecordAt(const SimStock& stock, const SimMinuteDay& day, int index) {
    SimReplayRecord rec;
    const int position = 1 + index / kReplaySnapshotsPerMinute;
    const int snapshot = index % kReplaySnapshotsPerMinute;
    if (index < 0 || position > kLastPosition || static_cast<size_t>(position) >= day.minutes.size())
        return rec;
    const SimMinute& before = day.minutes[static_cast<size_t>(position - 1)];
    const SimMinute& minute = day.minutes[static_cast<size_t>(position)];
    rec.time = SnapshotTime(position, snapshot);

    const float price = RoundCents(Between(before.price, minute.price, snapshot + 1));
    const float previous = RoundCents(Between(before.price, minute.price, snapshot));
    float high = price;
    float low = price;
    for (int p = 0; p < position; ++p) {
        high = std::max(high, day.minutes[static_cast<size_t>(p)].price);
        low = std::min(low, day.minutes[static_cast<size_t>(p)].price);
    }
    const double volume = Between(before.volume, minute.volume, snapshot + 1);
    float* v = rec.values;
    v[0] = price;
    v[1] = high;
    v[2] = low;
    v[3] = static_cast<float>(volume);
    v[4] = static_cast<float>(Between(before.amount, minute.amount, snapshot + 1));
    v[5] = static_cast<float>(std::floor(volume / DealSize(stock)));
    // The best five levels each side, as the live book stood at this price and volume (fields
    // 8 to 27, in the same unit as the day's volume).
    if (!stock.isIndex) {
        for (int k = 0; k < 2 * kLevels * 2; ++k) {
            const float value = BookLevel(stock, price, v[3], static_cast<int16_t>(8 + k));
            v[6 + k] = k % 2 == 0 ? RoundCents(value) : value;
        }
    }
    rec.side = static_cast<int8_t>(price > previous ? 1 : price < previous ? -1 : 0);
    return rec;
}

std::string ReplayFrameBody(const SimStock& stock, const SimMinuteDay& day, int first, int count) {
    BodyWriter w(ByteOrder::Big);
    uint32_t bits[2] = {};
    std::memcpy(&bits[0], &day.prevClose, 4);
    std::memcpy(&bits[1], &day.open, 4);
    w.U32(stock.id).U32(bits[0]).U32(bits[1]).U32(0).U32(0).U16(static_cast<uint16_t>(std::max(count, 0)));
    for (int i = first; i < first + count; ++i) {
        const SimReplayRecord rec = ReplayRecordAt(stock, day, i);
        w.I32(rec.time);
        for (float value : rec.values) w.F32(value);
        for (int k = 0; k < kExtraWords; ++k) w.U32(0);
        w.U8(static_cast<uint8_t>(rec.side));
    }
    return w.Take();
}

void InstallReplayDay(FrameServer& server, Market& market, ReplayDayOptions options) {
    server.OnMessage(kReviewDataType, [&market, options](Session& session, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint32_t id = 0;
        if (!r.U32(id)) return;
        std::vector<std::string> pages;
        auto feed = std::make_shared<ReplayFeed>();
        std::shared_ptr<const SimMinuteDay> day;
        SimStock stock;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* s = market.Find(id);
            if (!s) return;
            stock = *s;
            day = std::make_shared<const SimMinuteDay>(MinuteDay(stock, 0));
            feed->sent = ReplayRecordCount(MinutesOut(market, options));
        }
        for (int first = 0; first < feed->sent; first += kReplayRecordsPerFrame)
            pages.push_back(
                ReplayFrameBody(stock, *day, first, std::min(kReplayRecordsPerFrame, feed->sent - first)));

        // The pushes: the snapshots each step added, one frame at most; while the first answer
        // is still going out they wait, so the client sees the day in order.
        Subscriptions::Answer pushes =
            [feed, day, stock, options](const Market& m, const std::string&) -> std::optional<std::string> {
            std::lock_guard<std::mutex> lock(feed->mutex);
            const int total = ReplayRecordCount(MinutesOut(m, options));
            if (feed->answering || total <= feed->sent) return std::nullopt;
            const int n = std::min(total - feed->sent, kReplayRecordsPerFrame);
            std::string push = ReplayFrameBody(stock, *day, feed->sent, n);
            feed->sent += n;
            return push;
        };
        market.Subscribers().Remember(session, kReviewDataType, request.head.dataId, request.body,
                                      std::move(pushes));
        for (const std::string& page : pages)
            if (!session.Reply(request, page)) return;
        std::lock_guard<std::mutex> lock(feed->mutex);
        feed->answering = false;
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& s, const Frame& request) {
        market.Subscribers().Forget(s.Id(), request.head.dataId);
    });
}

}  // namespace quotesim
