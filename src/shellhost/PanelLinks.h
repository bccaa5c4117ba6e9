#pragma once
// What a panel view of the view libraries reaches of the terminal around it, written once: the
// child view (the one the modules were given, else the program's), its quote-server and
// precious-metals sessions, telling the custom layout a panel runs in that a row was chosen or
// opened, and opening a stock from inside a pane.
//
//   CClientSocket* session = shellhost::ChildQuoteSession();   // null without a child view
//   shellhost::TellLayoutStock(this, 0, stockId);              // a row of a stock was chosen
//   shellhost::PostOpenStock(stockId);                         // the main quote page, after this
//                                                              // message is handled

#include "platform/core/WinDef.h"

class CChildView;
class CClientSocket;
class CPanelView;
struct ST_PANEVIEW_ROW;

namespace shellhost {

// The terminal's child view as the panels find it: CModule::m_pChildView, else g_MyChildView.
CChildView* PanelsChildView();
// Its quote-server and precious-metals sessions; null without a child view.
CClientSocket* ChildQuoteSession();
CClientSocket* ChildGjsSession();

// The custom layout's panes are told (pane message `type`: 0 a row was chosen, 1 opened) of a
// row of the sender's: a stock {id, 1, null, null, 1} or a block. The caller decides whether the
// sender runs in a layout; nothing without the child view's current page.
void TellLayout(CPanelView* sender, int type, const ST_PANEVIEW_ROW& row);
void TellLayoutStock(CPanelView* sender, int type, LONG stockId);

// Asks the child view to open a stock on the main quote page once the message now handled is
// done (appstate::kMsgOpenStock, posted): a pane may open a stock from its own handlers, which
// the main page's change must not run under.
void PostOpenStock(LONG stockId);

}  // namespace shellhost
