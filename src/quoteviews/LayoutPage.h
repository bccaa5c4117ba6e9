#pragma once
// CLayoutPage: the custom-layout page (view type 9), registered under the class name
// "CLayoutView". It shows one layout tree at a time below a tab strip of the user's saved
// layouts, offers the right-button editing menu (pane type, split, delete, link group, save,
// rename, delete layout), keeps the trees of layouts shown earlier in two caches (user and
// system layouts) so switching back is instant, remembers the order of the visited tabs, and
// turns the panes' row clicks into stock or group switches of the linked panes.
//
// Modes: running (running flag 1: after construction, Load and every save) and editing (0,
// after new_layout): only editing mode has the right-button menu. Kinds: a user layout (tab
// strip shown while g_show_layoutview_bar is set) or a system layout (no tab strip; save,
// rename and delete do nothing).
//
// Messages to the main frame (g_Skinshell): 1380 posted after a save, rename or delete from the
// menu; 1381 sent when tab 0 is picked (wParam the strip's screen left, lParam its bottom);
// WM_COMMAND 2000 + tab index sent to open a saved layout.
//
// Messages handled: WM_CREATE, WM_DESTROY, WM_PAINT, WM_SIZE, WM_MOUSEMOVE, WM_LBUTTONDBLCLK,
// WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_KEYDOWN, WM_KEYUP, WM_MOUSELEAVE and
// TCN_SELCHANGE from the tab strip (id 1). PreTranslateMessage sees the presses of every pane.

#include "src/appstate/CommandIds.h"
#include "src/panelbase/CommandPage.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/quoteviews/LayoutPageTree.h"
#include "src/shellhost/LayoutView.h"

#include <list>
#include <memory>
#include <utility>
#include <vector>

class CMenu;
class CTabWnd;

namespace quoteviews {

// Main-frame messages of the layout page.
constexpr UINT kLayoutListChangedMsg = 1380;
constexpr UINT kLayoutMenuMsg = 1381;
constexpr UINT kOpenLayoutCommandBase = 2000;
// The page's own command: the interval statistics of a layout.
constexpr UINT kLayoutStatCommand = appstate::kCmdRangeStatsFunds;
// Height of the tab strip; the panes begin one pixel below its line.
constexpr int kLayoutTabHeight = 21;
constexpr int kLayoutPaneTop = 22;
// Tab history: trimmed from this many entries by kHistoryTrim.
constexpr size_t kHistoryLimit = 20;
constexpr size_t kHistoryTrim = 10;

// Editing-menu command ids besides the pane type codes.
enum LayoutMenuCommand : UINT {
    kInsertLeft = 100,
    kInsertRight = 101,
    kInsertTop = 102,
    kInsertBottom = 103,
    kDeleteUnit = 104,
    kDeleteAllUnits = 105,
    kSaveLayout = 106,
    kRenameLayout = 107,
    kDeleteLayout = 108,
    kGroupBase = 200,  // 201..205: link groups 1..5
};

// What the editing menu shows for its target.
struct LayoutMenuState {
    UINT chartType = 0;
    int moduleId = 1;
    bool unitDeletable = true;  // false for the root holding no pane
    bool named = false;         // the layout has a name
};

}  // namespace quoteviews

class CLayoutPage : public CLayoutView, public CCustomLayoutPage, public CCommandPage {
public:
    CLayoutPage();
    ~CLayoutPage() override;

    // ---- exported operations ----
    // Shows a layout: from its cache when it was shown before, else read from the file.
    int Load(CString path, CString name, bool system);
    // Saves the layout shown; with saveAs, or for a new layout, asks for name and shortcut.
    void OnSaveLayout(bool saveAs);
    void OnRenameLayout() override;
    // The same two, true when a file was written.
    bool SaveLayout(bool saveAs);
    bool RenameLayout();
    // Deletes the layout shown after confirmation; true when deleted.
    bool DeleteLayout();
    void new_layout() override;
    bool is_new_layout() override { return m_bNewLayout; }
    void update_layout_tab() override;
    bool roll_back_view();
    bool is_need_show_bar() const;
    CRect get_tree_rect();

    // ---- CCommandPage ----
    // The layout's statistics command and the intraday and K-line charts' commands: the child
    // view hands them to the page, which keeps them inside the layout.
    bool is_can_deal_common_id(UINT id) override;

    // ---- CCustomLayoutPage ----
    int Load(CString path, CString name, int fixed) override { return Load(path, name, fixed != 0); }
    void OnSaveLayout(int newLayout) override { OnSaveLayout(newLayout != 0); }
    int OnDelLayout() override { return DeleteLayout() ? 1 : 0; }
    bool IsFixed() override { return m_bSystem; }
    CString LayoutName() override { return m_strName; }

    // ---- CPanelView ----
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;

    // ---- CWnd ----
    // The page's own table; every other command routed here ends here too.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Fills menu with the editing menu for a target, in the order the user sees it.
    static void BuildEditMenu(CMenu* menu, const quoteviews::LayoutMenuState& state);
    // Carries out an editing-menu command on a unit (0: nothing chosen).
    void DoMenuCommand(UINT id, LAYOUT_UNIT* target);

    // ---- state read by tests and the terminal ----
    quoteviews::ILayoutTree* Tree() const { return m_pTree.get(); }
    CTabWnd* TabStrip() const { return m_pTab.get(); }
    const CString& Name() const { return m_strName; }
    bool IsSystem() const { return m_bSystem; }
    const std::vector<int>& History() const { return m_arrHistory; }
    size_t CachedCount(bool system) const { return (system ? m_SystemCache : m_UserCache).size(); }

protected:
    // ---- CWnd overrides ----
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnLayoutStatistics();
    // The tab strip's selection change opens the layout of the tab picked.
    void OnTabStripChange(NMHDR* pNMHDR, LRESULT* pResult);

    using Cache = std::list<std::pair<std::unique_ptr<quoteviews::ILayoutTree>, CString>>;

    std::unique_ptr<quoteviews::ILayoutTree> NewTree();
    // The shortcut of the layout list's entry with that exact name, empty if none.
    static CString ShortcutOf(const CString& name);
    // True when the start-up layout setting names this layout.
    bool IsEntryLayout() const;
    static CString LayoutPath(const CString& name);
    void Relayout();
    void OnTabPicked(int index);
    void RunEditMenu(CPoint client);
    void SwitchByRow(const ST_PANEVIEW_ROW* row);

    CWnd* m_pChildView = nullptr;
    std::unique_ptr<quoteviews::ILayoutTree> m_pTree;
    CString m_strName;
    bool m_bNewLayout = false;
    std::unique_ptr<CTabWnd> m_pTab;
    Cache m_UserCache;
    Cache m_SystemCache;
    bool m_bSystem = false;
    std::vector<int> m_arrHistory;
    bool m_bHistoryReseeded = false;
    bool m_bTrackingLeave = false;
    CRect m_rcPanes;
};
