#include "src/pickpool/OptPoolModule.h"

#include "src/pickpool/OptPoolBlockList.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/PoolStockFile.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/TabCtrl.h"

COptPoolModule::COptPoolModule(int kind) : m_nKind(kind) {}

COptPoolModule::~COptPoolModule() {
    StopModuleMessages();
    if (GetSafeHwnd()) DestroyWindow();
    // The list tabs of a page share the component tab's table: the sharing tabs go first.
    for (auto it = m_tabs.rbegin(); it != m_tabs.rend(); ++it) delete *it;
    m_tabs.clear();
}

int COptPoolModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    COptPool_detail_table* shared = nullptr;
    if (m_nKind == 0 || m_nKind == 1) {
        m_pBlockList = new COptPool_BlockListMode("板块分析");
        m_pBlockList->m_pView = m_pView;
        m_pBlockList->Create(CRect(0, 0, 0, 0), this, pickpool::kTabWindowId);
        m_tabs.push_back(m_pBlockList);
        m_pCurrentTab = m_pBlockList;
        m_pComponentTab = new COptPool_StockListMode("成分股分析", true, this, m_pView);
        m_pComponentTab->m_caption = "成分股股票池,请从板块分析单击选择";
        m_tabs.push_back(m_pComponentTab);
        shared = m_pComponentTab->GetTable();
    }
    auto addPool = [&](const char* name, bool allDates) {
        COptPool_servicer_stocklist* list = nullptr;
        if (shared) {
            list = new COptPool_servicer_stocklist(name, allDates, false, this, m_pView);
            list->AttachTable(shared);
        } else {
            list = new COptPool_servicer_stocklist(name, allDates, true, this, m_pView);
            shared = list->GetTable();
            list->ShowInTable();
        }
        list->m_caption = name;
        m_tabs.push_back(list);
    };
    if (m_nKind == 0 || m_nKind == 2) addPool("短线股票池", true);
    if (m_nKind == 0 || m_nKind == 3) addPool("近期股票池", false);

    m_strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, pickpool::kStripId);
    m_strip.ModifyStyle(0, 0x20);
    m_strip.SetDirection(1);
    m_strip.SetTabColor(g_MyUiColor[0], g_MyUiColor[19]);
    m_strip.SetTabBtnTextColor(g_MyUiColor[21], g_MyUiColor[21]);
    if (m_pChildView) m_strip.SetFont(&m_pChildView->m_fontSong12);
    for (size_t i = 0; i < m_tabs.size(); ++i) m_strip.InsertItem(static_cast<int>(i), m_tabs[i]->m_name);
    if (!m_tabs.empty()) m_pCurrentTab = m_tabs.front();
    m_strip.SetCurSel(0);
    RequestPoolFile();
    return 0;
}

void COptPoolModule::OnDestroy() {
    if (g_MyThreadDownFileWebData && GetSafeHwnd())
        g_MyThreadDownFileWebData->RemoveDownLoadFileToList_GetFileByPath(GetSafeHwnd());
    CModuleWnd::OnDestroy();
}

void COptPoolModule::Layout() {
    if (!GetSafeHwnd()) return;
    CRect r;
    GetClientRect(&r);
    if (m_nKind == 0 || m_nKind == 1) {
        m_strip.MoveWindow(r.left, r.top, r.Width(), pickpool::kTabStripHeight - r.top, TRUE);
        r.top = pickpool::kTabStripHeight;
    }
    if (!m_pCurrentTab) return;
    if (r.top < r.bottom) {
        m_pCurrentTab->MoveTo(r.left, r.top, r.right, r.bottom);
    } else {
        m_pCurrentTab->MoveTo(0, 0, 0, 0);
    }
}

void COptPoolModule::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    Layout();
}

void COptPoolModule::RequestData() {
    if (GetSafeHwnd()) SetTimer(pickpool::kPoolFileTimer, pickpool::kPoolFilePeriod, nullptr);
    if (m_pCurrentTab) m_pCurrentTab->RequestData();
}

