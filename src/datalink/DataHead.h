#pragma once
// The 20-byte header of every frame exchanged with the quote servers, and its codec.
//
// Wire layout (no padding): mark u16, mark2 u16, data id u32, message type u16, body length
// u32, compressed flag u16, inflated length u32; the body follows. Quote-server frames are
// big-endian with the marks 0x0111/0x4000. The precious-metals server writes the same fields
// little-endian (its readers use the Le helpers below); only the precious-metals login
// request is written big-endian, with the marks 0x0443/0x0001 (tagGJSDataHead).

#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>

struct tagDataHead {
    WORD wMark;
    WORD wMark2;
    DWORD dwDataID;
    WORD wType;
    DWORD dwLength;
    WORD wCompress;
    DWORD dwOrgLength;
};

// Same fields and wire form; only its initialiser writes other marks.
struct tagGJSDataHead : tagDataHead {};

// Marks 0x0111 / 0x4000, every other field 0.
void g_MyInitHead(tagDataHead* head);
// Writes the 20-byte big-endian wire form; returns 20.
LONG g_MyHead2Buf(char* buf, const tagDataHead* head);
// Reads the 20-byte big-endian wire form; returns 20.
LONG g_MyBuf2Head(tagDataHead* head, const char* buf);

// Marks 0x0443 / 0x0001, every other field 0.
void g_MyGJSInitHead(tagGJSDataHead* head);
LONG g_MyGJSHead2Buf(char* buf, const tagGJSDataHead* head);
LONG g_MyGJSBuf2Head(tagGJSDataHead* head, const char* buf);

namespace datalink {

constexpr int kHeadSize = 20;
// Receive and send-body buffers of a slot, and the receive buffer of a socket.
constexpr int kPacketBufferSize = 0x1A000;

constexpr WORD kHeadMark = 0x0111;
constexpr WORD kHeadMark2 = 0x4000;
constexpr WORD kGjsLoginMark = 0x0443;
constexpr WORD kGjsLoginMark2 = 0x0001;

// Field offsets in the wire form.
constexpr int kOffDataId = 4;
constexpr int kOffType = 8;
constexpr int kOffLength = 10;
constexpr int kOffCompress = 14;
constexpr int kOffOrgLength = 16;

// Little-endian reads and writes of the precious-metals frames (no alignment needed).
inline uint16_t LeU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t LeU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}
inline void PutLeU16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void PutLeU32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline uint32_t BeU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// The header of a precious-metals frame (all fields little-endian).
tagDataHead DecodeLeHead(const char* buf);
void EncodeLeHead(char* buf, const tagDataHead& head);

}  // namespace datalink
