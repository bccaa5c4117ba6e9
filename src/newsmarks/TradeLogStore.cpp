/*
 * Keeps a stock's diary entries as database rows whose texts lie in a separate body file, and
 * turns entries into list records and HTML pages. Adding or changing an entry writes the text
 * first and then the row with its offset and length. FillMineRecords packs offset, length and row
 * id into server_path, and ReadLogText, ModifyLog and DeleteLog unpack them again, so these must
 * agree on that layout. The row operations depend on m_open, which a database failure clears. The
 * text buffer and the page number are shared by all stores in the process and have no lock.
 */
#include "src/newsmarks/TradeLogStore.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/core/UserFile.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// How the messages name the files of the investment diary, and the largest body file read.
const platform::UserFileKind kTradeLogKind{"投资日志文件", "", "其中的日志内容没有载入。",
                                           "这次日志的修改没有保存。"};
// AppendLogText applies the same limit before it writes, so a file it has written can be read
// again. It also keeps offsets far below the 32-bit range of start_pos.
constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;

constexpr const char* kTable = "TRADELOG_TAB";
constexpr const char* kCreateTable =
    "create table TRADELOG_TAB(ID INTEGER not null PRIMARY KEY autoincrement, TITLE VARCHAR2(200) not null, "
    "START_POS INTEGER not null, END_POS INTEGER not null, LOG_TIME DATE)";

// The colours the stylesheet's tokens stand for: pointers into the scheme, read when it is
// written.
struct COLOR_TOKEN {
    char name[40];
    const DWORD* color;
};
// FindColorToken walks this table with a fixed count of 4, so a new token needs both places
// changed. The first match in table order wins, so a name that begins another name would have to
// stand after it.
const COLOR_TOKEN g_ColorTokens[4] = {
    {"##COLOR_BK", &g_MyUiColor[0]},
    {"##COLOR_BORDER", &g_MyUiColor[12]},
    {"##COLOR_LINK", &g_MyUiColor[3]},
    {"##COLOR_TEXT", &g_MyUiColor[14]},
};

// Each token needs one blank in front of it, because BuildTradeLogCss drops the character before a
// token.
constexpr const char* kCssTemplate =
    "body {background-color: ##COLOR_BK;color: ##COLOR_TEXT;scrollbar-face-color: ##COLOR_BK;"
    "scrollbar-highlight-color: ##COLOR_BORDER;scrollbar-3dlight-color: ##COLOR_BORDER;"
    "scrollbar-darkshadow-color: ##COLOR_BORDER;scrollbar-shadow-color: ##COLOR_BK;"
    "scrollbar-arrow-color: ##COLOR_BORDER;scrollbar-track-color: ##COLOR_BK;}"
    "table {\tbackground-color: ##COLOR_BORDER;}"
    "td {\tbackground-color: ##COLOR_BK;}"
    "a:hover {font-style: normal; line-height: 20px;font-variant: normal; color: ##COLOR_LINK; "
    "text-decoration: none  }"
    "a:link {  font-style: normal; line-height: 20px; font-weight: bold;  font-variant: normal; color: "
    "##COLOR_LINK; text-decoration: noneposition: relative; top: 1.5px; left: 1.5px}"
    "a:visited {  font-style: normal; line-height: 20px; font-weight: bold;  font-variant: normal; color: "
    "##COLOR_LINK; text-decoration: none  }"
    "a:active {  font-style: normal; line-height: 20px;  font-variant: normal; color: ##COLOR_LINK; "
    "text-decoration: none  }";

int g_pageNumber = 100;
std::vector<char> g_textBuffer;  // the last text read, kept until the next read

// The market folder and code of a stock; false for a stock the table does not know, or whose
// code cannot be part of a file name.
bool StockParts(LONG id, const char*& market, CString& code) {
    // On failure market is left unset, so callers must test the result before using it. On success
    // it points to a string literal and needs no freeing.
    CStock* stock = g_MyGetStock(id);
    if (!stock) return false;
    code = stock->GetCode();
    if (!platform::IsSafeName(std::string_view(code.GetString(), code.GetLength()))) {
        TRACE("trade log: stock %ld has a code that cannot name a file\n", static_cast<long>(id));
        return false;
    }
    // Market 0 is "sh"; every other value falls to "sz".
    market = stock->m_cMarket == 0 ? "sh" : "sz";
    return true;
}