void COptPoolModule::RemoveData(int nFlag) {
    if (GetSafeHwnd()) KillTimer(pickpool::kPoolFileTimer);
    for (COptPool_tab_moudleBase* tab : m_tabs) tab->RemoveData(nFlag);
}

void COptPoolModule::ProcData(int nFlag) {
    if (m_pCurrentTab) m_pCurrentTab->ProcData(nFlag);
}

void COptPoolModule::OnTabChanged() {
    const int i = m_strip.GetCurSel();
    if (i < 0 || i >= static_cast<int>(m_tabs.size())) return;
    COptPool_tab_moudleBase* block = m_pBlockList;
    if (m_pCurrentTab && (m_pCurrentTab == block || m_tabs[static_cast<size_t>(i)] == block))
        m_pCurrentTab->MoveTo(0, 0, 0, 0);
    if (m_pCurrentTab) m_pCurrentTab->RemoveData(0);
    m_pCurrentTab = m_tabs[static_cast<size_t>(i)];
    m_pCurrentTab->RequestData();
    Layout();
    m_pCurrentTab->ShowInTable();
}

LRESULT COptPoolModule::OnBlockChosen(CGroup* group) {
    if (!group || !m_pComponentTab) return 0;
    if (m_pCurrentTab) m_pCurrentTab->MoveTo(0, 0, 0, 0);
    m_pComponentTab->LoadFromGroup(group);
    m_pCurrentTab = m_pComponentTab;
    m_pComponentTab->m_caption = group->m_strClassName + "/" + group->m_strGroupName;
    Layout();
    if (m_strip.GetSafeHwnd()) {
        m_strip.SetCurSel(1);
        m_strip.Invalidate();
    }
    m_pComponentTab->ShowInTable();
    m_pComponentTab->RequestData();
    return 0;
}

void COptPoolModule::RequestPoolFile() {
    if (!g_MyThreadDownFileWebData || !GetSafeHwnd()) return;
    const CString local = PoolStockFile::GetLocalPath();
    LONG size = 0, time = 0;
    CModule::GetLocalFileInfo(local, size, time);
    g_MyThreadDownFileWebData->AddDownLoadFileToList_GetFileByPath(
        GetSafeHwnd(), PoolStockFile::GetServerPath(), local, size, time, 1, false, false, 0);
}

void COptPoolModule::OnPoolFileDownloaded(const char* path, int result) {
    if (!path || result != 1) return;
    PoolStockFile::Instance().Reload();
    for (COptPool_tab_moudleBase* tab : m_tabs) tab->Reload();
    // The shared table shows the list the strip has chosen, not the list rebuilt last.
    if (m_pCurrentTab && m_pCurrentTab != static_cast<COptPool_tab_moudleBase*>(m_pBlockList))
        m_pCurrentTab->ShowInTable();
}

void COptPoolModule::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == pickpool::kPoolFileTimer) RequestPoolFile();
    CModuleWnd::OnTimer(nIDEvent);
}

const platform::ui::MessageTable* COptPoolModule::GetMessageTable() const {
    using Map = platform::ui::MessageMap<COptPoolModule>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&COptPoolModule::OnStripChanged>(pickpool::kStripId, TCN_SELCHANGE),
        Map::Message<&COptPoolModule::OnBlockChosenMessage>(pickpool::kBlockChosenMessage),
        Map::Message<&COptPoolModule::OnDownloadMessage>(kMsgDownLoadFileComplete),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void COptPoolModule::OnStripChanged(NMHDR*, LRESULT*) {
    OnTabChanged();
}

LRESULT COptPoolModule::OnBlockChosenMessage(WPARAM wParam, LPARAM) {
    return OnBlockChosen(reinterpret_cast<CGroup*>(wParam));
}

LRESULT COptPoolModule::OnDownloadMessage(WPARAM wParam, LPARAM lParam) {
    OnPoolFileDownloaded(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
    return 0;
}
