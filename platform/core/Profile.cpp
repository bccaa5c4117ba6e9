#include "platform/core/Profile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/UserFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An ini file larger than this is not read (nothing the system writes comes close).
constexpr off_t kMaxProfileBytes = 64 * 1024 * 1024;

// How the messages name a settings file the writer could not write.
constexpr platform::UserFileKind kSettingsKind{"设置文件", "", "", "这次的设置修改没有保存。"};

std::mutex& ProfileLock() {
    static auto* lock = new std::mutex;  // never destroyed: profiles may be written during exit
    return *lock;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare ignoring ASCII case; the two bytes of a GBK character compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (platform::IsGbkLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldKeyChar(a[i]) != FoldKeyChar(b[i])) {
            return false;
        }
    }
    return true;
}

struct Line {
    enum Kind { Blank, Comment, Section, Entry };
    size_t begin = 0;  // first byte of the line
    size_t end = 0;    // end of its text, before "\r\n" or "\n"
    size_t next = 0;   // first byte of the next line
    Kind kind = Blank;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // entry value, trimmed (empty when hasValue is false)
    bool hasValue = false;   // the entry line holds '='
};

// Sets the kind, name and value of a line from its text, blanks around it removed.
void ClassifyText(std::string_view text, Line& line) {
    if (text.empty()) {
        line.kind = Line::Blank;
    } else if (text[0] == ';') {
        line.kind = Line::Comment;
    } else if (text[0] == '[') {
        line.kind = Line::Section;
        // The name ends at the first ']' that is a whole character (a trail byte may be 0x5D).
        size_t close = std::string_view::npos;
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] == ']') {
                close = i;
                break;
            }
            if (platform::IsGbkLeadByte(text[i])) ++i;
        }
        line.name = platform::TrimBlanks(
            text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
        line.kind = Line::Entry;
        // '=' (0x3D) is never a trail byte, so the first one splits key and value.
        size_t eq = text.find('=');
        if (eq == std::string_view::npos) {
            line.name = text;
        } else {
            line.name = platform::TrimBlanks(text.substr(0, eq));
            line.value = platform::TrimBlanks(text.substr(eq + 1));
            line.hasValue = true;
        }
    }
}

// Whether a line written as text reads back as a line of this kind with exactly this name.
// A section name ending in a lead byte swallows its closing ']'; one holding ']' ends early;
// a key holding '=' or starting with ';' or '[' reads as another key, a comment or a header.
bool ReadsBackAs(const std::string& text, Line::Kind kind, std::string_view name) {
    Line line;
    ClassifyText(platform::TrimBlanks(text), line);
    return line.kind == kind && line.name == name;
}

bool SectionNameFits(std::string_view name) {
    return ReadsBackAs("[" + std::string(name) + "]", Line::Section, name);
}

bool KeyNameFits(std::string_view key) {
    return ReadsBackAs(std::string(key) + "=", Line::Entry, key);
}

class IniText {
public:
    explicit IniText(std::string text) : m_text(std::move(text)) { Parse(); }

    const std::string& Text() const { return m_text; }
    const std::vector<Line>& Lines() const { return m_lines; }

    // The line end the file uses: that of its first line, "\r\n" when it has none.
    std::string_view Eol() const {
        size_t nl = m_text.find('\n');
        if (nl == std::string::npos || (nl > 0 && m_text[nl - 1] == '\r')) return "\r\n";
        return "\n";
    }

