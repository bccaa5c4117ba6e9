#pragma once
// Trading sessions and minute positions: a market's day as an array of sessions in minutes
// since midnight of the trading day (an end above 1440 lies after midnight), and the clock of
// the precious-metals session (06:00 to 05:15 the next morning), which takes its time from the
// precious-metals server. The per-market conversions are CStock statics (Stock.h).

#include "platform/core/FileRecord.h"
#include "platform/core/WinDef.h"

// One trading session: begin and end in minutes since midnight of the trading day.
struct minute_span_s {
    WORD begin;
    WORD end;
};

#pragma pack(push, 1)
// The 12-byte body of the precious-metals time reply, stored as it arrives.
struct tagTimeAck {
    DWORD dwCurrent;  // server time in seconds
    DWORD dwStart;    // start of the trading day, same clock
    DWORD dwUnused;
};
#pragma pack(pop)
static_assert(sizeof(tagTimeAck) == 12, "precious-metals time reply is 12 bytes");
static_assert(platform::LittleEndianFileRecord<tagTimeAck>,
              "the precious-metals server writes little-endian");

// Sum of end - begin over the n sessions.
WORD ml_get_total(const minute_span_s* spans, WORD n);
// Position of a minute: 0 before the first begin, after the last end or in a break.
WORD ml_get_seq_from_minute(WORD minute, const minute_span_s* spans, WORD n);
// Minute of a position; 0 past the last session.
WORD ml_get_minute_from_seq(WORD position, const minute_span_s* spans, WORD n);
// hour (24 taken off after midnight) and minute of the hour of a minute.
void ml_get_minute_hu(WORD minute, WORD* hour, WORD* minuteOfHour);

// Precious-metals clock (process-wide; the int arguments are not used).
void set_time(int, const tagTimeAck* answer);
// Minutes since the start of the trading day, rounded half up.
unsigned get_minute(int);
// Whole minutes from the start of the trading day to t; -1 before the start.
int get_minute_from_time(int, unsigned t);
int get_seq_from_time(int, unsigned t);
// The minute of the trading day (360 to 1755) of a position; 0 past the end.
int get_minute_from_seq(int, int position);
// The data id of the terminal's minute-data request slot (0 until set).
void set_minute_data_id(int, int id);
int get_minute_data_id(int);
