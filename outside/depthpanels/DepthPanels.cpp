#include "outside/depthpanels/DepthPanels.h"

CL2QuoteView::CL2QuoteView() : CPlaceholderPage("十档行情", "CL2QuoteView", "depthpanels") {}

CL2TickView::CL2TickView() : CPlaceholderPage("逐笔成交", "CL2TickView", "depthpanels") {}

CL2QueueOrderView::CL2QueueOrderView() : CPlaceholderPage("买卖队列", "CL2QueueOrderView", "depthpanels") {}

CL2EachOrderView::CL2EachOrderView() : CPlaceholderPage("逐笔委托", "CL2EachOrderView", "depthpanels") {}
