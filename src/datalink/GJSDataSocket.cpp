/*
 * Runs the session with the precious-metals server from login to replies. Requests are built in
 * slots kept under a data id; the id is queued, and MakeSendPack turns one queued slot at a time
 * into a frame. AfterReceive inflates a reply if needed and acts on its type: login, clock and
 * code list are handled here, while the others go to the slot with the same id and then to a
 * window or the child view. The code list is requested once the session is open, and its last
 * frame leads to the clock request.
 */
#include "src/datalink/GJSDataSocket.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/datalink/FrameTools.h"
#include "src/datalink/SessionLinks.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdio>
#include <cstring>
#include <string>

using datalink::kHeadSize;

// The window to tell when a reply for a data id arrives. One window may stand under several ids.
std::map<int, HWND> data_id_to_hwnd;
// The id of the contract named kHeadContractName, or -1 until a code list has contained it.
int head_id = -1;

namespace {

constexpr const char* kGJSDataSocketTextConnectFailed = "连接贵金属服务器失败。";
constexpr const char* kGJSDataSocketTextLoginRefused = "登录贵金属行情服务器失败!";
constexpr const char* kHeadContractName = "美原油连续";
// Login reply: result flags (1 byte), 512 unread bytes, notice; the sender may cut it short.
constexpr size_t kGJSDataSocketExtWidth = 512;
constexpr size_t kGJSDataSocketNoticeWidth = 256;

// The raw header a slot sends as stored: marks, data id and type, little-endian.
void PutRawHead(CCommData& slot) {
    slot.m_bRawHead = 1;
    datalink::PutLeU16(slot.m_RawHead, datalink::kHeadMark);
    datalink::PutLeU16(slot.m_RawHead + 2, datalink::kHeadMark2);
    // The id and type are copied from m_Head, so that must be filled before this runs.
    datalink::PutLeU32(slot.m_RawHead + datalink::kOffDataId, slot.m_Head.dwDataID);
    datalink::PutLeU16(slot.m_RawHead + datalink::kOffType, slot.m_Head.wType);
}

// A reply body read through the bounded reader, little-endian as the precious-metals server writes.
platform::ByteReader GJSDataSocketBodyReader(const char* body, DWORD length) {
    return platform::ByteReader(body, length, platform::ByteOrder::Little);
}

}  // namespace

namespace datalink {

void RemoveDataIdWindows(HWND window) {
    for (auto it = data_id_to_hwnd.begin(); it != data_id_to_hwnd.end();) {
        // Erasing yields the next iterator, which keeps the loop valid, and the loop goes on
        // because the window may have further ids.
        if (it->second == window)
            it = data_id_to_hwnd.erase(it);
        else
            ++it;
    }
}

}  // namespace datalink

CGJSShareRequest::CGJSShareRequest() : m_nDataID(g_MyGetControlID()) {}

void CGJSShareRequest::FanOut(CGJSDataSocket& session) {
    CCommData* own = session.GetCommDataByID(static_cast<DWORD>(m_nDataID));
    // Until the shared request has a reply of its own, the waiting ids stay in the set.
    if (!own || !own->m_bRecv) return;
    for (auto it = m_setRequests.begin(); it != m_setRequests.end();) {
        if (CCommData* target = session.GetCommDataByID(*it)) {
            // Each waiting slot receives the stored reply as if it had come from the server, and
            // its id then leaves the set.
            target->ProcRecv(own->m_pRecvBuf, static_cast<LONG>(own->m_nRecvLen));
            it = m_setRequests.erase(it);
        } else {
            ++it;
        }
    }
}

CGJSDataSocket::CGJSDataSocket()
    : m_pShareRequest(new CGJSShareRequest),
      m_nCodeListID(g_MyGetControlID()),
      m_nTimeID(g_MyGetControlID()) {
    m_bLittleEndianFrames = true;
}

CGJSDataSocket::~CGJSDataSocket() {
    delete m_pShareRequest;
}

void CGJSDataSocket::BeforeConnect() {
    // A send buffer of size 0 turns off Winsock's own buffering of outgoing data.
    int size = 0;
    SetSockOpt(SO_SNDBUF, &size, sizeof size);
}

void CGJSDataSocket::AfterConnect(int connected) {
    OutputDebugString(connected ? "CGJSDataSocket: connected to the precious-metals server"
                                : "CGJSDataSocket: the precious-metals server cannot be reached");
    // Directly connected, the code list needs no login.
    ContinueAfterConnect(
        connected, [this] { RequestInitData(); }, [this] { RequestLoginData(); },
        kGJSDataSocketTextConnectFailed);
}

void CGJSDataSocket::RequestInitData() {
    // Queued before the socket events are selected, so the request is already waiting when they
    // arrive. Reached after a direct connect or an accepted login.
    RequestCodeListData();
    AsyncSelect(kSelectEvents);
}

