// DRAWSIGN: the SAR expert system's summary, trade marks and last-bar flag for a stock of the
// table, with and without its optimisation file.

#include "FormulaTestUtil.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cstring>

namespace {

using namespace formulatest;

// Rising lows for five bars, then bar 5 falls through the stop (a sell) and two lower bars.
std::vector<CHisDay> SignBars() {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 5; ++i) bars.push_back(Bar(20240101 + i, 10.5f + i, 11.0f + i, 10.0f + i, 10.5f + i));
    // The low of 9 is under all the earlier lows, which run from 10 to 14, and the close of 9.5 is
    // the price that the expected texts and m_fExtra[3] show.
    bars.push_back(Bar(20240106, 11, 12, 9, 9.5f));
    bars.push_back(Bar(20240107, 9.5f, 10, 8, 8.5f));
    bars.push_back(Bar(20240108, 8.5f, 9.5f, 7.5f, 8));
    return bars;
}

// DRAWSIGN needs a stock in the global table as well as the chart's bars. The fixture registers
// one, writes its day file and makes sure no optimisation file exists; a test that wants one calls
// WriteOpt before Sign, since the file has to be there when the statement is calculated.
class DrawSignTest : public testing::Test {
protected:
    void SetUp() override {
        // The table is global, so stocks left by other tests are cleared before this one is
        // inserted and fetched back by its code.
        g_MyRemoveStocks();
        CStock* stock = new CStock;
        stock->m_cMarket = 0;
        stock->m_lCode = 600000;
        stock->Init();
        g_MyInsetStock(stock);
        m_stock = g_MyGetStock(600000);
        const std::vector<CHisDay> bars = SignBars();
        // The day file is simply the CHisDay structures one after another, so it follows their
        // memory layout.
        WriteProgramFile(m_stock->GetDayFilePath(), std::string(reinterpret_cast<const char*>(bars.data()),
                                                                bars.size() * sizeof(CHisDay)));
        // A file left by an aborted run would change the result. Removing one that does not exist
        // is no error.
        std::filesystem::remove(Native(m_stock->GetOptInfoFilePathLocal()));
    }
    void TearDown() override {
        // Both paths are asked from m_stock, so the files go first and the table is cleared last.
        std::filesystem::remove(Native(m_stock->GetDayFilePath()));
        std::filesystem::remove(Native(m_stock->GetOptInfoFilePathLocal()));
        g_MyRemoveStocks();
    }

    void WriteOpt(int32_t code, BYTE kind, float step, size_t size = 37) {
        // The code is at byte 0, the kind at byte 8 and the step at byte 9, with zeros elsewhere.
        // The size checks keep each write inside a file made short on purpose.
        std::string bytes(size, '\0');
        if (size >= 4) std::memcpy(bytes.data(), &code, 4);
        if (size >= 9) bytes[8] = static_cast<char>(kind);
        if (size >= 13) std::memcpy(bytes.data() + 9, &step, 4);
        WriteProgramFile(m_stock->GetOptInfoFilePathLocal(), bytes);
    }

    const CExpression* Sign(BoundIndicator& bound, const char* expression = "DRAWSIGN(1,1,1)") {
        bound.Add("S", expression);
        bound.Calc("S");
        return bound.indicator().Find("S");
    }

    CStock* m_stock = nullptr;
};

