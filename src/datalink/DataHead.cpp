/*
 * Converts frame headers between the struct and the 20-byte wire form, in both byte orders. The
 * two big-endian writers end in EncodeBig, while big- and little-endian reads share DecodeFields,
 * so the order of calls in those templates is the wire layout itself. EncodeLeHead places its
 * fields by offset instead and must be kept in step with them by hand.
 */
#include "src/datalink/DataHead.h"

#include "src/appstate/PacketCodec.h"

#include "platform/core/ByteReader.h"

namespace {

// Both header kinds share one layout, so one pair of routines encodes them.
template <typename Head>
LONG EncodeBig(char* buf, const Head* head) {
    // Each call returns the bytes it wrote, so p ends at 2+2+4+2+4+2+4 = 20, the value returned.
    char* p = buf;
    p += g_MyInt2Buf(p, &head->wMark, 2);
    p += g_MyInt2Buf(p, &head->wMark2, 2);
    p += g_MyInt2Buf(p, &head->dwDataID, 4);
    p += g_MyInt2Buf(p, &head->wType, 2);
    p += g_MyInt2Buf(p, &head->dwLength, 4);
    p += g_MyInt2Buf(p, &head->wCompress, 2);
    p += g_MyInt2Buf(p, &head->dwOrgLength, 4);
    return static_cast<LONG>(p - buf);
}

// Reads the seven header fields in wire order from the 20 bytes at buf.
template <typename Head>
void DecodeFields(Head& head, const char* buf, platform::ByteOrder order) {
    // The caller must supply 20 readable bytes; the reader gets no other length to check against.
    platform::ByteReader r(buf, datalink::kHeadSize, order);
    r.Int(head.wMark);
    r.Int(head.wMark2);
    r.Int(head.dwDataID);
    r.Int(head.wType);
    r.Int(head.dwLength);
    r.Int(head.wCompress);
    r.Int(head.dwOrgLength);
}

template <typename Head>
void InitHead(Head* head, WORD mark, WORD mark2) {
    head->wMark = mark;
    head->wMark2 = mark2;
    head->dwDataID = 0;
    head->wType = 0;
    head->dwLength = 0;
    head->wCompress = 0;
    head->dwOrgLength = 0;
}

}  // namespace

void g_MyInitHead(tagDataHead* head) {
    if (head) InitHead(head, datalink::kHeadMark, datalink::kHeadMark2);
}

// Returns 20 even when a null argument means nothing was written, so the result is no sign of
// success.
LONG g_MyHead2Buf(char* buf, const tagDataHead* head) {
    if (!buf || !head) return datalink::kHeadSize;
    return EncodeBig(buf, head);
}

LONG g_MyBuf2Head(tagDataHead* head, const char* buf) {
    if (buf && head) DecodeFields(*head, buf, platform::ByteOrder::Big);
    return datalink::kHeadSize;
}

void g_MyGJSInitHead(tagGJSDataHead* head) {
    if (head) InitHead(head, datalink::kGjsLoginMark, datalink::kGjsLoginMark2);
}

LONG g_MyGJSHead2Buf(char* buf, const tagGJSDataHead* head) {
    return g_MyHead2Buf(buf, head);
}

LONG g_MyGJSBuf2Head(tagGJSDataHead* head, const char* buf) {
    return g_MyBuf2Head(head, buf);
}

namespace datalink {

tagDataHead DecodeLeHead(const char* buf) {
    tagDataHead head;
    DecodeFields(head, buf, platform::ByteOrder::Little);
    return head;
}

// A body length of 0x1A000, for example, lands in bytes 10 to 13 as 00 A0 01 00.
void EncodeLeHead(char* buf, const tagDataHead& head) {
    PutLeU16(buf, head.wMark);
    PutLeU16(buf + 2, head.wMark2);
    PutLeU32(buf + kOffDataId, head.dwDataID);
    PutLeU16(buf + kOffType, head.wType);
    PutLeU32(buf + kOffLength, head.dwLength);
    PutLeU16(buf + kOffCompress, head.wCompress);
    PutLeU32(buf + kOffOrgLength, head.dwOrgLength);
}

}  // namespace datalink
