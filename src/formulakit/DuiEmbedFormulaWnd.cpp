/*
 * Fills a tree control from the indicator registry and turns clicks on it into chart commands. The
 * tree pointer is looked up once while the skin's controls are set up; until then a refresh does
 * nothing. Each refresh stores the plain indicator name on its node, and the click handler later
 * reads that name back, so the two must agree on what user data holds.
 */
#include "src/formulakit/DuiEmbedFormulaWnd.h"

#include "src/formulakit/FormulaTree.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/user/Window.h"

using namespace DuiLib;

CDuiEmbedFormulaWnd::CDuiEmbedFormulaWnd() {
    m_PaintManager.SetUnfocus(true);
}

CDuiEmbedFormulaWnd::~CDuiEmbedFormulaWnd() {
    m_fnClose = nullptr;
}

void CDuiEmbedFormulaWnd::InitWindow() {
    // -1 leaves the height as it is; only the width is fixed.
    ResizeClient(kWidth, -1);
}

void CDuiEmbedFormulaWnd::InitDefControl() {
    if (CControlUI* tree = m_PaintManager.FindControl("tree_formula"))
        m_pTree = static_cast<CTreeViewUI*>(tree->GetInterface("TreeView"));
    WindowBase::InitDefControl();
}

void CDuiEmbedFormulaWnd::SetClickCloseBtnCallback(std::function<void()> callback) {
    m_fnClose = std::move(callback);
}

void CDuiEmbedFormulaWnd::FreshFormulaTree() {
    if (!m_pTree) return;
    m_pTree->RemoveAll();
    for (int code = 0; code < formulakit::kTechnicalGroupCount; ++code) {
        const char* label = formulakit::TechnicalGroupLabel(code);
        auto* group = new CTreeNodeUI;
        group->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList("TreeNode"));
        group->SetItemText(label);
        group->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList("node1"));
        // The type number is looked up by label, so it need not equal the loop index.
        const short number = g_MyGetIndicatorType(label);
        for (INT_PTR k = 0; k < g_MyIndicatorArray.GetSize(); ++k) {
            const CIndicator* ind = g_MyIndicatorArray[k];
            if (!ind->m_IsEditable || ind->m_MainType != 0 || ind->m_SubType != number) continue;
            auto* node = new CTreeNodeUI;
            node->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList("TreeNode"));
            CString text;
            text.Format(ind->m_SysIndex ? "%s %s(系统)" : "%s %s(用户)", ind->m_strName.GetString(),
                        ind->m_strDesc.GetString());
            node->SetItemText(text);
            // Notify passes this on as input, so it must stay the bare name without description or
            // suffix.
            node->SetUserData(ind->m_strName);
            node->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList("node2"));
            group->Add(node);
        }
        m_pTree->Add(group);
        m_pTree->SetItemExpand(false, group);
    }
}

void CDuiEmbedFormulaWnd::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    LRESULT result = 0;
    // The cast keeps the delta's 16 bits: -120 travels as 0xFF88 in the high word.
    m_PaintManager.MessageHandler(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<WORD>(zDelta)),
                                  MAKELPARAM(pt.x, pt.y), result);
}

void CDuiEmbedFormulaWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
        auto* node = dynamic_cast<CTreeNodeUI*>(msg.pSender);
        // Group nodes have no parent node, so clicking one opens no chart.
        if (!node || !node->GetParentNode()) return;
        const CString name = node->GetUserData();
        CChildView* view = g_MyChildView;
        if (!view || !view->GetSafeHwnd()) return;
        view->SendMessage(WM_COMMAND, kCmdPeriodChart, 0);
        // SendMessage returns only after the command is handled, so the current page is read
        // afterwards, not before.
        if (view->m_pCurView) view->m_pCurView->Input(name);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == "closebtn") {
        if (m_fnClose) m_fnClose();
    }
}
