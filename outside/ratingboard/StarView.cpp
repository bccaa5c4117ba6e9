#include "outside/ratingboard/StarView.h"

CStarView::CStarView() : CPlaceholderPage("星空图", "CStarView", "ratingboard") {}
