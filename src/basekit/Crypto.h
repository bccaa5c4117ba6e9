#pragma once
// Base64 and AES-128-CBC over byte strings (std::string used as a byte container; any byte,
// zero included, may appear).
//
// AES uses one fixed initialisation vector for every call: data enciphered by earlier builds
// (the formula engine's indicator container) must stay readable, so it cannot change. The key
// is never built in: each caller reads its own 16-byte key from its section of the settings
// file of keys (util::GetConfigKey) and passes it here.

#include <cstddef>
#include <string>

namespace util {

// Standard alphabet with '=' padding, one line, no line breaks.
std::string base64Encode(const std::string& data);
// Characters outside the alphabet (line breaks, '=') are skipped; trailing bits that do not
// make a whole byte are dropped. Never fails.
std::string base64Decode(const std::string& text);

// AES-128-CBC with PKCS #7 padding. `key` points to exactly 16 key bytes (a terminating zero
// inside them is part of the key). The result is empty on any failure: a null key, or, when
// deciphering, a length that is not a whole number of blocks or padding that does not check
// (wrong key, damaged data) -- never a partial plaintext.
std::string AesEncrypt(const char* key, const std::string& data);
std::string AesEncrypt(const char* key, const char* data, size_t length);
std::string AesDecrypt(const char* key, const std::string& data);
std::string AesDecrypt(const char* key, const char* data, size_t length);
// The plain text of the whole blocks of a cipher text that was cut short (damaged data whose
// start is still to be read): the blocks up to the last whole one, deciphered without the
// padding check, so the result may end inside the last record or in padding bytes. Empty with
// less than one block or a null key.
std::string AesDecryptWholeBlocks(const char* key, const char* data, size_t length);

}  // namespace util
