#pragma once
// What a radar's list shows, apart from its window: the notices it found (a stock's move or an
// alert condition met), newest first, and the text and colour of each cell.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace sweepview {

// One line of a radar's list.
struct RadarNotice {
    int32_t time = 0;  // hhmmss of the push that showed it
    LONG stockId = 0;
    CString what;    // "快速拉升", "股价高于14.50"
    CString figure;  // "+2.35%", "14.52", "856手"
    bool up = true;  // a move up (red) rather than down (green)
};

// The list's columns, left to right.
enum class NoticeColumn { Time, Code, Name, What, Figure };
constexpr int kNoticeColumnCount = 5;
const char* NoticeColumnTitle(NoticeColumn column);
// The widest text a column shows, to size it by.
const char* NoticeColumnSample(NoticeColumn column);

class RadarNotices {
public:
    // A day of a busy market fills the list; the oldest go first.
    static constexpr size_t kMaxNotices = 2000;

    // Kept newest first by time; of equal times the one added last comes first.
    void Add(const RadarNotice& notice);
    void Clear() { m_notices.clear(); }
    size_t Size() const { return m_notices.size(); }
    bool Empty() const { return m_notices.empty(); }
    // Row 0 is the newest.
    const RadarNotice& At(size_t row) const { return m_notices[row]; }

    struct Cell {
        CString text;
        COLORREF colour;
    };
    // The text and colour of a cell (the stock's code and name from the stock table; the
    // colours of the current scheme).
    static Cell CellOf(const RadarNotice& notice, NoticeColumn column);

private:
    std::deque<RadarNotice> m_notices;
};

}  // namespace sweepview
