#include "StockTestUtil.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/File.h"

#include <memory>

namespace {

using stocktest::Bar;
using stocktest::Bytes;
using stocktest::KeyBar;
using stocktest::NewStock;
using stocktest::Records;

std::unique_ptr<CStock> StockFilesTestMake(signed char market, LONG code, const char* name = "") {
    return std::unique_ptr<CStock>(NewStock(market, code, name));
}

TEST(StockPathTest, PathsUnderTheProgramFolder) {
    const CString home(g_MyExePath);
    auto sh = StockFilesTestMake(0, 600000);
    auto sz = StockFilesTestMake(1, 1);
    auto hk = StockFilesTestMake(2, 5);
    auto sector = StockFilesTestMake(9, 393001);
    struct Case {
        CString path;
        const char* expected;  // after the program folder
    };
    const Case cases[] = {
        {sh->GetDayFilePath(), "data\\day\\sh\\600000.day"},
        {sector->GetDayFilePath(), "data\\day\\other\\393001.day"},
        {hk->GetDayFilePath(), "data\\day\\hk\\000005.day"},
        {sz->GetExtDayFilePath(), "data\\dayext\\sz\\000001.dex"},
        {sh->GetMin5FilePath(), "data\\mimnute5\\sh\\600000.5mn"},
        {sh->GetMinuteFilePath(), "data\\mimnute\\sh\\600000.hmn"},
        {sz->GetReplayFilePath(), "data\\replay\\sz\\000001.dat"},
        {hk->GetBigBarFilePath(), "data\\biglist\\ah\\000005.dat"},
        {hk->GetTradeListFilePath(), "data\\TradeList\\ah\\000005.dat"},
        {sh->GetHisBarFilePath(), "data\\TradeListh\\sh\\600000.dat"},
        {sector->GetBargainFilePath(), "data\\Bargain\\other\\393001.dat"},
        {sh->GetPVBarFilePath(), "data\\pvbar\\sh\\600000.dat"},
        {sh->GetStaticTxtFilePath(), "data\\news\\static\\sh\\600000.txt"},
        {sh->GetMyFilePath(), "data\\news\\static\\sh\\600000.pdf"},
        {sz->GetF10FilePath(), "data\\f10\\sz\\000001.f10"},
        {sh->GetToolFilePath(3), "data\\drawtool\\sh\\600000.td3"},
        {sh->GetOptInfoFilePathLocal(), "data\\optimize\\sh\\600000.opt"},
        {sh->GetSysToolFilePathLocal(), "data\\drawtoolsys\\sh\\600000.td1"},
        {sh->GetExternFunDayFilePath(0), "data\\infofile\\成长性\\sh\\600000.day"},
        {sz->GetExternFunDayFilePathLocal(3), "data\\infofile\\盈利能力\\sz\\000001.dat"},
        {sz->GetTradelogFile(1), "data\\tradelog\\sz\\000001.idx"},
        {sector->GetTradelogFile(2), "data\\tradelog\\hk\\393001.dat"},
        {hk->GetTradelogFile(2), "data\\tradelog\\other\\000005.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, home + c.expected);

    EXPECT_EQ(sh->GetOptInfoFilePathRemote(), CString("newhqdata\\data\\info\\optimize\\sh\\600000.opt"));
    EXPECT_EQ(sh->GetSysToolFilePathRemote(), CString("newhqdata\\data\\drawtoolsys\\sh\\600000.td1"));
    EXPECT_EQ(sh->GetExternFunDayFilePathRemote(1),
              CString("newhqdata\\data\\info\\block\\股东人数\\sh\\600000.dat"));
    EXPECT_TRUE(sh->GetTradelogFile(3).IsEmpty());
    EXPECT_TRUE(sh->GetExternFunDayFilePath(4).IsEmpty());
    EXPECT_TRUE(sh->GetExternFunDayFilePathLocal(-1).IsEmpty());
}

class MergeTest : public testing::Test {
protected:
    void SetUp() override {
        m_stock = StockFilesTestMake(0, 600000, "浦发银行");
        m_path = m_stock->GetDayFilePath();
        stocktest::RemoveFile(m_path);
    }
    void TearDown() override { stocktest::RemoveFile(m_path); }

    // Keys of the records in the file, with the tags of their closes.
    std::vector<std::pair<LONG, float>> FileKeys() const {
        std::vector<std::pair<LONG, float>> keys;
        for (const CHisDay& d : Records<CHisDay>(stocktest::ReadFile(m_path)))
            keys.emplace_back(d.m_lDate, d.m_fClose);
        return keys;
    }

    static std::vector<CHisDay> Days(std::initializer_list<LONG> dates, float tag) {
        std::vector<CHisDay> out;
        for (LONG d : dates) out.push_back(KeyBar(d, tag));
        return out;
    }

    std::unique_ptr<CStock> m_stock;
    CString m_path;
};

TEST_F(MergeTest, NewRecordsReplaceTheirRangeAndKeepTheRest) {
    using K = std::vector<std::pair<LONG, float>>;
    struct Case {
        const char* what;
        std::vector<CHisDay> fresh;
        K expected;
    };
    const std::vector<CHisDay> local = Days({20240101, 20240301, 20240401, 20240415, 20240501, 20240630}, 1);
    const Case cases[] = {
        {"inside", Days({20240401, 20240410, 20240415}, 2),
         K{{20240101, 1},
           {20240301, 1},
           {20240401, 2},
           {20240410, 2},
           {20240415, 2},
           {20240501, 1},
           {20240630, 1}}},
        {"inside, between old dates", Days({20240302, 20240402}, 2),
         K{{20240101, 1},
           {20240301, 1},
           {20240302, 2},
           {20240402, 2},
           {20240415, 1},
           {20240501, 1},
           {20240630, 1}}},
        {"after", Days({20240701, 20240702}, 2),
         K{{20240101, 1},
           {20240301, 1},
           {20240401, 1},
           {20240415, 1},
           {20240501, 1},
           {20240630, 1},
           {20240701, 2},
           {20240702, 2}}},
        {"before", Days({20231201}, 2),
         K{{20231201, 2},
           {20240101, 1},
           {20240301, 1},
           {20240401, 1},
           {20240415, 1},
           {20240501, 1},
           {20240630, 1}}},
        {"covering", Days({20231201, 20250101}, 2), K{{20231201, 2}, {20250101, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stocktest::WriteFile(m_path, Bytes(local));
        const std::string fresh = Bytes(c.fresh);
        m_stock->SaveDayEx(m_path, fresh.data(), static_cast<int>(fresh.size()));
        EXPECT_EQ(FileKeys(), c.expected);
    }
}

TEST_F(MergeTest, DayMergeTakesWholeRecordsOnly) {
    stocktest::WriteFile(m_path, Bytes(Days({20240101}, 1)));
    const std::string fresh = Bytes(Days({20240102, 20240103}, 2));
    for (int length : {0, 39, 41, 79}) {
        m_stock->SaveDayEx(m_path, fresh.data(), length);
        EXPECT_EQ(FileKeys().size(), 1u) << length;
    }
    m_stock->SaveDayEx(m_path, nullptr, 40);
    EXPECT_EQ(FileKeys().size(), 1u);
}

TEST_F(MergeTest, MissingOrTooShortFileTakesTheNewRecords) {
    const std::string fresh = Bytes(Days({20240102, 20240103}, 2));
    m_stock->SaveDayEx(m_path, fresh.data(), static_cast<int>(fresh.size()));  // no file, no folder yet
    EXPECT_EQ(stocktest::ReadFile(m_path), fresh);
    stocktest::WriteFile(m_path, std::string(20, 'x'));
    m_stock->SaveDayEx(m_path, fresh.data(), static_cast<int>(fresh.size()));
    EXPECT_EQ(stocktest::ReadFile(m_path), fresh);
}

TEST_F(MergeTest, PartialTailOfTheOldFileIsDropped) {
    stocktest::WriteFile(m_path, Bytes(Days({20240101, 20240301}, 1)) + std::string(17, '\x7f'));
    const std::string fresh = Bytes(Days({20240201}, 2));
    m_stock->SaveDayEx(m_path, fresh.data(), static_cast<int>(fresh.size()));
    using K = std::vector<std::pair<LONG, float>>;
    EXPECT_EQ(FileKeys(), (K{{20240101, 1}, {20240201, 2}, {20240301, 1}}));
    EXPECT_EQ(stocktest::ReadFile(m_path).size(), 3u * 40);
}

TEST_F(MergeTest, ExtendedDayMergeDropsAPartialTail) {
    const CString path = m_stock->GetExtDayFilePath();
    CExtDay old[2] = {};
    old[0].m_dwDate = 20240101;
    old[1].m_dwDate = 20240103;
    old[1].m_fValue[63] = 1;
    stocktest::WriteFile(path, std::string(reinterpret_cast<const char*>(old), sizeof(old)));

    CExtDay fresh{};
    fresh.m_dwDate = 20240102;
    fresh.m_fValue[0] = 7;
    std::string bytes(reinterpret_cast<const char*>(&fresh), sizeof(fresh));
    bytes += std::string(40, '\x55');  // 300 bytes: one record and 40 more
    m_stock->SaveExtDay(path, bytes.data(), static_cast<int>(bytes.size()));

    int count = 0;
    std::unique_ptr<CExtDay[]> days(m_stock->GetExtDay(&count));
    ASSERT_NE(days, nullptr) << "the merged file must stay a whole number of records";
    ASSERT_EQ(count, 3);
    EXPECT_EQ(days[0].m_dwDate, 20240101u);
    EXPECT_EQ(days[1].m_dwDate, 20240102u);
    EXPECT_EQ(days[1].m_fValue[0], 7);
    EXPECT_EQ(days[2].m_dwDate, 20240103u);
    EXPECT_EQ(days[2].m_fValue[63], 1);

    m_stock->SaveExtDay(path, bytes.data(), 259);  // less than one record: nothing
    EXPECT_EQ(stocktest::ReadFile(path).size(), 3u * 260);
    stocktest::RemoveFile(path);
}

TEST_F(MergeTest, DamagedExtendedDayFileIsDeleted) {
    const CString path = m_stock->GetExtDayFilePath();
    stocktest::RemoveFile(path);
    int count = 5;
    EXPECT_EQ(m_stock->GetExtDay(&count), nullptr);  // missing
    EXPECT_EQ(count, 0);
    stocktest::WriteFile(path, std::string(261, '\0'));
    EXPECT_EQ(m_stock->GetExtDay(), nullptr);
    EXPECT_FALSE(stocktest::Exists(path));
}

TEST_F(MergeTest, FiveMinuteStampsCompareAsUnsigned) {
    // yymmddhhmm stamps of 2021 fit a signed 32-bit number, those of 2022 and later do not.
    const CString path = m_stock->GetMin5FilePath();
    std::vector<CHisDay> old;
    for (DWORD stamp : {2112311455u, 2112311500u, 2201041000u, 2201041005u}) {
        CHisDay d = KeyBar(0, 1);
        std::memcpy(&d.m_lDate, &stamp, 4);
        old.push_back(d);
    }
    stocktest::WriteFile(path, Bytes(old));
    CHisDay fresh = KeyBar(0, 2);
    const DWORD stamp = 2201041000u;
    std::memcpy(&fresh.m_lDate, &stamp, 4);
    std::string bytes(reinterpret_cast<const char*>(&fresh), sizeof(fresh));
    bytes += "tail";
    m_stock->SaveMin5DataEx(path, bytes.data(), static_cast<int>(bytes.size()));

    std::vector<std::pair<DWORD, float>> keys;
    for (const CHisDay& d : Records<CHisDay>(stocktest::ReadFile(path))) {
        keys.emplace_back(static_cast<DWORD>(d.m_lDate), d.m_fClose);
    }
    const std::vector<std::pair<DWORD, float>> expected = {
        {2112311455u, 1}, {2112311500u, 1}, {2201041000u, 2}, {2201041005u, 1}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(stocktest::ReadFile(path).size(), 4u * 40);

    // The plain writer writes what it is given.
    m_stock->SaveMin5Data(path, "abc", 3);
    EXPECT_EQ(stocktest::ReadFile(path), "abc");
    stocktest::RemoveFile(path);
}

TEST_F(MergeTest, SaveDayWritesTheBars) {
    const std::vector<CHisDay> bars = Days({20240101, 20240102}, 3);
    m_stock->SaveDay(m_path, bars.data(), 2);
    EXPECT_EQ(stocktest::ReadFile(m_path), Bytes(bars));
    m_stock->SaveDay(m_path, bars.data(), 0);
    m_stock->SaveDay(m_path, nullptr, 2);
    EXPECT_EQ(stocktest::ReadFile(m_path), Bytes(bars));

    std::unique_ptr<CHisDay> last(m_stock->GetDay());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_lDate, 20240102);
    EXPECT_EQ(FileKeys().size(), 2u);  // GetDay leaves a valid file alone
}

CBigBar Order(LONG k1, LONG k2, float amount, signed char direction) {
    CBigBar b{};
    b.m_lKey1 = k1;
    b.m_lKey2 = k2;
    b.m_fAmount = amount;
    b.m_cDirection = direction;
    return b;
}

TEST(BigBarTest, MergeByKeyPairsAndSums) {
    auto stock = StockFilesTestMake(1, 2);
    const CString path = stock->GetBigBarFilePath();
    stocktest::RemoveFile(path);
    const std::vector<CBigBar> first = {Order(930, 1, 100, 1), Order(930, 2, 50, -1), Order(931, -5, 10, 0),
                                        Order(931, 7, 20, 1)};
    stock->SaveBigBar(first.data(), static_cast<int>(first.size()));
    const std::vector<CBigBar> second = {Order(930, 2, 70, -1), Order(931, -5, 30, 1)};
    stock->SaveBigBar(second.data(), static_cast<int>(second.size()));
    stock->SaveBigBar(nullptr, 3);
    stock->SaveBigBar(second.data(), 0);

    std::vector<std::pair<LONG, LONG>> keys;
    for (const CBigBar& b : Records<CBigBar>(stocktest::ReadFile(path)))
        keys.emplace_back(b.m_lKey1, b.m_lKey2);
    const std::vector<std::pair<LONG, LONG>> expected = {{930, 1}, {930, 2}, {931, -5}, {931, 7}};
    EXPECT_EQ(keys, expected);

    stock->LoadBigBar(0);
    EXPECT_EQ(stock->m_bBigBarLoaded, 1u);
    ASSERT_EQ(stock->m_mapBigBar.GetCount(), 2);
    EXPECT_DOUBLE_EQ(stock->m_mapBigBar[930].m_dBuy, 100);
    EXPECT_DOUBLE_EQ(stock->m_mapBigBar[930].m_dSell, 70);
    EXPECT_DOUBLE_EQ(stock->m_mapBigBar[931].m_dBuy, 50);
    EXPECT_DOUBLE_EQ(stock->m_mapBigBar[931].m_dSell, 0);

    // Loaded once; a reload reads the file again.
    stocktest::RemoveFile(path);
    stock->LoadBigBar(0);
    EXPECT_EQ(stock->m_mapBigBar.GetCount(), 2);
    stock->LoadBigBar(1);
    EXPECT_TRUE(stock->m_mapBigBar.IsEmpty());
    EXPECT_EQ(stock->m_bBigBarLoaded, 1u);
}

TEST(StockRecordTest, SaveAndLoadRoundTrip) {
    auto stock = StockFilesTestMake(1, 2001, "测试名称");
    for (int i = 0; i < 200; ++i) stock->m_fValue[i] = i * 0.5f;
    stock->m_dwExtra[4] = 0xDEADBEEF;
    stock->m_strInfo = "信息";
    stock->m_strMemo = "备注";
    const CString path = CString(g_MyExePath) + "stock_record.dat";
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_TRUE(stock->Save(file));
        EXPECT_TRUE(stock->Save(file));
    }
    EXPECT_EQ(stocktest::ReadFile(path).size(), 2u * 1203);

    CFile file(path, CFile::modeRead);
    auto loaded = std::make_unique<CStock>();
    EXPECT_TRUE(loaded->Load(file));
    EXPECT_EQ(loaded->GetID(), 1002001);
    EXPECT_EQ(loaded->GetName(), CString("测试名称"));
    EXPECT_EQ(loaded->m_fValue[199], 99.5f);
    EXPECT_EQ(loaded->m_dwExtra[4], 0xDEADBEEFu);
    EXPECT_EQ(loaded->m_strInfo, CString("信息"));
    EXPECT_EQ(loaded->m_strMemo, CString("备注"));
    EXPECT_EQ(loaded->m_dwType, DWORD{STOCK_SZ_A | STOCK_SZ_002});  // recomputed
    EXPECT_TRUE(loaded->Load(file));
    EXPECT_FALSE(loaded->Load(file));  // no whole record left
    file.Close();
    stocktest::RemoveFile(path);
}

TEST(TextLinesTest, SplitsIntoDisplayLines) {
    auto lines = [](std::string_view text) {
        CStringArray out;
        CStock::Txt2Line(out, text.data(), static_cast<LONG>(text.size()));
        std::vector<std::string> v;
        for (const CString& s : out) v.push_back(s.ToStdString());
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(lines("a\r\n\r\nb\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(lines(std::string_view("x\0y\tz", 5)), (V{"xy    z"}));
    EXPECT_EQ(lines(""), V{});

    // A line ends once it holds 73 bytes, never inside a double-byte character.
    const std::string ascii(80, 'a');
    EXPECT_EQ(lines(ascii), (V{std::string(73, 'a'), std::string(7, 'a')}));
    const std::string mixed = std::string(72, 'a') + "中文";  // the 73rd byte starts a character
    EXPECT_EQ(lines(mixed), (V{std::string(72, 'a') + "中", "文"}));
    // A trail byte in the ASCII range (0x81 0x40) still belongs to its character.
    const std::string gbk = std::string(71, 'a') + "\x81\x40" + "\x81\x40" + "b";
    EXPECT_EQ(lines(gbk), (V{std::string(71, 'a') + "\x81\x40",
                             "\x81\x40"
                             "b"}));
}

}  // namespace
