/*
 * Fills a skin's container with option controls and translates between tab ids, positions and
 * captions. InitDefControl finds the container; until then adding does nothing and the count is 0.
 * Some lookups walk the container and others the option group, so an index from one fits the other
 * only while both hold the same options in the same order. Selection changes come back through
 * Notify, which rebuilds the id and caption from the control for the callback.
 */
#include "src/widgets/DuiSimpleTabWnd.h"

#include <cstdlib>

using namespace DuiLib;

namespace {

constexpr const char* kGroup = "Tabgroup";

// Reads back the decimal text AddItem stored; text that does not start with a number gives 0.
UINT IdOf(CControlUI* control) {
    return static_cast<UINT>(std::atoi(control->GetUserData().GetString()));
}

}  // namespace

CDuiSimpleTabWnd::CDuiSimpleTabWnd() {
    m_PaintManager.SetUnfocus(true);
}

CDuiSimpleTabWnd::~CDuiSimpleTabWnd() {
    m_fnClick = nullptr;
}

void CDuiSimpleTabWnd::InitDefControl() {
    if (CControlUI* parent = m_PaintManager.FindControl("verParent"))
        m_pContainer = static_cast<IContainerUI*>(parent->GetInterface("IContainer"));
    WindowBase::InitDefControl();
}

CStdPtrArray* CDuiSimpleTabWnd::Group() {
    return m_PaintManager.GetOptionGroup(kGroup);
}

void CDuiSimpleTabWnd::AddItem(const t_LeftTabInfo& info) {
    if (!m_pContainer) return;
    auto* option = new COptionUI;
    option->SetGroup(kGroup);
    option->ApplyAttributeList(m_PaintManager.GetConstantAttributeList("optionConstant"));
    // Set after the attribute list, so the tab's own caption wins over any text the list carries.
    option->SetText(info.name);
    CString data;
    data.Format("%u", info.id);
    option->SetUserData(data);
    m_pContainer->Add(option);
}

void CDuiSimpleTabWnd::DelLast() {
    if (m_pContainer && m_pContainer->GetCount() > 0) m_pContainer->RemoveAt(m_pContainer->GetCount() - 1);
}

int CDuiSimpleTabWnd::GetCount() const {
    return m_pContainer ? m_pContainer->GetCount() : 0;
}

int CDuiSimpleTabWnd::GetActive() {
    CStdPtrArray* group = Group();
    if (!group) return -1;
    for (int i = 0; i < group->GetSize(); ++i)
        if (static_cast<COptionUI*>(group->GetAt(i))->IsSelected()) return i;
    return -1;
}

int CDuiSimpleTabWnd::GetItemIndex(UINT id) {
    CStdPtrArray* group = Group();
    if (!group) return -1;
    for (int i = 0; i < group->GetSize(); ++i)
        if (IdOf(static_cast<COptionUI*>(group->GetAt(i))) == id) return i;
    return -1;
}

void CDuiSimpleTabWnd::SetActive(UINT id) {
    if (!m_pContainer) return;
    for (int i = 0; i < m_pContainer->GetCount(); ++i) {
        CControlUI* item = m_pContainer->GetItemAt(i);
        // Only the first match counts: the search ends there even when that item turns out not to
        // be an option.
        if (IdOf(item) != id) continue;
        if (auto* option = static_cast<COptionUI*>(item->GetInterface("Option"))) option->Selected(true);
        return;
    }
}

void CDuiSimpleTabWnd::SetActive(LPCSTR name) {
    if (!name || !m_pContainer) return;
    for (int i = 0; i < m_pContainer->GetCount(); ++i) {
        CControlUI* item = m_pContainer->GetItemAt(i);
        if (item->GetText() != name) continue;
        if (auto* option = static_cast<COptionUI*>(item->GetInterface("Option"))) option->Selected(true);
        return;
    }
}

void CDuiSimpleTabWnd::SetActiveIndex(int n) {
    CStdPtrArray* group = Group();
    if (!group || n < 0 || n >= group->GetSize()) return;
    if (auto* option = static_cast<COptionUI*>(group->GetAt(n))) option->Selected(true);
}

void CDuiSimpleTabWnd::SetActiveNext() {
    if (GetCount() < 2) return;
    CStdPtrArray* group = Group();
    if (!group || group->IsEmpty()) return;
    const int active = GetActive();
    // With 3 tabs and index 2 active, 2 + 1 reaches the size and wraps to 0; no selection (-1)
    // also gives 0.
    const int next = active < 0 || active + 1 >= group->GetSize() ? 0 : active + 1;
    static_cast<COptionUI*>(group->GetAt(next))->Selected(true);
}

void CDuiSimpleTabWnd::SetClickCallBackFun(std::function<void(t_LeftTabInfo&)> fn) {
    m_fnClick = std::move(fn);
}

void CDuiSimpleTabWnd::Notify(TNotifyUI& msg) {
    // The callback is tested too, because calling an empty std::function throws.
    if (msg.sType != DUI_MSGTYPE_SELECTCHANGED || !msg.pSender || !msg.pSender->GetInterface("Option") ||
        !m_fnClick)
        return;
    // A local copy is passed by reference, so changes the callback makes to it do not reach the
    // tab.
    t_LeftTabInfo info;
    info.id = IdOf(msg.pSender);
    info.name = msg.pSender->GetText();
    m_fnClick(info);
}
