/*
 * Fills the program's global settings from its ini files at start and prepares the folders it
 * works in. ReadStartupConfig first mends the settings files, then sets the clock, the server,
 * proxy and user fields, the colours and the cursors. It and CreateWorkingFolders return 0 while
 * g_MyExePath is empty, so that path must be set before either is called. Text goes into the fixed
 * global buffers through CopyToField. The two functions at the end keep a single layout entry in
 * config_custom.ini, the file from which most of the start settings come.
 */
#include "src/mktdesk/Config.h"

#include "src/datalink/LoginSettings.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/UiColor.h"
#include "src/mktdesk/UserFileNotices.h"
#include "src/shellhost/ClockModule.h"

#include "platform/afx/App.h"
#include "platform/core/ByteReader.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/core/UserFile.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <optional>
#include <string>
#include <vector>

namespace mktdesk {

// Names relative to the program folder. The list must fill kUserSettingsFileCount: a shorter one
// would still compile and leave null pointers at its end for ReadStartupConfig to use.
const char* const kUserSettingsFiles[kUserSettingsFileCount] = {
    "config_custom.ini",   "config_sys.ini",  "config_hq.ini",   "config_HisQuotes.ini",
    "config_OLQuotes.ini", "config_cost.ini", "config_main.ini",
};

// Handed to g_MyCreateDir in this order. Where a folder and its parent are both listed, the parent
// comes first; keep that for new entries, and keep kWorkingFolderCount in step with them.
const char* const kWorkingFolders[kWorkingFolderCount] = {
    "tmpfile",
    "defineuser",
    "defineuser\\indi",
    "defineuser\\uic",
    "defineuser\\autostock",
    "defineuser\\tmp",
    "defineuser\\radar",
    "defineuser\\workspace",
    "defineuser\\Mark",
    "defineuser\\ModuleStat",
    "defineuser\\picture",
    "definesys",
    "definesys\\images",
    "definesys\\html",
    "definesys\\workspace",
    "definesys\\Mark",
    "data",
    "data\\base",
    "data\\group",
    "data\\group\\自选",
    "data\\group\\自定义",
    "data\\f10",
    "data\\f10\\sz",
    "data\\f10\\sh",
    "data\\news",
    "data\\news\\context",
    "data\\news\\static",
    "data\\news\\static\\sz",
    "data\\news\\static\\sh",
    "data\\info",
    "data\\info\\stockpool",
    "data\\info\\sz",
    "data\\info\\sh",
    "data\\info\\SzReport",
    "data\\info\\SzReport\\context",
    "data\\info\\optimize",
    "data\\info\\optimize\\sz",
    "data\\info\\optimize\\sh",
    "data\\mine",
    "data\\mine\\real",
    "data\\mine\\real\\sz",
    "data\\mine\\real\\sh",
    "data\\mine\\his",
    "data\\mine\\his\\sz",
    "data\\mine\\his\\sh",
    "data\\drawtool",
    "data\\drawtool\\sz",
    "data\\drawtool\\sh",
    "data\\drawtool\\other",
    "data\\pvbar",
    "data\\pvbar\\sz",
    "data\\pvbar\\sh",
    "data\\pvbar\\other",
    "data\\tradelist",
    "data\\tradelist\\sz",
    "data\\tradelist\\sh",
    "data\\tradelist\\other",
    "data\\tradelisth",
    "data\\tradelisth\\sz",
    "data\\tradelisth\\sh",
    "data\\tradelisth\\other",
    "data\\bargain",
    "data\\bargain\\sz",
    "data\\bargain\\sh",
    "data\\bargain\\other",
    "data\\biglist",
    "data\\biglist\\sz",
    "data\\biglist\\sh",
    "data\\biglist\\other",
    "data\\minute",
    "data\\minute\\sz",
    "data\\minute\\sh",
    "data\\minute\\other",
    "data\\minute5",
    "data\\minute5\\sz",
    "data\\minute5\\sh",
    "data\\minute5\\other",
    "data\\day",
    "data\\day\\sz",
    "data\\day\\sh",
    "data\\day\\other",
    "data\\dayext",
    "data\\dayext\\sz",
    "data\\dayext\\sh",
    "data\\dayext\\other",
    "data\\replay",
    "data\\replay\\sz",
    "data\\replay\\sh",
    "data\\replay\\other",
    "data\\tradelog",
    "data\\tradelog\\sz",
    "data\\tradelog\\sh",
    "data\\tradelog\\other",
    "data\\autostock",
    "data\\Strategy",
    "data\\modelStat",
    "data\\bugdmp",
    "data\\infofile",
    "data\\infofile\\财务数据\\sz",
    "data\\infofile\\财务数据\\sh",
    "data\\infofile\\财务数据\\other",
    "data\\infofile\\热点数据\\sz",
    "data\\infofile\\热点数据\\sh",
    "data\\infofile\\热点数据\\other",
    "data\\infofile\\机构买卖\\sz",
    "data\\infofile\\机构买卖\\sh",
    "data\\infofile\\机构买卖\\other",
    "data\\infofile\\机构评测\\sz",
    "data\\infofile\\机构评测\\sh",
    "data\\infofile\\机构评测\\other",
};

// The width is that of the whole buffer. Callers pass sizeof of an array; with a mere pointer
// sizeof would give the pointer's size. A null text is stored as an empty one.
void CopyToField(char* field, size_t width, const char* text) {
    if (!field || width == 0) return;
    const size_t length = text ? std::strlen(text) : 0;
    platform::CopyGbkFieldText(field, width, text ? text : "", length);
}

CString ApplyProgramFolderRule(const CString& value) {
    // "exepath", one separator, then a path relative to the program folder. The separator is
    // dropped whatever it is, so "exepathX.exe" loses its "X".
    if (value.GetLength() >= 7 && strncasecmp(value.GetString(), "exepath", 7) == 0) {
        // For "exepath\tool\a.exe" Mid(8) gives "tool\a.exe", which is put behind the program
        // folder. With 7 or 8 characters nothing is left to append and the result is the folder
        // alone. The prefix is matched without regard to case.
        CString result;
        result.Format("%s%s", g_MyExePath, value.GetLength() > 8 ? value.Mid(8).GetString() : "");
        return result;
    }
    return value;
}

CString CustomFileOfProgram() {
    // Joined without a separator, so g_MyExePath has to end with a backslash.
    return CString(g_MyExePath) + "config_custom.ini";
}

namespace {

// These are names in files on the users' machines: changing a character would make the reads below
// miss the saved values and return their defaults.
constexpr const char* kBase = "基本配置";
constexpr const char* kProxy = "启用代理";

// The eight information-server keys, from one section of one file.
void ReadInfoServers(const CINIOperater& ini, const char* section) {
    CopyToField(g_MyF10URL, sizeof g_MyF10URL, ini.GetString(section, "f10服务器IP", "").GetString());
    g_MyF10Port = ini.GetInt(section, "f10服务器PORT", 80);
    CopyToField(g_MyNewsAddr, sizeof g_MyNewsAddr, ini.GetString(section, "新闻服务器IP", "").GetString());
    // Held as a signed 16-bit value, so a port above 32767 turns negative: 40000 is kept as
    // -25536. Whoever uses it has to read it back as unsigned.
    g_MyNewsPort = static_cast<SHORT>(ini.GetInt(section, "新闻服务器PORT", 80));
    CopyToField(g_MyWebAddr, sizeof g_MyWebAddr, ini.GetString(section, "web服务器IP", "").GetString());
    g_MyWebPort = static_cast<SHORT>(ini.GetInt(section, "web服务器PORT", 80));
    CopyToField(g_MyWebDataAddr, sizeof g_MyWebDataAddr,
                ini.GetString(section, "web数据服务器IP", "").GetString());
    g_MyWebDataPort = static_cast<SHORT>(ini.GetInt(section, "web数据服务器PORT", 80));
}

HCURSOR LoadOwnCursor(int id, LPCSTR fallback) {
    // The program's own resource is tried first; the null module in the second call means the
    // system's cursors.
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    return cursor ? cursor : ::LoadCursor(nullptr, fallback);
}

}  // namespace

int ReadStartupConfig(CWinApp* app) {
    if (g_MyExePath[0] == '\0') return 0;
    // Settings files damaged since the last run are mended before anything reads them: their
    // readable entries stay, the damaged ones fall back to the program's defaults.
    const platform::UserFileKind settings{"设置文件", "其中无法读取的设置已恢复为缺省值，其余设置保留。",
                                          "其中的设置已恢复为缺省值。", "这次的设置修改没有保存。"};
    for (const char* name : kUserSettingsFiles)
        platform::ReadUserProfile(CString(g_MyExePath) + name, settings);
    CString configMain;
    configMain.Format("%s\\config_main.ini", g_MyExePath);
    // The program folder already ends with a backslash; the doubled one is harmless but
    // untidy in traces, so it is folded.
    configMain.Replace("\\\\", "\\");
    CopyToField(g_MyConfigFile, sizeof g_MyConfigFile, configMain.GetString());
    if (app) {
        // The application owns its profile name as a C-runtime copy and frees it when it ends.
        std::free(const_cast<LPTSTR>(app->m_pszProfileName));
        app->m_pszProfileName = _strdup(g_MyConfigFile);
    }

    SYSTEMTIME now{};
    platform::GetExchangeTime(&now);
    // Packed as decimal digits: 14:05:09 becomes 140509. The date is packed the same way, year
    // first, so both can be compared as plain numbers.
    InterlockedExchange(&g_MySystemTime, now.wHour * 10000 + now.wMinute * 100 + now.wSecond);
    InterlockedExchange(&g_MySystemDate, now.wYear * 10000 + now.wMonth * 100 + now.wDay);
    CClockModule::SetSystemClock(g_MySystemDate, g_MySystemTime);

    // Opened only after the mending loop, so the values read from here on come from a readable
    // file.
    const CINIOperater custom(CustomFileOfProgram());
    g_MyCurTradeDate = custom.GetInt(kBase, "交易日期", 20110112);
    CopyToField(g_MyExternalTradeExe, sizeof g_MyExternalTradeExe,
                ApplyProgramFolderRule(custom.GetString(kBase, "现货委托", "")).GetString());
    CopyToField(g_MyExternalSpotPriceExe, sizeof g_MyExternalSpotPriceExe,
                ApplyProgramFolderRule(custom.GetString(kBase, "现货行情", "")).GetString());
    CopyToField(g_MyUserCode, sizeof g_MyUserCode, custom.GetString(kBase, "用户ID", "").GetString());
    // GetProfileInt reads the file named by m_pszProfileName, unless a registry key is set. That
    // name was pointed at g_MyConfigFile above, so both branches read the same entry and this line
    // must stay after that step.
    g_MyHQType = app ? static_cast<LONG>(app->GetProfileInt("登录配置", "HQ类型", 1))
                     : static_cast<LONG>(CINIOperater(g_MyConfigFile).GetInt("登录配置", "HQ类型", 1));

    g_MyProxyType = custom.GetInt(kProxy, "类型", 0);
    CopyToField(g_MyProxyAddr, sizeof g_MyProxyAddr, custom.GetString(kProxy, "地址", "").GetString());
    g_MyProxyPort = static_cast<SHORT>(custom.GetInt(kProxy, "端口", 1080));
    CopyToField(g_MyProxyUserName, sizeof g_MyProxyUserName,
                custom.GetString(kProxy, "用户ID", "").GetString());
    // Stored protected by the login library (a clear value of an earlier installation is taken as
    // it stands); it is never traced.
    CopyToField(g_MyProxyUserPw, sizeof g_MyProxyUserPw,
                datalink::UnprotectPassword(custom.GetString(kProxy, "密码", "")).GetString());

    // The width is written out here, unlike in the other calls, and must not exceed the size of
    // g_MySysPopInfo.
    CopyToField(g_MySysPopInfo, 33, "提示信息");
    CopyToField(g_MyUIStyle, sizeof g_MyUIStyle,
                custom.GetString("用户自定义", "配色方案", "传统配色").GetString());
    // A damaged scheme is set aside and the colours now in use take its place.
    appstate::LoadUIColorCounted(g_MyUIStyle, g_MyUiColor);
    // What was found damaged is said now, before the login, in one message.
    ShowUserFileNotices(nullptr);

    g_MyCursorArrow = ::LoadCursor(nullptr, IDC_ARROW);
    g_MyCursorHSplt = LoadOwnCursor(135, IDC_SIZEWE);
    g_MyCursorVSplt = LoadOwnCursor(140, IDC_SIZENS);
    g_MyCursorSize = LoadOwnCursor(139, IDC_SIZEALL);
    g_MyCursorMove = LoadOwnCursor(137, IDC_SIZEALL);
    g_MyCursorPen = LoadOwnCursor(138, IDC_CROSS);
    g_MyCursorZoomin = LoadOwnCursor(136, IDC_CROSS);

    // The f10 address decides for the whole group. If the custom file has it, the other keys are
    // read there too, and a missing one gets an empty address or port 80, not the value in
    // config_svr.ini.
    if (!custom.GetString(kBase, "f10服务器IP", "").IsEmpty()) {
        ReadInfoServers(custom, kBase);
    } else {
        CString section;
        // Gives the section "web行情服务器列表1", the first of the numbered names.
        section.Format("web行情服务器列表%d", 1);
        ReadInfoServers(CINIOperater(CString(g_MyExePath) + "config_svr.ini"), section.GetString());
    }
    // No connection is tried here; the flag is set as soon as the addresses have been read.
    g_MyIsConnectedInfoSvr = 1;
    return 1;
}

int CreateWorkingFolders() {
    if (g_MyExePath[0] == '\0') return 0;
    for (const char* folder : kWorkingFolders) g_MyCreateDir(folder);
    // A save the program was killed in leaves its temporary file beside the user's file (the
    // file itself is whole: the old one or the new one); the next start removes it.
    const CString exe(g_MyExePath);
    platform::RemoveStaleTempFiles(exe, false);
    // All three are in kWorkingFolders, so the loop above has already dealt with them.
    for (const char* folder : {"defineuser", "data\\group", "data\\tradelog"})
        platform::RemoveStaleTempFiles(exe + folder, true);
    // Says that the program folder was known, not that each folder could be made.
    return 1;
}

}  // namespace mktdesk

CString g_MyGetEnteryLayout() {
    // Room for 48 bytes and the terminator.
    char value[49] = {};
    // The temporary ini object and its string live until the end of this statement, long enough
    // for the copy.
    mktdesk::CopyToField(value, sizeof value,
                         CINIOperater(mktdesk::CustomFileOfProgram())
                             .GetString("基本配置", "entery_layout", "none")
                             .GetString());
    // A missing key and a stored "none" both come back as an empty string.
    return std::strcmp(value, "none") == 0 ? CString() : CString(value);
}

// Writes "none" for an empty shortcut, which g_MyGetEnteryLayout turns back into an empty one. A
// layout whose shortcut is really "none" can therefore not be kept here.
void g_MySetEnteryLayout(const CString& shortcut) {
    CINIOperater(mktdesk::CustomFileOfProgram())
        .WriteString("基本配置", "entery_layout", shortcut.IsEmpty() ? CString("none") : shortcut);
}
