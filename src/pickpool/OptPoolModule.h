#pragma once
// COptPoolModule: the window that makes a stock-pool page: a tab strip across the top and the
// window of the current tab below it. Kind 0 has the tabs "板块分析", "成分股分析", "短线股票池"
// and "近期股票池"; kind 1 the first two; kind 2 only "短线股票池" and kind 3 only "近期股票池"
// (kinds 2 and 3 show no strip). The list tabs of a page share one detail table.
//
// The module keeps the pool file fresh: it asks the data server for it when created and every
// 30 seconds while its page requests data (timer 1), and rebuilds its tabs when a download it
// asked for brings a new file (message 7024, result 1). A block chosen on the block list (1025,
// wParam the CGroup*) fills the component tab and shows it.

#include "src/panelbase/ModuleWnd.h"

#include "src/widgets/TabWnd.h"

#include <vector>

class CGroup;
class COptPool_BlockListMode;
class COptPool_StockListMode;
class COptPool_tab_moudleBase;

namespace pickpool {
constexpr UINT kStripId = 2;
constexpr UINT_PTR kPoolFileTimer = 1;
constexpr UINT kPoolFilePeriod = 30000;
constexpr int kTabStripHeight = 22;
}  // namespace pickpool

class COptPoolModule : public CModuleWnd {
public:
    explicit COptPoolModule(int kind);
    ~COptPoolModule() override;

    // CModule overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;

    // A block was chosen: its members on the component tab, which becomes current.
    LRESULT OnBlockChosen(CGroup* group);
    // The user chose tab i on the strip.
    void OnTabChanged();
    // Queues the pool-file download for this window (when the web-data downloader exists).
    void RequestPoolFile();
    // A finished pool-file download: result 1 reloads the file and rebuilds every tab.
    void OnPoolFileDownloaded(const char* path, int result);
    void Layout();

    const std::vector<COptPool_tab_moudleBase*>& Tabs() const { return m_tabs; }
    COptPool_tab_moudleBase* CurrentTab() const { return m_pCurrentTab; }
    COptPool_StockListMode* ComponentTab() const { return m_pComponentTab; }
    COptPool_BlockListMode* BlockList() const { return m_pBlockList; }
    CTabWnd& Strip() { return m_strip; }
    int Kind() const { return m_nKind; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnStripChanged(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnBlockChosenMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadMessage(WPARAM wParam, LPARAM lParam);

private:
    std::vector<COptPool_tab_moudleBase*> m_tabs;  // owned
    COptPool_tab_moudleBase* m_pCurrentTab = nullptr;
    COptPool_StockListMode* m_pComponentTab = nullptr;
    COptPool_BlockListMode* m_pBlockList = nullptr;
    CTabWnd m_strip;
    int m_nKind = 0;
};
