#pragma once
// CMyPasswordFile: the remembered quote-login user name and password, kept in "passport.dat" in
// the program folder. Other programs of the product read the file, so its format stays:
//
//   two items, the user name first, then the password; each item is
//     1 byte      n, the number of 8-byte cipher blocks that follow (1 to 24 when reading)
//     8 * n bytes the text's bytes, one zero byte and zero fill up to a multiple of 8,
//                 each block enciphered on its own with DES (see Des.h) under an 8-byte key
//   no header, no magic number, no checksum.
//
// The key is not built in: it is the entry "PassportKey" of section [datalink] of
// config_keys.ini, whose first 8 bytes (GBK) form the DES key. Without it nothing is read or
// written (remembering is off) and the missing entry is reported once.
//
// Writing replaces the file atomically, owner-only (mode 0600). Texts are cut to
// kMaxStoredTextBytes (never inside a double-byte character), the longest text whose item
// (24 blocks) reading accepts, so every pair written reads back.
//
// The login dialogs make one on the stack for one action: GetUserPassword when they open;
// SetUserPassword or Clear after the user pressed login; the destructor saves a change.

#include "platform/core/CString.h"

#include <cstddef>
#include <string>

class CMyPasswordFile {
public:
    static constexpr const char* kFileName = "passport.dat";
    static constexpr const char* kKeySection = "datalink";
    static constexpr const char* kKeyEntry = "PassportKey";
    static constexpr int kMaxBlocks = 24;
    static constexpr size_t kMaxStoredTextBytes = kMaxBlocks * 8 - 1;  // 191

    CMyPasswordFile() = default;
    CMyPasswordFile(const CMyPasswordFile&) = delete;
    CMyPasswordFile& operator=(const CMyPasswordFile&) = delete;
    // Saves a change not saved yet.
    virtual ~CMyPasswordFile();

    // Both texts empty, then the held pair (reading the file the first time). False when the
    // file could not be opened (or the key is missing); a damaged file gives an empty pair and true.
    bool GetUserPassword(CString& user, CString& password);
    // Replaces the pair when either text differs (exact comparison); marks it changed.
    void SetUserPassword(const CString& user, const CString& password);
    // Empties the pair and marks it changed (saved as two empty items).
    void Clear();
    // Writes the file when the pair changed. On failure nothing is reported and the change
    // stays pending.
    void Save();

private:
    bool Load();
    // Reads one item at `offset` of the file's bytes, advancing it; false when it is damaged.
    bool ReadItem(const std::string& file, size_t& offset, CString& text, const unsigned char* key);
    void WriteItem(std::string& file, const CString& text, const unsigned char* key);
    CString GetFilePath() const;

    bool m_bLoaded = false;
    bool m_bChanged = false;
    CString m_strUser;
    CString m_strPassword;
};
