#include "StockTestUtil.h"

#include "src/stockdb/IndicatorLink.h"

#include "src/appstate/FinanceData.h"

#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace {

using stocktest::Bar;
using stocktest::NewStock;

std::unique_ptr<CStock> Make(signed char market, LONG code, const char* name = "") {
    return std::unique_ptr<CStock>(NewStock(market, code, name));
}

TEST(FieldTableTest, TitlesWidthsAndTypes) {
    struct Case {
        short id;
        const char* title;
        short width;
        int type;
    };
    const Case cases[] = {
        {0, "昨结", 8, 1},          {5, "总量", 9, 2},       {6, "总金额", 8, 3},  {10, "买价二", 8, 1},
        {27, "卖量五", 8, 2},       {28, "", 8, 1},          {50, "", 8, -1},      {61, "量比", 8, 9},
        {74, "总委卖量", 11, 2},    {85, "", 8, 22},         {94, "", 15, 19},     {105, "公积金", 17, 19},
        {145, "特大户流入", 13, 2}, {304, "最底", 8, 31},    {353, "涨幅", 7, 33}, {-1, "名称", 12, 0},
        {-13, "风格", 50, 27},      {-113, "月换手", 8, 16}, {52, "", 8, -1},      {-10, "", 8, -1},
        {200, "", 8, -1},           {-114, "", 8, -1},       {354, "", 8, -1},     {32767, "", 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CStock::Field2String(c.id), CString(c.title));
        EXPECT_EQ(CStock::GetValueWidth(c.id), c.width);
        EXPECT_EQ(CStock::GetValueType(c.id), c.type);
    }
}

TEST(FieldTableTest, TitlesOfColumnSets) {
    EXPECT_EQ(CStock::String2Field("买价二"), 10);
    EXPECT_EQ(CStock::Field2String(10), CString("买价二"));
    EXPECT_EQ(CStock::String2Field("昨收"), 0);  // not the title of field 0
    EXPECT_EQ(CStock::String2Field("卖量三"), 23);
    EXPECT_EQ(CStock::String2Field("换手率"), 71);
    EXPECT_EQ(CStock::String2Field("月涨幅"), -112);
    EXPECT_EQ(CStock::String2Field("代码"), -2);
    EXPECT_EQ(CStock::String2Field("涨幅%"), -100);
    EXPECT_EQ(CStock::String2Field(""), -100);
    EXPECT_EQ(CStock::String2Field(nullptr), -100);
}

TEST(FieldTableTest, WireScales) {
    EXPECT_FLOAT_EQ(CStock::Long2Float(2, 10500), 10.5f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(26, 1234), 1.234f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(-112, 500), 0.5f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(63, -250), -2.5f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(-113, 150), 1.5f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(5, 123456), 123456.0f);
    EXPECT_FLOAT_EQ(CStock::Long2Float(28, 1234), 1234.0f);  // levels 6-10 travel unscaled
    const float amount = 987654.25f;
    LONG bits;
    std::memcpy(&bits, &amount, 4);
    EXPECT_EQ(CStock::Long2Float(6, bits), amount);
}

class FinanceRowTest : public testing::Test {
protected:
    void TearDown() override { g_MyRemoveFinance(); }

    static void AddRow(LONG id) {
        FinanceData_t row{};
        row.m_lStockID = id;
        for (int k = 0; k < 23; ++k) row.m_fData[k] = static_cast<float>(100 + k);
        g_MymapFinanceData.SetAt(id, row);
    }
};

