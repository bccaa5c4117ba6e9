/*
 * Carries the quote session from connect to running data. A finished connect sends the login, an
 * accepted login asks for the server time and the code list, and the last code-list frame lets the
 * child view send its own requests. AfterReceive unpacks incoming frames and sorts them by type;
 * types it does not know are taken as answers to a slot. The parsers write to the shared stock
 * table, dates and notice texts, and reach the login dialog and the child view through links that
 * may be null. Two static helpers at the end remove folder trees.
 */
#include "src/datalink/DataSocket.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/appstate/WordLists.h"
#include "src/datalink/FrameTools.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/datalink/SessionLinks.h"
#include "src/datalink/WebFileMgr.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/user/MessageLoop.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using datalink::kHeadSize;

namespace {

constexpr const char* kTextConnected = "连接成功,验证用户信息中...";
constexpr const char* kTextConnectFailed = "连接服务器失败，请重新选择服务器。";
constexpr const char* kTextLoginRefused = "登录行情服务器失败!";
constexpr const char* kTextLoadingUserData = "下载用户数据...";
constexpr const char* kFolderOwnBlocks = "自选";
constexpr const char* kFolderCustomBlocks = "自定义";

// Login reply: result flags (1 byte), extension text, notice; the sender may cut the texts short.
constexpr size_t kExtWidth = 512;
constexpr size_t kNoticeWidth = 256;

// Server commands.
constexpr WORD kCommandOffLine = 2;
constexpr WORD kCommandNewDay = 3;
// Exclusive limit: the longest text ProcSvrCmd takes is 4095 bytes.
constexpr WORD kMaxCommandText = 4096;
constexpr UINT kCommandDisconnect = 30001;
constexpr UINT kMsgForcedOffLine = 1385;

// A reply body read through the bounded reader, big-endian as the quote server writes.
platform::ByteReader BodyReader(const char* body, DWORD length) {
    return platform::ByteReader(body, length, platform::ByteOrder::Big);
}

// Reads the "AID=" and "VT=" items of the extension text ("|"-separated, empty items skipped).
void ReadExtensionItems(const char* text) {
    // For "AID=12||VT=3" the first item sets g_MyAgentID to 12, the empty one is skipped and the
    // last sets g_MySysVerType to 3. Items are copied into a zero-filled buffer, so atoi finds a
    // terminator; items of 32 bytes or more are passed over, and a VT number of 100000 or more is
    // ignored.
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '|');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (length > 0) {
            char item[32] = {};
            const bool fits = length < sizeof item;
            if (fits) std::memcpy(item, p, length);
            if (fits && std::strstr(item, "AID=") && length >= 5 && length <= 19) {
                g_MyAgentID = std::atoi(item + 4);
            }
            if (fits && std::strstr(item, "VT=") && length >= 4 && length <= 19) {
                const int version = std::atoi(item + 3);
                if (version < 100000) g_MySysVerType = version;
            }
        }
        if (!end) break;
        p = end + 1;
    }
}

// lstat looks at the path itself; stat would follow the link and never report one. A path with no
// native form counts as no link.
bool IsLink(const CString& path) {
    struct stat st;
    const std::string native = platform::ToNativePath(path.GetString());
    return !native.empty() && lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

CString WithoutTrailingSeparator(CString path) {
    // Stops at one character, so a lone root separator survives.
    while (path.GetLength() > 1 && (path.Right(1) == "\\" || path.Right(1) == "/"))
        path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

// The two ids are drawn once and name the code-list and time slots for the life of the session.
// The destructor takes back the registration made here, so the registry does not keep a dead
// pointer.
CDataSocket::CDataSocket() : m_nCodeListID(g_MyGetControlID()), m_nTimeID(g_MyGetControlID()) {
    datalink::RegisterQuoteSession(this);
}

CDataSocket::~CDataSocket() {
    datalink::UnregisterQuoteSession(this);
}

void CDataSocket::AddCondStocks(CCondStocks* engine) {
    if (engine && std::find(m_vCondStocks.begin(), m_vCondStocks.end(), engine) == m_vCondStocks.end())
        m_vCondStocks.push_back(engine);
}

// Removing an engine that is not registered changes nothing.
void CDataSocket::RemoveCondStocks(CCondStocks* engine) {
    m_vCondStocks.erase(std::remove(m_vCondStocks.begin(), m_vCondStocks.end(), engine), m_vCondStocks.end());
}

// ---- requests ----

void CDataSocket::AfterConnect(int connected) {
    // The same login step serves as both continuations. On a false result this method stops, so
    // the "connected" text appears only when the connection goes on.
    const auto login = [this] { RequestLoginData(); };
    if (!ContinueAfterConnect(connected, login, login, kTextConnectFailed)) return;
    if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView))
        bridge->setProgressState(kTextConnected);
}

