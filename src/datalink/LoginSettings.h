#pragma once
// What the login dialogs keep in the program folder's settings files: the quote-server list of
// config_svr.ini, the chosen server and the servers that belong to it in config_custom.ini,
// the fallback server, the proxy settings and the installation's quote account.
//
// config_custom.ini, section 基本配置: 默认服务器选择 (index of the chosen server), 默认服务器,
// 默认服务器IP, 默认服务器PORT, and the eleven web, news, company-information and
// precious-metals keys copied from the chosen server's section "web行情服务器列表<n>" of
// config_svr.ini (n counts from 1). Section 启用代理: 地址, 端口, 用户ID, 密码 (protected:
// the per-user secret store, as Base64 text), 类型.

#include "src/datalink/ServerNode.h"

#include "platform/core/CString.h"

#include <vector>

class CChildView;

namespace datalink {

constexpr const char* kServerListSection = "行情服务器列表";
constexpr const char* kBasicSection = "基本配置";
constexpr const char* kLoginSection = "登录配置";
constexpr const char* kProxySection = "启用代理";
constexpr const char* kDefaultServerName = "北京服务器";
constexpr int kDefaultServerPort = 8001;

// g_MyExePath followed by name.
CString ProgramFile(const char* name);

// The server list of config_svr.ini in file order ("name=address:port:text;number").
std::vector<ServerNode> ReadLoginServers();

// The saved chosen index; one outside the list becomes 0.
int SavedServerIndex(size_t count);
void WriteServerIndex(int index);
// 默认服务器, 默认服务器IP and 默认服务器PORT of config_custom.ini.
void WriteChosenServer(const CString& name, const CString& ip, int port);
// Copies the settings of server `index` (the first server's when its own have no web server)
// into config_custom.ini and the process-wide variables, and points the download threads at
// them when the information server is reachable.
void CopyServerSettings(int index);

// The saved server a search falls back to: config_custom.ini's, else (no address there) the
// application profile's.
struct SavedServer {
    CString name;
    CString ip;
    int port = kDefaultServerPort;
};
SavedServer ReadFallbackServer();

// The quote account of the installation: [datalink] QuoteLoginUser and QuoteLoginPassword of
// config_keys.ini; vexo.ini's USER/HQ_USERNAME, when present, overrides the user. False when
// either is missing; problem then holds the text the dialogs show for it, naming the entry.
bool ReadQuoteAccount(CString& user, CString& password, CString& problem);

// The first failed check of a quote account's lengths (user 3-20, password 3-32 characters),
// as the text the dialogs show for it; null when both pass.
const char* AccountLengthProblem(const CString& user, const CString& password);
// Takes the account for the login: the user codes, the password (31 bytes kept) and the digest
// of the whole password; the remembered-login file keeps the pair (remember) or is cleared, and
// the remember flag is written.
void StoreLoginAccount(const CString& user, const CString& password, bool remember);
// The machine identifier into g_MyMainSvrMacAddr (kept when it cannot be had).
void TakeMachineIdentifier();
// The saved server (ReadFallbackServer) into g_MyMainSvrIp and g_MyMainSvrPort, and into
// g_MyMainSvrName when it comes from the application profile; returns its name for the box.
CString ApplyFallbackServer();
// Connects the child view's quote session to g_MyMainSvrIp and g_MyMainSvrPort; false when the
// view has none.
bool ConnectQuoteSession(CChildView* view);

// The proxy settings as the dialogs keep them.
struct ProxySettings {
    CString address;
    int port = 0;
    CString user;
    CString password;  // clear text in memory only
    int type = 0;
};
ProxySettings ReadProxySettings();
// Writes all five keys; the password protected.
void WriteProxySettings(const ProxySettings& settings);
// The stored form of a password (Base64 of the protected blob); "" for an empty one.
CString ProtectPassword(const CString& password);
// The password of a stored value: unprotected when it is a blob of ours, else the value as it
// stands (a clear value an earlier installation wrote).
CString UnprotectPassword(const CString& stored);

}  // namespace datalink

// The login dialogs' remember flag: "LOGINPSW_SAVE_FLAG" of section "baseinfo" of
// config_custom.ini (0 when absent; written as decimal text).
int GetLoginPswSaveFlag();
void SetLoginPswSaveFlag(int flag);