TEST_F(FinanceRowTest, ValuesAndFinanceValues) {
    auto stock = Make(0, 600000, "浦发银行");
    float* v = stock->m_fValue;
    for (int i = 0; i < 200; ++i) v[i] = static_cast<float>(i);
    AddRow(600000);

    EXPECT_EQ(stock->GetValue(95), 95);
    EXPECT_EQ(stock->GetFinanceValue(95), 104);  // slot 4
    EXPECT_EQ(stock->GetFinanceValue(90), 100);
    EXPECT_EQ(stock->GetFinanceValue(113), 122);
    EXPECT_EQ(stock->GetFinanceValue(94), 101);  // tradable A shares
    EXPECT_EQ(stock->GetFinanceValue(89), 0);
    EXPECT_EQ(stock->GetFinanceValue(114), 0);
    EXPECT_EQ(stock->GetValue(-6), 8);
    EXPECT_EQ(stock->GetValue(-8), 18);
    EXPECT_EQ(stock->GetValue(-7), 9 + 11 + 13);
    EXPECT_EQ(stock->GetValue(-9), 19 + 21 + 23);
    EXPECT_EQ(stock->GetValue(-2), 600000);
    EXPECT_EQ(stock->GetValue(79), 79);
    EXPECT_EQ(stock->GetValue(85), 0);
    EXPECT_EQ(stock->GetValue(136), 0);
    EXPECT_EQ(stock->GetValue(-3), 0);

    auto bShare = Make(0, 900901, "云赛B股");
    AddRow(900901);
    EXPECT_EQ(bShare->GetFinanceValue(94), 102);  // tradable B shares

    auto index = Make(0, 1, "上证指数");
    AddRow(1);
    EXPECT_EQ(index->GetFinanceValue(90), 0);
    auto noRow = Make(1, 1);
    EXPECT_EQ(noRow->GetFinanceValue(90), 0);
}

TEST(CompareTest, OrderAndTies) {
    auto a = Make(0, 600000, "浦发银行");
    auto b = Make(1, 1, "平安银行");
    auto c = Make(1, 600000, "浦发银行");  // same code in another market
    a->m_fValue[2] = 10;
    b->m_fValue[2] = 10;
    c->m_fValue[2] = 12;

    // Equal values: ascending code in both directions.
    EXPECT_EQ(a->Compare(b.get(), 2, 1), 1);
    EXPECT_EQ(a->Compare(b.get(), 2, -1), 1);
    EXPECT_EQ(b->Compare(a.get(), 2, -1), -1);
    // Different values follow the direction.
    EXPECT_EQ(c->Compare(a.get(), 2, 1), 1);
    EXPECT_EQ(c->Compare(a.get(), 2, -1), -1);
    // Equal names fall back to the code; the market is not compared.
    EXPECT_EQ(a->Compare(c.get(), -1, -1), 0);
    EXPECT_EQ(b->Compare(a.get(), -1, 1), CString("平安银行") < CString("浦发银行") ? -1 : 1);
    EXPECT_EQ(a->Compare(b.get(), -2, -1), -1);
    // dir 0 and ids of -200 and below.
    EXPECT_EQ(c->Compare(a.get(), 2, 0), 0);
    EXPECT_EQ(a->Compare(b.get(), -250, -1), 1);
    EXPECT_EQ(b->Compare(a.get(), -250, 0), -1);
    // A finance field compares the finance table.
    EXPECT_EQ(a->Compare(b.get(), 90, 1), 1);  // neither has a row: by code
}

