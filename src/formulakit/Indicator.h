#pragma once
// The indicator model of the formula language: CIndicator (one named formula with its
// statements, parameters and axis lines, and the working state of one calculation),
// CExpression (one statement, i.e. one output line), CParam (one parameter) and CAxeValue
// (one axis-line level).
//
// The charts, the quote panels, the stock table and the condition selection read and write
// these members directly, so the member lists keep their documented order and meaning:
//
//   1. set m_nStockId, m_pBars, m_nBars, m_nDataStart = 0, m_nDataEnd = bars with data
//      (and m_pAux); with m_bIndexData, LoadIndexDay and point m_pBars at m_pIndexDay;
//   2. AllocMem(m_nBars) whenever the number of bars changes;
//   3. Calc(first, count);
//   4. read each statement's m_bValid, m_pValue, m_nFirst, m_nEnd, m_nStyle, m_nColor,
//      m_nWidth, m_pDrawRec and texts.
//
// An indicator of the registry (IndicatorRegistry.h) is never bound to bars: callers work on a
// copy made with operator=.
//
// The evaluator (Calc and the Read... members) walks each statement's text with a cursor and
// computes whole float arrays at every step; README.md in this folder describes its levels,
// the error codes and the function families. Everything here belongs to one thread at a time.

#include "src/stockdb/StockRecords.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <memory>

class cParodyFile;

#pragma pack(push, 1)
// Per-bar record of the drawing functions; the meaning of the four values depends on the
// line's style code.
struct DrawRecord {
    float valA;
    float valB;
    float valC;
    float valD;
};
static_assert(sizeof(DrawRecord) == 16, "draw record is four floats");

// One tip of a drawn signal: serial, text, and the rectangle the chart fills while drawing.
struct tagHisTechInfoFile {
    int32_t nSerial;
    char szText[64];  // at most 63 bytes and a zero byte
    RECT rect;
};
static_assert(sizeof(tagHisTechInfoFile) == 84, "tip record is 84 bytes");

// Per-bar hit record a chart fills while drawing a line: x and the vertical extent.
struct HitRecord {
    int32_t x;
    int32_t top;
    int32_t bottom;
};
static_assert(sizeof(HitRecord) == 12, "hit record is three ints");
#pragma pack(pop)

namespace formulakit {
// Limits of the record fields (bytes including the terminating zero).
constexpr int kNameField = 32;
constexpr int kDescField = 128;
constexpr int kShortSourceField = 2048;
constexpr int kLongSourceField = 10240;
constexpr int kUsageField = 1024;
constexpr int kParamTipField = 512;
constexpr int kPasswordField = 128;
constexpr int kAxeTextField = 128;
constexpr int kExpField = 512;
// Record sizes without list entries, and the size of one entry of each list.
constexpr int kRecordBaseShort = 4013;
constexpr int kRecordBaseLong = 12205;
constexpr int kStatementRecord = 552;
constexpr int kParamRecord = 58;
constexpr int kAxeRecord = 2;
// m_nFirst of a line that has no valid value yet.
constexpr short kNoFirst = 30000;
// Value the drawing function DRAWNULL writes for "no value" (bits 0xFB4097CE).
constexpr float kNoValue = -1e36f;

struct EvalScratch;
class CompiledProgram;

// Whether an indicator's lines get draw records (AllocMem) and hit records (Calc). The charts
// draw from them; the stock table and condition selection read values only and ask for none.
enum class Records : uint8_t { Kept, None };
}  // namespace formulakit

// One parameter of a formula.
class CParam {
public:
    CParam();
    CParam(const CParam& other);
    virtual ~CParam();
    CParam& operator=(const CParam& other);

    // True when name, minimum, maximum, default and all ten per-period values are equal.
    bool operator==(const CParam& other) const;
    // The value for period codes 1 to 10 when it is not 0; the default otherwise.
    short GetParam(short period) const;
    // Stores the value of period codes 1 to 10; other codes are ignored.
    void SetParam(short period, short value);
    // The 58-byte parameter record.
    void Save(cParodyFile* file) const;
    void Load(cParodyFile* file);

    CString m_strName;  // at most 31 characters
    short m_nMin = 0;
    short m_nMax = 0;
    short m_nDefault = 0;
    short m_nValue[10] = {};  // per period code 1..10; 0 = the default applies
};

