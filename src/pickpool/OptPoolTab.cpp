#include "src/pickpool/OptPoolTab.h"

#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/OptPoolDetailTable.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/StockStyleCache.h"
#include "src/blocksets/Group.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>

namespace {

CClientSocket* QuoteSession() {
    return CModule::m_pChildView ? &CModule::m_pChildView->m_DataSocket : nullptr;
}

void LoadStyleLists() {
    pickpool::PoolStyleBuffer().load_style_str("风格");
    pickpool::PoolStyleBuffer().load_style_str("概念");
}

}  // namespace

// ---- COptPool_tab_moudleBase ------------------------------------------------------------------

COptPool_tab_moudleBase::COptPool_tab_moudleBase(CString name, bool createTable, CWnd* parent,
                                                 CPanelView* ownerView)
    : m_name(name), m_dataId(g_MyGetControlID()), m_ownsTable(createTable) {
    if (!createTable) return;
    m_table = new COptPool_detail_table;
    m_table->m_pView = ownerView;
    if (parent && parent->GetSafeHwnd()) m_table->Create(CRect(0, 0, 0, 0), parent, pickpool::kTabWindowId);
}

COptPool_tab_moudleBase::~COptPool_tab_moudleBase() {
    if (m_ownsTable) {
        if (m_table && m_table->GetSafeHwnd()) m_table->DestroyWindow();
        delete m_table;
    }
    // A shared table belongs to another tab of the same page and goes with the page.
}

void COptPool_tab_moudleBase::RequestData() {
    m_fieldIds.assign(std::begin(pickpool::kRowFields), std::end(pickpool::kRowFields));
    const std::string body =
        datalink::ValuesByFieldsBody(m_fieldIds.data(), static_cast<int>(m_fieldIds.size()));
    datalink::SendRequest(QuoteSession(), static_cast<DWORD>(m_dataId), datalink::kValuesByFieldsType, body);
}

void COptPool_tab_moudleBase::RemoveData(int flag) {
    if (flag == 0) return;
    datalink::CancelRequest(QuoteSession(), static_cast<DWORD>(m_dataId));
}

void COptPool_tab_moudleBase::ProcData(int) {
    CCommData* slot = datalink::TakeReply(QuoteSession(), static_cast<DWORD>(m_dataId));
    if (!slot) return;
    TakeReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

bool COptPool_tab_moudleBase::TakeReply(const char* body, size_t length) {
    if (m_fieldIds.empty()) return false;
    if (!datalink::ReadValuesByFieldsReply(body, length, m_fieldIds.data(),
                                           static_cast<int>(m_fieldIds.size())))
        return false;
    CopyLiveValues();
    if (m_table) m_table->Refresh();
    return true;
}

void COptPool_tab_moudleBase::CopyLiveValues() {
    for (std::vector<PoolRow>* list : {&m_shownRows, &m_allRows}) {
        for (PoolRow& row : *list) {
            CStock* stock = g_MyGetStock(row.stockId);
            if (!stock) continue;
            row.rise = stock->m_fValue[63];
            row.turnover = stock->m_fValue[71];
            row.volumeRatio = stock->m_fValue[61];
            row.longShort = static_cast<int8_t>(pickpool::TruncateToInt(stock->m_fValue[53]));
            row.stage = stock->m_fValue[54];
        }
    }
}

void COptPool_tab_moudleBase::MoveTo(int left, int top, int right, int bottom) {
    if (!m_table || !m_table->GetSafeHwnd()) return;
    m_table->MoveWindow(left, top, right - left, bottom - top, TRUE);
    m_table->Invalidate();
}

void COptPool_tab_moudleBase::Reload() {}

void COptPool_tab_moudleBase::ApplyFilter(CDetailTable_FilterBtn* button) {
    if (!button) return;
    m_shownRows.clear();
    for (const PoolRow& row : m_allRows)
        if (button->FilterRow(&row)) m_shownRows.push_back(row);
    ShowInTable();
}

void COptPool_tab_moudleBase::AttachTable(COptPool_detail_table* table) {
    if (table == m_table) return;
    if (m_ownsTable && m_table) {
        if (m_table->GetSafeHwnd()) m_table->DestroyWindow();
        delete m_table;
    }
    m_ownsTable = false;
    m_table = table;
    if (m_table && m_table->GetSafeHwnd()) m_table->Refresh();
}

void COptPool_tab_moudleBase::ShowInTable() {
    if (!m_table || !m_table->GetSafeHwnd()) return;
    m_table->SetSource(this);
    m_table->Refresh();
}

// ---- COptPool_StockListMode -------------------------------------------------------------------

COptPool_StockListMode::COptPool_StockListMode(CString name, bool createTable, CWnd* parent,
                                               CPanelView* ownerView)
    : COptPool_tab_moudleBase(name, createTable, parent, ownerView) {}

COptPool_StockListMode::~COptPool_StockListMode() = default;

void COptPool_StockListMode::LoadFromGroup(CGroup* group) {
    if (!group) return;
    m_shownRows.clear();
    LoadStyleLists();
    const int count = static_cast<uint16_t>(group->m_arrStock.GetSize());
    for (int i = 0; i < count; ++i)
        if (CStock* stock = group->m_arrStock[i]) BuildPoolRow(m_shownRows, stock);
    m_allRows = m_shownRows;
    if (m_table) m_table->ApplyFilter(m_table->GetCurrentFilter());
}

void COptPool_StockListMode::Reload() {
    for (PoolRow& row : m_shownRows) ApplyPoolRecord(row);
    for (PoolRow& row : m_allRows) ApplyPoolRecord(row);
}

// ---- COptPool_servicer_stocklist --------------------------------------------------------------

COptPool_servicer_stocklist::COptPool_servicer_stocklist(CString name, bool allDates, bool createTable,
                                                         CWnd* parent, CPanelView* ownerView)
    : COptPool_tab_moudleBase(name, createTable, parent, ownerView), m_bAllDates(allDates) {
    Reload();
}

COptPool_servicer_stocklist::~COptPool_servicer_stocklist() = default;

void COptPool_servicer_stocklist::Reload() {
    m_shownRows.clear();
    m_allRows.clear();
    LoadStyleLists();
    if (const std::vector<PoolStockRecord>* records = PoolStockFile::Instance().GetRecords()) {
        // Copied: building rows looks records up again, and nothing may change the cache meanwhile.
        const std::vector<PoolStockRecord> copy = *records;
        for (const PoolStockRecord& r : copy) {
            CStock* stock = g_MyGetStock(r.stockId);
            if (!stock || stock->IsIndex() || stock->IsFund()) continue;
            if (r.selectDate == 0) continue;
            if (!m_bAllDates && r.selectDate != g_MyCurTradeDate) continue;
            BuildPoolRow(m_shownRows, stock);
        }
    }
    m_allRows = m_shownRows;
    if (m_table) m_table->ApplyFilter(m_table->GetCurrentFilter());
    ShowInTable();
}
