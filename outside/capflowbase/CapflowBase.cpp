/*
 * Builds four panel pages on CPlaceholderPage, each passing its title, its class name and the text
 * capflowbase. RemoveData and UpdateIndusStat hand Record one line of text, with any arguments
 * separated by spaces.
 */
#include "outside/capflowbase/CapflowBase.h"

#include <string>

CFundsStatCoreMngView::CFundsStatCoreMngView()
    : CPlaceholderPage("盘口分析", "CFundsStatCoreMngView", "capflowbase") {}

void CFundsStatCoreMngView::RemoveData() {
    Record("RemoveData");
}

CFundsStatView::CFundsStatView() : CPlaceholderPage("资金统计", "CFundsStatView", "capflowbase") {}

CInduStatView::CInduStatView() : CPlaceholderPage("行业统计", "CInduStatView", "capflowbase") {}

void CInduStatView::UpdateIndusStat(LONG a, int b, int c) {
    Record("UpdateIndusStat " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}

CRtimeHqBroadCastView::CRtimeHqBroadCastView()
    : CPlaceholderPage("实时播报", "CRtimeHqBroadCastView", "capflowbase") {}
