#pragma once
// Number texts shared by the charts, panels and tables (volumes and amounts with the units
// 万 and 亿, Hong Kong volumes with K and M), a float test against zero and the two spellings of
// the Shanghai index codes. The daily limit prices of a stock are the stock table's
// (g_myCalcRFLimitPrice, StockTable.h).

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

// head, then value as printf's "%.*f" writes it with the given decimals (the exact binary value
// rounded), then tail. A page repaint asks for every cell's text: std::to_chars gives the same
// digits at a fraction of printf's cost.
CString FixedDecimals(const char* head, double value, int decimals, const char* tail);
// The same without a head.
inline CString FixedDecimals(double value, int decimals, const char* tail = "") {
    return FixedDecimals("", value, decimals, tail);
}

// A volume as text. asIs: the value as it is; byTen: the value / 10; neither: the value / 100
// (shares to lots). Rounded, then "亿" with two decimals beyond 100,000,000, "万" beyond 100,000,
// else a whole number.
CString g_MyformatVolume(int asIs, int byTen, float value);
// An amount as text: "亿" with two decimals beyond 100,000,000, "万" with one beyond 10,000,
// else a whole number.
CString g_MyformatAmount(float value);
// A Hong Kong volume as text with the units M (millions) and K (thousands).
CString g_MyformatHKVolume(float value);
// A rounded number as text: whole below 10,000, "万" with one decimal, "亿" with two.
CString g_myFormatFloat2Str(float value);
// 1 when |value| < epsilon, else 0.
int g_MyValueIsZero(float value, float epsilon);
// Rewrites an old Shanghai index code after 'B' ("B1A0001") into the new one ("B000001") in
// place; other texts stay. Always 1.
int g_MyShIndexMap(char* code);
// The reverse of g_MyShIndexMap. Always 1.
int g_MyShIndexUnMap(char* code);

namespace appstate {
// "hh:mm" as "%02d:%02d" writes the two values (a trade list's clock column, for every row of
// every paint, so without printf for the usual values of 0..99).
CString HoursMinutesText(int hours, int minutes);
}  // namespace appstate
