#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// The program folder of this test run (a fresh temporary folder named by MKTDESK_HOME).
const std::filesystem::path& ProgramFolder();

// A fresh empty folder under the program folder, unique per call.
std::filesystem::path MakeTempDir(std::string_view hint = "t");

// Reads or writes a whole file as raw bytes.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// u8"..." literals are char8_t in C++20; this turns them into plain UTF-8 bytes.
std::string U8(std::u8string_view text);

// Repository root (for fixture files checked in under tests/fixtures).
std::filesystem::path SourceDir();

// The build's program folder (bin/ of the build: the programs, modules, shipped settings and
// the files the build draws or compiles). Only this support library is compiled with the
// build's paths, so the suites' own objects are the same in every checkout and a compiler cache
// filled by one checkout serves another.
std::filesystem::path BuildProgramFolder();

// Where tests write the pictures a person looks at: the folder of the test program (the
// build's tests folder).
std::filesystem::path PictureFolder();

// Copies the skin images the build drew (definesys/ of the build's program folder) into this
// run's program folder, where the libraries look for them. A suite that loads skin images
// calls it once (later calls do nothing) and its target depends on skin_images.
void InstallSkinImages();

// Copies the page bridge the build made for WebKit's web processes (webext/ of the build's
// program folder) into this run's program folder, where the page views name it to the engine.
// A suite that shows pages in WebKit calls it before its first page (later calls do nothing).
void InstallWebBridge();

// Copies the shipped key settings (config_keys.ini of the build's program folder: service keys
// and the installation's quote account) into this run's program folder, replacing any there.
void InstallConfigKeys();

// A loopback port that refuses every connect for the rest of the process: a socket stays bound
// to it without listening, so no server of this or another test process can take the port
// between the time it is chosen and the time a test connects to it.
uint16_t RefusingLoopbackPort();

// Counts, from its making on, the times each file of a folder is written: closed after writing
// or renamed over its name (a file replaced through a temporary file counts once, by its rename).
class FileWrites {
public:
    explicit FileWrites(const std::filesystem::path& folder);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    // The writes of the file of that name (no folder) so far; -1 when the folder is not watched.
    int Of(const std::string& name);

private:
    void Read();
    int m_fd = -1;
    std::string m_names;  // each written name, followed by a NUL
};

// Takes away, for the calling thread and the life of the object, the administrator's right to
// read and write any file, so that permission bits decide as they do for a user (the tests may
// run as root). Nothing changes for a process without that right.
class WithoutFileOverride {
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    uint32_t m_saved[2] = {};  // the effective sets of the two capability words before
    bool m_changed = false;
};

}  // namespace testsupport
