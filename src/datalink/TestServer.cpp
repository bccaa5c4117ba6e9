#include "src/datalink/TestServer.h"

#include "src/datalink/DataHead.h"
#include "src/appstate/PacketCodec.h"

#include "platform/core/ByteReader.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/net/Winsock.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <atomic>
#include <cstring>

namespace {

constexpr UINT kMsgResult = WM_APP + 1802;
constexpr const char* kNotifyClass = "DatalinkSpeedTestNotify";
constexpr int kLoadRequestSize = datalink::kHeadSize + 8;
constexpr int kLoadReplySize = datalink::kHeadSize + 12;

std::atomic<CTestServer::EchoFn> g_echo{nullptr};

std::optional<DWORD> PlatformEcho(const char* host, DWORD timeoutMs, platform::PingStatus* status) {
    return platform::PingHost(host, timeoutMs, status);
}

DWORD WINAPI PingThreadProc(LPVOID parameter) {
    static_cast<CPingThread*>(parameter)->RunEchoes();
    return 0;
}

bool RegisterNotifyClass(WNDPROC proc) {
    static const bool registered = [proc] {
        WNDCLASS wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = kNotifyClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

// The time a TCP connect to host:port takes, in ms; nothing (status TimedOut) when it fails or
// does not complete within timeoutMs, as an unanswered echo.
std::optional<DWORD> ConnectTime(const char* host, short port, DWORD timeoutMs,
                                 platform::PingStatus* status) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!platform::ResolveIPv4(host, &address.sin_addr)) {
        *status = platform::PingStatus::HostNotFound;
        return std::nullopt;
    }
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        *status = platform::PingStatus::Failed;
        return std::nullopt;
    }
    const DWORD start = GetTickCount();
    const int rc = platform::ConnectWithTimeout(s, reinterpret_cast<const sockaddr*>(&address),
                                                sizeof address, timeoutMs);
    const DWORD elapsed = GetTickCount() - start;
    closesocket(s);
    if (rc != 0) {
        *status = platform::PingStatus::TimedOut;
        return std::nullopt;
    }
    *status = platform::PingStatus::Ok;
    return elapsed;
}

// Reads from a blocking socket until `want` bytes are there, the peer closes, or the time is up.
int ReceiveUntil(SOCKET s, char* buffer, int want, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    int have = 0;
    while (have < want) {
        const int n = recv(s, buffer + have, want - have, 0);
        if (n <= 0) break;
        have += n;
        if (GetTickCount() - start >= timeoutMs) break;
    }
    return have;
}

}  // namespace

// ---- CPingThread ----

CPingThread::~CPingThread() {
    if (m_hThread) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
}

void CPingThread::RunEchoes() {
    const CTestServer::EchoFn echo = CTestServer::GetEchoFunction();
    m_probe = DelayProbe::IcmpEcho;
    bool failed = false;
    for (DWORD i = 0; i < m_nCount; ++i) {
        platform::PingStatus status = platform::PingStatus::Failed;
        std::optional<DWORD> roundTrip;
        if (m_probe == DelayProbe::IcmpEcho) {
            roundTrip = echo(m_strHost, CTestServer::kEchoTimeoutMs, &status);
            if (!roundTrip && status == platform::PingStatus::NotPermitted) {
                // No echo may be sent from here: every probe of this test, from the first on,
                // times a connect to the server's port instead.
                OutputDebugString(CString("CTestServer: ICMP echo not permitted; the round trip to ") +
                                  m_strHost + " is measured by TCP connects to its port");
                m_probe = DelayProbe::TcpConnect;
                m_nTimeouts = 0;
                m_nTotalDelay = 0;
                i = 0;
            }
        }
        if (m_probe == DelayProbe::TcpConnect)
            roundTrip = ConnectTime(m_strHost, m_nPort, CTestServer::kEchoTimeoutMs, &status);
        if (roundTrip) {
            if (*roundTrip <= CTestServer::kMaxRoundTripMs) {
                m_nTotalDelay += static_cast<int>(*roundTrip);
            } else {
                ++m_nTimeouts;
                m_nTotalDelay += 100;
            }
            Sleep(CTestServer::kEchoPauseMs);
        } else if (status == platform::PingStatus::TimedOut) {
            ++m_nTimeouts;
            m_nTotalDelay += 100;
        } else {
            // No echo could be sent: no measurement, which is a failure, never a zero delay.
            OutputDebugString(CString(m_probe == DelayProbe::TcpConnect ? "CTestServer: connect not made: "
                                                                        : "CTestServer: echo not sent: ") +
                              platform::PingStatusText(status));
            failed = true;
            break;
        }
    }
    if (!failed && m_nTimeouts < 2 && m_nCount > 0) {
        m_pOwner->OnPingEnd(*this, 0, m_nTotalDelay / static_cast<int>(m_nCount));
    } else {
        m_pOwner->OnPingEnd(*this, 1, 0);
    }
}

// ---- CTestServer ----

