#pragma once
// The exported-formula file: one indicator record in the indicator-file container.
//
//   0  "qvm\0"                 container tag
//   4  i32 L                   length of the cipher text (little-endian)
//   8  L bytes                 the body, enciphered with the indicator-file key (ParodyFile.h)
//
// Body: u16 layout (1: the record's formula field is 2048 bytes; 2: it is 10240 bytes), i16
// record count (1), "myok" and four zero bytes, then the record of CIndicator::Save. Sources of
// up to 2047 bytes are written in the 2048-byte layout; a longer source is written in the wide
// layout, so that no formula loses part of its text on the way out. A file without the tag is
// read as a plain body from its first byte.
//
// Reading checks every length before it reads: a bad tag or length, a bad signature, a count
// above 1 or a record cut short makes the whole file invalid, and nothing of it is taken.

#include "src/formulakit/Indicator.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace formulakit {

constexpr uint16_t kExportNarrowLayout = 1;
constexpr uint16_t kExportWideLayout = 2;

enum class ExportResult {
    Written,
    NoKey,        // the container key is not configured
    WriteFailed,  // the file could not be written
};
// Writes the formula to path (Windows form), replacing the file whole.
ExportResult ExportFormulaFile(const CIndicator& indicator, const char* path);

enum class ImportStatus {
    Read,        // records holds what the file holds (none for a count of 0 or less)
    OpenFailed,  // the file could not be opened
    Invalid,     // not an exported formula: nothing taken
};
struct ImportedFormulas {
    ImportStatus status = ImportStatus::Invalid;
    std::vector<std::unique_ptr<CIndicator>> records;
};
ImportedFormulas ReadFormulaFile(const char* path);

}  // namespace formulakit
