#pragma once
// A deterministic synthetic market: Shanghai and Shenzhen indices and stocks with GBK names
// and seeded previous closes, trading along their market paths (MarketPath.h) as the market
// clock moves. The same seed and clock always give the same market, and Step moves every price
// the same way on every run.
//
// Stock ids follow the terminal's rule: market * 1000000 + code, with market 0 for Shanghai
// and 1 for Shenzhen (1 is the Shanghai composite 000001, 1399001 the Shenzhen component).

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Subscriptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quotesim {

class IndexTurnover;

// Sector holds the industry, region and concept indices (market 9 of the stock ids).
enum class Exchange : uint8_t { Shanghai = 0, Shenzhen = 1, Sector = 9 };

struct SimStock {
    uint32_t id = 0;
    Exchange market = Exchange::Shanghai;
    uint32_t code = 0;     // the numeric code, e.g. 600000
    std::string codeText;  // six digits, e.g. "600000"
    std::string name;      // GBK, at most 8 bytes
    bool isIndex = false;
    bool metals = false;  // a precious-metals contract (Market::Metals)
    float prevClose = 0;  // the close of the trading day before the trade date
    // Today as far as it has traded (the tape's figures): open, high, low and last price, the
    // day's volume in the wire unit (WireVolume) and its amount in yuan (an index's: what its
    // members have traded so far).
    float open = 0;
    float high = 0;
    float low = 0;
    float last = 0;
    uint64_t volume = 0;
    double amount = 0;
    uint32_t tradeDate = 0;  // the market's trade date, the day the live prices belong to
    DayPlan today;           // the whole of the trade date's path
    TapeState tape;          // how far today has traded
    // An index of a market: its members' turnover (IndexTurnover.h) and its place there. An
    // index made up outside a market has none and trades nothing.
    std::shared_ptr<const IndexTurnover> turnover;
    int turnoverSlot = -1;
};

// The named main indices every market lists: the terminal's own list of main indices and those
// its pages name by code.
struct MainIndexSeed {
    Exchange market;
    uint32_t code;
    const char* name;  // GBK
    float level;
};
const std::vector<MainIndexSeed>& MainIndices();

// The trade date of a market that is not given one: a Friday, so that tests see a whole week
// behind it.
constexpr uint32_t kDefaultTradeDate = 20240105;

// Volumes travel in the unit the terminal reads for each security: lots for hand-unit securities
// (the indices), shares for stocks and funds. Every reply derives its volumes from lots through
// WireVolume and turns them back with LotsOf, so all replies agree.
inline double WireVolume(const SimStock& s, double lots) {
    return s.isIndex ? lots : lots * 100.0;
}
inline double LotsOf(const SimStock& s, double wireVolume) {
    return s.isIndex ? wireVolume : wireVolume / 100.0;
}

class Market {
public:
    // The main indices plus `stockCount` stocks (split between the two exchanges: Shanghai A
    // shares, Shenzhen main-board and ChiNext shares), an eighth as many more on Shenzhen's SME
    // board, and unless left out the sector indices: one industry per name tail of the stocks,
    // four regions of each exchange and six concepts.
    explicit Market(uint64_t seed = 1, size_t stockCount = 300, bool sectors = true);
    // The whole market of about 6,000 securities (FullMarket.cpp): A and B shares of both
    // exchanges, the SME and ChiNext boards, funds, indices, and industry, region and concept
    // indices, each name unique.
    struct Full {};
    Market(Full, uint64_t seed = 1);

    // Lists `count` more Shanghai A shares (codes from 603000 up, names unlike any listed), for
    // a market of a given size: a long session runs over 6,000 stocks. Call before the servers
    // start. Returns how many were added (fewer only when the names run out).
    size_t AddStocks(size_t count);

    const std::vector<SimStock>& Stocks() const { return m_stocks; }
    const SimStock* Find(uint32_t id) const;
    // The precious-metals contracts of the metals server's code list (RankingGjsContracts), kept
    // apart from the stock markets' lists. They trade on the same trade date and clock along a
    // day of kMetalsLastPosition + 1 minutes from 06:00: the newest minute out is the clock's
    // minute (MetalsPosition), whole. Their previous close is the code list's.
    const std::vector<SimStock>& Metals() const { return m_metals; }
    // The securities an index of this market counts (none for any other security).
    std::vector<const SimStock*> MembersOf(const SimStock& index) const;
    const SimStock* FindMetals(uint32_t id) const;
    // A stock or a metals contract.
    const SimStock* FindAny(uint32_t id) const;
    uint64_t Seed() const { return m_seed; }
    // Steps taken since construction.
    uint64_t StepCount() const { return m_steps; }

    // Moves the market clock one step: every security trades what its path holds up to the new
    // time. After 15:00 the clock stands and nothing trades.
    void Step();
    // Steps taken since construction (the constructor takes the first).
    uint64_t Steps() const { return m_steps; }

    // The market clock. A market starts on kDefaultTradeDate with the minutes up to 9:59
    // traded (thirty minute positions out); SetClock puts it on a trade date with the minutes up
    // to `hhmm` traded (9:30 the opening only, 15:00 the whole day), and every security trades
    // up to there. The trade date of a weekend is the Friday before it.
    void SetClock(uint32_t tradeDate, uint32_t hhmm);
    uint32_t TradeDate() const { return m_tradeDate; }
    // The clock time of the latest step, hhmmss (9:25:00 before the first minute).
    uint32_t ClockTime() const;
    // The same as seconds since midnight, and as seconds since 1970 (the trade date in Shanghai).
    uint32_t ClockSeconds() const;
    int64_t ClockUnixTime() const;
    // The metals day's minute position of the clock: minutes since 06:00.
    int MetalsPosition() const;
    // The newest minute position out (0 the opening ... 240 at 15:00) and how many of its
    // trades a security has out follow from the clock.
    int LivePosition() const;
    bool Closed() const { return m_elapsed >= static_cast<int64_t>(kSessionMinutes) * m_stepsPerMinute; }

    // How many steps make one minute of the trading day (1 unless set; a long session at a real
    // server's push rate of one step every 3 seconds takes 20). The prices move every step, the
    // minute positions every stepsPerMinute steps. Changing it keeps the clock where it is.
    void SetStepsPerMinute(uint32_t steps);
    uint32_t StepsPerMinute() const { return m_stepsPerMinute; }
    // Whole minutes the clock has moved since the constructor's step.
    uint64_t MinutesOut() const { return (m_steps > 0 ? m_steps - 1 : 0) / m_stepsPerMinute; }

    // Counts of the stocks (indices left out) of one exchange that are above, below and at
    // their previous close.
    struct Breadth {
        uint32_t rising = 0;
        uint32_t falling = 0;
        uint32_t flat = 0;
    };
    Breadth BreadthOf(Exchange market) const;

    // One step under the market lock, then every standing request of the subscription table is
    // answered again. Returns the number of replies sent.
    size_t Advance();
    Subscriptions& Subscribers() { return m_subscriptions; }

    // Handlers run on connection threads: they hold this lock while they read or step the
    // market.
    std::mutex& Mutex() const { return m_mutex; }

    static uint32_t MakeId(Exchange market, uint32_t code) {
        return static_cast<uint32_t>(market) * 1000000u + code;
    }

private:
    uint64_t Next();
    double Unit();  // [0, 1)
    // The clock at its start and the first step (the constructors' last act).
    void Open();
    // A security's plan of today (fresh: a new plan and an empty tape) and its tape at the clock.
    void Trade(SimStock& stock, bool fresh) const;
    // Every security.
    void TradeAll(bool fresh);
    // The members of the indices of the stock list as it is (IndexMembers), index by index.
    void FindIndexMembers();
    // The indices' turnover, for their members, the trade date and the clock steps as they are.
    void Reindex();
    // The industry indices (one per name given), regions and concepts of market 9.
    void AddSectors(const char* const* industries, size_t industryCount);

    mutable std::mutex m_mutex;
    uint64_t m_seed;
    uint64_t m_state;
    uint64_t m_steps = 0;
    uint32_t m_stepsPerMinute = 1;
    uint32_t m_tradeDate = kDefaultTradeDate;
    int64_t m_elapsed = 0;  // clock steps since 9:30 (stepsPerMinute a minute)
    std::vector<SimStock> m_stocks;
    std::vector<SimStock> m_metals;
    // The places in m_stocks of the indices, and of the securities each counts.
    std::vector<size_t> m_indexPlaces;
    std::vector<std::vector<size_t>> m_indexMembers;
    Subscriptions m_subscriptions;
};

}  // namespace quotesim
