#pragma once
// The charts' information-mine data: each period or intraday chart view gets a chart mine data
// object of the information-mine library (CMineInfoDataObj) through the views' makers, seen by
// the charts through their own interfaces.

namespace mktdesk {

// Installs the makers of both chart views and the period chart's look-up of a view's data.
void InstallChartMineData();

}  // namespace mktdesk
