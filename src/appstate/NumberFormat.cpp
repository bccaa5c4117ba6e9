/*
 * Turns volumes, amounts and times into short display texts and translates Shanghai index codes in
 * place. The number formatters pick a unit by size (万 for ten thousand, 亿 for a hundred million, K
 * or M in the Hong Kong style) and print plain whole numbers below that. They differ in rounding
 * and in whether a limit itself already takes the larger unit, so one cannot stand in for another.
 * FixedDecimals is the quick path for text with a fixed number of decimals and falls back to
 * printf formatting for unusual input.
 */
#include "src/appstate/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr double kYi = 100000000.0;  // 亿
constexpr double kWan = 10000.0;     // 万

// What FixedDecimals writes without printf: a head and a tail of a few bytes around a number of
// at most 64.
constexpr size_t kLongestHead = 8;
constexpr size_t kLongestNumber = 64;
constexpr size_t kLongestTail = 24;

// The comparison is strict on both sides: a value equal to the limit is not beyond it, and neither
// is NaN.
bool Beyond(double v, double limit) {
    return v > limit || v < -limit;
}

// "%ld" of a value truncated toward zero.
CString WholeNumber(double v) {
    CString text;
    text.Format("%ld", static_cast<long long>(std::trunc(v)));
    return text;
}

// Old Shanghai index codes after 'B' and the codes that replace them.
struct IndexCodePair {
    const char* oldCode;
    const char* newCode;
};
constexpr IndexCodePair kIndexCodes[] = {
    {"1A0001", "000001"}, {"1A0002", "000002"}, {"1A0003", "000003"}, {"1B0001", "000004"},
    {"1B0002", "000005"}, {"1B0004", "000006"}, {"1B0005", "000007"}, {"1B0006", "000008"},
    {"1B0007", "000010"}, {"1B0008", "000011"},
};

// Rewrites six bytes after the 'B' and leaves the rest of the buffer alone: "B1A0001" becomes
// "B000001" with toNew, and back without it. Codes without the 'B', or not in the table, stay as
// they are, and a shorter code cannot match because the comparison stops at its terminator.
void MapIndexCode(char* code, bool toNew) {
    if (!code || code[0] != 'B') return;
    for (const IndexCodePair& pair : kIndexCodes) {
        const char* from = toNew ? pair.oldCode : pair.newCode;
        const char* to = toNew ? pair.newCode : pair.oldCode;
        if (std::strncmp(code + 1, from, 6) == 0) {
            std::memcpy(code + 1, to, 6);
            // Leaves after one replacement, so a code just written is not compared again.
            return;
        }
    }
}

}  // namespace

CString FixedDecimals(const char* head, double value, int decimals, const char* tail) {
    char text[kLongestHead + kLongestNumber + kLongestTail];
    // A head or tail beyond a sign or a unit, or more digits than a cell shows: printf writes them.
    const size_t headLength = std::strlen(head), tailLength = std::strlen(tail);
    // Starts as an error, so that a head or tail too long for the buffer skips the conversion and
    // lands in the printf branch below.
    std::to_chars_result r{nullptr, std::errc::value_too_large};
    if (headLength <= kLongestHead && tailLength <= kLongestTail) {
        char* number = std::copy_n(head, headLength, text);
        r = std::to_chars(number, number + kLongestNumber, value, std::chars_format::fixed, decimals);
    }
    // Also reached when the number itself needs more than 64 characters, as 1e70 does.
    if (r.ec != std::errc()) {
        CString whole;
        whole.Format("%s%.*f%s", head, decimals, value, tail);
        return whole;
    }
    // Cannot overrun: head and number take at most 8 + 64 = 72 bytes, leaving 24 for the tail. No
    // terminator is written, so the length is passed on explicitly.
    char* end = std::copy_n(tail, tailLength, r.ptr);
    return CString(std::string_view(text, static_cast<size_t>(end - text)));
}

