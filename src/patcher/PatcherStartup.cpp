#include "src/patcher/PatcherStartup.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "src/patcher/Launch.h"
#include "src/patcher/INIOperater.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/UpdateWork.h"

namespace patcher {

namespace {

constexpr int kMaxClosePasses = 5;
constexpr unsigned kClosePauseMs = 30;

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// The silent check registers a listener without a window, so the engine reports nothing.
void SilentListener(int, const char*, CWnd*) {}

class Startup {
public:
    explicit Startup(const StartupEnvironment& env) : m_env(env), m_engine(*env.engine), m_log(*env.log) {}

    void Run() {
        const CString folder = GetFolderOfPath(m_env.modulePath.c_str());
        m_log.m_nEnabled = CINIOperater(folder + "update.ini").GetInt("Common", "debug", 0) == 1 ? 1 : 0;
        m_log.Init(folder + "patcher_exe.log", 2097152, 0);
        m_log.WriteText("\r\n");
        m_log.WriteLine("=============begin ==============");
        m_log.WriteLineFormat("strCmdLine=%s", m_env.commandLine.c_str());

        if (!Has("/main")) {
            m_log.WriteLine("只有主程序能启动该模块");
            if (CanAnswer()) m_env.ask("只有主程序能启动该模块!", "提示", MB_OK);
        } else if (!Has("/s")) {
            if (!IsTemporaryCopy(m_env.modulePath)) {
                StartCopy();
                return;
            }
            m_log.WriteLineFormat("前台更新版本=%s", "CCheckServerDialog dlg");
            if (CanAnswer())
                RunDialogs();
            else
                m_log.WriteLine("没有可以回答窗口的显示, 不打开更新窗口");
        } else if (!Silent()) {
            return;
        }
        m_log.WriteLine("=============end ==============");
    }

private:
    bool Has(const char* sw) const { return m_env.commandLine.find(sw) != std::string::npos; }
    bool CanAnswer() const { return !m_env.canAnswer || m_env.canAnswer(); }

    // Starts the temporary copy; a copy that could not be made runs nothing in its place.
    void StartCopy() {
        if (!m_env.startCopy || !m_env.startCopy(m_env.commandLine)) m_log.WriteLine("启动临时副本失败");
    }

    void RunDialogs() {
        if (m_env.runDialogs) m_env.runDialogs();
        m_engine.SetCallBackFuncAddr(nullptr, nullptr);
        m_engine.Reset();
        if (m_env.joinWorkers) m_env.joinWorkers();
    }

    // The silent check; false when start-up ends without its end line.
    bool Silent() {
        m_log.WriteLineFormat("else 背后检查版本=%s", "g_UpdateWorkObj.SetCallBackFuncAddr");
        m_engine.SetCallBackFuncAddr(&SilentListener, nullptr);
        m_engine.GetServerList();
        const auto servers = m_engine.GetProxyUrls();
        if (servers.empty()) {
            m_log.WriteLineFormat("else 背后检查版本=%s return FALSE ", "m_ProxyUrlArray.GetSize() <= 0");
            return false;
        }
        const CString address = servers.front().strValue;
        m_log.WriteLineFormat("else 背后检查版本=%s", address.GetString());
        m_engine.GetVersionInfo(address);
        if (m_engine.GetUpdateList().empty()) {
            // The temporary copy lives in a private folder of its own and removes it itself, so
            // nothing in the program folder is deleted here.
            m_log.WriteLine("不需要升级");
            return true;
        }
        const bool forced = m_engine.IsForceUpdate();
        if (forced) {
            for (int pass = 0; pass < kMaxClosePasses && m_engine.CloseMustCloseProcesses(); ++pass)
                if (m_env.sleep) m_env.sleep(kClosePauseMs);
        }
        if (!IsTemporaryCopy(m_env.modulePath)) {
            StartCopy();
            return false;
        }
        m_log.WriteLineFormat("else 背后检查版本=%s", address.GetString());
        if (!CanAnswer()) {
            m_log.WriteLine("没有可以回答提问的显示, 按不更新处理");
            return true;
        }
        // The question comes from a program of its own, started behind the terminal's windows
        // while a person works in them: it stays above them until answered, so it is seen.
        constexpr unsigned kInFront = MB_TOPMOST | MB_SETFOREGROUND;
        const int answer =
            forced ? m_env.ask("有新版本需要更新，点击确定进行升级", "提示", MB_OK | kInFront)
                   : m_env.ask("发现有新版本是否立即更新?", "提示", MB_YESNO | MB_ICONQUESTION | kInFront);
        if (answer == IDOK || answer == IDYES) RunDialogs();
        return true;
    }

    const StartupEnvironment& m_env;
    CUpdateWork& m_engine;
    CLog& m_log;
};

}  // namespace

std::string MutexNameFromPath(std::string_view path) {
    std::string name(path);
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            ++i;  // the trail byte stays as it is
            continue;
        }
        if (c == '\\' || c == ':' || c == '.')
            name[i] = '_';
        else if (c >= 'A' && c <= 'Z')
            name[i] = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void RunStartup(const StartupEnvironment& env) {
    if (!env.engine || !env.log) return;
    Startup(env).Run();
}

}  // namespace patcher
