#pragma once
// Joins the chart views to the libraries below them that cannot name them: the ranking pack's
// chart views, the period chart panes' reach to their view's information-mine data, the custom
// layouts' K-line panes (LayoutKlinePane.h) and the main quote page's K-line chart. The start-up
// runs it with the page registrations.

namespace pricegrid {
class RankingChartFactory;
}

namespace mktdesk {

void InstallChartViewMakers();
// The ranking pack's chart maker that InstallChartViewMakers installs.
pricegrid::RankingChartFactory& RankingCharts();

}  // namespace mktdesk