TEST_F(DrawSignTest, SummaryMarksAndFlagWithoutOptimisationFile) {
    BoundIndicator bound(SignBars());
    const CExpression* line = Sign(bound);
    ASSERT_TRUE(line->m_bValid);
    EXPECT_EQ(line->m_nStyle, 29);
    EXPECT_EQ(line->m_strText, "看空, 明天收盘价在9.50以上看多");
    EXPECT_EQ(line->m_fExtra[0], 1.0f);
    EXPECT_EQ(line->m_fExtra[1], 1.0f);
    EXPECT_EQ(line->m_fExtra[2], 1.0f);
    EXPECT_EQ(line->m_fExtra[3], 9.5f);
    int16_t flag;
    std::memcpy(&flag, line->m_DrawParam, 2);
    EXPECT_EQ(flag, 1);
    const CIndicator& ind = bound.indicator();
    // Two texts are expected, numbered from 1: the summary and the trade. The trade is at bar 5
    // and the last bar is 7, which gives the 2 bars in its text.
    ASSERT_EQ(ind.m_arTechInfo.GetSize(), 2);
    EXPECT_EQ(ind.m_arTechInfo[0].nSerial, 1);
    EXPECT_STREQ(ind.m_arTechInfo[0].szText, "看空,空转多转价位:9.50");
    EXPECT_EQ(ind.m_arTechInfo[1].nSerial, 2);
    EXPECT_STREQ(ind.m_arTechInfo[1].szText, "出场价位:9.50 20240106 2个bar");
    EXPECT_EQ(line->m_pDrawRec[5].valA, 2.0f);
    EXPECT_EQ(line->m_pDrawRec[5].valB, 2.0f);
    EXPECT_EQ(line->m_pDrawRec[4].valA, 0.0f);
}

TEST_F(DrawSignTest, RefusalsFromTheOptimisationFile) {
    {
        // The code and kind are right here, but 20 bytes instead of 37 are refused. The three
        // refusal texts differ just in their last character, so the exact comparison shows which
        // check answered.
        WriteOpt(600000, 0, 0.02f, 20);
        BoundIndicator bound(SignBars());
        const CExpression* line = Sign(bound);
        EXPECT_EQ(line->m_strText, "该股不适合本系统的的优化模型.");
        EXPECT_EQ(line->m_nStyle, 0);
        EXPECT_EQ(line->m_fExtra[0], 0.0f);
    }
    {
        // The length is right but the file belongs to another code. This refusal leaves
        // m_fExtra[0] at 1, where the short file leaves 0.
        WriteOpt(600001, 0, 0.02f);
        BoundIndicator bound(SignBars());
        const CExpression* line = Sign(bound);
        EXPECT_EQ(line->m_strText, "该股不适合本系统的的优化模型。");
        EXPECT_EQ(line->m_nStyle, 0);
        EXPECT_EQ(line->m_fExtra[0], 1.0f);
    }
    {
        // Kind 1 builds the system but reports nothing of it.
        WriteOpt(600000, 1, 0.02f);
        BoundIndicator bound(SignBars());
        const CExpression* line = Sign(bound);
        EXPECT_EQ(line->m_nStyle, 29);
        EXPECT_EQ(line->m_strText, "该股不适合本系统的的优化模型!");
        EXPECT_EQ(line->m_fExtra[3], 0.0f);
        EXPECT_EQ(line->m_fExtra[1], 0.0f);
        EXPECT_EQ(bound.indicator().m_arTechInfo.GetSize(), 0);
    }
}

TEST_F(DrawSignTest, NoMarkOnTheChartsLastBarOrBeforeItsFirst) {
    // The chart shows bars 0..5: the trade at bar 5 is its last bar.
    std::vector<CHisDay> bars = SignBars();
    // Only the chart is shortened; the day file still holds all eight bars.
    bars.resize(6);
    BoundIndicator bound(bars);
    const CExpression* line = Sign(bound, "DRAWSIGN(0,1,0)");
    EXPECT_EQ(line->m_nStyle, 29);
    EXPECT_EQ(line->m_fExtra[1], 1.0f);
    EXPECT_EQ(line->m_pDrawRec[5].valA, 0.0f);
    EXPECT_EQ(bound.indicator().m_arTechInfo.GetSize(), 0);
    EXPECT_EQ(line->m_fExtra[2], 0.0f);
}

TEST_F(DrawSignTest, ArgumentErrors) {
    BoundIndicator bound(SignBars());
    // Two arguments instead of three give 11, and a call without brackets gives 7, as with the
    // other drawing functions.
    EXPECT_EQ(bound.Code("DRAWSIGN(1,1)"), 11);
    EXPECT_EQ(bound.Code("DRAWSIGN 1"), 7);
}

}  // namespace
