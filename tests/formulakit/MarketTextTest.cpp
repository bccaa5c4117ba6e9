// Market data and date operands, text and information-file functions, group functions, the
// ex-rights adjustment and the stock table's use of the engine, with a small stock table,
// extended day files, information files and block files in the program folder.

#include "FormulaTestUtil.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <set>

namespace {

using namespace formulatest;

// Splits id into market and code: 1000002 becomes market 1 (Shenzhen), code 2, while 600000 and 1
// stay in market 0 (Shanghai). Code, market and name are set before Init and before the insert.
// The pointer returned is the one the stock table gives for id, so a failed lookup shows up in the
// tests and not here.
CStock* AddStock(LONG id, const char* name = "") {
    CStock* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// Copies the records byte for byte, so the file written from the result has exactly the in-memory
// layout of CExtDay, with no header or separators.
std::string Records(const std::vector<CExtDay>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(CExtDay));
}

// Each test starts from the same five stocks and no indicators. The stock and indicator tables are
// global, so both SetUp and TearDown empty them; otherwise one test's stocks and formulas would be
// visible to the next.
class MarketTextTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveStocks();
        g_MyRemoveIndicators();
        m_sh = AddStock(600000, "浦发银行");
        m_sz = AddStock(1000002, "万科A");
        m_index = AddStock(1, "上证指数");
        // These two serve mainly as further group members in the tests derived from this fixture.
        AddStock(600001, "A");
        AddStock(600002, "B");
    }
    void TearDown() override {
        g_MyRemoveStocks();
        g_MyRemoveIndicators();
        // Day files, extended day files and information files written by a test lie under this
        // folder. Left behind, they would change later tests that count on a file being absent,
        // such as the zero fund flow without a file.
        std::filesystem::remove_all(Native(CString(g_MyExePath) + "data"));
    }

    // Evaluates one expression and returns its value per bar, with the index of the first valid
    // bar in first if asked for. The check for code 0 is not fatal: a failing expression is
    // reported with its text and the test carries on. Use bound.Code directly where an error code
    // is expected.
    std::vector<float> Values(BoundIndicator& bound, const char* expression, int* first = nullptr) {
        LineResult r;
        EXPECT_EQ(bound.Code(expression, &r), 0) << expression;
        if (first) *first = r.first;
        return r.values;
    }

    CStock* m_sh = nullptr;
    CStock* m_sz = nullptr;
    CStock* m_index = nullptr;
    const std::vector<CHisDay> m_bars = FixtureBars();
};

// ---------------------------------------------------------------- market data

TEST_F(MarketTextTest, SnapshotAndFinanceFields) {
    m_sh->m_fValue[2] = 12.5f;   // last price
    m_sh->m_fValue[63] = 3.25f;  // change in percent
    m_sh->m_fValue[90] = 200;    // total shares (10,000s)
    m_sh->m_fValue[100] = 50;    // undistributed profit (10,000s)
    // Without arguments the indicator is bound to the daily fixture bars and stock 600000, so it
    // reads the fields just set on m_sh.
    BoundIndicator bound;
    EXPECT_EQ(Values(bound, "DYNAINFO(7)")[4], 12.5f);
    EXPECT_EQ(Values(bound, "DYNAINFO(14)")[0], 3.25f);
    EXPECT_EQ(Values(bound, "DYNAINFO(18)")[0], 0.0f);
    // The field is kept in units of 10,000 and the function returns single shares: 200 * 10000 =
    // 2000000.
    EXPECT_EQ(Values(bound, "FINANCE(1)")[0], 2000000.0f);
    // Undistributed profit per share: 50 / 200 = 0.25, the two 10,000s cancelling out.
    EXPECT_EQ(Values(bound, "FINANCE(32)")[0], 0.25f);
    // Total shares times last price: 200 * 10000 * 12.5 = 25000000.
    EXPECT_EQ(Values(bound, "FINANCE(41)")[0], 200 * 12.5f * 10000);
    // With no shares the per-share division has no divisor and must give 0. The same bound
    // indicator is used again, so the stock's fields have to be read at each calculation and not
    // kept from binding.
    m_sh->m_fValue[90] = 0;
    EXPECT_EQ(Values(bound, "FINANCE(32)")[0], 0.0f);
    // An unknown stock reads 0 without failing.
    BoundIndicator unknown(FixtureBars(), 600999);
    EXPECT_EQ(Values(unknown, "DYNAINFO(7)")[0], 0.0f);
    EXPECT_EQ(Values(bound, "CAPITAL")[0], m_sh->GetValue(94) * 100);
}

