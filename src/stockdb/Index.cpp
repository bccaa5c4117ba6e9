#include "src/stockdb/Index.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "src/appstate/GlobalState.h"

#include <algorithm>
#include <cstring>
#include <new>

CIndex g_MyIndexSH;
CIndex g_MyIndexSZ;

CString g_MySysGroupName[32] = {
    "沪市指数", "深市指数", "沪A股",    "沪B股",    "沪基金",   "沪债券",   "沪转债",   "沪回购",
    "深A股",    "深B股",    "深基金",   "深债券",   "深转债",   "沪PT板块", "沪ST板块", "沪N板块",
    "深PT板块", "深ST板块", "深N板块",  "PT股板块", "ST股板块", "N股板块",  "指数板块", "A股板块",
    "B股板块",  "基金板块", "债券板块", "转债板块", "沪市股票", "深市股票", "全部股票", "创业板",
};

const DWORD g_MySysGroupID[32] = {
    0x1,     0x1000,  0x2,    0x4,    0x8,     0x10,    0x20,    0x40,     0x2000,     0x4000,    0x8000,
    0x10000, 0x20000, 0x100,  0x80,   0x200,   0x80000, 0x40000, 0x100000, 0x80100,    0x40080,   0x100200,
    0x1001,  0x2002,  0x4004, 0x8008, 0x10010, 0x20020, 0xe,     0xe000,   0xffffffff, 0x1000000,
};

const short g_MySysGroupCount = 32;

int magic_seq = -1;
int magic_sort_id = -1;
int magic_ascend = 0;
CPtrArray g_MyIndusNameArray;

namespace {
constexpr int kSpareBars = 50;
constexpr int kMaxBars = 32767;  // the bar counts are 16-bit
constexpr int kCountMask = 0x3FF;
}  // namespace

CIndex::~CIndex() {
    FreeDays();
}

void CIndex::FreeDays() {
    delete[] m_pDays;
    m_pDays = nullptr;
    m_nDayMax = 0;
    m_nDayCount = 0;
}

DWORD CIndex::PackCounts(int rise, int fall, int flat) {
    // Today's markets have more than 1023 issues on a side: a count that does not fit its ten
    // bits is held at 1023 rather than spilling into the next count.
    auto clamp = [](int v) { return static_cast<DWORD>(std::clamp(v, 0, kCountMask)); };
    return clamp(rise) + (clamp(fall) + clamp(flat) * 1024) * 1024;
}

void CIndex::LoadDay() {
    FreeDays();
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (stock) {
        if (const std::optional<std::string> file = stockdb::detail::ReadFileBytes(stock->GetDayFilePath())) {
            size_t n = file->size() / sizeof(CHisDay);
            // Keep the newest bars when the file holds more than the 16-bit counts can.
            const size_t skip =
                n > static_cast<size_t>(kMaxBars - kSpareBars) ? n - (kMaxBars - kSpareBars) : 0;
            n -= skip;
            m_pDays = new (std::nothrow) CHisDay[n + kSpareBars];
            if (m_pDays) {
                for (size_t i = 0; i < n; ++i) {
                    CHisDay bar;
                    std::memcpy(&bar, file->data() + (skip + i) * sizeof(CHisDay), sizeof(bar));
                    // The previous-close word and the last word are not carried.
                    bar.m_fPreClose = 0;
                    bar.m_dwReserved = 0;
                    m_pDays[i] = bar;
                }
                m_nDayMax = static_cast<short>(n + kSpareBars);
                m_nDayCount = static_cast<short>(n);
            }
        }
    }
    AddRT();
}

void CIndex::AddRT() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock || !m_pDays) return;
    CHisDay* bar = nullptr;
    if (m_nDayCount > 0 && m_pDays[m_nDayCount - 1].m_lDate == g_MyCurTradeDate) {
        bar = &m_pDays[m_nDayCount - 1];
    } else if (m_nDayCount < m_nDayMax) {
        bar = &m_pDays[m_nDayCount++];
    } else {
        return;  // the buffer is full: no new day
    }
    const float* v = stock->m_fValue;
    CHisDay today{};
    today.m_lDate = g_MyCurTradeDate;
    today.m_fClose = v[2];
    // Before the open the snapshot has no open, high or low yet: the last price stands in.
    today.m_fOpen = v[1] != 0 ? v[1] : v[2];
    today.m_fHigh = v[3] != 0 ? v[3] : v[2];
    today.m_fLow = v[4] != 0 ? v[4] : v[2];
    today.m_fVolume = v[5];
    today.m_fAmount = v[6];
    today.m_dwRiseFall = PackCounts(m_nRise, m_nFall, m_nFlat);
    *bar = today;
}

CHisDay* CIndex::GetDay(LONG date) {
    const short pos = GetPos(date);
    return pos >= 0 ? &m_pDays[pos] : nullptr;
}

short CIndex::GetPos(LONG date) {
    for (short i = 0; i < m_nDayCount; ++i) {
        if (m_pDays[i].m_lDate == date) return i;
    }
    return -1;
}
