#include "src/datalink/MarketMoves.h"

#include "src/datalink/MarketValuesFeed.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/NumberCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace datalink {

namespace {

// Prices travel as floats of whole cents: half a cent tells two prices apart.
constexpr float kPriceEpsilon = 0.005f;
constexpr int kSurgeWindow = 60;  // seconds

bool AtPrice(float price, float limit) {
    return limit > 0 && std::fabs(price - limit) < kPriceEpsilon;
}

}  // namespace

const char* MoveKindText(MoveKind kind) {
    switch (kind) {
        case MoveKind::RapidRise:
            return "快速拉升";
        case MoveKind::RapidFall:
            return "快速下跌";
        case MoveKind::LimitUp:
            return "涨停";
        case MoveKind::LimitDown:
            return "跌停";
        case MoveKind::LimitUpOpened:
            return "打开涨停";
        case MoveKind::LimitDownOpened:
            return "打开跌停";
        case MoveKind::BigBuy:
            return "大笔买入";
        case MoveKind::BigSell:
            return "大笔卖出";
        case MoveKind::VolumeSurge:
            return "放量";
    }
    return "";
}

bool IsUpMove(MoveKind kind) {
    switch (kind) {
        case MoveKind::RapidFall:
        case MoveKind::LimitDown:
        case MoveKind::LimitUpOpened:
        case MoveKind::BigSell:
            return false;
        default:
            return true;
    }
}

std::vector<int16_t> MoveFields() {
    return {kPriceField, kVolumeField, kTimeField, kLastVolumeField, kRiseSpeedField};
}

MoveColumns::MoveColumns(const MarketValuesFeed& feed)
    : m_feed(feed),
      m_price(feed.Column(kPriceField)),
      m_volume(feed.Column(kVolumeField)),
      m_time(feed.Column(kTimeField)),
      m_lastVolume(feed.Column(kLastVolumeField)),
      m_speed(feed.Column(kRiseSpeedField)) {}

std::optional<StockQuote> MoveColumns::QuoteOfRow(size_t row) const {
    if (m_price < 0 || m_volume < 0 || m_time < 0 || m_lastVolume < 0 || m_speed < 0) return std::nullopt;
    CStock* stock = g_MyGetStock(m_feed.IdAt(row));
    const float last = m_feed.Value(row, m_price);
    // A time that is no hhmmss number (not finite, beyond the int range) is a damaged row.
    const std::optional<int32_t> time = platform::CheckedTruncate<int32_t>(m_feed.Value(row, m_time));
    if (!stock || !(last > 0) || !time) return std::nullopt;
    return QuoteOf(*stock, last, m_feed.Value(row, m_volume), *time, m_feed.Value(row, m_lastVolume),
                   m_feed.Value(row, m_speed));
}

StockQuote QuoteOf(CStock& stock, float last, double volume, int32_t time, double lastVolume,
                   float riseSpeed) {
    StockQuote q;
    q.stockId = stock.GetID();
    q.last = last;
    q.volume = volume;
    q.time = time;
    q.lastVolume = lastVolume;
    q.riseSpeed = riseSpeed;
    stock.CalculateZDTPrice();
    q.limitUp = stock.m_fLimitUp;
    q.limitDown = stock.m_fLimitDown;
    q.handUnit = stock.IsHandUnit() != FALSE;
    return q;
}

CString MoveFigureText(const MoveEvent& e) {
    const char* format = "%.2f";
    switch (e.kind) {
        case MoveKind::RapidRise:
        case MoveKind::RapidFall:
            format = "%+.2f%%";
            break;
        case MoveKind::LimitUp:
        case MoveKind::LimitDown:
        case MoveKind::LimitUpOpened:
        case MoveKind::LimitDownOpened:
            break;
        case MoveKind::BigBuy:
        case MoveKind::BigSell:
            format = "%.0f手";
            break;
        case MoveKind::VolumeSurge:
            format = "%.1f倍";
            break;
    }
    char text[48];
    std::snprintf(text, sizeof text, format, static_cast<double>(e.figure));
    return text;
}

int SessionSeconds(int32_t hhmmss) {
    const int seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
    constexpr int kMorning = 9 * 3600 + 30 * 60, kNoon = 11 * 3600 + 30 * 60, kAfternoon = 13 * 3600;
    if (seconds <= kMorning) return 0;
    if (seconds <= kNoon) return seconds - kMorning;
    if (seconds <= kAfternoon) return 7200;
    return std::min(14400, 7200 + seconds - kAfternoon);
}

MoveRules::MoveRules(MonitorThresholds thresholds) : m_thresholds(thresholds) {}

