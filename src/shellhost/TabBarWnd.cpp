#include "src/shellhost/TabBarWnd.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CTabBarWnd, CWnd)

namespace {

constexpr COLORREF kCrossColor = RGB(0x99, 0x99, 0x99);
constexpr COLORREF kCloseHot = RGB(216, 80, 69);

void LoadFace(CImage& image, const char* name) {
    const CString path = CString(g_MyExePath) + "definesys\\Images\\tabbar\\" + name;
    if (FAILED(image.Load(path))) AfxMessageBox("load file failed!", MB_OK);
}

}  // namespace

CTabBarWnd::CTabBarWnd() {
    LoadFace(m_imgNormal, "tabitem_normal.png");
    LoadFace(m_imgHot, "tabitem_hot.png");
}

CTabBarWnd::~CTabBarWnd() {
    DeleteTabs();
    m_imgNormal.Destroy();
    m_imgHot.Destroy();
    if (m_hWnd) DestroyWindow();
}

void CTabBarWnd::DeleteTabs() {
    for (int i = 0; i < m_arrTabs.GetSize(); ++i) delete m_arrTabs[i];
    m_arrTabs.RemoveAll();
    m_listRecent.clear();
}

BOOL CTabBarWnd::Create(const RECT& rc, CWnd* pParent, UINT nID) {
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, pParent, nID);
}

void CTabBarWnd::MoveWindow(const RECT* rc) {
    if (rc) CWnd::MoveWindow(rc, TRUE);
}

void CTabBarWnd::Init() {
    DeleteTabs();
    m_nSelIndex = 0;
    m_bQuiet = 0;
    m_bDragging = 0;
    m_bTracking = 0;
    KillMoveTimer();
    m_bTimerOn = 0;
    m_nTabWidth = kMinTabWidth;
}

const TabInfo* CTabBarWnd::GetTab(int index) const {
    return index >= 0 && index < GetTabCount() ? m_arrTabs[index] : nullptr;
}

TabInfo* CTabBarWnd::SelectedTab() const {
    if (m_nSelIndex < 0 || m_nSelIndex >= GetTabCount()) return nullptr;
    TabInfo* tab = m_arrTabs[m_nSelIndex];
    return tab->bSelected ? tab : nullptr;
}

// ---- Tabs -----------------------------------------------------------------------------------

void CTabBarWnd::ActivationTab(const char* text, UINT id) {
    m_bQuiet = 1;
    const int index = FindArrayIndex(id);
    if (index >= 0) {
        if (text) {
            m_arrTabs[index]->strText = text;
            if (m_hWnd) Invalidate();  // also when the tab is selected already
        }
        SelectTab(index);
    } else {
        AddTab(text, id);
    }
    m_bQuiet = 0;
}

void CTabBarWnd::AddTab(const char* text, UINT id) {
    if (IsExistTab(id)) return;
    auto* tab = new TabInfo;
    tab->nID = id;
    if (text) tab->strText = text;
    m_arrTabs.Add(tab);
    SelectTab(GetTabCount() - 1);
    FlushSizeAndPaint();
}

void CTabBarWnd::CloseSelTabAndSelPreTab() {
    if (m_listRecent.size() < 2) return;
    const int index = FindArrayIndex(m_listRecent.back());
    CloseTab(index);
}

void CTabBarWnd::SelectPreviousTab() {
    if (m_listRecent.empty()) return;
    const TabInfo* current = m_listRecent.back();
    for (auto it = m_listRecent.rbegin(); it != m_listRecent.rend(); ++it) {
        if (*it != current && FindArrayIndex(*it) >= 0) {
            SelectTab(*it);
            return;
        }
    }
}

void CTabBarWnd::SetTabText(const char* text, UINT id) {
    if (!text) return;
    const int index = FindArrayIndex(id);
    if (index < 0) return;
    m_arrTabs[index]->strText = text;
    if (m_hWnd) Invalidate();
}

void CTabBarWnd::SetActiveTabText(const char* text) {
    if (!text || m_nSelIndex < 0 || m_nSelIndex >= GetTabCount()) return;
    m_arrTabs[m_nSelIndex]->strText = text;
    if (m_hWnd) Invalidate();
}

void CTabBarWnd::SelectTab(int index) {
    if (index < 0 || index >= GetTabCount() || m_arrTabs[index]->bSelected) return;
    for (int i = 0; i < GetTabCount(); ++i) m_arrTabs[i]->bSelected = i == index ? 1 : 0;
    m_nSelIndex = index;
    AddTabListRecord(index);
    FlushSizeAndPaint();
    NotifyParentSelectTab();
}

void CTabBarWnd::SelectTab(TabInfo* tab) {
    const int index = FindArrayIndex(tab);
    if (index >= 0) SelectTab(index);
}