// A nonzero asIs wins over byTen; with both zero the value is divided by 100. For 12345678 that
// gives 123456.78 + 0.05, which is above 100000, so it is shown as 12.3万.
CString g_MyformatVolume(int asIs, int byTen, float value) {
    const double v = value;
    double scaled;
    if (asIs)
        scaled = v >= 0 ? v + 0.05 : v - 0.05;
    else if (byTen)
        scaled = v >= 0 ? v / 10 + 0.5 : v / 10 - 0.5;
    else
        scaled = v >= 0 ? v / 100 + 0.05 : v / 100 - 0.05;
    // Narrowed back to float, so the limits and digits below work with float precision.
    const double r = static_cast<float>(scaled);

    CString text;
    if (Beyond(r, kYi)) {
        text = FixedDecimals(r / kYi, 2, "亿");
    } else if (Beyond(r, 100000.0)) {
        const double d = r / kWan;
        // From 1000万 upward the decimal is dropped: 12345678 taken as is gives d = 1234.57 and the
        // text 1235万.
        text = FixedDecimals(d, d < 1000 ? 1 : 0, "万");
    } else {
        // Truncates, so the offset added above decides the rounding. Divided by 100, 194 gives
        // 1.99 and prints 1, while 196 gives 2.01 and prints 2; divided by 10, 126 gives 13.1 and
        // prints 13.
        text = WholeNumber(r);
    }
    return text;
}

// Adds no offset before formatting, so small amounts are cut: 9999.9 prints 9999, while 123456
// prints 12.3万. Exactly 10000 is not beyond the limit and prints 10000.
CString g_MyformatAmount(float value) {
    const double v = value;
    CString text;
    if (Beyond(v, kYi))
        text.Format("%.2f亿", v / kYi);
    else if (Beyond(v, kWan))
        text.Format("%.1f万", v / kWan);
    else
        text = WholeNumber(v);
    return text;
}

CString g_MyformatHKVolume(float value) {
    const double v = value;
    CString text;
    if (v >= 1000000.0) {
        const float b = static_cast<float>(v / 1000000.0);
        // A fraction under 0.05 is left out: 1040000 gives 1M, 1250000 gives 1.25M.
        text.Format(b - std::trunc(b) < 0.05 ? "%.0fM" : "%.2fM", static_cast<double>(b));
    } else if (v >= 10000.0) {
        const float b = static_cast<float>(v / 1000.0);
        // K starts at 10000 although the divisor is 1000, so at least two digits precede it: 12345
        // gives 12K, 12700 gives 12.7K.
        text.Format(b - std::trunc(b) < 0.5 ? "%.0fK" : "%.1fK", static_cast<double>(b));
    } else {
        text.Format("%.0f", v);
    }
    return text;
}

// The limits belong to the larger unit here, unlike in g_MyformatAmount: exactly 10000 prints
// 1.0万. Positive values below that round half up, so 1234.5 prints 1235.
CString g_myFormatFloat2Str(float value) {
    const double v = value;
    CString text;
    if (v < kWan)
        text = WholeNumber(v + 0.5);
    else if (v < kYi)
        text.Format("%.1f万", v / kWan + 0.005);
    else
        text.Format("%.2f亿", v / kYi + 0.005);
    return text;
}

// A value whose size equals epsilon does not count as zero, nor does NaN, and an epsilon of 0
// makes the answer 0 for every value.
int g_MyValueIsZero(float value, float epsilon) {
    return std::fabs(static_cast<double>(value)) < static_cast<double>(epsilon) ? 1 : 0;
}

// Returns 1 whether or not a code was replaced, so the result says nothing about a match. The
// buffer must be writable; null is accepted.
int g_MyShIndexMap(char* code) {
    MapIndexCode(code, true);
    return 1;
}

int g_MyShIndexUnMap(char* code) {
    MapIndexCode(code, false);
    return 1;
}

namespace appstate {

CString HoursMinutesText(int hours, int minutes) {
    // The quick path writes exactly two digits per part; 100 / 10 would give the character after
    // '9'. Outside 0 to 99 printf widens the field, as in 100:05.
    if (hours < 0 || hours > 99 || minutes < 0 || minutes > 99) {
        CString text;
        text.Format("%02d:%02d", hours, minutes);
        return text;
    }
    // Exactly five characters without a terminator, so the length goes along: 9 and 5 give 09:05.
    const char text[5] = {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
                          static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
    return CString(std::string_view(text, sizeof text));
}

}  // namespace appstate
