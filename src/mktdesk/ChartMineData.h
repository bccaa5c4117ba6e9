#pragma once
// The information mine in the terminal: each period or intraday chart view gets a chart mine
// data object of the information-mine library (CMineInfoDataObj) through the views' makers, seen
// by the charts through their own interfaces; and the main frame's information bar
// (CMainInfoBar), which the charts drive through theirs.

#include <memory>

class CMainInfoBar;
class CMineInfoDataObj;
class CWnd;
class IOLQuotesMineData;

namespace mktdesk {

class InfoBar;

// Installs the makers of both chart views, the period chart's look-up of a view's data, and the
// custom layouts' notice that hands the information bar to a chart pane taking a linked stock.
void InstallChartMineData();

// The mine data object behind a chart's data (null for data of any other kind).
CMineInfoDataObj* MineObjectOf(IOLQuotesMineData* data);

// Makes the information bar in the main frame (hidden) and hands it to the charts and to
// g_MypMainInfoBar; the one made before goes. Null when its window cannot be made.
InfoBar* MakeMineInfoBar(CWnd* frame);
// The bar the last MakeMineInfoBar made (null without one).
CMainInfoBar* MineInfoBarWindow();

}  // namespace mktdesk
