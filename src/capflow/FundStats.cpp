#include "src/capflow/FundStats.h"

#include "platform/core/NumberCast.h"

#include <cmath>
#include <cstdio>

namespace capflow {

namespace {

CString Printf(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return CString(buf);
}

}  // namespace

FundStatResult ResultFromAccumulators(const float acc[8]) {
    FundStatResult r;
    const float a0 = acc[0], a1 = acc[1], a2 = acc[2], a3 = acc[3];
    const float t = a0 + a1;
    r.buyAmount = a0;
    r.sellAmount = a1;
    r.netAmount = (a0 > 0 || a1 > 0) ? static_cast<double>(a0) - a1 : 0.0;
    r.mainBuyShare = (a2 > 0 && t > 0) ? a2 / t : kNoShare;
    r.mainSellShare = (a3 > 0 && t > 0) ? a3 / t : kNoShare;
    r.retailBuyShare = (a0 > 0 && t > 0) ? a0 / t - (r.mainBuyShare > 0 ? r.mainBuyShare : 0.0f) : kNoShare;
    r.retailSellShare =
        (a1 > 0 && t > 0) ? a1 / t - (r.mainSellShare > 0 ? r.mainSellShare : 0.0f) : kNoShare;
    r.buyOrders = acc[4];
    r.sellOrders = acc[5];
    r.mainBuyOrders = acc[6];
    r.mainSellOrders = acc[7];
    r.retailBuyOrders = acc[4] - acc[6];
    r.retailSellOrders = acc[5] - acc[7];
    return r;
}

bool BuildRingData(const FundStatResult& r, FundRingData& ring) {
    ring.fill(0);
    if (r.buyAmount == r.sellAmount && !(r.buyAmount > 0)) return false;
    auto atLeastZero = [](double v) { return v < 0 ? 0.0f : static_cast<float>(v); };
    ring[1] = atLeastZero(r.mainBuyShare);
    ring[2] = atLeastZero(r.mainSellShare);
    ring[3] = atLeastZero(r.retailBuyShare);
    ring[4] = atLeastZero(r.retailSellShare);
    ring[5] = atLeastZero(r.buyAmount);
    ring[6] = atLeastZero(r.sellAmount);
    for (int i = 0; i < 4; ++i) ring[7 + i] = ring[1 + i] * (ring[5] + ring[6]);
    const float orders = r.buyOrders + r.sellOrders;
    const bool none = orders > -0.000001f && orders < 0.000001f;
    ring[11] = none ? 0 : r.mainBuyOrders / orders;
    ring[12] = none ? 0 : r.mainSellOrders / orders;
    ring[13] = none ? 0 : r.retailBuyOrders / orders;
    ring[14] = none ? 0 : r.retailSellOrders / orders;
    ring[0] = static_cast<float>(r.netAmount);
    ring[15] = r.buyOrders;
    ring[16] = r.sellOrders;
    ring[17] = r.mainBuyOrders;
    ring[18] = r.mainSellOrders;
    ring[19] = r.retailBuyOrders;
    ring[20] = r.retailSellOrders;
    return true;
}

std::array<RingSegment, 4> RingSegments(float a, float b, float c, float d) {
    std::array<RingSegment, 4> out{};
    float at = 90.0f;
    const float shares[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = {at, shares[i] * 360.0f};
        at += shares[i] * 360.0f;
    }
    return out;
}

CString FormatAmount(double value) {
    if (value > 100000000.0) return Printf("%.01f亿", value / 100000000.0);
    return Printf("%.01f万", value / 10000.0);
}

CString FormatTradeCount(double value) {
    if (value < 10000.0) return Printf("%.f笔", value);
    if (value < 100000000.0) return Printf("%.01f万笔", value / 10000.0);
    return Printf("%.02f亿笔", value / 100000000.0);
}

CString FormatTurnover(double value) {
    if (value < 100000.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", platform::ClampedTruncate<long>(value + 0.5));
        return CString(buf);
    }
    if (value < 100000000.0) return Printf("%.02f万", value / 10000.0 + 0.005);
    return Printf("%.02f亿", value / 100000000.0 + 0.005);
}

CString FormatFlowShort(double value) {
    if (value > 100000000.0) return Printf("%.01f亿", value / 100000000.0);
    if (value > -0.005 && value < 0.005) return CString("0");
    return Printf("%.01f万", value / 10000.0);
}

CString FormatFlowRounded(double value) {
    if (value > 100000000.0 || value < -100000000.0) return Printf("%.2f亿", value / 100000000.0 + 0.005);
    if (value > 10000.0 || value < -10000.0) return Printf("%.1f万", value / 10000.0 + 0.005);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", platform::ClampedTruncate<long>(value + 0.5));
    return CString(buf);
}

CString FormatWan(double value) {
    if (value / 10000.0 > 1.0) return Printf("%.1f亿", value / 10000.0);
    return Printf("%.1f万", value);
}

}  // namespace capflow