    // Indexes of the header lines of sections with this name, in file order.
    std::vector<size_t> SectionsNamed(std::string_view name) const {
        std::vector<size_t> found;
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].kind == Line::Section && NamesEqual(m_lines[i].name, name)) found.push_back(i);
        return found;
    }

    // The index after the last line of the section whose header is at index header.
    size_t SectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < m_lines.size() && m_lines[i].kind != Line::Section) ++i;
        return i;
    }

    // The first entry line with this key in any section with this name, or npos.
    size_t FindEntry(std::string_view section, std::string_view key) const {
        for (size_t header : SectionsNamed(section)) {
            for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
                if (m_lines[i].kind == Line::Entry && NamesEqual(m_lines[i].name, key)) return i;
        }
        return npos;
    }

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    void Parse() {
        size_t pos = 0;
        while (pos < m_text.size()) {
            Line line;
            line.begin = pos;
            size_t nl = m_text.find('\n', pos);
            line.next = nl == std::string::npos ? m_text.size() : nl + 1;
            line.end = nl == std::string::npos ? m_text.size() : nl;
            if (line.end > line.begin && m_text[line.end - 1] == '\r') --line.end;
            Classify(line);
            m_lines.push_back(line);
            pos = line.next;
        }
    }

    void Classify(Line& line) const {
        ClassifyText(platform::TrimBlanks(std::string_view(m_text).substr(line.begin, line.end - line.begin)),
                     line);
    }

    std::string m_text;
    std::vector<Line> m_lines;
};

std::string ProfilePath(LPCSTR fileName) {
    // Without a file name Windows uses win.ini; ours is in the program folder.
    return platform::ToNativePath(fileName ? fileName : "win.ini");
}

// The file's bytes; "" for a missing file; std::nullopt (last error set) when it exists but
// cannot be read.
std::optional<std::string> LoadProfile(const std::string& native, bool* exists) {
    *exists = false;
    if (native.empty()) return std::string();
    int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::string();
        SetLastError(platform::ErrnoToWin32(errno));
        return std::nullopt;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<size_t>(st.st_size));
    size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (text.size() >= static_cast<size_t>(kMaxProfileBytes)) break;
            text.resize(text.size() + 4096);  // the file may have grown since fstat
        }
        ssize_t n = read(fd, text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(used);
    *exists = true;
    return text;
}

// Copies a value: cut to size - 1 bytes (at a character boundary) when it does not fit.
DWORD CopyValue(std::string_view value, LPSTR out, DWORD size) {
    if (value.size() < size) {
        std::memcpy(out, value.data(), value.size());
        out[value.size()] = '\0';
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(value.size());
    }
    size_t keep = 0;
    while (keep < size - 1) {
        size_t len = platform::GbkCharLen(value, keep);
        if (keep + len > size - 1) break;
        keep += len;
    }
    std::memcpy(out, value.data(), keep);
    std::memset(out + keep, 0, size - keep);
    SetLastError(ERROR_MORE_DATA);
    return size - 1;
}