TEST(CompareTest, RiseFallAndBuySell) {
    EXPECT_EQ(CStock::RiseFall(2, 1), -1);
    EXPECT_EQ(CStock::RiseFall(1, 2), 1);
    EXPECT_EQ(CStock::RiseFall(1, 1), 0);
    struct Case {
        float price, x, y;
        int result;
    };
    const Case cases[] = {
        {10, 0, 0, 0},       {10, 9.9f, 0, -1}, {10, 0, 10.1f, 1},    {10, 9.9f, 10, 1},
        {10, 10, 10.1f, -1}, {10, 10, 10, 0},   {10, 10.1f, 9.9f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CStock::BuySell(c.price, c.x, c.y), c.result) << c.x << " " << c.y;
}

TEST(CalcOtherTest, DerivedValuesOfASnapshot) {
    auto s = Make(0, 600000, "浦发银行");
    float* v = s->m_fValue;
    v[0] = 10;  // previous close
    v[2] = 10.5f;
    v[3] = 10.8f;
    v[4] = 9.9f;
    v[5] = 1000000;   // shares
    v[6] = 10234567;  // amount
    v[50] = 20000;    // average daily lots
    v[51] = 400000;
    v[9] = 100, v[11] = 200, v[13] = 300;
    v[19] = 50, v[21] = 50, v[23] = 100;
    v[68] = 5, v[69] = 5;
    s->m_lTime = 114500;  // lunch break: position 119
    s->CalcOther();
    EXPECT_FLOAT_EQ(v[60], 10.23f);
    EXPECT_FLOAT_EQ(v[61], static_cast<float>(10000.0 * 241 / 120 / 20000));
    EXPECT_FLOAT_EQ(v[66], 600000);
    EXPECT_FLOAT_EQ(v[62], 0.5f);
    EXPECT_NEAR(v[63], 5, 1e-4);
    EXPECT_NEAR(v[67], 9, 1e-4);
    EXPECT_EQ(v[68], 0);
    EXPECT_EQ(v[69], 0);
    EXPECT_FLOAT_EQ(v[65], 400);
    EXPECT_FLOAT_EQ(v[64], 50);
}

TEST(CalcOtherTest, AveragePriceByKind) {
    struct Case {
        signed char market;
        LONG code;
        float amount, volume, average;
    };
    const Case cases[] = {
        {0, 600000, 1023456, 100000, 10.23f},   // two decimals
        {0, 900901, 102345, 100000, 1.023f},    // Shanghai B: three decimals
        {1, 30001, 102345, 100000, 1.023f},     // Shenzhen warrant
        {0, 100001, 10234567, 100000, 10.23f},  // Shanghai bond: per 10
        {0, 580001, 1023456, 10000, 1.023f},    // Shanghai warrant: per 100
        {0, 1, 1023456, 100000, 0},             // index
    };
    for (const Case& c : cases) {
        auto s = Make(c.market, c.code);
        s->m_fValue[5] = c.volume;
        s->m_fValue[6] = c.amount;
        s->CalcOther();
        EXPECT_FLOAT_EQ(s->m_fValue[60], c.average) << c.code;
    }
}

TEST(CalcOtherTest, NoVolumeClearsVolumeFieldsButKeepsTheChange) {
    auto s = Make(0, 600000, "浦发银行");
    float* v = s->m_fValue;
    v[0] = 10, v[2] = 11, v[3] = 11, v[4] = 10;
    v[51] = 7, v[60] = 7, v[61] = 7, v[66] = 7;
    s->CalcOther();
    EXPECT_EQ(v[51], 0);
    EXPECT_EQ(v[60], 0);
    EXPECT_EQ(v[61], 0);
    EXPECT_EQ(v[66], 0);
    EXPECT_FLOAT_EQ(v[62], 1);
    EXPECT_FLOAT_EQ(v[63], 10);
    EXPECT_EQ(v[64], 0);
    // No previous close: no change.
    v[0] = 0;
    s->CalcOther();
    EXPECT_EQ(v[62], 0);
    EXPECT_EQ(v[63], 0);
    EXPECT_EQ(v[67], 0);
}

TEST(CalcOtherTest, VolumeRatioOnlyInsideTheDay) {
    auto s = Make(0, 600000);
    float* v = s->m_fValue;
    v[5] = 24100, v[50] = 241;
    v[61] = 3;
    s->m_lTime = 93000;  // position 0
    s->CalcOther();
    EXPECT_FLOAT_EQ(v[61], 241.0f * 241 / 1 / 241);
    s->m_lTime = 160000;  // after the close: position 240
    s->CalcOther();
    EXPECT_FLOAT_EQ(v[61], 241.0f * 241 / 241 / 241);
    auto hk = Make(2, 5);  // volumes in lots already
    hk->m_fValue[5] = 241, hk->m_fValue[50] = 241, hk->m_lTime = 150000;
    hk->CalcOther();
    EXPECT_FLOAT_EQ(hk->m_fValue[61], 241.0f / 241 * 241 / 241);
}

TEST(CalcAveTest, AverageOfABar) {
    auto s = Make(0, 600000);
    const CHisDay bar = Bar(20240102, 10, 12, 9, 11, 50000, 1000);
    EXPECT_FLOAT_EQ(s->CalcAve(&bar), 500);  // amount / volume x 10
    auto bond = Make(0, 100001);
    EXPECT_FLOAT_EQ(bond->CalcAve(&bar), 5000);
    auto index = Make(0, 1);
    EXPECT_FLOAT_EQ(index->CalcAve(&bar), (12 + 9 + 2 * 11) / 4.0f);
    const CHisDay noVolume = Bar(20240102, 10, 12, 9, 11, 50000, 0);
    EXPECT_FLOAT_EQ(s->CalcAve(&noVolume), (12 + 9 + 2 * 11) / 4.0f);
}

TEST(LimitTest, PercentAndPrices) {
    struct Case {
        LONG code;
        const char* name;
        DWORD calcLimit;
        unsigned percent;
        float up, down;
    };
    const Case cases[] = {
        {600000, "浦发银行", 1, 10, 11.0f, 9.0f}, {600001, "*ST某某", 1, 5, 10.5f, 9.5f},
        {600002, "ST某某", 1, 5, 10.5f, 9.5f},    {600003, "S某某", 1, 5, 10.5f, 9.5f},
        {600004, "浦发银行", 0, 0, 7.0f, 7.0f},  // limits off: prices untouched
        {580001, "权证", 1, 10, 0.0f, 0.0f},     // warrants: no limit prices
    };
    for (const Case& c : cases) {
        auto s = Make(0, c.code, c.name);
        s->m_bCalcLimit = c.calcLimit;
        s->m_fValue[0] = 10;
        s->m_fLimitUp = 7;
        s->m_fLimitDown = 7;
        EXPECT_EQ(s->CalculateZDTPer(), c.percent) << c.name;
        s->CalculateZDTPrice();
        EXPECT_FLOAT_EQ(s->m_fLimitUp, c.up) << c.name;
        EXPECT_FLOAT_EQ(s->m_fLimitDown, c.down) << c.name;
    }
    auto odd = Make(0, 600000, "浦发银行");
    odd->m_fValue[0] = 10.03f;  // 11.033 and 9.027 rounded to cents
    odd->CalculateZDTPrice();
    EXPECT_FLOAT_EQ(odd->m_fLimitUp, 11.03f);
    EXPECT_FLOAT_EQ(odd->m_fLimitDown, 9.03f);
}

// A formula engine with one indicator "CLOSE" whose output "C" repeats the closes it was given
// and whose output "EMPTY" has no values.
class FakeEngine : public stockdb::IndicatorEngine {
public:
    class Instance : public stockdb::IndicatorInstance {
    public:
        explicit Instance(FakeEngine* engine) : m_engine(engine) {}
        void SetBars(LONG stockId, CHisDay* bars, int first, int count) override {
            m_engine->stockId = stockId;
            m_bars.assign(bars + first, bars + first + count);
        }
        void AllocMem(int n) override { m_values.assign(n, 0); }
        void Calc(int first, int count) override {
            ++m_engine->calcs;
            for (int i = first; i < first + count; ++i) m_values[i] = m_bars[i].m_fClose;
        }
        const float* FindOutput(const char* name) override {
            return std::strcmp(name, "C") == 0 ? m_values.data() : nullptr;
        }

    private:
        FakeEngine* m_engine;
        std::vector<CHisDay> m_bars;
        std::vector<float> m_values;
    };

    std::unique_ptr<stockdb::IndicatorInstance> NewInstance(const char* name, int kind) override {
        if (kind != 0 || std::strcmp(name, "CLOSE") != 0) return nullptr;
        return std::make_unique<Instance>(this);
    }

    LONG stockId = 0;
    int calcs = 0;
};

class IndicatorValueTest : public stocktest::StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        stockdb::SetIndicatorEngine(&m_engine);
        m_stock.reset(NewStock(0, 600123, "测试"));
        stocktest::RemoveFile(m_stock->GetDayFilePath());
    }
    void TearDown() override {
        stockdb::SetIndicatorEngine(nullptr);
        stocktest::RemoveFile(m_stock->GetDayFilePath());
        StockTableTest::TearDown();
    }

    FakeEngine m_engine;
    std::unique_ptr<CStock> m_stock;
};

