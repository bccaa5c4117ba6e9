// The updater's list of updated files as the version check reads it: the signature text, the
// ini sections (notes, version sections, hashes, programs to close, obsolete files) and the
// checks that keep every path it names inside the program folder. Most inputs are signed
// here with the key the program folder trusts, so that the reading behind the signature
// check is reached; an accepted plan must name only safe relative paths.
//
// Input: byte 0 bit 0 set: the input is not signed and bytes 2.. hold the signature text
// (byte 1 long) and then the list; otherwise bytes 2.. are the list, signed.

#include "tests/fuzz/FuzzSupport.h"

#include "src/patcher/UpdateWork.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/core/Path.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

quotesim::UpdateSigningKey g_key;

bool IsSafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('\\', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_key = quotesim::MakeUpdateSigningKey("fuzz");
    fuzz::WriteNativeFile(fuzz::ProgramFolder() + "config_keys.ini",
                          "[patcher]\r\nUpdatePublicKey=" + g_key.publicKeyHex + "\r\n");
    fuzz::WriteNativeFile(fuzz::ProgramFolder() + "update.ini",
                          "[COMMON]\r\nVersion=1.0\r\nExeName=mktdesk.exe\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view rest = fuzz::Bytes(data + 2, size - 2);
    std::string list;
    std::string signature;
    if (data[0] & 1) {
        const size_t split = std::min<size_t>(data[1], rest.size());
        signature = rest.substr(0, split);
        list = rest.substr(split);
    } else {
        list = rest;
        signature = quotesim::SignUpdateList(g_key.seedHex, list);
    }
    const std::string work = fuzz::ProgramFolder() + "UploadTmpDir/";
    fuzz::WriteNativeFile(work + "updatefiles.ini", list);
    fuzz::WriteNativeFile(work + "updatefiles.ini.sig", signature);

    CUpdateWork engine(platform::FromNativePath(fuzz::ProgramFolder()).c_str());
    if (engine.CompareVersion()) {
        const auto plan = engine.GetPlan();
        fuzz::Require(plan != nullptr, "an accepted list has a plan");
        for (const auto& entry : plan->entries) {
            fuzz::Require(IsSafeRelative(entry.path), "listed files stay inside the program folder");
            fuzz::Require(entry.sha256.size() == 64, "listed files have a hash");
        }
        for (const auto& path : plan->overdue)
            fuzz::Require(IsSafeRelative(path), "obsolete files stay inside");
        for (const auto& path : plan->mustClose)
            fuzz::Require(IsSafeRelative(path), "programs to close stay inside");
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const std::string hash(64, 'a');
    const std::string list =
        "[BASEINFO]\r\nforce_update=1\r\n[INFO_TIP]\r\ntext=新版本\r\n[ERROR_RAISE]\r\ntext=错误\r\n"
        "[1.1]\r\n1=data/base/a.zip\r\n2=mktdesk.exe\r\n[1.2]\r\n1=data\\sub\\b.dat\r\n"
        "[MUST_CLOSE_PROCESS]\r\n1=mktdesk.exe\r\n[OVERDUE_FILE]\r\n1=old/x.dll\r\n"
        "[FILE_HASHES]\r\ndata/base/a.zip=48213," +
        hash + "\r\nmktdesk.exe=10," + hash + "\r\ndata\\sub\\b.dat=0," + hash + "\r\n";
    const std::string unsafe =
        "[1.5]\r\n1=../outside.txt\r\n2=C:\\x.exe\r\n[FILE_HASHES]\r\n../outside.txt=1," + hash +
        "\r\nC:\\x.exe=1," + hash + "\r\n";
    const std::string unhashed = "[2.0]\r\n1=a.dat\r\n2=b.dat\r\n[FILE_HASHES]\r\na.dat=5,xyz\r\n";
    const std::string signature = quotesim::SignUpdateList(g_key.seedHex, list);
    return {
        std::string{'\x00', '\x00'} + list,
        std::string{'\x00', '\x00'} + unsafe,
        std::string{'\x00', '\x00'} + unhashed,
        std::string{'\x01', static_cast<char>(signature.size())} + signature +
            list,  // the signature as given
        std::string{'\x01', static_cast<char>(signature.size())} + signature +
            unsafe,  // a signature of another list
    };
}
