// The pool filters: which rows pass (ranges with both ends, day windows, industry and concept
// lists), the block-id list text in both directions, the date arithmetic under fixed time
// zones, the bound check, and the filter file written and read again.
#include "PoolFixture.h"

#include "src/pickpool/PoolFilter.h"

#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace pooltest;

class PoolFilterTest : public PoolFixture {};

// The row has 5 days, a selection date of 8 March 2014 and a volume ratio of 1.5 unless a test
// changes them. Fields not set here, such as profit, keep the defaults of PoolRow, and some cases
// below depend on that.
PoolRow MakeRow(float rise, const char* industry = "银行", const char* concepts = "") {
    PoolRow row;
    row.stockId = kBank;
    row.rise = rise;
    row.volumeRatio = 1.5f;
    row.daysLong = 5;
    row.selectDate = 20140308;
    // The copy stops one byte short of the array, so a text that fills the field still ends in the
    // byte the row was created with.
    std::strncpy(row.industry, industry, sizeof(row.industry) - 1);
    std::strncpy(row.concepts, concepts, sizeof(row.concepts) - 1);
    return row;
}

// The zone belongs to the whole process: the third argument lets setenv replace an existing TZ,
// and tzset makes the C library take it up. A caller that changes it has to put it back.
void SetTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

// The constructor reads the user's filter file, which SetUp has removed, so the filter starts with
// its checks ignored. An extreme rise, empty texts and an all-default row therefore pass.
TEST_F(PoolFilterTest, ResetFilterPassesEveryRow) {
    PoolFilter f(0);
    EXPECT_TRUE(f.Accepts(MakeRow(-99.0f, "", "")));
    EXPECT_TRUE(f.Accepts(PoolRow{}));
}

// The cases start from a fresh filter and clear at most one ignore flag, so the result hangs on
// that one check. A flag of 0 means the check applies.
TEST_F(PoolFilterTest, AcceptsTable) {
    struct Case {
        const char* what;
        std::function<void(PoolFilter&)> set;
        PoolRow row;
        bool passes;
    } cases[] = {
        {"rise at the lower end",
         [](PoolFilter& f) {
             f.ignore[kPoolRise] = 0;
             f.lower.rise = -2;
             f.upper.rise = 5;
         },
         MakeRow(-2.0f), true},
        {"rise at the upper end",
         [](PoolFilter& f) {
             f.ignore[kPoolRise] = 0;
             f.lower.rise = -2;
             f.upper.rise = 5;
         },
         MakeRow(5.0f), true},
        {"rise past the upper end",
         [](PoolFilter& f) {
             f.ignore[kPoolRise] = 0;
             f.lower.rise = -2;
             f.upper.rise = 5;
         },
         MakeRow(5.001f), false},
        {"ignored rise range",
         [](PoolFilter& f) {
             // The ignore flag is left at 1, so a rise of 50 passes although the bounds are -2 and
             // 5.
             f.lower.rise = -2;
             f.upper.rise = 5;
         },
         MakeRow(50.0f), true},
        {"days outside",
         [](PoolFilter& f) {
             f.ignore[kPoolDays] = 0;
             f.lower.daysLong = 6;
             f.upper.daysLong = 9;
         },
         MakeRow(0), false},
        {"days inside",
         [](PoolFilter& f) {
             // With both bounds at 5 only the row's own value, 5 days, fits, which shows that both
             // ends belong to the range.
             f.ignore[kPoolDays] = 0;
             f.lower.daysLong = 5;
             f.upper.daysLong = 5;
         },
         MakeRow(0), true},
        {"profit kept in memory",
         [](PoolFilter& f) {
             // MakeRow sets no profit, so the default has to lie outside 1 to 2 for this row to
             // fail. The check works on a filter filled in memory, even though profit is not
             // written to the filter file.
             f.ignore[kPoolProfit] = 0;
             f.lower.profit = 1;
             f.upper.profit = 2;
         },
         MakeRow(0), false},
        {"selection date in a 5-day window",
         [](PoolFilter& f) {
             f.ignore[kPoolSelectDate] = 0;
             f.selectDateDays = 5;
         },
         MakeRow(0), true},
        {"selection date outside a 1-day window",
         [](PoolFilter& f) {
             // One day back from the trading date of 10 March reaches 9 March, so the row's 8
             // March is just too old. The 5-day window above reaches 5 March and takes it.
             f.ignore[kPoolSelectDate] = 0;
             f.selectDateDays = 1;
         },
         MakeRow(0), false},
        {"industry listed, other letter case irrelevant",
         [](PoolFilter& f) {
             // The row's industry is the second id in the list, so a match must not depend on the
             // first entry alone.
             f.ignore[kPoolIndustry] = 0;
             f.industryIds = {kSteelBlock, kBankBlock};
         },
         MakeRow(0, "银行"), true},
        {"industry not listed",
         [](PoolFilter& f) {
             f.ignore[kPoolIndustry] = 0;
             f.industryIds = {kSteelBlock};
         },
         MakeRow(0, "银行"), false},
        {"industry with an empty list", [](PoolFilter& f) { f.ignore[kPoolIndustry] = 0; },
         MakeRow(0, "银行"), false},
        {"industry list of unknown ids",
         [](PoolFilter& f) {
             // No block has this id, so there is no name to compare with and the row fails, as it
             // does with an empty list.
             f.ignore[kPoolIndustry] = 0;
             f.industryIds = {9393999};
         },
         MakeRow(0, "银行"), false},
        {"one concept word of several",
         [](PoolFilter& f) {
             // The text has leading, doubled and trailing spaces; the words between them are
             // compared one at a time, and a single match is enough.
             f.ignore[kPoolConcept] = 0;
             f.conceptIds = {kNewEnergy};
         },
         MakeRow(0, "银行", " 锂电池  新能源 "), true},
        {"no concept word listed",
         [](PoolFilter& f) {
             f.ignore[kPoolConcept] = 0;
             f.conceptIds = {kReformBlock};
         },
         MakeRow(0, "银行", "锂电池 新能源"), false},
        {"empty concept text",
         [](PoolFilter& f) {
             f.ignore[kPoolConcept] = 0;
             f.conceptIds = {kNewEnergy};
         },
         MakeRow(0, "银行", ""), false},
        {"a word that only starts like a listed concept",
         [](PoolFilter& f) {
             // Words must match as a whole: the listed name is only the first three characters of
             // the row's four-character word, so a prefix or substring search would wrongly pass
             // it.
             f.ignore[kPoolConcept] = 0;
             f.conceptIds = {kNewEnergy};
         },
         MakeRow(0, "银行", "新能源车"), false},
    };
    for (const Case& c : cases) {
        PoolFilter f(0);
        c.set(f);
        EXPECT_EQ(f.Accepts(c.row), c.passes) << c.what;
    }
}

