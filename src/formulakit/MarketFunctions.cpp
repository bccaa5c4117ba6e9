// Market data and date operands: DYNAINFO and FINANCE (values of the current stock), MFLOW
// (fund flow from the extended day file), the date and time operands and the date and time
// conversions.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace formulakit;

// Translates the number written in DYNAINFO(n) into the field id that CStock::GetValue takes.
// Several numbers may share an id: 20 and 28 both give 8, 21 and 34 both give 18. An unlisted
// number gives -1 and not 0, since 0 is a real id (number 3 maps to it).
short formulakit::DynaInfoField(int number) {
    switch (number) {
        case 3:
            return 0;
        case 4:
            return 1;
        case 5:
            return 3;
        case 6:
            return 4;
        case 7:
            return 2;
        case 8:
            return 5;
        case 9:
            return 48;
        case 10:
            return 6;
        case 11:
            return 60;
        case 12:
            return 62;
        case 13:
            return 67;
        case 14:
            return 63;
        case 15:
            return 64;
        case 16:
            return 65;
        case 17:
            return 61;
        case 20:
            return 8;
        case 21:
            return 18;
        case 22:
            return 51;
        case 23:
            return 66;
        case 25:
            return 9;
        case 26:
            return 11;
        case 27:
            return 13;
        case 28:
            return 8;
        case 29:
            return 10;
        case 30:
            return 12;
        case 31:
            return 19;
        case 32:
            return 21;
        case 33:
            return 23;
        case 34:
            return 18;
        case 35:
            return 20;
        case 36:
            return 22;
        case 37:
            return 71;
        case 39:
            return 70;
        case 59:
            return 7;
        default:
            return -1;
    }
}

namespace {

// Day of the week (0 Sunday) of a calendar date taken at local midnight; the day of the month
// may run past the month's end and rolls over as the C library's mktime does.
int WeekdayOf(long long year, int month, int day) {
    // Days since 1970-01-01 of the first of the month (proleptic Gregorian calendar).
    const long long y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so a negative year is lowered by 399 first to get the floor:
    // year -1 belongs to era -1, not era 0. This keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months are counted from March (March 0, February 11), so a leap day falls at the end of the
    // counted year and the month lengths before it follow one formula. January and February
    // therefore belong to the year before, as set in y above.
    const int mp = (month + 9) % 12;
    // Days from 1 March to the first of the month: March gives 2 / 5 = 0, April gives 155 / 5 =
    // 31.
    const long long doy = (153 * mp + 2) / 5;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1970-01-01. For 2024-03-01: era 5,
    // yoe 24, doy 0, doe 8766, so days is 19783 and (19783 + 4) % 7 is 5, a Friday. The day is
    // simply added at the end, which is what lets it run past the month's end.
    const long long days = era * 146097 + doe - 719468 + (day - 1);
    // 1970-01-01 was a Thursday.
    long long w = (days + 4) % 7;
    // The remainder takes the sign of the dividend, so days far enough before 1970 need lifting
    // back into 0 to 6.
    if (w < 0) w += 7;
    return static_cast<int>(w);
}

}  // namespace

// Writes a single cell, and leaves it untouched when the stock or the number is unknown.
// ReadMathFunc1 therefore clears the cell before calling; it does not use the returned code, so
// both cases read as 0 there.
BYTE CIndicator::ReadDYNAINFO(float* out, short number) {
    const CStock* stock = g_MyGetStock(m_nStockId);
    if (!stock) return kErrStock;
    const short field = DynaInfoField(number);
    if (field >= 0) out[0] = stock->GetValue(field);
    return kOk;
}

