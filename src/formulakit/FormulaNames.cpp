/*
 * Holds the built-in names of the formula language in one constant array indexed by id and finds a
 * name's id through a hash table. The array is the single source: NameTable copies no text, it
 * stores ids and reads the names back from the array when it compares. LookupBuiltin leads from
 * text to id and FuncInfoOf from id to family and flags, so a caller looks up first and asks for
 * the entry only when the result is not negative. The hash table is built by the first lookup that
 * passes the length check and is only read afterwards.
 */
#include "src/formulakit/FormulaNames.h"

#include <array>
#include <cstring>

namespace formulakit {

namespace {

// The flag bits are ORed per row: S | K is 1 | 2 = 3, K | W is 2 | 4 = 6, and 0 asks for none of
// the three steps. Each row has to stand at the index given by its enumerator. A row left out
// still compiles, because C++ zero-fills the end of the array, but each later name then answers to
// the id before its own.
constexpr uint8_t S = kSeriesOnly;
constexpr uint8_t K = kShape1;
constexpr uint8_t W = kWithLine;

// In id order (see Func).
constexpr FuncInfo kFuncs[F_COUNT_OF_FUNCS] = {
    {"REVERSE", Family::MathFunc1, 0},
    {"ABS", Family::MathFunc1, 0},
    {"SIGN", Family::MathFunc1, 0},
    {"SQRT", Family::MathFunc1, 0},
    {"NOT", Family::MathFunc1, 0},
    {"SIN", Family::MathFunc1, 0},
    {"COS", Family::MathFunc1, 0},
    {"TAN", Family::MathFunc1, 0},
    {"ASIN", Family::MathFunc1, 0},
    {"ACOS", Family::MathFunc1, 0},
    {"ATAN", Family::MathFunc1, 0},
    {"LN", Family::MathFunc1, 0},
    {"LOG", Family::MathFunc1, 0},
    {"EXP", Family::MathFunc1, 0},
    {"CEILING", Family::MathFunc1, 0},
    {"FLOOR", Family::MathFunc1, 0},
    {"INTPART", Family::MathFunc1, 0},
    {"FRACPART", Family::MathFunc1, 0},
    {"ROUND", Family::MathFunc1, 0},
    {"RAND", Family::MathFunc1, 0},
    {"DYNAINFO", Family::MathFunc1, 0},
    {"FINANCE", Family::MathFunc1, 0},

    {"MOD", Family::MathFunc2, 0},
    {"MAX", Family::MathFunc2, 0},
    {"MIN", Family::MathFunc2, 0},
    {"POW", Family::MathFunc2, 0},
    {"RGB", Family::MathFunc3, 0},
    {"BETWEEN", Family::MathFunc3, 0},

    {"PERIOD", Family::DateTime, K},
    {"DATE", Family::DateTime, K},
    {"TIME", Family::DateTime, K},
    {"YEAR", Family::DateTime, K},
    {"MONTH", Family::DateTime, K},
    {"DAY", Family::DateTime, K},
    {"WEEKDAY", Family::DateTime, K},
    {"HOUR", Family::DateTime, K},
    {"MINUTE", Family::DateTime, K},
    {"FROMOPEN", Family::DateTime, K},

    {"DATETODAY", Family::DateToDay, K},
    {"DAYTODATE", Family::DateToDay, K},
    {"TIMETOSEC", Family::DateToDay, K},
    {"SECTOTIME", Family::DateToDay, K},
    {"BETA", Family::DateToDay, K},

    {"HIGH", Family::BarData, S | K},
    {"H", Family::BarData, S | K},
    {"OPEN", Family::BarData, S | K},
    {"O", Family::BarData, S | K},
    {"LOW", Family::BarData, S | K},
    {"L", Family::BarData, S | K},
    {"CLOSE", Family::BarData, S | K},
    {"C", Family::BarData, S | K},
    {"VOL", Family::BarData, S | K},
    {"V", Family::BarData, S | K},
    {"POS", Family::BarData, S | K},
    {"CAPITAL", Family::BarData, S | K},
    {"SETCODE", Family::BarData, S | K},
    {"AMOUNT", Family::BarData, S | K},
    {"ISINDEX", Family::BarData, S | K},
    {"INDEXC", Family::BarData, S | K},
    {"INDEXH", Family::BarData, S | K},
    {"INDEXL", Family::BarData, S | K},
    {"INDEXO", Family::BarData, S | K},
    {"INDEXV", Family::BarData, S | K},
    {"INDEXA", Family::BarData, S | K},
    {"INDEXADV", Family::BarData, S | K},
    {"INDEXDEC", Family::BarData, S | K},
    {"CURRBARSCOUNT", Family::BarData, S | K},
    {"TOTALBARSCOUNT", Family::BarData, S | K},
    {"INLASTBAR", Family::BarData, S | K},
    {"ISLASTBAR", Family::BarData, S | K},
    {"ADVANCE", Family::BarData, S | K},
    {"DECLINE", Family::BarData, S | K},
    {"BUYVOL", Family::BarData, S | K},
    {"SELLVOL", Family::BarData, S | K},
    {"INFUND", Family::BarData, S | K},
    {"SUPERFUND", Family::BarData, S | K},
    {"BIGFUND", Family::BarData, S | K},
    {"MIDFUND", Family::BarData, S | K},
    {"SMALLFUND", Family::BarData, S | K},
    {"DDX", Family::BarData, S | K},
    {"DDX1", Family::BarData, S | K},
    {"DDX2", Family::BarData, S | K},
    {"DDX3", Family::BarData, S | K},

    {"MA", Family::MovingWindow, S | K},
    {"SUM", Family::MovingWindow, S | K},
    {"HHV", Family::MovingWindow, S | K},
    {"LLV", Family::MovingWindow, S | K},
    {"REF", Family::MovingWindow, S | K},
    {"STD", Family::MovingWindow, S | K},
    {"STDP", Family::MovingWindow, S | K},
    {"AVEDEV", Family::MovingWindow, S | K},
    {"DEVSQ", Family::MovingWindow, S | K},
    {"FORCAST", Family::MovingWindow, S | K},
    {"SLOPE", Family::MovingWindow, S | K},
    {"VAR", Family::MovingWindow, S | K},
    {"VARP", Family::MovingWindow, S | K},
    {"EMA", Family::MovingWindow, S | K},
    {"EXPMA", Family::MovingWindow, S | K},
    {"MEMA", Family::MovingWindow, S | K},
    {"EXPMEMA", Family::MovingWindow, S | K},
    {"DMA", Family::MovingWindow, S | K},
    {"UPNDAY", Family::MovingWindow, S | K},
    {"DOWNNDAY", Family::MovingWindow, S | K},
    {"HHVBARS", Family::MovingWindow, S | K},
    {"LLVBARS", Family::MovingWindow, S | K},
    {"REFDATE", Family::MovingWindow, S | K},
    {"SUMBARS", Family::MovingWindow, S | K},
    {"XMA", Family::MovingWindow, S | K},

    {"BARSCOUNT", Family::BarsCount, K},
    {"CONST", Family::BarsCount, K},
    {"TOPRANGE", Family::BarsCount, K},
    {"LOWRANGE", Family::BarsCount, K},
    {"IF", Family::If, 0},
    {"IFF", Family::If, 0},
    {"IFN", Family::If, 0},
    {"SMA", Family::Sma, K},
    {"RANGE", Family::Sma, K},

    {"CROSS", Family::Cross, K},
    {"LONGCROSS", Family::LongCross, K},
    {"NDAY", Family::LongCross, K},
    {"COVAR", Family::LongCross, K},
    {"RELATE", Family::LongCross, K},
    {"BETAEX", Family::LongCross, K},
    {"BARSLAST", Family::LogicalFun, K},
    {"BARSSINCE", Family::LogicalFun, K},
    {"BARSLASTCOUNT", Family::LogicalFun, K},
    {"EXIST", Family::Count, K},
    {"EVERY", Family::Count, K},
    {"COUNT", Family::Count, K},
    {"BACKSET", Family::Count, K},
    {"BARSSINCEN", Family::Count, K},
    {"FILTER", Family::Count, K},
    {"LAST", Family::Last, K},
    {"FINDHIGH", Family::FindHigh, K},
    {"FINDLOW", Family::FindHigh, K},
    {"FORCAL", Family::ForCal, K},

    {"PLOYLINE", Family::Draw, K | W},
    {"DRAWLINE", Family::Draw, K | W},
    {"DRAWKLINE", Family::Draw, K | W},
    {"STICKLINE", Family::Draw, K | W},
    {"DRAWICON", Family::Draw, K | W},
    {"DRAWTEXT", Family::Draw, K | W},
    {"DRAWBAND", Family::Draw, K | W},
    {"FILLRGN", Family::Draw, K | W},
    {"DRAWNULL", Family::Draw, K | W},
    {"DRAWHITTIP", Family::Draw, K | W},
    {"DRAWSIGN", Family::Draw, K | W},
    {"DRAWBMP", Family::Draw, K | W},
    {"DRAWGBK", Family::Draw, K | W},
    {"DRAWTEXT_FIX", Family::Draw, K | W},
    {"DRAWTEXT_OFFSET", Family::Draw, K | W},
    {"DRAWNUMBER", Family::Draw, K | W},
    {"WINNER", Family::Winner, K | W},
    {"COST", Family::Winner, K | W},
    {"ZIG", Family::Zig, K | W},
    {"PEAK", Family::Peak, K | W},
    {"PEAKBARS", Family::Peak, K | W},
    {"TROUGH", Family::Peak, K | W},
    {"TROUGHBARS", Family::Peak, K | W},
    {"SAR", Family::Sar, K | W},
    {"SARTURN", Family::Sar, K | W},

    {"INMODULE", Family::InModule, W},
    {"MODULESETNUM", Family::InModule, W},
    {"MODULESORT", Family::ModuleSort, W},
    {"MFLOW", Family::MFlow, K | W},
    {"HYBLOCK", Family::Industry, W},
    {"GNBLOCK", Family::Industry, W},
    {"FGBLOCK", Family::Industry, W},
    {"DYBLOCK", Family::Industry, W},
    {"STRCAT", Family::StrCat, W},
    {"CON2STR", Family::Con2Str, W},
    {"INFOFILE", Family::InfoFile, W},
    {"STRING", Family::String, W},

    {"STRATEGY", Family::Strategy, W},
    {"STRATEGYSTRCMP", Family::Strategy, W},
    {"STRATEGYSORT", Family::Strategy, W},
};

// Open-addressing table over the names a formula can reach (the strategy entries stay out).
class NameTable {
public:
    // Slots are never freed, so a name is found by walking from its hash slot towards the first
    // empty one. Were a name listed twice, the lower id would win, since it is entered first and
    // sits earlier on the same walk.
    NameTable() {
        // -1 marks an empty slot because 0 is a valid id (F_REVERSE).
        m_slots.fill(-1);
        // Stopping at F_STRATEGY relies on the strategy ids being the last in Func; a name meant
        // for formulas has to be inserted before them.
        for (int id = 0; id < F_STRATEGY; ++id) {
            const std::string_view name = kFuncs[id].name;
            size_t slot = Hash(name) & kMask;
            while (m_slots[slot] >= 0) slot = (slot + 1) & kMask;
            m_slots[slot] = static_cast<int16_t>(id);
        }
    }