// The Latin letters in the block name differ in case from those in the row and still match. The
// second row lacks the last character, so ignoring case must not turn into a prefix comparison.
TEST_F(PoolFilterTest, IndustryNamesCompareWithoutLetterCase) {
    AddStock(9393010, "IT服务", STOCK_INDUSTRY_INDEX);
    PoolFilter f(0);
    f.ignore[kPoolIndustry] = 0;
    f.industryIds = {9393010};
    EXPECT_TRUE(f.Accepts(MakeRow(0, "it服务")));
    EXPECT_FALSE(f.Accepts(MakeRow(0, "it服")));
}

// Items are separated by semicolons, and one trailing semicolon is allowed, but an empty item at
// the start or in the middle fails. Parsing stops at the first bad item and keeps the ids before
// it. An id must also name a block of the requested kind, so a concept id is refused where an
// industry is asked.
TEST_F(PoolFilterTest, ParseBlockIdList) {
    struct Case {
        const char* text;
        BlockKind kind;
        bool ok;
        std::vector<int32_t> ids;
        // The digits of the item that was refused, or empty if that item has none. "12x" gives
        // "12" and "abc" gives nothing; of twenty nines only ten digits are kept. 4294967296 is
        // 2^32, which would wrap to 0 in 32 bits.
        const char* rejected;
    } cases[] = {
        {"", BlockKind::Industry, true, {}, ""},
        {"9393001", BlockKind::Industry, true, {kBankBlock}, ""},
        {"9393001;9393002", BlockKind::Industry, true, {kBankBlock, kSteelBlock}, ""},
        {"9393001;", BlockKind::Industry, true, {kBankBlock}, ""},
        {"9393001;;9393002", BlockKind::Industry, false, {kBankBlock}, ""},
        {";9393001", BlockKind::Industry, false, {}, ""},
        {"9393001;abc", BlockKind::Industry, false, {kBankBlock}, ""},
        {"12x", BlockKind::Industry, false, {}, "12"},
        {"9392001", BlockKind::Industry, false, {}, "9392001"},  // a concept where an industry is asked
        {"9392001;9392002", BlockKind::Concept, true, {kReformBlock, kNewEnergy}, ""},
        {"9393001;600036", BlockKind::Concept, false, {}, "9393001"},
        // Digits past any stock id are refused, not summed into an overflowing number.
        {"9393001;99999999999999999999", BlockKind::Industry, false, {kBankBlock}, "9999999999"},
        {"4294967296", BlockKind::Industry, false, {}, "4294967296"},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> ids{42};  // replaced whatever happens
        // Both outputs start with stale content that no case expects, so a path that forgets to
        // reset one of them shows up.
        CString rejected = "old";
        EXPECT_EQ(PoolFilter::ParseBlockIdList(c.text, ids, c.kind, rejected), c.ok) << c.text;
        EXPECT_EQ(ids, c.ids) << c.text;
        EXPECT_EQ(std::string(rejected.GetString()), c.rejected) << c.text;
    }
}

