#include "src/appstate/PacketCodec.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned char kSpace = 0x20;
constexpr unsigned char kApostrophe = 0x27;

// A GBK lead byte; the byte after it belongs to the same character.
bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
// Trail bytes of GBK below 0x80 (0x80-0xFE are handled as the high half).
bool IsLowTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}

}  // namespace

LONG g_MyBuf2Int(void* value, const char* field, int width) {
    if (!value || !field) return width;
    const auto* p = reinterpret_cast<const unsigned char*>(field);
    if (width == 4) {
        const uint32_t v =
            (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
        std::memcpy(value, &v, sizeof v);
    } else {
        const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
        std::memcpy(value, &v, sizeof v);
    }
    return width;
}

LONG g_MyInt2Buf(char* field, const void* value, int width) {
    if (!field || !value) return width;
    auto* p = reinterpret_cast<unsigned char*>(field);
    if (width == 4) {
        uint32_t v;
        std::memcpy(&v, value, sizeof v);
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    } else {
        uint16_t v;
        std::memcpy(&v, value, sizeof v);
        p[0] = static_cast<unsigned char>(v >> 8);
        p[1] = static_cast<unsigned char>(v);
    }
    return width;
}

namespace appstate {

int DecodeTextField(const char* field, int width, char* out) {
    if (!field || width <= 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(field);
    int n = 0;
    int held = -1;  // a high byte waiting for the second byte of its character
    for (int i = 0; i < width; ++i) {
        const unsigned char b = p[i];
        if (held >= 0) {
            // A byte after a lead byte is that character's trail byte, including the GBK
            // trail bytes 0x40-0x7E that look like ASCII letters and punctuation.
            if (b >= 0x80 || (IsLeadByte(static_cast<unsigned char>(held)) && IsLowTrailByte(b))) {
                out[n++] = static_cast<char>(held);
                out[n++] = static_cast<char>(b);
                held = -1;
                continue;
            }
            held = -1;  // not a trail byte: the lone lead byte is dropped
        }
        if (b == 0) break;
        if (b == kSpace || b == kApostrophe) continue;
        if (b < 0x80) {
            out[n++] = static_cast<char>(b);
        } else {
            held = b;
        }
    }
    return n;
}

}  // namespace appstate

LONG g_MyBuf2String(CString& text, const char* field, int width) {
    text = g_MyBuf2String(field, width);
    return width;
}

CString g_MyBuf2String(const char* field, int width) {
    if (!field || width <= 0) return CString();
    std::string s(static_cast<size_t>(width), '\0');
    s.resize(static_cast<size_t>(appstate::DecodeTextField(field, width, s.data())));
    return CString(std::move(s));
}

LONG g_MyString2Buf(char* field, const CString& text, int width) {
    if (!field || width <= 0) return width;
    // Copy whole characters only: a two-byte character that does not fit is not cut in half
    // (its lead byte alone would make the receiver join it with the next field's byte).
    const auto* src = reinterpret_cast<const unsigned char*>(text.GetString());
    const int length = text.GetLength();
    int n = 0;
    while (n < length && n < width) {
        const int step = (IsLeadByte(src[n]) && n + 1 < length) ? 2 : 1;
        if (n + step > width) break;
        n += step;
    }
    std::memcpy(field, text.GetString(), static_cast<size_t>(n));
    std::memset(field + n, kSpace, static_cast<size_t>(width - n));
    return width;
}