void MoveRules::Observe(const StockQuote& q, std::vector<MoveEvent>& out) {
    auto [it, first] = m_states.try_emplace(q.stockId);
    State& st = it->second;
    if (first) {
        st.time = q.time;
        st.last = q.last;
        st.volume = q.volume;
        st.atLimitUp = AtPrice(q.last, q.limitUp);
        st.atLimitDown = AtPrice(q.last, q.limitDown);
        st.riseArmed = q.riseSpeed < m_thresholds.rapidPercent;
        st.fallArmed = q.riseSpeed > -m_thresholds.rapidPercent;
        st.samples.push_back({SessionSeconds(q.time), q.volume});
        return;
    }
    Judge(q, st, out);
}

void MoveRules::Judge(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const {
    const auto add = [&](MoveKind kind, float figure) { out.push_back({q.time, q.stockId, kind, figure}); };
    JudgeSpeed(q, st, out);

    const bool atUp = AtPrice(q.last, q.limitUp);
    if (atUp && !st.atLimitUp) add(MoveKind::LimitUp, q.last);
    if (!atUp && st.atLimitUp) add(MoveKind::LimitUpOpened, q.last);
    st.atLimitUp = atUp;
    const bool atDown = AtPrice(q.last, q.limitDown);
    if (atDown && !st.atLimitDown) add(MoveKind::LimitDown, q.last);
    if (!atDown && st.atLimitDown) add(MoveKind::LimitDownOpened, q.last);
    st.atLimitDown = atDown;

    const bool traded = q.volume > st.volume;
    const float move = q.last - st.last;
    if (std::fabs(move) >= kPriceEpsilon) st.direction = move > 0 ? 1 : -1;
    if (traded) {
        const double lots = q.handUnit ? q.lastVolume : q.lastVolume / 100.0;
        if (lots >= m_thresholds.bigLots && st.direction != 0)
            add(st.direction > 0 ? MoveKind::BigBuy : MoveKind::BigSell, static_cast<float>(lots));
        JudgeSurge(q, st, out);
    }
    st.time = q.time;
    st.last = q.last;
    st.volume = std::max(st.volume, q.volume);
}

void MoveRules::JudgeSpeed(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const {
    const float rapid = m_thresholds.rapidPercent;
    if (st.riseArmed && q.riseSpeed >= rapid) {
        out.push_back({q.time, q.stockId, MoveKind::RapidRise, q.riseSpeed});
        st.riseArmed = false;
    } else if (!st.riseArmed && q.riseSpeed < rapid / 2) {
        st.riseArmed = true;
    }
    if (st.fallArmed && q.riseSpeed <= -rapid) {
        out.push_back({q.time, q.stockId, MoveKind::RapidFall, q.riseSpeed});
        st.fallArmed = false;
    } else if (!st.fallArmed && q.riseSpeed > -rapid / 2) {
        st.fallArmed = true;
    }
}

void MoveRules::JudgeSurge(const StockQuote& q, State& st, std::vector<MoveEvent>& out) const {
    const int now = SessionSeconds(q.time);
    // The newest sample at least a minute old is the start of the window; older ones are no
    // longer needed.
    while (st.samples.size() >= 2 && now - st.samples[1].seconds >= kSurgeWindow) st.samples.pop_front();
    const Sample base = st.samples.front();
    st.samples.push_back({now, q.volume});
    if (now - base.seconds < kSurgeWindow) return;
    const int minutes = base.seconds / 60;  // minute positions traded before the window, 0 the opening
    if (minutes < m_thresholds.surgeFromMinute || base.volume <= 0) return;
    const double perMinute = base.volume / (minutes + 1);
    const double window = (q.volume - base.volume) * kSurgeWindow / (now - base.seconds);
    const double ratio = window / perMinute;
    if (st.surgeArmed && ratio >= m_thresholds.surgeRatio) {
        out.push_back({q.time, q.stockId, MoveKind::VolumeSurge, static_cast<float>(ratio)});
        st.surgeArmed = false;
    } else if (!st.surgeArmed && ratio < m_thresholds.surgeRatio / 2) {
        st.surgeArmed = true;
    }
}

// ---- MoveLog ------------------------------------------------------------------------------------

void MoveLog::Add(const MoveEvent& event) {
    // Behind every event of the same or an earlier time: events come nearly in time order, so
    // the place is found from the newest end.
    auto at = m_events.end();
    while (at != m_events.begin() && std::prev(at)->time > event.time) --at;
    m_events.insert(at, event);
    while (m_events.size() > kMaxEvents) m_events.pop_front();
}

std::vector<MoveEvent> MoveLog::Shown(uint32_t kinds) const {
    std::vector<MoveEvent> shown;
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
        if (kinds & KindBit(it->kind)) shown.push_back(*it);
    return shown;
}

}  // namespace datalink