// Index days are matched to the bars by date, not by position: the two index days fall on bars 1
// and 6, and a bar without an index day, such as bar 2, reads 0.
TEST_F(MarketTextTest, IndexValuesOfTheBarsDate) {
    std::vector<CHisDay> days = {Bar(20240103, 3000, 3010, 2990, 3005, 5000, 9000),
                                 Bar(20240110, 3100, 3110, 3090, 3105)};
    // Both counts share one word: advancing issues in the low ten bits, declining issues from bit
    // 10 up. 800 therefore has to stay below 1024 or it would spill into the declining count.
    days[0].m_dwRiseFall = 800 | (300u << 10);
    // The global index only borrows this local array, so the pointer must be taken back before the
    // function returns.
    g_MyIndexSH.m_pDays = days.data();
    g_MyIndexSH.m_nDayCount = 2;
    g_MyIndexSH.m_nDayMax = 2;
    BoundIndicator bound;
    const std::vector<float> c = Values(bound, "INDEXC");
    EXPECT_EQ(c[1], 3005.0f);
    EXPECT_EQ(c[6], 3105.0f);
    EXPECT_EQ(c[2], 0.0f);
    EXPECT_EQ(Values(bound, "INDEXV")[1], 5000.0f);
    EXPECT_EQ(Values(bound, "INDEXADV")[1], 800.0f);
    EXPECT_EQ(Values(bound, "INDEXDEC")[1], 300.0f);
    // Must be reached on every path, since the array dies with the function and TearDown does not
    // reset the index. The checks above are therefore EXPECTs, which carry on after a failure; an
    // ASSERT would leave the global pointer dangling.
    g_MyIndexSH.m_pDays = nullptr;
    g_MyIndexSH.m_nDayCount = 0;
    g_MyIndexSH.m_nDayMax = 0;
}

TEST_F(MarketTextTest, FundFlowFromTheExtendedDayFile) {
    std::vector<CExtDay> records(3);
    records[0].m_dwDate = 20240103;
    records[1].m_dwDate = 20240108;  // bar 4; bars 2 and 3 have no record
    records[2].m_dwDate = 20240109;
    for (CExtDay& r : records) {
        // Adding the day of the month makes the same word differ between records, so a value taken
        // from the wrong date is noticed. Word 1 holds 1 + 3 = 4 in the first record and 1 + 8 = 9
        // in the second.
        for (int w = 0; w < 64; ++w) r.m_fValue[w] = static_cast<float>(w + 1) + r.m_dwDate % 100;
    }
    WriteProgramFile(m_sh->GetExtDayFilePath(), Records(records));
    BoundIndicator bound;
    const std::vector<float> w31 = Values(bound, "MFLOW(31)");
    // Takes the word number counted from 1, as MFLOW does, and turns it into the array index.
    const auto word = [&](int r, int n) { return records[r].m_fValue[n - 1]; };
    EXPECT_EQ(w31[0], 0.0f);
    // Number 31 is the sum of words 1 to 4; for the first record 4 + 5 + 6 + 7 = 22.
    EXPECT_EQ(w31[1], word(0, 1) + word(0, 2) + word(0, 3) + word(0, 4));
    EXPECT_EQ(w31[3], 0.0f);
    EXPECT_EQ(w31[4], word(1, 1) + word(1, 2) + word(1, 3) + word(1, 4));
    EXPECT_EQ(w31[5], word(2, 1) + word(2, 2) + word(2, 3) + word(2, 4));
    // Number 7 is a stored word passed through unchanged: 7 + 9 = 16 for the record of 20240109.
    EXPECT_EQ(Values(bound, "MFLOW(7)")[5], word(2, 7));
    EXPECT_EQ(Values(bound, "MFLOW(24)")[5], 0.0f);
    // The failures have separate codes: 25 for a number out of range, 11 for a wrong argument
    // count, 14 for bars that are not daily and 19 for a stock without usable data.
    EXPECT_EQ(bound.Code("MFLOW(49)"), 25);
    EXPECT_EQ(bound.Code("MFLOW(1,2)"), 11);
    // The third argument is the bar period; 2 stands for weekly bars.
    BoundIndicator weekly(FixtureBars(), 600000, 2);
    EXPECT_EQ(weekly.Code("MFLOW(31)"), 14);
    BoundIndicator unknown(FixtureBars(), 600999);
    EXPECT_EQ(unknown.Code("MFLOW(31)"), 19);
    // No file: zeros; a file shorter than one record: 19.
    BoundIndicator shenzhen(FixtureBars(), 1000002);
    EXPECT_EQ(Values(shenzhen, "MFLOW(31)")[1], 0.0f);
    // A date of 4 bytes and 64 floats make 260 bytes, so this file is one byte short of a record.
    WriteProgramFile(m_sz->GetExtDayFilePath(), std::string(259, '\0'));
    EXPECT_EQ(shenzhen.Code("MFLOW(31)"), 19);
    // Indicators named DDX... only for Shanghai A shares and the Shanghai composite.
    shenzhen.indicator().m_strName = "DDX";
    EXPECT_EQ(shenzhen.Code("MFLOW(1)"), 19);
    // No extended day file exists for the composite, so code 0 here means that the name was
    // accepted and the values are plain zeros.
    BoundIndicator composite(FixtureBars(), 1);
    composite.indicator().m_strName = "DDX";
    EXPECT_EQ(composite.Code("MFLOW(1)"), 0);
}

