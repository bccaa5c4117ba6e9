// The application's settings: CWinApp::GetProfile... and WriteProfile....
//
// As in MFC, they go to one of two places:
//   - after SetRegistryKey: the registry, key
//     HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, each entry a value
//     (strings REG_SZ, integers REG_DWORD); the profile name is then the application's name;
//   - otherwise: the ini file m_pszProfileName (a Windows-style path; the terminal points it at
//     its config_main.ini at start-up), through the private-profile functions, or
//     "<application name>.ini" in the program folder when no profile name is set.
// A null entry in WriteProfileString removes the whole section; a null value removes the entry.

#include "platform/afx/App.h"

#include "platform/core/Mbcs.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The largest setting read back (ini lines and registry strings alike).
constexpr DWORD kMaxProfileValue = 64 * 1024;

// Closes a registry key when it goes out of scope.
class KeyHolder {
public:
    KeyHolder() = default;
    ~KeyHolder() {
        if (m_key) RegCloseKey(m_key);
    }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::string AppKeyPath(const CWinApp& app) {
    std::string path = "Software\\";
    path += app.m_pszRegistryKey;
    path += "\\";
    path += app.m_pszProfileName ? app.m_pszProfileName : (app.m_pszAppName ? app.m_pszAppName : "");
    return path;
}

// Opens (or, with create, creates) the key of a section; false when it does not exist.
bool OpenSectionKey(const CWinApp& app, LPCTSTR section, bool create, KeyHolder& key) {
    if (!section) return false;
    std::string path = AppKeyPath(app) + "\\" + section;
    if (create)
        return RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, key.out(), nullptr) == ERROR_SUCCESS;
    return RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

std::string IniFile(const CWinApp& app) {
    if (app.m_pszProfileName && *app.m_pszProfileName) return app.m_pszProfileName;
    return std::string(app.m_pszAppName ? app.m_pszAppName : "app") + ".ini";
}

}  // namespace

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    if (!lpszRegistryKey || !*lpszRegistryKey) return;
    // Both names are owned by the application as C-runtime copies, as MFC keeps them, so that
    // a program may replace the profile name with its own copy and free the old one.
    std::free(const_cast<LPTSTR>(m_pszRegistryKey));
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    std::free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = _strdup(m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    if (key.LoadString(nIDRegistryKey)) SetRegistryKey(key.GetString());
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    const char* fallback = lpszDefault ? lpszDefault : "";
    if (!lpszSection || !lpszEntry) return CString(fallback);
    if (m_pszRegistryKey) {
        KeyHolder key;
        if (!OpenSectionKey(*this, lpszSection, false, key)) return CString(fallback);
        DWORD type = 0, size = 0;
        if (RegQueryValueEx(key.get(), lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxProfileValue)
            return CString(fallback);
        std::vector<char> text(size + 1, '\0');
        if (RegQueryValueEx(key.get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()),
                            &size) != ERROR_SUCCESS)
            return CString(fallback);
        return CString(text.data());  // up to the stored terminating NUL
    }
    std::string file = IniFile(*this);
    // Grow the buffer while the value fills it (the private-profile rule: size - 1 means cut).
    for (DWORD size = 4096;; size *= 2) {
        std::vector<char> buffer(size, '\0');
        DWORD length =
            GetPrivateProfileString(lpszSection, lpszEntry, fallback, buffer.data(), size, file.c_str());
        if (length < size - 1 || size >= kMaxProfileValue)
            return CString(buffer.data(), static_cast<int>(length));
    }
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (!lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
    if (m_pszRegistryKey) {
        KeyHolder key;
        if (!OpenSectionKey(*this, lpszSection, false, key)) return static_cast<UINT>(nDefault);
        DWORD value = 0, type = 0, size = sizeof value;
        if (RegQueryValueEx(key.get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return static_cast<UINT>(nDefault);
        return value;
    }
    return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, IniFile(*this).c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!lpszSection) return FALSE;
    if (m_pszRegistryKey) {
        if (!lpszEntry) {
            // The whole section goes: its key under the application's key.
            KeyHolder app;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath(*this).c_str(), 0, KEY_ALL_ACCESS, app.out()) !=
                ERROR_SUCCESS)
                return FALSE;
            return RegDeleteKey(app.get(), lpszSection) == ERROR_SUCCESS;
        }
        KeyHolder key;
        if (!OpenSectionKey(*this, lpszSection, true, key)) return FALSE;
        if (!lpszValue) return RegDeleteValue(key.get(), lpszEntry) == ERROR_SUCCESS;
        return RegSetValueEx(key.get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                             static_cast<DWORD>(std::strlen(lpszValue) + 1)) == ERROR_SUCCESS;
    }
    return WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, IniFile(*this).c_str());
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!lpszSection || !lpszEntry) return FALSE;
    if (m_pszRegistryKey) {
        KeyHolder key;
        if (!OpenSectionKey(*this, lpszSection, true, key)) return FALSE;
        DWORD value = static_cast<DWORD>(nValue);
        return RegSetValueEx(key.get(), lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value) == ERROR_SUCCESS;
    }
    return WritePrivateProfileString(lpszSection, lpszEntry, std::to_string(nValue).c_str(),
                                     IniFile(*this).c_str());
}