bool FileExists(const CString& path) {
    // Mode 0 asks for existence alone, not for read or write access. The empty path of an unknown
    // stock counts as missing.
    return !path.IsEmpty() && _access(path, 0) == 0;
}

// The next number of a run of digits after any other characters; false at the end.
bool ReadNextNumber(const char*& p, int& value) {
    while (*p && (*p < '0' || *p > '9')) ++p;
    if (!*p) return false;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits stop counting once v has nine of them, so the largest result is 999999999, which
        // fits an int. Further digits are still skipped, so they aren't taken for the next number.
        if (v < 100000000) v = v * 10 + (*p - '0');
        ++p;
    }
    value = static_cast<int>(v);
    return true;
}

// Where the next colour token stands from `pos` on: its index in the table and position.
bool FindColorToken(const std::string& text, size_t pos, int& token, size_t& at) {
    for (size_t i = pos; i < text.size(); ++i) {
        for (int t = 0; t < 4; ++t) {
            const size_t n = std::strlen(g_ColorTokens[t].name);
            // compare() shortens the range at the end of the text, so a token cut off there
            // doesn't match and nothing is read past the end.
            if (text.compare(i, n, g_ColorTokens[t].name) == 0) {
                token = t;
                at = i;
                return true;
            }
        }
    }
    return false;
}

struct AllowedTag {
    const char* name;
    std::vector<const char*> attributes;
};

const AllowedTag* FindAllowedTag(const std::string& name) {
    // Built on the first call and kept for the life of the program, so the returned pointers stay
    // valid. Names are compared exactly, so the caller passes them in lower case.
    static const std::vector<AllowedTag> tags = {
        {"a", {"href", "title"}},
        {"img", {"src", "width", "height", "alt", "border"}},
        {"br", {}},
        {"p", {"align"}},
        {"font", {"color", "size", "face"}},
        {"b", {}},
        {"i", {}},
        {"u", {}},
        {"strong", {}},
        {"em", {}},
        {"span", {}},
        {"div", {"align"}},
    };
    for (const AllowedTag& t : tags) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

// Changes ASCII letters alone, whatever the locale. Tag and attribute names go out in this form,
// while attribute values are lowered just for the comparison and written as they were.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool SafeAddress(const std::string& value) {
    const std::string v = Lower(value);
    // The scheme has to stand at the very start, in upper or lower case. A relative address,
    // another scheme or a leading blank fails, and RebuildTag then drops the attribute but keeps
    // the tag.
    return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0 || v.rfind("file:", 0) == 0;
}

// Ampersands pass through unchanged, so an entity already in the text keeps its meaning.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Rebuilds one tag (the text between '<' and '>') from its allowed parts; nothing when the tag
// is not allowed.
std::optional<std::string> RebuildTag(std::string_view tag) {
    size_t i = 0;
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) ++i;
    size_t start = i;
    while (i < tag.size() && IsAsciiAlnum(tag[i])) ++i;
    const std::string name = Lower(std::string(tag.substr(start, i - start)));
    const AllowedTag* allowed = FindAllowedTag(name);
    if (!allowed) return std::nullopt;
    // A closing tag is its name alone; whatever followed the name is dropped.
    if (closing) return "</" + name + ">";
    std::string out = "<" + name;
    while (i < tag.size()) {
        // The slash counts as a separator, so a self-closed br comes out as a plain br.
        while (i < tag.size() &&
               (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n' || tag[i] == '/'))
            ++i;
        start = i;
        while (i < tag.size() && (IsAsciiAlnum(tag[i]) || tag[i] == '-')) ++i;
        const std::string attr = Lower(std::string(tag.substr(start, i - start)));
        if (attr.empty()) {
            // Stepping over one character guarantees progress; without it a character that can't
            // start a name would keep the loop here for ever.
            if (i < tag.size()) ++i;  // a stray character
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (i < tag.size() && tag[i] == '=') {
            hasValue = true;
            ++i;
            // A quoted value runs to the same kind of quote, so the other kind may stand inside
            // it. With no closing quote it takes the rest of the tag.
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                start = i;
                while (i < tag.size() && tag[i] != quote) ++i;
                value = std::string(tag.substr(start, i - start));
                if (i < tag.size()) ++i;
            } else {
                start = i;
                while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t') ++i;
                value = std::string(tag.substr(start, i - start));
            }
        }
        bool keep = false;
        for (const char* a : allowed->attributes) keep = keep || attr == a;
        // An attribute has to be on the tag's list and carry a value: onclick=x is dropped from a
        // link, and so is a bare title.
        if (!keep || !hasValue) continue;
        if ((attr == "href" || attr == "src") && !SafeAddress(value)) continue;
        // The value is written back in double quotes, so a double quote taken from a single-quoted
        // value would end it early and let the rest pass as further attributes.
        if (value.find_first_of("\"<>") != std::string::npos) continue;
        out += " " + attr + "=\"" + value + "\"";
    }
    return out + ">";
}

}  // namespace

