#pragma once
// Clv2TradeToolMng: the level-2 trade-status prefixes of the quote table's "T" column. It reads
// "data\info\Prefix\SecPrefix.dat" of the program folder into a table sorted by stock id,
// answers whether a stock has a record and turns a record into its four status texts.
//
// File: no header, 11-byte records: a 7-byte ASCII code field (a market letter, then the
// six-digit code; it ends at its first zero byte or first non-digit), then the suspension,
// margin, security-status and fund-type code bytes. Letter "A" is Shanghai (id = code), any
// other letter (or an empty field) Shenzhen (id = 1000000 + code). A shorter tail is ignored.
//
// The grid asks on the user-interface thread; a reported download reloads the file on the
// module-message thread, so the table is guarded by a lock of its own.

#include "src/panelbase/Module.h"

#include <mutex>
#include <vector>

struct Lv2MarketTradeStat {
    LONG lStockID = 0;
    char szSuspension[32] = {};  // each field: the code character, zero-terminated
    char szMargin[32] = {};
    char szStatus[32] = {};
    char szFundType[32] = {};
};

class Clv2TradeToolMng : public CModule {
public:
    static constexpr int kRecordBytes = 11;
    static constexpr int kCodeBytes = 7;

    // Loads the program folder's file.
    Clv2TradeToolMng();
    ~Clv2TradeToolMng() override;

    // The program folder's "data\info\Prefix\SecPrefix.dat".
    static CString DefaultPath();

    // (Re)loads the table: 1 when the file was read whole (also an empty file); 0 when it is
    // missing, cannot be opened or a read fails; the records read before a failure stay, in
    // file order.
    BOOL LoadSecPrefix(const char* path);
    // 1 when the table holds a record of the stock.
    int HasLv2Stat(LONG stockId);
    // Appends the record's texts (suspension, margin, status, fund type; each ending in a
    // blank) to the zero-terminated text of capacity bytes, cut on a character boundary when
    // it would not fit; 1 when the stock has a record, else 0 with text unchanged.
    int AppendLv2StatText(LONG stockId, char* text, size_t capacity);
    int Count() const;

    // CModule overrides: nothing to request, remove, process or draw.
    void RequestData() override {}
    void RemoveData(int) override {}
    void ProcData(int) override {}
    void Draw(CDC*, int) override {}
    // A download of the file (result 1) or an unchanged file on the server (0) reloads it from
    // the path in wParam; other results change nothing.
    void DownLoadFileMessageComplete(WPARAM wParam, LPARAM lParam) override;

private:
    // The record of the stock, or null; m_lStockID becomes the stock (the decoder reads it).
    const Lv2MarketTradeStat* Find(LONG stockId);

    mutable std::mutex m_lock;
    std::vector<Lv2MarketTradeStat> m_table;
    bool m_sorted = true;  // false after a failed read: file order, searched in turn
};
