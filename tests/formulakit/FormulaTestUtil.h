#pragma once
// Helpers of the formula-engine tests: a small fixed set of day bars, indicators built from
// (name, expression) pairs, evaluation of one statement with its error code, and files of the
// program folder.

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/stockdb/StockRecords.h"

#include "platform/core/CString.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formulatest {

// Puts the tokenizer module of the build into the program folder, where the checker and the
// editor load it from.
inline void InstallTokenizer() {
    namespace fs = std::filesystem;
    const fs::path folder = platform::NativeProgramFolder();
    std::error_code ec;
    if (!fs::exists(folder / "tokenizer.so", ec))
        fs::create_symlink(testsupport::BuildProgramFolder() / "tokenizer.so", folder / "tokenizer.so", ec);
}

inline CHisDay Bar(int32_t date, float open, float high, float low, float close, float volume = 1000,
                   float amount = 10000) {
    CHisDay bar{};
    bar.m_lDate = date;
    bar.m_fOpen = open;
    bar.m_fHigh = high;
    bar.m_fLow = low;
    bar.m_fClose = close;
    bar.m_fVolume = volume;
    bar.m_fAmount = amount;
    return bar;
}

// Twelve trading days of January 2024. Bar 6 closes at its open; bar 9 and bars 2, 3, 7
// close below their open.
inline std::vector<CHisDay> FixtureBars() {
    return {
        Bar(20240102, 10.0f, 10.5f, 9.8f, 10.2f, 1000),  Bar(20240103, 10.2f, 10.8f, 10.1f, 10.6f, 1500),
        Bar(20240104, 10.6f, 10.7f, 10.0f, 10.1f, 1200), Bar(20240105, 10.1f, 10.3f, 9.7f, 9.9f, 900),
        Bar(20240108, 9.9f, 10.4f, 9.9f, 10.4f, 1100),   Bar(20240109, 10.4f, 11.0f, 10.3f, 10.9f, 2000),
        Bar(20240110, 10.9f, 11.2f, 10.6f, 10.9f, 1800), Bar(20240111, 10.7f, 10.9f, 10.2f, 10.3f, 1300),
        Bar(20240112, 10.3f, 10.6f, 10.1f, 10.5f, 1000), Bar(20240115, 10.5f, 10.5f, 10.0f, 10.0f, 800),
        Bar(20240116, 10.0f, 10.9f, 10.0f, 10.8f, 1600), Bar(20240117, 10.8f, 11.5f, 10.7f, 11.4f, 2500),
    };
}

// One field of every bar.
template <class Fn>
std::vector<float> Field(const std::vector<CHisDay>& bars, Fn fn) {
    std::vector<float> out;
    for (const CHisDay& bar : bars) out.push_back(fn(bar));
    return out;
}

inline std::vector<float> Closes(const std::vector<CHisDay>& bars) {
    return Field(bars, [](const CHisDay& b) { return b.m_fClose; });
}

inline CParam* NewParam(const char* name, short value) {
    CParam* param = new CParam;
    param->m_strName = name;
    param->m_nDefault = value;
    param->m_nMax = 1000;
    return param;
}

// An indicator with one statement per pair, in order.
inline CIndicator* NewIndicator(const char* name,
                                std::initializer_list<std::pair<const char*, const char*>> lines,
                                short type = 0) {
    CIndicator* indicator = new CIndicator;
    indicator->m_strName = name;
    indicator->m_MainType = type;
    for (const auto& [lineName, expression] : lines)
        indicator->m_arExp.Add(new CExpression(lineName, expression));
    return indicator;
}

// What one evaluated statement left in its line.
struct LineResult {
    bool valid = false;
    int first = 0;
    int end = 0;
    int array = 0;
    std::vector<float> values;
    CString text;
    int style = 0;
};

inline LineResult ReadLine(const CExpression* line, int bars) {
    LineResult r;
    r.valid = line->m_bValid != 0;
    r.first = line->m_nFirst;
    r.end = line->m_nEnd;
    r.array = line->m_bArray;
    if (line->m_pValue) r.values.assign(line->m_pValue, line->m_pValue + bars);
    r.text = line->m_strText;
    r.style = line->m_nStyle;
    return r;
}