// One horizontal axis line of the indicator's pane.
class CAxeValue {
public:
    CAxeValue();
    CAxeValue(const CAxeValue& other);
    virtual ~CAxeValue();
    CAxeValue& operator=(const CAxeValue& other);

    // The 2-byte level only; a loaded line has m_bCritical 0.
    void Save(cParodyFile* file) const;
    void Load(cParodyFile* file);

    short m_nValue = 0;
    BYTE m_bCritical = 0;  // critical line of the editor; copied, never stored
};

// One statement of a formula, i.e. one output line.
class CExpression {
public:
    CExpression();
    // A line built alone from its name and its expression text (the right-hand side).
    CExpression(const char* name, const char* expression);
    // A new line assigned from other (see operator=): no arrays are shared or copied.
    CExpression(const CExpression& other);
    // Frees the value, draw-record and hit-record arrays.
    ~CExpression();

    // Takes name, expression text, style, colour and width; everything else of this line
    // (arrays, range, results, hit records, texts) stays as it was.
    CExpression& operator=(const CExpression& other);

    // The 552-byte statement record.
    void Save(cParodyFile* file) const;
    void Load(cParodyFile* file);
    // Sizes the value and draw-record arrays: a larger length keeps the old contents, an
    // equal or smaller one starts from zero; 0 leaves the line without arrays. Zeroes m_fExtra.
    void AllocMem(short length, formulakit::Records records = formulakit::Records::Kept);
    // Forgets the last result: range reset, not valid, values and draw records zero.
    void Change();
    // One zeroed hit record per bar (bars of them; none for 0), reusing the array of that size.
    void ResetHitRecords(int bars);
    // Records in m_pHitRec: a chart writes hit positions only below it.
    short HitLen() const { return m_nHitLen; }

    CString m_strName;   // at most 31 characters
    CString m_strExp;    // the expression text, at most 511 characters
    short m_nStyle = 0;  // 0 plain; 1-13 editor styles; 20-40 drawing functions; 100/101 text
    int m_nColor = -1;   // Windows colour value; -1 the chart's default
    short m_nWidth = 1;  // pixels
    RECT m_rcTitle{};    // caption rectangle, written by the chart
    short m_nFirst = formulakit::kNoFirst;  // first bar with a valid value
    short m_nEnd = 0;                       // one past the last bar with a valid value
    BYTE m_bArray = 0;                      // 1: one value per bar; 0: one number copied into every bar
    BYTE m_bValid = 0;                      // 1 after a successful evaluation
    float* m_pValue = nullptr;              // m_nLen values, owned
    short m_nLen = 0;
    DrawRecord* m_pDrawRec = nullptr;  // m_nLen records, owned; written by the evaluator only
    BYTE m_DrawParam[128] = {};        // parameter area of the drawing functions
    CString m_strText;                 // text result, picture name or message
    float m_fExtra[4] = {};            // extra parameters of the drawing functions
    int m_bHitTest = 0;                // 1: m_pHitRec holds one record per bar
    HitRecord* m_pHitRec = nullptr;    // owned
    int m_bSelected = 0;               // 1 while the user has selected the line
    // Why and where the last evaluation failed: the evaluator's code and the byte offset in
    // m_strExp of the failing operand, call or operator (0 and -1 after a success).
    BYTE m_nErrorCode = 0;
    short m_nErrorPos = -1;

private:
    friend class CIndicator;
    void FreeArrays();
    short m_nHitLen = 0;  // length of m_pHitRec
    // Every draw record is zero: none has been written since the arrays were made or Change
    // cleared them (a function that receives the line may write them). Calc skips clearing
    // records that are known to be zero.
    bool m_bDrawClean = false;
};

class CIndicator {
public:
    CIndicator();
    CIndicator(const CIndicator& other);
    // Deletes parameters, axis lines and statements and frees m_pIndexDay; the bound bars
    // belong to the caller.
    virtual ~CIndicator();

    // Deep copy: texts, codes and flags (with m_bDecimal, m_bIndexData, m_IsEditable,
    // m_nPeriod); the lists are replaced by new objects. Parameter tips, bound bars, window,
    // stock id, auxiliary pointers and m_bFromEdition are not taken.
    CIndicator& operator=(const CIndicator& other);
    // Deep copy meant for a new indicator: texts, codes and flags without m_bDecimal,
    // m_bIndexData, m_IsEditable and m_nPeriod; the lists are appended to. Null does nothing.
    void Copy(const CIndicator* other);