void CDataSocket::RequestLoginData() {
    // Data id 0 is enough because the reply is recognised by its type in AfterReceive and is not
    // looked up by slot. The user code is measured with a limit of 32 bytes in case it fills its
    // field without a terminator, while the password digest is passed as exactly 64 bytes.
    auto* slot = new CCommData;
    slot->SetHead(0, kTypeLogin);
    // The password travels as its digest, exactly as the login dialog stored it; it is never
    // logged or kept anywhere else.
    QueueLoginRequest(slot, std::string_view(g_MyHQUserCode, strnlen(g_MyHQUserCode, 32)),
                      std::string_view(g_MyEncodePassword, 64));
}

// Runs once the login is accepted. The time request is queued ahead of the code list.
void CDataSocket::RequestInitData() {
    RequestSysTimeData();
    RequestCodeListDataExt();
    AsyncSelect(kSelectEvents);
}

void CDataSocket::RequestSysTimeData() {
    CCommData* slot = KeepSlot(static_cast<DWORD>(m_nTimeID), kTypeTime);
    if (!slot) return;
    // The request is a header with no body; the length is reset because the slot is looked up by a
    // fixed id and may have been used before.
    slot->m_nSendLen = 0;
    Add2SendQueue(static_cast<DWORD>(m_nTimeID));
}

void CDataSocket::RequestCodeListDataExt() {
    CCommData* slot = KeepSlot(static_cast<DWORD>(m_nCodeListID), kTypeCodeList);
    if (!slot) return;
    // Unlike the time request, this one has a four-byte body, filled with zeros.
    std::memset(slot->m_pSendBuf, 0, 4);
    slot->m_nSendLen = 4;
    Add2SendQueue(static_cast<DWORD>(m_nCodeListID));
}

// ---- replies ----

void CDataSocket::AfterReceive() {
    const char* frame = FrameData();
    tagDataHead head;
    g_MyBuf2Head(&head, frame);
    const char* body = frame + kHeadSize;
    if (head.wCompress == 1) {
        // The unpacked copy starts with a header of its own, written big-endian by the callback,
        // so the body again begins 20 bytes in. A null result means the frame was rejected and
        // nothing further is done with it.
        const char* inflated = datalink::InflateFrame(
            head, body, [](char* to, const tagDataHead& plain) { g_MyHead2Buf(to, &plain); });
        if (!inflated) return;
        body = inflated + kHeadSize;
    }
    const DWORD length = head.dwLength;

    switch (head.wType) {
        case kTypeServerCommand:
            ProcSvrCmd(body, length);
            break;
        case kTypeReviewData:
            ProcReviewData(body, length);
            break;
        case kTypeCodeList:
            // Results 0 and -1 both leave the slot in place and the views waiting. Only on 1 is
            // the slot released, the views told to send their requests and m_bAutoConnect set, so
            // a session that never finished its list does not set it here.
            if (ProcCodeListDataExt(body, length) == 1) {
                OutputDebugString("CDataSocket: the code list is complete");
                DeletePackData(static_cast<DWORD>(m_nCodeListID));
                if (datalink::ChildViewLink* view = datalink::ChildViewOf(m_pChildView))
                    view->ChildViewsRequestData();
                if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView))
                    bridge->setProgressState(kTextLoadingUserData);
                m_bAutoConnect = 1;
            }
            break;
        case kTypeLogin:
            ProcLoginData(body, length);
            break;
        case kTypeTime:
            ProcSysTimeData(body, length);
            break;
        default:
            ProcViewReply(head, body, length);
            break;
    }
}

