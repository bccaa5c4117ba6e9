#include "tools/quotesim/UpdateServer.h"

#include "tools/quotesim/HttpServer.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace quotesim {
namespace {

HttpReply Reply(std::string body, const char* contentType) {
    HttpReply reply;
    reply.body = std::move(body);
    reply.contentType = contentType;
    return reply;
}

std::string ToHex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string FromHex(const std::string& hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>((digit(hex[i]) << 4) | digit(hex[i + 1]));
    return out;
}

std::string Sha256Raw(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, ContextFree>;

KeyPtr KeyFromSeed(const std::string& seedHex) {
    const std::string seed = FromHex(seedHex);
    if (seed.size() != 32) return nullptr;
    return KeyPtr(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
}

std::string Route(const UpdateServerConfig& config, const std::string& leaf) {
    return config.basePath + "/" + leaf;
}

// ---- zip writing ----

uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void AppendU32(std::string& out, uint32_t v) {
    AppendU16(out, v & 0xFFFF);
    AppendU16(out, v >> 16);
}

}  // namespace

namespace {

UpdateSigningKey KeyOfSeed(const std::string& seed) {
    UpdateSigningKey key;
    key.seedHex = ToHex(reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
    KeyPtr pkey = KeyFromSeed(key.seedHex);
    unsigned char publicKey[32];
    size_t length = sizeof publicKey;
    if (pkey && EVP_PKEY_get_raw_public_key(pkey.get(), publicKey, &length) == 1)
        key.publicKeyHex = ToHex(publicKey, length);
    return key;
}

}  // namespace

UpdateSigningKey MakeUpdateSigningKey(std::string_view label) {
    return KeyOfSeed(Sha256Raw(std::string("quotesim update signing key:") + std::string(label)));
}

UpdateSigningKey MakeRandomUpdateSigningKey() {
    unsigned char seed[32];
    if (RAND_bytes(seed, sizeof seed) != 1) return {};
    UpdateSigningKey key = KeyOfSeed(std::string(reinterpret_cast<const char*>(seed), sizeof seed));
    OPENSSL_cleanse(seed, sizeof seed);
    if (key.publicKeyHex.empty()) return {};
    return key;
}

std::string SignUpdateList(const std::string& seedHex, std::string_view bytes) {
    KeyPtr key = KeyFromSeed(seedHex);
    ContextPtr context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return {};
    return ToHex(signature, length);
}

std::string Sha256Hex(std::string_view bytes) {
    const std::string digest = Sha256Raw(bytes);
    return ToHex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

std::string BuildUpdateFilesIni(const UpdateServerConfig& config) {
    std::string text = config.updateFiles;
    if (!config.errorNotes.empty()) {
        if (!text.empty() && text.back() != '\n') text += "\r\n";
        text += "[ERROR_RAISE]\r\ntext=" + config.errorNotes + "\r\n";
    }
    if (!config.publishHashes) return text;
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += "[FILE_HASHES]\r\n";
    for (const UpdateServerFile& file : config.files)
        text +=
            file.listedPath + "=" + std::to_string(file.bytes.size()) + "," + Sha256Hex(file.bytes) + "\r\n";
    return text;
}

std::string UpdateFileRoute(const UpdateServerConfig& config, const std::string& listedPath) {
    std::string path = listedPath;
    for (char& c : path)
        if (c == '\\') c = '/';
    return Route(config, path);
}

void InstallUpdateServer(HttpServer& server, const UpdateServerConfig& config) {
    HttpServer* self = &server;
    const std::string basePath = config.basePath;
    const auto servers = config.servers;
    server.Route(config.listPath, [self, basePath, servers](const HttpRequestInfo&) {
        std::string body = "[SERVERS]\r\n";
        for (const auto& [name, address] : servers)
            body += name + "=" + (address.empty() ? self->BaseUrl() + basePath : address) + "\r\n";
        return Reply(body, "text/plain");
    });

    if (config.listDelayMs) server.SetFault(config.listPath, HttpFault{.delayMs = config.listDelayMs});

    const std::string list = BuildUpdateFilesIni(config);
    const std::string signature =
        config.signingSeedHex.empty() ? std::string() : SignUpdateList(config.signingSeedHex, list);
    const std::string served = config.tamperList ? list + "[2.5]\r\n1=evil.dat\r\n" : list;
    server.Route(Route(config, "updatefiles.ini"),
                 [served](const HttpRequestInfo&) { return Reply(served, "text/plain"); });
    if (config.publishSignature && !signature.empty()) {
        server.Route(Route(config, "updatefiles.ini.sig"),
                     [signature](const HttpRequestInfo&) { return Reply(signature + "\r\n", "text/plain"); });
    }
    for (const UpdateServerFile& file : config.files) {
        if (config.missingFiles.count(file.listedPath)) continue;
        std::string bytes = file.bytes;
        if (config.tamperFiles.count(file.listedPath)) {
            if (bytes.empty())
                bytes = "x";
            else
                bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
        }
        server.Route(UpdateFileRoute(config, file.listedPath),
                     [bytes](const HttpRequestInfo&) { return Reply(bytes, "application/octet-stream"); });
    }
}

std::string MakeZipArchive(const std::vector<ZipItem>& items) {
    constexpr uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
    std::string archive;
    std::string central;
    for (const ZipItem& item : items) {
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint32_t crc = Crc32(item.bytes);
        const uint32_t size = static_cast<uint32_t>(item.bytes.size());
        const bool folder = !item.name.empty() && item.name.back() == '/';
        AppendU32(archive, 0x04034b50);
        AppendU16(archive, 20);
        AppendU16(archive, 0);  // flags: GBK names, no encryption
        AppendU16(archive, 0);  // stored
        AppendU16(archive, 0);
        AppendU16(archive, kDosDate);
        AppendU32(archive, crc);
        AppendU32(archive, size);
        AppendU32(archive, size);
        AppendU16(archive, static_cast<uint32_t>(item.name.size()));
        AppendU16(archive, 0);
        archive += item.name;
        archive += item.bytes;

        AppendU32(central, 0x02014b50);
        AppendU16(central, item.unixMode ? (3u << 8) | 20 : 20);
        AppendU16(central, 20);
        AppendU16(central, 0);
        AppendU16(central, 0);
        AppendU16(central, 0);
        AppendU16(central, kDosDate);
        AppendU32(central, crc);
        AppendU32(central, size);
        AppendU32(central, size);
        AppendU16(central, static_cast<uint32_t>(item.name.size()));
        AppendU16(central, 0);
        AppendU16(central, 0);
        AppendU16(central, 0);
        AppendU16(central, 0);
        AppendU32(central, (item.unixMode << 16) | (folder ? 0x10u : 0u));
        AppendU32(central, offset);
        central += item.name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(archive.size());
    archive += central;
    AppendU32(archive, 0x06054b50);
    AppendU16(archive, 0);
    AppendU16(archive, 0);
    AppendU16(archive, static_cast<uint32_t>(items.size()));
    AppendU16(archive, static_cast<uint32_t>(items.size()));
    AppendU32(archive, static_cast<uint32_t>(central.size()));
    AppendU32(archive, centralOffset);
    AppendU16(archive, 0);
    return archive;
}

}  // namespace quotesim
