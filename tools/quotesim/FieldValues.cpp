#include "tools/quotesim/FieldValues.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>

namespace quotesim {

namespace {

// The price step of the order book: a cent, a tenth of a cent for prices with three decimals.
float LevelStep(const SimStock& s) {
    return s.last < 10.0f ? 0.01f : 0.02f;
}

// Order-book levels around the last price: asks above, bids below, volumes from the day's volume.
float LevelValue(const SimStock& s, int16_t field) {
    const bool ask = field >= 18;
    const int level = ask ? (field - 18) / 2 : (field - 8) / 2;  // 0 = the best
    if (field % 2 == 0) {
        const float step = LevelStep(s) * static_cast<float>(level + 1);
        return ask ? s.last + step : std::max(0.0f, s.last - step);
    }
    return static_cast<float>(100 *
                              (1 + (s.volume / 7 + s.id * 13 + static_cast<uint32_t>(field) * 31) % 90));
}

}  // namespace

float FieldValue(const Market& market, uint32_t stockId, int16_t field) {
    const SimStock* s = market.Find(stockId);
    if (!s) return 0;
    if (field >= 8 && field <= 27) return LevelValue(*s, field);
    switch (field) {
        case 48:
            return static_cast<float>(100 * (1 + (s->volume + s->id) % 40));
        case -3:
            return static_cast<float>(market.BreadthOf(s->market).rising);
        case -4:
            return static_cast<float>(market.BreadthOf(s->market).falling);
        case -5:
            return static_cast<float>(market.BreadthOf(s->market).flat);
        default:
            return (field >= 0 && field < 200) ? SnapshotValue(*s, field) : 0.0f;
    }
}

std::optional<std::string> FieldValuesReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody.data(), requestBody.size(), platform::ByteOrder::Big);
    uint32_t stockId = 0;
    uint16_t count = 0;
    if (!r.U32(stockId) || !r.U16(count)) return std::nullopt;
    const size_t held = std::min<size_t>({count, (requestBody.size() - 6) / 2, kMaxFieldValueFields});
    BodyWriter w(ByteOrder::Big);
    w.U32(stockId).U16(static_cast<uint16_t>(held));
    for (size_t i = 0; i < held; ++i) {
        int16_t field = 0;
        r.I16(field);
        if (field == kNameField) {
            const SimStock* s = market.Find(stockId);
            w.FixedText(s ? std::string_view(s->name) : std::string_view(), kNameFieldBytes);
        } else {
            w.F32(FieldValue(market, stockId, field));
        }
    }
    return w.Take();
}

void InstallFieldValues(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kFieldValueType, &FieldValuesReply);
}

}  // namespace quotesim
