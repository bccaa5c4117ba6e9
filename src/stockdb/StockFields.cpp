// Field ids of the stock table: titles, widths, value types and wire scales; the values of a
// stock by field id, the sort comparison, the derived values of a snapshot, the daily limits
// and indicator values computed through the formula engine.

#include "src/stockdb/DataMng.h"
#include "src/stockdb/IndicatorLink.h"
#include "src/stockdb/Stock.h"

#include "src/appstate/FinanceData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// How Long2Float turns a field's wire integer into its value.
enum class Scale : unsigned char { Raw, Thousandth, Hundredth, FloatBits };

// One row of kFields. Rows may stand in any order because FieldTable files them by id, but a
// second row with the same id would replace the first. The wire scale is not kept here; a new
// field that needs one also needs a case in ScaleOf.
struct FieldInfo {
    short id;
    const char* title;
    short width;
    // A ValueType number; values without an enumerator, such as 21, are allowed and handed out
    // unchanged by GetValueType.
    short type;
};

// Every field with a title, a width or a type of its own; any other id has an empty title,
// width 8 and type -1.
constexpr FieldInfo kFields[] = {
    {0, "昨结", 8, 1},
    {1, "今开", 8, 1},
    {2, "现价", 8, 1},
    {3, "最高", 8, 1},
    {4, "最低", 8, 1},
    {5, "总量", 9, 2},
    {6, "总金额", 8, 3},
    {7, "", 8, 21},
    {8, "买价一", 8, 1},
    {10, "买价二", 8, 1},
    {12, "买价三", 8, 1},
    {14, "买价四", 8, 1},
    {16, "买价五", 8, 1},
    {9, "买量一", 8, 2},
    {11, "买量二", 8, 2},
    {13, "买量三", 8, 2},
    {15, "买量四", 8, 2},
    {17, "买量五", 8, 2},
    {18, "卖价一", 8, 1},
    {20, "卖价二", 8, 1},
    {22, "卖价三", 8, 1},
    {24, "卖价四", 8, 1},
    {26, "卖价五", 8, 1},
    {19, "卖量一", 8, 2},
    {21, "卖量二", 8, 2},
    {23, "卖量三", 8, 2},
    {25, "卖量四", 8, 2},
    {27, "卖量五", 8, 2},
    {28, "", 8, 1},
    {30, "", 8, 1},
    {32, "", 8, 1},
    {34, "", 8, 1},
    {36, "", 8, 1},
    {29, "", 8, 2},
    {31, "", 8, 2},
    {33, "", 8, 2},
    {35, "", 8, 2},
    {37, "", 8, 2},
    {38, "", 8, 1},
    {40, "", 8, 1},
    {42, "", 8, 1},
    {44, "", 8, 1},
    {46, "", 8, 1},
    {39, "", 8, 2},
    {41, "", 8, 2},
    {43, "", 8, 2},
    {45, "", 8, 2},
    {47, "", 8, 2},
    {48, "现手", 8, 4},
    {49, "", 8, 21},
    {50, "", 8, -1},
    {51, "内盘", 8, 10},
    {57, "最高涨幅%", 8, -1},
    {58, "累计涨幅%", 8, -1},
    {60, "均价", 8, 1},
    {61, "量比", 8, 9},
    {62, "涨跌", 8, 5},
    {63, "涨幅%", 8, 6},
    {64, "委比%", 8, 7},
    {65, "", 8, 8},
    {66, "外盘", 8, 11},
    {67, "振幅%", 8, 16},
    {68, "涨速", 8, 5},
    {69, "涨速%", 8, 6},
    {70, "市盈率", 8, 15},
    {71, "换手%", 8, 16},
    {73, "总委买量", 8, 2},
    {74, "总委卖量", 11, 2},
    {78, "", 8, 1},
    {79, "", 8, 1},
    {80, "", 8, 22},
    {81, "", 8, 22},
    {82, "", 8, 22},
    {83, "", 8, 22},
    {84, "", 8, 22},
    {85, "", 8, 22},
    {90, "总股本", 15, 19},
    {91, "流通A股", 15, 19},
    {92, "流通B股", 15, 19},
    {93, "流通H股", 15, 19},
    {94, "", 15, 19},
    {95, "总资产", 15, 19},
    {96, "每股净资产", 15, 19},
    {97, "总利润", 15, 19},
    {98, "主营利润", 15, 19},
    {99, "净利润", 15, 19},
    {100, "未分利润", 15, 19},
    {101, "每股收益", 15, 19},
    {102, "扣除后每股收益", 15, 19},
    {103, "每股未分配利润", 15, 19},
    {104, "净利润增长率", 15, 19},
    {105, "公积金", 17, 19},
    {106, "每股公积金", 17, 19},
    {107, "股东权益", 17, 19},
    {108, "每股经营现金流", 17, 19},
    {109, "资产负债率", 17, 19},
    {110, "流动比率", 17, 19},
    {111, "速动比率", 17, 19},
    {112, "报告年度", 17, 19},
    {113, "报告季度", 17, 19},
    {136, "主力吸筹强度", 14, 2},
    {137, "主力派发强度", 14, 2},
    {138, "主力增仓", 10, 2},
    {139, "主力增仓率%", 14, 16},
    {140, "资金净流入", 13, 2},
    {141, "资金流入率%", 14, 16},
    {142, "散户流入", 10, 2},
    {143, "中户流入", 10, 2},
    {144, "大户流入", 10, 2},
    {145, "特大户流入", 13, 2},
    {195, "", 17, 2},
    {199, "收盘竞价现量", 17, 2},
    {300, "昨收价", 8, 31},
    {301, "开盘", 8, 31},
    {302, "最新", 8, 31},
    {303, "最高", 8, 31},
    {304, "最底", 8, 31},
    {305, "成交量", 9, 34},
    {306, "成交额", 8, 35},
    {307, "成交笔数", 8, 36},
    {308, "买入价", 9, 37},
    {318, "卖出价", 9, 38},
    {328, "昨结", 8, 45},
    {331, "时间", 8, 46},
    {351, "", 8, 31},
    {352, "涨跌", 7, 39},
    {353, "涨幅", 7, 33},
    {-1, "名称", 12, 0},
    {-2, "代码", 11, 18},
    {-3, "", 8, 12},
    {-4, "", 8, 13},
    {-5, "", 8, 14},
    {-6, "买入价", 8, 1},
    {-7, "", 8, 11},
    {-8, "卖出价", 8, 1},
    {-9, "", 8, 10},
    {-11, "T", 3, 24},
    {-12, "行业", 11, 25},
    {-13, "风格", 50, 27},
    {-14, "概念", 50, 28},
    {-15, "地区", 10, 29},
    {-21, "名称", 12, 30},
    {-22, "代码", 11, 32},
    {-105, "", 8, 6},
    {-106, "", 8, 16},
    {-107, "", 8, 17},
    {-110, "周涨幅", 8, 6},
    {-111, "周换手", 8, 16},
    {-112, "月涨幅", 8, 6},
    {-113, "月换手", 8, 16},
};

