#include "src/pricegrid/MarketFeed.h"

#include "src/appstate/ControlId.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <utility>

namespace pricegrid {

MarketFeed::MarketFeed(DWORD groupMask, std::vector<short> fields) : m_dwMask(groupMask) {
    for (short field : fields) {
        if (IsSendableField(field) && std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
            m_fields.push_back(field);
    }
    m_pages.push_back({static_cast<DWORD>(g_MyGetControlID()), false});
}

int MarketFeed::FieldIndex(short field) const {
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : static_cast<int>(it - m_fields.begin());
}

const float* MarketFeed::Values(LONG stockId) const {
    const auto it = m_values.find(stockId);
    return it == m_values.end() ? nullptr : it->second.data();
}

DWORD MarketFeed::PageDataId(int page) const {
    return page >= 0 && page < PageCount() ? m_pages[static_cast<size_t>(page)].dataId : 0;
}

bool MarketFeed::Complete() const {
    return m_nTotal >= 0 && std::all_of(m_pages.begin(), m_pages.end(), [](const Page& p) { return p.answered; });
}

QuoteSnapshotRequest MarketFeed::PageRequest(int page) const {
    QuoteSnapshotRequest q;
    q.kind = kSystemGroupKind;
    q.groupId = static_cast<LONG>(m_dwMask);
    q.sortField = 0;
    q.direction = 0;
    q.rows = static_cast<short>(kMaxReplyRows);
    q.firstRow = static_cast<short>(page * kMaxReplyRows);
    q.fieldIds = m_fields;
    return q;
}

void MarketFeed::SendPage(CClientSocket* session, int page) {
    if (!session || page < 0 || page >= PageCount()) return;
    Page& p = m_pages[static_cast<size_t>(page)];
    p.answered = false;
    datalink::SendRequest(session, p.dataId, kSnapshotType, PageRequest(page).Bytes());
}

void MarketFeed::Request(CClientSocket* session) {
    if (!session) return;
    for (int page = 0; page < PageCount(); ++page) SendPage(session, page);
}

void MarketFeed::Cancel(CClientSocket* session) {
    if (!session) return;
    for (const Page& p : m_pages) datalink::CancelRequest(session, p.dataId);
}

void MarketFeed::Replan(int total, CClientSocket* session) {
    m_nTotal = total;
    const int wanted = std::max(1, (total + kMaxReplyRows - 1) / kMaxReplyRows);
    while (PageCount() > wanted) {
        if (session) datalink::CancelRequest(session, m_pages.back().dataId);
        m_pages.pop_back();
    }
    while (PageCount() < wanted) {
        m_pages.push_back({static_cast<DWORD>(g_MyGetControlID()), false});
        SendPage(session, PageCount() - 1);
    }
}

bool MarketFeed::TakeReply(int page, const char* body, size_t length, const RowSink& onRow,
                           CClientSocket* session) {
    if (page < 0 || page >= PageCount()) return false;
    QuoteSnapshotReply reply;
    if (!QuoteSnapshotReply::Read(body, length, reply)) {
        TRACE("pricegrid: market feed reply of %zu bytes dropped\n", length);
        return false;
    }
    if (reply.kind != kSystemGroupKind || reply.groupId != static_cast<LONG>(m_dwMask) ||
        reply.firstRow != page * kMaxReplyRows ||
        (!reply.lines.empty() && reply.columnCount != static_cast<short>(m_fields.size()))) {
        TRACE("pricegrid: market feed reply of another page dropped\n");
        return false;
    }
    if (reply.total < 0 || reply.total > kMaxPages * kMaxReplyRows) {
        TRACE("pricegrid: market feed reply with a total of %d dropped\n", reply.total);
        return false;
    }
    if (reply.update == 0) m_pages[static_cast<size_t>(page)].answered = true;
    for (const QuoteSnapshotRow& line : reply.lines) {
        std::vector<float>& stored = m_values[line.stockId];
        stored.assign(line.values.begin(), line.values.end());
        stored.resize(m_fields.size(), 0.0f);
        if (CStock* stock = g_MyGetStock(line.stockId)) {
            for (size_t k = 0; k < m_fields.size(); ++k) {
                const short field = m_fields[k];
                if (field >= 0 && field < 200) stock->m_fValue[field] = stored[k];
            }
        }
        if (onRow) onRow(line.stockId, stored.data());
    }
    if (reply.total != m_nTotal) Replan(reply.total, session);
    return true;
}

int MarketFeed::Take(CClientSocket* session, const RowSink& onRow) {
    if (!session) return 0;
    int rows = 0;
    // A reply may make or drop pages: the count is read again after each.
    for (int page = 0; page < PageCount(); ++page) {
        CCommData* slot = datalink::TakeReply(session, m_pages[static_cast<size_t>(page)].dataId);
        if (!slot) continue;
        const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
        TakeReply(page, slot->m_pRecvBuf, length, [&](LONG id, const float* values) {
            ++rows;
            if (onRow) onRow(id, values);
        }, session);
    }
    return rows;
}

}  // namespace pricegrid
