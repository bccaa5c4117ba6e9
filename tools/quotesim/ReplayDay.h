#pragma once
// The quote server's review data (type 3203): the day's snapshots of one stock that the
// terminal replays. Request: u32 stock id, u32 0. Answer: frames of type 3203 under the
// request's data id, each
//
//   u32 stock id; four u32 head words (previous close and open as float bits, two further
//   words 0); u16 count n (1 to kReplayRecordsPerFrame); n records of 205 bytes: i32 hhmmss,
//   26 f32 (values 2 to 27: last, high, low, cumulative volume, amount, cumulative deals, then
//   bid 1-5 price/volume 8/9 ... 16/17 and ask 1-5 18/19 ... 26/27), 24 u32 (0), one byte
//   (1 buy, -1 sell, 0 neither); big-endian.
//
// The snapshots follow the day's minute path (MinuteDay): six per minute, at seconds 0, 10,
// ..., 50 of the minute that ends at the minute's clock time, so the morning runs 9:30:00 to
// 11:29:50 and the afternoon 13:00:00 to 14:59:50, nothing in the midday break. Within a
// minute price and volume move in six even steps from the minute before to the minute's own,
// so a minute's last snapshot is the minute itself. The five levels each side are the live
// order book's at the snapshot's price and volume (Snapshot.h, BookLevel). The answer carries every snapshot
// of the minutes out so far (the live minutes' count), kReplayRecordsPerFrame a frame; it is a standing
// request: after each market step the new snapshots follow (at most one frame a step), until the cancel frame
// or the connection's end. An unknown stock or a request shorter than the stock id is not answered.

#include <cstdint>
#include <string>

namespace quotesim {

class FrameServer;
class Market;
struct SimMinuteDay;
struct SimStock;

constexpr uint16_t kReviewDataType = 3203;
constexpr int kReplayRecordsPerFrame = 49;  // the terminal takes 1 to 49 records a reply
constexpr int kReplayWireRecordBytes = 205;
constexpr int kReplaySnapshotsPerMinute = 6;

struct ReplayDayOptions {
    // Minutes out, as the live minutes count them (0: the market's live count).
    int minutes = 0;
};

struct SimReplayRecord {
    int32_t time = 0;  // hhmmss
    float values[26] = {};
    int8_t side = 0;
};

// Snapshots of the first `minutesOut` minute positions of the day (position 0, the opening,
// has none): 6 x (minutesOut - 1), at most 6 x 240.
int ReplayRecordCount(int minutesOut);
// Snapshot `index` of the day.
SimReplayRecord ReplayRecordAt(const SimStock& stock, const SimMinuteDay& day, int index);
// One answer body: the stock id, the head and snapshots first .. first + count - 1.
std::string ReplayFrameBody(const SimStock& stock, const SimMinuteDay& day, int first, int count);

void InstallReplayDay(FrameServer& server, Market& market, ReplayDayOptions options = {});

}  // namespace quotesim