TEST_F(MarketTextTest, DateAndTimeOperands) {
    BoundIndicator day;
    // DATE counts years from 1900: (2024 - 1900) * 10000 + 103 = 1240103.
    EXPECT_EQ(Values(day, "DATE")[1], 1240103.0f);
    EXPECT_EQ(Values(day, "YEAR")[1], 2024.0f);
    EXPECT_EQ(Values(day, "MONTH")[1], 1.0f);
    EXPECT_EQ(Values(day, "DAY")[1], 3.0f);
    EXPECT_EQ(Values(day, "TIME")[1], 0.0f);
    EXPECT_EQ(Values(day, "HOUR")[1], 0.0f);
    // PERIOD has its own numbering, different from the constructor's period argument: daily bars
    // give 5, while constructor periods 7 and 6 below give 1 and 0.
    EXPECT_EQ(Values(day, "PERIOD")[1], 5.0f);
    EXPECT_EQ(Values(day, "WEEKDAY")[1], 3.0f);  // 2024-01-03 was a Wednesday
    EXPECT_EQ(Values(day, "FROMOPEN")[1], 0.0f);

    // 5-minute bars; the 2023 stamp passes the signed 32-bit range.
    std::vector<CHisDay> minutes = FixtureBars();
    // Minute bars pack their stamp as YYMMDDHHMM: 1501051030 is 2015-01-05 10:30. Only the first
    // three bars are restamped, so only those may be checked.
    minutes[0].m_lDate = 1501051030;
    // 2301051030 is above 2147483647 and is stored as a negative number. The date functions must
    // read the field as unsigned to get the year 2023 back.
    minutes[1].m_lDate = static_cast<int32_t>(2301051030u);
    minutes[2].m_lDate = static_cast<int32_t>(2001021455u);
    BoundIndicator five(minutes, 600000, 7);
    const std::vector<float> date = Values(five, "DATE");
    EXPECT_EQ(date[0], static_cast<float>((2015 - 1900) * 10000 + 105));
    EXPECT_EQ(date[1], static_cast<float>((2023 - 1900) * 10000 + 105));
    EXPECT_EQ(Values(five, "TIME")[0], 1030.0f);
    EXPECT_EQ(Values(five, "YEAR")[1], 2023.0f);
    EXPECT_EQ(Values(five, "HOUR")[0], 10.0f);
    EXPECT_EQ(Values(five, "MINUTE")[0], 30.0f);
    EXPECT_EQ(Values(five, "WEEKDAY")[2], 4.0f);  // 2020-01-02 was a Thursday
    EXPECT_EQ(Values(five, "PERIOD")[0], 1.0f);
    BoundIndicator one(minutes, 600000, 6);
    EXPECT_EQ(Values(one, "PERIOD")[0], 0.0f);

    // Weekdays count from Sunday = 0, and 2000-01-02 was a Sunday. A date out of range also gives
    // 0, so the result alone does not tell the two apart.
    std::vector<CHisDay> sunday = FixtureBars();
    sunday[0].m_lDate = 20000102;
    sunday[1].m_lDate = 18991231;  // before 1900: 0
    BoundIndicator sun(sunday);
    EXPECT_EQ(Values(sun, "WEEKDAY")[0], 0.0f);
    EXPECT_EQ(Values(sun, "WEEKDAY")[1], 0.0f);
}

