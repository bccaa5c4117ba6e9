#include "src/datalink/MarketValuesFeed.h"

#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"

#include "src/appstate/ControlId.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace datalink {

MarketValuesFeed::MarketValuesFeed(std::vector<int16_t> fields) : m_fields(std::move(fields)) {
    if (m_fields.size() > static_cast<size_t>(kMaxValuesByFieldsFields))
        m_fields.resize(static_cast<size_t>(kMaxValuesByFieldsFields));
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
}

bool MarketValuesFeed::Request(CClientSocket* socket, DWORD typeMask) {
    if (typeMask != m_dwMask) {
        Clear();
        m_dwMask = typeMask;
    }
    if (m_fields.empty()) return false;
    const std::string body = LiveValuesBody(typeMask, m_fields.data(), static_cast<int>(m_fields.size()));
    return SendRequest(socket, m_dwDataID, kValuesByFieldsType, body);
}

void MarketValuesFeed::Cancel(CClientSocket* socket) {
    CancelRequest(socket, m_dwDataID);
}

bool MarketValuesFeed::TakeReply(CClientSocket* socket) {
    CCommData* slot = datalink::TakeReply(socket, m_dwDataID);
    if (!slot) return false;
    return ApplyReply(slot->m_pRecvBuf, slot->m_nRecvLen);
}

bool MarketValuesFeed::ApplyReply(const char* body, size_t length) {
    const int count = static_cast<int>(m_fields.size());
    // The head first: a whole list clears the table only when its page is sound.
    const std::optional<ValuesByFieldsPage> head = CheckValuesByFieldsHead(body, length, count);
    if (!head) {
        OutputDebugString("MarketValuesFeed: damaged live table page dropped");
        return false;
    }
    if (!head->changes && head->first == 0) Clear();
    ReadValuesByFieldsRows(body, length, count, [this](int32_t id, const float* values) { Put(id, values); });
    if (!head->changes && head->last()) m_bComplete = true;
    m_bAnswerDone = head->last();
    return true;
}

int MarketValuesFeed::Column(int16_t field) const {
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : static_cast<int>(it - m_fields.begin());
}

std::optional<size_t> MarketValuesFeed::RowOf(LONG id) const {
    const auto it = m_rowOf.find(id);
    if (it == m_rowOf.end()) return std::nullopt;
    return it->second;
}

std::vector<size_t> MarketValuesFeed::TakeChanged() {
    for (size_t row : m_changed) m_changedFlag[row] = 0;
    return std::exchange(m_changed, {});
}

void MarketValuesFeed::Put(LONG id, const float* values) {
    const size_t n = m_fields.size();
    const auto [it, added] = m_rowOf.try_emplace(id, m_ids.size());
    const size_t row = it->second;
    if (added) {
        m_ids.push_back(id);
        const CStock* stock = g_MyGetStock(id);
        m_types.push_back(stock ? stock->m_dwType : 0);
        m_values.insert(m_values.end(), values, values + n);
        m_changedFlag.push_back(0);
        ++m_nLayout;
        MarkChanged(row);
        return;
    }
    float* held = m_values.data() + row * n;
    // Compared as bits: a value that stays NaN is no change.
    if (std::memcmp(held, values, n * sizeof(float)) == 0) return;
    std::memcpy(held, values, n * sizeof(float));
    MarkChanged(row);
}

void MarketValuesFeed::Clear() {
    m_ids.clear();
    m_types.clear();
    m_values.clear();
    m_rowOf.clear();
    m_changedFlag.clear();
    m_changed.clear();
    m_bComplete = false;
    ++m_nLayout;
}

void MarketValuesFeed::MarkChanged(size_t row) {
    if (m_changedFlag[row]) return;
    m_changedFlag[row] = 1;
    m_changed.push_back(row);
}

}  // namespace datalink
