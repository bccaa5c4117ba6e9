/*
 * Gives the pool tests a known starting state and the data they feed in. SetUp resets the
 * process-wide state (time zone, stock table, colours, trading date, cached pool file, sort states
 * and the two shared filters), then adds a few blocks and stocks linked by industry id. The
 * helpers build pool files in host byte order and server-style replies in big-endian order, and
 * write files at the paths the program itself uses. Since that state outlives a test, SetUp clears
 * it before filling it again.
 */
#include "PoolFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/StockStyleCache.h"
#include "src/blocksets/Group.h"
#include "src/pickpool/OptPoolBlockList.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/PoolFilter.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <bit>
#include <cstring>
#include <filesystem>

namespace pooltest {

namespace {
std::filesystem::path NativeOf(const CString& windowsPath) {
    return std::filesystem::path(platform::ToNativePath(windowsPath.GetString()));
}
}  // namespace

// The id holds the market in front of a six-digit code: 9393001 splits into market 9 and code
// 393001. The returned pointer is looked up in the table after the insertion, so callers change
// the entry that the program will find.
CStock* AddStock(int32_t id, const char* name, DWORD type) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    // Assigned after Init, so the type asked for stands whatever Init leaves there.
    stock->m_dwType = type;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// The fractions in daysLong and longShort are there to show truncation: 3.7 has to arrive in a row
// as 3.
PoolStockRecord Record(int32_t id, int32_t date, int32_t time, float longShort) {
    PoolStockRecord r{};
    r.stockId = id;
    r.selectDate = date;
    r.selectTime = time;
    r.daysLong = 3.7f;
    r.profit = 1.25f;
    // Above 16777216 a float moves in steps of 2, so an odd date such as 20140307 would come back
    // changed.
    r.hotDate = 20140306.0f;  // dates travel as floats: even ones are exact here
    r.orgCount = 2.0f;
    r.orgDate = 20140304.0f;
    r.longShort = longShort;
    r.stage = 4.0f;
    return r;
}

// The header is two 4-byte integers, date then time, followed by the records as they lie in
// memory. With no records the result is just the 8 header bytes, which is still a whole file.
std::string PoolFileBytes(int32_t date, int32_t time, const std::vector<PoolStockRecord>& records) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &date, 4);
    std::memcpy(bytes.data() + 4, &time, 4);
    for (const PoolStockRecord& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return bytes;
}

void WritePoolFile(const std::string& bytes) {
    const auto path = NativeOf(PoolStockFile::GetLocalPath());
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteBytes(path, bytes);
}

// Removing a file that does not exist is no error, so this can be called without checking first.
void RemovePoolFile() {
    std::filesystem::remove(NativeOf(PoolStockFile::GetLocalPath()));
}

// Writes the highest byte first: Be(258, 2) gives the bytes 1 and 2. Bits above the width are
// dropped, and the width must not exceed 8.
std::string Be(int64_t v, int width) {
    std::string s(static_cast<size_t>(width), '\0');
    for (int i = 0; i < width; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * (width - 1 - i))) & 0xFF);
    return s;
}
std::string BeF(float v) {
    return Be(std::bit_cast<uint32_t>(v), 4);
}

// The header takes 9 bytes and holds the row count twice, then the field count. Rows follow as a
// 4-byte id and 4 bytes per value, so two rows of three values make 41 bytes. The caller must keep
// fields equal to the number of values in the rows, as nothing here compares them.
std::string ValuesReply(const std::vector<ReplyRow>& rows, int fields) {
    std::string s = Be(0, 1) + Be(static_cast<int64_t>(rows.size()), 2) + Be(0, 2) +
                    Be(static_cast<int64_t>(rows.size()), 2) + Be(fields, 2);
    for (const ReplyRow& row : rows) {
        s += Be(row.id, 4);
        for (float v : row.values) s += BeF(v);
    }
    return s;
}

