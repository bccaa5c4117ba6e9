#include "src/quoteviews/LayoutJoins.h"

#include "src/panelbase/PanelView.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/LayoutPage.h"
#include "src/quoteviews/LayoutSaveDlg.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/widgets/SplitBar.h"

#include "platform/afx/Dialog.h"

namespace quoteviews {

namespace {

// The page's pane area: below its tab strip while the strip shows.
CRect PageTreeArea(CPanelView* owner) {
    if (auto* page = dynamic_cast<CLayoutPage*>(owner)) return page->get_tree_rect();
    CRect client;
    owner->GetClientRect(&client);
    return client;
}

template <class Fn>
void ForEachUnit(LAYOUT_UNIT* unit, Fn&& fn) {
    if (!unit) return;
    fn(unit);
    ForEachUnit(unit->left, fn);
    ForEachUnit(unit->right, fn);
}

// The second child before the first, as the page hands pane messages on.
void CollectPanes(LAYOUT_UNIT* unit, std::vector<CPanelView*>& panes) {
    if (!unit) return;
    if (unit->view && unit->is_wnd) panes.push_back(unit->view);
    CollectPanes(unit->right, panes);
    CollectPanes(unit->left, panes);
}

class BiTreeAdapter final : public ILayoutTree {
public:
    BiTreeAdapter() { m_tree.pane_area = PageTreeArea; }

    CLayoutBiTree& Tree() { return m_tree; }

    void SetOwner(CLayoutView* owner) override {
        m_tree.owner = owner;
        // Bars made before the owner was known draw on it from now on.
        ForEachUnit(m_tree.GetRootNode(), [owner](LAYOUT_UNIT* unit) {
            if (unit->split_bar) unit->split_bar->m_pWnd = owner;
        });
    }

    int Load(const CString& path) override { return m_tree.Load(path.GetString()); }
    int Save(const CString& path, const CString& shortcut) override {
        return m_tree.Save(path.GetString(), shortcut.GetString());
    }
    int DelAllSubNode() override { return m_tree.DelAllSubNode(); }

    void ShowTreeNode(BOOL show, LONG stockId) override { m_tree.ShowTreeNode(show != FALSE, stockId); }
    void Size(int left, int top, int right, int bottom) override { m_tree.Size(left, top, right, bottom); }
    void Draw(CDC* dc) override { m_tree.Draw(dc); }

    void RequestData() override { m_tree.RequestData(); }
    void RemoveData(int flag) override { m_tree.RemoveData(flag); }
    void ProcData(int flag) override { m_tree.ProcData(flag); }
    void SetStockID(LONG stockId) override { m_tree.SetStockID(stockId); }
    int Input(CString text) override { return m_tree.Input(text); }
    int ChangeGroup(const char* className, const char* groupName, LONG stockId) override {
        return m_tree.ChangeGroup(className, groupName, stockId);
    }

    LAYOUT_UNIT* FindNode(CPoint pt) override { return m_tree.FindNode(pt.x, pt.y); }
    UINT GetChartType(LAYOUT_UNIT* unit) override { return unit ? unit->chart_type : 0; }
    int GetModuleID(LAYOUT_UNIT* unit) override { return unit ? unit->module_id : 1; }
    CRect GetUnitRect(LAYOUT_UNIT* unit) override { return unit ? CRect(unit->rect) : CRect(); }
    bool IsEmptyRoot(LAYOUT_UNIT* unit) override {
        return unit && unit == m_tree.GetRootNode() && !unit->view && !unit->left && !unit->right;
    }
    int InsertNode(LAYOUT_UNIT* unit, int position) override {
        if (position < LAYOUT_INSERT_LEFT || position > LAYOUT_INSERT_BOTTOM) return 0;
        return m_tree.InsertNode(unit, static_cast<EM_LAYOUT_INSERTPOS>(position));
    }
    int DelNode(LAYOUT_UNIT* unit) override { return m_tree.DelNode(unit); }
    int SetNodeChart(LAYOUT_UNIT* unit, UINT code) override { return m_tree.SetNodeChart(unit, code); }
    void SetNodeModule(LAYOUT_UNIT* unit, int group) override { m_tree.SetNodeModule(unit, group); }
    void ClearActive() override {
        ForEachUnit(m_tree.GetRootNode(), [](LAYOUT_UNIT* unit) { unit->active = 0; });
    }
    void SetActive(LAYOUT_UNIT* unit) override {
        if (unit) unit->active = 1;
    }
    std::vector<CPanelView*> WindowPanes() override {
        std::vector<CPanelView*> panes;
        CollectPanes(m_tree.GetRootNode(), panes);
        return panes;
    }

