#pragma once
// MINE_INDEX_RECORD: one information-mine record, a news item of a stock's hot-news database or
// an entry of the user's trade log. Charts of other libraries read its fields in place, so it is
// a packed structure copied byte for byte; a record is always built from an all-zero one.
//
// A news record's paths name its content text on the data server and locally. A trade-log
// record carries its content locator in server_path instead: "start_length" at its start and
// the entry id as decimal text from byte kTradeLogIdOffset.

#include "platform/core/WinDef.h"

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct MINE_INDEX_RECORD {
    char reserved[3];
    int32_t pub_date;  // yyyymmdd
    int32_t pub_time;  // hhmmss
    char author[64];
    char first_pub[64];
    char title[128];
    char server_path[136];
    char local_path[260];
};
#pragma pack(pop)
static_assert(sizeof(MINE_INDEX_RECORD) == 663);

constexpr int kTradeLogIdOffset = 80;

// The parsed form of a news row's publication time.
struct MINE_DATETIME {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// Five numbers, year to minute, each the run of characters up to the next blank, '-' or ':'
// (each character counted as a decimal digit); the seconds are always 0. Numbers past the end
// of the text are 0; a null text gives 2012-01-01 00:00.
MINE_DATETIME ParseMineDateTime(const char* text);
// "yyyymmdd": the year, then month and day with two digits each.
std::string FormatDateFolder(const MINE_DATETIME& t);
// True when a orders before b: by date, then by time.
bool CompareMineRecords(const MINE_INDEX_RECORD& a, const MINE_INDEX_RECORD& b);

// Copies text into a fixed field: at most `limit` bytes; the field stays zero-filled behind it
// (so a text of `limit` bytes in a field of that size is not terminated).
void CopyMineField(char* field, size_t limit, const char* text);