TEST_F(MarketTextTest, DateAndTimeConversions) {
    BoundIndicator bound;
    // 93000 is 9:30:00 written as HHMMSS: 9 * 3600 + 30 * 60 = 34200 seconds. The argument is
    // constant, so the bar chosen for the check does not matter.
    EXPECT_EQ(Values(bound, "TIMETOSEC(93000)")[3], 34200.0f);
    EXPECT_EQ(Values(bound, "SECTOTIME(34200)")[3], 93000.0f);
    // 901219, which is 1990-12-19, is day 0 of this count, and DAYTODATE leads back to it.
    EXPECT_EQ(Values(bound, "DATETODAY(901219)")[3], 0.0f);
    EXPECT_EQ(Values(bound, "DAYTODATE(0)")[3], 901219.0f);
    // Date numbers, not calendar days: 2000-02-01 and 2000-01-31 differ by 70.
    EXPECT_EQ(Values(bound, "DATETODAY(1000201)-DATETODAY(1000131)")[3], 70.0f);
    int first = 0;
    // A day has seconds 0 to 86399, so 86400 is the first value out of range. It raises no error:
    // the output starts only at the last bar, with the value 0.
    const std::vector<float> out = Values(bound, "SECTOTIME(86400)", &first);
    EXPECT_EQ(first, bound.size() - 1);
    EXPECT_EQ(out[bound.size() - 1], 0.0f);
    EXPECT_EQ(Values(bound, "BETA(5)", &first)[8], 0.0f);
    // A window of 5 bars is first complete at bar 4.
    EXPECT_EQ(first, 4);
}

// ---------------------------------------------------------------- text functions

TEST_F(MarketTextTest, TextLines) {
    BoundIndicator bound;
    bound.Add("T", "STRCAT('多头','开仓')");
    // A text line can be an operand of a later line, so A depends on T being added before it.
    bound.Add("A", "STRCAT(T,'x')");
    // Z names nothing, so this line fails with code 16. The lines added after it must still be
    // calculated.
    bound.Add("BAD", "STRCAT('x', Z)");
    bound.Add("N3", "CON2STR(C,3)");
    // The number of decimals is rounded to the nearest whole number, so 2.6 gives three decimals,
    // the same text as N3.
    bound.Add("N26", "CON2STR(C,2.6)");
    bound.Add("NM", "CON2STR(C,0-2)");  // -2 rounds to -1 (-1 itself rounds to 0)
    bound.Add("S", "STRING(CLOSE>OPEN,'阳线','阴线')");
    bound.Add("P", "(STRCAT('a','b'))");
    // One call calculates the whole indicator; the other lines are read below without a
    // calculation of their own.
    bound.Calc("T");
    const int n = bound.size();
    const LineResult t = ReadLine(bound.indicator().Find("T"), n);
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.text, "多头开仓");
    // Style 101 marks a line holding text; the block-name functions use 100 instead.
    EXPECT_EQ(t.style, 101);
    EXPECT_EQ(ReadLine(bound.indicator().Find("A"), n).text, "多头开仓x");
    EXPECT_FALSE(ReadLine(bound.indicator().Find("BAD"), n).valid);
    EXPECT_EQ(bound.Code("STRCAT('x', Z)"), 16);
    EXPECT_EQ(ReadLine(bound.indicator().Find("N3"), n).text, "11.400");
    EXPECT_EQ(ReadLine(bound.indicator().Find("N26"), n).text, "11.400");
    EXPECT_EQ(ReadLine(bound.indicator().Find("NM"), n).text, "11.40");
    EXPECT_EQ(ReadLine(bound.indicator().Find("S"), n).text, "阳线");
    // Inside parentheses there is no output line: nothing is written, the statement fails.
    const LineResult p = ReadLine(bound.indicator().Find("P"), n);
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.text, "");
}