void CDataSocket::ProcViewReply(const tagDataHead& head, const char* body, DWORD length) {
    // The slot can be gone by the time its answer arrives. ProcRecv must run before the hand-over
    // below, since the consumer reads the reply from the slot.
    CCommData* slot = GetCommDataByID(head.dwDataID);
    if (!slot) return;  // nobody asked (any more)
    slot->ProcRecv(body, static_cast<LONG>(length));

    // Exactly one consumer is told; the views find the reply by their slots' received flags.
    datalink::HandReplyToConsumer(m_pChildView, head.dwDataID,
                                  {.radars = true, .condStocks = &m_vCondStocks});
}

void CDataSocket::ProcLoginData(const char* body, DWORD length) {
    platform::ByteReader r = BodyReader(body, length);
    // Only this byte is required, and its lowest bit means refused. The two texts may be short or
    // absent. They are read into locals of the same size as the globals, so the whole-buffer
    // copies below stay in bounds.
    uint8_t flags = 0;
    if (!r.U8(flags)) {
        OutputDebugString("CDataSocket: login reply without its result flags dropped");
        return;
    }
    const bool refused = (flags & 1) != 0;
    char extension[sizeof g_MyExtStr];
    char notice[sizeof g_MySysPopInfo];
    r.FixedTextUpTo(kExtWidth, extension, sizeof extension);
    r.FixedTextUpTo(kNoticeWidth, notice, sizeof notice);

    if (refused) {
        std::memcpy(g_MyExtStr, extension, sizeof extension);
        // A notice of zero or one byte is replaced by the standard refusal text, so the user sees
        // a reason.
        if (std::strlen(notice) < 2) std::snprintf(notice, sizeof notice, "%s", kTextLoginRefused);
        std::memcpy(g_MySysPopInfo, notice, sizeof notice);
        // The quote connection, and the precious-metals one when in use, is closed before the user
        // is told. With the login dialog open its controls are enabled again first and the message
        // box comes last; without the dialog, m_bAutoConnect is cleared and the notice goes
        // through Message.
        DisConnect();
        if (g_UseGJSHQ) {
            datalink::ChildViewLink* view = datalink::ChildViewOf(m_pChildView);
            if (CGJSDataSocket* metals = view ? view->GetGJSDataSocket() : nullptr) metals->DisConnect();
        }
        if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView)) {
            bridge->InitEnableState();
            bridge->setProgressState(notice);
            datalink::ShowMessageBox(notice);
        } else {
            m_bAutoConnect = 0;
            Message(notice);
        }
        return;
    }

    g_MyLoadppword();
    std::memcpy(g_MyExtStr, extension, sizeof extension);
    if (g_MyExtStr[0]) ReadExtensionItems(g_MyExtStr);
    // The trading-date list stays as the global state loaded it: the login reply carries none.
    std::memcpy(g_MySysPopInfo, notice, sizeof notice);
    RequestInitData();
    if (g_UseGJSHQ) {
        datalink::ChildViewLink* view = datalink::ChildViewOf(m_pChildView);
        if (CGJSDataSocket* metals = view ? view->GetGJSDataSocket() : nullptr) {
            // The precious-metals session is started only after the quote server has accepted the
            // login, with its reconnect count back at zero.
            metals->m_bAutoConnect = 1;
            metals->m_nReconnectCount = 0;
            metals->ConnectSvr();
        }
    }
    // The web files are set up on the first accepted login of this object; later logins skip the
    // step.
    if (m_bFirstLogin == 1) {
        CWebFileMgr().InitData();
        m_bFirstLogin = 0;
    }
}

