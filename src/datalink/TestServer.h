#pragma once
// The server speed test: CTestServer measures one quote server on a worker thread of its own
// (four ICMP echoes for the round trip, then a load query, type 1802, on a fresh TCP
// connection to the quote port) and reports the result to a CIServerObj.
//
// Results are delivered on the thread that created the tester, through a posted message to a
// hidden window of that thread: the receiver may touch its windows and start the next test
// from OnTestResult. Every failure is reported, never a made-up figure: an echo that cannot be
// sent for another reason (a name that does not resolve, a failed send) fails the test like
// unanswered echoes; only the echo reply to our own request counts (platform::PingHost matches
// type, identifier and sequence); the load reply is read until it is complete or the time is up.
//
// Where this process may not send ICMP echoes at all, the round trip is measured instead by
// timing TCP connects to the server's quote port, with the same count, time-out and averaging
// (a connect that fails or times out counts as an unanswered echo). GetDelayProbe tells which
// of the two measured the result being delivered, and a debug trace says so.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"
#include "platform/net/Icmp.h"

#include <mutex>
#include <optional>
#include <vector>

// Receiver of speed-test results. status: 0 complete, 1 the echoes failed (two or more
// unanswered, or none could be sent), 2 no TCP connection, 3 no valid load reply; delay in ms
// and load in percent, -1 and 100 on failure.
// What measured the round trip of a test.
enum class DelayProbe {
    IcmpEcho,
    TcpConnect,  // ICMP echo not permitted: time to connect to the server's port
};

struct CIServerObj {
    virtual void OnTestResult(int status, int delay, float load) = 0;

protected:
    ~CIServerObj() = default;
};

class CTestServer;

// The worker of a tester: one thread per test, running the echoes.
class CPingThread {
public:
    CPingThread() = default;
    CPingThread(const CPingThread&) = delete;
    CPingThread& operator=(const CPingThread&) = delete;
    virtual ~CPingThread();

    // Sends m_nCount echoes to m_strHost (or times as many connects to m_nPort when echoes are
    // not permitted), then reports to m_pOwner->OnPingEnd.
    void RunEchoes();

    HANDLE m_hThread = nullptr;
    CString m_strHost;
    short m_nPort = 0;
    DelayProbe m_probe = DelayProbe::IcmpEcho;
    DWORD m_nCount = 4;
    short m_nTimeouts = 0;
    int m_nTotalDelay = 0;  // sum of round trips, 100 for each unanswered echo
    WORD m_wQuery1 = 0;     // the load query's fields, copied from the tester at the start
    DWORD m_dwQuery2 = 10;
    unsigned m_nTest = 0;  // which of the tester's tests this worker runs
    CTestServer* m_pOwner = nullptr;
};

class CTestServer {
public:
    // One echo: the round trip in ms, or nothing with the reason in *status.
    using EchoFn = std::optional<DWORD> (*)(const char* host, DWORD timeoutMs, platform::PingStatus* status);

    static constexpr WORD kTypeLoad = 1802;
    static constexpr DWORD kEchoTimeoutMs = 1000;
    static constexpr DWORD kEchoPauseMs = 100;
    static constexpr DWORD kMaxRoundTripMs = 10000;
    static constexpr DWORD kConnectTimeoutMs = 5000;
    static constexpr DWORD kReceiveTimeoutMs = 1000;

    CTestServer();
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;
    // Waits for a running test to end; its result is no longer delivered.
    ~CTestServer();

    void SetCallBack(CIServerObj* callback) { m_pCallBack = callback; }
    // Starts a test of host:port and returns at once; value has no effect. A test still running
    // from before is left to end on its own worker and its result is not delivered.
    void TestServer(const char* host, short port, short value);
    // The load part of a test, on its worker: result 0 with the average delay, or 1. It reads
    // only the worker's copy of the test's parameters.
    void OnPingEnd(const CPingThread& worker, int result, int delay);

    // Replaces the echo (tests); null restores platform::PingHost.
    static void SetEchoFunction(EchoFn echo);
    static EchoFn GetEchoFunction();

    // The probe that measured the result now being delivered to OnTestResult (and, after it,
    // of the last result delivered).
    DelayProbe GetDelayProbe() const { return m_delayProbe; }

    CPingThread* m_pPingThread = nullptr;
    CIServerObj* m_pCallBack = nullptr;
    CString m_strHost;
    short m_nPort = 0;
    short m_nDelay = 0;
    WORD m_wQuery1 = 0;
    DWORD m_dwQuery2 = 10;
    WORD m_wQuery3 = 12;
    float m_fLoad = 0;

private:
    struct LoadFields {
        WORD query1 = 0;
        DWORD query2 = 10;
        WORD query3 = 12;
    };
    struct Result {
        unsigned test;
        int status;
        int delay;
        float load;
        DelayProbe probe;
        LoadFields fields;
    };

    void Report(const CPingThread& worker, int status, int delay, float load);  // a failure
    void Report(const CPingThread& worker, int status, int delay, float load, LoadFields fields);
    void DeliverResults();
    // On the creating thread: the result of the newest test only; m_nDelay, m_fLoad and the
    // query fields take a complete test's figures.
    void Deliver(const Result& result);
    // Frees the workers of superseded tests that have ended.
    void ReapWorkers();
    static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hNotify = nullptr;  // message-only window of the creating thread
    DelayProbe m_delayProbe = DelayProbe::IcmpEcho;
    unsigned m_nTest = 0;                 // the newest test started
    std::vector<CPingThread*> m_retired;  // workers of superseded tests still running
    std::mutex m_resultLock;
    std::vector<Result> m_results;
};
