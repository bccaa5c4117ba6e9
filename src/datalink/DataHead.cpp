#include "src/datalink/DataHead.h"

#include "src/appstate/PacketCodec.h"

namespace {

// Both header kinds share one layout, so one pair of routines encodes them.
template <typename Head>
LONG EncodeBig(char* buf, const Head* head) {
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

template <typename Head>
LONG DecodeBig(Head* head, const char* buf) {
    const char* p = buf;
    p += g_MyBuf2Int(&head->wMark, p, 2);
    p += g_MyBuf2Int(&head->wMark2, p, 2);
    p += g_MyBuf2Int(&head->dwDataID, p, 4);
    p += g_MyBuf2Int(&head->wType, p, 2);
    p += g_MyBuf2Int(&head->dwLength, p, 4);
    p += g_MyBuf2Int(&head->wCompress, p, 2);
    p += g_MyBuf2Int(&head->dwOrgLength, p, 4);
    return static_cast<LONG>(p - buf);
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

LONG g_MyHead2Buf(char* buf, const tagDataHead* head) {
    if (!buf || !head) return datalink::kHeadSize;
    return EncodeBig(buf, head);
}

LONG g_MyBuf2Head(tagDataHead* head, const char* buf) {
    if (!buf || !head) return datalink::kHeadSize;
    return DecodeBig(head, buf);
}

void g_MyGJSInitHead(tagGJSDataHead* head) {
    if (head) InitHead(head, datalink::kGjsLoginMark, datalink::kGjsLoginMark2);
}

LONG g_MyGJSHead2Buf(char* buf, const tagGJSDataHead* head) {
    if (!buf || !head) return datalink::kHeadSize;
    return EncodeBig(buf, head);
}

LONG g_MyGJSBuf2Head(tagGJSDataHead* head, const char* buf) {
    if (!buf || !head) return datalink::kHeadSize;
    return DecodeBig(head, buf);
}

namespace datalink {

tagDataHead DecodeLeHead(const char* buf) {
    tagDataHead head;
    head.wMark = LeU16(buf);
    head.wMark2 = LeU16(buf + 2);
    head.dwDataID = LeU32(buf + kOffDataId);
    head.wType = LeU16(buf + kOffType);
    head.dwLength = LeU32(buf + kOffLength);
    head.wCompress = LeU16(buf + kOffCompress);
    head.dwOrgLength = LeU32(buf + kOffOrgLength);
    return head;
}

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
