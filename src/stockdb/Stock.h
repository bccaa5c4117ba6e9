#pragma once
// CStock: one security of the stock table (stock, fund, bond, warrant, index, sector index,
// precious-metals contract) with its identity, classification, current values, trading
// sessions, local data files and shared data holders.
//
// The member functions are split over several sources by topic: Stock.cpp (identity, type
// bits, codes), StockPinyin.cpp (pinyin initials), StockFields.cpp (field ids and values),
// Sessions.cpp (minute positions), StockFiles.cpp (file paths, records, merges) and
// DataMng.cpp (data holders). Stocks are used on the user-interface thread; the mutex guards
// only the indicator-value cache.

#include "src/stockdb/StockRecords.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <memory>
#include <mutex>
#include <vector>

namespace stockdb {
class IndicatorInstance;
}

class CDataMng;
class CFile;

// Data type of a per-stock data holder (CStock::RequestData). Any other value makes a holder
// that loads nothing.
enum EM_DATA_TYPE : int {
    EM_DATA_DAY = 4,     // day bars from the local day file (CDataMng)
    EM_DATA_REVIEW = 5,  // review (replay) snapshots (CReviewData)
};

// Aggregation of day bars in a day holder; any other value keeps one bar per record.
enum EM_PERIOD_TYPE : int {
    EM_PERIOD_DAY = 0,
    EM_PERIOD_WEEK = 1,
    EM_PERIOD_MONTH = 2,
    EM_PERIOD_YEAR = 4,
};

// Formatting class of a field (CStock::GetValueType). Views choose format and colour by it;
// the numbers not named here each stand for one special field.
enum ValueType : int {
    VALUE_TYPE_NONE = -1,  // unknown field
    VALUE_TYPE_TEXT = 0,   // name
    VALUE_TYPE_PRICE = 1,
    VALUE_TYPE_VOLUME = 2,
    VALUE_TYPE_AMOUNT = 3,
    VALUE_TYPE_FINANCE = 19,
    VALUE_TYPE_GJS_PRICE = 31,  // precious-metals ranking prices
};

// Type bits of CStock::m_dwType (set by Stock2Group; GetType gives some of them from a code).
enum : DWORD {
    STOCK_SH_INDEX = 0x1,
    STOCK_SH_A = 0x2,
    STOCK_SH_B = 0x4,
    STOCK_SH_FUND = 0x8,
    STOCK_SH_BOND = 0x10,
    STOCK_SH_CONVERTIBLE = 0x20,  // only from GetType
    STOCK_SH_REPO = 0x40,         // only from GetType
    STOCK_SH_ST = 0x80,
    STOCK_SH_PT = 0x100,
    STOCK_SH_NEW = 0x200,
    STOCK_SH_WARRANT = 0x400,
    STOCK_GJS = 0x800,  // precious-metals contract
    STOCK_SZ_INDEX = 0x1000,
    STOCK_SZ_A = 0x2000,
    STOCK_SZ_B = 0x4000,
    STOCK_SZ_FUND = 0x8000,
    STOCK_SZ_BOND = 0x10000,
    STOCK_SZ_CONVERTIBLE = 0x20000,
    STOCK_SZ_ST = 0x40000,
    STOCK_SZ_PT = 0x80000,
    STOCK_SZ_NEW = 0x100000,
    STOCK_SZ_WARRANT = 0x200000,
    STOCK_SZ_002 = 0x400000,
    STOCK_CHINEXT = 0x1000000,
    STOCK_MARKET3 = 0x2000000,
    STOCK_4XXXXX = 0x4000000,  // Shanghai 4xxxxx, Shenzhen 40xxxx, market 3
    STOCK_HK = 0x8000000,
    STOCK_INDUSTRY_INDEX = 0x10000000,
    STOCK_REGION_INDEX = 0x20000000,
    STOCK_CONCEPT_INDEX = 0x40000000,
    STOCK_OTHER_SECTOR_INDEX = 0x80000000,
};

class CStock {
public:
    CStock();
    virtual ~CStock();
    CStock(const CStock&) = delete;
    CStock& operator=(const CStock&) = delete;

    // ---- identity ----
    // market x 1000000 + code, the market byte taken as signed.
    LONG GetID() const { return static_cast<LONG>(m_cMarket) * 1000000 + m_lCode; }
    // The name bytes up to the first zero byte, at most 22.
    CString GetName() const;
    // Copies up to 22 bytes of name (zero-filling the rest), then MakePY and Stock2Group.
    void SetName(const char* name);
    void Init() { Stock2Group(); }
    // Zeroes the 200 values (a new trading day).
    void init();
    // Text code of a market-3 contract, at most 49 characters.
    void set_code(const char* code);
    CString get_code() const { return CString(m_szTextCode); }
    // "HK%04ld" for Hong Kong, the text code for market 3, "%06ld" otherwise.
    CString GetCode() const;
    // "%06ld" of the code: the file-name stem of every local file.
    CString GetString() const;
    // The code with its market prefix (SH, SZ, HK, HY, DQ, GN, TG).
    CString GetSHSZCode() const;
    // "SZ000001" -> 1000001; any prefix other than ?Z gives market 0.
    static LONG SHSZCode2ID(const char* text);
    // The letter code of a market-4 spot contract, empty otherwise.
    CString GetGJSViewCode() const;
    // Type bits of a seven-character text: market digit and six-digit code.
    static int GetType(const char* text);