// ---- free functions ----

std::string SafeTradeLogHtml(std::string_view text) {
    // Everything reaches the output through Escaped or RebuildTag; no piece of the input is copied
    // directly.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            out += Escaped(text.substr(i));
            break;
        }
        out += Escaped(text.substr(i, open - i));
        // The first '>' ends the tag, even inside a quoted value; what follows it is handled as
        // plain text.
        const size_t close = text.find('>', open + 1);
        // A '<' that is never closed, as in "price < 5", is text, and so is all that follows it.
        if (close == std::string_view::npos) {
            out += Escaped(text.substr(open));
            break;
        }
        const std::optional<std::string> tag = RebuildTag(text.substr(open + 1, close - open - 1));
        // A refused tag is shown with its brackets escaped, and the loop goes on behind it, so the
        // text it enclosed stays visible.
        out += tag ? *tag : Escaped(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return out;
}

CString ColorToHtmlText(COLORREF color) {
    CString s;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // One hex digit is written per four bits, so small values keep their leading zero: RGB(20, 71,
    // 100) gives "#144764" and a component of 5 gives "05".
    s.Format("#%X%X%X%X%X%X", r >> 4, r & 15, g >> 4, g & 15, b >> 4, b & 15);
    return s;
}

std::optional<int64_t> ParseLogTime(const char* text) {
    if (!text) return std::nullopt;
    int v[6] = {0, 0, 0, 0, 0, 0};
    const char* p = text;
    // The order is year, month, day, hour, minute, second. Fewer than six numbers give nothing;
    // text after the sixth is ignored.
    for (int& n : v) {
        if (!ReadNextNumber(p, n)) return std::nullopt;
    }
    if (v[0] < 1950 || v[0] > 3000 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 ||
        v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
        return std::nullopt;
    // The diary's times are the market's (the exchange's clock), as the information mines'
    // beside them on the charts are, whatever zone the machine is set to.
    struct tm tm {};
    // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = v[0] - 1900;
    tm.tm_mon = v[1] - 1;
    tm.tm_mday = v[2];
    tm.tm_hour = v[3];
    tm.tm_min = v[4];
    tm.tm_sec = v[5];
    const time_t t = platform::ExchangeTimeOf(tm);
    // -1 is the failure mark, so a time of exactly one second before 1970 is refused as well.
    if (t == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

// The inverse of ParseLogTime, on the same exchange clock. This text is what the LOG_TIME column
// holds; its zero-padded fields make text order equal time order for four-digit years.
CString FormatLogTime(int64_t time) {
    const std::tm tm = platform::ExchangeTm(static_cast<time_t>(time));
    CString s;
    s.Format("%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
             tm.tm_min, tm.tm_sec);
    return s;
}

// Works in place and keeps the length, so it can run on the fixed title array of a record.
void ReplaceDoubleQuotes(char* text) {
    if (!text) return;
    for (char* p = text; *p; ++p) {
        if (*p == '"') *p = '\'';
    }
}

void ResetTradeLogPageNumber(int number) {
    g_pageNumber = number;
}

CString TradeLogWorkFolder() {
    CString s;
    // The program path is joined without a separator, so g_MyExePath has to end in one.
    s.Format("%sdata\\tradelog\\temp", g_MyExePath);
    return s;
}

CString TradeLogCssPath() {
    return TradeLogWorkFolder() + "\\tradelog.css";
}

void DeleteTradeLogCss() {
    ::DeleteFile(TradeLogCssPath());
}

std::string BuildTradeLogCss() {
    const std::string tmpl = kCssTemplate;
    std::string out;
    size_t pos = 0;
    int token = 0;
    size_t at = 0;
    // Each round copies the text up to the blank before the token, then the colour: "color:
    // ##COLOR_BK;" becomes "color:#144764;" for RGB(20, 71, 100). pos then stands just behind the
    // token.
    while (FindColorToken(tmpl, pos, token, at)) {
        // The token goes together with the blank in front of it.
        const size_t end = at > 0 ? at - 1 : 0;
        if (end > pos) out.append(tmpl, pos, end - pos);
        out += ColorToHtmlText(*g_ColorTokens[token].color).GetString();
        pos = at + std::strlen(g_ColorTokens[token].name);
    }
    // The text behind the last token has no token to trigger its copy, so it is added here.
    out.append(tmpl, pos, std::string::npos);
    return out;
}

void WriteTradeLogCss() {
    const CString path = TradeLogCssPath();
    // An existing stylesheet is kept whatever its colours, so a change of scheme shows only after
    // DeleteTradeLogCss.
    if (FileExists(path)) return;
    ::CreateDirectory(TradeLogWorkFolder(), nullptr);  // the program folder may have come after the store
    FILE* f = platform::OpenCFile(path, "wb");
    if (!f) {
        TRACE("trade log: cannot write the stylesheet %s\n", path.GetString());
        return;
    }
    const std::string css = BuildTradeLogCss();
    std::fwrite(css.data(), 1, css.size(), f);
    std::fclose(f);
}

// ---- the store ----

CTradeLogStore::CTradeLogStore() {
    // With no program path yet, the relative name would make the folder under the current
    // directory; WriteTradeLogCss creates it later instead.
    if (g_MyExePath[0]) ::CreateDirectory(TradeLogWorkFolder(), nullptr);
}

CTradeLogStore::~CTradeLogStore() = default;

CString CTradeLogStore::GetDbFilePath() const {
    const char* market = nullptr;
    CString code;
    if (!StockParts(m_stockId, market, code)) return CString();
    CString s;
    s.Format("%sdata\\tradelog\\%s\\tradelog_%s.db", g_MyExePath, market, code.GetString());
    return s;
}

CString CTradeLogStore::GetBodyFilePath() const {
    const char* market = nullptr;
    CString code;
    if (!StockParts(m_stockId, market, code)) return CString();
    CString s;
    s.Format("%sdata\\tradelog\\%s\\%s_tradelog.tlog", g_MyExePath, market, code.GetString());
    return s;
}

void CTradeLogStore::SetStockID(LONG id) {
    // The same stock is passed over only while its database is open. When it is closed the call
    // goes on, so a database that has appeared since, or one closed after a failure, is opened.
    if (id == m_stockId && m_open) return;
    m_stockId = id;
    // Choosing a stock that has no diary opens nothing; for such a stock AddLog opens the database
    // with the first entry.
    if (!FileExists(GetDbFilePath())) {
        CloseDB();
        return;
    }
    OpenDB();
}

// Not a pure query: when the file has gone, the store is closed, so later calls don't work on a
// database whose file is missing.
bool CTradeLogStore::IsDBFileExist() {
    const CString path = GetDbFilePath();
    if (path.IsEmpty()) return false;
    if (FileExists(path)) return true;
    CloseDB();
    return false;
}

void CTradeLogStore::OpenDB() {
    // The previous stock's database is closed and the flag cleared before the first early return,
    // so a failed open can't leave the store working on the old stock.
    if (m_open) m_db.close();
    m_open = false;
    const CString path = GetDbFilePath();
    if (path.IsEmpty()) return;
    std::string key;
    if (!util::GetConfigKey("newsmarks", "TradeLogKey", key)) return;  // the diary is off
    try {
        m_open = m_db.open(path, key.c_str());
        // A database without the table gets it here. If that fails, the handler closes the store,
        // so an open store has its table.
        if (m_open && !m_db.tableExists(kTable)) m_db.execDML(kCreateTable);
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: cannot open %s: %s\n", path.GetString(), e.errorMessage());
        CloseDB();
    }
}

void CTradeLogStore::CloseDB() {
    // The row operations test this flag and do nothing once it is cleared, until OpenDB succeeds
    // again.
    m_open = false;
    m_db.close();
}

// 0 can mean an empty diary, a closed store or a failed query. After a failure m_open is false,
// which is how DeleteLogByID tells them apart.
int CTradeLogStore::GetLogCount() {
    if (!m_open) return 0;
    try {
        CRecordstoreQuery q = m_db.execQuery("select COUNT(ID) from TRADELOG_TAB ");
        const int n = q.eof() ? 0 : q.getIntField(0, 0);
        q.finalize();
        return n;
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: count failed: %s\n", e.errorMessage());
        CloseDB();
        return 0;
    }
}

bool CTradeLogStore::GetLogByIndex(int index, TRADELOG_RECORD& out) {
    if (!m_open || index < 0) return false;
    // Declared outside the try block so that the handler can finalize the query before it closes
    // the database.
    CRecordstoreQuery q;
    try {
        char sql[160];
        // The index is a rank by time, 0 being the newest, and not a row id; it shifts when
        // entries are added or removed. Rows with equal times have no second sort key.
        std::snprintf(sql, sizeof sql, "select * from  %s order by %s desc limit 1 OFFSET  %d", kTable,
                      "LOG_TIME", index);
        q = m_db.execQuery(sql);
        if (q.eof()) {
            q.finalize();
            return false;
        }
        // Cleared only once a row is found, so out is untouched when the index lies past the last
        // entry.
        std::memset(&out, 0, sizeof out);
        std::snprintf(out.title, sizeof out.title, "%s", q.getStringField("TITLE", ""));
        out.start_pos = q.getIntField("START_POS", 0);
        out.end_pos = q.getIntField("END_POS", 0);
        out.id = q.getIntField("ID", 0);
        const std::optional<int64_t> t = ParseLogTime(q.getStringField("LOG_TIME", ""));
        // A time that can't be parsed becomes the present one, so the entry is still listed.
        out.log_time = t ? *t : static_cast<int64_t>(std::time(nullptr));
        q.finalize();
        return true;
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: read failed: %s\n", e.errorMessage());
        q.finalize();
        CloseDB();
        return false;
    }
}

bool CTradeLogStore::GetTlogFilePath(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    const CString path = GetBodyFilePath();
    if (path.IsEmpty()) return false;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", path.GetString());
    return true;
}

bool CTradeLogStore::AppendLogText(TRADELOG_RECORD& out, const char* title, const char* text, int64_t time) {
    // A closed store is refused before the file is touched; otherwise text would be added that no
    // row could point to.
    if (!title || !text || !m_open) return false;
    const CString path = GetBodyFilePath();
    if (path.IsEmpty()) return false;
    // The body file is a user file: read whole, the text added behind, and written whole
    // through the user-file writer, which says a failure. One that cannot be read is set aside
    // and said, and nothing is added to it.
    std::string body;
    const platform::UserFileState state =
        platform::ReadUserFile(path, kMaxBodyBytes, kTradeLogKind, [&](std::string_view bytes) {
            body.assign(bytes.data(), bytes.size());
            return platform::UserFileCheck{};
        });
    if (state == platform::UserFileState::Unreadable) return false;
    const size_t length = std::strlen(text);
    // The 1 is the zero byte stored behind the text.
    if (body.size() + length + 1 > kMaxBodyBytes) {
        platform::SayUserFileNotWritten(path, ERROR_DISK_FULL, kTradeLogKind);
        return false;
    }
    // The old size is the new text's offset. With 100 bytes in the file and a text of 5, start_pos
    // is 100, end_pos is 6 and the file grows to 106.
    const size_t start = body.size();
    body.append(text, length + 1);
    if (!platform::WriteUserFile(path, body, kTradeLogKind)) return false;
    // The record is filled only after the write has succeeded. This also sets its id to 0, so a
    // caller must set the id afterwards.
    std::memset(&out, 0, sizeof out);
    out.start_pos = static_cast<int32_t>(start);
    out.end_pos = static_cast<int32_t>(length + 1);
    out.log_time = time;
    std::snprintf(out.title, sizeof out.title, "%s", title);
    return true;
}

bool CTradeLogStore::InsertLog(TRADELOG_RECORD& record) {
    if (!m_open) return false;
    // This changes the caller's record too. The new row's id is not written back into it.
    ReplaceDoubleQuotes(record.title);
    try {
        // The statement lives inside the try block, so unwinding destroys it before the handler
        // closes the database.
        CRecordstoreStatement st = m_db.compileStatement(
            "insert into TRADELOG_TAB(TITLE, START_POS, END_POS, LOG_TIME) values(?, ?, ?, ?)");
        st.bind(1, record.title);
        st.bind(2, static_cast<int>(record.start_pos));
        st.bind(3, static_cast<int>(record.end_pos));
        const CString time = FormatLogTime(record.log_time);
        st.bind(4, time.GetString());
        st.execDML();
        st.finalize();
        return true;
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: insert failed: %s\n", e.errorMessage());
        platform::SayUserFileNotWritten(GetDbFilePath(), ERROR_WRITE_FAULT, kTradeLogKind);
        CloseDB();
        return false;
    }
}

bool CTradeLogStore::UpdateLog(TRADELOG_RECORD& record) {
    if (!m_open) return false;
    ReplaceDoubleQuotes(record.title);
    try {
        // The row is found by record.id alone. An id that no row has changes nothing, and the
        // result is still true.
        CRecordstoreStatement st = m_db.compileStatement(
            "update TRADELOG_TAB set TITLE = ?, START_POS = ?, END_POS = ?, LOG_TIME = ? where ID = ?");
        st.bind(1, record.title);
        st.bind(2, static_cast<int>(record.start_pos));
        st.bind(3, static_cast<int>(record.end_pos));
        const CString time = FormatLogTime(record.log_time);
        st.bind(4, time.GetString());
        st.bind(5, static_cast<int>(record.id));
        st.execDML();
        st.finalize();
        return true;
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: update failed: %s\n", e.errorMessage());
        platform::SayUserFileNotWritten(GetDbFilePath(), ERROR_WRITE_FAULT, kTradeLogKind);
        CloseDB();
        return false;
    }
}

void CTradeLogStore::AddLog(const char* title, const char* text, int64_t time) {
    if (!m_open) OpenDB();
    TRADELOG_RECORD record{};
    // Text first, then row: if the insert fails, some unreferenced bytes remain in the body file,
    // whereas the other order could leave a row pointing at text that was never written.
    if (AppendLogText(record, title, text, time)) InsertLog(record);
}

void CTradeLogStore::ModifyLog(const char* title, const char* text, int64_t time,
                               const MINE_INDEX_RECORD& mine) {
    TRADELOG_RECORD record{};
    if (!AppendLogText(record, title, text, time)) return;
    // The id stands as decimal text from kTradeLogIdOffset on. The copy is one byte longer than
    // the field and zeroed, so atoi finds an end even when the field is full.
    char id[sizeof mine.server_path - kTradeLogIdOffset + 1] = {};
    std::memcpy(id, mine.server_path + kTradeLogIdOffset, sizeof mine.server_path - kTradeLogIdOffset);
    // Set after AppendLogText, which clears the whole record.
    record.id = std::atoi(id);
    UpdateLog(record);
}

void CTradeLogStore::DeleteLog(const MINE_INDEX_RECORD& mine) {
    // Unpacks the id as ModifyLog does; text that is no number gives 0.
    char id[sizeof mine.server_path - kTradeLogIdOffset + 1] = {};
    std::memcpy(id, mine.server_path + kTradeLogIdOffset, sizeof mine.server_path - kTradeLogIdOffset);
    DeleteLogByID(std::atoi(id));
}

void CTradeLogStore::DeleteLogByID(int id) {
    if (!m_open) return;
    try {
        char sql[96];
        std::snprintf(sql, sizeof sql, "DELETE FROM %s WHERE %s = %d", kTable, "ID", id);
        m_db.execDML(sql);
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: delete failed: %s\n", e.errorMessage());
        CloseDB();
        return;
    }
    // GetLogCount also returns 0 when its query fails, but then it has closed the store. Testing
    // m_open after the call keeps the texts from being deleted while rows still exist.
    if (GetLogCount() == 0 && m_open) ::DeleteFile(GetBodyFilePath());
}

void CTradeLogStore::DeleteAllLog() {
    if (!m_open) return;
    // Rows go before the body file, so a failed delete leaves the entries with their texts.
    try {
        m_db.execDML("DELETE FROM TRADELOG_TAB");
    } catch (const CRecordstoreException& e) {
        TRACE("trade log: delete failed: %s\n", e.errorMessage());
        CloseDB();
        return;
    }
    ::DeleteFile(GetBodyFilePath());
}

void CTradeLogStore::FillMineRecords(std::vector<MINE_INDEX_RECORD>& list) {
    list.clear();
    if (!m_open) return;
    const int n = GetLogCount();
    // One record serves all rounds; the fields not set in the loop stay zero.
    MINE_INDEX_RECORD r{};
    for (int i = 0; i < n; ++i) {
        TRADELOG_RECORD e{};
        // After a database failure the store is closed, so the remaining rounds fail at once and
        // the list keeps what was read before.
        if (!GetLogByIndex(i, e)) continue;
        const std::tm tm = platform::ExchangeTm(static_cast<time_t>(e.log_time));
        // Decimal packing: 5 March 2024, 09:30:15 becomes 20240305 and 93015.
        r.pub_date = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
        r.pub_time = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
        std::memset(r.title, 0, sizeof r.title);
        CopyMineField(r.title, 127, e.title);
        std::memset(r.server_path, 0, sizeof r.server_path);
        // Two texts share the field: offset and length in the first kTradeLogIdOffset bytes, the
        // row id behind them. An entry at 100 of length 6 with id 7 is stored as "100_6" and "7".
        std::snprintf(r.server_path, kTradeLogIdOffset, "%d_%d", e.start_pos, e.end_pos);
        std::snprintf(r.server_path + kTradeLogIdOffset, sizeof r.server_path - kTradeLogIdOffset, "%d",
                      e.id);
        list.push_back(r);
    }
}

const char* CTradeLogStore::ReadLogText(const MINE_INDEX_RECORD& record) {
    // Works from the record and the body file alone, so the database need not be open, but the
    // current stock must be the one the record came from. Null means a bad locator or no file to
    // open; an offset past the end gives an empty text.
    const char* sp = record.server_path;
    const char* underscore = nullptr;
    for (int i = 0; i < 100 && sp[i]; ++i) {
        if (sp[i] == '_') {
            underscore = sp + i;
            break;
        }
    }
    if (!underscore) return nullptr;
    const long start = std::atol(sp);
    const long length = std::atol(underscore + 1);
    if (length <= 0 || start < 0) return nullptr;
    const CString path = GetBodyFilePath();
    if (path.IsEmpty()) return nullptr;
    FILE* f = platform::OpenCFile(path, "rb");
    if (!f) return nullptr;
    // The locator comes from the database: only what the body file holds from the start on is
    // read (and room made for), whatever length it names.
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // With a file of 106 bytes, offset 100 and a named length of 50, 6 bytes are read.
    const size_t wanted = start < size ? static_cast<size_t>(std::min(length, size - start)) : 0;
    // The buffer grows but doesn't shrink. Growing may move it, which makes a pointer from an
    // earlier call invalid.
    if (g_textBuffer.size() < wanted + 1) g_textBuffer.resize(wanted + 1);
    size_t got = 0;
    if (wanted > 0 && std::fseek(f, start, SEEK_SET) == 0)
        got = std::fread(g_textBuffer.data(), 1, wanted, f);
    std::fclose(f);
    // The end is set by what was really read, so a short or failed read still gives a terminated
    // text.
    g_textBuffer[got] = '\0';
    return g_textBuffer.data();
}

CString CTradeLogStore::MakeLogHtmlPage(const MINE_INDEX_RECORD& record) {
    WriteTradeLogCss();
    // The number is raised before use: 150 gives page 151, and 151 goes back to 100. With 52 names
    // in the run, a page file is overwritten after 52 further calls.
    const int taken = g_pageNumber;
    g_pageNumber = taken + 1;
    if (taken > 150) g_pageNumber = 100;
    CString path;
    path.Format("%s\\info%d.html", TradeLogWorkFolder().GetString(), g_pageNumber);
    FILE* f = platform::OpenCFile(path, "wb");
    if (!f) return CString();
    std::string page =
        "<html><head><meta http-equiv='Content-Type' content='text/html; charset=gb2312'><link href=\"";
    page += TradeLogCssPath().GetString();
    page +=
        "\" rel=\"stylesheet\" type=\"text/css\"><style "
        "type=\"text/css\">body{margin-top:5px;}</style></head><body "
        "><font face=\"宋体\" style=\"font-size:14px;line-height:22px;\">";
    // An entry whose text can't be read still gets a page, with an empty body.
    if (const char* text = ReadLogText(record)) page += SafeTradeLogHtml(text);
    page += "</body></html>";
    std::fwrite(page.data(), 1, page.size(), f);
    std::fclose(f);
    return path;
}

void CTradeLogStore::GetLogTitleAndText(CString& title, CString& text, const MINE_INDEX_RECORD& record) {
    const char* body = ReadLogText(record);
    // Without a text both outputs keep their old values, so a caller should clear them first.
    if (!body) return;
    // 127 bytes go into a zeroed array of 128, so the title is terminated even when the field is
    // full.
    char t[128] = {};
    std::memcpy(t, record.title, 127);
    title = t;
    text = body;
}