TEST_F(MarketTextTest, InformationFiles) {
    const CString folder = CString(g_MyExePath) + "data\\infofile\\股东人数\\";
    // The stock number 1000002 leads to folder sz and the six-digit code 000002. The records cover
    // the parser's cases: an empty line, blanks around fields, an extra field, a repeated date, a
    // bare line feed and a line whose date cannot be read, with a good record behind it that must
    // not be reached.
    WriteProgramFile(folder + "sz\\000002.dat",
                     "20240103|首次|1|2.5|\r\n"
                     "\r\n"
                     "20240105| 二次 |1| 3.5 |9|\r\n"
                     "20240105|dup|0|4|\n"
                     "bad|line|x\r\n"
                     "20240110|after|0|5|\r\n");
    WriteProgramFile(folder + "sh\\600000.dat", "20240102|own|0|1|\r\n");
    BoundIndicator bound;
    CExpression* line = bound.Add("I", "INFOFILE('股东人数',1000002)");
    const LineResult r = bound.Calc("I");
    // A fatal check, because the records read through the pointer below exist only if the line was
    // calculated.
    ASSERT_TRUE(r.valid);
    // The pointer is used again after the second calculation below, so the test also counts on the
    // line keeping its record buffer.
    const DrawRecord* d = line->m_pDrawRec;
    // A bar without an entry gets serial -1 and the value -1e36, which keeps it apart from an
    // entry whose value is 0.
    EXPECT_EQ(d[0].valA, -1.0f);
    EXPECT_EQ(d[0].valB, -1e36f);
    EXPECT_EQ(d[1].valA, 1.0f);
    EXPECT_EQ(d[1].valB, 2.5f);
    // Bar 2 lies between the two dated entries; the value of the earlier entry is not carried
    // forward.
    EXPECT_EQ(d[2].valA, -1.0f);
    EXPECT_EQ(d[3].valA, 2.0f);
    EXPECT_EQ(d[3].valB, 3.5f);
    EXPECT_EQ(d[11].valA, -1.0f);  // the duplicate date passed over every later bar
    CIndicator& ind = bound.indicator();
    // Only entries that met a bar are listed. The duplicate used up serial 3 without a bar of its
    // own, so two tips are listed while the next serial is 4.
    ASSERT_EQ(ind.m_arTechInfo.GetSize(), 2);
    EXPECT_EQ(ind.m_arTechInfo[0].nSerial, 1);
    EXPECT_STREQ(ind.m_arTechInfo[0].szText, "首次");
    EXPECT_STREQ(ind.m_arTechInfo[1].szText, "二次");
    EXPECT_EQ(ind.m_nTipSeq, 4);  // every entry takes a serial; the bad line ends the list

    // Calculated again as a plain line, the records of the bars before the last are cleared.
    line->m_strExp = "C";
    bound.indicator().Calc(0, static_cast<short>(bound.size()));
    EXPECT_EQ(d[1].valA, 0.0f);
    EXPECT_EQ(d[3].valB, 0.0f);

    // -1 is accepted as a stock number and 0 is refused with code 3. A missing, unsafe or unquoted
    // folder name gives 7.
    EXPECT_EQ(bound.Code("INFOFILE('股东人数',0-1)"), 0);
    EXPECT_EQ(bound.Code("INFOFILE('股东人数',0)"), 3);
    EXPECT_EQ(bound.Code("INFOFILE('无此类',1000002)"), 7);
    EXPECT_EQ(bound.Code("INFOFILE('..',1000002)"), 7);  // not a safe folder name
    EXPECT_EQ(bound.Code("INFOFILE(股东人数,1000002)"), 7);
}

// DRAWHITTIP records what its information-file argument reads (tip serials in valA, values in
// valB, the tips in the indicator's list), with the look and the value in m_fExtra.
TEST_F(MarketTextTest, HitTipsRecordTheInformationFileAndTheirParameters) {
    const CString folder = CString(g_MyExePath) + "data\\infofile\\股东人数\\";
    WriteProgramFile(folder + "sz\\000002.dat", "20240103|首次|1|2.5|\r\n20240105|二次|1|3.5|\r\n");
    BoundIndicator bound;
    CExpression* tip = bound.Add("T", "DRAWHITTIP(INFOFILE('股东人数',1000002),3,C*2)");
    const LineResult r = bound.Calc("T");
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(tip->m_nStyle, 28);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.end, bound.size());
    // The extra values keep the arguments in order: the look 3 first, then the third argument
    // taken at a single bar and not as a series.
    EXPECT_EQ(tip->m_fExtra[0], 3.0f);
    EXPECT_EQ(tip->m_fExtra[1], FixtureBars()[0].m_fClose * 2);  // VALUE at X's first bar
    EXPECT_EQ(tip->m_fExtra[2], 0.0f);
    // Bars up to the last entry get a serial or -1. After 20240105 no entry is left to look for,
    // so bars 4 to 11 keep the cleared 0. In the previous test a leftover duplicate kept the
    // search going, and bar 11 got -1.
    const struct {
        int bar;
        float serial, value;
    } records[] = {{0, -1, -1e36f}, {1, 1, 2.5f}, {2, -1, -1e36f},
                   {3, 2, 3.5f},    {4, 0, 0},    {11, 0, 0}};  // bars after the last entry stay cleared
    for (const auto& rec : records) {
        SCOPED_TRACE(rec.bar);
        EXPECT_EQ(tip->m_pDrawRec[rec.bar].valA, rec.serial);
        EXPECT_EQ(tip->m_pDrawRec[rec.bar].valB, rec.value);
        EXPECT_EQ(tip->m_pDrawRec[rec.bar].valC, 0.0f);
    }
    CIndicator& ind = bound.indicator();
    ASSERT_EQ(ind.m_arTechInfo.GetSize(), 2);
    EXPECT_EQ(ind.m_arTechInfo[0].nSerial, 1);
    EXPECT_STREQ(ind.m_arTechInfo[0].szText, "首次");
    EXPECT_STREQ(ind.m_arTechInfo[1].szText, "二次");
    // Only an output line can hold the tips.
    EXPECT_EQ(bound.Code("MA(DRAWHITTIP(INFOFILE('股东人数',1000002),0,1),2)"), 18);
}