    // ---- classification (member forms read the stock; static forms take a stock id) ----
    BOOL IsIndex() const;
    BOOL IsSHB() const;
    static BOOL IsSHB(LONG id);
    BOOL IsFund() const;
    static BOOL IsFund(LONG id);
    BOOL IsZQ() const { return (m_dwType & (STOCK_SH_BOND | STOCK_SZ_BOND)) != 0; }
    static BOOL IsZQ(LONG id);
    BOOL IsQZ() const { return (m_dwType & (STOCK_SH_WARRANT | STOCK_SZ_WARRANT)) != 0; }
    static BOOL IsQZ(LONG id);
    BOOL IsSHQZ() const { return (m_dwType & STOCK_SH_WARRANT) != 0; }
    BOOL IsHKStock() const { return m_cMarket == 2; }
    // Volumes of such stocks are already counted in lots.
    BOOL IsHandUnit() const;
    static BOOL IsHandUnit(LONG id);
    // Prices of such stocks have three decimals.
    BOOL IsPrice3Decimal() const;
    static BOOL IsPrice3Decimal(LONG id);

    // Recomputes m_dwType from market, code and name.
    void Stock2Group();
    // Rebuilds m_arrPY, the pinyin-initial spellings of the name (one per reading).
    void MakePY();

    // ---- fields and values ----
    static CString Field2String(short id);
    // The field id of a column title; -100 when unknown.
    static short String2Field(const char* title);
    static short GetValueWidth(short id);
    static ValueType GetValueType(short id);
    // A wire integer of the field as its value (the field's scale applied).
    static float Long2Float(short id, LONG raw);
    float GetValue(short id) const;
    float GetFinanceValue(short id) const;
    // dir when this stock sorts after other for field id, -dir before, 0 equal; ties are
    // ordered by ascending code. dir is 1 ascending, -1 descending.
    char Compare(CStock* other, short id, char dir);
    // What Compare reads of a stock for field id, taken once: the field's value (none for the
    // name and code keys), the code and the name. CompareKeys(MakeSortKey(id) of this,
    // MakeSortKey(id) of other, id, dir) is Compare(other, id, dir); orderings of many stocks
    // make each key once instead of reading the values again at every comparison.
    struct SortKey {
        float value = 0;
        LONG code = 0;
        const char* name = nullptr;  // the stock's m_szName (22 bytes)
    };
    SortKey MakeSortKey(short id) const;
    static char CompareKeys(const SortKey& mine, const SortKey& theirs, short id, char dir);
    static char RiseFall(float a, float b);
    static char BuySell(float price, float x, float y);
    // Derived values of the current snapshot (average price, volume ratio, change, ...).
    void CalcOther();
    // Average price of a day or period bar.
    float CalcAve(const CHisDay* bar) const;
    // Daily limit in percent: 0 when limits are off, 5 for names beginning with S or *ST, else 10.
    unsigned CalculateZDTPer() const;
    void CalculateZDTPrice();
    // Value of "indicator-output" at `back` bars before the newest, computed by the formula
    // engine over the ex-rights adjusted local day bars and cached; 0 when unavailable.
    double CalcIndValue(const char* name, int back);
    // (Many stocks' values of one output: CIndValueBatch below.)
    // The cached value, else CalcIndValue(name, 0).
    double GetIndValue(const char* name);

    // ---- trading sessions and minute positions ----
    static short Time2Pos(short hhmm, char market);
    static short Pos2Time(short position, char market);
    static int Sec2Min(int hhmmss, char market);
    // End of the minute-period bar containing time (any number whose last four decimal digits
    // are hhmm). Minute stamps yymmddhhmm pass the 32-bit signed range, so they travel in 64 bits.
    static LONGLONG Time2Time(LONGLONG time, int period, char market);
    static LONG Min5Time2Day(LONGLONG time);
    static WORD get_total_minute(char market, int unused = 0);
    static WORD get_ml_step(char market);
    static short get_ml_segment(char market);

    // ---- local files ----
    CString GetDayFilePath() const;
    CString GetExtDayFilePath() const;
    CString GetMin5FilePath() const;
    CString GetMinuteFilePath() const;
    CString GetReplayFilePath() const;
    CString GetBigBarFilePath() const;
    CString GetTradeListFilePath() const;
    CString GetHisBarFilePath() const;
    CString GetBargainFilePath() const;
    CString GetPVBarFilePath() const;
    CString GetStaticTxtFilePath() const;
    CString GetMyFilePath() const;
    CString GetF10FilePath() const;
    CString GetToolFilePath(int n) const;
    CString GetOptInfoFilePathLocal() const;
    CString GetOptInfoFilePathRemote() const;
    CString GetSysToolFilePathLocal() const;
    CString GetSysToolFilePathRemote() const;
    CString GetExternFunDayFilePath(int j) const;
    CString GetExternFunDayFilePathLocal(int j) const;
    CString GetExternFunDayFilePathRemote(int j) const;
    CString GetTradelogFile(int t) const;