TEST_F(IndicatorValueTest, AdjustsForExRightsAndCaches) {
    // The third bar's published previous close (5) is half the close before it (10): a 2:1
    // split. Older prices are halved.
    const std::vector<CHisDay> bars = {
        Bar(20240102, 9, 9, 9, 9),
        Bar(20240103, 10, 10, 10, 10),
        Bar(20240104, 5, 5, 5, 5.5f, 1000, 100, 5),
        Bar(20240105, 6, 6, 6, 6, 1000, 100, 5.5f),
    };
    stocktest::WriteFile(m_stock->GetDayFilePath(), stocktest::Bytes(bars));

    EXPECT_DOUBLE_EQ(m_stock->CalcIndValue("CLOSE-C", 0), 6);
    EXPECT_EQ(m_engine.stockId, 600123);
    EXPECT_DOUBLE_EQ(m_stock->CalcIndValue("CLOSE-C", 1), 5.5);
    EXPECT_DOUBLE_EQ(m_stock->CalcIndValue("CLOSE-C", 2), 5);    // 10 adjusted
    EXPECT_DOUBLE_EQ(m_stock->CalcIndValue("CLOSE-C", 3), 4.5);  // 9 adjusted
    EXPECT_DOUBLE_EQ(m_stock->CalcIndValue("CLOSE-C", -5), 6);   // taken as 0

    // The last computation is cached under the whole name and read without computing.
    const int calcs = m_engine.calcs;
    EXPECT_DOUBLE_EQ(m_stock->GetIndValue("CLOSE-C"), 6);
    EXPECT_EQ(m_engine.calcs, calcs);
}

