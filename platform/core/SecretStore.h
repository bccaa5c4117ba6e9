#pragma once
// The per-user data-protection service: CryptProtectData / CryptUnprotectData.
//
// Data is sealed with AES-256-GCM under a random key of the current user, kept in the
// file "secret.key" (mode 0600, folder 0700) of the user's configuration folder
// ($XDG_CONFIG_HOME/mktdesk, or ~/.config/mktdesk). The key file is created by the first
// CryptProtectData; it never leaves that file and is never logged.
//
// Protected blob: "MKSP" magic, format version 1, a 12-byte random nonce, the ciphertext
// and a 16-byte authentication tag. The magic, the version and the optional entropy are
// authenticated along with the data, so a blob only unprotects with the same entropy.
// A blob that is not ours (wrong magic or version, too short, another user's key,
// altered bytes) is refused with FALSE and ERROR_INVALID_DATA; nothing is written to
// the output then.
//
// Output buffers are allocated by the service and released with LocalFree.

#include "platform/core/WinDef.h"

#include <string>

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
using CRYPTOAPI_BLOB = DATA_BLOB;
using CRYPT_INTEGER_BLOB = DATA_BLOB;
using PDATA_BLOB = DATA_BLOB*;

// Prompting is never offered: a non-null prompt structure with a prompt flag is refused.
struct CRYPTPROTECT_PROMPTSTRUCT {
    DWORD cbSize;
    DWORD dwPromptFlags;
    HWND hwndApp;
    LPCWSTR szPrompt;
};

constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;
constexpr DWORD CRYPTPROTECT_AUDIT = 0x10;

// Largest plaintext the service accepts (the callers protect passwords and short texts).
constexpr DWORD kMaxProtectedBytes = 1u << 20;

// Seals pDataIn into *pDataOut (allocated here; release with LocalFree).
// The description is not kept; pOptionalEntropy, when given, must be passed again to
// unprotect. CRYPTPROTECT_LOCAL_MACHINE is refused (there is no machine-wide key).
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);

// Opens a blob made by CryptProtectData for the same user; *ppszDataDescr (when asked
// for) is set to null since no description is kept.
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                        PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                        DATA_BLOB* pDataOut);

// Releases a buffer the platform allocated for the caller; returns NULL.
HLOCAL LocalFree(HLOCAL hMem);

namespace platform {

// The native path of the key file of the current user (created on first protect).
std::string SecretKeyFilePath();

}  // namespace platform
