#include "src/formulakit/FormulaExportFile.h"

#include "src/formulakit/ParodyFile.h"

#include "platform/core/File.h"
#include "platform/core/Path.h"

#include <cstring>

namespace formulakit {

namespace {

constexpr char kSignature[8] = {'m', 'y', 'o', 'k', 0, 0, 0, 0};

}  // namespace

ExportResult ExportFormulaFile(const CIndicator& indicator, const char* path) {
    const bool wide = indicator.m_strSource.GetLength() > kShortSourceField - 1;
    cParodyFile stream;
    const uint16_t layout = wide ? kExportWideLayout : kExportNarrowLayout;
    const int16_t count = 1;
    stream.Write(&layout, sizeof layout);
    stream.Write(&count, sizeof count);
    stream.Write(kSignature, sizeof kSignature);
    indicator.Save(&stream, wide ? 1 : 0);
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
        uint16_t layout = 0;
        int16_t count = 0;
        char signature[8] = {};
        stream.Read(&layout, sizeof layout);
        stream.Read(&count, sizeof count);
        stream.Read(signature, sizeof signature);
        if (stream.IsEnded() || std::memcmp(signature, kSignature, 4) != 0 || count > 1) {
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