// An id without a block is dropped together with its separator, so the text holds no empty item,
// which ParseBlockIdList would refuse.
TEST_F(PoolFilterTest, FormatBlockIdListSkipsUnknownIds) {
    EXPECT_EQ(std::string(PoolFilter::FormatBlockIdList({kBankBlock, 9393999, kSteelBlock}).GetString()),
              "9393001;9393002");
    EXPECT_EQ(std::string(PoolFilter::FormatBlockIdList({9393999}).GetString()), "");
    EXPECT_EQ(std::string(PoolFilter::FormatBlockIdList({}).GetString()), "");
}

// A result of 0 means the date was refused: years 1999 and 3001, month 13, and days 0 and 32 all
// give it. Negative days move forward. 31 February 2014 is taken as three days past the 28th,
// hence 3 March. In New York, 48 hours before midnight on 11 March is 23:00 on 8 March, so
// subtracting seconds from midnight would miss the expected 9 March.
TEST_F(PoolFilterTest, DateMinusDaysUnderFixedTimeZones) {
    struct Case {
        const char* zone;
        int32_t date;
        int32_t days;
        int32_t result;
    } cases[] = {
        {"Asia/Shanghai", 20140310, 5, 20140305},
        {"Asia/Shanghai", 20140301, 1, 20140228},
        {"Asia/Shanghai", 20120301, 1, 20120229},
        {"Asia/Shanghai", 20000101, 1, 19991231},
        {"Asia/Shanghai", 20140310, 0, 20140310},
        {"Asia/Shanghai", 20140310, -2, 20140312},
        {"Asia/Shanghai", 20140231, 0, 20140303},  // day past the month's end: carried over
        {"Asia/Shanghai", 19991231, 1, 0},
        {"Asia/Shanghai", 30010101, 1, 0},
        {"Asia/Shanghai", 20141301, 1, 0},
        {"Asia/Shanghai", 20140100, 1, 0},
        {"Asia/Shanghai", 20140132, 1, 0},
        // Daylight saving began on 9 March 2014 there: still one calendar day back.
        {"America/New_York", 20140310, 1, 20140309},
        {"America/New_York", 20140311, 2, 20140309},
        {"America/New_York", 20141103, 1, 20141102},
    };
    for (const Case& c : cases) {
        SetTimeZone(c.zone);
        EXPECT_EQ(PoolFilter::DateMinusDays(c.date, c.days), c.result)
            << c.zone << " " << c.date << " " << c.days;
    }
    // Failed EXPECT checks do not leave the function, so the fixture's zone is restored even after
    // a wrong result.
    SetTimeZone("Asia/Shanghai");
}

TEST_F(PoolFilterTest, DayWindowAroundTheTradingDate) {
    // The window includes both its ends, from five days before the trading date up to the trading
    // date itself.
    for (int32_t date : {20140305, 20140308, 20140310})
        EXPECT_TRUE(PoolFilter::IsInDayWindow(date, 5)) << date;
    // One day too early, one day after the trading date, and no date at all are outside.
    for (int32_t date : {20140304, 20140311, 0}) EXPECT_FALSE(PoolFilter::IsInDayWindow(date, 5)) << date;
    // A window of 0 days sets no limit, so even a missing date and one far in the future pass.
    for (int32_t date : {0, 19990101, 20991231}) EXPECT_TRUE(PoolFilter::IsInDayWindow(date, 0)) << date;
}

TEST_F(PoolFilterTest, CheckBoundsNamesTheFirstEnabledTitleOutOfOrder) {
    PoolFilter f(0);
    int key = -1;
    f.lower.rise = 3;
    f.upper.rise = 1;  // ignored: passes
    EXPECT_TRUE(f.CheckBounds(key));
    f.ignore[kPoolDays] = 0;
    f.lower.daysLong = 4;
    f.upper.daysLong = 4;  // equal bounds pass
    EXPECT_TRUE(f.CheckBounds(key));
    f.lower.daysLong = 5;
    // Now two enabled ranges are out of order, rise with 3 above 1 and days with 5 above 4. Rise
    // is reported because it comes first, and only ignoring it again brings days to light.
    f.ignore[kPoolRise] = 0;
    EXPECT_FALSE(f.CheckBounds(key));
    EXPECT_EQ(key, kPoolRise);
    f.ignore[kPoolRise] = 1;
    EXPECT_FALSE(f.CheckBounds(key));
    EXPECT_EQ(key, kPoolDays);
    EXPECT_EQ(std::string(PoolFilter::GetPoolTitle(key).GetString()), "天数");
    // A key outside the known titles gets the fallback title.
    EXPECT_EQ(std::string(PoolFilter::GetPoolTitle(99).GetString()), "其他");
}

