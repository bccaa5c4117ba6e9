#pragma once
// Private-profile (ini) files with the Windows rules.
//
// Reading: section and key names compare ignoring ASCII case (other GBK bytes exactly);
// blanks around names and values are dropped; a value wrapped in matching single or double
// quotes loses them; lines before the first section and lines starting with ';' are not
// entries; "\r\n" and "\n" line ends are both read; the file holds GBK bytes.
//
// Return values when the buffer is too small: a value is cut to size - 1 bytes (never in
// the middle of a double-byte character) and size - 1 is returned; a NUL-separated list
// (section names, key names, section contents) is cut, ends with two NULs and size - 2 is
// returned. A missing file, section or key gives the default with trailing blanks removed.
//
// Writing keeps every other line byte for byte: a changed key's line is rewritten in place as
// "key=value", a new key goes after the last entry of its section, a new section at the end of
// the file. A null key deletes the section, a null value deletes the key. The file is
// replaced atomically (WriteFileAtomically, without a flush to disk) in the line-end style it already uses
// ("\r\n" for a new file); its folder must exist. Names and values holding a line break are refused with
// ERROR_INVALID_PARAMETER, since they would write lines that read back as other entries.
//
// All profile calls of the process take one lock, so writers on several threads never lose
// each other's keys. A relative file name is taken from the program folder.

#include "platform/core/UserFile.h"
#include "platform/core/WinDef.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                              LPCSTR fileName);
// A leading signed decimal number or 0x-prefixed hex number; the default when the key is
// missing or its value empty; 0 when the value starts with no digit.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// "key=value\0...\0\0" for every entry of the section (values as written, quotes kept; a line
// without '=' comes back as it is).
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR returned, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR returned, DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Replaces every entry of the section with the lines of entries ("key=value\0...\0\0"); a null
// entries argument deletes the section.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR entries, LPCSTR fileName);

namespace platform {

// A key of a section and its value (GBK).
using ProfileEntry = std::pair<std::string, std::string>;

// Sets several keys of one section with one rewrite of the file: the file ends byte for byte as
// after WritePrivateProfileString of each entry in order, but it is read and replaced once, so a
// writer of many keys (a table's columns) does not replace the file once per key. Every entry is
// written or none: a name or value the file could not hold refuses them all
// (ERROR_INVALID_PARAMETER).
BOOL WritePrivateProfileKeys(LPCSTR section, const std::vector<ProfileEntry>& entries, LPCSTR fileName);

// Whether a profile's text is text: lines of GBK characters without control characters (a tab
// aside), as any writer of settings or text editor makes them. A damaged file (random bytes, a
// cut multi-byte character, a binary blob) fails. std::nullopt when every line is sound;
// otherwise the text of its sound lines only (line ends as they were), from which the entries
// that can still be read are kept.
std::optional<std::string> SoundProfileLines(std::string_view text);

// What the user-file reader makes of a settings file's text: damaged when a line is not sound
// (SoundProfileLines), when the last line lacks its line end (the file was cut short: every
// writer of settings ends its lines) and when the file is empty (no writer of settings leaves
// one so); the sound, whole lines are what is kept.
UserFileCheck CheckProfileText(std::string_view text);
// Checks a settings (or other profile) file of the user with the user-file reader before it is
// read: a damaged one is set aside and written again from its sound lines, so that its
// readable entries stay and the damaged ones read as missing; an unreadable one is set aside;
// either is said (UserFile.h).
UserFileState ReadUserProfile(const char* windowsPath, const UserFileKind& kind);

}  // namespace platform
