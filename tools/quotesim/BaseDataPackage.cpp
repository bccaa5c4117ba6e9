#include "tools/quotesim/BaseDataPackage.h"

#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/KeyboardWords.h"
#include "tools/quotesim/UpdateServer.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace quotesim {
namespace {

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string BuildZip(const std::vector<PackageEntry>& entries) {
    std::vector<ZipItem> items;
    items.reserve(entries.size());
    for (const PackageEntry& e : entries) items.push_back(ZipItem{e.name, e.data, 0});
    return MakeZipArchive(items);
}

std::vector<PackageEntry> DefaultBaseDataPackage() {
    // Block files as the terminal keeps them: the 84-byte head ("myok", class and group name),
    // then the stock ids, little-endian.
    auto block = [](const char* cls, const char* name, std::initializer_list<uint32_t> ids) {
        std::string out(84, '\0');
        out.replace(0, 4, "myok");
        out.replace(4, std::strlen(cls), cls);
        out.replace(40, std::strlen(name), name);
        for (uint32_t id : ids) Put32(out, id);
        return out;
    };
    return {
        {"base/", ""},
        {"base/cword.dat", "GPDM\r\n"},
        {"base/ppword.dat", PolyphoneWordList()},
        {"group/", ""},
        {"group/概念/", ""},
        {"group/概念/新能源.blk", block("概念", "新能源", {600000, 1000001})},
        {"group/地区/", ""},
        {"group/地区/上海.blk", block("地区", "上海", {600000})},
    };
}

void InstallBaseDataPackage(HttpServer& server, std::string archive) {
    auto bytes = std::make_shared<const std::string>(std::move(archive));
    server.Route(kBaseDataPackagePath, [bytes](const HttpRequestInfo&) {
        return HttpReply{200, *bytes, "application/zip"};
    });
}

}  // namespace quotesim
