#pragma once
// CTradeLogStore: the user's investment diary. Each stock's entries are rows of a small database
// ("data\tradelog\<sh|sz>\tradelog_<code>.db", table TRADELOG_TAB) beside a body file
// ("<code>_tradelog.tlog") holding the entries' texts back to back, each followed by a zero
// byte; a row finds its text by offset and length. Changing an entry appends a new copy of its
// text; the body file goes with the last entry.
//
// The store has one current stock (SetStockID). It lists the entries newest first as mine
// records, and renders one entry as an HTML page in "data\tradelog\temp" with a stylesheet built
// from the colour scheme. The database key is the "[newsmarks] TradeLogKey" setting of
// config_keys.ini; without it no database is opened and the diary stays empty.
//
// Every database call is guarded: a failure of the database library closes the database and the
// operation reports nothing read or stored. The body file is a user file
// (platform/core/UserFile.h): an entry's text is added by writing the whole file again, and a
// body file that cannot be read or written, or a database change that fails, is said to the
// user through the user-file notices.

#include "src/newsmarks/MineRecord.h"

#include "platform/core/CString.h"
#include "outside/recordstore/Recordstore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRADELOG_RECORD {
    char title[260];
    int32_t start_pos;
    int32_t end_pos;  // the text's length with its zero byte
    int32_t id;
    int64_t log_time;  // seconds since 1970 (UTC)
};

class CTradeLogStore {
public:
    CTradeLogStore();
    ~CTradeLogStore();
    CTradeLogStore(const CTradeLogStore&) = delete;
    CTradeLogStore& operator=(const CTradeLogStore&) = delete;

    void SetStockID(LONG id);
    bool IsDBFileExist();
    void OpenDB();
    void CloseDB();
    int GetLogCount();
    bool GetLogByIndex(int index, TRADELOG_RECORD& out);
    void AddLog(const char* title, const char* text, int64_t time);
    void ModifyLog(const char* title, const char* text, int64_t time, const MINE_INDEX_RECORD& record);
    void DeleteLog(const MINE_INDEX_RECORD& record);
    void DeleteLogByID(int id);
    void DeleteAllLog();
    bool GetTlogFilePath(char* buffer, int size);
    bool AppendLogText(TRADELOG_RECORD& out, const char* title, const char* text, int64_t time);
    bool InsertLog(TRADELOG_RECORD& record);
    bool UpdateLog(TRADELOG_RECORD& record);
    void FillMineRecords(std::vector<MINE_INDEX_RECORD>& list);
    const char* ReadLogText(const MINE_INDEX_RECORD& record);
    CString MakeLogHtmlPage(const MINE_INDEX_RECORD& record);
    void GetLogTitleAndText(CString& title, CString& text, const MINE_INDEX_RECORD& record);

    bool IsOpen() const { return m_open; }
    LONG GetStockID() const { return m_stockId; }

    // The paths of the current stock ("" for a stock the table does not know).
    CString GetDbFilePath() const;
    CString GetBodyFilePath() const;

    LONG m_stockId = 1;
    CRecordstoreDB m_db;
    bool m_open = false;
};

// The stylesheet and pages' folder, and the stylesheet's path.
CString TradeLogWorkFolder();
CString TradeLogCssPath();
// Removes the stylesheet, so that the next page takes the colours then current.
void DeleteTradeLogCss();
// Writes the stylesheet when it is missing.
void WriteTradeLogCss();
// The stylesheet's text with the current colours.
std::string BuildTradeLogCss();
// "#RRGGBB", upper-case.
CString ColorToHtmlText(COLORREF color);
// A local time "YYYY-MM-DD hh:mm:ss" (any non-digits between the six numbers); nothing when a
// field is out of range or the time cannot be represented.
std::optional<int64_t> ParseLogTime(const char* text);
CString FormatLogTime(int64_t time);
// The diary text as the entry page holds it: the editor's markup (links, pictures, line breaks,
// paragraphs, fonts and emphasis) kept with only its harmless attributes, links and pictures only
// to http, https or file addresses; every other tag is shown as text, so nothing of a pasted
// script or style ever runs.
std::string SafeTradeLogHtml(std::string_view text);
// Every double quote becomes a single quote.
void ReplaceDoubleQuotes(char* text);
// Pages run info101 … info151, then info100, info101, …; this starts the run again (tests).
void ResetTradeLogPageNumber(int number = 100);