TEST_F(IndicatorValueTest, UnavailableValuesAreZeroAndNotCached) {
    const std::vector<CHisDay> bars = {Bar(20240102, 9, 9, 9, 9), Bar(20240103, 10, 10, 10, 10)};
    stocktest::WriteFile(m_stock->GetDayFilePath(), stocktest::Bytes(bars));

    EXPECT_EQ(m_stock->CalcIndValue("CLOSE-C", 2), 0);  // back equal to the bar count
    EXPECT_EQ(m_stock->CalcIndValue("CLOSEC", 0), 0);   // no minus sign
    EXPECT_EQ(m_stock->CalcIndValue("-C", 0), 0);
    EXPECT_EQ(m_stock->CalcIndValue("MA-C", 0), 0);  // no such indicator
    EXPECT_EQ(m_stock->CalcIndValue("CLOSE-EMPTY", 0), 0);
    EXPECT_TRUE(m_stock->m_mapIndValue.IsEmpty());

    // Without day bars, or without a formula engine.
    stocktest::RemoveFile(m_stock->GetDayFilePath());
    EXPECT_EQ(m_stock->GetIndValue("CLOSE-C"), 0);
    stocktest::WriteFile(m_stock->GetDayFilePath(), stocktest::Bytes(bars));
    stockdb::SetIndicatorEngine(nullptr);
    EXPECT_EQ(m_stock->GetIndValue("CLOSE-C"), 0);
    EXPECT_TRUE(m_stock->m_mapIndValue.IsEmpty());
}

TEST_F(IndicatorValueTest, CacheIsSafeToReadWhileAnotherThreadComputes) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 50; ++i) bars.push_back(Bar(20240102 + i, 9, 9, 9, 9 + i % 3));
    stocktest::WriteFile(m_stock->GetDayFilePath(), stocktest::Bytes(bars));
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) m_stock->CalcIndValue("CLOSE-C", i % 5);
    });
    for (int i = 0; i < 200; ++i) m_stock->GetIndValue("CLOSE-C");
    worker.join();
    EXPECT_EQ(m_stock->m_mapIndValue.GetCount(), 1);
}

}  // namespace
