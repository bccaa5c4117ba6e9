#include "tools/quotesim/FieldValues.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>

namespace quotesim {

float FieldValue(const Market& market, uint32_t stockId, int16_t field) {
    const SimStock* s = market.Find(stockId);
    if (!s) return 0;
    switch (field) {
        case 0:
            return s->prevClose;
        case 1:
            return s->open;
        case 2:
            return s->last;
        case 3:
            return s->high;
        case 4:
            return s->low;
        case 5:
            return static_cast<float>(s->volume);
        case 6:
            return static_cast<float>(s->amount);
        case 62:
            return s->last - s->prevClose;
        case 63:
            return s->prevClose > 0 ? (s->last - s->prevClose) * 100.0f / s->prevClose : 0.0f;
        case -3:
            return static_cast<float>(market.BreadthOf(s->market).rising);
        case -4:
            return static_cast<float>(market.BreadthOf(s->market).falling);
        case -5:
            return static_cast<float>(market.BreadthOf(s->market).flat);
        default:
            return 0;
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
        w.F32(FieldValue(market, stockId, field));
    }
    return w.Take();
}

void InstallFieldValues(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kFieldValueType, &FieldValuesReply);
}

}  // namespace quotesim