void CTabBarWnd::SelectTab(UINT id) {
    const int index = FindArrayIndex(id);
    if (index >= 0) SelectTab(index);
}

void CTabBarWnd::SelectTab(const CPoint& point) {
    for (int i = 0; i < GetTabCount(); ++i) {
        const TabInfo* tab = m_arrTabs[i];
        if (!tab->rcTab.PtInRect(point)) continue;
        if (tab->rcClose.PtInRect(point))
            CloseTab(i);
        else
            SelectTab(i);
        return;
    }
}

void CTabBarWnd::CloseTab(int index) {
    if (index < 0 || index >= GetTabCount() || GetTabCount() < 2) return;
    // The tab is held by pointer: the child view and the parent may call back into the bar
    // while it is being closed, so its index is looked up again before it is removed.
    TabInfo* tab = m_arrTabs[index];
    if (tab->nID == kUnclosableID) return;
    m_listRecent.remove(tab);
    if (g_MyChildView) g_MyChildView->ClosePanelViewByType(static_cast<int>(tab->nID));
    if (FindArrayIndex(tab) < 0) return;  // a call back closed it already
    if (tab->bSelected && !m_listRecent.empty()) SelectTab(m_listRecent.back());
    index = FindArrayIndex(tab);
    if (index < 0) return;
    m_listRecent.remove(tab);  // in case a call back selected it again
    delete tab;
    m_arrTabs.RemoveAt(index);
    if (index < m_nSelIndex) --m_nSelIndex;
    FlushSizeAndPaint();
}

int CTabBarWnd::FindArrayIndex(UINT id) const {
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_arrTabs[i]->nID == id) return i;
    return -1;
}

int CTabBarWnd::FindArrayIndex(const TabInfo* tab) const {
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_arrTabs[i] == tab) return i;
    return -1;
}

void CTabBarWnd::AddTabListRecord(int index) {
    TabInfo* tab = m_arrTabs[index];
    if (m_listRecent.empty() || m_listRecent.back() != tab) m_listRecent.push_back(tab);
}

void CTabBarWnd::FlushSizeAndPaint() {
    if (!m_hWnd) return;
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    Invalidate();
}

void CTabBarWnd::NotifyParentSelectTab() {
    if (m_bQuiet || m_listRecent.empty()) return;
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (!parent) return;
    NMHDR nm{m_hWnd, m_listRecent.back()->nID, static_cast<UINT>(TCN_SELCHANGE)};
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(TCN_SELCHANGE), reinterpret_cast<LPARAM>(&nm));
}

// ---- Layout and animation -------------------------------------------------------------------

void CTabBarWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    const int n = GetTabCount();
    if (n > 0) {
        m_nTabWidth = (client.Width() - (2 * n - 2)) / n;
        m_nTabWidth = std::max(std::min(m_nTabWidth, kMaxTabWidth), kMinTabWidth);
    } else {
        m_nTabWidth = std::min(static_cast<int>(client.Width()), kMaxTabWidth);
    }
    const int h = std::min(static_cast<int>(client.Height()), kMaxTabHeight);
    for (int i = 0; i < n; ++i) {
        TabInfo* tab = m_arrTabs[i];
        const int left = client.left + i * (m_nTabWidth + kTabGap);
        tab->rcTab.SetRect(left, client.top, left + m_nTabWidth, client.top + h);
        tab->rcClose.SetRect(tab->rcTab.right - 14, tab->rcTab.top + 4, tab->rcTab.right - 5,
                             tab->rcTab.top + 13);
    }
}

void CTabBarWnd::MoveAnimated(TabInfo& tab, int dx) {
    tab.rcTab.OffsetRect(dx, 0);
    tab.rcClose.OffsetRect(dx, 0);
    tab.nOffset = -dx;
    tab.nOffsetStart = -dx;
}

void CTabBarWnd::SetMoveTimer() {
    if (m_bTimerOn || !m_hWnd) return;
    SetTimer(kMoveTimer, kMoveTimerMs, nullptr);
    m_bTimerOn = 1;
}

void CTabBarWnd::KillMoveTimer() {
    if (!m_bTimerOn) return;
    if (m_hWnd) KillTimer(kMoveTimer);
    m_bTimerOn = 0;
}

void CTabBarWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kMoveTimer) {
        bool changed = false;
        for (int i = 0; i < GetTabCount(); ++i) {
            TabInfo* tab = m_arrTabs[i];
            const int step = std::abs(tab->nOffsetStart) / 6 >= 2 ? std::abs(tab->nOffsetStart) / 6 : 1;
            if (tab->nOffset > 0) {
                tab->nOffset = std::max(tab->nOffset - step, 0);
                changed = true;
            } else if (tab->nOffset < 0) {
                tab->nOffset = std::min(tab->nOffset + step, 0);
                changed = true;
            }
        }
        if (changed)
            Invalidate();
        else
            KillMoveTimer();
    }
    CWnd::OnTimer(nIDEvent);
}

