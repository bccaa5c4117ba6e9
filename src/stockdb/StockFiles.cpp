// Local market-data files of a stock: their paths under the program folder, the writers with
// their merges, the readers, and the 1203-byte stock record.
//
// Files are read whole and replaced whole; a replaced file is written to a temporary file in
// the same folder and renamed over the old one, so readers on other threads see either the old
// or the new file. Only whole records are read or merged.

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/RecordMerge.h"
#include "src/stockdb/Stock.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"

#include "platform/core/File.h"
#include "platform/core/FileRecord.h"
#include "platform/core/FileSystem.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

// Folder naming of a market: "sh", "sz", then the Hong Kong and default names of the file kind.
CString MarketFolder(signed char market, const char* hongKong = "hk") {
    switch (market) {
        case 0:
            return "sh";
        case 1:
            return "sz";
        case 2:
            return hongKong;
        default:
            return "other";
    }
}

// program folder + "data\" + kind + "\" + market folder + "\" + name
CString DataPath(const char* kind, const CString& market, const CString& name) {
    // Nothing is put between the program folder and "data\", so g_MyExePath has to end with a
    // backslash itself.
    return CString(g_MyExePath) + "data\\" + kind + "\\" + market + "\\" + name;
}

// Picks the folder of an extended finance file by its index. Outside 0 to 3 the result is null,
// which the three GetExternFunDay path functions turn into an empty path. The texts are folder
// names on disk, so a changed text no longer finds files stored under the old one.
const char* ExtendedFinanceKind(int j) {
    switch (j) {
        case 0:
            return "成长性";
        case 1:
            return "股东人数";
        case 2:
            return "健壮性";
        case 3:
            return "盈利能力";
        default:
            return nullptr;
    }
}

// ---- record keys of the merges (compared as 64-bit numbers) ----

// (first key, second key) of a big order, in lexicographic order.
long long BigBarKey(const char* record) {
    // The keys are copied out because a record inside a byte buffer need not be aligned for a
    // LONG.
    LONG k1;
    LONG k2;
    std::memcpy(&k1, record, sizeof(k1));
    std::memcpy(&k2, record + 4, sizeof(k2));
    // Adding 2^31 moves the second key into 0 to 4294967295, so it never carries into the first
    // key's part and negative values still sort below positive ones. Keys (0, 2147483647) give
    // 4294967295 and (1, -2147483648) give 4294967296, the next number. The full range of both
    // keys fits a signed 64-bit number exactly.
    return static_cast<long long>(k1) * 0x100000000LL + (static_cast<long long>(k2) + 0x80000000LL);
}

// Merges new records into the file at path (MergeRecords). A missing file, or one without a
// whole record, is replaced by the new records. fresh holds whole records only.
void MergeIntoFile(const char* path, std::string_view fresh, size_t size, stockdb::detail::RecordKeyFn key) {
    // Without one whole new record the old file stays as it is, rather than being replaced by
    // nothing.
    if (fresh.size() < size) return;
    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(path);
    if (!file || file->size() < size) {
        stockdb::detail::ReplaceFileBytes(path, fresh);
        return;
    }
    // A partial tail of the old file is dropped.
    const std::string_view old(file->data(), file->size() / size * size);
    stockdb::detail::ReplaceFileBytes(path, stockdb::detail::MergeRecords(old, fresh, size, key));
}

// The whole records of data[0, length).
std::string_view WholeRecords(const char* data, int length, size_t size) {
    // The sign is tested before the cast, since a negative length would become a huge size_t. With
    // 40-byte records, a length of 100 gives a view of 80 bytes. The view does not own the data,
    // so the buffer must outlive it.
    if (!data || length <= 0) return {};
    return std::string_view(data, static_cast<size_t>(length) / size * size);
}

}  // namespace

// ---------------------------------------------------------------------------- paths

