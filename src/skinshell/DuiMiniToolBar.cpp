/*
 * Builds a row of command buttons and deals with those that do not fit. Each button carries its
 * command id as decimal text in its user data, which both a click and the overflow menu turn back
 * into a number for the parent window. InitDefControl has to find the skin's row before AddBarItem
 * can add anything. The newest button's size event decides whether the overflow button shows, and
 * the hidden items are collected afresh whenever its menu opens.
 */
#include "src/skinshell/DuiMiniToolBar.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "src/appstate/GlobalState.h"

#include <cstdlib>

using namespace DuiLib;

namespace {

constexpr int kDefaultWidth = 85;
constexpr int kIconSize = 22;
// A button this close to the right edge is listed in the more menu although part of it shows.
constexpr int kMoreSlack = 16;
constexpr UINT kMoreMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;  // 0x182

// The look of every tool button: text at the bottom, grey text turning white, grey hover face.
constexpr const char* kButtonAttributes =
    "align=\"bottom\" textpadding=\"0,0,0,6\"  hotbkcolor=\"0xFF888888\" textcolor=\"0xFFCCCCCC\" "
    "hottextcolor=\"0xFFFFFFFF\" pushedtextcolor=\"0xFFFFFFFF\" bordersize=\"0,0,0,0\" "
    "bordercolor=\"0xFF646464\"";

}  // namespace

CDuiMiniToolBar::CDuiMiniToolBar() {
    m_PaintManager.SetUnfocus(true);
}

CDuiMiniToolBar::~CDuiMiniToolBar() {
    m_vecHideItems.clear();
}

void CDuiMiniToolBar::InitDefControl() {
    WindowBase::InitDefControl();
    // A control the skin lacks leaves its pointer null, which the other methods check before use.
    if (CControlUI* row = m_PaintManager.FindControl("horTools"))
        m_pHorTools = static_cast<CHorizontalLayoutUI*>(row->GetInterface("HorizontalLayout"));
    if (CControlUI* more = m_PaintManager.FindControl("btnMore"))
        m_pBtnMore = static_cast<CButtonUI*>(more->GetInterface("Button"));
}

void CDuiMiniToolBar::AddBarItem(const char* text, UINT id, const char* normalImage, const char* hotImage,
                                 int width) {
    if (!m_pHorTools) return;  // no window (or a skin without the row): nothing to add to
    auto* button = new CButtonUI;
    button->ApplyAttributeList(kButtonAttributes);
    if (width == -1) width = kDefaultWidth;
    button->SetFixedWidth(width);
    button->SetText(text);
    // Centres the icon: at the default width d = (85 - 22) / 2 = 31, so the image spans x 31 to
    // 53.
    const int d = (width - kIconSize) / 2;
    CString image;
    if (normalImage) {
        image.Format("file='%s' dest='%d,3,%d,25'", normalImage, d, d + kIconSize);
        button->SetNormalImage(image);
    }
    if (hotImage) {
        image.Format("file='%s' dest='%d,3,%d,25'", hotImage, d, d + kIconSize);
        button->SetHotImage(image);
        button->SetPushedImage(image);
    }
    CString data;
    data.Format("%u", id);
    button->SetUserData(data);
    button->SetFont(0);
    m_pHorTools->Add(button);
    // Only the last button's right edge tells whether the whole row fits, so the delegate moves
    // from the previous button to the new one.
    if (m_pLastBtn) m_pLastBtn->OnSize -= MakeDelegate(this, &CDuiMiniToolBar::LastBtnOnSize);
    m_pLastBtn = button;
    m_pLastBtn->OnSize += MakeDelegate(this, &CDuiMiniToolBar::LastBtnOnSize);
}

bool CDuiMiniToolBar::LastBtnOnSize(void* control) {
    if (!control || !m_pBtnMore || !m_hWnd) return true;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT& pos = static_cast<CControlUI*>(control)->GetPos();
    // In a 500-pixel client area a right edge of 510 shows the button, while exactly 500 still
    // fits and hides it.
    m_pBtnMore->SetVisible(client.right - client.left < pos.right);
    return true;
}

LRESULT CDuiMiniToolBar::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    return WindowBase::OnSize(uMsg, wParam, lParam, bHandled);
}

HWND CDuiMiniToolBar::CommandTarget() const {
    return ::GetParent(m_hWnd);
}

void CDuiMiniToolBar::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    if (msg.pSender == m_pBtnMore) {
        OpenMoreToolMenu();
        return;
    }
    if (m_pHorTools && msg.pSender->GetParent() == m_pHorTools) {
        // A user data that is no number sends command 0, as atoi reads it.
        const UINT id = static_cast<UINT>(std::atoi(msg.pSender->GetUserData().GetString()));
        ::SendMessage(CommandTarget(), WM_COMMAND, id, 0);
    }
}

void CDuiMiniToolBar::OpenMoreToolMenu() {
    m_vecHideItems.clear();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_pHorTools)
        for (int i = 0; i < m_pHorTools->GetCount(); ++i) {
            CControlUI* item = m_pHorTools->GetItemAt(i);
            if (!item->GetInterface("Button")) continue;
            // The slack makes this test stricter than LastBtnOnSize's: at client width 500, a
            // button ending at 490 is listed, since 500 < 506, and one ending at 484 is not.
            if (client.right < item->GetPos().right + kMoreSlack)
                m_vecHideItems.emplace_back(item->GetText(),
                                            static_cast<UINT>(std::atoi(item->GetUserData().GetString())));
        }
    if (!m_pBtnMore) return;
    // The menu opens at the lower left corner of the more button; control positions are client
    // coordinates, but TrackPopupMenu expects screen ones.
    POINT corner{m_pBtnMore->GetPos().left, m_pBtnMore->GetPos().bottom};
    ::ClientToScreen(m_hWnd, &corner);
    HMENU menu = ::CreatePopupMenu();
    for (const auto& [text, id] : m_vecHideItems) ::AppendMenu(menu, MF_BYPOSITION, id, text.GetString());
    // The menu belongs to the terminal's child view (a CWnd first of all) when there is one;
    // without it the bar's own window owns it.
    HWND owner = m_hWnd;
    if (auto* view = static_cast<CWnd*>(g_MyGetMainView()); view && ::IsWindow(view->GetSafeHwnd()))
        owner = view->GetSafeHwnd();
    const UINT chosen =
        static_cast<UINT>(::TrackPopupMenu(menu, kMoreMenuFlags, corner.x, corner.y, 0, owner, nullptr));
    // TPM_RETURNCMD makes the menu return the chosen id instead of posting WM_COMMAND to its
    // owner, so the command is sent here. Zero means nothing was chosen.
    if (chosen != 0) ::SendMessage(CommandTarget(), WM_COMMAND, chosen, 0);
    ::DestroyMenu(menu);
}
