// The investment diary of one stock as the diary reads it back: the rows of its database (a
// title, the text's place in the body file, a time as text) and the body file they point into.
// The rows may be anything a damaged or foreign store holds. Every entry's text is read within
// the body file, and the page made of it carries no markup but the diary's harmless tags.
//
// Input: pieces (SplitPieces): the body file, then one row each: bytes 0-3 the start, 4-7 the
// length (little-endian), then the title, a zero byte and the time text.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/newsmarks/TradeLogStore.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Profile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr LONG kStock = 600000;
constexpr size_t kMaxRows = 8;

CTradeLogStore* g_store = nullptr;

int32_t Le32(const char* p) {
    return static_cast<int32_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8) |
                                (static_cast<uint8_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24));
}

// Whether every tag of a page is harmless: no script element, no event handler attribute, no
// script address. Attributes are read as a browser reads them: a quoted value is one value,
// whatever spaces and words it holds.
bool HarmlessTag(const std::string& tag) {  // the text between '<' and '>', lower case
    size_t i = tag.empty() || tag[0] != '/' ? 0 : 1;
    const size_t nameStart = i;
    while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n' && tag[i] != '\r' &&
           tag[i] != '/')
        ++i;
    if (tag.compare(nameStart, i - nameStart, "script") == 0) return false;
    while (i < tag.size()) {
        if (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r' || tag[i] == '/') {
            ++i;
            continue;
        }
        const size_t attrStart = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n' &&
               tag[i] != '\r' && tag[i] != '/')
            ++i;
        const std::string attr = tag.substr(attrStart, i - attrStart);
        if (attr.rfind("on", 0) == 0) return false;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        std::string value;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const char quote = tag[i++];
            const size_t end = tag.find(quote, i);
            if (end == std::string::npos) return false;  // an unclosed value swallows what follows
            value = tag.substr(i, end - i);
            i = end + 1;
        } else {
            const size_t valueStart = i;
            while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n' && tag[i] != '\r') ++i;
            value = tag.substr(valueStart, i - valueStart);
        }
        const size_t first = value.find_first_not_of(" \t\n\r");
        if (first != std::string::npos && value.compare(first, 11, "javascript:") == 0) return false;
    }
    return true;
}

bool HarmlessTags(const std::string& page) {
    for (size_t open = page.find('<'); open != std::string::npos; open = page.find('<', open + 1)) {
        const size_t close = page.find('>', open);
        if (close == std::string::npos) return false;  // text keeps no bare '<'
        std::string tag = page.substr(open + 1, close - open - 1);
        for (char& c : tag) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (!HarmlessTag(tag)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    const CString keys = CString(g_MyExePath) + "config_keys.ini";
    ::WritePrivateProfileString("newsmarks", "TradeLogKey", "fuzzing-trade-log-key", keys);
    CStock* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(kStock / 1000000);
    stock->m_lCode = kStock % 1000000;
    stock->SetName("浦发银行");
    stock->Init();
    g_MyInsetStock(stock);
    g_store = new CTradeLogStore;
    g_store->m_stockId = kStock;
    // The database is made once: opening one costs its key derivation.
    std::filesystem::create_directories(
        std::filesystem::path(fuzz::Native(g_store->GetDbFilePath())).parent_path());
    g_store->OpenDB();
    fuzz::Require(g_store->IsOpen(), "the diary's database opens");
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] {
        delete g_store;
        g_MyRemoveStocks();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto pieces = fuzz::SplitPieces(fuzz::Bytes(data, size), kMaxRows + 1);
    if (pieces.empty()) return 0;
    const std::vector<char>& body = pieces[0];
    fuzz::WriteNativeFile(fuzz::Native(g_store->GetBodyFilePath()),
                          std::string_view(body.data(), body.size()));
    if (!g_store->IsOpen()) g_store->OpenDB();
    g_store->m_db.execDML("delete from TRADELOG_TAB");
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::vector<char>& row = pieces[i];
        if (row.size() < 8) continue;
        const std::string rest(row.begin() + 8, row.end());
        const size_t zero = rest.find('\0');
        const std::string title = rest.substr(0, zero);
        const std::string time = zero == std::string::npos ? "" : rest.substr(zero + 1);
        CRecordstoreStatement st = g_store->m_db.compileStatement(
            "insert into TRADELOG_TAB(TITLE, START_POS, END_POS, LOG_TIME) values(?, ?, ?, ?)");
        st.bind(1, title.c_str());
        st.bind(2, static_cast<int>(Le32(row.data())));
        st.bind(3, static_cast<int>(Le32(row.data() + 4)));
        st.bind(4, time.c_str());
        st.execDML();
        st.finalize();
    }

    std::vector<MINE_INDEX_RECORD> records;
    g_store->FillMineRecords(records);
    for (const MINE_INDEX_RECORD& record : records) {
        fuzz::Require(std::memchr(record.title, 0, sizeof record.title) != nullptr, "a title is terminated");
        if (const char* text = g_store->ReadLogText(record))
            fuzz::Require(std::strlen(text) <= body.size(), "a text is read within the body file");
        CString title, text;
        g_store->GetLogTitleAndText(title, text, record);
        const CString page = g_store->MakeLogHtmlPage(record);
        if (page.IsEmpty()) continue;
        std::ifstream in(fuzz::Native(page), std::ios::binary);
        const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t from = html.find("line-height:22px;\">");
        const size_t end = html.rfind("</body>");
        fuzz::Require(from != std::string::npos && end != std::string::npos && end >= from,
                      "a diary page has its frame");
        fuzz::Require(HarmlessTags(html.substr(from + 19, end - from - 19)),
                      "a diary page carries no script");
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto row = [](int32_t start, int32_t length, const std::string& title, const std::string& time) {
        std::string out;
        fuzz::PutLe(out, static_cast<uint32_t>(start), 4);
        fuzz::PutLe(out, static_cast<uint32_t>(length), 4);
        return out + title + std::string(1, '\0') + time;
    };
    const std::string first = "买入<b>浦发</b>，<a href=\"http://example.com\">公告</a>";
    const std::string second = "<script>alert(1)</script><img src=x onerror=alert(2)>";
    // An address whose quote never closes: the rest of the tag is its value, in quotes.
    const std::string third = "<a href=\"http://example.com src=x onerror=alert(3)>链接</a>";
    const std::string body = first + std::string(1, '\0') + second + std::string(1, '\0');
    const auto secondAt = static_cast<int32_t>(first.size() + 1);
    return {
        fuzz::JoinPieces(
            {body, row(0, static_cast<int32_t>(first.size() + 1), "第一条", "2024-01-05 10:30:00"),
             row(secondAt, static_cast<int32_t>(second.size() + 1), "第二条", "2024-01-06 09:00:00")}),
        fuzz::JoinPieces(
            {third, row(0, static_cast<int32_t>(third.size()), "未闭合", "2024-01-07 09:00:00")}),
        fuzz::JoinPieces({body, row(0, 0x7FFFFFFF, "太长", "2024-01-05 10:30:00")}),
        fuzz::JoinPieces({body, row(-5, 10, "负数", "not a time")}),
        fuzz::JoinPieces({body.substr(0, 10), row(4, 100, std::string(300, 'T'), "1999-13-40 25:61:61")}),
    };
}
