#pragma once
// The built-in names of the formula language and the reader family each one belongs to.
//
// The operand reader looks a token up here first (built-in names win over parameters,
// statements and other indicators) and hands the call to the family's reader with the name's
// id. The flags say what the operand reader does before the call: series-only names are
// refused in scalar context (error 12), shape-1 names get the result shape 1 preset, and
// with-line names receive the statement being evaluated.

#include <cstdint>
#include <string_view>

namespace formulakit {

enum class Family : uint8_t {
    MathFunc1,
    MathFunc2,
    MathFunc3,
    DateTime,
    DateToDay,
    BarData,
    MovingWindow,  // ReadMA
    BarsCount,
    If,
    Sma,
    Cross,
    LongCross,
    LogicalFun,
    Count,
    Last,
    FindHigh,
    ForCal,
    Draw,    // drawing functions (DrawFunctions.cpp, DRAWSIGN in DrawSign.cpp)
    Winner,  // WINNER, COST (WinnerFunctions.cpp)
    Zig,     // ZIG (ZigSarFunctions.cpp)
    Peak,    // PEAK, TROUGH and their BARS forms (ZigSarFunctions.cpp)
    Sar,     // SAR, SARTURN (ZigSarFunctions.cpp)
    InModule,
    ModuleSort,
    MFlow,
    Industry,
    StrCat,
    Con2Str,
    InfoFile,
    String,
    Strategy,  // reachable through the class interface only, never from a formula
};

enum FuncFlag : uint8_t {
    kSeriesOnly = 1,  // error 12 in scalar context, before anything is read
    kShape1 = 2,      // the result shape is set to 1 before the reader runs
    kWithLine = 4,    // the reader receives the output line
};

// Ids of the built-in names. The order within a family is the order of the name table.
enum Func : int {
    // ReadMathFunc1
    F_REVERSE,
    F_ABS,
    F_SIGN,
    F_SQRT,
    F_NOT,
    F_SIN,
    F_COS,
    F_TAN,
    F_ASIN,
    F_ACOS,
    F_ATAN,
    F_LN,
    F_LOG,
    F_EXP,
    F_CEILING,
    F_FLOOR,
    F_INTPART,
    F_FRACPART,
    F_ROUND,
    F_RAND,
    F_DYNAINFO,
    F_FINANCE,
    // ReadMathFunc2, ReadMathFunc3
    F_MOD,
    F_MAX,
    F_MIN,
    F_POW,
    F_RGB,
    F_BETWEEN,
    // ReadDATETIME
    F_PERIOD,
    F_DATE,
    F_TIME,
    F_YEAR,
    F_MONTH,
    F_DAY,
    F_WEEKDAY,
    F_HOUR,
    F_MINUTE,
    F_FROMOPEN,
    // ReadDATETODAY
    F_DATETODAY,
    F_DAYTODATE,
    F_TIMETOSEC,
    F_SECTOTIME,
    F_BETA,
    // bar data
    F_HIGH,
    F_H,
    F_OPEN,
    F_O,
    F_LOW,
    F_L,
    F_CLOSE,
    F_C,
    F_VOL,
    F_V,
    F_POS,
    F_CAPITAL,
    F_SETCODE,
    F_AMOUNT,
    F_ISINDEX,
    F_INDEXC,
    F_INDEXH,
    F_INDEXL,
    F_INDEXO,
    F_INDEXV,
    F_INDEXA,
    F_INDEXADV,
    F_INDEXDEC,
    F_CURRBARSCOUNT,
    F_TOTALBARSCOUNT,
    F_INLASTBAR,
    F_ISLASTBAR,
    F_ADVANCE,
    F_DECLINE,
    F_BUYVOL,
    F_SELLVOL,
    F_INFUND,
    F_SUPERFUND,
    F_BIGFUND,
    F_MIDFUND,
    F_SMALLFUND,
    F_DDX,
    F_DDX1,
    F_DDX2,
    F_DDX3,
    // ReadMA
    F_MA,
    F_SUM,
    F_HHV,
    F_LLV,
    F_REF,
    F_STD,
    F_STDP,
    F_AVEDEV,
    F_DEVSQ,
    F_FORCAST,
    F_SLOPE,
    F_VAR,
    F_VARP,
    F_EMA,
    F_EXPMA,
    F_MEMA,
    F_EXPMEMA,
    F_DMA,
    F_UPNDAY,
    F_DOWNNDAY,
    F_HHVBARS,
    F_LLVBARS,
    F_REFDATE,
    F_SUMBARS,
    F_XMA,
    // ReadBARSCOUNT, ReadIf, ReadSMA
    F_BARSCOUNT,
    F_CONST,
    F_TOPRANGE,
    F_LOWRANGE,
    F_IF,
    F_IFF,
    F_IFN,
    F_SMA,
    F_RANGE,
    // reference, count and cross functions
    F_CROSS,
    F_LONGCROSS,
    F_NDAY,
    F_COVAR,
    F_RELATE,
    F_BETAEX,
    F_BARSLAST,
    F_BARSSINCE,
    F_BARSLASTCOUNT,
    F_EXIST,
    F_EVERY,
    F_COUNT,
    F_BACKSET,
    F_BARSSINCEN,
    F_FILTER,
    F_LAST,
    F_FINDHIGH,
    F_FINDLOW,
    F_FORCAL,
    // drawing functions and the distribution, turning-point and SAR families
    F_PLOYLINE,
    F_DRAWLINE,
    F_DRAWKLINE,
    F_STICKLINE,
    F_DRAWICON,
    F_DRAWTEXT,
    F_DRAWBAND,
    F_FILLRGN,
    F_DRAWNULL,
    F_DRAWHITTIP,
    F_DRAWSIGN,
    F_DRAWBMP,
    F_DRAWGBK,
    F_DRAWTEXT_FIX,
    F_DRAWTEXT_OFFSET,
    F_DRAWNUMBER,
    F_WINNER,
    F_COST,
    F_ZIG,
    F_PEAK,
    F_PEAKBARS,
    F_TROUGH,
    F_TROUGHBARS,
    F_SAR,
    F_SARTURN,
    // groups, fund flow, text
    F_INMODULE,
    F_MODULESETNUM,
    F_MODULESORT,
    F_MFLOW,
    F_HYBLOCK,
    F_GNBLOCK,
    F_FGBLOCK,
    F_DYBLOCK,
    F_STRCAT,
    F_CON2STR,
    F_INFOFILE,
    F_STRING,
    // not in the name table
    F_STRATEGY,
    F_STRATEGYSTRCMP,
    F_STRATEGYSORT,
    F_COUNT_OF_FUNCS
};

struct FuncInfo {
    const char* name;
    Family family;
    uint8_t flags;
};

// Entry of an id (0 <= id < F_COUNT_OF_FUNCS).
const FuncInfo& FuncInfoOf(int id);
// The id of a built-in name (exact, case-sensitive), -1 for any other token.
int LookupBuiltin(std::string_view token);

}  // namespace formulakit
