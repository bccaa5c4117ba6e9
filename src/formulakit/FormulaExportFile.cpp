/*
 * Moves one formula between memory and an enciphered file. Both ways go through a cParodyFile:
 * export fills its buffer with header and record, enciphers it and writes it out in one go, while
 * import attaches it to the open file and reads the parts back in the same order. The layout
 * number in the header tells how the record was saved, so it has to be known before the record is
 * loaded.
 */
#include "src/formulakit/FormulaExportFile.h"

#include "src/formulakit/ParodyFile.h"

#include "platform/core/File.h"
#include "platform/core/Path.h"

namespace formulakit {

ExportResult ExportFormulaFile(const CIndicator& indicator, const char* path) {
    // One byte is kept for the terminator: 2047 bytes still fit the narrow layout, 2048 go wide.
    const bool wide = indicator.m_strSource.GetLength() > kShortSourceField - 1;
    cParodyFile stream;
    const uint16_t layout = wide ? kExportWideLayout : kExportNarrowLayout;
    const int16_t count = 1;
    WriteIndicatorFileHeader(stream, static_cast<int16_t>(layout), count);
    indicator.Save(&stream, wide ? 1 : 0);
    // Must come before the write, which takes the same buffer; without a key nothing reaches the
    // disk.
    if (!stream.Encrypt()) return ExportResult::NoKey;
    if (!path || !platform::WriteFileAtomically(path, stream.m_strBuf)) return ExportResult::WriteFailed;
    return ExportResult::Written;
}

ImportedFormulas ReadFormulaFile(const char* path) {
    ImportedFormulas out;
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        out.status = ImportStatus::OpenFailed;
        return out;
    }
    try {
        // Attach checks the container's length against the file before it reads the cipher
        // text; a container it cannot decipher reads as an empty body.
        cParodyFile stream;
        stream.Attach(&file);
        const IndicatorFileHeader header = ReadIndicatorFileHeader(stream);
        const uint16_t layout = static_cast<uint16_t>(header.first);
        const int16_t count = header.count;
        if (stream.IsEnded() || !header.HasMarker() || count > 1) {
            out.status = ImportStatus::Invalid;
            return out;
        }
        for (int16_t i = 0; i < count; ++i) {
            auto indicator = std::make_unique<CIndicator>();
            indicator->Load(&stream, layout == kExportWideLayout ? 1 : 0);
            if (stream.IsEnded()) {
                // A record cut short: the file is not taken at all.
                out.records.clear();
                out.status = ImportStatus::Invalid;
                return out;
            }
            out.records.push_back(std::move(indicator));
        }
    } catch (CException* e) {
        e->Delete();
        out.records.clear();
        out.status = ImportStatus::Invalid;
        return out;
    }
    out.status = ImportStatus::Read;
    return out;
}

}  // namespace formulakit