void CGJSDataSocket::RequestLoginData() {
    // The login's user and password are settings; without them there is no login through a
    // proxy (GetConfigKey names the missing entry once).
    std::string user;
    std::string password;
    if (!util::GetConfigKey("datalink", "GjsLoginUser", user) ||
        !util::GetConfigKey("datalink", "GjsLoginPassword", password)) {
        OutputDebugString("CGJSDataSocket: no precious-metals login configured; connection dropped");
        // Without the settings a new attempt would end the same way, so automatic connection is
        // switched off before the connection is dropped.
        m_bAutoConnect = 0;
        DisConnect();
        return;
    }
    auto* slot = new CCommData;
    // The login frame carries its own marks, not those PutRawHead writes.
    slot->m_Head.wMark = datalink::kGjsLoginMark;
    slot->m_Head.wMark2 = datalink::kGjsLoginMark2;
    // Id 0 is enough here, as AfterReceive recognises the login reply by its type and looks up no
    // slot.
    slot->SetHead(0, kTypeLogin);
    QueueLoginRequest(slot, user, password);
}

void CGJSDataSocket::RequestCodeListData() {
    const DWORD id = static_cast<DWORD>(m_nCodeListID);
    // Not kept (and deleted) while the session has no socket.
    CCommData* slot = KeepSlot(id, kTypeCodeList, PutRawHead);
    if (!slot) return;
    std::memset(slot->m_pSendBuf, 0, 6);
    // Body and length must be complete before the id is queued, since MakeSendPack builds the
    // frame from the slot.
    slot->m_nSendLen = 6;
    Add2SendQueue(id);
}

void CGJSDataSocket::RequestClockData(DWORD dataId) {
    CCommData* slot = KeepSlot(dataId, kTypeTime, PutRawHead);
    if (!slot) return;
    slot->m_pSendBuf[0] = 0;
    slot->m_pSendBuf[1] = 0;
    slot->m_nSendLen = 2;
    Add2SendQueue(dataId);
}

void CGJSDataSocket::MakeSendPack() {
    // A nonzero length means that the frame in m_pSendBuf is still being sent, and building
    // another would overwrite it.
    if (m_nSendLen != 0 || m_arrSendQueue.IsEmpty()) return;
    const DWORD id = m_arrSendQueue[0];
    // The id leaves the queue before the lookup, so one whose slot has been deleted cannot block
    // those behind it.
    m_arrSendQueue.RemoveAt(0);
    CCommData* slot = GetCommDataByID(id);
    if (!slot) return;  // nothing is built this time
    SetPendingFrame(slot->ProcSend(m_pSendBuf));
    // A slot of type 0 is finished once its frame is built. Others stay, because their reply is
    // matched by id.
    if (slot->m_Head.wType == 0) DeletePackData(id);
}

// Returns whether a window was told; for ordinary replies AfterReceive turns to the child view
// when none was.
bool CGJSDataSocket::TellWindow(DWORD dataId) {
    auto it = data_id_to_hwnd.find(static_cast<int>(dataId));
    if (it == data_id_to_hwnd.end()) return false;
    HWND window = it->second;
    if (!IsWindow(window)) {
        data_id_to_hwnd.erase(it);  // the view's window is gone
        return false;
    }
    // The message carries no data, so the reply must already be in its slot. The iterator is not
    // used after the call, as the handler may change the map.
    SendMessage(window, kMsgReply, 0, 0);
    return true;
}

void CGJSDataSocket::AfterReceive() {
    const char* frame = FrameData();
    tagDataHead head = datalink::DecodeLeHead(frame);
    // From here slotFrame, slotLength, body and head describe the same frame, either as received
    // or as inflated.
    const char* slotFrame = frame;
    LONG slotLength = FrameBytesHeld();
    const char* body = frame + kHeadSize;
    if (head.wCompress == 1) {
        const char* inflated = datalink::InflateFrame(head, body, datalink::EncodeLeHead);
        if (!inflated) return;
        slotFrame = inflated;
        // With the 20-byte header, an inflated body of 1000 bytes gives a slot frame of 1020.
        slotLength = kHeadSize + static_cast<LONG>(head.dwLength);
        body = inflated + kHeadSize;
    }
    const DWORD length = head.dwLength;
    const DWORD id = head.dwDataID;

    switch (head.wType) {
        case kTypeLogin:
            ProcLoginData(body, length);
            return;
        case kTypeTime: {
            platform::ByteReader r = GJSDataSocketBodyReader(body, length);
            tagTimeAck answer;
            // The reads stop at the first one that fails, and the clock is set only when all three
            // succeeded.
            if (r.U32(answer.dwCurrent) && r.U32(answer.dwStart) && r.U32(answer.dwUnused)) {
                set_time(0, &answer);
                char trace[96];
                std::snprintf(trace, sizeof trace,
                              "CGJSDataSocket: the precious-metals clock is %u s, its day from %u s",
                              static_cast<unsigned>(answer.dwCurrent), static_cast<unsigned>(answer.dwStart));
                OutputDebugString(trace);
            } else {
                OutputDebugString("CGJSDataSocket: short time reply dropped");
            }
            return;
        }
        case kTypeCodeList:
            // Each well-formed frame returns 1, so the request's slot goes with the first one.
            // Later frames of the list are still processed, as this case needs no slot.
            if (ProcCodeListData(body, length) == 1) {
                DeletePackData(static_cast<DWORD>(m_nCodeListID));
                m_bAutoConnect = 1;
            }
            return;
        case kTypePush:
            // A push without a slot is not stored, but its window is told all the same.
            if (CCommData* slot = GetCommDataByID(id)) slot->ProcRecv(slotFrame, slotLength);
            TellWindow(id);
            return;
        default:
            break;
    }

    CCommData* slot = GetCommDataByID(id);
    // A reply whose slot has been deleted in the meantime is dropped.
    if (!slot) return;
    m_pShareRequest->FanOut(*this);
    // Stored before anyone is told, because the receivers fetch it from the slot.
    slot->ProcRecv(slotFrame, slotLength);
    if (TellWindow(id)) return;
    datalink::HandReplyToConsumer(m_pChildView, id, {});
}