void CDataSocket::ProcSysTimeData(const char* body, DWORD length) {
    platform::ByteReader r = BodyReader(body, length);
    LONG date = 0;
    LONG time = 0;
    LONG tradeDate = 0;
    // All three numbers are read before anything is stored, so a short reply leaves the clock and
    // the dates as they were.
    if (!r.I32(date) || !r.I32(time) || !r.I32(tradeDate)) {
        OutputDebugString("CDataSocket: short time reply dropped");
        return;
    }
    const datalink::SessionHooks& hooks = datalink::GetSessionHooks();
    if (hooks.clock) hooks.clock(date, time);
    InterlockedExchange(&g_MySystemDate, date);
    InterlockedExchange(&g_MySystemTime, time);
    if (g_MypRadar && hooks.radarTime) hooks.radarTime(g_MypRadar, time);
    // The reset runs only when the trading date differs from the stored one. The new date is
    // stored first, so further replies with the same date do not clear the stocks again.
    if (tradeDate != g_MyCurTradeDate) {
        InterlockedExchange(&g_MyCurTradeDate, tradeDate);
        // A new trading day clears the values of every stock but the precious-metals ones.
        for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
            CStock* stock = g_MyStocksArray[i];
            if (stock->m_cMarket != 3 && stock->m_cMarket != 4) stock->init();
        }
        stockdb::NoteNewTradingDay();
    }
}

// A frame holds the list's total, the index of its first record and its record count, then the
// records. It is applied whole or not at all.
int CDataSocket::ProcCodeListDataExt(const char* body, DWORD length) {
    platform::ByteReader r = BodyReader(body, length);
    uint16_t total = 0;
    uint16_t first = 0;
    uint16_t count = 0;
    if (!r.U16(total) || !r.U16(first) || !r.U16(count)) {
        OutputDebugString("CDataSocket: short code-list frame dropped");
        return -1;
    }
    // Every record is read (and must lie inside the frame) before any is applied.
    std::vector<stockdb::CodeListRecord> records;
    if (!stockdb::ReadCodeListRecords(r, count, records)) {
        OutputDebugString("CDataSocket: code-list frame with records past its end dropped");
        return -1;
    }

    if (total > 0) {
        if (datalink::LoginBridge* bridge = datalink::OpenLoginBridge(m_pChildView)) {
            // Scales the position to at most 90 percent: with first 500 and total 2000 the integer
            // division gives 25, times 0.9 is 22.5, shown as 22. The check on total above also
            // prevents a division by zero.
            const int share = static_cast<int>(static_cast<int>(first) * 100 / total * 0.9);
            CString text;
            text.Format("正在下载码表数据...  %02d%% ", share);
            bridge->setProgressState(text);
        }
    }

    for (const stockdb::CodeListRecord& record : records) {
        const char* name = record.name.data();
        // Cuts to 21 bytes without splitting a two-byte character: eleven such characters take 22
        // bytes, so ten are kept, 20 bytes long.
        const size_t kept = platform::CutOnGbkBoundary(
            name, platform::FieldTextLength(name, record.name.size()), kMaxCodeListName);
        stockdb::ApplyCodeListRecord(record.id, name, static_cast<int>(kept), record.previousClose);
    }
    // Judged from this frame's numbers alone: first 1800 with count 200 completes a total of 2000.
    // An empty list, total 0, is complete at once.
    return static_cast<int>(first) + count >= total ? 1 : 0;
}

