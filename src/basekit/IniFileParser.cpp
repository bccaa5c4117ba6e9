/*
 * Wraps the private-profile functions for the one file path held in m_file. Read sets that path
 * and has to come first; the getters and setters hand it to the system on each call, so no value
 * is kept in between.
 */
#include "src/basekit/IniFileParser.h"

#include "platform/core/Profile.h"

#include <cstdio>

namespace util {

namespace {

constexpr DWORD kValueBuffer = 260;

}  // namespace

int cIniFileParser::Read(const char* path) {
    if (!path) {
        m_file.clear();
        return 0;
    }
    m_file = path;
    return 1;
}

std::string cIniFileParser::GetStr(const char* section, const char* key, const char* defaultValue) const {
    const std::string fallback = defaultValue ? defaultValue : "";
    if (m_file.empty()) return fallback;
    char buffer[kValueBuffer] = {};
    const DWORD length =
        GetPrivateProfileString(section, key, defaultValue, buffer, kValueBuffer, m_file.c_str());
    // With a 260-byte buffer the limit is 258: a value of 257 characters is returned, one of 258
    // gives the fallback.
    if (length >= kValueBuffer - 2) return fallback;  // the value filled the buffer: it may be cut
    return std::string(buffer, length);
}

int cIniFileParser::GetInt(const char* section, const char* key, int defaultValue) const {
    if (m_file.empty()) return defaultValue;
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, m_file.c_str()));
}

int cIniFileParser::SetStr(const char* section, const char* key, const char* value) const {
    if (m_file.empty()) return 0;
    return WritePrivateProfileString(section, key, value, m_file.c_str()) ? 1 : 0;
}

int cIniFileParser::SetInt(const char* section, const char* key, int value) const {
    char text[16];
    // The longest text, "-2147483648", takes 12 bytes with its NUL, so 16 are enough.
    std::snprintf(text, sizeof text, "%d", value);
    return SetStr(section, key, text);
}

}  // namespace util