    // The file record; longSource selects the 10240-byte formula field (else 2048 bytes).
    void Save(cParodyFile* file, int longSource) const;
    void Load(cParodyFile* file, int longSource);

    void AllocMem(short length);
    void Change();
    void DeleteParam();
    void DeleteAxeValue();
    void DeleteExpression();
    // The first statement named exactly name (case-sensitive); null when none.
    CExpression* Find(const char* name) const;
    // Fills m_pIndexDay with the market index's day bars aligned by date to the bound bars:
    // the Shanghai composite for a non-zero argument, the Shenzhen component otherwise.
    // 1 when the index's day file was read, 0 otherwise (the buffer then stays zero).
    int LoadIndexDay(int market);

    // Evaluates every statement over bars first .. count - 1 (see README.md). 1 when it ran,
    // 0 without bars or when an exception ended it.
    int Calc(short first, short count);

    // ---- evaluator (the readers move m_pCur through the statement being evaluated) ----
    // A reader takes the result array (m_nBars cells, zeroed by the caller), the range in/out,
    // the mode byte in/out (in: bit 0 series context, bit 1 closed by ")"; out: the shape,
    // 1 for a series) and the output line, null inside parentheses and arguments. It returns
    // an error code, 0 for success.
    BYTE CalExp(char* text, float* result, short& first, short& last, BYTE& mode, CExpression* line);
    BYTE ReadExp(float* result, short& first, short& last, BYTE& mode, CExpression* line);
    BYTE ReadExp1(float* result, short& first, short& last, BYTE& mode, CExpression* line);
    BYTE ReadExp2(float* result, short& first, short& last, BYTE& mode, CExpression* line);
    BYTE ReadItem(float* result, short& first, short& last, BYTE& mode, CExpression* line);
    BYTE ReadNumber(float* result, short& first, short& last, BYTE& mode, CExpression* line);
    // The commas at the level of the call whose "(" the cursor has passed; 255 when a ";"
    // comes before the closing ")" (the cursor is then left on it).
    BYTE CountCuma();
    // Condition readers: a truth value per bar (1 or 0) instead of a float.
    BYTE ReadLogical(BYTE* result, short& first, short& last, BYTE& mode);
    BYTE ReadLogItem(BYTE* result, short& first, short& last, BYTE& mode);
    BYTE ReadLogNum(BYTE* result, short& first, short& last, BYTE& mode);

    // Function readers: (function id, result, first in/out, last in/out, mode, shape out
    // [, output line]) -> error code. The id is the built-in name's entry in the evaluator's
    // name table (FormulaNames.h); the cursor stands behind the name. Every family's reader has
    // one of these two signatures, so that CallFunction dispatches through one table.
    using FunctionReader = BYTE(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape);
    using LineFunctionReader = BYTE(int func, float* result, short& first, short& last, BYTE mode,
                                    BYTE& shape, CExpression* line);
    FunctionReader ReadMathFunc1;
    FunctionReader ReadMathFunc2;
    FunctionReader ReadMathFunc3;
    FunctionReader ReadIf;
    FunctionReader ReadCROSS;
    FunctionReader ReadLONGCROSS;
    FunctionReader ReadCOUNT;
    FunctionReader ReadLAST;
    FunctionReader ReadLogicalFun;
    FunctionReader ReadBARSCOUNT;
    FunctionReader ReadFINDHIGH;
    FunctionReader ReadForCla;
    BYTE ReadDYNAINFO(float* out, short number);
    BYTE ReadFINANCE(float* out, short number);
    LineFunctionReader ReadMFlow;
    FunctionReader ReadDATETIME;
    FunctionReader ReadDATETODAY;
    LineFunctionReader ReadSTRCAT;
    LineFunctionReader ReadCON2STR;
    LineFunctionReader ReadSTRING;
    LineFunctionReader ReadINDUSTRY;
    LineFunctionReader ReadINFOFILE;
    LineFunctionReader ReadINModule;
    LineFunctionReader ReadModuleSORT;
    LineFunctionReader ReadSTRATEGY;
    LineFunctionReader ReadSTRATEGYSTRCMP;
    LineFunctionReader ReadSTRATEGYSORT;
    FunctionReader ReadMA;
    FunctionReader ReadSMA;
    FunctionReader ReadZIG;
    FunctionReader ReadPEAK;
    FunctionReader ReadSAR;
    FunctionReader ReadWINNER;
    BYTE ReadDrawSign(float* result, short& first, short& last, CExpression* line);
    LineFunctionReader ReadDrawFunc;