    // Writers. Every file is replaced atomically and its folder created when missing.
    void SaveDay(const char* path, const CHisDay* bars, short n);
    // Merges day records: old records before the first new date, the new records, then the
    // old records after the last new date. Whole records only.
    void SaveDayEx(const char* path, const char* data, int length);
    void SaveExtDay(const char* path, const char* data, int length);
    void SaveMin5Data(const char* path, const char* data, int length);
    void SaveMin5DataEx(const char* path, const char* data, int length);
    void SaveBigBar(const CBigBar* orders, int n);
    // One 1203-byte stock record. Load recomputes pinyin and type bits; FALSE when the file
    // holds no whole record at its position.
    BOOL Save(CFile& file);
    BOOL Load(CFile& file);

    // Readers.
    // All records of the extended day file as a new array (the caller deletes it with
    // delete[]), null when the file is missing or empty; a damaged file (length not a whole
    // number of records) is deleted. count receives the number of records.
    CExtDay* GetExtDay(int* count = nullptr);
    // Fills m_mapBigBar from the big-order file once; reload != 0 reads it again.
    void LoadBigBar(int reload);
    // Splits a text into display lines of at most 73 bytes (never inside a GBK character).
    static void Txt2Line(CStringArray& lines, const char* text, LONG length);
    int GetNBFile() { return 0; }
    void DownloadBigBar(int, int, CPtrArray*) {}
    // A new copy of the newest record of the day file (delete it), null when there is none.
    CHisDay* GetDay();

    // ---- shared data holders ----
    // The holder for (type, period), shared and reference counted; created and loaded the
    // first time. Null only when it cannot be allocated.
    CDataMng* RequestData(EM_DATA_TYPE type, EM_PERIOD_TYPE period);
    // Gives a holder back; the last user's release cancels its request, saves and deletes it.
    void FreeData(CDataMng* holder);
    // Deletes every holder without cancelling or saving.
    void DeleteData();

    // ---- data ----
    signed char m_cMarket = 0;
    LONG m_lCode = 0;
    char m_szName[22] = {};  // GB2312, zero-filled; 22 bytes have no terminator
    float m_fValue[200] = {};
    CStringArray m_arrPY;
    DWORD m_dwType = 0;
    DWORD m_dwExtra[5] = {};                               // auxiliary words, stored in the stock record
    CString m_strInfo;                                     // stored in the stock record as a 100-byte field
    CString m_strMemo;                                     // stored in the stock record as a 256-byte field
    LONG m_lTime = 0;                                      // time of the current values, hhmmss
    CMap<CString, LPCTSTR, double, double> m_mapIndValue;  // guarded by m_mutex
    CMap<LONG, LONG, s_BigBarValue, const s_BigBarValue&> m_mapBigBar;
    DWORD m_bBigBarLoaded = 0;
    CTypedPtrArray<CPtrArray, CDataMng*> m_arrDataMng;
    std::recursive_mutex m_mutex;  // held while an indicator value is computed or read
    LONG m_lIndustryID = -1;       // stock id of the industry sector index, -1 none
    LONG m_lColorFlag = 0;
    LONG m_lUserMark = -1;   // user-mark type, written by the user-mark manager
    DWORD m_bCalcLimit = 1;  // 1: daily price limits apply
    float m_fLimitUp = 0;
    float m_fLimitDown = 0;
    char m_szTextCode[50] = {};  // text code of a market-3 contract
};

// CalcIndValue(name, back) of many stocks, one after another (a sort or selection over a
// market): the same values and cache entries, with one private copy of the indicator bound to
// each stock's bars in turn instead of a copy per stock. Used on one thread at a time.
class CIndValueBatch {
public:
    CIndValueBatch(const char* name, int back);
    ~CIndValueBatch();
    CIndValueBatch(const CIndValueBatch&) = delete;
    CIndValueBatch& operator=(const CIndValueBatch&) = delete;
    // The stock's value; 0 for a null stock, an unknown indicator or a missing output.
    double Calc(CStock* stock);

private:
    CString m_name;
    CString m_output;
    int m_back;
    std::unique_ptr<stockdb::IndicatorInstance> m_indicator;
    std::vector<CHisDay> m_bars;  // the adjusted bars of the stock being calculated
};

// The pinyin-initial blocks of the GB2312 level-1 characters: 23 entries of 7 bytes each:
// first character, last character, full-width capital letter (2 bytes each, GBK), ASCII
// capital letter.
extern const char* g_MypPYCODE[23];
