#pragma once
// util::cIniFileParser: a minimal reader and writer of one ini file through the private-profile
// functions. Read binds the file; until then reads give their defaults and writes do nothing.

#include <string>

namespace util {

class cIniFileParser {
public:
    // Binds the file (which need not exist) and returns 1; a null path clears the binding and
    // returns 0.
    int Read(const char* path);

    // The value, read into a 260-byte buffer; the default when no file is bound, when the key
    // is missing, or when the value fills the buffer (258 or more characters: taken as cut).
    std::string GetStr(const char* section, const char* key, const char* defaultValue) const;
    // The value as an integer; the default when no file is bound or the key is missing.
    int GetInt(const char* section, const char* key, int defaultValue) const;

    // Write the value (an integer as "%d"); 1 on success, 0 on failure or with no file bound.
    int SetStr(const char* section, const char* key, const char* value) const;
    int SetInt(const char* section, const char* key, int value) const;

private:
    std::string m_file;
};

}  // namespace util