CString CStock::GetDayFilePath() const {
    return DataPath("day", MarketFolder(m_cMarket), GetString() + ".day");
}
CString CStock::GetExtDayFilePath() const {
    return DataPath("dayext", MarketFolder(m_cMarket), GetString() + ".dex");
}
CString CStock::GetMin5FilePath() const {
    return DataPath("mimnute5", MarketFolder(m_cMarket), GetString() + ".5mn");
}
CString CStock::GetMinuteFilePath() const {
    return DataPath("mimnute", MarketFolder(m_cMarket), GetString() + ".hmn");
}
CString CStock::GetReplayFilePath() const {
    return DataPath("replay", MarketFolder(m_cMarket), GetString() + ".dat");
}
// For market 2 this file lies in "ah", whereas the day file of the same stock lies in "hk". The
// trade list, history and bargain paths below do the same; the other markets keep their usual
// folders.
CString CStock::GetBigBarFilePath() const {
    return DataPath("biglist", MarketFolder(m_cMarket, "ah"), GetString() + ".dat");
}
CString CStock::GetTradeListFilePath() const {
    return DataPath("TradeList", MarketFolder(m_cMarket, "ah"), GetString() + ".dat");
}
CString CStock::GetHisBarFilePath() const {
    return DataPath("TradeListh", MarketFolder(m_cMarket, "ah"), GetString() + ".dat");
}
CString CStock::GetBargainFilePath() const {
    return DataPath("Bargain", MarketFolder(m_cMarket, "ah"), GetString() + ".dat");
}
CString CStock::GetPVBarFilePath() const {
    return DataPath("pvbar", MarketFolder(m_cMarket), GetString() + ".dat");
}
CString CStock::GetStaticTxtFilePath() const {
    return DataPath("news\\static", MarketFolder(m_cMarket), GetString() + ".txt");
}
// Shares its folder with the static text file; the extension alone keeps the two apart.
CString CStock::GetMyFilePath() const {
    return DataPath("news\\static", MarketFolder(m_cMarket), GetString() + ".pdf");
}
CString CStock::GetF10FilePath() const {
    return DataPath("f10", MarketFolder(m_cMarket), GetString() + ".f10");
}

CString CStock::GetToolFilePath(int n) const {
    CString name;
    // The number becomes part of the extension, so n = 3 gives the code followed by ".td3". It is
    // not range-checked. %s needs a plain character pointer, hence the second GetString call.
    name.Format("%s.td%d", GetString().GetString(), n);
    return DataPath("drawtool", MarketFolder(m_cMarket), name);
}

CString CStock::GetOptInfoFilePathLocal() const {
    return DataPath("optimize", MarketFolder(m_cMarket), GetString() + ".opt");
}
// Remote paths start at "newhqdata" instead of the program folder, and their middle folders can
// differ from the local ones, here "data\info\optimize" against "data\optimize".
CString CStock::GetOptInfoFilePathRemote() const {
    return "newhqdata\\data\\info\\optimize\\" + MarketFolder(m_cMarket) + "\\" + GetString() + ".opt";
}
CString CStock::GetSysToolFilePathLocal() const {
    return DataPath("drawtoolsys", MarketFolder(m_cMarket), GetString() + ".td1");
}
CString CStock::GetSysToolFilePathRemote() const {
    return "newhqdata\\data\\drawtoolsys\\" + MarketFolder(m_cMarket) + "\\" + GetString() + ".td1";
}

CString CStock::GetExternFunDayFilePath(int j) const {
    const char* kind = ExtendedFinanceKind(j);
    // Callers have to test for an empty path: an unknown index is reported in no other way.
    if (!kind) return CString();
    return DataPath(CString("infofile\\") + kind, MarketFolder(m_cMarket), GetString() + ".day");
}
CString CStock::GetExternFunDayFilePathLocal(int j) const {
    const char* kind = ExtendedFinanceKind(j);
    if (!kind) return CString();
    return DataPath(CString("infofile\\") + kind, MarketFolder(m_cMarket), GetString() + ".dat");
}
CString CStock::GetExternFunDayFilePathRemote(int j) const {
    const char* kind = ExtendedFinanceKind(j);
    if (!kind) return CString();
    return CString("newhqdata\\data\\info\\block\\") + kind + "\\" + MarketFolder(m_cMarket) + "\\" +
           GetString() + ".dat";
}

CString CStock::GetTradelogFile(int t) const {
    const char* extension = t == 1 ? ".idx" : t == 2 ? ".dat" : nullptr;
    if (!extension) return CString();
    // The market numbers are matched here and not through MarketFolder: 9 selects "hk", and 2
    // falls through to "other".
    CString market = "other";
    if (m_cMarket == 1)
        market = "sz";
    else if (m_cMarket == 0)
        market = "sh";
    else if (m_cMarket == 9)
        market = "hk";
    return DataPath("tradelog", market, GetString() + extension);
}

// ---------------------------------------------------------------------------- writers

void CStock::SaveDay(const char* path, const CHisDay* bars, short n) {
    // Empty input leaves the existing file in place. Otherwise the bars replace the whole file
    // without a merge, so the caller must pass the full history.
    if (!bars || n <= 0) return;
    stockdb::detail::ReplaceFileBytes(path, std::string_view(reinterpret_cast<const char*>(bars),
                                                             static_cast<size_t>(n) * sizeof(CHisDay)));
}