// An indicator bound to a copy of the fixture bars (or other bars).
class BoundIndicator {
public:
    explicit BoundIndicator(std::vector<CHisDay> bars = FixtureBars(), LONG stockId = 600000,
                            short period = 1)
        : m_bars(std::move(bars)) {
        m_indicator.m_strName = "T";
        m_indicator.m_nStockId = stockId;
        m_indicator.m_nPeriod = period;
        Bind();
    }

    CIndicator& indicator() { return m_indicator; }
    std::vector<CHisDay>& bars() { return m_bars; }
    int size() const { return static_cast<int>(m_bars.size()); }

    void Bind() {
        m_indicator.m_pBars = m_bars.data();
        m_indicator.m_nBars = static_cast<short>(m_bars.size());
        m_indicator.m_nDataStart = 0;
        m_indicator.m_nDataEnd = static_cast<short>(m_bars.size());
    }

    CExpression* Add(const char* name, const char* expression) {
        CExpression* line = new CExpression(name, expression);
        m_indicator.m_arExp.Add(line);
        return line;
    }

    // Calculates every statement over all bars and returns the line of that name.
    LineResult Calc(const char* name) {
        m_indicator.AllocMem(static_cast<short>(m_bars.size()));
        m_indicator.Change();
        m_indicator.Calc(0, static_cast<short>(m_bars.size()));
        const CExpression* line = m_indicator.Find(name);
        return line ? ReadLine(line, size()) : LineResult{};
    }

    // The error code of one statement text evaluated over [first, last] (by default all
    // bars), with the statements already added as its earlier lines. `result` receives the
    // values when given.
    int Code(const char* expression, LineResult* result = nullptr, int first = 0, int last = -2) {
        CExpression* line = Add("__eval", expression);
        m_indicator.AllocMem(static_cast<short>(m_bars.size()));
        m_indicator.Change();
        // The statements before it are calculated first (Calc also sets the window).
        m_indicator.Calc(0, static_cast<short>(m_bars.size()));
        std::vector<char> buffer(600, '\0');
        std::strncpy(buffer.data(), expression, 599);
        std::vector<float> values(static_cast<size_t>(std::max(size(), 1)), 0.0f);
        short f = static_cast<short>(first);
        short l = static_cast<short>(last == -2 ? size() - 1 : last);
        BYTE mode = 1;
        line->m_strText.Empty();
        const int code = m_indicator.CalExp(buffer.data(), values.data(), f, l, mode, line);
        if (result) {
            result->valid = code == 0;
            result->first = f;
            result->end = l + 1;
            result->array = mode;
            result->values = values;
            result->text = line->m_strText;
            result->style = line->m_nStyle;
        }
        m_indicator.m_arExp.RemoveAt(m_indicator.m_arExp.GetSize() - 1);
        delete line;
        return code;
    }

private:
    std::vector<CHisDay> m_bars;
    CIndicator m_indicator;
};

// Files of the program folder by their Windows-style path.
inline std::filesystem::path Native(const CString& windowsPath) {
    return std::filesystem::path(platform::ToNativePath(windowsPath.GetString()));
}

inline void WriteProgramFile(const CString& windowsPath, std::string_view bytes) {
    const std::filesystem::path path = Native(windowsPath);
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

// The container key the tests configure (the shipped value).
inline void WriteConfigKeys() {
    WriteProgramFile(CString(testsupport::ProgramFolder().string().c_str()) + "/config_keys.ini",
                     "[formulakit]\nIndicatorFileKey=tkw5803\n");
}

// The program's start as the formula dialogs find it: the keys file, an empty user formula
// folder and the registry loaded from it (no user formulas yet), so that a confirmed change is
// written to the user file as the program writes it.
inline void StartWithoutUserFormulas() {
    WriteConfigKeys();
    const std::filesystem::path folder = Native(CString(g_MyExePath) + "defineuser\\indi");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    g_MyInitIndicator();
}

// Float tables compare exactly over a range of bars.
inline void ExpectRange(const std::vector<float>& actual, const std::vector<float>& expected, int first,
                        const char* what) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const size_t k = static_cast<size_t>(first) + i;
        ASSERT_LT(k, actual.size()) << what;
        EXPECT_FLOAT_EQ(actual[k], expected[i]) << what << " at bar " << k;
    }
}

}  // namespace formulatest