void CGJSDataSocket::ProcLoginData(const char* body, DWORD length) {
    platform::ByteReader r = GJSDataSocketBodyReader(body, length);
    uint8_t flags = 0;
    if (!r.U8(flags)) {
        OutputDebugString("CGJSDataSocket: login reply without its result flags dropped");
        return;
    }
    // Sized like g_MySysPopInfo, so the whole-array copies below match at both ends.
    char notice[sizeof g_MySysPopInfo];
    r.SkipUpTo(kGJSDataSocketExtWidth);
    r.FixedTextUpTo(kGJSDataSocketNoticeWidth, notice, sizeof notice);
    // Bit 0 marks a refused login; the other flags are not looked at.
    if (flags & 1) {
        // A notice of fewer than two bytes counts as missing and gives way to the standard text.
        if (std::strlen(notice) < 2)
            std::snprintf(notice, sizeof notice, "%s", kGJSDataSocketTextLoginRefused);
        std::memcpy(g_MySysPopInfo, notice, sizeof notice);
        DisConnect();
        // A refused login is not repeated automatically.
        m_bAutoConnect = 0;
        Message(notice);
        return;
    }
    std::memcpy(g_MySysPopInfo, notice, sizeof notice);
    RequestInitData();
}

// Returns 1 for a processed frame and -1 for a malformed one, which is rejected before any stock
// is touched.
int CGJSDataSocket::ProcCodeListData(const char* body, DWORD length) {
    platform::ByteReader r = GJSDataSocketBodyReader(body, length);
    uint16_t total = 0;
    uint16_t first = 0;
    uint16_t count = 0;
    // total, first, count and one unread byte
    if (!r.U16(total) || !r.U16(first) || !r.U16(count) || !r.Skip(1)) {
        OutputDebugString("CGJSDataSocket: short code-list frame dropped");
        return -1;
    }
    // Checking all records at once keeps a cut-off frame from being applied in part. A record is
    // read as 4 + 12 + 16 + 4 = 36 bytes.
    if (!r.Fits(count, kCodeListRecordSize)) {
        OutputDebugString("CGJSDataSocket: code-list frame with records past its end dropped");
        return -1;
    }
    // The records fit (checked above), so their reads succeed.
    for (uint16_t i = 0; i < count; ++i) {
        LONG id = 0;
        char code[13];
        char name[17];
        float previousClose = 0;
        r.I32(id);
        r.FixedText(12, code, sizeof code);
        r.FixedText(16, name, sizeof name);
        r.F32(previousClose);

        // A known stock is updated in place, so a repeated list creates no duplicates and pointers
        // to it stay valid.
        CStock* stock = g_MyGetStock(id);
        const bool fresh = stock == nullptr;
        if (fresh) stock = new CStock;
        // The id holds the market above the last six digits: 5012345 gives market 5 and code
        // 12345.
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->set_code(code);
        stock->SetName(name);
        if (std::strcmp(name, kHeadContractName) == 0) head_id = id;
        stock->m_fValue[0] = previousClose;
        // A new stock enters the table only after its fields are set, so no lookup finds it half
        // filled.
        if (fresh) {
            stock->Init();
            g_MyInsetStock(stock);
        }
    }
    // With the last frame of the list the session asks for the server's clock.
    if (first + count >= total) {
        // The sum is formed in int and cannot wrap: first 200 and count 50 of total 250 mark the
        // last frame. A clock id of 0 means there is no request to make.
        if (const int clock = get_minute_data_id(0); clock != 0) RequestClockData(static_cast<DWORD>(clock));
    }
    return 1;
}