BYTE CIndicator::ReadFINANCE(float* out, short number) {
    // Cleared before anything can fail, so an unknown stock and an unlisted number both leave 0;
    // the latter still returns kOk.
    out[0] = 0;
    const CStock* stock = g_MyGetStock(m_nStockId);
    if (!stock) return kErrStock;
    // Values kept in units of 10,000 are given in units.
    const auto f = [stock](short id) { return stock->GetValue(id); };
    const float price = f(2);
    switch (number) {
        case 1:
            out[0] = f(90) * 10000;
            break;
        case 5:
            out[0] = f(92) * 10000;
            break;
        case 6:
            out[0] = f(93) * 10000;
            break;
        case 7:
            out[0] = stock->GetFinanceValue(94) * 10000;
            break;
        case 10:
            out[0] = f(95) * 10000;
            break;
        case 17:
            out[0] = f(105) * 10000;
            break;
        case 18:
            out[0] = f(106);
            break;
        case 19:
            out[0] = f(107) * 10000;
            break;
        case 21:
            out[0] = f(98) * 10000;
            break;
        case 28:
            out[0] = f(97) * 10000;
            break;
        case 30:
            out[0] = f(99) * 10000;
            break;
        case 31:
            out[0] = f(100) * 10000;
            break;
        case 32:
            // Both fields are in units of 10,000 (see numbers 1 and 31), so the factor cancels and
            // is not applied. A zero or negative divisor gives 0 instead of a division.
            out[0] = f(90) > 0 ? f(100) / f(90) : 0.0f;
            break;
        case 33:
            out[0] = f(101);
            break;
        case 34:
            out[0] = f(96);
            break;
        case 40:
            out[0] = stock->GetFinanceValue(94) * price * 10000;
            break;
        case 41:
            out[0] = f(90) * price * 10000;
            break;
        default:
            break;
    }
    return kOk;
}

// MFlow ::= "MFLOW" "(" exp ")"
BYTE CIndicator::ReadMFlow(int, float* result, short& first, short& last, BYTE mode, BYTE& shape,
                           CExpression*) {
    // Refused before the argument list is opened, so on any other period code nothing of the call
    // has been read.
    if (m_nPeriod != 1) return kErrRange;
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    FloatArray arg(*this);
    BYTE t = mode & kModeSeries;
    code = EvalArg(*this, arg, first, last, t, true);
    if (code) return code;
    // Cell 0 alone selects the column, once for the whole range. Numbers from 1 to 48 are
    // accepted, but those with neither a column nor a sum below, such as 24 or 48, give 0 on the
    // bars that have a record.
    const int n = TruncArg(arg[0]);
    if (n < 1 || n > 48) return kErrSelector;
    CStock* stock = g_MyGetStock(m_nStockId);
    if (!stock) return kErrStock;
    const CString& name = m_strName;
    // The test is on the name of the indicator being evaluated, not on the argument: under these
    // four names the stock must carry STOCK_SH_A or have id 1.
    if (name == "DDX" || name == "DDY" || name == "DDZ" || name == "DDJ") {
        if (!(stock->m_dwType & STOCK_SH_A) && m_nStockId != 1) return kErrStock;
    }
    shape = 1;

    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(stock->GetExtDayFilePath());
    // A file that can't be read is no error: the result is a series whose cells are left as they
    // came in. A file shorter than one record is an error, and an incomplete record at the end of
    // a longer one is dropped by the integer division.
    if (!file) return kOk;
    if (file->size() < sizeof(CExtDay)) return kErrStock;
    const size_t records = file->size() / sizeof(CExtDay);
    const char* data = file->data();
    // Reads a record as 4-byte words, of which word 0 is the date, so values start at index 1.
    // memcpy is used because the bytes of a string carry no alignment guarantee for a float.
    const auto word = [data](size_t record, int index) {
        float v;
        std::memcpy(&v, data + record * sizeof(CExtDay) + 4 * static_cast<size_t>(index), sizeof v);
        return v;
    };
    const auto dateOf = [data](size_t record) {
        uint32_t d;
        std::memcpy(&d, data + record * sizeof(CExtDay), sizeof d);
        return d;
    };

    // Bars and records are walked together, which relies on both being in the same date order:
    // records before the cursor are not looked at again. The cursor moves only on a match. With
    // records dated 3, 5, 6 and bars 3, 4, 5, bar 4 scans to the end without moving it, and bar 5
    // still finds its record.
    size_t cursor = 0;
    for (int k = std::max<int>(first, 0); k <= last && k < m_nBars; ++k) {
        const uint32_t date = BarDate(m_pBars[k]);
        size_t r = cursor;
        while (r < records && dateOf(r) != date) ++r;
        if (r >= records) continue;  // no record of this date: the bar keeps 0
        cursor = r + 1;
        float v = 0;
        // Numbers up to 23 name a word of the record directly; the higher ones are sums of words.
        // The sums nest: 31 equals 32 plus 33, and 34 equals 35 plus 36.
        if (n <= 23) {
            v = word(r, n);
        } else {
            switch (n) {
                case 26:
                    v = word(r, 11) + word(r, 12);
                    break;
                case 27:
                    v = word(r, 9) + word(r, 10);
                    break;
                case 29:
                    v = word(r, 15) + word(r, 16);
                    break;
                case 30:
                    v = word(r, 13) + word(r, 14);
                    break;
                case 31:
                    v = word(r, 1) + word(r, 2) + word(r, 3) + word(r, 4);
                    break;
                case 32:
                    v = word(r, 3) + word(r, 4);
                    break;
                case 33:
                    v = word(r, 1) + word(r, 2);
                    break;
                case 34:
                    v = word(r, 5) + word(r, 6) + word(r, 7) + word(r, 8);
                    break;
                case 35:
                    v = word(r, 7) + word(r, 8);
                    break;
                case 36:
                    v = word(r, 5) + word(r, 6);
                    break;
                default:
                    break;
            }
        }
        result[k] = v;
    }
    return kOk;
}

