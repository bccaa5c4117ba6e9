/*
 * Turns a time into text by walking the pattern once, replacing known letters with zero-padded
 * numbers and copying other characters. The time is broken into calendar fields once, so all the
 * letters of one call describe the same moment.
 */
#include "src/basekit/DateUtil.h"

#include "platform/core/Time.h"

#include <ctime>

namespace util {

namespace {

void AppendTwoDigits(std::string& out, int value) {
    // Only the last two digits are kept: 7 gives "07" and 123 gives "23".
    out.push_back(static_cast<char>('0' + (value / 10) % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

std::string GetDate(const char* pattern, const int32_t* time) {
    if (!pattern) return {};
    const std::time_t when = time ? static_cast<std::time_t>(*time) : std::time(nullptr);
    const std::tm local = platform::ExchangeTm(when);
    // A real day of the month is 1 to 31, so 0 marks a time with no calendar fields.
    if (local.tm_mday == 0) return {};

    std::string out;
    for (const char* p = pattern; *p; ++p) {
        switch (*p) {
            case 'Y': {
                const int year = local.tm_year + 1900;
                // The four digits are written as two pairs: 2024 gives "20", then "24".
                AppendTwoDigits(out, year / 100);
                AppendTwoDigits(out, year % 100);
                break;
            }
            case 'y':
                AppendTwoDigits(out, (local.tm_year + 1900) % 100);
                break;
            case 'm':
                // tm_mon counts from 0, so January needs the added 1.
                AppendTwoDigits(out, local.tm_mon + 1);
                break;
            case 'd':
                AppendTwoDigits(out, local.tm_mday);
                break;
            case 'H':
                AppendTwoDigits(out, local.tm_hour);
                break;
            case 'i':
                AppendTwoDigits(out, local.tm_min);
                break;
            case 's':
                AppendTwoDigits(out, local.tm_sec);
                break;
            default:
                out.push_back(*p);
                break;
        }
    }
    return out;
}

}  // namespace util
