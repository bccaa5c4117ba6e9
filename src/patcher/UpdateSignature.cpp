/*
 * Decides whether an update list was signed with the configured key, and reads that key from the
 * program folder. The key text is read first and passed to the check, which returns one reason for
 * each kind of refusal.
 */
#include "src/patcher/UpdateSignature.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "src/patcher/SafePath.h"

#include <cryptopp/xed25519.h>

namespace patcher {

SignatureCheck VerifyListSignature(std::string_view listBytes, std::string_view signatureText,
                                   std::string_view publicKeyText) {
    const std::string keyText = Trim(publicKeyText);
    // The key is judged before the signature, so with both missing the answer is NoKey.
    if (keyText.empty()) return SignatureCheck::NoKey;
    const auto key = FromHex(keyText);
    // The verifier receives only a pointer, so the length must be checked before it reads the key.
    if (!key || key->size() != CryptoPP::ed25519Verifier::PUBLIC_KEYLENGTH) return SignatureCheck::BadKey;
    const std::string sigText = Trim(signatureText);
    if (sigText.empty()) return SignatureCheck::NoSignature;
    const auto signature = FromHex(sigText);
    if (!signature || signature->size() != CryptoPP::ed25519Verifier::SIGNATURE_LENGTH)
        return SignatureCheck::BadSignature;
    try {
        CryptoPP::ed25519Verifier verifier(reinterpret_cast<const CryptoPP::byte*>(key->data()));
        const bool valid = verifier.VerifyMessage(
            reinterpret_cast<const CryptoPP::byte*>(listBytes.data()), listBytes.size(),
            reinterpret_cast<const CryptoPP::byte*>(signature->data()), signature->size());
        return valid ? SignatureCheck::Valid : SignatureCheck::BadSignature;
    } catch (const CryptoPP::Exception&) {
        return SignatureCheck::BadSignature;
    }
}

std::string ReadUpdatePublicKey(const char* programFolderWithBackslash) {
    const std::string path =
        std::string(programFolderWithBackslash ? programFolderWithBackslash : "") + kKeysFile;
    char buffer[512] = {};
    GetPrivateProfileString(kKeysSection, kPublicKeyName, "", buffer, sizeof buffer, path.c_str());
    // An absent file, section or key gives the empty default, which the check reports as NoKey.
    return Trim(buffer);
}

}  // namespace patcher
