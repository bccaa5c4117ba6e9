#include "src/pickpool/OptPoolViews.h"

COptPoolView::COptPoolView() : CPlaceholderPage("优化的股票池(全)", "COptPoolView", "pickpool") {}

COptPool_block_view::COptPool_block_view()
    : CPlaceholderPage("板块股票池", "COptPool_block_view", "pickpool") {}

COptPool_shortterm_View::COptPool_shortterm_View()
    : CPlaceholderPage("短线股票池", "COptPool_shortterm_View", "pickpool") {}

COptPool_recent_view::COptPool_recent_view()
    : CPlaceholderPage("近期股票池", "COptPool_recent_view", "pickpool") {}
