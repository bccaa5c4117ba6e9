#include "src/datalink/LoginSettings.h"

#include "src/datalink/DataSocket.h"
#include "src/datalink/PasswordFile.h"
#include "src/datalink/ServerList.h"
#include "src/datalink/SessionLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/ConfigKeys.h"
#include "src/basekit/Crypto.h"
#include "src/basekit/Md5.h"
#include "src/basekit/PathUtil.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "outside/utilset/Utilset.h"
#include "platform/afx/App.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/SecretStore.h"

#include <cstdio>
#include <string>

namespace datalink {

namespace {

CString CustomFile() {
    return ProgramFile("config_custom.ini");
}

void CopyText(char* dst, size_t maxBytes, const CString& text) {
    CopyGbkBounded(dst, maxBytes, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

struct ServerKey {
    const char* key;
    bool port;
};
constexpr ServerKey kServerKeys[] = {
    {"web服务器IP", false},      {"web服务器PORT", true},    {"web数据服务器IP", false},
    {"web数据服务器PORT", true}, {"新闻服务器IP", false},    {"新闻服务器PORT", true},
    {"f10服务器IP", false},      {"f10服务器PORT", true},    {"贵金属服务器名称", false},
    {"贵金属服务器IP", false},   {"贵金属服务器PORT", true},
};

CString ServerSection(int number) {
    CString section;
    section.Format("web行情服务器列表%d", number);
    return section;
}

void PointThread(CProxy_CThreadDownLoadFile* thread, const char* host, int port) {
    if (!thread) return;
    thread->InitServerInfo(host, port);
    thread->ResumeDownLoad();
}

}  // namespace

CString ProgramFile(const char* name) {
    return CString(g_MyExePath) + name;
}

std::vector<ServerNode> ReadLoginServers() {
    ServerLineRules rules;
    rules.portEnd = ':';
    rules.testParameter = TestParameterRule::AfterSemicolonOrTail;
    const CString file = ProgramFile("config_svr.ini");
    return ReadServerSection(kServerListSection, file, rules);
}

int SavedServerIndex(size_t count) {
    const int index = CINIOperater(CustomFile()).GetInt(kBasicSection, "默认服务器选择", 0);
    return index < 0 || static_cast<size_t>(index) >= count ? 0 : index;
}

void WriteServerIndex(int index) {
    CINIOperater(CustomFile()).WriteInt(kBasicSection, "默认服务器选择", index);
}

void WriteChosenServer(const CString& name, const CString& ip, int port) {
    CINIOperater ini(CustomFile());
    ini.WriteString(kBasicSection, "默认服务器", name);
    ini.WriteString(kBasicSection, "默认服务器IP", ip);
    ini.WriteInt(kBasicSection, "默认服务器PORT", port);
}

void CopyServerSettings(int index) {
    CINIOperater list(ProgramFile("config_svr.ini"));
    CINIOperater custom(CustomFile());
    CString section = ServerSection(index + 1);
    if (list.GetString(section, "web服务器IP", "").IsEmpty()) section = ServerSection(1);
    for (const ServerKey& k : kServerKeys) {
        if (k.port)
            custom.WriteInt(kBasicSection, k.key, list.GetInt(section, k.key, 80));
        else
            custom.WriteString(kBasicSection, k.key, list.GetString(section, k.key, ""));
    }

    CopyText(g_MyF10URL, sizeof g_MyF10URL - 1, custom.GetString(kBasicSection, "f10服务器IP", ""));
    g_MyF10Port = custom.GetInt(kBasicSection, "f10服务器PORT", 80);
    CopyText(g_MyNewsAddr, sizeof g_MyNewsAddr - 1, custom.GetString(kBasicSection, "新闻服务器IP", ""));
    g_MyNewsPort = static_cast<SHORT>(custom.GetInt(kBasicSection, "新闻服务器PORT", 80));
    CopyText(g_MyWebAddr, sizeof g_MyWebAddr - 1, custom.GetString(kBasicSection, "web服务器IP", ""));
    g_MyWebPort = static_cast<SHORT>(custom.GetInt(kBasicSection, "web服务器PORT", 80));
    CopyText(g_MyWebDataAddr, sizeof g_MyWebDataAddr - 1,
             custom.GetString(kBasicSection, "web数据服务器IP", ""));
    g_MyWebDataPort = static_cast<SHORT>(custom.GetInt(kBasicSection, "web数据服务器PORT", 80));
    CopyText(g_MyGJSMainSvrName, sizeof g_MyGJSMainSvrName - 1,
             custom.GetString(kBasicSection, "贵金属服务器名称", ""));
    CopyText(g_MyGJSMainSvrIp, sizeof g_MyGJSMainSvrIp - 1,
             custom.GetString(kBasicSection, "贵金属服务器IP", ""));
    g_MyGJSMainSvrPort = static_cast<SHORT>(custom.GetInt(kBasicSection, "贵金属服务器PORT", 80));

    if (g_MyIsConnectedInfoSvr) {
        PointThread(g_MyThreadDownFileF10, g_MyF10URL, g_MyF10Port);
        PointThread(g_MyThreadDownFileNews, g_MyNewsAddr, static_cast<unsigned short>(g_MyNewsPort));
        PointThread(g_MyThreadDownFileHQ, g_MyWebAddr, static_cast<unsigned short>(g_MyWebPort));
        PointThread(g_MyThreadDownFileWebData, g_MyWebDataAddr, static_cast<unsigned short>(g_MyWebDataPort));
    }
}

SavedServer ReadFallbackServer() {
    SavedServer saved;
    CINIOperater custom(CustomFile());
    saved.ip = custom.GetString(kBasicSection, "默认服务器IP", "");
    if (!saved.ip.IsEmpty()) {
        saved.name = custom.GetString(kBasicSection, "默认服务器", kDefaultServerName);
        saved.port = custom.GetInt(kBasicSection, "默认服务器PORT", kDefaultServerPort);
        return saved;
    }
    saved.name = kDefaultServerName;
    if (CWinApp* app = AfxGetApp()) {
        saved.name = app->GetProfileString(kBasicSection, "默认服务器", kDefaultServerName);
        saved.ip = app->GetProfileString(kBasicSection, "默认服务器IP", "");
        saved.port =
            static_cast<int>(app->GetProfileInt(kBasicSection, "默认服务器PORT", kDefaultServerPort));
    }
    return saved;
}

bool ReadQuoteAccount(CString& user, CString& password, CString& problem) {
    std::string configUser;
    std::string configPassword;
    const bool haveUser = util::GetConfigKey("datalink", "QuoteLoginUser", configUser);
    const bool havePassword = util::GetConfigKey("datalink", "QuoteLoginPassword", configPassword);
    if (!haveUser || !havePassword) {
        const char* key = haveUser ? "QuoteLoginPassword" : "QuoteLoginUser";
        OutputDebugString((std::string("login: config_keys.ini [datalink] ") + key + " is missing").c_str());
        problem.Format(
            "行情登录账号未配置: 程序目录的 config_keys.ini 缺少 [datalink] %s, 无法登录行情服务器!", key);
        return false;
    }
    char buffer[260] = {};
    const std::string vexo = util::GetModulePathEx("vexo.ini");
    ::GetPrivateProfileString("USER", "HQ_USERNAME", configUser.c_str(), buffer, sizeof buffer, vexo.c_str());
    user = buffer;
    password = configPassword.c_str();
    return true;
}

const char* AccountLengthProblem(const CString& user, const CString& password) {
    if (user.GetLength() < 3 || user.GetLength() > 20) return "账号长度为3-20位,请重新输入!";
    if (password.GetLength() < 3 || password.GetLength() > 32) return "密码长度为3～32位,请重新输入!";
    return nullptr;
}

void StoreLoginAccount(const CString& user, const CString& password, bool remember) {
    CopyText(g_MyUserCode, sizeof g_MyUserCode - 1, user);
    CopyText(g_MyHQUserCode, sizeof g_MyHQUserCode - 1, user);
    CopyText(g_MyUserPw, sizeof g_MyUserPw - 1, password);
    {
        // The digest covers the whole password, not the part the variable holds.
        CMd5A md5;
        CopyText(g_MyEncodePassword, sizeof g_MyEncodePassword - 1, CString(md5.MDString(password)));
    }
    {
        CMyPasswordFile file;  // saved when it goes, if changed
        if (remember)
            file.SetUserPassword(user, password);
        else
            file.Clear();
    }
    SetLoginPswSaveFlag(remember ? 1 : 0);
}

void TakeMachineIdentifier() {
    char serial[70] = {};
    if (GetMySoftSerial(serial, sizeof serial)) CopyText(g_MyMainSvrMacAddr, 63, serial);
}

CString ApplyFallbackServer() {
    const SavedServer saved = ReadFallbackServer();
    const bool fromCustom =
        !CINIOperater(CustomFile()).GetString(kBasicSection, "默认服务器IP", "").IsEmpty();
    if (!fromCustom) CopyText(g_MyMainSvrName, 31, saved.name);
    CopyText(g_MyMainSvrIp, 15, saved.ip);
    g_MyMainSvrPort = static_cast<SHORT>(saved.port);
    return saved.name;
}

bool ConnectQuoteSession(CChildView* view) {
    ChildViewLink* link = ChildViewOf(view);
    CDataSocket* session = link ? link->GetDataSocket() : nullptr;
    if (!session) return false;
    session->SetAddress(g_MyMainSvrIp, g_MyMainSvrPort);
    session->ConnectSvr();
    return true;
}

CString ProtectPassword(const CString& password) {
    if (password.IsEmpty()) return CString();
    DATA_BLOB in{static_cast<DWORD>(password.GetLength()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(password.GetString()))};
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();  // never written in the clear
    const std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::LocalFree(out.pbData);
    return CString(util::base64Encode(sealed).c_str());
}

CString UnprotectPassword(const CString& stored) {
    if (stored.IsEmpty()) return stored;
    std::string sealed = util::base64Decode(std::string(stored.GetString(), stored.GetLength()));
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(sealed.data())};
    DATA_BLOB out{};
    if (sealed.empty() ||
        !::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return stored;
    CString clear(std::string(reinterpret_cast<const char*>(out.pbData), out.cbData).c_str());
    ::LocalFree(out.pbData);
    return clear;
}

ProxySettings ReadProxySettings() {
    CINIOperater ini(CustomFile());
    ProxySettings s;
    s.address = ini.GetString(kProxySection, "地址", "");
    s.port = ini.GetInt(kProxySection, "端口", 0);
    s.user = ini.GetString(kProxySection, "用户ID", "");
    s.password = UnprotectPassword(ini.GetString(kProxySection, "密码", ""));
    s.type = ini.GetInt(kProxySection, "类型", 0);
    return s;
}

void WriteProxySettings(const ProxySettings& s) {
    CINIOperater ini(CustomFile());
    ini.WriteString(kProxySection, "地址", s.address);
    ini.WriteInt(kProxySection, "端口", s.port);
    ini.WriteString(kProxySection, "用户ID", s.user);
    ini.WriteString(kProxySection, "密码", ProtectPassword(s.password));
    ini.WriteInt(kProxySection, "类型", s.type);
}

}  // namespace datalink

int GetLoginPswSaveFlag() {
    return CINIOperater(datalink::ProgramFile("config_custom.ini"))
        .GetInt("baseinfo", "LOGINPSW_SAVE_FLAG", 0);
}

void SetLoginPswSaveFlag(int flag) {
    CINIOperater(datalink::ProgramFile("config_custom.ini")).WriteInt("baseinfo", "LOGINPSW_SAVE_FLAG", flag);
}
