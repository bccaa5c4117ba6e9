/*
 * Sets the skin's text colour once the tree's window is attached.
 */
#include "outside/deskcore/MyTreeCtrl.h"

#include "outside/deskcore/DeskSkin.h"

IMPLEMENT_DYNAMIC(CMyTreeCtrl, CTreeCtrl)

void CMyTreeCtrl::PreSubclassWindow() {
    CTreeCtrl::PreSubclassWindow();
    SetTextColor(deskcore::skin::kText);
}
