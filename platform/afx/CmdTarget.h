#pragma once
// CCmdTarget and CCmdUI: command routing.
//
// A class lists its own command handlers (what its message map would list) in a message table
// (MessageTable.h): GetMessageTable returns it, and the base OnCmdMsgMap consults it and its
// bases' tables, most derived first. A class may instead, or as well, override OnCmdMsgMap by
// hand: it answers the ids it knows and passes the rest to its base class's version, which
// ends in the tables:
//
//     BOOL CMyView::OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
//         if (nCode == CN_COMMAND && nID == ID_REFRESH) {
//             if (!pInfo) OnRefresh();   // pInfo set: the caller only asks whether it is handled
//             return TRUE;
//         }
//         return CView::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
//     }
//
// OnCmdMsg is the routing: by default it asks the object's own map; frames, views and the
// application override it to pass commands along (see below), and a class overrides it only
// to change where commands go.
//
// WM_NOTIFY reaches OnCmdMsg with nCode = MAKELONG(notification code, WM_NOTIFY) and pExtra an
// AFX_NOTIFY. Frames route a command to the active view first, then themselves, then the
// application, as MFC does.

#include "platform/core/Object.h"
#include "platform/user/Msg.h"

class CWnd;
class CMenu;
namespace platform::ui {
class MessageTable;
}

// Filled by a handler lookup that must not run the handler (see above). Opaque here.
struct AFX_CMDHANDLERINFO {
    void* pTarget;
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // CCmdTarget overrides
    // Routing: the base version asks OnCmdMsgMap.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // This object's own handlers; the base version asks the message tables.
    virtual BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The class's message table, chained to its bases' (null: none, the base version).
    virtual const platform::ui::MessageTable* GetMessageTable() const;

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
};

// The object a CN_UPDATE_COMMAND_UI handler sets a command's state through.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;  // a control standing for the command (dialog bars, buttons)
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget for the state; when nothing answers and no handler exists, disables the
    // command if bDisableIfNoHndler. Returns TRUE when a handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Set by Enable/SetCheck/SetText for callers without a menu or control (tests, custom bars).
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
};

class CMenu;

namespace platform::ui {

// Runs the CN_UPDATE_COMMAND_UI handlers of `target` for every item of a popup, as MFC's
// frame does on WM_INITMENUPOPUP: items without a handler are disabled when
// bDisableIfNoHndler (popup items and system commands never are). Items the handlers add or
// delete while the walk runs are followed.
void UpdateMenuCmdUI(CMenu* pPopupMenu, CCmdTarget* target, BOOL bDisableIfNoHndler);

}  // namespace platform::ui
