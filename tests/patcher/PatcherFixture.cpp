/*
 * Prepares what the updater engine reads and records what it reports. ProgramFolder writes the ini
 * files, keys and signed list into a temporary folder, while Recorder collects notices under a
 * lock and answers queries from a copy of them. The seed and public key come from one derived
 * pair, so a list signed with the first can be checked with the second.
 */
#include "tests/patcher/PatcherFixture.h"

#include "platform/core/Process.h"
#include "tools/quotesim/UpdateServer.h"

#include <algorithm>

namespace patchertest {

// The window argument is really the Recorder that Attach registered, cast back here and never used
// as a window. The recorder must therefore stay alive as long as the engine can send notices.
void Recorder::Listener(int code, const char* text, CWnd* window) {
    auto* self = reinterpret_cast<Recorder*>(window);
    std::lock_guard guard(self->m_lock);
    self->m_notices.push_back({code, text ? text : ""});
}

// Returns a copy, so the queries built on it search without holding the lock and new notices can
// arrive meanwhile.
std::vector<Notice> Recorder::Notices() const {
    std::lock_guard guard(m_lock);
    return m_notices;
}

std::vector<int> Recorder::Codes() const {
    std::vector<int> codes;
    for (const Notice& n : Notices()) codes.push_back(n.code);
    return codes;
}

std::vector<std::string> Recorder::Texts(int code) const {
    std::vector<std::string> texts;
    for (const Notice& n : Notices())
        if (n.code == code) texts.push_back(n.text);
    return texts;
}

bool Recorder::Has(int code, const std::string& text) const {
    const auto texts = Texts(code);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool Recorder::HasFragment(int code, const std::string& fragment) const {
    for (const std::string& text : Texts(code))
        if (text.find(fragment) != std::string::npos) return true;
    return false;
}

void Recorder::Clear() {
    std::lock_guard guard(m_lock);
    m_notices.clear();
}

ProgramFolder::ProgramFolder() : m_native(testsupport::MakeTempDir("prog")) {}

std::string ProgramFolder::Windows() const {
    return platform::ToWindowsPath(m_native.string()) + "\\";
}

void ProgramFolder::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_native / relative;
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

std::string ProgramFolder::Read(const std::string& relative) const {
    return testsupport::ReadBytes(m_native / relative);
}

bool ProgramFolder::Exists(const std::string& relative) const {
    std::error_code ec;
    // Looks at the entry itself without following it, so a link counts as existing even if its
    // target is gone. An error counts as not existing.
    return std::filesystem::exists(std::filesystem::symlink_status(m_native / relative, ec));
}

void ProgramFolder::WriteUpdateIni(const std::string& version, const std::string& proxyServer) const {
    std::string text = "[Common]\r\nExeName=mktdesk.exe\r\nVersion=" + version + "\r\n";
    // The key is left out entirely when no proxy is given, instead of being written with no value.
    if (!proxyServer.empty()) text += "ProxyServer=" + proxyServer + "\r\n";
    Write("update.ini", text);
}

void ProgramFolder::WriteKeys(const std::string& publicKeyHex) const {
    Write("config_keys.ini", "[patcher]\r\nUpdatePublicKey=" + publicKeyHex + "\r\n");
}

void ProgramFolder::WriteSignedList(const std::string& list, const std::string& seedHex) const {
    Write("UploadTmpDir/updatefiles.ini", list);
    // Signs the same bytes that were just written; changing the list afterwards needs a new
    // signature.
    Write("UploadTmpDir/updatefiles.ini.sig", quotesim::SignUpdateList(seedHex, list));
}

const std::string& TestSeed() {
    // Derived once per process. The phrase must match the one in TestPublicKey, or the two would
    // belong to different key pairs.
    static const std::string seed = quotesim::MakeUpdateSigningKey("patcher tests").seedHex;
    return seed;
}

const std::string& TestPublicKey() {
    static const std::string key = quotesim::MakeUpdateSigningKey("patcher tests").publicKeyHex;
    return key;
}

}  // namespace patchertest
