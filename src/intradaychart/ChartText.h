#pragma once
// The label texts of the intraday chart: Hong Kong volumes with K and M, amounts with 万 and 亿,
// the volume axis and the amount axis. Values are rounded as the labels of the terminal always
// were: away from zero by half a unit of the shown precision where noted.

#include "platform/core/CString.h"

// x >= 1,000,000: millions " %.0fM " (fraction below 0.05) or " %.2fM"; x >= 10,000: thousands
// " %.0fK " (fraction below 0.5) or " %.1fK "; else " %.0f ".
CString FormatVolumeKM(float x);
// |x| > 100,000,000: "%.0f亿"; |x| > 10,000: "%.0f万"; else the whole number.
CString FormatAmountText(float x);
// A volume in hands (asIs: as it is; tenths: a bond, / 10; else / 100), rounded away from zero,
// then " %.2f亿 ", " %.1f万 " beyond 100,000 or " %ld ".
CString FormatAxisVolume(int asIs, int tenths, float v);
// An amount: " %.2f亿 ", " %.1f万 " beyond 10,000, or " %ld ".
CString FormatAxisValue(float v);
