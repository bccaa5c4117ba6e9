// Indicator files as the formula registry reads them: the header (reserved word, count,
// "myok" marker) and the indicator records (names, texts, statements, parameters, axis
// values), with the short formula fields of the system file or the long ones of the edition
// and user files, and the adjustments an edition gives its records.
//
// Input: byte 0 the read options (bit 0 long fields, bit 1 header only, bit 2 a group for
// the records, bit 3 only for technical ones, bit 4 edition records), the rest the file.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/ParodyFile.h"

#include "platform/core/File.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A damaged file is reported with a message box; here the report is only counted.
int QuietReport(LPCSTR, UINT) {
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    platform::g_exceptionReporter = &QuietReport;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    formulakit::IndicatorFileOptions options;
    options.longSource = data[0] & 1;
    options.headerOnly = data[0] & 2;
    options.subType = (data[0] & 4) ? 3 : -1;
    options.subTypeOfTechOnly = data[0] & 8;
    options.fromEdition = data[0] & 16;
    const CString path = CString(g_MyExePath) + "defineuser\\indi\\fuzz.dat";
    fuzz::WriteNativeFile(fuzz::Native(path), fuzz::Bytes(data + 1, size - 1));
    formulakit::ReadIndicatorFile(path, options);
    for (INT_PTR i = 1; i < g_MyIndicatorArray.GetSize(); ++i) {
        const CIndicator* a = g_MyIndicatorArray[i - 1];
        const CIndicator* b = g_MyIndicatorArray[i];
        fuzz::Require(a && b, "registered indicators");
        (void)a->m_strName.GetLength();
    }
    g_MyRemoveIndicators();
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

CIndicator* SampleIndicator(const char* name, short type, const char* source) {
    CIndicator* indicator = new CIndicator;
    indicator->m_strName = name;
    indicator->m_MainType = type;
    indicator->m_strDesc = "随机指标";
    indicator->m_strSource = source;
    indicator->m_strParamTip = "N\r\nM1";
    indicator->m_strAxeText = "20;80";
    indicator->m_arExp.Add(new CExpression("K", "SMA(RSV,M1,1)"));
    indicator->m_arExp.Add(new CExpression("D", "SMA(K,M2,1)"));
    CParam* param = new CParam;
    param->m_strName = "M1";
    param->m_nDefault = 3;
    param->m_nMax = 100;
    indicator->m_arParam.Add(param);
    CAxeValue* axe = new CAxeValue;
    axe->m_nValue = 20;
    indicator->m_arAxe.Add(axe);
    return indicator;
}

// An indicator file: reserved word, count, marker, records.
std::string IndicatorFile(int longSource, short count, const char* marker, int records) {
    cParodyFile stream;
    const short reserved = 0;
    stream.Write(&reserved, 2);
    stream.Write(&count, 2);
    stream.Write(marker, 8);
    for (int i = 0; i < records; ++i) {
        const std::string name = "KDJ" + std::to_string(i);
        std::unique_ptr<CIndicator> indicator(
            SampleIndicator(name.c_str(), static_cast<short>(i % 4), "K:SMA(RSV,M1,1);D:SMA(K,M2,1);"));
        indicator->Save(&stream, longSource);
    }
    return stream.m_strBuf;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    return {
        std::string(1, '\x00') + IndicatorFile(0, 3, "myok\0\0\0\0", 3),
        std::string(1, '\x01') + IndicatorFile(1, 2, "myok\0\0\0\0", 2),
        std::string(1, '\x1C') + IndicatorFile(1, 2, "myok\0\0\0\0", 2),  // edition records of a group
        std::string(1, '\x00') + IndicatorFile(0, 5, "myok\0\0\0\0", 2),  // a count past the records
        std::string(1, '\x02') + IndicatorFile(0, 1, "bad!\0\0\0\0", 1),
    };
}
