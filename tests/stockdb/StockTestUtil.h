#pragma once
// Helpers of the stock-table tests: stocks and records built in memory, files of the program
// folder written and read through their Windows-style paths.

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CString.h"
#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace stocktest {

// A stock that is not in the table (the caller owns it).
inline CStock* NewStock(signed char market, LONG code, const char* name = "") {
    CStock* stock = new CStock;
    stock->m_cMarket = market;
    stock->m_lCode = code;
    stock->SetName(name);
    stock->Init();
    return stock;
}

inline CHisDay Bar(LONG date, float open, float high, float low, float close, float amount = 1000,
                   float volume = 100, float preClose = 0) {
    CHisDay bar{};
    bar.m_lDate = date;
    bar.m_fOpen = open;
    bar.m_fHigh = high;
    bar.m_fLow = low;
    bar.m_fClose = close;
    bar.m_fAmount = amount;
    bar.m_fVolume = volume;
    bar.m_fPreClose = preClose;
    return bar;
}

// A bar that only carries its key (date or minute stamp) and a tag in the close.
inline CHisDay KeyBar(LONG key, float tag) {
    return Bar(key, 1, 1, 1, tag);
}

template <class T>
std::string Bytes(const std::vector<T>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T));
}

template <class T>
std::vector<T> Records(std::string_view bytes) {
    std::vector<T> out(bytes.size() / sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

inline std::filesystem::path Native(const CString& windowsPath) {
    return std::filesystem::path(platform::ToNativePath(windowsPath.GetString()));
}

inline void WriteFile(const CString& windowsPath, std::string_view bytes) {
    const std::filesystem::path path = Native(windowsPath);
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

inline bool Exists(const CString& windowsPath) {
    return std::filesystem::exists(Native(windowsPath));
}

inline std::string ReadFile(const CString& windowsPath) {
    return testsupport::ReadBytes(Native(windowsPath));
}

inline void RemoveFile(const CString& windowsPath) {
    std::error_code ec;
    std::filesystem::remove(Native(windowsPath), ec);
}

// Gives each test an empty stock table and leaves one behind.
class StockTableTest : public testing::Test {
protected:
    void SetUp() override { g_MyRemoveStocks(); }
    void TearDown() override { g_MyRemoveStocks(); }
};

}  // namespace stocktest
