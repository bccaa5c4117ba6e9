#pragma once
// MarketFeed: the quote snapshot of every stock of a system group (a type mask of the stock
// table, e.g. the Shanghai and Shenzhen A shares), kept live by the quote server's pushes, for
// the views that watch the whole market at once.
//
// The list is asked for with the quote table's request (2004, kind 1) in pages of kMaxReplyRows
// stocks, each page a standing request of its own data id. No server sort is asked for, so a
// page keeps its stocks in the market's order from push to push. The first page tells the list's
// total; the other pages are asked for when it is known, and again whenever a reply tells
// another total. Each reply (the full page, then the updates that carry only the rows that
// changed) is read whole through the quote table's bounded reader; a reply of another group,
// field count or first row than the page it came to is dropped with a trace.
//
// The values of every row read are stored: in the feed (by stock id, in the order of the fields
// asked for) and in the stock's value array (fields 0 to 199), so that what the feed's views show
// agrees with the quote table. The rows are then handed to the caller in the order they came.

#include "src/pricegrid/QuoteSnapshot.h"

#include "platform/core/WinDef.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

class CClientSocket;

namespace pricegrid {

class MarketFeed {
public:
    // More pages than any market needs: a total beyond them is read as damaged.
    static constexpr int kMaxPages = 300;

    // groupMask: the type bits of the system group; fields: the quote fields asked for (the
    // server sends 1-89 and 100-200; others are left out).
    MarketFeed(DWORD groupMask, std::vector<short> fields);

    // Asks for every page known (the first only while the total is unknown) on the session; its
    // standing requests are renewed. Nothing without a session.
    void Request(CClientSocket* session);
    // Cancels every page's standing request. The values stay.
    void Cancel(CClientSocket* session);

    // What a reply carried: a stock and its values in the order of Fields().
    using RowSink = std::function<void(LONG stockId, const float* values)>;
    // Reads the replies waiting in the feed's slots of the session; every row read is stored and
    // handed to onRow. The number of rows read.
    int Take(CClientSocket* session, const RowSink& onRow);
    // Reads one reply body that came to the page of `page`; asks for the further pages on the
    // session (when given) once the total is known. False when the reply was dropped.
    bool TakeReply(int page, const char* body, size_t length, const RowSink& onRow,
                   CClientSocket* session = nullptr);

    const std::vector<short>& Fields() const { return m_fields; }
    // The index of a field in Fields(), -1 when it is not asked for.
    int FieldIndex(short field) const;
    // The stock's stored values (in the order of Fields()), null before a reply carried it.
    const float* Values(LONG stockId) const;
    // The list's total as the last reply told it, -1 before the first.
    int Total() const { return m_nTotal; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // The data id of a page's standing request.
    DWORD PageDataId(int page) const;
    // The request body of a page.
    QuoteSnapshotRequest PageRequest(int page) const;
    // Whether every page has answered with a full page since the last request.
    bool Complete() const;

private:
    struct Page {
        DWORD dataId = 0;
        bool answered = false;
    };
    void SendPage(CClientSocket* session, int page);
    // Makes the pages a total needs, asking for the new ones on the session.
    void Replan(int total, CClientSocket* session);

    DWORD m_dwMask;
    std::vector<short> m_fields;
    std::vector<Page> m_pages;
    int m_nTotal = -1;
    std::unordered_map<LONG, std::vector<float>> m_values;
};

}  // namespace pricegrid