// Lowest and highest id in kFields. FieldTable subtracts kMinField and indexes without a check, so
// a row outside these bounds needs them widened first. They now span 353 + 113 + 1 = 467 slots.
constexpr int kMinField = -113;
constexpr int kMaxField = 353;

// The initial values here are what an id within the bounds but without a row in kFields reports.
struct FieldSlot {
    const char* title = "";
    short width = 8;
    short type = -1;
    Scale scale = Scale::Raw;
};

// Names the fields whose wire integer is not the value itself. Any id left out is Raw, so a price
// field missing here would come out a thousand times too large.
Scale ScaleOf(int id) {
    switch (id) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 10:
        case 12:
        case 14:
        case 16:
        case 18:
        case 20:
        case 22:
        case 24:
        case 26:
        case 60:
        case 62:
        case 68:
        case 69:
        case -6:
        case -8:
        case -110:
        case -112:
            return Scale::Thousandth;
        case 61:
        case 63:
        case 64:
        case 67:
        case 70:
        case 71:
        case -106:
        case -111:
        case -113:
            return Scale::Hundredth;
        // The integer carries the bit pattern of a float, so it must be copied bit by bit and
        // never converted as a number.
        case 6:
            return Scale::FloatBits;
        default:
            return Scale::Raw;
    }
}