// Copies names as "a\0b\0\0": cut with two closing NULs and size - 2 returned when it does
// not fit.
DWORD CopyList(const std::vector<std::string_view>& items, LPSTR out, DWORD size) {
    std::string list;
    for (auto item : items) {
        list.append(item);
        list.push_back('\0');
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        if (list.empty() && size > 1) out[1] = '\0';
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    size_t keep = 0;
    while (keep < size - 2) {
        size_t len = list[keep] == '\0' ? 1 : platform::GbkCharLen(list, keep);
        if (keep + len > size - 2) break;
        keep += len;
    }
    std::memcpy(out, list.data(), keep);
    std::memset(out + keep, 0, size - keep);
    SetLastError(ERROR_MORE_DATA);
    return size - 2;
}

bool HasLineBreak(LPCSTR text) {
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

// Reads, edits and atomically rewrites a profile under the lock. edit returns the new text,
// or std::nullopt to leave the file alone.
template <typename Edit>
BOOL RewriteProfile(LPCSTR fileName, Edit edit) {
    std::lock_guard guard(ProfileLock());
    std::string native = ProfilePath(fileName);
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The user's files go through the one writer, which says a failure.
    const std::string windowsPath = platform::FromNativePath(native);
    bool exists = false;
    auto text = LoadProfile(native, &exists);
    if (!text) {
        // A file that cannot be read is never replaced: what it holds would be lost.
        platform::SayUserFileNotWritten(windowsPath.c_str(), GetLastError(), kSettingsKind);
        return FALSE;
    }
    IniText ini(std::move(*text));
    std::optional<std::string> updated = edit(ini);
    if (!updated || (exists && *updated == ini.Text())) return TRUE;
    return platform::WriteUserFile(windowsPath.c_str(), *updated, kSettingsKind,
                                   platform::FlushMode::SkipDiskFlush)
               ? TRUE
               : FALSE;
}

std::string JoinLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

// Text with a new section (header and lines) appended at the end.
std::string AppendSection(const IniText& ini, std::string_view section,
                          const std::vector<std::string>& lines) {
    std::string out = ini.Text();
    std::string_view eol = ini.Eol();
    if (!out.empty() && out.back() != '\n') out += eol;
    out += '[';
    out += section;
    out += ']';
    out += eol;
    for (const auto& line : lines) {
        out += line;
        out += eol;
    }
    return out;
}

// Text with the given lines removed (indexes into ini.Lines(), ascending).
std::string RemoveLines(const IniText& ini, const std::vector<std::pair<size_t, size_t>>& ranges) {
    const std::string& text = ini.Text();
    std::string out;
    size_t copied = 0;
    for (auto [first, last] : ranges) {  // lines [first, last)
        size_t from = ini.Lines()[first].begin;
        size_t to = last < ini.Lines().size() ? ini.Lines()[last].begin : text.size();
        out.append(text, copied, from - copied);
        copied = to;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::optional<std::string> SetKey(const IniText& ini, std::string_view section, std::string_view key,
                                  std::string_view value) {
    const std::string& text = ini.Text();
    const auto& lines = ini.Lines();
    size_t entry = ini.FindEntry(section, key);
    if (entry != IniText::npos) {
        // Rewritten in place with the key's name as the file spells it.
        const Line& line = lines[entry];
        if (line.hasValue && line.value == value) return std::nullopt;
        std::string out = text.substr(0, line.begin);
        out += JoinLine(line.name, value);
        out.append(text, line.end, std::string::npos);
        return out;
    }
    auto headers = ini.SectionsNamed(section);
    if (headers.empty()) return AppendSection(ini, section, {JoinLine(key, value)});
    // After the last entry of the section (its comments and blank lines after it stay below).
    size_t after = headers[0];
    for (size_t i = headers[0] + 1, end = ini.SectionEnd(headers[0]); i < end; ++i)
        if (lines[i].kind == Line::Entry) after = i;
    size_t at = lines[after].next;
    std::string out = text.substr(0, at);
    if (at == 0 || text[at - 1] != '\n') out += ini.Eol();  // the last line had no line end
    out += JoinLine(key, value);
    out += ini.Eol();
    out.append(text, at, std::string::npos);
    return out;
}

std::optional<std::string> DeleteKey(const IniText& ini, std::string_view section, std::string_view key) {
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t header : ini.SectionsNamed(section)) {
        for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i) {
            const Line& line = ini.Lines()[i];
            if (line.kind == Line::Entry && NamesEqual(line.name, key)) ranges.emplace_back(i, i + 1);
        }
    }
    if (ranges.empty()) return std::nullopt;
    return RemoveLines(ini, ranges);
}

std::optional<std::string> DeleteSection(const IniText& ini, std::string_view section) {
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t header : ini.SectionsNamed(section)) ranges.emplace_back(header, ini.SectionEnd(header));
    if (ranges.empty()) return std::nullopt;
    return RemoveLines(ini, ranges);
}

std::optional<std::string> ReplaceSection(const IniText& ini, std::string_view section,
                                          const std::vector<std::string>& entries) {
    auto headers = ini.SectionsNamed(section);
    if (headers.empty()) return AppendSection(ini, section, entries);
    const std::string& text = ini.Text();
    const auto& lines = ini.Lines();
    std::string_view eol = ini.Eol();
    std::string body;
    size_t bodyStart = lines[headers[0]].next;
    if (bodyStart == 0 || text[bodyStart - 1] != '\n') body += eol;
    for (const auto& entry : entries) {
        body += entry;
        body += eol;
    }
    // The first section's body is replaced; later sections of the same name are removed.
    std::string out;
    size_t copied = 0;
    for (size_t k = 0; k < headers.size(); ++k) {
        size_t end = ini.SectionEnd(headers[k]);
        size_t from = k == 0 ? lines[headers[k]].next : lines[headers[k]].begin;
        size_t to = end < lines.size() ? lines[end].begin : text.size();
        out.append(text, copied, from - copied);
        if (k == 0) out += body;
        copied = to;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// The value of a key with its quotes removed; std::nullopt when the key or file is missing.
std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    std::lock_guard guard(ProfileLock());
    bool exists = false;
    auto text = LoadProfile(ProfilePath(fileName), &exists);
    if (!text || !exists) return std::nullopt;
    IniText ini(std::move(*text));
    size_t entry = ini.FindEntry(platform::TrimBlanks(section), platform::TrimBlanks(key));
    if (entry == IniText::npos || !ini.Lines()[entry].hasValue) return std::nullopt;
    std::string_view value = ini.Lines()[entry].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                              LPCSTR fileName) {
    if (!returned || size == 0) return 0;
    if (section && key) {
        if (auto value = ReadValue(section, key, fileName)) return CopyValue(*value, returned, size);
        DWORD length = CopyValue(TrimRight(defaultValue ? defaultValue : ""), returned, size);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return length;
    }

    std::lock_guard guard(ProfileLock());
    bool exists = false;
    auto text = LoadProfile(ProfilePath(fileName), &exists);
    IniText ini(text ? std::move(*text) : std::string());
    std::vector<std::string_view> names;
    if (!section) {
        // Each section once, in file order.
        for (const Line& line : ini.Lines()) {
            if (line.kind != Line::Section) continue;
            bool seen = false;
            for (auto name : names) seen = seen || NamesEqual(name, line.name);
            if (!seen) names.push_back(line.name);
        }
    } else {
        for (size_t header : ini.SectionsNamed(platform::TrimBlanks(section))) {
            for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i) {
                const Line& line = ini.Lines()[i];
                if (line.kind == Line::Entry && !line.name.empty()) names.push_back(line.name);
            }
        }
    }
    return CopyList(names, returned, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    auto value = ReadValue(section, key, fileName);
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    std::string_view s = *value;
    bool negative = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t result = 0;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        for (i += 2; i < s.size(); ++i) {
            char c = s[i];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) break;
            result = result * 16 + static_cast<uint32_t>(digit);
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            result = result * 10 + static_cast<uint32_t>(s[i] - '0');
    }
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR returned, DWORD size, LPCSTR fileName) {
    if (!returned || size == 0) return 0;
    if (!section) {
        returned[0] = '\0';
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard guard(ProfileLock());
    bool exists = false;
    auto text = LoadProfile(ProfilePath(fileName), &exists);
    IniText ini(text ? std::move(*text) : std::string());
    std::vector<std::string> entries;
    for (size_t header : ini.SectionsNamed(platform::TrimBlanks(section))) {
        for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i) {
            const Line& line = ini.Lines()[i];
            if (line.kind != Line::Entry || line.name.empty()) continue;
            entries.push_back(line.hasValue ? JoinLine(line.name, line.value) : std::string(line.name));
        }
    }
    std::vector<std::string_view> views(entries.begin(), entries.end());
    return CopyList(views, returned, size);
}

DWORD GetPrivateProfileSectionNames(LPSTR returned, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileString(nullptr, nullptr, nullptr, returned, size, fileName);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) {
        // All three null asks Windows to flush its cache; every write here is already on disk.
        if (!key && !value) return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string_view sectionName = platform::TrimBlanks(section);
    if (!key)
        return RewriteProfile(fileName, [&](const IniText& ini) { return DeleteSection(ini, sectionName); });
    std::string_view keyName = platform::TrimBlanks(key);
    if (!value)
        return RewriteProfile(fileName,
                              [&](const IniText& ini) { return DeleteKey(ini, sectionName, keyName); });
    // A name the file could not give back is refused rather than written and lost.
    if (!SectionNameFits(sectionName) || !KeyNameFits(keyName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string_view text = value;
    return RewriteProfile(fileName,
                          [&](const IniText& ini) { return SetKey(ini, sectionName, keyName, text); });
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR entries, LPCSTR fileName) {
    if (!section || HasLineBreak(section)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string_view sectionName = platform::TrimBlanks(section);
    if (!entries)
        return RewriteProfile(fileName, [&](const IniText& ini) { return DeleteSection(ini, sectionName); });
    if (!SectionNameFits(sectionName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> lines;
    for (const char* p = entries; *p; p += std::strlen(p) + 1) {
        if (HasLineBreak(p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        lines.emplace_back(p);
    }
    return RewriteProfile(fileName,
                          [&](const IniText& ini) { return ReplaceSection(ini, sectionName, lines); });
}

namespace platform {

BOOL WritePrivateProfileKeys(LPCSTR section, const std::vector<ProfileEntry>& entries, LPCSTR fileName) {
    if (!section || HasLineBreak(section)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string_view sectionName = platform::TrimBlanks(section);
    if (!SectionNameFits(sectionName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A line break (or a NUL, where a C string would end) would write other entries than asked.
    const auto unfit = [](const std::string& text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    };
    for (const auto& [key, value] : entries) {
        if (unfit(key) || unfit(value) || !KeyNameFits(platform::TrimBlanks(key))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    return RewriteProfile(fileName, [&](const IniText& ini) -> std::optional<std::string> {
        // Each key is set on the text the keys before it left, as separate writes would.
        std::optional<IniText> edited;
        for (const auto& [key, value] : entries) {
            if (auto next = SetKey(edited ? *edited : ini, sectionName, platform::TrimBlanks(key), value))
                edited.emplace(std::move(*next));
        }
        if (!edited) return std::nullopt;
        return edited->Text();
    });
}

namespace {

// One line (without its end) as a writer of text makes it: GBK characters, no control character
// but the tab. What the line says is the profile reader's business (a line without '=' is read
// as a key of its own, as Windows does).
bool SoundProfileLine(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0x80 || c == 0xFF) return false;
        if (IsGbkLeadByte(c)) {
            if (i + 1 >= line.size() || !IsGbkTrailByte(static_cast<unsigned char>(line[i + 1])))
                return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> SoundProfileLines(std::string_view text) {
    std::string kept;
    bool damaged = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (SoundProfileLine(line))
            kept.append(text.substr(start, next - start));
        else
            damaged = true;
        start = next;
    }
    if (!damaged) return std::nullopt;
    // A last sound line whose end went with the damage still ends a line.
    if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
    return kept;
}

}  // namespace platform

namespace platform {

UserFileCheck CheckProfileText(std::string_view text) {
    UserFileCheck check;
    // None of the program's writers leaves a settings file without a line.
    if (text.empty()) {
        check.damaged = true;
        return check;
    }
    // A writer of settings ends every line: a last line without its end was cut short (a value
    // may have lost its last digits as well as a key its '='), and goes.
    std::string_view body = text;
    bool torn = false;
    if (text.back() != '\n') {
        const size_t end = text.rfind('\n');
        body = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
        torn = true;
    }
    const std::optional<std::string> sound = SoundProfileLines(body);
    if (!sound && !torn) return check;
    check.damaged = true;
    std::string kept = sound ? *sound : std::string(body);
    if (!kept.empty()) check.mended = std::move(kept);
    return check;
}

UserFileState ReadUserProfile(const char* windowsPath, const UserFileKind& kind) {
    return ReadUserFile(windowsPath, static_cast<size_t>(kMaxProfileBytes), kind, CheckProfileText);
}

}  // namespace platform
