#pragma once
// The precious-metals server's ticks of one past day (message 3812) as the tick list of the
// history-minute dialog sends and reads them. The answer slot holds the whole frame (the
// 20-byte little-endian header, then the body).
//
//   request 10 bytes, big-endian: i32 contract, i32 date yyyymmdd, i16 wanted (how many of
//     the day's latest ticks are needed).
//   answer: big-endian i32 contract, i32 date, f32 base, i16 total, i16 first index, i16 n;
//     then n tick records of 16 bytes, little-endian: i32 time hhmmss, f32 price, 8 unused.
//
// The reader refuses the frame whole when the header's body length passes what arrived, a
// head field is missing, or n is negative or claims more records than the body holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace spotintraday {

constexpr uint16_t kGjsTickType = 3812;
constexpr size_t kGjsTickRequestSize = 10;
constexpr size_t kGjsTickRecordSize = 16;

struct GjsTick {
    int32_t time = 0;  // hhmmss
    float price = 0;
};

std::string EncodeGjsTickRequest(int32_t stockId, int32_t date, int16_t wanted);

struct GjsTickReply {
    int32_t stockId = 0;
    int32_t date = 0;
    float base = 0;
    int16_t total = 0;
    int16_t first = 0;
    std::vector<GjsTick> ticks;
};
bool ReadGjsTickReply(const char* frame, size_t length, GjsTickReply& reply);

}  // namespace spotintraday