// The field table indexed directly by id, built once.
const std::array<FieldSlot, kMaxField - kMinField + 1>& FieldTable() {
    // A function-local static: it is built at the first call, and the language makes that first
    // construction safe between threads.
    static const auto table = [] {
        std::array<FieldSlot, kMaxField - kMinField + 1> t{};
        // Scales are set for every id first. The rows that follow write only title, width and
        // type, so the scale stays in place.
        for (int id = kMinField; id <= kMaxField; ++id) t[id - kMinField].scale = ScaleOf(id);
        for (const FieldInfo& f : kFields) {
            FieldSlot& slot = t[f.id - kMinField];
            slot.title = f.title;
            slot.width = f.width;
            slot.type = f.type;
        }
        return t;
    }();
    return table;
}

// Null means only that the id is out of bounds; an unlisted id within them yields a slot with the
// defaults. Field 2 sits in slot 2 + 113 = 115. The pointer stays valid because the table is never
// rebuilt.
const FieldSlot* FindField(short id) {
    if (id < kMinField || id > kMaxField) return nullptr;
    return &FieldTable()[id - kMinField];
}

// Titles a column set may name, and their fields.
struct TitleField {
    const char* title;
    short id;
};
// These titles are not a mirror of kFields: field 0 and field 63, for example, are spelled
// differently there. A title from Field2String therefore does not have to lead back to its field
// through String2Field.
constexpr TitleField kTitles[] = {
    {"昨收", 0},    {"今开", 1},      {"现价", 2},      {"最高", 3},      {"最低", 4},      {"买入价", -6},
    {"卖出价", -8}, {"买价一", 8},    {"买价二", 10},   {"买价三", 12},   {"买价四", 14},   {"买价五", 16},
    {"卖价一", 18}, {"卖价二", 20},   {"卖价三", 22},   {"卖价四", 24},   {"卖价五", 26},   {"买量一", 9},
    {"买量二", 11}, {"买量三", 13},   {"买量四", 15},   {"买量五", 17},   {"卖量一", 19},   {"卖量二", 21},
    {"卖量三", 23}, {"卖量四", 25},   {"卖量五", 27},   {"总量", 5},      {"总金额", 6},    {"名称", -1},
    {"现手", 48},   {"涨跌", 62},     {"涨跌幅", 63},   {"均价", 60},     {"委比", 64},     {"量比", 61},
    {"内盘", 51},   {"外盘", 66},     {"振幅", 67},     {"涨速", 68},     {"涨速%", 69},    {"市盈率", 70},
    {"换手率", 71}, {"周换手", -111}, {"月换手", -113}, {"周涨幅", -110}, {"月涨幅", -112}, {"代码", -2},
};

// x rounded to `decimals` decimals by adding half of the last decimal and truncating.
float RoundDown(double x, int decimals) {
    // Any value of decimals other than 3 means two decimals. 10.237 becomes 1023.7 + 0.5 = 1024.2,
    // is cut to 1024 and returned as 10.24. Rounding to nearest holds for x of zero or more; a
    // negative x is drawn towards zero.
    const double scale = decimals == 3 ? 1000.0 : 100.0;
    return static_cast<float>(std::trunc(x * scale + 0.5) / scale);
}

// base x factor / 100 with factor in percent, rounded to two decimals.
float LimitPrice(float base, int percentTimesTen) {
    // The callers pass whole percents such as 110, so the product is already in hundredths: 10.03
    // x 110 = 1103.3, plus 0.5 and cut is 1103, which returns 11.03.
    return static_cast<float>(std::trunc(static_cast<double>(base) * percentTimesTen + 0.5) / 100.0);
}

}  // namespace

CString CStock::Field2String(short id) {
    const FieldSlot* f = FindField(id);
    return CString(f ? f->title : "");
}

