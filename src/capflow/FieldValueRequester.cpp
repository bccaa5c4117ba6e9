#include "src/capflow/FieldValueRequester.h"

#include "src/capflow/FundFlowWire.h"

#include "src/appstate/ControlId.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/stockdb/Stock.h"

#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>
#include <vector>

StatFieldEntry g_statFieldTable[kStatFieldCount];

namespace {

int Truncated(double v) {
    return platform::CheckedTruncate<int>(v).value_or(0);
}

}  // namespace

CFieldValueRequester::CFieldValueRequester() : m_dwDataId(static_cast<DWORD>(g_MyGetControlID())) {}

void CFieldValueRequester::RequestValues(LONG stockId) {
    std::vector<int16_t> ids;
    for (const StatFieldEntry& e : g_statFieldTable) ids.push_back(e.field);
    capflow::Send(m_dwDataId, kFieldValueType, capflow::EncodeFieldRequest(stockId, ids));
}

bool CFieldValueRequester::ProcValues(CStock* stock, tagMfStatData* record) {
    CCommData* slot = datalink::TakeReply(capflow::QuoteSession(), m_dwDataId);
    if (!slot || !stock) return false;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    capflow::FieldReply reply;
    if (!capflow::ReadFieldReply(slot->m_pRecvBuf, length, kStatFieldCount, reply)) return false;
    if (reply.stockId != stock->GetID()) {
        OutputDebugString("capflow: statistics values of another stock, dropped");
        return false;
    }
    for (int i = 0; i < kStatFieldCount; ++i) {
        const float v = reply.values[static_cast<size_t>(i)];
        StatFieldEntry& e = g_statFieldTable[i];
        if (e.field >= 0 && e.field < 200) stock->m_fValue[e.field] = v;
        e.value = v;
    }
    if (record) {
        record->extra1 = Truncated(g_statFieldTable[32].value);
        record->extra2 = Truncated(g_statFieldTable[33].value);
        for (int i = 0; i < 32; ++i) record->values[i] = g_statFieldTable[i].value;
    }
    return true;
}

void CFieldValueRequester::CancelRequest() {
    capflow::Cancel(m_dwDataId);
}
