#pragma once
// Internals shared by the zip and unzip modules: resolving the names of a parameter block,
// checking entry names, and reporting through the block's callback.

#include "outside/infozip/InfoZipParams.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace infozip {

// Error codes handed to the callback.
enum ZipError : LONG {
    kZipOk = 0,
    kZipErrParams = 2,        // a block that is not filled in as the contract says
    kZipErrArchive = 3,       // an archive that cannot be read or is damaged
    kZipErrUnsafeEntry = 4,   // an entry name that would leave the target folder, or a link
    kZipErrWrite = 5,         // a file or folder that cannot be written
    kZipErrNoMatch = 11,      // no entry matched the file specs
    kZipErrMissingFile = 12,  // a file to add does not exist or is not a plain file
    kZipErrLimit = 13,        // the archive is larger than the limits below
};

// Limits that keep a hostile archive from exhausting the disk or memory.
constexpr size_t kMaxEntries = 100000;
constexpr unsigned long long kMaxTotalBytes = 4ull << 30;
constexpr size_t kMaxEntryNameBytes = 1024;

// Reports a message through the block's callback (when there is one).
class Reporter {
public:
    explicit Reporter(ZipCallbackFn callback) : m_callback(callback) {}
    void Error(LONG code, const std::string& message) const;
    void Info(const std::string& message) const;

private:
    ZipCallbackFn m_callback;
};

// The native path of a block's name: an absolute Windows-style name is mapped as it is; a
// relative one is taken from folder (Windows-style), or from the process's current directory
// when folder is null. Empty when the name is empty or cannot be mapped.
std::string ResolveBlockPath(const char* folder, const char* name);

// The components of an archive entry name (GBK text, '/' or '\\' separators) when it is safe
// to extract: relative, no "..", no drive, every component a safe name. "." and empty
// components are dropped. isFolder tells whether the name ends with a separator.
std::optional<std::vector<std::string>> SafeEntryComponents(std::string_view gbkName, bool& isFolder);

// An entry name as GBK: names flagged UTF-8 are converted (nullopt when they cannot be).
std::optional<std::string> EntryNameAsGbk(std::string_view rawName, bool utf8Flag);

// Windows wildcard match (* and ?), ASCII case ignored, '/' and '\\' the same; "*.*" and "*"
// match every name.
bool MatchSpec(std::string_view spec, std::string_view name);

// ASCII-case-insensitive equality of two native names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace infozip
