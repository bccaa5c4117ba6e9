#pragma once
// CCrashDumper: the crash report writer the application object owns from static initialisation
// on. A fatal signal on any thread writes one private text report (signal, address, thread,
// time, call stack; mode 0600) named "<folder><prefix>_<unix time>_<ms since boot>.dmp", and the
// process then ends by that signal. Until start-up gives it a folder and a prefix, reports go to
// the program folder under the program's file name. When no report can be written the reason
// goes to standard error. Two threads crashing at once give one report.

class CCrashDumper {
public:
    // Becomes the current writer and installs the handler with the program folder.
    explicit CCrashDumper(bool showMessages);
    ~CCrashDumper();
    CCrashDumper(const CCrashDumper&) = delete;
    CCrashDumper& operator=(const CCrashDumper&) = delete;

    // Copy at most 259 characters; an empty folder means the program folder, an empty prefix
    // the program's file name. The handler picks the new values up at once.
    void SetDumpFolder(const char* folder);
    void SetFilePrefix(const char* prefix);

    const char* DumpFolder() const { return m_szDumpPath; }
    const char* FilePrefix() const { return m_szFilePrefix; }

    // The writer constructed last; null when none.
    static CCrashDumper* Current();

private:
    void Install();

    char m_szDumpPath[260] = {};
    char m_szFilePrefix[260] = {};
    bool m_bShowMessages;
};
