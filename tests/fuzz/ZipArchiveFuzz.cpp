// Zip archives as the unzip module's entry point extracts them: the central directory and
// entry names (absolute, drive, "..", link and over-long entries refuse the archive), the
// file specs, and the extraction through a staging folder. Whatever the archive holds,
// nothing may appear outside the target folder.
//
// Input: byte 0 chooses the file specs, the rest is the archive.

#include "tests/fuzz/FuzzSupport.h"

#include "outside/infozip/InfoZipParams.h"

#include "platform/core/Path.h"

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" LONG WINAPI UnzDllExec(CUnzipParams* params);

namespace {

namespace fs = std::filesystem;

const char* const kSpecs[][2] = {{"*.*", nullptr}, {"*.txt", "data\\*"}, {"a?c*", nullptr}, {"", nullptr}};

// Entries of a folder other than the one expected.
bool OnlyHolds(const fs::path& folder, const std::string& expected, const std::string& alsoAllowed = {}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != expected && name != alsoAllowed) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The target lies two levels down, so that an entry climbing out of it lands where the
    // checks below see it.
    const fs::path home(fuzz::ProgramFolder());
    const fs::path target = home / "x" / "y" / "t";
    std::error_code ec;
    fs::remove_all(home / "x", ec);
    fs::create_directories(target);
    const std::string archive = (home / "a.zip").string();
    fuzz::WriteNativeFile(archive, fuzz::Bytes(data + 1, size - 1));

    const auto params = std::make_unique<CUnzipParams>();
    const std::string archiveName = platform::FromNativePath(archive);
    const std::string folderName = platform::FromNativePath(target.string());
    const auto& specs = kSpecs[data[0] % std::size(kSpecs)];
    params->lVersion = kUnzDllVersion;
    params->lDefaultOn1 = 1;
    params->lDefaultOn2 = 1;
    params->lCheck = kZipCheckValue;
    params->pszArchive = const_cast<char*>(archiveName.c_str());
    params->pszFolder = folderName.c_str();
    for (const char* spec : specs)
        if (spec) params->pszSpecs[params->lCount++] = const_cast<char*>(spec);
    UnzDllExec(params.get());

    fuzz::Require(
        OnlyHolds(home / "x", "y") && OnlyHolds(home / "x" / "y", "t") && OnlyHolds(home, "x", "a.zip"),
        "nothing is written outside the target folder");
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

// An archive written by minizip with these entries (name, content; level 0 stores).
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries, int level) {
    const std::string path = fuzz::ProgramFolder() + "seed.zip";
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    fuzz::Require(zip != nullptr, "the seed archive opens");
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0,
                            level);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const std::string text(200, 't');
    return {
        "\x00" + Archive({{"a.txt", "alpha"}, {"data/b.txt", text}, {"data/", ""}}, 6),
        std::string(1, '\x01') + Archive({{"data/c.txt", "gamma"}, {"d.bin", std::string(100, '\0')}}, 0),
        std::string(1, '\x02') + Archive({{"abc.txt", "x"}, {"abd.txt", "y"}}, 9),
        "\x00" + Archive({{"../up.txt", "escape"}, {"ok.txt", "fine"}}, 6),
        "\x00" + Archive({{"/abs.txt", "absolute"}}, 0),
        "\x00" + Archive({{"C:\\drive.txt", "drive"}, {"a\\..\\..\\b.txt", "back"}}, 0),
    };
}
