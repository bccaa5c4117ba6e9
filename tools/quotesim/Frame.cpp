#include "tools/quotesim/Frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quotesim {
namespace {

void Put(uint8_t* out, uint64_t value, size_t width, ByteOrder order) {
    for (size_t i = 0; i < width; ++i) {
        size_t shift = (order == ByteOrder::Big ? (width - 1 - i) : i) * 8;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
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
    BodyReader r(in, kHeaderSize, order);
    FrameHeader head;
    r.U16(head.mark);
    r.U16(head.mark2);
    r.U32(head.dataId);
    r.U16(head.type);
    r.U32(head.length);
    r.U16(head.compress);
    r.U32(head.orgLength);
    return head;
}

std::optional<ByteOrder> DetectByteOrder(const uint8_t first4[4]) {
    auto marks = [first4](ByteOrder order) {
        BodyReader r(first4, 4, order);
        uint16_t mark = 0;
        uint16_t mark2 = 0;
        r.U16(mark);
        r.U16(mark2);
        return std::pair{mark, mark2};
    };
    const auto [bigMark, bigMark2] = marks(ByteOrder::Big);
    if ((bigMark == kMark && bigMark2 == kMark2) ||
        (bigMark == kGjsLoginMark && bigMark2 == kGjsLoginMark2)) {
        return ByteOrder::Big;
    }
    const auto [littleMark, littleMark2] = marks(ByteOrder::Little);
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

}  // namespace quotesim