void CStock::SaveDayEx(const char* path, const char* data, int length) {
    // Stricter than the other merging writers: 100 bytes are refused outright here, while
    // SaveMin5DataEx would merge the first 80.
    if (!data || length < stockdb::kHisDaySize || length % stockdb::kHisDaySize != 0) return;
    MergeIntoFile(path, WholeRecords(data, length, stockdb::kHisDaySize), stockdb::kHisDaySize,
                  stockdb::detail::SignedRecordKey);
}

void CStock::SaveExtDay(const char* path, const char* data, int length) {
    if (!data || length < stockdb::kExtDaySize) return;
    MergeIntoFile(path, WholeRecords(data, length, stockdb::kExtDaySize), stockdb::kExtDaySize,
                  stockdb::detail::UnsignedRecordKey);
}

// Stores the bytes as given, without merging or trimming to whole records. A length of 0 is
// accepted, even with null data, and replaces the file with an empty one.
void CStock::SaveMin5Data(const char* path, const char* data, int length) {
    if (length < 0 || (!data && length > 0)) return;
    stockdb::detail::ReplaceFileBytes(path, std::string_view(data ? data : "", static_cast<size_t>(length)));
}

void CStock::SaveMin5DataEx(const char* path, const char* data, int length) {
    if (!data || length < stockdb::kHisDaySize) return;
    // Minute stamps need the unsigned key. 2201040935 exceeds 2147483647, so read as signed it
    // would be negative and sort before 2112311500.
    MergeIntoFile(path, WholeRecords(data, length, stockdb::kHisDaySize), stockdb::kHisDaySize,
                  stockdb::detail::UnsignedRecordKey);
}

// Merges into the file but leaves m_mapBigBar alone; sums already loaded change only when
// LoadBigBar is called with a nonzero reload.
void CStock::SaveBigBar(const CBigBar* orders, int n) {
    if (!orders || n <= 0) return;
    MergeIntoFile(
        GetBigBarFilePath(),
        std::string_view(reinterpret_cast<const char*>(orders), static_cast<size_t>(n) * sizeof(CBigBar)),
        sizeof(CBigBar), BigBarKey);
}

// ---------------------------------------------------------------------------- stock record

namespace {

// Save and Load copy these numbers with memcpy and no byte swapping, which matches the file only
// if this holds.
static_assert(platform::LittleEndianFileRecord<LONG> && platform::LittleEndianFileRecord<float> &&
                  platform::LittleEndianFileRecord<DWORD>,
              "the stock record's numbers are copied as the little-endian file holds them");

// Offsets inside the 1203-byte stock record.
constexpr int kRecMarket = 0;
// The code starts at an odd offset, so it has to be copied bytewise rather than read through a
// LONG pointer.
constexpr int kRecCode = 1;
// The name has 22 bytes, up to kRecValues at 27. Save and Load copy sizeof the member, so resizing
// an array member means moving the offsets after it; the assertion below checks the end of the
// record only.
constexpr int kRecName = 5;
constexpr int kRecValues = 27;
constexpr int kRecExtra = 827;
constexpr int kRecInfo = 847;
constexpr int kRecMemo = 947;
static_assert(kRecMemo + 256 == stockdb::kStockRecordSize, "stock record layout");

}  // namespace

