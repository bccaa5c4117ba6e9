#pragma once
// The precious-metals server's minute prices of one trading day (message 3806) as the spot
// intraday chart sends and reads them. Request and answer bodies are big-endian; the answer
// slot holds the whole frame (the 20-byte little-endian header, then the body).
//
//   request 12 bytes: i32 contract, i16 0, i32 date (0 today, else yyyymmdd), i16 day index
//     (0 the current day; 1..N trading days back on the history slot).
//   answer: i32 contract, i16 unused, i32 date, f32 base, three 4-byte day values, i16 period
//     code (7: the day runs from 07:00), i16 unused, u8 continue flag (0 replaces the day),
//     i16 first minute index, i16 count n, n f32 prices.
//
// The reader takes the frame and its received length and refuses it whole when the header's
// body length passes what arrived, a field is missing or the count claims more prices than
// the body holds.

#include "platform/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace spotintraday {

constexpr uint16_t kGjsMinuteType = 3806;
constexpr size_t kGjsMinuteRequestSize = 12;
constexpr size_t kGjsMinuteHeadSize = 33;

struct GjsMinuteRequest {
    int32_t stockId = 0;
    int16_t word = 0;
    int32_t date = 0;
    int16_t dayIndex = 0;
};
std::string EncodeGjsMinuteRequest(const GjsMinuteRequest& request);

struct GjsMinuteReply {
    int32_t stockId = 0;
    int32_t date = 0;
    float base = 0;
    uint32_t dayValue1 = 0, dayValue2 = 0, dayValue3 = 0;
    int16_t periodCode = 0;
    uint8_t continued = 0;
    int16_t first = 0;
    std::vector<float> prices;
};
// False (reply untouched) for a frame that does not hold a whole answer.
bool ReadGjsMinuteReply(const char* frame, size_t length, GjsMinuteReply& reply);

// Appends the low `bytes` bytes of v, most significant first.
void AppendBe(std::string& out, uint32_t v, int bytes);

// The body of a frame held in a slot: its length from the header, never past what arrived.
bool GjsFrameBody(const char* frame, size_t length, const char*& body, size_t& bodyLength);
// A reader over that body in the byte order given; a failed reader when GjsFrameBody refuses
// the frame, so that the caller's field reads fail with it.
platform::ByteReader GjsFrameReader(const char* frame, size_t length, platform::ByteOrder order);

}  // namespace spotintraday
