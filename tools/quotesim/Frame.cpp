#include "tools/quotesim/Frame.h"

#include <algorithm>
#include <cstring>

namespace quotesim {
namespace {

void Put(uint8_t* out, uint64_t value, size_t width, ByteOrder order) {
    for (size_t i = 0; i < width; ++i) {
        size_t shift = (order == ByteOrder::Big ? (width - 1 - i) : i) * 8;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
}

uint64_t Get(const uint8_t* in, size_t width, ByteOrder order) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        size_t shift = (order == ByteOrder::Big ? (width - 1 - i) : i) * 8;
        value |= static_cast<uint64_t>(in[i]) << shift;
    }
    return value;
}

}  // namespace

void EncodeHeader(const FrameHeader& head, ByteOrder order, uint8_t out[kHeaderSize]) {
    Put(out + 0, head.mark, 2, order);
    Put(out + 2, head.mark2, 2, order);
    Put(out + 4, head.dataId, 4, order);
    Put(out + 8, head.type, 2, order);
    Put(out + 10, head.length, 4, order);
    Put(out + 14, head.compress, 2, order);
    Put(out + 16, head.orgLength, 4, order);
}

FrameHeader DecodeHeader(const uint8_t in[kHeaderSize], ByteOrder order) {
    FrameHeader head;
    head.mark = static_cast<uint16_t>(Get(in + 0, 2, order));
    head.mark2 = static_cast<uint16_t>(Get(in + 2, 2, order));
    head.dataId = static_cast<uint32_t>(Get(in + 4, 4, order));
    head.type = static_cast<uint16_t>(Get(in + 8, 2, order));
    head.length = static_cast<uint32_t>(Get(in + 10, 4, order));
    head.compress = static_cast<uint16_t>(Get(in + 14, 2, order));
    head.orgLength = static_cast<uint32_t>(Get(in + 16, 4, order));
    return head;
}

std::optional<ByteOrder> DetectByteOrder(const uint8_t first4[4]) {
    uint16_t bigMark = static_cast<uint16_t>(Get(first4, 2, ByteOrder::Big));
    uint16_t bigMark2 = static_cast<uint16_t>(Get(first4 + 2, 2, ByteOrder::Big));
    if ((bigMark == kMark && bigMark2 == kMark2) || (bigMark == kGjsLoginMark && bigMark2 == kGjsLoginMark2)) {
        return ByteOrder::Big;
    }
    uint16_t littleMark = static_cast<uint16_t>(Get(first4, 2, ByteOrder::Little));
    uint16_t littleMark2 = static_cast<uint16_t>(Get(first4 + 2, 2, ByteOrder::Little));
    if (littleMark == kMark && littleMark2 == kMark2) return ByteOrder::Little;
    return std::nullopt;
}

std::string EncodeFrame(FrameHeader head, std::string_view body, ByteOrder order) {
    head.length = static_cast<uint32_t>(body.size());
    std::string frame(kHeaderSize, '\0');
    EncodeHeader(head, order, reinterpret_cast<uint8_t*>(frame.data()));
    frame.append(body);
    return frame;
}

BodyWriter& BodyWriter::U8(uint8_t v) {
    m_data.push_back(static_cast<char>(v));
    return *this;
}

BodyWriter& BodyWriter::U16(uint16_t v) {
    uint8_t b[2];
    Put(b, v, 2, m_order);
    m_data.append(reinterpret_cast<const char*>(b), 2);
    return *this;
}

BodyWriter& BodyWriter::U32(uint32_t v) {
    uint8_t b[4];
    Put(b, v, 4, m_order);
    m_data.append(reinterpret_cast<const char*>(b), 4);
    return *this;
}

BodyWriter& BodyWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
}

BodyWriter& BodyWriter::FixedText(std::string_view text, size_t width) {
    std::string field(width, '\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    m_data.append(field);
    return *this;
}

BodyWriter& BodyWriter::Bytes(std::string_view bytes) {
    m_data.append(bytes);
    return *this;
}

bool BodyReader::Take(size_t count, const uint8_t*& at) {
    if (count > Remaining()) return false;
    at = reinterpret_cast<const uint8_t*>(m_data.data() + m_pos);
    m_pos += count;
    return true;
}

bool BodyReader::U8(uint8_t& v) {
    const uint8_t* at;
    if (!Take(1, at)) return false;
    v = at[0];
    return true;
}

bool BodyReader::U16(uint16_t& v) {
    const uint8_t* at;
    if (!Take(2, at)) return false;
    v = static_cast<uint16_t>(Get(at, 2, m_order));
    return true;
}

bool BodyReader::U32(uint32_t& v) {
    const uint8_t* at;
    if (!Take(4, at)) return false;
    v = static_cast<uint32_t>(Get(at, 4, m_order));
    return true;
}

bool BodyReader::F32(float& v) {
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool BodyReader::FixedText(size_t width, std::string& text) {
    const uint8_t* at;
    if (!Take(width, at)) return false;
    const char* begin = reinterpret_cast<const char*>(at);
    const void* zero = std::memchr(begin, 0, width);
    text.assign(begin, zero ? static_cast<size_t>(static_cast<const char*>(zero) - begin) : width);
    return true;
}

bool BodyReader::Bytes(size_t count, std::string& bytes) {
    const uint8_t* at;
    if (!Take(count, at)) return false;
    bytes.assign(reinterpret_cast<const char*>(at), count);
    return true;
}

bool BodyReader::Skip(size_t count) {
    const uint8_t* at;
    return Take(count, at);
}

}  // namespace quotesim
