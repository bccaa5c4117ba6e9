/*
 * Reads a user's settings file, has platform::SoundProfileLines judge its text, and replaces a
 * damaged file with its sound lines once the original has been moved aside. The DamagedFile it
 * returns is what the message builder works from: an empty keptAs there selects the sentence for a
 * file that could not be kept.
 */
#include "src/appstate/DamagedFiles.h"

#include "platform/core/File.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"

#include <string>

namespace appstate {

namespace {

// Settings files are small; a larger one is read up to this many bytes, the rest counting as
// damage (it holds no line a writer of settings makes).
constexpr UINT kMaxProfileBytes = 1u << 20;

}  // namespace

std::optional<DamagedFile> MendDamagedProfile(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return std::nullopt;
    std::string text;
    try {
        const ULONGLONG length = file.GetLength();
        text.resize(static_cast<size_t>(length < kMaxProfileBytes ? length : kMaxProfileBytes));
        // Read may return fewer bytes than asked for, so the text is cut to what arrived;
        // otherwise trailing NUL padding would be judged as file content.
        text.resize(file.Read(text.data(), static_cast<UINT>(text.size())));
    } catch (CException* e) {
        e->Delete();
        return std::nullopt;
    }
    // Closed before KeepFileAside moves the file, because our own open handle could block the move
    // on Windows.
    file.Abort();
    const std::optional<std::string> sound = platform::SoundProfileLines(text);
    if (!sound) return std::nullopt;
    DamagedFile damaged{path, CString()};
    // Keeping comes first and rewriting depends on it: when the move fails, the damaged file stays
    // untouched and no content is lost.
    if (const std::optional<std::string> kept = platform::KeepFileAside(path)) {
        damaged.keptAs = kept->c_str();
        if (!platform::WriteFileAtomically(path, *sound))
            TRACE("damaged file: %s could not be written again\n", path.GetString());
    }
    TRACE("damaged file: %s kept as %s\n", path.GetString(),
          damaged.keptAs.IsEmpty() ? "(not moved)" : damaged.keptAs.GetString());
    return damaged;
}

CString DamagedFilesMessage(const std::vector<DamagedFile>& files, const char* consequence) {
    CString message;
    for (const DamagedFile& f : files) {
        CString one;
        if (f.keptAs.IsEmpty()) {
            one.Format("文件 %s 已损坏，无法另存(程序目录不可写?)。",
                       platform::ShownPath(f.path.GetString()).c_str());
        } else {
            one.Format("文件 %s 已损坏，原文件已另存为 %s。", platform::ShownPath(f.path.GetString()).c_str(),
                       platform::ShownPath(f.keptAs.GetString()).c_str());
        }
        if (!message.IsEmpty()) message += "\n";
        message += one;
    }
    if (consequence && *consequence) {
        message += "\n";
        message += consequence;
    }
    return message;
}

}  // namespace appstate
