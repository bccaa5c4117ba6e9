#include "src/pricegrid/Lv2TradeToolMng.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/File.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct CodeText {
    char code;
    const char* text;
};

constexpr CodeText kSuspension[] = {{'Y', "整天停牌 "}, {'H', "暂停交易 "}, {'.', "正常交易 "}};
constexpr CodeText kMargin[] = {{'C', "仅可融资 "}, {'S', "仅可融券 "}, {'A', "既可融资也可融券 "}};
constexpr CodeText kStatus[] = {{'N', "新股上市首日 "},         {'M', "恢复上市首日 "},
                                {'I', "当前证券处于发行期间 "}, {'J', "公司再融资 "},
                                {'V', "当日可网络投票 "},       {'.', "通常状态 "}};
constexpr CodeText kFundType[] = {{'C', "封闭式基金 "},     {'O', "开放式基金 "}, {'F', "非交易型基金 "},
                                  {'L', "上市开放式基金 "}, {'E', "ETF基金 "},    {'.', "其他 "}};

enum class StockKind { Warrant, Bond, Other };

const char* Lookup(const CodeText* table, size_t n, char code) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].code == code) return table[i].text;
    return nullptr;
}

template <size_t N>
const char* Lookup(const CodeText (&table)[N], char code) {
    return Lookup(table, N, code);
}

// X and W depend on the kind of stock.
const char* StatusText(char code, StockKind kind) {
    if (code == 'X') {
        switch (kind) {
            case StockKind::Warrant:
                return "行权价格、比例调整起始生效日 ";
            case StockKind::Bond:
                return "可转债派息除息日 ";
            case StockKind::Other:
                return "除权除息 ";
        }
    }
    if (code == 'W') {
        switch (kind) {
            case StockKind::Warrant:
                return "当日可行权 ";
            case StockKind::Bond:
                return "当日可回售或赎回 ";
            case StockKind::Other:
                return "当日可申报预受要约 ";
        }
    }
    return Lookup(kStatus, code);
}

// The stock id of a code field: "A" Shanghai, any other letter Shenzhen; the digits after the
// letter (within the field) up to the first non-digit.
LONG StockIdOf(const unsigned char (&field)[Clv2TradeToolMng::kCodeBytes]) {
    LONG code = 0;
    for (int i = 1; i < Clv2TradeToolMng::kCodeBytes; ++i) {
        const unsigned char c = field[i];
        if (c < '0' || c > '9') break;
        code = code * 10 + (c - '0');
    }
    return field[0] == 'A' ? code : 1000000 + code;
}

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

}  // namespace

Clv2TradeToolMng::Clv2TradeToolMng() {
    LoadSecPrefix(DefaultPath());
}

Clv2TradeToolMng::~Clv2TradeToolMng() {
    StopModuleMessages();
}

CString Clv2TradeToolMng::DefaultPath() {
    CString path;
    path.Format("%sdata\\info\\Prefix\\SecPrefix.dat", static_cast<const char*>(g_MyExePath));
    return path;
}

BOOL Clv2TradeToolMng::LoadSecPrefix(const char* path) {
    std::vector<Lv2MarketTradeStat> table;
    BOOL result = FALSE;
    CFileStatus status;
    if (path && CFile::GetStatus(path, status)) {
        CFile file;
        // An existing file that cannot be opened is a failure, not an empty table.
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
            result = TRUE;
            try {
                const ULONGLONG count = file.GetLength() / kRecordBytes;
                for (ULONGLONG n = 0; n < count; ++n) {
                    unsigned char record[kRecordBytes];
                    if (file.Read(record, kRecordBytes) != kRecordBytes) {
                        result = FALSE;
                        break;
                    }
                    unsigned char code[kCodeBytes];
                    std::memcpy(code, record, kCodeBytes);
                    Lv2MarketTradeStat stat;
                    stat.lStockID = StockIdOf(code);
                    stat.szSuspension[0] = static_cast<char>(record[7]);
                    stat.szMargin[0] = static_cast<char>(record[8]);
                    stat.szStatus[0] = static_cast<char>(record[9]);
                    stat.szFundType[0] = static_cast<char>(record[10]);
                    table.push_back(stat);
                }
            } catch (CException* e) {
                e->Delete();
                result = FALSE;
            }
            file.Close();
            if (!result)
                OutputDebugString("Clv2TradeToolMng: SecPrefix.dat read failed; records before it kept");
        } else {
            OutputDebugString("Clv2TradeToolMng: SecPrefix.dat cannot be opened");
        }
    }
    if (result)
        std::sort(table.begin(), table.end(), [](const Lv2MarketTradeStat& a, const Lv2MarketTradeStat& b) {
            return a.lStockID < b.lStockID;
        });
    std::lock_guard<std::mutex> hold(m_lock);
    m_table = std::move(table);
    m_sorted = result != FALSE;
    return result;
}

int Clv2TradeToolMng::Count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_table.size());
}

const Lv2MarketTradeStat* Clv2TradeToolMng::Find(LONG stockId) {
    m_lStockID = stockId;
    if (!m_sorted) {
        // After a failed read the records stay in file order.
        for (const Lv2MarketTradeStat& stat : m_table)
            if (stat.lStockID == stockId) return &stat;
        return nullptr;
    }
    int low = 0;
    int high = static_cast<int>(m_table.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const LONG id = m_table[static_cast<size_t>(middle)].lStockID;
        if (id == stockId) return &m_table[static_cast<size_t>(middle)];
        if (id < stockId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

int Clv2TradeToolMng::HasLv2Stat(LONG stockId) {
    std::lock_guard<std::mutex> hold(m_lock);
    return Find(stockId) ? 1 : 0;
}

int Clv2TradeToolMng::AppendLv2StatText(LONG stockId, char* text, size_t capacity) {
    std::string out;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const Lv2MarketTradeStat* stat = Find(stockId);
        if (!stat) return 0;
        StockKind kind = StockKind::Other;
        if (const CStock* stock = g_MyGetStock(m_lStockID)) {
            if (stock->IsQZ())
                kind = StockKind::Warrant;
            else if (stock->IsZQ())
                kind = StockKind::Bond;
        }
        for (const char* part :
             {Lookup(kSuspension, stat->szSuspension[0]), Lookup(kMargin, stat->szMargin[0]),
              StatusText(stat->szStatus[0], kind), Lookup(kFundType, stat->szFundType[0])})
            if (part) out += part;
    }
    if (!text || capacity == 0) return 1;
    size_t used = ::strnlen(text, capacity);
    if (used >= capacity) return 1;  // not a terminated text: left alone
    size_t take = 0;
    while (take < out.size()) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(out[take])) ? 2 : 1;
        if (used + take + step >= capacity) break;
        take += step;
    }
    std::memcpy(text + used, out.data(), take);
    text[used + take] = '\0';
    return 1;
}

void Clv2TradeToolMng::DownLoadFileMessageComplete(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    if (path && (lParam == 1 || lParam == 0)) LoadSecPrefix(path);
}