void WriteBlock(const char* className, const char* groupName, const std::vector<int32_t>& ids) {
    CDWordArray list;
    for (int32_t id : ids) list.Add(static_cast<DWORD>(id));
    // The class is created first because the group is then placed in it by name.
    CGroup::CreateClass(className);
    CGroup::CreateGroup(className, groupName, list);
}

void PoolFixture::SetUp() {
    ChildViewFixture::SetUp();
    // A failed assertion returns from SetUp at once, so the view is not used below unless it was
    // made.
    ASSERT_TRUE(MakeView(RECT{0, 0, 800, 600}));
    view->CreateFonts();
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    appstate::InitExePath();
    g_MyRemoveStocks();
    // The greys run from 40 to 229, so the sums stay within a colour byte; the entries set
    // afterwards replace some of them.
    for (int i = 0; i < 64; ++i) g_MyUiColor[i] = RGB(40 + i * 3, 40 + i * 3, 40 + i * 3);
    g_MyUiColor[0] = RGB(0, 0, 0);
    g_MyUiColor[2] = RGB(255, 255, 0);
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(0, 200, 0);
    g_MyUiColor[5] = RGB(220, 220, 220);
    g_MyUiColor[9] = RGB(230, 230, 120);
    g_MyUiColor[10] = RGB(200, 200, 200);
    g_MyUiColor[13] = RGB(90, 110, 150);
    g_MyUiColor[14] = RGB(120, 200, 255);
    g_MyCurTradeDate = kTradeDate;
    // Deleted and made again, so groups written by an earlier test are gone while the directory
    // itself exists.
    std::filesystem::remove_all(NativeOf(g_MyGetFilePath(FILE_GROUP_DIR)));
    std::filesystem::create_directories(NativeOf(g_MyGetFilePath(FILE_GROUP_DIR)));
    std::filesystem::create_directories(NativeOf(CString(g_MyExePath) + "defineuser\\autostock"));
    std::filesystem::remove_all(NativeOf(CString(g_MyExePath) + "tmpfile"));

    AddStock(kBankBlock, "银行", STOCK_INDUSTRY_INDEX);
    AddStock(kSteelBlock, "钢铁", STOCK_INDUSTRY_INDEX);
    AddStock(9393003, "汽车", STOCK_INDUSTRY_INDEX);
    AddStock(kReformBlock, "金融改革", STOCK_CONCEPT_INDEX);
    AddStock(kNewEnergy, "新能源", STOCK_CONCEPT_INDEX);
    AddStock(kBank, "招商银行", STOCK_SH_A)->m_lIndustryID = kBankBlock;
    AddStock(kSteel, "宝钢股份", STOCK_SH_A)->m_lIndustryID = kSteelBlock;
    AddStock(kMotor, "长安汽车", STOCK_SZ_A)->m_lIndustryID = 9393003;
    AddStock(kIndex, "上证指数", STOCK_SH_INDEX);
    AddStock(kFund, "50ETF", STOCK_SH_FUND);

    RemovePoolFile();
    // The loaded records would outlive the deleted file, so the cache has to be cleared as well.
    PoolStockFile::Instance().Clear();
    pickpool::DetailSort() = pickpool::DetailSortState{};
    pickpool::BlockListSort() = pickpool::BlockSortState{};
    // TearDown leaves the filter files in place, so they are removed here, and the shared filters
    // are emptied in memory too.
    for (PoolFilter* f : {&g_PoolFilterUser(), &g_PoolFilterAuto()}) {
        std::filesystem::remove(NativeOf(f->GetFilePath()));
        f->Reset();
        f->industryIds.clear();
        f->conceptIds.clear();
    }
}

void PoolFixture::TearDown() {
    RemovePoolFile();
    PoolStockFile::Instance().Clear();
    g_MyRemoveStocks();
    ChildViewFixture::TearDown();
}

}  // namespace pooltest
