#pragma once
// MarketValuesFeed: a live table of chosen quote fields for every stock of one market, for the
// views that show a whole market at once (the ranking page, the star chart, the market and
// sector monitors). One standing request on the quote session keeps it: the values-by-field
// request in its live form (ValuesByFields.h, type 2118) for a stock-type mask, e.g. 0x2 the
// Shanghai A shares or 0x2002 both A-share boards (CGroup::MakeGroup gives a board's mask). The
// server answers with the whole list, in pages, and after every market step with the rows that
// changed; the values are those of the quote table's snapshot, so a ranking made of them orders
// the stocks as the quote table's server sort does.
//
// Use from a panel view (user-interface thread only):
//
//     MarketValuesFeed feed({2, 63, 69});          // price, change %, five-minute change %
//     feed.Request(&childView->m_DataSocket, 0x2); // RequestData; again after a reconnect
//     if (feed.TakeReply(&childView->m_DataSocket)) { ... feed.TakeChanged() ... }  // ProcData
//     feed.Cancel(&childView->m_DataSocket);       // RemoveData
//
// Rows keep their index until the table is cleared (a new mask, or the first page of a whole
// list): Column(field) names a field's place, Value(row, column) its value. TakeChanged gives the
// rows whose values changed since the last call, every row after a whole list, so a view can
// repaint only what a push moved. A reply that fails its checks (ValuesByFields.h) changes
// nothing.

#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class CClientSocket;

namespace datalink {

class MarketValuesFeed {
public:
    // The fields every row holds (1 to kMaxValuesByFieldsFields; more are cut). The feed takes a
    // data id of its own.
    explicit MarketValuesFeed(std::vector<int16_t> fields);
    MarketValuesFeed(const MarketValuesFeed&) = delete;
    MarketValuesFeed& operator=(const MarketValuesFeed&) = delete;

    // Asks for the live table of typeMask, replacing the feed's earlier request. A mask other
    // than the one held clears the table first. False without a slot (no connection).
    bool Request(CClientSocket* socket, DWORD typeMask);
    // Ends the standing request (nothing without a slot).
    void Cancel(CClientSocket* socket);
    // Reads the reply waiting in the feed's slot, if any; whether one was taken.
    bool TakeReply(CClientSocket* socket);
    // Reads one reply body; false (nothing changed) when it fails its checks.
    bool ApplyReply(const char* body, size_t length);

    DWORD DataId() const { return m_dwDataID; }
    DWORD TypeMask() const { return m_dwMask; }
    const std::vector<int16_t>& Fields() const { return m_fields; }
    // The place of a field in every row, -1 when the feed does not ask for it.
    int Column(int16_t field) const;

    size_t Size() const { return m_ids.size(); }
    // Whether a whole list has come in full since the table was last cleared.
    bool Complete() const { return m_bComplete; }
    // Whether the last page taken ended its answer (the whole list or a push's changes): the
    // moment to show the table, once per push.
    bool AnswerDone() const { return m_bAnswerDone; }
    LONG IdAt(size_t row) const { return m_ids[row]; }
    // The stock-type bits of the row's stock, as the stock table gave them when the row came (0
    // for a stock the table did not hold): a view's market filter without a table lookup.
    DWORD TypeAt(size_t row) const { return m_types[row]; }
    float Value(size_t row, int column) const { return m_values[row * m_fields.size() + column]; }
    std::optional<size_t> RowOf(LONG id) const;
    // The rows changed since the last call (each once, in the order they changed).
    std::vector<size_t> TakeChanged();
    // A number that changes whenever rows are cleared or added (row indices of an older layout
    // are then no longer valid).
    uint64_t Layout() const { return m_nLayout; }

    // Stores a stock's values (Fields().size() of them): a new row or the row of that id.
    void Put(LONG id, const float* values);
    void Clear();

private:
    void MarkChanged(size_t row);

    std::vector<int16_t> m_fields;
    DWORD m_dwDataID = 0;
    DWORD m_dwMask = 0;
    bool m_bComplete = false;
    bool m_bAnswerDone = false;
    uint64_t m_nLayout = 0;
    std::vector<LONG> m_ids;
    std::vector<DWORD> m_types;
    std::vector<float> m_values;  // row by row, m_fields.size() a row
    std::unordered_map<LONG, size_t> m_rowOf;
    std::vector<uint8_t> m_changedFlag;
    std::vector<size_t> m_changed;
};

}  // namespace datalink
