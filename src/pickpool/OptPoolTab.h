#pragma once
// The tabs of a stock-pool page: COptPool_tab_moudleBase holds a pool list (every row and the
// rows the current filter shows), subscribes the live values of its rows (request 2118: rise,
// turnover, volume ratio, long/short state, pattern stage) and links to the detail table that
// shows it. COptPool_StockListMode is the component-stock tab (the members of a chosen block);
// COptPool_servicer_stocklist the short-term and recent pools built from the pool file.
//
// User-interface thread only.

#include "src/pickpool/PoolStockFile.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CDetailTable_FilterBtn;
class COptPool_detail_table;
class CGroup;
class CPanelView;
class CWnd;

namespace pickpool {
// Control id of a pool page's tab windows.
constexpr UINT kTabWindowId = 121;
// The live-value fields of a pool list, in request order.
constexpr int16_t kRowFields[] = {63, 71, 61, 53, 54};
}  // namespace pickpool

class COptPool_tab_moudleBase {
public:
    // With createTable the tab makes its own detail table as child 121 of parent (empty
    // rectangle), whose pane messages come from ownerView.
    COptPool_tab_moudleBase(CString name, bool createTable, CWnd* parent, CPanelView* ownerView);
    virtual ~COptPool_tab_moudleBase();
    COptPool_tab_moudleBase(const COptPool_tab_moudleBase&) = delete;
    COptPool_tab_moudleBase& operator=(const COptPool_tab_moudleBase&) = delete;

    // Sends the live-value request on the child view's quote session.
    virtual void RequestData();
    // Cancels it when flag is non-zero.
    virtual void RemoveData(int flag);
    // Reads a reply: values into the stock table, then into the rows; refreshes the table.
    virtual void ProcData(int flag);
    // Moves the table window (when there is one) and repaints it.
    virtual void MoveTo(int left, int top, int right, int bottom);
    // Rebuilds the rows (nothing here).
    virtual void Reload();

    // Shown rows := the rows of all rows that the button passes, then ShowInTable. Null: nothing.
    void ApplyFilter(CDetailTable_FilterBtn* button);
    // Takes another table (deleting an owned one); refreshes it.
    void AttachTable(COptPool_detail_table* table);
    // Makes this tab the table's source.
    void ShowInTable();
    COptPool_detail_table* GetTable() const { return m_table; }

    // The reply reader, without the slot (tests give bodies directly): false when dropped.
    bool TakeReply(const char* body, size_t length);
    // Copies the live values of the stock table into the rows.
    void CopyLiveValues();

    CString m_name;
    CString m_caption;
    std::vector<PoolRow> m_shownRows;
    std::vector<PoolRow> m_allRows;
    int32_t m_dataId = 0;
    std::vector<int16_t> m_fieldIds;
    COptPool_detail_table* m_table = nullptr;
    bool m_ownsTable = false;
};

class COptPool_StockListMode : public COptPool_tab_moudleBase {
public:
    COptPool_StockListMode(CString name, bool createTable, CWnd* parent, CPanelView* ownerView);
    ~COptPool_StockListMode() override;

    // Rows of the group's member stocks; then the table applies its current filter. Null: nothing.
    void LoadFromGroup(CGroup* group);
    // The pool file's values into every row again (no refilter, no repaint).
    void Reload() override;
};

class COptPool_servicer_stocklist : public COptPool_tab_moudleBase {
public:
    COptPool_servicer_stocklist(CString name, bool allDates, bool createTable, CWnd* parent,
                                CPanelView* ownerView);
    ~COptPool_servicer_stocklist() override;

    // Rows of the pool file's stocks (no index, no fund, a selection date; only today's when
    // not all dates), then the table applies its filter and shows this list.
    void Reload() override;

    bool m_bAllDates = true;
};