    // ---- data, in this order ----
    char* m_pCur = nullptr;  // cursor of the evaluator
    short m_nCalcStart = 0;  // evaluation window, copied from m_nDataStart/m_nDataEnd by Calc
    short m_nCalcEnd = 0;
    short m_nCalcCount = 0;
    CString m_strName;     // at most 31 characters
    int m_bIndexData = 0;  // calculate over the market index's day bars; not stored
    CString m_strDesc;     // at most 127 characters
    BYTE m_nPlace = 0;     // 0 own pane; 1 over the price chart (the charts store 0-255)
    BYTE m_bDecimal = 1;   // values printed with decimals; not stored
    CTypedPtrArray<CPtrArray, CParam*> m_arParam;     // owned
    CTypedPtrArray<CPtrArray, CAxeValue*> m_arAxe;    // owned
    CTypedPtrArray<CPtrArray, CExpression*> m_arExp;  // owned, in formula order
    CHisDay* m_pIndexDay = nullptr;                   // m_nBars index bars aligned to m_pBars, owned
    CHisDay* m_pBars = nullptr;                       // m_nBars bound bars, not owned
    void* m_pAux[5] = {};                             // auxiliary series of the period chart, not read here
    short m_nBars = 0;
    short m_nDataStart = 0;
    short m_nDataEnd = 0;
    CString m_strSource;    // the whole formula as written
    CString m_strUsage;     // at most 1023 characters
    CString m_strParamTip;  // lines separated by CR LF, at most 511 characters
    short m_nPeriod = 1;    // period code of the bound bars (1 day ... 10 60-minute)
    int m_nStockId = 0;
    int m_IsEditable = 1;
    BYTE m_bPassword = 0;
    CString m_strPassword;    // asked for before the formula is shown; never logged or shown
    CString m_strAxeText;     // axis levels as typed, separated by ";"
    short m_MainType = 0;     // 0 technical, 1 condition selection, 2 trading system, 3 coloured K-line
    short m_SubType = 0;      // group within the type (g_MyGetIndicatorType)
    BYTE m_SysIndex = 0;      // built-in: never written to the user file
    CStringArray m_arPinyin;  // pinyin initials of the name (keyboard search)
    int m_nTipSeq = 0;        // next tip serial; Calc sets 1
    CArray<tagHisTechInfoFile, const tagHisTechInfoFile&> m_arTechInfo;  // tips of the last Calc
    int m_bFromEdition = 0;  // came from an edition file: never written to the user file
    // Draw and hit records of the lines (not copied: a setting of the caller, like the bars).
    formulakit::Records m_eRecords = formulakit::Records::Kept;

    // Constant-time comparison of a typed password with m_strPassword.
    bool CheckPassword(const char* typed) const;

private:
    friend struct formulakit::EvalScratch;
    friend class formulakit::CompiledProgram;
    void CopyCommon(const CIndicator& other);
    void CopyLists(const CIndicator& other);
    formulakit::EvalScratch& Scratch();
    int CalcStatements(short first, short last);
    BYTE EvalStatement(CExpression* line, short& first, short& last, BYTE& shape);
    // Shared pieces of the readers (Evaluator.cpp).
    BYTE ReadNamed(const char* token, int length, float* result, short& first, short& last, BYTE& mode,
                   CExpression* line);
    BYTE ReadBarData(int func, float* result, short first, short last);
    // The column of a price or volume field over every bar, read once per Calc; null for other
    // names or outside a Calc.
    const float* BarColumn(int func);
    BYTE ReadReference(const char* token, int length, float* result, short& first, short& last, BYTE& mode);
    BYTE CallFunction(int func, float* result, short& first, short& last, BYTE& mode, CExpression* line);

    std::unique_ptr<formulakit::EvalScratch> m_scratch;  // work arrays and statement buffer
};