CTestServer::CTestServer() {
    if (RegisterNotifyClass(&CTestServer::NotifyProc)) {
        m_hNotify =
            CreateWindowEx(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (m_hNotify) SetWindowLongPtr(m_hNotify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

CTestServer::~CTestServer() {
    delete m_pPingThread;  // each waits for its running test
    for (CPingThread* worker : m_retired) delete worker;
    if (m_hNotify) {
        SetWindowLongPtr(m_hNotify, GWLP_USERDATA, 0);
        DestroyWindow(m_hNotify);
    }
}

void CTestServer::SetEchoFunction(EchoFn echo) {
    g_echo = echo;
}

CTestServer::EchoFn CTestServer::GetEchoFunction() {
    EchoFn echo = g_echo;
    return echo ? echo : &PlatformEcho;
}

void CTestServer::TestServer(const char* host, short port, short) {
    m_strHost = host ? host : "";
    m_nPort = port;
    ReapWorkers();
    if (m_pPingThread && m_pPingThread->m_hThread) {
        if (WaitForSingleObject(m_pPingThread->m_hThread, 0) == WAIT_OBJECT_0) {
            CloseHandle(m_pPingThread->m_hThread);
            m_pPingThread->m_hThread = nullptr;
        } else {
            // A test started before is still running (its search was stopped and started
            // again): it keeps its own worker until it ends, and its result is not delivered.
            m_retired.push_back(m_pPingThread);
            m_pPingThread = nullptr;
        }
    }
    if (!m_pPingThread) m_pPingThread = new CPingThread;
    CPingThread& worker = *m_pPingThread;
    ++m_nTest;
    worker.m_nTest = m_nTest;
    worker.m_nTimeouts = 0;
    worker.m_nTotalDelay = 0;
    worker.m_nCount = 4;
    worker.m_strHost = m_strHost;
    worker.m_nPort = m_nPort;
    worker.m_wQuery1 = m_wQuery1;
    worker.m_dwQuery2 = m_dwQuery2;
    worker.m_probe = DelayProbe::IcmpEcho;
    worker.m_pOwner = this;
    worker.m_hThread = CreateThread(nullptr, 0, &PingThreadProc, &worker, 0, nullptr);
    if (!worker.m_hThread) Report(worker, 1, -1, 100);
}

void CTestServer::ReapWorkers() {
    std::erase_if(m_retired, [](CPingThread* worker) {
        if (worker->m_hThread && WaitForSingleObject(worker->m_hThread, 0) != WAIT_OBJECT_0) return false;
        delete worker;
        return true;
    });
}

void CTestServer::OnPingEnd(const CPingThread& worker, int result, int delay) {
    if (result != 0) {
        Report(worker, 1, -1, 100);
        return;
    }

    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        Report(worker, 2, -1, 100);
        return;
    }
    const DWORD receiveTimeout = kReceiveTimeoutMs;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(worker.m_nPort));
    if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveTimeout),
                   sizeof receiveTimeout) != 0 ||
        !platform::ResolveIPv4(worker.m_strHost, &address.sin_addr) ||
        platform::ConnectWithTimeout(s, reinterpret_cast<const sockaddr*>(&address), sizeof address,
                                     kConnectTimeoutMs) != 0) {
        closesocket(s);
        Report(worker, 2, -1, 100);
        return;
    }

    char request[kLoadRequestSize];
    tagDataHead head;
    g_MyInitHead(&head);
    head.wType = kTypeLoad;
    head.dwLength = 8;
    g_MyHead2Buf(request, &head);
    WORD query1 = worker.m_wQuery1;
    DWORD query2 = worker.m_dwQuery2;
    WORD query3 = 12;
    g_MyInt2Buf(request + 20, &query1, 2);
    g_MyInt2Buf(request + 22, &query2, 4);
    g_MyInt2Buf(request + 26, &query3, 2);
    int sent = 0;
    while (sent < kLoadRequestSize) {
        const int n = send(s, request + sent, kLoadRequestSize - sent, 0);
        if (n <= 0) break;
        sent += n;
    }

    char reply[kLoadReplySize];
    const int have = ReceiveUntil(s, reply, kLoadReplySize, kReceiveTimeoutMs);
    closesocket(s);
    if (have < datalink::kHeadSize) {
        Report(worker, 3, -1, 100);
        return;
    }
    tagDataHead answer;
    g_MyBuf2Head(&answer, reply);
    if (answer.wType != kTypeLoad || answer.dwLength < 12 || have < kLoadReplySize) {
        Report(worker, 3, -1, 100);
        return;
    }
    platform::ByteReader r(reply + datalink::kHeadSize, kLoadReplySize - datalink::kHeadSize,
                           platform::ByteOrder::Big);
    float load = 0;
    r.U16(query1);
    r.U32(query2);
    r.U16(query3);
    r.F32(load);  // the reply holds all four fields (checked above)
    Report(worker, 0, delay, load, {query1, query2, query3});
}

void CTestServer::Report(const CPingThread& worker, int status, int delay, float load) {
    Report(worker, status, delay, load, LoadFields{});
}

void CTestServer::Report(const CPingThread& worker, int status, int delay, float load, LoadFields fields) {
    const Result result{worker.m_nTest, status, delay, load, worker.m_probe, fields};
    if (!m_hNotify) {
        Deliver(result);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_results.push_back(result);
    }
    PostMessage(m_hNotify, kMsgResult, 0, 0);
}

void CTestServer::DeliverResults() {
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        results.swap(m_results);
    }
    for (const Result& r : results) Deliver(r);
}

void CTestServer::Deliver(const Result& r) {
    if (r.test != m_nTest) return;  // a test that was superseded by a newer one
    m_delayProbe = r.probe;
    if (r.status == 0) {
        m_nDelay = static_cast<short>(r.delay);
        m_fLoad = r.load;
        // The reply's query fields go out with the next test's request.
        m_wQuery1 = r.fields.query1;
        m_dwQuery2 = r.fields.query2;
        m_wQuery3 = r.fields.query3;
    }
    if (m_pCallBack) m_pCallBack->OnTestResult(r.status, r.delay, r.load);
}

LRESULT CALLBACK CTestServer::NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgResult) {
        if (auto* tester = reinterpret_cast<CTestServer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)))
            tester->DeliverResults();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