// Exact byte comparison, first match wins. The -100 for a null or unknown title has no row in
// kFields, so the other lookups answer it with their defaults and GetValue with 0.
short CStock::String2Field(const char* title) {
    if (!title) return -100;
    for (const TitleField& t : kTitles) {
        if (std::strcmp(t.title, title) == 0) return t.id;
    }
    return -100;
}

// The 8 for an id out of bounds repeats the default width of FieldSlot; change both together.
short CStock::GetValueWidth(short id) {
    const FieldSlot* f = FindField(id);
    return f ? f->width : 8;
}

ValueType CStock::GetValueType(short id) {
    const FieldSlot* f = FindField(id);
    return static_cast<ValueType>(f ? f->type : -1);
}

// Field 2 with 12340 gives 12.34, and field 63 with 525 gives 5.25. An id out of bounds is taken
// as Raw.
float CStock::Long2Float(short id, LONG raw) {
    const FieldSlot* f = FindField(id);
    switch (f ? f->scale : Scale::Raw) {
        case Scale::Thousandth:
            return static_cast<float>(raw / 1000.0);
        case Scale::Hundredth:
            return static_cast<float>(raw / 100.0);
        case Scale::FloatBits: {
            float v;
            // The byte copy reads the bits as a float without breaking the aliasing rules, which a
            // pointer cast would.
            std::memcpy(&v, &raw, sizeof(v));
            return v;
        }
        case Scale::Raw:
            break;
    }
    // A float holds whole numbers exactly only up to 16777216, so larger counts may lose their
    // last digits.
    return static_cast<float>(raw);
}

// Only ids 0 to 79 and 90 to 113 index m_fValue directly. Other ids are either composed in the
// switch or give 0, even when they have a title in kFields, such as 140 or 300.
float CStock::GetValue(short id) const {
    if ((id >= 0 && id <= 79) || (id >= 90 && id <= 113)) return m_fValue[id];
    switch (id) {
        case -6:
            return m_fValue[8];
        case -8:
            return m_fValue[18];
        case -7:
            // Sum of the first three buy levels; levels four and five, fields 15 and 17, are not
            // counted. Field -9 does the same for the sell side, and CalcOther uses the same three
            // levels.
            return m_fValue[9] + m_fValue[11] + m_fValue[13];
        case -9:
            return m_fValue[19] + m_fValue[21] + m_fValue[23];
        case -2:
            return static_cast<float>(m_lCode);
        default:
            return 0;
    }
}

// Reads the finance table by stock id, whereas GetValue answers the same ids from m_fValue. The
// result is 0 for an index, for an id outside 90 to 113 and for a stock without a row.
float CStock::GetFinanceValue(short id) const {
    if (id < 90 || id > 113 || IsIndex()) return 0;
    const auto* row = g_MymapFinanceData.PLookup(GetID());
    if (!row) return 0;
    int k;
    // Field 94 has no slot of its own: it repeats slot 1, or slot 2 for a B share, which needs
    // current type bits. Later ids therefore move down by one, so 95 reads slot 4 and 113 reads
    // slot 22.
    if (id <= 93)
        k = id - 90;
    else if (id == 94)
        k = (m_dwType & (STOCK_SH_B | STOCK_SZ_B)) ? 2 : 1;
    else
        k = id - 91;
    return row->value.m_fData[k];
}

char CStock::Compare(CStock* other, short id, char dir) {
    if (!other) return 0;
    return CompareKeys(MakeSortKey(id), other->MakeSortKey(id), id, dir);
}

// The key borrows the name by pointer, so it must not outlive the stock, and a later SetName
// changes what it compares.
CStock::SortKey CStock::MakeSortKey(short id) const {
    SortKey key;
    key.code = m_lCode;
    key.name = m_szName;
    // Finance fields are taken from the finance table. For the name and code keys the value stays
    // 0, since CompareKeys does not look at it.
    if (id != -1 && id != -2) key.value = (id >= 90 && id <= 113) ? GetFinanceValue(id) : GetValue(id);
    return key;
}

