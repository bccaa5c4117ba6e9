#pragma once
// The K-line panes of custom layouts: the period chart view (CHisQuotesView) lives in a library
// above the layouts, so the terminal gives it to them at start-up: as the chart the history
// wrapper embeds (layout codes 50..60) and as the precious-metals chart pane (code 97).

namespace mktdesk {

void InstallLayoutKlinePane();

}  // namespace mktdesk
