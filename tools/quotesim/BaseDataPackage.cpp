#include "tools/quotesim/BaseDataPackage.h"

#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/KeyboardWords.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace quotesim {
namespace {

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string BuildZip(const std::vector<PackageEntry>& entries) {
    std::string archive;
    std::string directory;
    for (const PackageEntry& e : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const uint32_t size = static_cast<uint32_t>(e.data.size());
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const bool folder = !e.name.empty() && e.name.back() == '/';

        Put32(archive, 0x04034b50);
        Put16(archive, 20);    // version needed
        Put16(archive, 0);     // flags
        Put16(archive, 0);     // stored
        Put16(archive, 0);     // time
        Put16(archive, 0x21);  // date: 1980-01-01
        Put32(archive, crc);
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, static_cast<uint16_t>(e.name.size()));
        Put16(archive, 0);
        archive += e.name;
        archive += e.data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by
        Put16(directory, 20);  // needed
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<uint16_t>(e.name.size()));
        Put16(directory, 0);  // extra
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, folder ? 0x10 : 0);
        Put32(directory, offset);
        directory += e.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint16_t>(entries.size()));
    Put16(archive, static_cast<uint16_t>(entries.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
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