// ---------------------------------------------------------------- groups

class GroupFunctionTest : public MarketTextTest {
protected:
    // The base SetUp has to run first, since the change values set at the end need the stocks it
    // adds. The group folder and the two classes must exist before groups are created in them.
    void SetUp() override {
        MarketTextTest::SetUp();
        std::filesystem::create_directories(Native(g_MyGetFilePath(FILE_GROUP_DIR)));
        for (const char* className : {"行业", "概念"}) CGroup::CreateClass(className);
        MakeGroup("行业", "房地产", {1000002, 600001, 600002});
        MakeGroup("行业", "银行", {600000});
        MakeGroup("概念", "甲", {600000, 600001});
        MakeGroup("概念", "乙", {600000});
        MakeGroup("概念", "丙", {600000});
        MakeGroup("概念", "丁", {600002});
        // Three different changes in percent give the property group a clear order: 600001 with 5,
        // 600002 with 3, 1000002 with 1.
        m_sz->m_fValue[63] = 1;
        g_MyGetStock(600001)->m_fValue[63] = 5;
        g_MyGetStock(600002)->m_fValue[63] = 3;
    }

    // ASSERT_TRUE needs a function returning void. A failure leaves only this helper, so SetUp
    // goes on to the next group.
    static void MakeGroup(const char* className, const char* groupName, std::initializer_list<DWORD> ids) {
        CDWordArray array;
        for (DWORD id : ids) array.Add(id);
        ASSERT_TRUE(CGroup::CreateGroup(className, groupName, array));
    }
};

TEST_F(GroupFunctionTest, BlockNames) {
    BoundIndicator bound;  // 600000: in 银行 and in 甲, 乙, 丙
    bound.Add("HY", "HYBLOCK");
    bound.Add("GN", "GNBLOCK");
    bound.Add("DY", "DYBLOCK");
    bound.Calc("HY");
    const int n = bound.size();
    const LineResult hy = ReadLine(bound.indicator().Find("HY"), n);
    EXPECT_TRUE(hy.valid);
    // Each name is followed by a blank, even when it is the only one.
    EXPECT_EQ(hy.text, "银行 ");
    EXPECT_EQ(hy.style, 100);
    const LineResult gn = ReadLine(bound.indicator().Find("GN"), n);
    EXPECT_TRUE(gn.valid);
    std::set<std::string> names;
    std::string text = gn.text.GetString();
    // Splits the text at the blanks and counts on one after every name, including the last. The
    // names go into a set because the order in which groups are listed is not part of the check.
    for (size_t pos = 0; pos < text.size();) {
        const size_t blank = text.find(' ', pos);
        names.insert(text.substr(pos, blank - pos));
        pos = blank + 1;
    }
    EXPECT_EQ(names, (std::set<std::string>{"甲", "乙", "丙"}));
    // No class for DYBLOCK was created, so the line is invalid and its code is 21, while the two
    // lines before it still succeed.
    EXPECT_FALSE(ReadLine(bound.indicator().Find("DY"), n).valid);
    EXPECT_EQ(bound.Code("DYBLOCK"), 21);
}