    // Must use the same hash, mask and step as the constructor, or entered names would be missed.
    int Find(std::string_view token) const {
        size_t slot = Hash(token) & kMask;
        // No counter bounds this loop: it ends because the table keeps empty slots. In a full
        // table an unknown token would circle forever.
        for (;;) {
            const int id = m_slots[slot];
            // An empty slot proves absence: the constructor would have put a name with this walk
            // here at the latest.
            if (id < 0) return -1;
            const char* name = kFuncs[id].name;
            // Comparing the lengths first keeps INDEX from matching INDEXC and keeps memcmp inside
            // both texts. The token needs no terminating zero, so it may be a slice of a longer
            // formula.
            if (std::strlen(name) == token.size() && std::memcmp(name, token.data(), token.size()) == 0)
                return id;
            // The mask wraps the walk at the end: after slot 1023 comes 1024 & 1023 = 0.
            slot = (slot + 1) & kMask;
        }
    }

private:
    // Has to remain a power of two: 1024 - 1 = 1023 has its ten low bits set, so masking equals
    // the remainder. With another size the mask would leave some slots unreachable.
    static constexpr size_t kSize = 1024;  // well over four times the names: short probe runs
    static constexpr size_t kMask = kSize - 1;

    // 32-bit FNV-1a with a final fold. The mask keeps just the ten low bits, so the shift mixes
    // higher bits into them. Reading the bytes as unsigned char gives non-ASCII tokens the same
    // hash whether char is signed or not.
    static size_t Hash(std::string_view s) {
        uint32_t h = 2166136261u;
        for (unsigned char c : s) h = (h ^ c) * 16777619u;
        return h ^ (h >> 15);
    }

    std::array<int16_t, kSize> m_slots;
};

}  // namespace

// Does no range check, so the -1 of LookupBuiltin must be sorted out before the call. The
// reference points into the constant array and stays valid for the whole run.
const FuncInfo& FuncInfoOf(int id) {
    return kFuncs[id];
}

int LookupBuiltin(std::string_view token) {
    // No built-in name is longer than this; longer tokens are parameters, lines or indicators.
    constexpr size_t kLongestName = 15;
    // DRAWTEXT_OFFSET, with 15 characters, sets the limit. A longer name added to the table must
    // raise it, or this test would turn the name away before the search.
    if (token.empty() || token.size() > kLongestName) return -1;
    // A function-local static is constructed once, on the first pass through this line, and C++
    // makes that construction thread-safe.
    static const NameTable table;
    return table.Find(token);
}

}  // namespace formulakit
