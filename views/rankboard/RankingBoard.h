#pragma once
// RankingBoard: the data of the ranking page, nine small ranked tables of one market, made from
// the market's live table (datalink::MarketValuesFeed) without a window.
//
// A stock takes part when its type bits (the stock table's) meet the market's mask (so indices and the other
// boards stay out) and it has traded today (a price and a volume above 0: a suspended stock has no figure of
// today). Each table orders the stocks by its field in its direction, ties by stock id ascending, exactly as
// the quote server sorts a snapshot page, so the top of a table is the top of the quote table sorted by the
// same column. A value that is not a number is left out of that table only.
//
// The tables are laid out three by three (table t in column t % 3, line t / 3); the selection
// (a table and a row in it) moves with the arrow keys, Tab and Shift+Tab (Move).

#include "platform/core/WinDef.h"

#include <array>
#include <cstdint>
#include <vector>

namespace datalink {
class MarketValuesFeed;
}

namespace rankboard {

struct RankingSpec {
    const char* title;        // the table's caption
    int16_t field;            // the figure it ranks by (a quote field id)
    signed char direction;    // -1 the largest first, 1 the smallest first
    const char* figureTitle;  // the figure's column title
};

constexpr int kTableCount = 9;
constexpr int kTableColumns = 3;
extern const std::array<RankingSpec, kTableCount> kRankings;

// The fields the page's feed asks for: the price, previous close and volume, then every table's
// figure.
std::vector<int16_t> FeedFields();

struct RankedRow {
    LONG id = 0;
    float price = 0;
    float prevClose = 0;
    float figure = 0;
    bool operator==(const RankedRow&) const = default;
};

// A row of a table whose drawing changed, and which of its cells.
struct ChangedRow {
    int table = 0;
    int row = 0;
    bool whole = false;   // another stock (or none) in the row: every cell
    bool price = false;   // the price cell
    bool figure = false;  // the figure cell
};

enum class Move { Up, Down, Left, Right, NextTable, PreviousTable };

class RankingBoard {
public:
    // The market's mask; the tables empty until the next Rank.
    void SetMask(DWORD mask);
    DWORD Mask() const { return m_mask; }
    // Rows each table keeps (at least 1).
    void SetRows(int rows);
    int Rows() const { return m_rows; }

    // Ranks the feed's stocks again; the rows whose drawing changed.
    std::vector<ChangedRow> Rank(const datalink::MarketValuesFeed& feed);
    const std::vector<RankedRow>& Table(int table) const { return m_tables[static_cast<size_t>(table)]; }

    // ---- Selection ----
    int SelectedTable() const { return m_selTable; }
    int SelectedRow() const { return m_selRow; }
    // Selects a table and row (the row kept inside the table's rows); false when out of range.
    bool Select(int table, int row);
    // Moves the selection; false when it stays. Up and Down move through a table's rows (those
    // holding a stock) and on to the last row of the table above or the first of the table below;
    // Left and Right move to the neighbouring table of the line, keeping the row where it can;
    // Tab and Shift+Tab go round the nine tables, to their first rows.
    bool MoveSelection(Move move);
    // The stock of the selected row, 0 when the row is empty.
    LONG SelectedStock() const;

private:
    DWORD m_mask = 0;
    int m_rows = 10;
    std::array<std::vector<RankedRow>, kTableCount> m_tables;
    std::vector<size_t> m_candidates;
    int m_selTable = 0;
    int m_selRow = 0;
};

}  // namespace rankboard
