#pragma once
// CGJSDataSocket: the terminal's session with the precious-metals quote server.
//
// Its frames carry the header fields little-endian (the socket cuts them by the little-endian
// body length), and the views' requests to it are written in raw-header mode. Connected
// directly it asks for the code list (2003) at once; through a proxy it logs in first (3800,
// big-endian with the marks 0x0443/0x0001), with the user and password of the settings
// [datalink] GjsLoginUser and GjsLoginPassword in config_keys.ini. A reply reaches its slot as
// the whole frame from its header on; the window registered for its data id in
// data_id_to_hwnd is then sent message 2135, in place of every other consumer.
//
// A compressed reply (little-endian flag 1 at bytes 14..15) is inflated as the quote session
// does, taking its lengths little-endian like the rest of the header; its slot receives the
// inflated frame. Code-list records are checked against the frame before any is applied, and
// their texts are cut to their fields and terminated.

#include "src/datalink/ClientSocket.h"

#include <map>
#include <set>

class CGJSDataSocket;

// A request whose reply is copied into further slots of the precious-metals session.
class CGJSShareRequest {
public:
    CGJSShareRequest();

    // Adds a slot that receives a copy of this request's reply (nothing in the system asks).
    void AddRequest(DWORD dataId) { m_setRequests.insert(dataId); }
    // When this request's own slot holds a received reply, copies it into every added slot that
    // still exists and forgets those ids; otherwise nothing.
    void FanOut(CGJSDataSocket& session);

    int m_nDataID;
    std::set<DWORD> m_setRequests;
};

// Windows told of the replies for a data id (message 2135, wParam and lParam 0). A window that
// no longer exists is taken out when its data id is next looked up; views also remove
// themselves with datalink::RemoveDataIdWindows when they are destroyed.
extern std::map<int, HWND> data_id_to_hwnd;
// Stock id of the contract named "美原油连续", set while the code list is read; -1 before.
extern int head_id;

namespace datalink {
// Removes every entry of data_id_to_hwnd that names the window.
void RemoveDataIdWindows(HWND window);
}  // namespace datalink

class CGJSDataSocket : public CClientSocket {
public:
    static constexpr WORD kTypeLogin = 3800;
    static constexpr WORD kTypeTime = 2000;
    static constexpr WORD kTypeCodeList = 2003;
    static constexpr WORD kTypePush = 8888;
    static constexpr UINT kMsgReply = 2135;
    static constexpr int kCodeListRecordSize = 36;

    CGJSDataSocket();
    ~CGJSDataSocket() override;

    // Requests the code list, then selects the events again.
    void RequestInitData();
    // Asks for the server's clock (type 2000, an empty two-byte body) on the slot of the data id,
    // made with a little-endian raw header the first time. The frame asks once it is made; the
    // session asks again whenever its code list has come in, so that a session connected later
    // (by the user, or again after a drop) has the clock its minutes are placed by. Nothing
    // while the session has no socket.
    void RequestClockData(DWORD dataId);
    void SetHttpCookies() {}
    static void DeleteDirectory(CString) {}
    static void DeleteDirFile(CString) {}

    CGJSShareRequest* m_pShareRequest;
    int m_nCodeListID;
    int m_nTimeID;  // taken, never used for a request

    // CClientSocket overrides
    void MakeSendPack() override;
    void BeforeConnect() override;
    void AfterConnect(int connected) override;
    void AfterReceive() override;

private:
    void RequestLoginData();
    void RequestSysTimeData() {}
    void RequestCodeListData();
    void ProcLoginData(const char* body, DWORD length);
    void ProcSysTimeData(const char*) {}
    // 1 when the frame was read, -1 when it was malformed and dropped.
    int ProcCodeListData(const char* body, DWORD length);
    void ProcSvrCmd(const tagGJSDataHead*) {}
    // Sends 2135 to the window registered for the data id; false when there is none.
    bool TellWindow(DWORD dataId);
};