TEST_F(PoolFilterTest, SaveAndLoadRoundTrip) {
    PoolFilter& user = g_PoolFilterUser();
    user.ignore[kPoolRise] = 0;
    user.lower.rise = -2.0f;
    user.upper.rise = 5.0004f;  // three decimals in the file
    user.ignore[kPoolTurnover] = 0;
    user.upper.turnover = 12.5f;
    user.ignore[kPoolOrgCount] = 0;
    user.lower.orgCount = 1;
    user.upper.orgCount = 7;
    user.ignore[kPoolHotDate] = 0;
    user.hotDateDays = 3;
    // The window is set while its ignore flag stays 1. Values of an ignored check are saved too,
    // so they are still there when the user enables it again.
    user.selectDateDays = 10;
    user.ignore[kPoolProfit] = 0;  // lives in memory only
    user.lower.profit = 1;
    user.upper.profit = 2;
    user.ignore[kPoolIndustry] = 0;
    // The middle id names no block, so Save leaves it out and only the two known ids come back.
    user.industryIds = {kBankBlock, 9393999, kSteelBlock};
    user.conceptIds = {kNewEnergy};
    user.Save();

    // Constructing a second filter with the same argument reads the file just saved, so nothing is
    // carried over in memory.
    PoolFilter again(0);
    EXPECT_EQ(again.ignore[kPoolRise], 0);
    EXPECT_FLOAT_EQ(again.lower.rise, -2.0f);
    EXPECT_FLOAT_EQ(again.upper.rise, 5.0f);
    EXPECT_EQ(again.ignore[kPoolTurnover], 0);
    EXPECT_FLOAT_EQ(again.upper.turnover, 12.5f);
    EXPECT_EQ(again.lower.orgCount, 1);
    EXPECT_EQ(again.upper.orgCount, 7);
    EXPECT_EQ(again.ignore[kPoolHotDate], 0);
    EXPECT_EQ(again.hotDateDays, 3);
    EXPECT_EQ(again.selectDateDays, 10);
    EXPECT_EQ(again.ignore[kPoolSelectDate], 1);
    // Profit was enabled with bounds 1 and 2, yet the new filter has it ignored with an upper
    // bound of 0, because the file has no entry for it.
    EXPECT_EQ(again.ignore[kPoolProfit], 1);
    EXPECT_FLOAT_EQ(again.upper.profit, 0.0f);
    EXPECT_EQ(again.ignore[kPoolIndustry], 0);
    EXPECT_EQ(again.industryIds, (std::vector<int32_t>{kBankBlock, kSteelBlock}));
    EXPECT_EQ(again.conceptIds, (std::vector<int32_t>{kNewEnergy}));
    // The auto-optimised filter reads its own file, which nobody wrote.
    PoolFilter autoFilter(1);
    EXPECT_EQ(autoFilter.ignore[kPoolRise], 1);

    const std::string text = testsupport::ReadBytes(platform::ToNativePath(user.GetFilePath().GetString()));
    // Bounds are written with three decimals, so 5.0004 becomes 5.000, and a day window is stored
    // under the _max key of its title.
    for (const char* line : {"[过滤条件]", "涨幅_max=5.000", "涨幅_min=-2.000", "行业_ids=9393001;9393002",
                             "热点日期_max=3", "入选时间_ignore=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("获利"), std::string::npos);
}

TEST_F(PoolFilterTest, LoadCutsLongValuesAndReadsBadNumbersAsZero) {
    PoolFilter f(0);
    // The list grows to 38 ids, 303 characters, to run past the length that Load reads. Repeated
    // ids are allowed and are not merged.
    std::string ids = "9393001";
    while (ids.size() < 300) ids += ";9393002";
    const std::string text =
        "[过滤条件]\n涨幅_max=abc\n涨幅_min=-1.5\n涨幅_ignore=0\n天数_max=99999999999\n行业_ids=" + ids +
        "\n行业_ignore=0\n";
    testsupport::WriteBytes(platform::ToNativePath(f.GetFilePath().GetString()), text);
    // The filter was constructed before the file existed, so the new text takes effect only
    // through this explicit call.
    f.Load();
    EXPECT_EQ(f.ignore[kPoolRise], 0);
    EXPECT_FLOAT_EQ(f.upper.rise, 0.0f);
    EXPECT_FLOAT_EQ(f.lower.rise, -1.5f);
    // A number too large for 32 bits is held at the largest int, while text that is no number,
    // like "abc" above, reads as 0.
    EXPECT_EQ(f.upper.daysLong, 2147483647);
    // 259 characters are read: 32 whole ids, the 33rd cut to "939" (no such stock) is refused.
    EXPECT_EQ(f.industryIds.size(), 32u);
}

}  // namespace
