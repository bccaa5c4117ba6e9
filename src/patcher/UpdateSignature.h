#pragma once
// Checking what the update server publishes: the Ed25519 signature of "updatefiles.ini" and
// the size and SHA-256 of every file it lists.
//
// Formats (see README.md):
//   - "updatefiles.ini.sig": the 64-byte Ed25519 signature of the exact bytes of
//     "updatefiles.ini", as 128 hexadecimal digits (blanks and line ends around them allowed);
//   - "config_keys.ini" in the program folder, section "patcher", key "UpdatePublicKey": the
//     32-byte Ed25519 public key as 64 hexadecimal digits;
//   - section "FILE_HASHES" of "updatefiles.ini": one line per listed file,
//     "<path as listed>=<size in bytes>,<SHA-256 as 64 hexadecimal digits>"; '\\' and '/' in
//     the path are the same.

#include "src/basekit/FileHash.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace patcher {

constexpr const char* kKeysFile = "config_keys.ini";
constexpr const char* kKeysSection = "patcher";
constexpr const char* kPublicKeyName = "UpdatePublicKey";
constexpr const char* kHashSection = "FILE_HASHES";

enum class SignatureCheck {
    Valid,
    NoKey,         // no public key configured
    BadKey,        // the configured key is not 64 hexadecimal digits
    NoSignature,   // the signature text is empty
    BadSignature,  // malformed, or not made by the key's owner over these bytes
};

// Verifies signatureText (hex) over listBytes with publicKeyText (hex).
SignatureCheck VerifyListSignature(std::string_view listBytes, std::string_view signatureText,
                                   std::string_view publicKeyText);

// The configured public key text of programFolder\config_keys.ini (trimmed; empty when absent).
std::string ReadUpdatePublicKey(const char* programFolderWithBackslash);

// The hash lines and their helpers are the base library's (src/basekit/FileHash.h).
using util::FileHash;
using util::FromHex;
using util::HashFile;
using util::ParseFileHash;
using util::Sha256Hex;
using util::ToHex;

}  // namespace patcher
