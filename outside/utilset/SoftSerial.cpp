/*
 * Derives the login's machine identifier by hashing the trimmed machine id behind a fixed label
 * with SHA-256 and writing the first half of the digest as hexadecimal. An empty string stands for
 * failure along the whole path, and only GetMySoftSerial turns it into false.
 */
#include "outside/utilset/Utilset.h"

#include <cryptopp/sha.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// machine-id(5) asks that the id not be exposed as it is: it is hashed together with this
// label, which keeps the result specific to this application.
constexpr std::string_view kSerialLabel = "mktdesk soft serial\n";

std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ReadMachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string text;
        // 256 bytes bound the read; gcount then cuts the text to what was read, so a short file,
        // which sets the stream's fail bit, still counts.
        text.resize(256);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        std::string id = Trim(text);
        if (!id.empty()) return id;
    }
    return {};
}

}  // namespace

namespace utilset {

std::string SoftSerialFromMachineId(std::string_view machineId) {
    std::string id = Trim(machineId);
    if (id.empty()) return {};
    CryptoPP::SHA256 hash;
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(kSerialLabel.data()), kSerialLabel.size());
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(id.data()), id.size());
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.Final(digest);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string serial;
    // Two digits per byte, so 32 characters use 16 of the digest's 32 bytes; a byte 0xA7 gives
    // "A7".
    for (int i = 0; i < kSoftSerialLength / 2; ++i) {
        serial.push_back(kHex[digest[i] >> 4]);
        serial.push_back(kHex[digest[i] & 0x0F]);
    }
    return serial;
}

}  // namespace utilset

bool GetMySoftSerial(char* serial, int size) {
    if (!serial || size < utilset::kSoftSerialLength + 1) return false;
    std::string text = utilset::SoftSerialFromMachineId(ReadMachineId());
    if (text.empty()) return false;
    // The text is 32 characters, so with its NUL this writes 33 bytes, the minimum size checked
    // above.
    std::memcpy(serial, text.c_str(), text.size() + 1);
    return true;
}