TEST_F(GroupFunctionTest, MembershipCountAndRank) {
    BoundIndicator member(FixtureBars(), 600001);
    EXPECT_EQ(Values(member, "INMODULE('行业','房地产')")[0], 1.0f);
    EXPECT_EQ(Values(member, "INMODULE('行业','银行')")[0], 0.0f);
    // An unknown group is an ordinary "not a member" with code 0, unlike MODULESORT below, which
    // fails with 21 when the stock is not in the group.
    EXPECT_EQ(Values(member, "INMODULE('行业','无此板块')")[0], 0.0f);
    EXPECT_EQ(Values(member, "INMODULE('行业','..')")[0], 0.0f);  // unsafe names load nothing
    EXPECT_EQ(Values(member, "MODULESETNUM('行业','房地产')")[0], 3.0f);
    EXPECT_EQ(member.Code("MODULESETNUM('房地产')"), 11);
    EXPECT_EQ(member.Code("INMODULE(行业,房地产)"), 7);
    // Ranked by change in percent (DYNAINFO number 14): descending puts 600001 first.
    EXPECT_EQ(Values(member, "MODULESORT('行业','房地产',14,0)")[0], 0.0f);
    // Ranks count from 0, and a last argument of 1 sorts ascending. 600001 has the highest change
    // of the three, 5 after 1 and 3, and so comes last with rank 2.
    EXPECT_EQ(Values(member, "MODULESORT('行业','房地产',14,1)")[0], 2.0f);
    EXPECT_EQ(Values(member, "MODULESORT('行业','',14,1)")[0], 2.0f);
    EXPECT_EQ(member.Code("MODULESORT('行业','房地产',18,0)"), 21);
    EXPECT_EQ(member.Code("MODULESORT('行业','银行',14,0)"), 21);

    // The strategy readers are reached through the class only; without a strategy table
    // the stock has no row.
    std::vector<char> text(64, '\0');
    // The reader is called without the parser, so the text starts right where the function name
    // would have ended. The buffer is writable, ends in zeros and must outlive the call, because
    // m_pCur points into it.
    std::strcpy(text.data(), "('组','列');");
    CIndicator& ind = member.indicator();
    ind.m_pCur = text.data();
    float out[16] = {};
    short first = 0, last = 11;
    BYTE shape = 0;
    EXPECT_EQ(ind.ReadSTRATEGY(0, out, first, last, 1, shape, nullptr), 21);
}

// ---------------------------------------------------------------- ex-rights, engine link

