#pragma once
// CINIOperater: reads and writes one ini file through the private-profile functions.
//
// The object is bound to a file path at construction; nothing is cached, so every write
// reaches the file at once and every read sees the file as it is. Texts are GBK; section and
// key names are often Chinese and compared without regard to ASCII case, as the
// private-profile functions do. No operation reports an error: a missing file or section
// reads as empty, a write that cannot be made is lost.

#include "platform/core/CString.h"

#include <utility>
#include <vector>

class CStringArray;

class CINIOperater {
public:
    // The file need not exist.
    explicit CINIOperater(const CString& filePath);
    virtual ~CINIOperater();

    // True when the section holds at least one key.
    bool HasKeys(const CString& section) const;

    // The key's value, whatever its length; the default when the key is missing or empty.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    // Writes the key, creating the section, the key or the file as needed.
    void WriteString(const CString& section, const CString& key, const CString& value) const;

    // The value read like atoi (leading blanks, sign, leading digits; 0 when it starts with no
    // digit); the default when the value is missing or empty.
    int GetInt(const CString& section, const CString& key, int defaultValue) const;
    // Writes the value as decimal text.
    void WriteInt(const CString& section, const CString& key, int value) const;
    // Writes each value as decimal text, as WriteInt in order would, with one rewrite of the
    // file.
    void WriteInts(const CString& section, const std::vector<std::pair<CString, int>>& entries) const;

    // Empties the array, then appends the section's key names in file order.
    void GetKeys(const CString& section, CStringArray& keys) const;
    // Empties the array, then appends the file's section names in file order.
    void GetSectionNames(CStringArray& names) const;
    // Removes the section with all its keys.
    void DeleteSection(const CString& section) const;
    // Empties both arrays, then appends each "key=value" entry of the section (the text before
    // the first '=' and the text after it, untrimmed); entries without '=' are skipped. Reads
    // at most 65,535 bytes of the section. Returns the number of keys appended.
    int GetKeysAndValues(const CString& section, CStringArray& keys, CStringArray& values) const;

private:
    CString m_strFilePath;
};