// DateTime ::= name   (no argument list)
BYTE CIndicator::ReadDATETIME(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    // Decides how the date word is taken apart below: period codes above 5 carry yymmddhhmm
    // stamps, the others yyyymmdd dates.
    const bool minutes = m_nPeriod > 5;
    const long long period = m_nPeriod;
    shape = 1;
    for (int k = std::max<int>(first, 0); k <= last && k < m_nBars; ++k) {
        // Minute stamps (yymmddhhmm) pass the signed 32-bit range: the date word is unsigned.
        const long long d = BarDate(m_pBars[k]);
        long long v = 0;
        switch (func) {
            case F_PERIOD:
                // Shifts the period code by 4 and wraps past 9: code 1 gives 5, code 5 gives 9,
                // code 6 gives 0.
                v = period + 4 > 9 ? period + 4 - 10 : period + 4;
                break;
            case F_DATE:
                // Both layouts end as years since 1900 followed by month and day: the stamp
                // 2403011030 gives 240301 + 1000000 and the date 20240301 gives 20240301 -
                // 19000000, each 1240301. A number of that size is still exact in a float.
                v = minutes ? d / 10000 + 1000000 : d - 19000000;
                break;
            case F_TIME:
                v = minutes ? d % 10000 : 0;
                break;
            case F_YEAR:
                v = minutes ? 2000 + d / 100000000 : d / 10000;
                break;
            case F_MONTH:
                v = minutes ? (d / 1000000) % 100 : (d / 100) % 100;
                break;
            case F_DAY:
                v = minutes ? (d / 10000) % 100 : d % 100;
                break;
            case F_HOUR:
                v = minutes ? (d % 10000) / 100 : 0;
                break;
            case F_MINUTE:
                v = minutes ? d % 100 : 0;
                break;
            case F_WEEKDAY: {
                const long long year = minutes ? 2000 + d / 100000000 : d / 10000;
                const int month = static_cast<int>(minutes ? (d / 1000000) % 100 : (d / 100) % 100);
                const int day = static_cast<int>(minutes ? (d / 10000) % 100 : d % 100);
                // Keeps impossible fields away from WeekdayOf and gives 0, the same value as
                // Sunday. The day is not checked against its month, so 31 April counts as 1 May.
                v = (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
                        ? 0
                        : WeekdayOf(year, month, day);
                break;
            }
            default:  // FROMOPEN
                v = 0;
                break;
        }
        result[k] = static_cast<float>(v);
    }
    return kOk;
}

// DateToDay ::= name "(" exp ")"
BYTE CIndicator::ReadDATETODAY(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    FloatArray arg(*this);
    // The argument gets its own copy of the range, so that evaluating it does not narrow the
    // caller's. Cell 0 of it is then used as one number for the whole call.
    short fA = first, lA = last;
    BYTE t = kModeSeries;
    code = EvalArg(*this, arg, fA, lA, t, true);
    if (code) return code;
    const int v = TruncArg(arg[0]);
    shape = 1;
    const int cells = Cells(*this);

    if (func == F_BETA) {
        // The frame of the beta coefficient: the security series is the argument itself (N on
        // every bar), the market series the main index's close of each bar's date; covariance
        // over variance of the market in the window of N bars ending at each bar.
        if (v < 1) return kErrWhole;
        // Moves the start to the first bar with a full window: from bar 0 with N = 5, to bar 4.
        // The cap at SHRT_MAX keeps the cast to short from wrapping to a negative index.
        first = static_cast<short>(std::min<int>(first + v - 1, SHRT_MAX));
        if (last < first) return kErrRange;
        CIndex& index = m_nStockId < 1000001 ? g_MyIndexSH : g_MyIndexSZ;
        FloatArray market(*this);
        // Filled from bar 0 and not from first, because the windows reach back to bars before
        // first. A date the index has no day for counts as a close of 0.
        for (int k = 0; k <= last && k < m_nBars; ++k) {
            const CHisDay* day = index.GetDay(m_pBars[k].m_lDate);
            market[k] = day ? day->m_fClose : 0.0f;
        }
        const float series = arg[0];
        for (int k = std::max<int>(first, 0); k <= last && k < cells; ++k) {
            const int from = std::max(k - v + 1, 0);
            float sumM = 0;
            for (int j = from; j <= k; ++j) sumM += market[j];
            const float meanM = sumM / static_cast<float>(v);
            const float meanS = series;
            float cov = 0;
            float var = 0;
            for (int j = from; j <= k; ++j) {
                cov += (series - meanS) * (market[j] - meanM);
                var += (market[j] - meanM) * (market[j] - meanM);
            }
            result[k] = var == 0 ? 0.0f : (cov / static_cast<float>(v)) / (var / static_cast<float>(v));
        }
        return kOk;
    }

    // The accepted interval is chosen before converting, so the arithmetic below sees no negative
    // or oversized number. The two time intervals mirror each other: 235959 converts to 86399
    // seconds and back.
    int low = 0;
    int high = 0;
    switch (func) {
        case F_DATETODAY:
            low = 901219;
            high = 1341231;
            break;
        case F_DAYTODATE:
            low = 0;
            high = 20000;
            break;
        case F_TIMETOSEC:
            low = 0;
            high = 235959;
            break;
        default:
            low = 0;
            high = 86399;
            break;  // SECTOTIME
    }
    if (v < low || v > high) {
        // Outside its interval: only the last bar is valid, and it holds 0.
        first = last;
        if (last >= 0 && last < cells) result[last] = 0;
        return kOk;
    }
    int r = 0;
    switch (func) {
        case F_DATETODAY:
            r = v - 901219;
            break;
        case F_DAYTODATE:
            r = v + 901219;
            break;
        case F_TIMETOSEC:
            // Splits hhmmss by its digits: 93015 gives 9 * 3600 + 30 * 60 + 15 = 34215.
            r = (v / 10000) * 3600 + ((v % 10000) / 100) * 60 + v % 100;
            break;
        default: {
            // The reverse: 34215 gives hour 9, minute 1815 / 60 = 30 and second 34215 % 60 = 15,
            // joined as 93015. Whole hours and minutes are multiples of 60, so v % 60 needs no
            // subtraction first.
            const int h = v / 3600;
            const int m = (v - 3600 * h) / 60;
            r = h * 10000 + m * 100 + v % 60;
            break;
        }
    }
    // Spreads the one number over the caller's range, to match the series shape set earlier.
    for (int k = std::max<int>(first, 0); k <= last && k < cells; ++k) result[k] = static_cast<float>(r);
    return kOk;
}
