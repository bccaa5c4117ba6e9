/*
 * Empties the top band by pulling the caller's rectangle's bottom up to its top.
 */
#include "src/industryplots/NoTitleRect.h"

CRect CNoTitleRect::GetTopBand(LPRECT rc) {
    CGrowup_rect::GetTopBand(rc);
    rc->bottom = rc->top;
    return CRect(*rc);
}
