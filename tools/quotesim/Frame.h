#pragma once
// The 20-byte frame header of the quote protocol and bounded body builders and readers.
//
// Header fields in wire order: mark (u16), mark2 (u16), data id (u32), message type (u16),
// body length (u32), compressed flag (u16), inflated length (u32). The quote server's frames
// are big-endian with the markers 0x0111/0x4000. The precious-metals server's frames carry
// the same fields little-endian, except its login request, which is big-endian with the
// markers 0x0443/0x0001; DetectByteOrder tells the three apart by their first four bytes.

#include "platform/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quotesim {

using ByteOrder = platform::ByteOrder;

constexpr size_t kHeaderSize = 20;
constexpr uint16_t kMark = 0x0111;
constexpr uint16_t kMark2 = 0x4000;
constexpr uint16_t kGjsLoginMark = 0x0443;
constexpr uint16_t kGjsLoginMark2 = 0x0001;
// The largest body a client accepts (its receive buffer).
constexpr uint32_t kMaxBody = 0x1A000;

struct FrameHeader {
    uint16_t mark = kMark;
    uint16_t mark2 = kMark2;
    uint32_t dataId = 0;
    uint16_t type = 0;
    uint32_t length = 0;
    uint16_t compress = 0;
    uint32_t orgLength = 0;
};

struct Frame {
    FrameHeader head;
    std::string body;
    ByteOrder order = ByteOrder::Big;
};

void EncodeHeader(const FrameHeader& head, ByteOrder order, uint8_t out[kHeaderSize]);
FrameHeader DecodeHeader(const uint8_t in[kHeaderSize], ByteOrder order);

// The byte order of a header from its first four bytes, or nothing for bytes that are not
// a frame header of either server.
std::optional<ByteOrder> DetectByteOrder(const uint8_t first4[4]);

// Header (length taken from the body) followed by the body.
std::string EncodeFrame(FrameHeader head, std::string_view body, ByteOrder order);

// Builds a body field by field in one byte order.
class BodyWriter {
public:
    explicit BodyWriter(ByteOrder order) : m_order(order) {}

    BodyWriter& U8(uint8_t v);
    BodyWriter& U16(uint16_t v);
    BodyWriter& U32(uint32_t v);
    BodyWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    BodyWriter& F32(float v);
    // Exactly `width` bytes: the text cut to width, zero-padded.
    BodyWriter& FixedText(std::string_view text, size_t width);
    BodyWriter& Bytes(std::string_view bytes);

    const std::string& Data() const { return m_data; }
    std::string Take() { return std::move(m_data); }

private:
    ByteOrder m_order;
    std::string m_data;
};

// Reads a body field by field: the platform's bounded reader (every read checks the bytes
// left; a failed read leaves the position and fails every later read).
using BodyReader = platform::ByteReader;

}  // namespace quotesim