BOOL CStock::Save(CFile& file) {
    // Zeroed first, so bytes that no field fills reach the file as 0 and not as stack contents.
    char record[stockdb::kStockRecordSize] = {};
    record[kRecMarket] = static_cast<char>(m_cMarket);
    std::memcpy(record + kRecCode, &m_lCode, 4);
    std::memcpy(record + kRecName, m_szName, sizeof(m_szName));
    std::memcpy(record + kRecValues, m_fValue, sizeof(m_fValue));
    std::memcpy(record + kRecExtra, m_dwExtra, sizeof(m_dwExtra));
    g_MyString2Buf(record + kRecInfo, m_strInfo, 100);
    g_MyString2Buf(record + kRecMemo, m_strMemo, 256);
    try {
        // Written at the current file position in one call, so successive stocks lie back to back.
        // CFile reports errors by throwing a pointer, which the handler must release with Delete.
        file.Write(record, sizeof(record));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CStock::Load(CFile& file) {
    char record[stockdb::kStockRecordSize];
    UINT got = 0;
    try {
        got = file.Read(record, sizeof(record));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // A short read, including the one at the end of the file, returns before any member is
    // changed. The caller cannot tell the end of the list from a read error.
    if (got != sizeof(record)) return FALSE;
    m_cMarket = static_cast<signed char>(record[kRecMarket]);
    std::memcpy(&m_lCode, record + kRecCode, 4);
    std::memcpy(m_szName, record + kRecName, sizeof(m_szName));
    std::memcpy(m_fValue, record + kRecValues, sizeof(m_fValue));
    std::memcpy(m_dwExtra, record + kRecExtra, sizeof(m_dwExtra));
    m_strInfo = g_MyBuf2String(record + kRecInfo, 100);
    m_strMemo = g_MyBuf2String(record + kRecMemo, 256);
    // The spellings are not part of the record. MakePY derives them from m_szName, so it has to
    // run after the name is copied.
    MakePY();
    Stock2Group();
    return TRUE;
}

// ---------------------------------------------------------------------------- readers

CExtDay* CStock::GetExtDay(int* count) {
    // Cleared first, so every null return below comes with a count of 0.
    if (count) *count = 0;
    const CString path = GetExtDayFilePath();
    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(path);
    if (!file) return nullptr;
    // Unlike GetDay, this reader rejects a partial tail: 520 bytes are two records, 530 bytes cost
    // the file.
    if (file->size() % sizeof(CExtDay) != 0) {
        DeleteFile(path);  // damaged: a fresh copy is downloaded
        return nullptr;
    }
    const size_t n = file->size() / sizeof(CExtDay);
    // An empty file passes the remainder test and is kept, but yields no array.
    if (n == 0) return nullptr;
    // The caller owns the array and frees it with delete[].
    CExtDay* days = new (std::nothrow) CExtDay[n];
    if (!days) return nullptr;
    std::memcpy(days, file->data(), n * sizeof(CExtDay));
    if (count) *count = static_cast<int>(n);
    return days;
}

void CStock::LoadBigBar(int reload) {
    if (m_bBigBarLoaded && !reload) return;
    // The loop adds to the sums present, so without this a reload would count every order twice.
    if (reload) m_mapBigBar.RemoveAll();
    if (const std::optional<std::string> file = stockdb::detail::ReadFileBytes(GetBigBarFilePath())) {
        const size_t n = file->size() / sizeof(CBigBar);
        for (size_t i = 0; i < n; ++i) {
            CBigBar bar;
            std::memcpy(&bar, file->data() + i * sizeof(CBigBar), sizeof(bar));
            // Looking up a new key creates its entry with zero sums, so a key whose orders all
            // have direction 0 is still present. For one key, amounts 100, 50 and 30 with
            // directions 1, -1 and 0 give buy 100 and sell 50.
            s_BigBarValue& sums = m_mapBigBar[bar.m_lKey1];
            if (bar.m_cDirection > 0)
                sums.m_dBuy += bar.m_fAmount;
            else if (bar.m_cDirection < 0)
                sums.m_dSell += bar.m_fAmount;
        }
    }
    // Set even when the file could not be read, so later calls do not try the disk again unless
    // reload is nonzero.
    m_bBigBarLoaded = 1;
}

// Splits text into lines at line ends and at a byte limit, keeping double-byte characters whole.
// The lines are appended; what the array already holds stays.
void CStock::Txt2Line(CStringArray& lines, const char* text, LONG length) {
    constexpr int kLineBytes = 73;
    if (!text || length <= 0) return;
    std::string line;
    bool trailNext = false;  // the next byte is the second byte of a double-byte character
    auto flush = [&] {
        if (!line.empty()) lines.Add(CString(line));
        line.clear();
    };
    for (LONG i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The byte after a lead byte is its trail byte, also in the ASCII range (0x40-0x7E);
        // a lead byte followed by no possible trail byte stands alone.
        const bool isTrail = trailNext && b >= 0x40 && b != 0x7F && b != 0xFF;
        trailNext = false;
        if (isTrail) {
            line += static_cast<char>(b);
        } else if (b == '\r' || b == '\n') {
            flush();  // runs of line ends make no empty lines
            continue;
        } else if (b == 0) {
            // Zero bytes are dropped and do not end the text; length alone does.
            continue;
        } else if (b == '\t') {
            line += "    ";
        } else {
            line += static_cast<char>(b);
            trailNext = b >= 0x81 && b <= 0xFE;
        }
        // The limit waits for a pending trail byte. After 72 bytes a lead byte makes 73, but the
        // line is held until the trail byte makes it 74. A line end right after such a break adds
        // nothing, because the line is already empty.
        if (!trailNext && line.size() >= kLineBytes) flush();
    }
    // Adds the last line when the text does not finish with a line end.
    flush();
}

CHisDay* CStock::GetDay() {
    // The day files have no head: the newest record is the last whole one.
    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(GetDayFilePath());
    if (!file || file->size() < sizeof(CHisDay)) return nullptr;
    const size_t n = file->size() / sizeof(CHisDay);
    // The caller frees the bar with delete. For a file of 100 bytes n is 2, and bytes 40 to 79 are
    // copied.
    CHisDay* day = new (std::nothrow) CHisDay;
    if (day) std::memcpy(day, file->data() + (n - 1) * sizeof(CHisDay), sizeof(CHisDay));
    return day;
}
