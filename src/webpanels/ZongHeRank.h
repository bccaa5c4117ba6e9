#pragma once
// The panorama's ranking lists and their request (type 2010 on the quote socket).
//
// Request: 4 bytes, the selector big-endian (2 Shanghai A shares, 8192 Shenzhen A shares, 1
// the panorama's own request).
// Reply: u32 selector (must be the request's), u8 status (must be 0), i16 count, then the
// entries. A market ranking's entries are 13 bytes {u8 flag, u32 stock id, f32 price, f32
// change}; entry i goes to row i % 10 of group i / 10: 0 rise, 1 five-minute rise, 3 fall, 4
// five-minute fall; groups 2 and 5 on are not shown. The panorama's own reply has entries that
// start with a kind byte; only kind 0 carries {u32 id, f32 price, f32 change}; its first ten
// set the stocks' last price (field 2) and change percent (field 63).
//
// Reading stops at the first entry that does not fit in the bytes received; what was read
// before it stays. A stock id the table lacks is added to it (market id / 1000000, code id
// mod 1000000); an id outside 0..127 999 999 names no market and its entry is skipped.
//
// CDuiZongHeList: a ten-row list (name, price, change) that is its own text callback; the
// price and change take the rise, fall or flat colour of the change (|change| < 0.001 flat),
// the name a fixed colour.

#include "duilib/UIList.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CClientSocket;
class CStock;
class CWnd;

namespace webpanels {

constexpr WORD kRankType = 2010;
constexpr uint32_t kShanghaiSelector = 2;
constexpr uint32_t kShenzhenSelector = 8192;
constexpr uint32_t kOwnSelector = 1;
constexpr int kRankRows = 10;
constexpr size_t kRankHeadBytes = 7;
constexpr size_t kRankEntryBytes = 13;
constexpr int kOwnEntriesUsed = 10;

// The index in CZongHeRankData's lists (rise, fall, five-minute rise, five-minute fall) of a
// reply's group (0 rise, 1 five-minute rise, 3 fall, 4 five-minute fall); -1 for a group that
// is not shown.
int ListOfGroup(int group);
// Opaque ARGB of a scheme colour (COLORREF).
DWORD ToArgb(COLORREF color);
// The text colour of a change: flat, rise or fall of the scheme, as ARGB.
DWORD ChangeColor(double change);
// The stock of an id, added to the table when absent; null for an id that names no market.
CStock* FindOrAddStock(int32_t id);

}  // namespace webpanels

// One row of a ranking list.
struct t_ZongHeItem {
    int32_t lStockID = 0;
    char szName[22] = {};  // up to 21 bytes and a terminating zero
    float fPrice = 0;
    float fChange = 0;
};

class CDuiZongHeList : public DuiLib::CListUI, public DuiLib::IListCallbackUI {
public:
    static constexpr DWORD kNameColor = 0xFFF5FDA6;

    CDuiZongHeList();

    // CControlUI overrides
    LPVOID GetInterface(LPCTSTR name) override;
    void DoInit() override;
    // IListCallbackUI overrides
    LPCTSTR GetItemText(DuiLib::CControlUI* pList, int iItem, int iSubItem, DWORD& dwTextColor) override;

    // Rows 0-9; null outside.
    t_ZongHeItem* GetRow(int row);

private:
    std::array<t_ZongHeItem, webpanels::kRankRows> m_rows{};
    CString m_strCell;
    bool m_bRowsMade = false;
};

// One market's ranking request and the four lists it feeds.
class CZongHeRankData {
public:
    // lists: rise, fall, five-minute rise, five-minute fall (borrowed; may be null).
    CZongHeRankData(CWnd* owner, CDuiZongHeList* rise, CDuiZongHeList* fall, CDuiZongHeList* rise5,
                    CDuiZongHeList* fall5, uint32_t selector);

    void RequestData(CClientSocket* session);
    // Reads the reply when its slot received one; true when it was taken.
    bool ProcData(CClientSocket* session);
    // Applies a reply body; false (nothing changed) for another selector, a non-zero status or
    // a short head.
    bool TakeReply(const char* body, size_t length);

    DWORD GetDataID() const { return m_dwDataID; }
    uint32_t GetSelector() const { return m_nSelector; }
    CDuiZongHeList* GetList(int index) const;
    // Drops a list that is gone.
    void ForgetList(const CDuiZongHeList* list);

private:
    DWORD m_dwDataID;
    CWnd* m_pOwner;
    std::array<CDuiZongHeList*, 4> m_pLists;
    uint32_t m_nSelector;
};

namespace webpanels {

// The 4-byte request body of a selector.
void WriteRankRequest(char* buf, uint32_t selector);
// Queues a 2010 request with the selector under the data id; nothing without a connection.
void SendRankRequest(CClientSocket* session, DWORD dataId, uint32_t selector);
// The received body of the data id's slot when it holds a 2010 reply (the received flag is
// cleared); null otherwise.
const char* TakeRankReply(CClientSocket* session, DWORD dataId, size_t& length);
// Applies the panorama's own reply (selector 1); false when the head is refused. Returns the
// number of stocks set through used (may be null).
bool TakeOwnReply(const char* body, size_t length, int* used = nullptr);

}  // namespace webpanels