char CStock::CompareKeys(const SortKey& mine, const SortKey& theirs, short id, char dir) {
    // Comes before the test for 0, so these ids are ordered even when dir is 0. MakeSortKey gives
    // them the value 0, which leaves ascending code as the order.
    if (id <= -200) dir = 1;
    if (dir == 0) return 0;
    if (id == -1) {
        // Compares all 22 bytes as unsigned values; the zero fill makes a name sort before a
        // longer one that begins with it. The size has to come from the member array, because the
        // key holds only a pointer.
        const int c = std::memcmp(mine.name, theirs.name, sizeof(m_szName));
        if (c > 0) return dir;
        if (c < 0) return static_cast<char>(-dir);
        return CompareKeys(mine, theirs, -2, 1);
    }
    // Ends the tie-break, so the recursion is one level deep. Equal codes give 0, which two stocks
    // of different markets can also reach.
    if (id == -2) {
        if (mine.code > theirs.code) return dir;
        if (mine.code < theirs.code) return static_cast<char>(-dir);
        return 0;
    }
    // With dir -1, values 5 and 3 give -1, so the larger value comes first.
    if (mine.value > theirs.value) return dir;
    if (mine.value < theirs.value) return static_cast<char>(-dir);
    return CompareKeys(mine, theirs, -2, 1);  // equal values: ascending code whatever the direction
}

