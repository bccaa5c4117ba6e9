#include "src/formulakit/IndicatorParamFile.h"

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/Path.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/FileRecord.h"
#include "platform/core/ByteReader.h"
#include "platform/core/UserFile.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

static_assert(platform::LittleEndianFileRecord<formulakit::IndicatorParamRecord>,
              "the parameter file is little-endian");

namespace formulakit {

namespace {

constexpr char kParamMagic[4] = {'I', 'P', 'R', 'M'};
constexpr uint16_t kParamVersion = 1;
constexpr size_t kParamHeaderBytes = 8;
constexpr size_t kMaxParamRecords = 1u << 16;

const platform::UserFileKind kParamFileKind{"指标参数文件", "其中完整的参数设置已保留。",
                                            "其中的参数设置没有载入，指标使用缺省参数。",
                                            "这次修改的指标参数在退出程序后将会丢失。"};

std::string ParamHeader() {
    std::string header(kParamMagic, sizeof kParamMagic);
    header.append(reinterpret_cast<const char*>(&kParamVersion), sizeof kParamVersion);
    header.append(2, '\0');
    return header;
}

// Copies a name into a zero-filled field, cut on a character boundary.
void CopyName(char* field, size_t width, const CString& name) {
    std::memset(field, 0, width);
    platform::CopyGbkFieldText(field, width, name.GetString(), static_cast<size_t>(name.GetLength()));
}

CString NameOf(const char* field, size_t width) {
    return CString(field, static_cast<int>(strnlen(field, width)));
}

// The records of the file as the user-file reader takes them: a damaged file (another header,
// a record cut short) keeps its whole records and is written again from them.
std::vector<IndicatorParamRecord> ReadRecords() {
    std::vector<IndicatorParamRecord> records;
    platform::ReadUserFile(
        IndicatorParamFilePath(), kParamHeaderBytes + kMaxParamRecords * sizeof(IndicatorParamRecord),
        kParamFileKind, [&](std::string_view bytes) {
            platform::UserFileCheck check;
            if (bytes.size() < kParamHeaderBytes || bytes.substr(0, kParamHeaderBytes) != ParamHeader()) {
                check.damaged = true;  // no header to trust: nothing is kept
                return check;
            }
            const size_t n = (bytes.size() - kParamHeaderBytes) / sizeof(IndicatorParamRecord);
            records.resize(n);
            if (n)
                std::memcpy(records.data(), bytes.data() + kParamHeaderBytes,
                            n * sizeof(IndicatorParamRecord));
            check.damaged = (bytes.size() - kParamHeaderBytes) % sizeof(IndicatorParamRecord) != 0;
            if (check.damaged)
                check.mended =
                    std::string(bytes.substr(0, kParamHeaderBytes + n * sizeof(IndicatorParamRecord)));
            return check;
        });
    for (IndicatorParamRecord& record : records) {
        record.szIndicator[sizeof record.szIndicator - 1] = '\0';
        record.szParam[sizeof record.szParam - 1] = '\0';
    }
    return records;
}

}  // namespace

CString IndicatorParamFilePath() {
    return CString(g_MyExePath) + "defineuser\\indi\\uparam.dat";
}

bool IsKeptInUserFile(const CIndicator& indicator) {
    return indicator.m_IsEditable && !indicator.m_SysIndex && !indicator.m_bFromEdition;
}

void ApplyIndicatorParams() {
    for (const IndicatorParamRecord& record : ReadRecords()) {
        CIndicator* indicator = g_MyGetIndicator(record.szIndicator, record.nType);
        // A formula of the user's own keeps its values in the formula file.
        if (!indicator || IsKeptInUserFile(*indicator)) continue;
        for (INT_PTR i = 0; i < indicator->m_arParam.GetSize(); ++i) {
            CParam* param = indicator->m_arParam[i];
            if (!param || param->m_strName.Compare(record.szParam) != 0) continue;
            std::memcpy(param->m_nValue, record.nValue, sizeof param->m_nValue);
            break;
        }
    }
}

bool SaveIndicatorParams(const CIndicator& indicator) {
    std::vector<IndicatorParamRecord> records = ReadRecords();
    // The indicator's earlier values give way to its values now.
    const CString name = indicator.m_strName;
    std::erase_if(records, [&](const IndicatorParamRecord& r) {
        return r.nType == indicator.m_MainType && NameOf(r.szIndicator, sizeof r.szIndicator) == name;
    });
    for (INT_PTR i = 0; i < indicator.m_arParam.GetSize(); ++i) {
        const CParam* param = indicator.m_arParam[i];
        if (!param) continue;
        IndicatorParamRecord record{};
        CopyName(record.szIndicator, sizeof record.szIndicator, name);
        record.nType = indicator.m_MainType;
        CopyName(record.szParam, sizeof record.szParam, param->m_strName);
        std::memcpy(record.nValue, param->m_nValue, sizeof record.nValue);
        records.push_back(record);
    }
    std::string bytes = ParamHeader();
    bytes.append(reinterpret_cast<const char*>(records.data()),
                 records.size() * sizeof(IndicatorParamRecord));
    return platform::WriteUserFile(IndicatorParamFilePath(), bytes, kParamFileKind);
}

bool KeepIndicatorChange(HWND owner, const CIndicator& registered) {
    if (IsKeptInUserFile(registered)) return SaveUserIndicatorsOrSay(owner);
    return SaveIndicatorParams(registered);
}

}  // namespace formulakit
