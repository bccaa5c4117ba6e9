#include "src/appstate/FinanceData.h"

#include "src/appstate/FilePaths.h"

#include "platform/core/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

char g_FinanceData_Head[8] = {};
CMap<LONG, LONG, FinanceData_t, const FinanceData_t&> g_MymapFinanceData;
CKlyArray<CPowerData> g_MyPowerArray;

namespace {

constexpr long kHeadSize = 8;
// Look-ups run on the interface thread and on the formula engines' threads alike.
std::atomic<uint64_t> g_powerLookups{0};

// Compares a record's key with a key, either way round (std::equal_range asks both).
struct ByPowerKey {
    bool operator()(const CPowerData& record, LONG key) const { return record.m_lStockID < key; }
    bool operator()(LONG key, const CPowerData& record) const { return key < record.m_lStockID; }
};
constexpr UINT kFinanceBuckets = 1001;

// The finance map starts with the bucket count the loaders reset it to.
[[maybe_unused]] const bool g_financeTableSized = [] {
    g_MymapFinanceData.InitHashTable(kFinanceBuckets);
    return true;
}();

// The bytes after the 8-byte head of a base-data file whose remaining size is a positive
// multiple of recordSize. A file that cannot be opened gives nothing; a file of any other size
// is deleted (a fresh copy is then fetched) and gives nothing.
std::optional<std::string> ReadBaseData(const CString& path, size_t recordSize, char* head) {
    FILE* f = platform::OpenCFile(path, "rb");
    if (!f) return std::nullopt;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    const long n = size - kHeadSize;
    if (size < 0 || n <= 0 || n % static_cast<long>(recordSize) != 0) {
        std::fclose(f);
        DeleteFile(path);
        return std::nullopt;
    }
    std::fseek(f, 0, SEEK_SET);
    char headBytes[kHeadSize];
    std::string body(static_cast<size_t>(n), '\0');
    const bool ok = std::fread(headBytes, 1, kHeadSize, f) == static_cast<size_t>(kHeadSize) &&
                    std::fread(body.data(), 1, body.size(), f) == body.size();
    std::fclose(f);
    if (!ok) return std::nullopt;
    if (head) std::memcpy(head, headBytes, kHeadSize);
    return body;
}

// The integer part of a stored amount, as FormatText prints it (FormatValue reads it in
// thousandths). Numbers beyond the int range are clamped; NaN gives 0.
int IntegerPart(float value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void g_MyRemoveFinance() {
    g_MymapFinanceData.RemoveAll();
    g_MymapFinanceData.InitHashTable(kFinanceBuckets);
}

void g_MyLoadFinance() {
    g_MyRemoveFinance();
    const std::optional<std::string> body =
        ReadBaseData(g_MyGetFilePath(FILE_FINANCE), sizeof(FinanceData_t), g_FinanceData_Head);
    if (!body) return;
    const size_t count = body->size() / sizeof(FinanceData_t);
    for (size_t i = 0; i < count; ++i) {
        FinanceData_t row;
        std::memcpy(&row, body->data() + i * sizeof(FinanceData_t), sizeof(row));
        g_MymapFinanceData.SetAt(row.m_lStockID, row);
    }
}

void g_MyLoadPower() {
    g_MyPowerArray.RemoveAll();
    const std::optional<std::string> body =
        ReadBaseData(g_MyGetFilePath(FILE_POWER), sizeof(CPowerData), nullptr);
    if (!body) return;
    const size_t count = body->size() / sizeof(CPowerData);
    std::vector<CPowerData> records(count);
    std::memcpy(records.data(), body->data(), count * sizeof(CPowerData));
    for (CPowerData& r : records) r.m_fBonus = r.m_fBonus + r.m_fExtraBonus;

    // Adding in key order appends each record after one comparison; a stable sort keeps the
    // file order among equal records, so the one the sorted insertion keeps is still the
    // first of the file. An unsorted file thus costs no quadratic insertion.
    std::stable_sort(records.begin(), records.end());
    g_MyPowerArray.SetSize(0, static_cast<INT_PTR>(count));
    for (const CPowerData& r : records) g_MyPowerArray.Add(r);
}

void g_MyRemovePower() {}

void g_MyLoadPowerById(CKlyArray<CPowerData>& records, LONG stockId) {
    records.RemoveAll();
    for (const CPowerData& r : appstate::PowerRecordsOf(stockId)) records.Add(r);
}

namespace appstate {

std::span<const CPowerData> PowerRecordsOf(LONG key) {
    g_powerLookups.fetch_add(1, std::memory_order_relaxed);
    const CPowerData* first = g_MyPowerArray.GetData();
    if (!first) return {};
    const CPowerData* last = first + g_MyPowerArray.GetSize();
    const auto [from, to] = std::equal_range(first, last, key, ByPowerKey{});
    return {from, to};
}

uint64_t PowerLookupCount() {
    return g_powerLookups.load(std::memory_order_relaxed);
}

}  // namespace appstate

float CPowerData::AdjustPrice(float price) const {
    float p = price;
    if (m_fCash > 0) p = p - m_fCash / 10;
    if (m_fBonus > 0) p = p / (1 + m_fBonus / 10);
    if (m_fRights > 0 && m_fRightsPrice > 0) {
        const float s = m_fRights / 10;
        p = (m_fRightsPrice / 10 * s + p) / (s + 1);
    }
    return p;
}

CString CPowerData::FormatValue(int thousandths) {
    CString text;
    const int v = thousandths;
    if (v <= 0) return text;
    if (v % 1000 == 0) {
        text.Format("%ld", static_cast<LONG>(v / 1000));
        return text;
    }
    const double x = v / 1000.0;
    if (v % 100 == 0)
        text.Format("%.1f", x);
    else if (v % 10 == 0)
        text.Format("%.2f", x);
    else
        text.Format("%.3f", x);
    return text;
}

CString CPowerData::FormatText() const {
    // The notes read each stored amount's integer part in thousandths (a stored cash dividend of
    // 1500 prints as 1.5), the rights price included, whereas AdjustPrice takes the same numbers
    // as amounts per 10 shares: both keep the forms the ex-rights files are made for.
    CString text;
    text.Format("%04ld/%02ld/%02ld(每十股", m_lDate / 10000, m_lDate % 10000 / 100, m_lDate % 100);
    bool any = false;
    if (m_fCash > 0) {
        text += "红利" + FormatValue(IntegerPart(m_fCash)) + "元";
        any = true;
    }
    if (m_fBonus > 0) {
        if (any) text += ",";
        text += "送" + FormatValue(IntegerPart(m_fBonus)) + "股";
        any = true;
    }
    if (m_fRights > 0 && m_fRightsPrice > 0) {
        if (any) text += ",";
        text += "配" + FormatValue(IntegerPart(m_fRights)) + "股,配股价" +
                FormatValue(IntegerPart(m_fRightsPrice)) + "元";
    }
    text += ")";
    return text;
}
