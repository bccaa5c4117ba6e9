#pragma once
// PoolFilter: a set of conditions on pool rows (rise, volume ratio, turnover, profit, days,
// counts, three dates by day windows, industry and concept block lists), each with an ignore
// flag, and its ini file (section "过滤条件", keys title + "_max" / "_min" / "_ignore" / "_ids").
//
// Two filters live in the process: the custom one (OptPool_filter_User.dat, written whenever
// the settings dialog is confirmed) and the auto-optimised one (OptPool_filter_Auto.dat, only
// read). Both are made on first use, custom first, each reset and then loaded from its file.
//
// Block id lists are full stock ids of industry (type bit 0x10000000) or concept (0x40000000)
// block indexes, written "id;id;id". A number longer than 10 digits or above INT_MAX is refused
// like an unknown id.
//
// User-interface thread only.

#include "src/pickpool/PoolStockFile.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

// Condition keys (also the index of the ignore flags).
enum PoolKey : int {
    kPoolSerial = 0,
    kPoolCode = 1,
    kPoolName = 2,
    kPoolRise = 3,
    kPoolVolumeRatio = 4,
    kPoolTurnover = 5,
    kPoolLongShort = 6,
    kPoolDays = 7,
    kPoolOrgCount = 8,
    kPoolOrgDate = 9,
    kPoolHotDate = 10,
    kPoolSelectDate = 11,
    kPoolSelectTime = 12,
    kPoolIndustry = 13,
    kPoolStyle = 14,
    kPoolConcept = 15,
    kPoolStage = 16,
    kPoolProfit = 17,
};
constexpr int kPoolKeyCount = 18;

enum class BlockKind { Industry, Concept };

class PoolFilter {
public:
    explicit PoolFilter(int isAuto);

    // Both bound rows zero, every ignore flag 1, the day windows 0; the id lists stay.
    void Reset();
    // Reads the filter file; a missing file leaves everything as it is.
    void Load();
    // Writes the filter file (nothing for the titles that have no keys, 获利 among them).
    void Save() const;
    CString GetFilePath() const;

    // False with the key of the first enabled condition whose lower bound is above its upper.
    bool CheckBounds(int& failedKey) const;
    // Whether the row passes every enabled condition.
    bool Accepts(const PoolRow& row) const;

    static CString GetPoolTitle(int key);
    // Replaces list by the ids of text. On failure list keeps the ids before the bad entry and
    // rejected holds the digits of the bad number.
    static bool ParseBlockIdList(const char* text, std::vector<int32_t>& list, BlockKind kind,
                                 CString& rejected);
    // The known ids of list, "%d" joined by ";".
    static CString FormatBlockIdList(const std::vector<int32_t>& list);
    // A window of 0 takes every date; otherwise DateMinusDays(trade date, days) <= date <= trade date.
    static bool IsInDayWindow(int32_t date, int32_t days);
    // The local calendar date `days` days before date (yyyymmdd); 0 for a date outside year
    // 2000..3000, month 1..12, day 1..31.
    static int32_t DateMinusDays(int32_t date, int32_t days);

    // The float field of a range title in a row (涨幅, 量比, 换手率, 获利, 形态分析), else null.
    static float* FloatField(PoolRow& row, int key);
    static const float* FloatField(const PoolRow& row, int key);
    // The int32 field of a title (序号, 股票代码, 天数, 次数, the dates, 入选时间), else null.
    static int32_t* IntField(PoolRow& row, int key);
    static const int32_t* IntField(const PoolRow& row, int key);

    PoolRow upper;
    PoolRow lower;
    int32_t ignore[kPoolKeyCount] = {};
    std::vector<int32_t> industryIds;
    std::vector<int32_t> conceptIds;
    int32_t hotDateDays = 0;
    int32_t selectDateDays = 0;
    int32_t orgDateDays = 0;
    int32_t isAuto = 0;

private:
    bool BlockNameMatches(const std::vector<int32_t>& ids, const char* text) const;
};

// The two filters of the process (made on first use of either).
PoolFilter& g_PoolFilterUser();
PoolFilter& g_PoolFilterAuto();
