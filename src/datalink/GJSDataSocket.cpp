#include "src/datalink/GJSDataSocket.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/datalink/FrameTools.h"
#include "src/datalink/SessionLinks.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdio>
#include <cstring>
#include <string>

using datalink::kHeadSize;

std::map<int, HWND> data_id_to_hwnd;
int head_id = -1;

namespace {

constexpr const char* kTextConnectFailed = "连接贵金属服务器失败。";
constexpr const char* kTextLoginRefused = "登录贵金属行情服务器失败!";
constexpr const char* kHeadContractName = "美原油连续";
constexpr DWORD kNoticeOffset = 513;
constexpr DWORD kNoticeWidth = 256;
constexpr int kLoginBodySize = 144;
constexpr int kCodeListBodyHead = 7;  // total, first, count (u16 each) and one unread byte

}  // namespace

namespace datalink {

void RemoveDataIdWindows(HWND window) {
    for (auto it = data_id_to_hwnd.begin(); it != data_id_to_hwnd.end();) {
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
    if (!own || !own->m_bRecv) return;
    for (auto it = m_setRequests.begin(); it != m_setRequests.end();) {
        if (CCommData* target = session.GetCommDataByID(*it)) {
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
    int size = 0;
    SetSockOpt(SO_SNDBUF, &size, sizeof size);
}

void CGJSDataSocket::AfterConnect(int connected) {
    if (connected) {
        if (g_MyProxyType == datalink::kProxyNone) {
            RequestInitData();  // directly connected, the code list needs no login
        } else if (m_nProxyState == 0) {
            m_nProxyState = 1;
        } else if (m_nProxyState == 4) {
            m_nProxyState = 0;
            RequestLoginData();
        }
        AsyncSelect(kSelectEvents);
    } else {
        DisConnect();
        if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView)) {
            bridge->setProgressState(kTextConnectFailed);
            bridge->InitEnableState();
        }
    }
}

void CGJSDataSocket::RequestInitData() {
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
        m_bAutoConnect = 0;
        DisConnect();
        return;
    }
    auto* slot = new CCommData;
    slot->m_Head.wMark = datalink::kGjsLoginMark;
    slot->m_Head.wMark2 = datalink::kGjsLoginMark2;
    slot->SetHead(0, kTypeLogin);
    char* body = slot->m_pSendBuf;
    std::memset(body, 0, kLoginBodySize);
    std::memcpy(body, user.data(), user.size() < 32 ? user.size() : 32);
    std::memcpy(body + 32, password.data(), password.size() < 64 ? password.size() : 64);
    std::memcpy(body + 96, g_MyMainSvrMacAddr, strnlen(g_MyMainSvrMacAddr, 32));
    char version[16] = {};
    std::snprintf(version, sizeof version, "%d", g_MySysVerType);
    std::memcpy(body + 128, version, sizeof version);
    slot->m_nSendLen = kLoginBodySize;
    AppendSlotAndQueue(slot);
}

void CGJSDataSocket::RequestCodeListData() {
    const DWORD id = static_cast<DWORD>(m_nCodeListID);
    CCommData* slot = GetCommDataByID(id);
    if (!slot) {
        slot = new CCommData;
        slot->m_bRawHead = 1;
        datalink::PutLeU16(slot->m_RawHead, datalink::kHeadMark);
        datalink::PutLeU16(slot->m_RawHead + 2, datalink::kHeadMark2);
        datalink::PutLeU32(slot->m_RawHead + datalink::kOffDataId, id);
        datalink::PutLeU16(slot->m_RawHead + datalink::kOffType, kTypeCodeList);
        slot->SetHead(id, kTypeCodeList);
        AddCommData(slot);
        if (!slot) return;
    }
    std::memset(slot->m_pSendBuf, 0, 6);
    slot->m_nSendLen = 6;
    Add2SendQueue(id);
}

void CGJSDataSocket::MakeSendPack() {
    if (m_nSendLen != 0 || m_arrSendQueue.IsEmpty()) return;
    const DWORD id = m_arrSendQueue[0];
    m_arrSendQueue.RemoveAt(0);
    CCommData* slot = GetCommDataByID(id);
    if (!slot) return;  // nothing is built this time
    SetPendingFrame(slot->ProcSend(m_pSendBuf));
    if (slot->m_Head.wType == 0) DeletePackData(id);
}

bool CGJSDataSocket::TellWindow(DWORD dataId) {
    auto it = data_id_to_hwnd.find(static_cast<int>(dataId));
    if (it == data_id_to_hwnd.end()) return false;
    HWND window = it->second;
    if (!IsWindow(window)) {
        data_id_to_hwnd.erase(it);  // the view's window is gone
        return false;
    }
    SendMessage(window, kMsgReply, 0, 0);
    return true;
}

void CGJSDataSocket::AfterReceive() {
    const char* frame = FrameData();
    tagDataHead head = datalink::DecodeLeHead(frame);
    const char* slotFrame = frame;
    LONG slotLength = FrameBytesHeld();
    const char* body = frame + kHeadSize;
    if (head.wCompress == 1) {
        char* inflated = datalink::InflateBody(body, head.dwLength, head.dwOrgLength);
        if (!inflated) return;
        head.dwLength = head.dwOrgLength;
        head.wCompress = 0;
        head.dwOrgLength = 0;
        datalink::EncodeLeHead(inflated, head);
        slotFrame = inflated;
        slotLength = kHeadSize + static_cast<LONG>(head.dwLength);
        body = inflated + kHeadSize;
    }
    const DWORD length = head.dwLength;
    const DWORD id = head.dwDataID;

    switch (head.wType) {
        case kTypeLogin:
            ProcLoginData(body, length);
            return;
        case kTypeTime:
            if (length >= sizeof(tagTimeAck)) {
                tagTimeAck answer;
                std::memcpy(&answer, body, sizeof answer);
                set_time(0, &answer);
            } else {
                OutputDebugString("CGJSDataSocket: short time reply dropped");
            }
            return;
        case kTypeCodeList:
            if (ProcCodeListData(body, length) == 1) {
                DeletePackData(static_cast<DWORD>(m_nCodeListID));
                m_bAutoConnect = 1;
            }
            return;
        case kTypePush:
            if (CCommData* slot = GetCommDataByID(id)) slot->ProcRecv(slotFrame, slotLength);
            TellWindow(id);
            return;
        default:
            break;
    }

    CCommData* slot = GetCommDataByID(id);
    if (!slot) return;
    m_pShareRequest->FanOut(*this);
    slot->ProcRecv(slotFrame, slotLength);
    if (TellWindow(id)) return;
    const datalink::SessionHooks& hooks = datalink::GetSessionHooks();
    if (g_MypSmallHisQuotesDlg && hooks.smallHisQuotes && hooks.smallHisQuotes(g_MypSmallHisQuotesDlg, id))
        return;
    if (g_MypGjsHistoryMinuteDlg && hooks.gjsHistoryMinute &&
        hooks.gjsHistoryMinute(g_MypGjsHistoryMinuteDlg, id))
        return;
    if (datalink::ChildViewLink* view = datalink::ChildViewOf(m_pChildView)) view->ProcData();
}

void CGJSDataSocket::ProcLoginData(const char* body, DWORD length) {
    if (length < 1) {
        OutputDebugString("CGJSDataSocket: login reply without its result flags dropped");
        return;
    }
    char notice[sizeof g_MySysPopInfo];
    const DWORD available = length > kNoticeOffset ? length - kNoticeOffset : 0;
    datalink::CopyFieldText(notice, sizeof notice, body + kNoticeOffset,
                            available < kNoticeWidth ? available : kNoticeWidth);
    if (static_cast<unsigned char>(body[0]) & 1) {
        if (std::strlen(notice) < 2) std::snprintf(notice, sizeof notice, "%s", kTextLoginRefused);
        std::memcpy(g_MySysPopInfo, notice, sizeof notice);
        DisConnect();
        m_bAutoConnect = 0;
        Message(notice);
        return;
    }
    std::memcpy(g_MySysPopInfo, notice, sizeof notice);
    RequestInitData();
}

int CGJSDataSocket::ProcCodeListData(const char* body, DWORD length) {
    if (length < static_cast<DWORD>(kCodeListBodyHead)) {
        OutputDebugString("CGJSDataSocket: short code-list frame dropped");
        return -1;
    }
    const uint16_t count = datalink::LeU16(body + 4);
    if ((length - kCodeListBodyHead) / kCodeListRecordSize < count) {
        OutputDebugString("CGJSDataSocket: code-list frame with records past its end dropped");
        return -1;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const char* record = body + kCodeListBodyHead + static_cast<size_t>(i) * kCodeListRecordSize;
        const LONG id = static_cast<LONG>(datalink::LeU32(record));
        char code[13];
        char name[17];
        datalink::CopyFieldText(code, sizeof code, record + 4, 12);
        datalink::CopyFieldText(name, sizeof name, record + 16, 16);
        const uint32_t bits = datalink::LeU32(record + 32);
        float previousClose;
        std::memcpy(&previousClose, &bits, sizeof previousClose);

        CStock* stock = g_MyGetStock(id);
        const bool fresh = stock == nullptr;
        if (fresh) stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->set_code(code);
        stock->SetName(name);
        if (std::strcmp(name, kHeadContractName) == 0) head_id = id;
        stock->m_fValue[0] = previousClose;
        if (fresh) {
            stock->Init();
            g_MyInsetStock(stock);
        }
    }
    return 1;
}
