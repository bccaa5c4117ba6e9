#include "src/stockdb/DataMng.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/QuoteLink.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

CChildView* CDataMng::m_pChildView = nullptr;

namespace {

constexpr int kDayGrowth = 50;      // day bars grow by 50 records
constexpr int kReviewGrowth = 100;  // review snapshots grow by 100 records
constexpr int kReviewSpare = 500;   // free records after a replay file is loaded
constexpr int kMaxReplayRecords = 24000;
constexpr int kReviewWireRecord = 205;  // u32 time, 26 u32, 24 u32, one byte
constexpr int kReviewHeadBytes = 18;    // four u32 head words and a u16 record count
constexpr int kMaxReviewRecords = 49;
// Message type of the review-data request; the quote server answers with the same type.
constexpr WORD kReviewMessageType = 3203;

// Days since 1970-01-01 of a yyyymmdd date (proleptic Gregorian calendar).
long long DaysFromDate(LONG date) {
    long long y = date / 10000;
    const long long m = date / 100 % 100;
    const long long d = date % 100;
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day of the week of a yyyymmdd date, Sunday 0.
int WeekDay(LONG date) {
    const long long days = DaysFromDate(date);
    return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

bool NearZero(float v, double tolerance) {
    return std::fabs(static_cast<double>(v)) < tolerance;
}

}  // namespace

// ---------------------------------------------------------------------------- CDataMng

CDataMng::CDataMng() : m_nDataID(g_MyGetControlID()) {}

CDataMng::~CDataMng() {
    CDataMng::DeleteData();
}

void CDataMng::DeleteData() {
    delete[] m_pData;
    m_pData = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
}

bool CDataMng::Reserve(int records, int recordSize) {
    if (records <= m_nCapacity) return true;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(records) * recordSize];
    if (!buffer) return false;
    if (m_pData && m_nCount > 0) std::memcpy(buffer, m_pData, static_cast<size_t>(m_nCount) * recordSize);
    delete[] m_pData;
    m_pData = buffer;
    m_nCapacity = records;
    return true;
}

void CDataMng::RequestData() {
    DeleteData();
    m_bFresh = 1;
    if (!m_pStock) return;
    if (m_nDataType == EM_DATA_DAY) LoadDays();
}

void CDataMng::ProcData(const char*, int) {}

void CDataMng::LoadDays() {
    m_dayLast = CHisDay{};
    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(m_pStock->GetDayFilePath());
    if (!file) return;
    int n = static_cast<int>(file->size() / stockdb::kHisDaySize);

    // Leave out the newest m_nSkip records, then keep at most the newest m_nMax.
    if (m_nSkip > 0) n = m_nSkip >= n ? 0 : n - m_nSkip;
    int first = 0;
    if (m_nMax > 0 && m_nMax < n) {
        first = n - m_nMax;
        n = m_nMax;
    }
    if (n <= 0) return;

    // One allocation for the whole load, in steps of the usual growth.
    Reserve((n + kDayGrowth - 1) / kDayGrowth * kDayGrowth, stockdb::kHisDaySize);
    const char* records = file->data() + static_cast<size_t>(first) * stockdb::kHisDaySize;
    // Bars of one day each (no week, month or year to merge into, no date limits) are appended
    // straight into the reserved buffer; only a repeated date goes through AddDay's merge.
    const bool plainDays = m_nPeriod != EM_PERIOD_WEEK && m_nPeriod != EM_PERIOD_MONTH &&
                           m_nPeriod != EM_PERIOD_YEAR && (m_lStartDate == -1 || m_lEndDate == -1) &&
                           m_nCapacity >= m_nCount + n;
    for (int i = 0; i < n; ++i) {
        CHisDay bar;
        std::memcpy(&bar, records + static_cast<size_t>(i) * stockdb::kHisDaySize, sizeof(bar));
        // Only plausible trading days: a date inside 1980-2030, some volume and real prices.
        if (bar.m_lDate <= 19800101 || bar.m_lDate >= 20300101) continue;
        if (NearZero(bar.m_fVolume, 0.1)) continue;
        if (NearZero(bar.m_fOpen, 0.0001) || NearZero(bar.m_fHigh, 0.0001) || NearZero(bar.m_fLow, 0.0001) ||
            NearZero(bar.m_fClose, 0.0001)) {
            continue;
        }
        if (plainDays && (m_nCount == 0 || bar.m_lDate != m_dayLast.m_lDate)) {
            GetDays()[m_nCount++] = bar;
            m_dayLast = bar;
            continue;
        }
        AddDay(&bar);
    }
}

bool CDataMng::InSamePeriod(LONG a, LONG b) const {
    switch (m_nPeriod) {
        case EM_PERIOD_WEEK: {
            const long long apart = DaysFromDate(b) - DaysFromDate(a);
            return WeekDay(b) > WeekDay(a) && apart >= 0 && apart < 7;
        }
        case EM_PERIOD_MONTH:
            // Year and month: January of two years never makes one bar.
            return a / 100 == b / 100;
        case EM_PERIOD_YEAR:
            return a / 10000 == b / 10000;
        default:
            return false;
    }
}

void CDataMng::AddDay(const CHisDay* bar) {
    if (!bar) return;
    if (m_lStartDate != -1 && m_lEndDate != -1 && (bar->m_lDate < m_lStartDate || bar->m_lDate > m_lEndDate))
        return;
    if (m_nCount >= m_nCapacity && !Reserve(m_nCapacity + kDayGrowth, stockdb::kHisDaySize)) return;

    CHisDay* days = GetDays();
    if (m_nCount == 0) {
        days[0] = *bar;
        m_nCount = 1;
        m_dayLast = *bar;
        return;
    }
    CHisDay& last = days[m_nCount - 1];
    if (bar->m_lDate == m_dayLast.m_lDate) {
        // A newer state of the same day replaces what the previous state added.
        last.m_fClose = bar->m_fClose;
        last.m_fAmount += bar->m_fAmount - m_dayLast.m_fAmount;
        last.m_fVolume += bar->m_fVolume - m_dayLast.m_fVolume;
    } else if (!InSamePeriod(last.m_lDate, bar->m_lDate)) {
        days[m_nCount++] = *bar;
        m_dayLast = *bar;
        return;
    } else {
        last.m_lDate = bar->m_lDate;
        last.m_fClose = bar->m_fClose;
        last.m_fAmount += bar->m_fAmount;
        last.m_fVolume += bar->m_fVolume;
    }
    last.m_fHigh = std::max(last.m_fHigh, bar->m_fHigh);
    last.m_fLow = std::min(last.m_fLow, bar->m_fLow);
    m_dayLast = *bar;
}

// ---------------------------------------------------------------------------- CReviewData

void CReviewData::RequestData() {
    DeleteData();
    m_bFresh = 1;
    if (!m_pStock || m_nDataType != EM_DATA_REVIEW) return;
    m_lTradeDate = g_MyCurTradeDate;

    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(m_pStock->GetReplayFilePath());
    if (file && file->size() > static_cast<size_t>(stockdb::kReplayHeadSize) &&
        (file->size() - stockdb::kReplayHeadSize) % stockdb::kReplayRecordSize == 0) {
        std::memcpy(m_head, file->data(), stockdb::kReplayHeadSize);
        const size_t n = (file->size() - stockdb::kReplayHeadSize) / stockdb::kReplayRecordSize;
        if (static_cast<LONG>(m_head[0]) == m_lTradeDate && n < static_cast<size_t>(kMaxReplayRecords) &&
            Reserve(static_cast<int>(n) + kReviewSpare, stockdb::kReplayRecordSize)) {
            std::memcpy(m_pData, file->data() + stockdb::kReplayHeadSize, n * stockdb::kReplayRecordSize);
            m_nCount = static_cast<int>(n);
        }
    }
    m_lLoadTime = g_MySystemTime;
}

void CReviewData::SaveData() {
    if (!m_pStock || m_nDataType != EM_DATA_REVIEW) return;
    m_lTradeDate = g_MyCurTradeDate;
    m_head[0] = static_cast<DWORD>(m_lTradeDate);
    std::string bytes(reinterpret_cast<const char*>(m_head), stockdb::kReplayHeadSize);
    if (m_pData && m_nCount > 0)
        bytes.append(m_pData, static_cast<size_t>(m_nCount) * stockdb::kReplayRecordSize);
    stockdb::detail::ReplaceFileBytes(m_pStock->GetReplayFilePath(), bytes);  // errors are swallowed
}

void CReviewData::Add(const char* record) {
    if (!record) return;
    if (m_nCount >= m_nCapacity && !Reserve(m_nCapacity + kReviewGrowth, stockdb::kReplayRecordSize)) return;
    std::memcpy(m_pData + static_cast<size_t>(m_nCount) * stockdb::kReplayRecordSize, record,
                stockdb::kReplayRecordSize);
    ++m_nCount;
}

void CReviewData::ProcData(const char* body, int length) {
    // The reply must hold its head and every record its count announces; one that does not
    // is dropped whole, leaving the holder as it was.
    if (!body || length < kReviewHeadBytes) return;
    SHORT n = 0;
    g_MyBuf2Int(&n, body + 16, 2);
    if (n > 0 && n <= kMaxReviewRecords && length - kReviewHeadBytes < n * kReviewWireRecord) return;

    if (m_bFresh) {
        m_nCount = 0;
        m_bFresh = 0;
    }
    if (!m_pStock) return;
    for (int i = 0; i < 4; ++i) g_MyBuf2Int(&m_head[1 + i], body + 4 * i, 4);
    if (n <= 0 || n > kMaxReviewRecords) return;

    const char* p = body + kReviewHeadBytes;
    for (int r = 0; r < n; ++r, p += kReviewWireRecord) {
        char record[stockdb::kReplayRecordSize] = {};
        DWORD word = 0;
        g_MyBuf2Int(&word, p, 4);  // time hhmmss
        std::memcpy(record, &word, 4);
        for (int k = 0; k < 26; ++k) {  // values 2 to 27
            g_MyBuf2Int(&word, p + 4 + 4 * k, 4);
            std::memcpy(record + 4 + 4 * k, &word, 4);
        }
        for (int k = 0; k < 24; ++k) {
            g_MyBuf2Int(&word, p + 108 + 4 * k, 4);
            std::memcpy(record + 112 + 4 * k, &word, 4);
        }
        record[108] = p[204];
        Add(record);
    }
}

void CReviewData::GetData() {
    if (!m_pStock) return;
    stockdb::QuoteSocket* socket = stockdb::QuoteSocketOf(m_pChildView);
    if (!socket) return;
    const DWORD id = static_cast<DWORD>(m_nDataID);
    if (!socket->HasCommData(id) && !socket->AddCommData(id, kReviewMessageType)) return;
    char body[8];
    const LONG stockId = m_pStock->GetID();
    const LONG zero = 0;
    g_MyInt2Buf(body, &stockId, 4);
    g_MyInt2Buf(body + 4, &zero, 4);
    socket->SetSendBody(id, body, sizeof(body));
    socket->Add2SendQueue(id);
}

void CReviewData::RemoveData() {
    stockdb::QuoteSocket* socket = stockdb::QuoteSocketOf(m_pChildView);
    if (!socket) return;
    const DWORD id = static_cast<DWORD>(m_nDataID);
    if (!socket->HasCommData(id)) return;
    socket->SetMessageType(id, 0);
    socket->SetSendBody(id, nullptr, 0);
    socket->Add2SendQueue(id);
}

// ---------------------------------------------------------------------------- CStock holders

CDataMng* CStock::RequestData(EM_DATA_TYPE type, EM_PERIOD_TYPE period) {
    for (INT_PTR i = 0; i < m_arrDataMng.GetSize(); ++i) {
        CDataMng* holder = m_arrDataMng[i];
        if (holder->m_nDataType == type && holder->m_nPeriod == period) {
            ++holder->m_nRef;
            return holder;
        }
    }
    CDataMng* holder = type == EM_DATA_REVIEW ? new (std::nothrow) CReviewData : new (std::nothrow) CDataMng;
    if (!holder) return nullptr;
    holder->m_pStock = this;
    holder->m_nDataType = type;
    holder->m_nPeriod = period;
    holder->m_nRef = 1;
    m_arrDataMng.Add(holder);
    holder->RequestData();
    return holder;
}

void CStock::FreeData(CDataMng* holder) {
    if (!holder) return;
    for (INT_PTR i = 0; i < m_arrDataMng.GetSize(); ++i) {
        CDataMng* h = m_arrDataMng[i];
        if (h->m_nDataType != holder->m_nDataType || h->m_nPeriod != holder->m_nPeriod) continue;
        if (--h->m_nRef <= 0) {
            h->RemoveData();
            h->SaveData();
            m_arrDataMng.RemoveAt(i);
            delete h;
        }
        return;
    }
}

void CStock::DeleteData() {
    while (!m_arrDataMng.IsEmpty()) {
        CDataMng* holder = m_arrDataMng[m_arrDataMng.GetSize() - 1];
        m_arrDataMng.RemoveAt(m_arrDataMng.GetSize() - 1);
        delete holder;
    }
}
