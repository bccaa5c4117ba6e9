/*
 * Keeps the report folder and file prefix and hands both to the platform's crash handler, again
 * after each change, so the handler does not go on with old values.
 */
#include "src/mktdesk/CrashDumper.h"

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/Config.h"

#include "platform/core/Spawn.h"

#include <cstdio>

namespace {
CCrashDumper* g_currentDumper = nullptr;
}

CCrashDumper::CCrashDumper(bool showMessages) : m_bShowMessages(showMessages) {
    g_currentDumper = this;
    Install();
}

// An older writer that ends after a newer one was built leaves the newer one current.
CCrashDumper::~CCrashDumper() {
    // The handler stays installed: a crash during the rest of the teardown is still reported.
    if (g_currentDumper == this) g_currentDumper = nullptr;
}

CCrashDumper* CCrashDumper::Current() {
    return g_currentDumper;
}

void CCrashDumper::SetDumpFolder(const char* folder) {
    mktdesk::CopyToField(m_szDumpPath, sizeof m_szDumpPath, folder);
    Install();
}

void CCrashDumper::SetFilePrefix(const char* prefix) {
    mktdesk::CopyToField(m_szFilePrefix, sizeof m_szFilePrefix, prefix);
    Install();
}

void CCrashDumper::Install() {
    // An empty folder field falls back to the program folder.
    const char* folder = m_szDumpPath[0] ? m_szDumpPath : g_MyExePath;
    if (!platform::InstallCrashHandler(folder, m_szFilePrefix) && m_bShowMessages)
        std::fprintf(stderr, "mktdesk: crash reports cannot be written into \"%s\"\n", folder);
}
