#pragma once
// CDataSocket: the terminal's session with the quote server.
//
// After connecting (and the proxy handshake) it sends the login (1800); an accepted login
// requests the server time (2000) and the code list (2002), which fills the stock table; when
// the list is complete the views send their requests. Each complete frame is inflated when
// compressed and then either handled here (login, time, code list, server command 2201,
// review data 3203) or copied into the slot of its data id and announced to exactly one
// consumer (SessionLinks.h).
//
// Replies from outside are checked before they are used: a compressed body whose inflated
// length exceeds a slot (0x1A000 bytes), that does not inflate or inflates to another length
// than announced is dropped; every parser checks the body length before each read; names are
// cut to their field on a character boundary and always terminated. A reply that fails a check
// is dropped with a debug trace and changes nothing.

#include "src/datalink/ClientSocket.h"

#include <vector>

class CCondStocks;

class CDataSocket : public CClientSocket {
public:
    static constexpr WORD kTypeLogin = 1800;
    static constexpr WORD kTypeHeartbeat = 1801;
    static constexpr WORD kTypeTime = 2000;
    static constexpr WORD kTypeCodeList = 2002;
    static constexpr WORD kTypeServerCommand = 2201;
    static constexpr WORD kTypeReviewData = 3203;
    // Longest code-list name kept (the stock's name field holds 22 bytes with the terminator).
    static constexpr int kMaxCodeListName = 21;

    CDataSocket();
    ~CDataSocket() override;

    // Requests the server time and the code list, then selects the events again.
    void RequestInitData();
    void SetHttpCookies() {}

    // Removes every sub-folder of path except "自选" and "自定义" (files directly in path stay).
    static void DeleteDirectory(CString path);
    // Removes everything in folder, then folder itself. Symbolic links are removed as links and
    // never followed.
    static void DeleteDirFile(CString folder);

    int m_nCodeListID;
    int m_nTimeID;
    int m_bFirstLogin = 1;

    // The selection engines that take replies: each one registered is told of every ordinary
    // reply (after the child view), in the order they registered, so that several engines can
    // run at once. Adding an engine twice keeps one registration.
    void AddCondStocks(CCondStocks* engine);
    void RemoveCondStocks(CCondStocks* engine);
    const std::vector<CCondStocks*>& CondStocksEngines() const { return m_vCondStocks; }

    // CClientSocket overrides
    void AfterConnect(int connected) override;
    void AfterReceive() override;

private:
    void RequestLoginData();
    void RequestSysTimeData();
    void RequestCodeListDataExt();
    void ProcLoginData(const char* body, DWORD length);
    void ProcSysTimeData(const char* body, DWORD length);
    // 1 when the list is complete with this frame, 0 when more frames follow, -1 when the
    // frame was malformed and dropped.
    int ProcCodeListDataExt(const char* body, DWORD length);
    void ProcSvrCmd(const char* body, DWORD length);
    void ProcReviewData(const char* body, DWORD length);
    void ProcViewReply(const tagDataHead& head, const char* body, DWORD length);

    std::vector<CCondStocks*> m_vCondStocks;
};
