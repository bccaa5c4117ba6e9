#pragma once
// The items of one news feed: t_NewsListData and CRingQueue, a fixed ring of the newest 100.
//
// Position 0 is the newest item (the slot at the head); position i is slot (head + i) mod 100.
// Push puts an item in front: the head steps back one slot (0 wraps to 99) and the item is
// copied there; once 100 items are held each push overwrites the oldest.

#include "platform/core/CString.h"

#include <array>
#include <cstdint>

// One news item.
struct t_NewsListData {
    CString strTime;   // "HH:MM", local time of the item
    CString strTitle;  // GBK
    CString strLink;   // the reply's host followed by the item's content_url
    int32_t nClassId = 0;
    int32_t nId = 0;  // duplicates are recognised by it
};

class CRingQueue {
public:
    static constexpr int kCapacity = 100;

    void Push(const t_NewsListData& item);
    int GetCount() const { return m_nCount; }
    // The item at a position, null outside 0..count-1.
    const t_NewsListData* GetAt(int position) const;
    // Whether a held item has this id.
    bool HasId(int32_t id) const;

private:
    std::array<t_NewsListData, kCapacity> m_items;
    int m_nHead = 0;
    int m_nCount = 0;
};
