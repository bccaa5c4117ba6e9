// patcher: brings the installed program up to date from the update server.
//
// "/main" must be on the command line (only the terminal starts the updater). This program
// runs the whole update without asking: server list, the first server's signed list, the
// downloads, unpacking, closing the listed programs, backup and installation, and the
// backup put back when installing fails. With "/s" it prints nothing.

#include "platform/core/CodePage.h"
#include "platform/core/Sync.h"
#include "src/patcher/INIOperater.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/UpdateWork.h"

#include <cstdio>
#include <string>

namespace {

bool g_quiet = false;

void Say(const char* gbk) {
    if (!g_quiet) std::printf("%s\n", platform::GbkToUtf8(gbk).c_str());
}

int RunUpdate(CUpdateWork& engine) {
    if (!engine.GetServerList() || engine.GetProxyUrls().empty()) {
        Say("没有可用的升级服务器");
        return 1;
    }
    const CString address = engine.GetProxyUrls().front().strValue;
    g_PatcherLog.WriteLineFormat("server=%s", address.GetString());
    if (!engine.GetVersionInfo(address)) {
        Say("获取服务器上的版本信息文件失败!");
        return 1;
    }
    if (engine.GetUpdateList().empty()) {
        Say("不需要升级");
        return 0;
    }
    if (!engine.DownloadAllFiles(address) || !engine.UnpackAllFiles()) {
        Say("下载或解压更新文件失败!");
        return 1;
    }
    for (int pass = 0; pass < 5 && engine.CloseMustCloseProcesses(); ++pass) Sleep(30);
    if (!engine.InstallFiles()) {
        engine.RestoreFiles();
        Say("升级失败，已经恢复到原始版本");
        return 1;
    }
    Say("更新完成");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += platform::Utf8ToGbk(argv[i]);
    }
    g_quiet = commandLine.find("/s") != std::string::npos;
    const CString folder = GetProgramFolder();
    g_PatcherLog.m_nEnabled = CINIOperater(folder + "update.ini").GetInt("Common", "debug", 0) == 1 ? 1 : 0;
    g_PatcherLog.Init(folder + "patcher_exe.log", 2097152, 0);
    g_PatcherLog.WriteText("\r\n");
    g_PatcherLog.WriteLine("=============begin ==============");
    g_PatcherLog.WriteLineFormat("strCmdLine=%s", commandLine.c_str());
    if (commandLine.find("/main") == std::string::npos) {
        g_PatcherLog.WriteLine("只有主程序能启动该模块");
        std::fprintf(stderr, "%s\n", platform::GbkToUtf8("只有主程序能启动该模块!").c_str());
        return 2;
    }
    const int rc = RunUpdate(g_UpdateWorkObj);
    g_PatcherLog.WriteLine("=============end ==============");
    return rc;
}
