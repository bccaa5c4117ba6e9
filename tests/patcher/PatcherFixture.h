#pragma once
// Shared pieces of the updater tests: a fresh program folder per test, its configuration
// files, and a listener that records every notification.

#include "src/patcher/UpdateWork.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace patchertest {

struct Notice {
    int code;
    std::string text;  // GBK
};

// Records notifications; registered with the engine through its own address as the window.
class Recorder {
public:
    static void Listener(int code, const char* text, CWnd* window);
    void Attach(CUpdateWork& engine) {
        engine.SetCallBackFuncAddr(&Recorder::Listener, reinterpret_cast<CWnd*>(this));
    }

    std::vector<Notice> Notices() const;
    std::vector<int> Codes() const;
    // The texts of one code, in order.
    std::vector<std::string> Texts(int code) const;
    bool Has(int code, const std::string& text) const;
    // True when some text of that code contains the fragment.
    bool HasFragment(int code, const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Notice> m_notices;
};

// A program folder of its own for one test, in native and Windows form.
class ProgramFolder {
public:
    ProgramFolder();
    const std::filesystem::path& Native() const { return m_native; }
    // Windows form with a trailing backslash, as the engine takes it.
    std::string Windows() const;
    std::filesystem::path operator/(const std::string& relative) const { return m_native / relative; }

    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    // update.ini with [Common] Version (and ProxyServer when given).
    void WriteUpdateIni(const std::string& version, const std::string& proxyServer = {}) const;
    // config_keys.ini with [patcher] UpdatePublicKey.
    void WriteKeys(const std::string& publicKeyHex) const;
    // UploadTmpDir\updatefiles.ini and its signature, as GetVersionInfo leaves them.
    void WriteSignedList(const std::string& list, const std::string& seedHex) const;

private:
    std::filesystem::path m_native;
};

// The test signing key (derived, so every run uses the same one).
const std::string& TestSeed();
const std::string& TestPublicKey();

}  // namespace patchertest
