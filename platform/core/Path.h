#pragma once
// Windows-style paths and their native form.
//
// The system builds paths the Windows way: GBK bytes, '\\' separators, no drive letter
// ("\\tmp\\x\\bin\\config_sys.ini"). ToNativePath turns such a path into the native
// UTF-8 one the kernel understands, and every file function of platform/core goes
// through it:
//   - GBK -> UTF-8, '\\' and '/' both separate components, doubled separators collapse;
//   - "." and ".." are resolved by name, as Windows does, before the file system is asked;
//   - a path without a leading separator is relative to the program folder (never to the
//     process's current directory, which nothing in the system changes);
//   - a component that does not exist with the exact case given is replaced by an existing
//     entry of the same folder that matches ignoring ASCII case (the system mixes "images"
//     and "Images"); components after the first missing one are kept as given.
//
// The Path* helpers below keep the shell's semantics on GBK strings: they scan character by
// character, so a trail byte equal to '\\' never counts as a separator.

#include "platform/core/Mbcs.h"
#include "platform/core/WinDef.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The native path for a Windows-style (or already '/'-separated) GBK path; "" for a null or
// empty path. Bytes that are not valid GBK become U+FFFD.
std::string ToNativePath(const char* windowsPath);
std::string ToNativePath(std::string_view windowsPath);

// Frees the folder listings ToNativePath keeps for its case-insensitive lookups. A module
// that links this library calls it when it is unloaded; a program never needs to.
void ReleaseFolderCache();

// The Windows-style GBK form of a native UTF-8 path ('/' -> '\\'); characters GBK cannot
// hold become '?'.
std::string FromNativePath(std::string_view nativePath);

// True for a single path component that is safe to use when it comes from outside (a server,
// a file, a formula, user input): non-empty, at most MaxSafeNameBytes bytes, valid GBK, no
// '\\' or '/', not "." or "..", no control character and none of the characters Windows
// refuses in names (: * ? " < > |). Sets ERROR_INVALID_NAME when false.
constexpr size_t MaxSafeNameBytes = 200;
bool IsSafeName(std::string_view name);

// folder + '\\' + name when name passes IsSafeName; std::nullopt (ERROR_INVALID_NAME) otherwise.
std::optional<std::string> SafeJoin(std::string_view folder, std::string_view name);

// Replaces the whole file with bytes: writes a temporary file in the same folder, flushes it
// to disk and renames it over the old one. On any failure the old file is left as it was, the
// temporary file is removed, false is returned and the last error says why. The folder must
// exist. An existing file's permission bits are kept; a read-only one (no owner write
// permission) is refused with ERROR_ACCESS_DENIED, as Windows refuses to write it.
//
// FlushMode::SkipDiskFlush leaves out the flush to disk: readers still never see a partial
// file, but after a power cut the file may come back empty on file systems that do not order
// a rename after the data it replaces. The ini engine uses it: its writes are small and
// frequent, and Windows does not flush them either.
enum class FlushMode { FlushToDisk, SkipDiskFlush };
bool WriteFileAtomically(const char* windowsPath, std::string_view bytes,
                         FlushMode flush = FlushMode::FlushToDisk);

// The form of a Windows-style path a person is shown in a message: the same GBK text with '/'
// separators, as the file manager shows the file.
std::string ShownPath(std::string_view windowsPath);

// Moves a file that cannot be used (damaged, unreadable) out of the way before a fresh one
// replaces it, so that nothing of it is lost: renames it to "<path>.bak", or to "<path>.bak2",
// "<path>.bak3"... when that name is taken (an earlier copy is never replaced). Returns the
// Windows path it now has; std::nullopt when it could not be moved (the last error says why).
std::optional<std::string> KeepFileAside(const char* windowsPath);

// Lexically normalised Windows form: '/' -> '\\', doubled separators collapsed, "." and ".."
// resolved (".." never climbs above the start of the path).
std::string CanonicalWindowsPath(std::string_view windowsPath);

}  // namespace platform

// Shell path helpers (GBK, Windows semantics). Buffers are MAX_PATH bytes where Windows says so.
BOOL PathFileExists(LPCSTR path);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FALSE otherwise.
BOOL PathIsDirectory(LPCSTR path);
// Resolves "." and ".." in src into dst (MAX_PATH bytes); FALSE when the result does not fit.
BOOL PathCanonicalize(LPSTR dst, LPCSTR src);
// Appends more to path with one '\\' between them and canonicalises; FALSE when it would not fit.
BOOL PathAppend(LPSTR path, LPCSTR more);
// Removes the last component and its separator ("a\\b.txt" -> "a", "\\b" -> "\\"); TRUE if
// anything was removed.
BOOL PathRemoveFileSpec(LPSTR path);
// The last component (its first byte), or path itself when there is no separator.
LPSTR PathFindFileName(LPSTR path);
LPCSTR PathFindFileName(LPCSTR path);
// The last '.' of the last component, or the terminating NUL when there is none.
LPSTR PathFindExtension(LPSTR path);
LPCSTR PathFindExtension(LPCSTR path);
void PathRemoveExtension(LPSTR path);
// Replaces (or adds) the extension; ext includes its dot. FALSE when it would not fit MAX_PATH.
BOOL PathRenameExtension(LPSTR path, LPCSTR ext);
// Appends '\\' unless the path already ends with one; returns the terminating NUL, or NULL
// when the result would not fit MAX_PATH.
LPSTR PathAddBackslash(LPSTR path);
// Creates every folder of the path up to its last separator (the part after it is taken as a
// file name). TRUE when they all exist afterwards.
BOOL MakeSureDirectoryPathExists(LPCSTR path);

// The temporary folder ($TMPDIR or /tmp) in Windows form with a trailing '\\'. Returns the length
// copied without the NUL, or the size needed with the NUL when buffer is too small.
DWORD GetTempPath(DWORD bufferLength, LPSTR buffer);
// path\\<prefix up to 3 bytes><hex>.TMP. With unique == 0 a fresh number is chosen and the
// empty file is created; otherwise the name is only built. Returns the number used, 0 on failure.
UINT GetTempFileName(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// The absolute, canonical Windows form of a path; relative paths are taken from the program
// folder. Returns the length without NUL, or the size needed with NUL when the buffer is too
// small; filePart (optional) receives the start of the last component.
DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
