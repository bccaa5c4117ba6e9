#pragma once
// Block files: the stored form of one stock group ("<group folder><class>\<group>.blk").
//
// Layout, little-endian: an 84-byte header (BlockFileHeader), then one u32 stock id per member
// (market x 1000000 + code) in list order. There is no count field: n = (length - 84) / 4.
// Readers skip the header without looking at it; a 0-byte file is a valid empty group, and so
// is a header-only file.
//
// Every write replaces the whole file atomically (temporary file in the same folder, then a
// rename), so a reader never sees a half-written group. Reads are capped at kMaxBlockFileBytes:
// a longer file yields the ids of its first part only.

#include "platform/core/CString.h"
#include "platform/core/FileRecord.h"
#include "platform/core/UserFile.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct BlockFileHeader {
    char szMarker[4];        // "myok", no terminating zero
    char szClassName[36];    // zero-terminated GBK, at most 35 bytes
    char szGroupName[36];    // zero-terminated GBK, at most 35 bytes
    uint32_t dwAppendCount;  // ids appended behind the header's writer; 0 from CreateGroup
    uint32_t dwReserved;     // no meaning
};
#pragma pack(pop)
static_assert(sizeof(BlockFileHeader) == 84, "block file header is 84 bytes");
static_assert(platform::LittleEndianFileRecord<BlockFileHeader> && platform::LittleEndianFileRecord<uint32_t>,
              "block files are little-endian");

namespace blocksets {

constexpr size_t kBlockHeaderBytes = sizeof(BlockFileHeader);
// Bytes of a block file that are read at most (the header and 4 Mi ids).
constexpr size_t kMaxBlockFileBytes = kBlockHeaderBytes + 4u * 4u * 1024u * 1024u;

// A header with the marker, both names (cut on a character boundary to fit their fields)
// and zero append count.
BlockFileHeader MakeBlockHeader(const char* className, const char* groupName);

// The bytes of a file as it was read, and its whole length on disk.
struct BlockFileBytes {
    std::string bytes;     // at most kMaxBlockFileBytes
    ULONGLONG length = 0;  // the file's real length
};

// Reads a block file; std::nullopt when it cannot be opened (missing, a folder, no access).
// forWriting also requires write access, as a read-write open does.
std::optional<BlockFileBytes> ReadBlockFile(const char* path, bool forWriting = false);

// Number of whole ids after the header of a file of that length (0 when it is shorter).
size_t WholeIdCount(ULONGLONG length);
// The i-th id after the header (the caller checks i against WholeIdCount of bytes.size()).
DWORD BlockIdAt(std::string_view bytes, size_t i);

// Whether the id is one of the file's whole ids behind its header (a file shorter than the
// header lists none). Streams the file through a small buffer, at most kMaxBlockFileBytes of
// it; a file that cannot be opened or read lists nothing. For scans over many files (which
// groups hold a stock), where reading each file whole would cost an allocation per file.
bool BlockFileListsId(const char* path, DWORD id);

// How the messages name a block file (platform/core/UserFile.h).
extern const platform::UserFileKind kBlockFileKind;

// Replaces the file with the header and the ids, atomically (the user-file writer). False (and
// the last error) when it cannot be written: the old file is then left as it was and the user
// is told which file and why.
bool WriteBlockFile(const char* path, const BlockFileHeader& header, const DWORD* ids, size_t count);
// Replaces the file with exactly these bytes, atomically.
bool ReplaceBlockFile(const char* path, std::string_view bytes);
// A group that is to receive stocks: when its file cannot be opened for reading, it is
// created empty (0 bytes), with its class folder when that is missing too. Whether the file
// can be opened afterwards.
bool CreateBlockFileIfMissing(const char* path);

// What AppendBlockId did.
enum class AppendResult {
    NotOpened,       // the file does not exist or cannot be opened for writing: nothing written
    AlreadyPresent,  // the id is one of the whole ids: the file stays as it is
    Appended,        // the id was added and the append count raised
    WriteFailed,     // the new file could not be written; the old one is unchanged
};

// Adds one id to an existing block file unless it holds it already (the add-to-group step).
// A file longer than the header keeps its header; a shorter one gets a fresh header with the
// given names. The append count (offset 76) grows by one for an added id. A new id is written
// at offset 84 + 4n behind the n whole ids, so a partial id at the end of a damaged file is cut
// off and the file becomes readable again. The file is replaced atomically.
AppendResult AppendBlockId(const char* path, const char* className, const char* groupName, DWORD id);

}  // namespace blocksets