    void MouseMove(CPoint pt) override { m_tree.MouseMove(pt.x, pt.y); }
    void LButtonDown(CPoint pt) override { m_tree.LButtonDown(pt.x, pt.y); }
    void LButtonUp(CPoint pt) override { m_tree.LButtonUp(pt.x, pt.y); }
    void LButtonDblClk(CPoint pt) override { m_tree.LButtonDblClk(pt.x, pt.y); }
    void MouseLeave(CPoint pt) override { m_tree.MouseLeave(pt.x, pt.y); }
    void KeyDown(UINT key) override { m_tree.KeyDown(key); }
    void KeyUp(UINT key) override { m_tree.KeyUp(key); }
    void MouseWheel(UINT flags, short delta, CPoint pt) override { m_tree.MouseWheel(flags, delta, pt); }

private:
    CLayoutBiTree m_tree;
};

// One leaf of a tree as the pane factory sees it. The factory makes the pane's window itself
// (with this tree's owner and next id), so SetPane only files a made pane in the unit.
class UnitPaneSite final : public ILayoutPaneSite {
public:
    UnitPaneSite(CLayoutBiTree& tree, LAYOUT_UNIT* unit) : m_tree(tree), m_unit(unit) {}

    CPanelView* GetPane() override { return m_unit->view; }
    UINT GetChartType() override { return m_unit->chart_type; }
    CRect GetRect() override { return CRect(m_unit->rect); }
    void SetPane(CPanelView* pane, UINT code) override {
        if (pane != m_unit->view) {
            m_tree.DelNodeChart(m_unit);
            m_unit->view = pane;
            m_unit->is_wnd = pane ? 1 : 0;
        }
        m_tree.SetUnitChart(m_unit, code);
    }
    void DestroyPane() override { m_tree.DelNodeChart(m_unit); }
    CWnd* GetOwner() override { return m_tree.owner; }
    LONG GetTreeStockID() override { return m_tree.stock_id; }
    void SetTreeStockID(LONG id) override { m_tree.stock_id = id; }
    int NextChildID() override { return m_tree.next_child_id++; }

private:
    CLayoutBiTree& m_tree;
    LAYOUT_UNIT* m_unit;
};

class SaveDialogRunner final : public ILayoutSaveDialog {
public:
    bool Run(CString& name, CString& shortcut, bool rename) override {
        CLayoutSavedlg dialog;
        dialog.m_strName = name;
        dialog.m_nRename = rename ? 1 : 0;
        if (dialog.DoModal() != IDOK) return false;
        name = dialog.m_strName;
        shortcut = dialog.m_strShortcut;
        return true;
    }
};

}  // namespace

std::unique_ptr<ILayoutTree> MakeLayoutTree() {
    return std::make_unique<BiTreeAdapter>();
}

std::unique_ptr<ILayoutSaveDialog> MakeLayoutSaveDialog() {
    return std::make_unique<SaveDialogRunner>();
}

int MakeNodeChart(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code) {
    if (!unit) return 0;
    UnitPaneSite site(tree, unit);
    return SetNodeChart(&site, code);
}

CLayoutBiTree* BiTreeOf(ILayoutTree* tree) {
    auto* adapter = dynamic_cast<BiTreeAdapter*>(tree);
    return adapter ? &adapter->Tree() : nullptr;
}

void InstallLayoutJoins() {
    LayoutPageHooks& hooks = TheLayoutPageHooks();
    hooks.makeTree = MakeLayoutTree;
    hooks.makeSaveDialog = MakeLayoutSaveDialog;
    SetNodeChartMaker(MakeNodeChart);
}

}  // namespace quoteviews
