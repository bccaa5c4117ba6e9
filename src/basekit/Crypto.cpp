#include "src/basekit/Crypto.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/modes.h>

namespace util {

namespace {

constexpr size_t kKeyBytes = 16;

// The initialisation vector shared by every caller and every build (see the header).
constexpr CryptoPP::byte kFixedIv[CryptoPP::AES::BLOCKSIZE] = {
    0x3c, 0x9e, 0x07, 0xb1, 0xd4, 0x5a, 0x8f, 0x26, 0xe1, 0xc0, 0x7b, 0x93, 0xa5, 0xd2, 0x48, 0x6f,
};

template <typename Mode>
std::string RunCipher(const char* key, const char* data, size_t length,
                      CryptoPP::BlockPaddingSchemeDef::BlockPaddingScheme padding =
                          CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING) {
    if (!key || (!data && length != 0)) return {};
    std::string out;
    try {
        Mode mode;
        mode.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key), kKeyBytes, kFixedIv, sizeof kFixedIv);
        CryptoPP::StringSource source(
            reinterpret_cast<const CryptoPP::byte*>(data), length, true,
            new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out), padding));
    } catch (const CryptoPP::Exception&) {
        return {};
    }
    return out;
}

}  // namespace

std::string base64Encode(const std::string& data) {
    std::string out;
    CryptoPP::StringSource source(
        data, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false /*line breaks*/));
    return out;
}

std::string base64Decode(const std::string& text) {
    std::string out;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

std::string AesEncrypt(const char* key, const std::string& data) {
    return AesEncrypt(key, data.data(), data.size());
}

std::string AesEncrypt(const char* key, const char* data, size_t length) {
    return RunCipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption>(key, data, length);
}

std::string AesDecrypt(const char* key, const std::string& data) {
    return AesDecrypt(key, data.data(), data.size());
}

std::string AesDecrypt(const char* key, const char* data, size_t length) {
    // Checked here: the cipher library would decipher the whole blocks and ignore a tail.
    if (length == 0 || length % CryptoPP::AES::BLOCKSIZE != 0) return {};
    return RunCipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(key, data, length);
}

std::string AesDecryptWholeBlocks(const char* key, const char* data, size_t length) {
    // Each block of CBC deciphers from itself and the cipher block before it: the blocks ahead
    // of a cut do not depend on what was lost.
    length -= length % CryptoPP::AES::BLOCKSIZE;
    if (length == 0) return {};
    return RunCipher<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(
        key, data, length, CryptoPP::BlockPaddingSchemeDef::NO_PADDING);
}

}  // namespace util
