/*
 * Turns the broadcast's wire format into rows: it encodes the request, decodes a reply, merges
 * replies into a bounded list and formats single cells. A decoded BroadcastReply goes to
 * BroadcastList::Take, and the trades held there are what BroadcastCellOf turns into text and
 * colour. Replies arrive oldest first while the list is newest first, so the merge reverses their
 * order.
 */
#include "views/capflowbase/BroadcastTrades.h"

#include "views/capflowbase/FlowDrawing.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>

namespace capflowbase {

std::string EncodeBroadcastRequest(int most) {
    // Out-of-range counts are pulled in rather than refused: 0 asks for 1 and 900 for 200. The
    // high byte goes first, so 200 is sent as 00 C8.
    const auto n = static_cast<uint16_t>(std::clamp(most, 1, kMaxBroadcastTrades));
    return std::string{static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
}

bool ReadBroadcastReply(const char* body, size_t length, BroadcastReply& out) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    uint8_t push = 0;
    uint16_t count = 0;
    if (!r.U8(push) || !r.U16(count)) {
        OutputDebugString("capflowbase: broadcast reply cut short in its head, dropped");
        return false;
    }
    // Tested before the resize, so a false count cannot allocate rows the body does not hold. Ten
    // trades need 250 bytes left after the head; surplus bytes are accepted.
    if (static_cast<size_t>(count) * kBroadcastRecordSize > r.Remaining()) {
        OutputDebugString("capflowbase: broadcast reply holds fewer trades than its count, dropped");
        return false;
    }
    // Filled apart from `out`, so the caller's reply stays as it was when reading fails.
    BroadcastReply reply;
    reply.push = push != 0;
    reply.trades.resize(count);
    for (BroadcastTrade& t : reply.trades) {
        int32_t id = 0;
        int8_t side = 0;
        r.I32(id);
        r.I32(t.time);
        r.F32(t.price);
        r.F32(t.prevClose);
        r.F32(t.volume);
        r.F32(t.amount);
        r.I8(side);
        t.stockId = id;
        t.side = side;
    }
    if (!r.Ok()) return false;
    out = std::move(reply);
    return true;
}

int BroadcastList::Take(const BroadcastReply& reply) {
    if (!reply.push) m_trades.clear();
    // Pushing each trade to the front leaves the last, newest one first. The resize below then
    // cuts the oldest from the back.
    for (const BroadcastTrade& t : reply.trades) m_trades.push_front(t);
    if (m_trades.size() > kKeptTrades) m_trades.resize(kKeptTrades);
    return static_cast<int>(std::min(reply.trades.size(), kKeptTrades));
}

BroadcastCell BroadcastCellOf(const BroadcastTrade& t, BroadcastColumn column, const CString& name,
                              bool current) {
    BroadcastCell cell;
    const COLORREF sideColour = t.side > 0 ? g_MyUiColor[3] : (t.side < 0 ? g_MyUiColor[4] : g_MyUiColor[5]);
    switch (column) {
        case BroadcastColumn::Time:
            // The time is a decimal hhmmss number: 93005 splits into 9, 30 and 5 and shows as
            // 09:30:05.
            cell.text.Format("%02d:%02d:%02d", t.time / 10000, t.time / 100 % 100, t.time % 100);
            cell.colour = LabelColour();
            break;
        case BroadcastColumn::Name:
            cell.text = name;
            cell.colour = current ? TitleColour() : shellhost::NameColour();
            break;
        case BroadcastColumn::Price:
            cell.text.Format("%.2f", static_cast<double>(t.price));
            cell.colour = SignColour(t.price - t.prevClose);
            break;
        case BroadcastColumn::Amount:
            cell.text = g_MyformatAmount(t.amount);
            cell.colour = sideColour;
            break;
        case BroadcastColumn::Side:
            cell.text = t.side > 0 ? "买" : (t.side < 0 ? "卖" : "平");
            cell.colour = sideColour;
            break;
        case BroadcastColumn::Lots:
            // A lot is 100 shares and part lots are dropped, so 1250 shares show as 12.
            cell.text.Format("%.0f手", std::floor(static_cast<double>(t.volume) / 100.0));
            cell.colour = sideColour;
            break;
        case BroadcastColumn::Change: {
            const float change = t.Change();
            cell.text.Format(change > 0 ? "+%.2f%%" : "%.2f%%", static_cast<double>(change));
            cell.colour = SignColour(change);
            break;
        }
        case BroadcastColumn::Count:
            break;
    }
    return cell;
}

}  // namespace capflowbase
