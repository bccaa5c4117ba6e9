#pragma once
// CDuiEmbedFormulaWnd: the formula tree docked beside the child view's pages, a kit window on
// the skin "DuiEmbedFormulaWnd.xml" (a tree "tree_formula", a button "closebtn", default
// attribute lists "TreeNode", "node1" for groups and "node2" for formulas). It lists the
// editable technical indicators of the registry in the nine indicator groups, each labelled
// "name description(系统)" or "(用户)" with its name as user data. Clicking a formula sends the
// period-chart command (30009) to the child view and types the formula's name into the current
// page; the close button calls the host's callback.
//
// User-interface thread only.

#include "duilib/UIlib.h"

#include "platform/core/Geometry.h"

#include <functional>

class CDuiEmbedFormulaWnd : public DuiLib::WindowBase {
public:
    static constexpr int kWidth = 260;
    static constexpr UINT kCmdPeriodChart = 30009;

    CDuiEmbedFormulaWnd();
    ~CDuiEmbedFormulaWnd() override;

    LPCTSTR GetWindowClassName() const override { return "EmbedFormulaWnd"; }
    DuiLib::CDuiString GetSkinFile() override { return "DuiEmbedFormulaWnd.xml"; }

    int GetWidth() const { return kWidth; }
    // Empties the tree and fills it from the registry; the groups start collapsed.
    void FreshFormulaTree();
    // A wheel turn forwarded by the host (pt in screen coordinates).
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void SetClickCloseBtnCallback(std::function<void()> callback);

    DuiLib::CTreeViewUI* Tree() const { return m_pTree; }

private:
    // WindowBase overrides
    void InitWindow() override;
    void InitDefControl() override;
    // INotifyUI overrides
    void Notify(DuiLib::TNotifyUI& msg) override;

    DuiLib::CTreeViewUI* m_pTree = nullptr;  // the skin's "tree_formula"; not owned
    std::function<void()> m_fnClose;
};