TEST(ExRightsTest, AdjustPrice) {
    // Bonus, rights and cash are per ten shares and the rights price is in tenths. The price
    // becomes (price - cash / 10 + rights price / 10 * rights / 10) / (1 + bonus / 10 + rights /
    // 10).
    const auto adjust = [](float bonus, float rights, float rightsPrice, float cash, float price) {
        CPowerData p{};
        p.m_fBonus = bonus;
        p.m_fRights = rights;
        p.m_fRightsPrice = rightsPrice;
        p.m_fCash = cash;
        return p.AdjustPrice(price);
    };
    EXPECT_EQ(adjust(0, 0, 0, 0, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(adjust(0, 0, 0, 5, 10.0f), 9.5f);
    EXPECT_FLOAT_EQ(adjust(10, 0, 0, 0, 10.0f), 5.0f);
    // Cash comes off before the division: (10 - 0.5) / 2 = 4.75. Dividing first would give 4.5.
    EXPECT_FLOAT_EQ(adjust(10, 0, 0, 5, 10.0f), 4.75f);
    // Three rights per ten at 5.00: (10 + 1.5) / 1.3, about 8.85.
    EXPECT_FLOAT_EQ(adjust(0, 3, 50, 0, 10.0f), (10.0f + 5.0f * 0.3f) / 1.3f);
    // Rights without a price are left out altogether and do not dilute the price; negative amounts
    // in the next check are ignored in the same way.
    EXPECT_EQ(adjust(0, 3, 0, 0, 10.0f), 10.0f);
    EXPECT_EQ(adjust(-1, -2, 5, -3, 10.0f), 10.0f);
}

TEST_F(MarketTextTest, StockTableIndicatorValues) {
    // Installed before the first CalcIndValue call, which gets its values from this engine.
    formulakit::InstallIndicatorEngine();
    g_MyAddIndicator(NewIndicator("MA5", {{"MA5", "MA(C,5)"}, {"X", "C*2"}}));
    const std::vector<CHisDay> bars = FixtureBars();
    // CalcIndValue gets no bars from the test, so they are supplied through the stock's own day
    // file.
    WriteProgramFile(m_sh->GetDayFilePath(),
                     std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(CHisDay)));
    const std::vector<float> close = Closes(bars);
    float s = 0;
    // Bars 7 to 11 are the last five of the twelve, the window of MA(C,5) at the last bar.
    for (int k = 7; k <= 11; ++k) s += close[k];
    EXPECT_FLOAT_EQ(static_cast<float>(m_sh->CalcIndValue("MA5-MA5", 0)), s / 5);
    // The name is the indicator and its output line joined by a dash, and the number counts bars
    // back from the last: 11 - 2 = 9. An unknown line or indicator gives 0 and no error.
    EXPECT_FLOAT_EQ(static_cast<float>(m_sh->CalcIndValue("MA5-X", 2)), close[9] * 2);
    EXPECT_EQ(m_sh->CalcIndValue("MA5-NONE", 0), 0.0);
    EXPECT_EQ(m_sh->CalcIndValue("NOPE-X", 0), 0.0);
}

// One private copy serves a whole market: each stock gets its own values, never what the stock
// before it left (a valid output, a longer range), and the same values CalcIndValue gives.
TEST_F(MarketTextTest, OneIndicatorCopyOverManyStocks) {
    formulakit::InstallIndicatorEngine();
    // ADVANCE fails for a stock that is not an index.
    g_MyAddIndicator(NewIndicator("MA5", {{"MA5", "MA(C,5)"}, {"X", "C*2"}, {"A", "ADVANCE"}}));
    std::vector<CHisDay> bars = FixtureBars();
    // The count sits in the low ten bits of the last bar, the one read with back = 0, so ADVANCE
    // gives 345 for the index.
    bars[11].m_dwRiseFall = 345;
    const std::vector<CHisDay> shortBars(bars.begin(), bars.begin() + 3);  // too few for MA5
    const auto write = [](CStock* stock, const std::vector<CHisDay>& days) {
        WriteProgramFile(stock->GetDayFilePath(), std::string(reinterpret_cast<const char*>(days.data()),
                                                              days.size() * sizeof(CHisDay)));
    };
    write(m_sh, bars);
    write(m_sz, shortBars);
    write(m_index, bars);
    const std::vector<float> close = Closes(bars);
    float s = 0;
    for (int k = 7; k <= 11; ++k) s += close[k];

    // expected[i] belongs to stocks[i], so both lists need the same length.
    struct Case {
        const char* name;
        int back;
        std::vector<CStock*> stocks;
        std::vector<float> expected;
    };
    // The order of the stocks matters: a stock with a valid result comes before one that must give
    // 0, and twelve bars come before three, so anything left over would show. Going back 2 bars
    // from three reaches bar 0, the earliest one possible.
    const std::vector<Case> cases = {
        {"MA5-MA5", 0, {m_sh, m_sz, nullptr, m_sz, m_sh}, {s / 5, 0, 0, 0, s / 5}},
        {"MA5-A", 0, {m_index, m_sh, m_index}, {345, 0, 345}},
        {"MA5-X", 0, {m_sh, m_sz, m_sh}, {close[11] * 2, Closes(shortBars)[2] * 2, close[11] * 2}},
        {"MA5-X", 2, {m_sz, m_sh}, {Closes(shortBars)[0] * 2, close[9] * 2}},
        {"MA5-NONE", 0, {m_sh, m_sz}, {0, 0}},
        {"NOPE-X", 0, {m_sh}, {0}},
    };
    for (const Case& c : cases) {
        // One batch lives through all stocks of a case. Making it inside the inner loop would
        // start each stock from a fresh copy and the test would prove nothing about leftovers.
        CIndValueBatch batch(c.name, c.back);
        for (size_t i = 0; i < c.stocks.size(); ++i) {
            // A null stock is allowed and gives 0; only the comparison below has to skip it.
            const double value = batch.Calc(c.stocks[i]);
            EXPECT_FLOAT_EQ(static_cast<float>(value), c.expected[i]) << c.name << " stock " << i;
            if (c.stocks[i]) {
                // Compared exactly, without tolerance: batch and single calculation must agree to
                // the last bit.
                EXPECT_EQ(value, c.stocks[i]->CalcIndValue(c.name, c.back)) << c.name << " stock " << i;
            }
        }
    }
}

}  // namespace