void CDataSocket::ProcSvrCmd(const char* body, DWORD length) {
    platform::ByteReader r = BodyReader(body, length);
    uint16_t command = 0;
    uint16_t textLength = 0;
    if (!r.U16(command) || !r.U16(textLength)) {
        OutputDebugString("CDataSocket: short server command dropped");
        return;
    }
    datalink::ChildViewLink* view = datalink::ChildViewOf(m_pChildView);
    // A text, whatever the command, is shown, handed to the view and clears m_bAutoConnect. A
    // length of 4096 or more matches neither branch, so such a command has no effect.
    if (textLength > 0 && textLength < kMaxCommandText) {
        std::string_view field;
        if (!r.Bytes(textLength, field)) {
            OutputDebugString("CDataSocket: server command with its text past the frame dropped");
            return;
        }
        const CString text = g_MyBuf2String(field.data(), textLength);
        Message(text);
        if (view) view->SetServerText(text);
        m_bAutoConnect = 0;
        if (view && command == kCommandOffLine) {
            if (HWND window = view->GetViewWindow()) {
                // Timers 1 to 4 of the view window are stopped before the disconnect is requested.
                // The two messages are posted, not sent, so the window handles them later, in this
                // order, and not inside this parser.
                for (UINT_PTR timer = 1; timer <= 4; ++timer) KillTimer(window, timer);
                PostMessage(window, WM_COMMAND, kCommandDisconnect, 0);
                PostMessage(window, kMsgForcedOffLine, 0, 0);
            }
        }
    } else if (textLength == 0 && view && command == kCommandNewDay) {
        // The new-day command counts only without a text. The stocks are reset and the flag is set
        // before the connection is closed, and m_bAutoConnect is left as it is, unlike in the
        // branch above.
        g_MyInitStocks();
        g_IniChangeDayFlag = 1;
        DisConnect();
    }
}

void CDataSocket::ProcReviewData(const char* body, DWORD length) {
    platform::ByteReader r = BodyReader(body, length);
    LONG id = 0;
    if (!r.I32(id)) {
        OutputDebugString("CDataSocket: short review reply dropped");
        return;
    }
    CStock* stock = g_MyGetStock(id);
    if (!stock) return;
    // The holder obtained here must be given back with FreeData, which is why the call below also
    // runs when the cast finds another type. The bytes after the stock id go to the holder
    // unparsed.
    CDataMng* holder = stock->RequestData(EM_DATA_REVIEW, EM_PERIOD_DAY);
    if (!holder) return;
    const std::string_view records = r.Rest();
    if (auto* review = dynamic_cast<CReviewData*>(holder))
        review->Data(records.data(), static_cast<int>(records.size()));
    stock->FreeData(holder);
}

// ---- folder removal ----

void CDataSocket::DeleteDirectory(CString path) {
    path = WithoutTrailingSeparator(path);
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path + "\\*.*", &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name = data.cFileName;
        // Plain files are skipped along with the two dot entries, so only sub-folders reach
        // DeleteDirFile.
        if (name == "." || name == ".." || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (name == kFolderOwnBlocks || name == kFolderCustomBlocks) continue;
        DeleteDirFile(path + "\\" + name);
    } while (FindNextFile(find, &data));
    FindClose(find);
}

// Works depth first: contents go before the folder that holds them, one recursion per level.
void CDataSocket::DeleteDirFile(CString folder) {
    folder = WithoutTrailingSeparator(folder);
    if (IsLink(folder)) {
        // A link is removed as a link; what it points to is left alone.
        DeleteFile(folder);
        return;
    }
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(folder + "\\*.*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const CString name = data.cFileName;
            if (name == "." || name == "..") continue;
            const CString full = folder + "\\" + name;
            // This test must come before the directory test. A link to a folder may also carry the
            // directory attribute, and descending into it would delete files outside the tree.
            if (IsLink(full)) {
                DeleteFile(full);
                continue;
            }
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteDirFile(full);
            } else {
                DeleteFile(full);  // a file that cannot be deleted is skipped
            }
        } while (FindNextFile(find, &data));
        FindClose(find);
    }
    // Succeeds only on an empty folder, so a file that was skipped above also keeps its parent
    // folders.
    RemoveDirectory(folder);
}
