#pragma once
// CNoTitleRect: the chart bands without the top band: the panels of this library draw their
// captions elsewhere, so the top band is an empty line at the top of the client rectangle and
// every band built on it moves up.

#include "src/valueplots/base/LayoutRects.h"

class CNoTitleRect : public CGrowup_rect {
public:
    using CGrowup_rect::CGrowup_rect;

    CRect GetTopBand(LPRECT rc) override;
};