// ---- Mouse ------------------------------------------------------------------------------------

void CTabBarWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    SelectTab(point);
    if (m_hWnd && SelectedTab()) {
        m_bDragging = 1;
        m_ptDrag = point;
        SetCapture();
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CTabBarWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bTracking) {
        if (platform::ui::RequestMouseNotices(m_hWnd)) m_bTracking = 1;
    }
    TabInfo* dragged = m_bDragging ? SelectedTab() : nullptr;
    if (dragged) {
        const int dx = point.x - m_ptDrag.x;
        m_ptDrag.x = point.x;
        dragged->rcTab.OffsetRect(dx, 0);
        dragged->rcClose.OffsetRect(dx, 0);
        const int slot = m_nTabWidth + kTabGap;
        if (dx <= 0 && m_nSelIndex > 0) {
            TabInfo* left = m_arrTabs[m_nSelIndex - 1];
            if (dragged->rcTab.left < left->rcTab.right - m_nTabWidth / 2) {
                MoveAnimated(*left, slot);
                SetMoveTimer();
                m_arrTabs[m_nSelIndex - 1] = dragged;
                m_arrTabs[m_nSelIndex] = left;
                --m_nSelIndex;
            }
        } else if (dx > 0 && m_nSelIndex + 1 < GetTabCount()) {
            TabInfo* right = m_arrTabs[m_nSelIndex + 1];
            if (right->rcTab.left + m_nTabWidth / 2 < dragged->rcTab.right) {
                MoveAnimated(*right, -slot);
                SetMoveTimer();
                m_arrTabs[m_nSelIndex + 1] = dragged;
                m_arrTabs[m_nSelIndex] = right;
                ++m_nSelIndex;
            }
        }
    }
    Invalidate();
    CWnd::OnMouseMove(nFlags, point);
}

void CTabBarWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    UnHotTab();
    if (GetCapture() == this) ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}

void CTabBarWnd::OnMouseLeave() {
    m_bTracking = 0;
    UnHotTab();
    CWnd::OnMouseLeave();
}

void CTabBarWnd::UnHotTab() {
    if (!m_bDragging) return;
    m_bDragging = 0;
    if (TabInfo* tab = SelectedTab()) {
        MoveAnimated(*tab, m_nSelIndex * (m_nTabWidth + kTabGap) - tab->rcTab.left);
        SetMoveTimer();
    }
    Invalidate();
}

// ---- Painting ---------------------------------------------------------------------------------

void CTabBarWnd::OnPaint() {
    AfxPaintClient(this, [this](CDC& mem, const CRect&) {
        CRect client;
        GetClientRect(&client);
        mem.FillSolidRect(client.left, client.top, client.Width(), 1, RGB(0, 0, 0));
        if (client.Height() <= 1 || client.Width() <= 0) return;

        // The tabs are laid out from the row under the top line.
        mem.OffsetViewportOrg(client.left, client.top + 1);
        mem.IntersectClipRect(0, 0, client.Width(), client.Height() - 1);
        mem.SetBkMode(TRANSPARENT);
        mem.FillSolidRect(0, 0, client.Width(), client.Height() - 1, RGB(0, 0, 0));

        CFont font;
        font.CreateFont(12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
        CPen pen(PS_SOLID, 1, kCrossColor);
        CFont* oldFont = mem.SelectObject(&font);
        CPen* oldPen = mem.SelectObject(&pen);
        mem.SetTextColor(RGB(255, 255, 255));

        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        auto drawTab = [&](const TabInfo& tab) {
            CRect rc = tab.rcTab;
            rc.OffsetRect(tab.nOffset, 0);
            const CImage& face = tab.bSelected ? m_imgHot : m_imgNormal;
            if (!face.IsNull()) face.Draw(mem.GetSafeHdc(), rc);
            CString text = tab.strText;
            mem.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            CRect box = tab.rcClose;
            box.OffsetRect(tab.nOffset, 0);
            if (box.PtInRect(cursor)) {
                CRect hot = box;
                hot.InflateRect(1, 1);
                mem.FillSolidRect(&hot, kCloseHot);
            }
            mem.MoveTo(box.left, box.top);
            mem.LineTo(box.right, box.bottom);
            mem.MoveTo(box.left, box.bottom - 1);
            mem.LineTo(box.right, box.top - 1);
        };
        for (int i = GetTabCount() - 1; i >= 0; --i)
            if (!m_arrTabs[i]->bSelected) drawTab(*m_arrTabs[i]);
        for (int i = 0; i < GetTabCount(); ++i)
            if (m_arrTabs[i]->bSelected) drawTab(*m_arrTabs[i]);
        mem.SelectObject(oldPen);
        mem.SelectObject(oldFont);
    });
}