// Judges the step from a to b: 10 then 10.5 gives 1, and 10.5 then 10 gives -1.
char CStock::RiseFall(float a, float b) {
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

// A price under 0.001 counts as absent. With only x present the result is -1, with only y it is 1.
// With x 10.00 and y 10.01, a price of 10.01 gives 1, a price of 10.00 gives -1, and one strictly
// between them gives 0.
char CStock::BuySell(float price, float x, float y) {
    constexpr float eps = 0.001f;
    const bool noX = x < eps;
    const bool noY = y < eps;
    if (noX && noY) return 0;
    if (noY) return -1;
    if (noX) return 1;
    if (y <= price && x < price) return 1;
    if (x >= price && y > price) return -1;
    return 0;
}

// Fills fields 60 to 69 from the raw fields already in m_fValue, so it has to run after a snapshot
// is stored. Stock2Group must have run too, since the divisors depend on the type bits.
void CStock::CalcOther() {
    float* v = m_fValue;
    if (v[5] > 0) {
        const double amount = v[6];
        const double volume = v[5];
        // The divisor follows the unit in which each type counts volume. A Shanghai bond with
        // volume 50 and amount 50500 gives 50500 / 500 = 101.00; a Shanghai warrant with volume 50
        // and amount 5000 gives 5000 / 5000 = 1.000.
        if (IsIndex())
            v[60] = 0;
        else if (IsSHB() || (m_dwType & STOCK_SZ_WARRANT))
            v[60] = RoundDown(amount / volume, 3);
        else if (m_dwType & STOCK_SH_BOND)
            v[60] = RoundDown(amount / (volume * 10), 2);
        else if (m_dwType & STOCK_SH_WARRANT)
            v[60] = RoundDown(amount / (volume * 100), 3);
        else
            v[60] = RoundDown(amount / volume, 2);

        // Field 50 is a divisor below. When it is 0, or the time maps outside positions 0 to 240,
        // field 61 keeps its earlier value.
        if (v[50] != 0) {
            // The position is taken on the clock of market 0, whatever the stock's own market is.
            const int p = Time2Pos(static_cast<short>(Sec2Min(m_lTime, 0)), 0);
            if (p >= 0 && p <= 240) {
                const double lots = IsHandUnit() ? volume : volume / 100;
                // Stretches the volume so far to all 241 positions and compares it with field 50.
                // At position 119, 1200 lots become 1200 x 241 / 120 = 2410, and with 1205 in
                // field 50 the ratio is 2. The + 1 keeps the divisor above zero at the first
                // position.
                v[61] = static_cast<float>(lots * 241 / (p + 1) / v[50]);
            }
        }
        // Field 51 is an input here, so it must be stored before this call.
        v[66] = v[5] - v[51];
    } else {
        v[60] = 0;
        v[61] = 0;
        v[51] = 0;
        v[66] = 0;
    }

    // Both the reference price and the current price must be above 0.01, which also keeps the
    // divisions from zero. With 10 and 10.5, high 10.8 and low 9.9, the change is 0.5, or 5 %, and
    // the range 9 %.
    if (v[0] > 0.01f && v[2] > 0.01f) {
        v[62] = v[2] - v[0];
        v[63] = v[62] / v[0] * 100;
        v[67] = (v[3] - v[4]) / v[0] * 100;
    } else {
        v[62] = 0;
        v[63] = 0;
        v[67] = 0;
    }

    // Cleared on every call, so code that fills these two fields must do so afterwards.
    v[68] = 0;
    v[69] = 0;

    const float bid = v[9] + v[11] + v[13];
    const float ask = v[19] + v[21] + v[23];
    v[65] = bid - ask;
    // Buy 300 against sell 100 gives 200 / 400 x 100 = 50. With no volume on either side the
    // result is 0 instead of a division by zero.
    v[64] = bid + ask > 0 ? (bid - ask) / (bid + ask) * 100 : 0;
}

// An amount of 1050 over a volume of 1000 gives 1.05 x 10 = 10.5. An index, or a bar without
// volume, uses a price mean that counts the close twice: high 11, low 9 and close 10.5 give 41 / 4
// = 10.25.
float CStock::CalcAve(const CHisDay* bar) const {
    if (!bar) return 0;
    if (!IsIndex() && bar->m_fVolume != 0) {
        const double factor = (m_dwType & STOCK_SH_BOND) ? 100 : 10;
        return static_cast<float>(bar->m_fAmount / bar->m_fVolume * factor);
    }
    return (bar->m_fHigh + bar->m_fLow + 2 * bar->m_fClose) / 4;
}

unsigned CStock::CalculateZDTPer() const {
    if (!m_bCalcLimit) return 0;
    // Every name beginning with S (ST included) and every "*ST" name has the 5 % limit.
    if (m_szName[0] == 'S' || std::strncmp(m_szName, "*ST", 3) == 0) return 5;
    return 10;
}

void CStock::CalculateZDTPrice() {
    // Leaves before the reset, so with limits switched off the two prices keep whatever they held.
    if (!m_bCalcLimit) return;
    m_fLimitUp = 0;
    m_fLimitDown = 0;
    // Warrants leave after the reset and therefore end with both limits 0.
    if (m_dwType & (STOCK_SH_WARRANT | STOCK_SZ_WARRANT)) return;
    const bool narrow = CalculateZDTPer() == 5;
    // A reference price of 10.03 gives 11.03 and 9.03 in the wide case.
    m_fLimitUp = LimitPrice(m_fValue[0], narrow ? 105 : 110);
    m_fLimitDown = LimitPrice(m_fValue[0], narrow ? 95 : 90);
}

// A result of 0 from a failed calculation is not put in the cache, so such a name is worked out
// again at every call.
double CStock::GetIndValue(const char* name) {
    if (!name) return 0;
    {
        // Read under the lock CalcIndValue writes with: the cache may be filled from a worker.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The lookup returns a pointer into the map, so the value must be read before the lock is
        // released.
        if (const auto* cached = m_mapIndValue.PLookup(name)) return cached->value;
    }
    return CalcIndValue(name, 0);
}

namespace {

// The output name of "indicator-output" (behind the first dash), null when there is no
// indicator name before it; the indicator name goes to `indicator`.
const char* SplitIndicatorName(const char* name, CString& indicator) {
    // "MACD-DIF" gives the indicator "MACD" and returns "DIF". The result points into name and
    // lives only as long as it does.
    const char* dash = std::strchr(name, '-');
    if (!dash || dash == name) return nullptr;
    indicator = CString(name, static_cast<int>(dash - name));
    return dash + 1;
}

// One stock's value of an indicator output through an instance that may have been bound to
// other stocks before (every output starts afresh when it is sized); `bars` is a buffer the
// caller may keep between stocks. The caller holds the stock's lock.
double CalcIndValueWith(CStock& stock, stockdb::IndicatorInstance& indicator, const char* name,
                        const char* output, int back, std::vector<CHisDay>& bars) {
    // The stock's local day bars through a temporary day holder (data type 4, period 0).
    CDataMng days;
    // RequestData takes no arguments, so these three fields must be set before it is called.
    days.m_pStock = &stock;
    days.m_nDataType = EM_DATA_DAY;
    days.m_nPeriod = EM_PERIOD_DAY;
    days.RequestData();
    const int n = days.m_nCount;
    if (n <= 0) return 0;

    // Adjust prices for ex-rights events backwards from the newest bar: the factor grows where
    // a bar's published previous close differs from the close of the bar before it.
    bars.assign(days.GetDays(), days.GetDays() + n);
    double factor = 1;
    // The newest bar keeps its prices, as the factor is still 1. If its previous close is 9 and
    // the bar before closed at 10, the factor becomes 0.9 and every older bar is scaled by it.
    // Each step reads the older close before that bar is itself scaled; a zero on either side
    // leaves the factor alone.
    for (int i = n - 1; i >= 0; --i) {
        CHisDay& bar = bars[i];
        bar.m_fOpen = static_cast<float>(bar.m_fOpen * factor);
        bar.m_fHigh = static_cast<float>(bar.m_fHigh * factor);
        bar.m_fLow = static_cast<float>(bar.m_fLow * factor);
        bar.m_fClose = static_cast<float>(bar.m_fClose * factor);
        if (i > 0 && bar.m_fPreClose != 0 && bars[i - 1].m_fClose != 0)
            factor = factor * bar.m_fPreClose / bars[i - 1].m_fClose;
    }

    // Bars are bound, outputs sized and then calculated, in that order. Sizing again for each
    // stock keeps values of the previous one out of a reused instance.
    indicator.SetBars(stock.GetID(), bars.data(), 0, n);
    indicator.AllocMem(n);
    indicator.Calc(0, n);
    const float* values = indicator.FindOutput(output);
    // Stops an index below zero in the next step: with 250 bars, back 0 reads entry 249 and back
    // 249 reads entry 0.
    if (!values || back >= n) return 0;
    const double result = values[n - 1 - back];
    stock.m_mapIndValue.SetAt(name, result);
    return result;
}

}  // namespace

double CStock::CalcIndValue(const char* name, int back) {
    if (!name) return 0;
    if (back < 0) back = 0;
    // Held for the whole calculation because the result is written to m_mapIndValue. The mutex is
    // recursive, so a thread that already holds it may call this.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);

    CString indicatorName;
    const char* outputName = SplitIndicatorName(name, indicatorName);
    if (!outputName) return 0;
    stockdb::IndicatorEngine* engine = stockdb::GetIndicatorEngine();
    if (!engine) return 0;
    std::unique_ptr<stockdb::IndicatorInstance> indicator = engine->NewInstance(indicatorName, 0);
    if (!indicator) return 0;
    std::vector<CHisDay> bars;
    return CalcIndValueWith(*this, *indicator, name, outputName, back, bars);
}

// A null or malformed name, a missing engine or an unknown indicator leaves m_indicator null, and
// Calc then returns 0 for every stock.
CIndValueBatch::CIndValueBatch(const char* name, int back)
    : m_name(name ? name : ""), m_back(back < 0 ? 0 : back) {
    CString indicatorName;
    const char* output = name ? SplitIndicatorName(name, indicatorName) : nullptr;
    if (!output) return;
    // Copied because output points into the caller's name, which need not outlive the constructor.
    m_output = output;
    // One private copy of the indicator, bound to each stock's bars in turn.
    if (stockdb::IndicatorEngine* engine = stockdb::GetIndicatorEngine())
        m_indicator = engine->NewInstance(indicatorName, 0);
}

// Defined here because destroying the unique_ptr needs the full IndicatorInstance type, which
// Stock.h only declares.
CIndValueBatch::~CIndValueBatch() = default;

double CIndValueBatch::Calc(CStock* stock) {
    if (!stock || !m_indicator) return 0;
    // Locks the stock, not the batch; the shared indicator and m_bars have no lock of their own.
    // The cache is not consulted: each call calculates afresh and replaces the entry.
    std::lock_guard<std::recursive_mutex> lock(stock->m_mutex);
    return CalcIndValueWith(*stock, *m_indicator, m_name, m_output, m_back, m_bars);
}
