#pragma once
// The user's own files (drawings, formulas and indicator parameters, groups, settings files,
// layouts, colour schemes, marks, logs): one reader and one writer for all of them, so that
// damage is met the same way whichever file it strikes.
//
// Reading (ReadUserFile): the file's bytes, up to a cap, go to the format's parser, which
// takes every whole record it finds and says whether the file was damaged (a record cut
// short, bytes no writer of the format makes, a length the format cannot have). A damaged
// file, and a file that is there but cannot be read, is set aside whole under a name the user
// is told ("<name>.bak", ".bak2"... as KeepFileAside chooses), and a damaged one is written
// again at once from its whole records, so that they are kept whatever the user does next. A
// file that cannot be set aside (a read-only folder) is left as it is, and WriteUserFile
// refuses to replace it for the rest of the run: a file that could not be read is never
// replaced.
//
// Writing (WriteUserFile): the whole file through WriteFileAtomically (a temporary file in the
// same folder, then a rename), so that a kill or a full disk never leaves half a file.
//
// Both tell the user through notices: each names the file as the file manager shows it, the
// copy kept aside, and what the program does about it. The program installs a hook that shows
// the notices waiting (several in one message); without one they wait in a list. Every notice
// is traced as well. Any thread may read and write user files.

#include "platform/core/Path.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a format's parser made of a user file's bytes.
struct UserFileCheck {
    bool damaged = false;
    // For a damaged file: the bytes written in its place, holding every whole record found (a
    // fresh header with the count of those records, for instance). std::nullopt writes nothing:
    // the file is only set aside and the program goes on with its defaults.
    std::optional<std::string> mended;
};

// How the messages name a kind of user file and what they say the program does (GBK
// sentences; an empty one says nothing).
struct UserFileKind {
    const char* noun = "文件";        // "画线文件", "板块文件"...
    const char* whenDamaged = "";     // after "...已另存为 <copy>。": what was kept
    const char* whenUnreadable = "";  // after "...已另存为 <copy>。": what the program goes on with
    const char* whenNotWritten = "这次的修改没有保存。";
    const char* lead = "";  // a sentence said before the file's (a format's own words)
};

enum class UserFileState {
    Missing,     // no such file (or a folder in its place): the program's defaults apply
    Sound,       // read whole
    Mended,      // damaged: its whole records were taken, the file set aside
    Unreadable,  // there, but it could not be read: nothing was taken, the file set aside
};

// The bytes of a user file of at most maxBytes bytes (a longer file is damaged: its first
// maxBytes bytes are parsed), handed to parse, which takes the records. Damaged and unreadable
// files are set aside and said as above. parse is not called for a missing or unreadable file.
// keptAs, when given, receives the name the file was kept under ("" when it was not set aside).
UserFileState ReadUserFile(const char* windowsPath, size_t maxBytes, const UserFileKind& kind,
                           const std::function<UserFileCheck(std::string_view bytes)>& parse,
                           std::string* keptAs = nullptr);

// For a reader that goes through a file engine of its own (the ini engine): sets the file
// aside as ReadUserFile does with a damaged or an unreadable one, writes `mended` in its place
// (when given) and says so. Returns the name the file was kept under; std::nullopt when it
// could not be moved (the file is then held: never replaced in this run).
enum class UserFileDamage { Damaged, Unreadable };
std::optional<std::string> SetUserFileAside(const char* windowsPath, UserFileDamage damage,
                                            const UserFileKind& kind,
                                            const std::optional<std::string>& mended = std::nullopt);

// Replaces the user file with bytes. False when it could not be written (the last error says
// why): the old file is then as it was and a notice names the file and the reason. A held file
// (see above) is refused with ERROR_ACCESS_DENIED.
bool WriteUserFile(const char* windowsPath, std::string_view bytes, const UserFileKind& kind,
                   FlushMode flush = FlushMode::FlushToDisk);
// The same check without writing: false (and a notice, ERROR_ACCESS_DENIED) for a held file.
// For writers that go through a file engine of their own.
bool MayWriteUserFile(const char* windowsPath, const UserFileKind& kind);
// Says that a user file could not be written (a writer of its own that failed): a notice with
// the reason of `error`.
void SayUserFileNotWritten(const char* windowsPath, DWORD error, const UserFileKind& kind);

// Whether the file was found damaged or unreadable in this run and could not be set aside.
bool IsUserFileHeld(const char* windowsPath);

// One thing the user is told about one file.
struct UserFileNotice {
    enum class Kind { Damaged, Unreadable, NotWritten };
    Kind kind = Kind::Damaged;
    std::string path;    // Windows-style
    std::string keptAs;  // the copy set aside ("" when there is none)
    std::string text;    // the paragraph of the message (GBK)
};

// The notices not shown yet, oldest first; the list is emptied.
std::vector<UserFileNotice> TakeUserFileNotices();
// The message for some notices: their paragraphs, an empty line between two, and its caption.
std::string UserFileNoticesText(const std::vector<UserFileNotice>& notices);
std::string UserFileNoticesCaption(const std::vector<UserFileNotice>& notices);

// Called (on the thread that found it) after each new notice; the program's hook has them
// shown. Null: the notices wait until someone takes them.
using UserFileNoticeHook = void (*)();
void SetUserFileNoticeHook(UserFileNoticeHook hook);

// Removes the temporary files that a kill during a save left in the folder (and its
// sub-folders when recursive): names ".<name>.<pid>.<n>.tmp" (WriteFileAtomically's) whose
// process is gone. Returns how many were removed.
size_t RemoveStaleTempFiles(const char* windowsFolder, bool recursive);

}  // namespace platform
