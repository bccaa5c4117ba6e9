#pragma once
// CINIOperater: the updater's own reader and writer of one ini file.
//
// Every operation goes through the private-profile functions on the path given at
// construction, so a missing file reads as empty and a write creates it. Unlike the
// terminal's helper, GetString returns exactly what the profile read returns: the default
// only when the section or key is absent, an empty string for a key present with an empty
// value (an empty "Version" therefore reads as version 0).

#include "platform/core/CString.h"

#include <vector>

class CINIOperater {
public:
    explicit CINIOperater(const char* path);
    virtual ~CINIOperater();

    // The value, whatever its length (the buffer grows by 256 bytes while the value fills it).
    CString GetString(const char* section, const char* key, const char* defaultValue) const;
    // The value read like atoi; the default when the value is empty or absent.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    void WriteString(const char* section, const char* key, const char* value) const;
    void WriteInt(const char* section, const char* key, int value) const;

    // Empties the list and appends every section name in file order.
    void GetSectionNames(std::vector<CString>& names) const;
    // Reads the whole section (at most 65,535 bytes), empties both lists and appends the text
    // before and after the first '=' of every line that holds one, in file order; lines without
    // '=' are skipped. Returns the number of pairs.
    int GetSectionKeyValues(const char* section, std::vector<CString>& keys,
                            std::vector<CString>& values) const;

    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
};
