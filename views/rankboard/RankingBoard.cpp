/*
 * Ranks the stocks of a market feed into the nine tables, reports which rows differ from the last
 * ranking and keeps the selection over them. Rank() filters the feed once into m_candidates, then
 * sorts, cuts and compares for each table, replacing the stored rows as it goes. SetMask() and
 * SetRows() only empty or shorten the tables, so a Rank() has to follow before new rows appear.
 * The selection is a position and not a stock: after a ranking another stock may sit under it.
 */
#include "views/rankboard/RankingBoard.h"

#include "src/datalink/MarketValuesFeed.h"

#include <algorithm>
#include <cmath>

namespace rankboard {

// Entry t is table t, so its index also fixes its place on the page: entry 4 is the one in the
// middle. Entries on the same field, such as the first two, rank in opposite directions.
const std::array<RankingSpec, kTableCount> kRankings = {{
    {"今日涨幅排名", 63, -1, "涨幅"},
    {"今日跌幅排名", 63, 1, "涨幅"},
    {"5分钟涨速排名", 69, -1, "涨速"},
    {"5分钟跌速排名", 69, 1, "涨速"},
    {"今日振幅排名", 67, -1, "振幅"},
    {"今日量比排名", 61, -1, "量比"},
    {"今日委比前排名", 64, -1, "委比"},
    {"今日委比后排名", 64, 1, "委比"},
    {"今日总金额排名", 6, -1, "金额"},
}};

namespace {

constexpr int16_t kPrice = 2;
constexpr int16_t kPrevClose = 0;
constexpr int16_t kVolume = 5;

}  // namespace

std::vector<int16_t> FeedFields() {
    std::vector<int16_t> fields{kPrice, kPrevClose, kVolume};
    // A field shared by two tables is asked for once: the nine tables use six fields, which with
    // the three above makes nine ids.
    for (const RankingSpec& spec : kRankings)
        if (std::find(fields.begin(), fields.end(), spec.field) == fields.end()) fields.push_back(spec.field);
    return fields;
}

void RankingBoard::SetMask(DWORD mask) {
    // Setting the same mask again keeps the tables and the selected row.
    if (mask == m_mask) return;
    m_mask = mask;
    for (auto& table : m_tables) table.clear();
    m_selRow = 0;
}

void RankingBoard::SetRows(int rows) {
    // A larger number only raises the limit; the tables fill up to it at the next Rank().
    m_rows = std::max(rows, 1);
    for (auto& table : m_tables)
        if (static_cast<int>(table.size()) > m_rows) table.resize(static_cast<size_t>(m_rows));
    m_selRow = std::min(m_selRow, m_rows - 1);
}

std::vector<ChangedRow> RankingBoard::Rank(const datalink::MarketValuesFeed& feed) {
    const int price = feed.Column(kPrice);
    const int prevClose = feed.Column(kPrevClose);
    const int volume = feed.Column(kVolume);
    // Who takes part: the market's stocks that traded today.
    m_candidates.clear();
    // A negative column means the feed does not carry the field. Without price or volume no stock
    // qualifies and every table comes out empty.
    if (price >= 0 && volume >= 0) {
        for (size_t row = 0; row < feed.Size(); ++row) {
            if (!(feed.TypeAt(row) & m_mask)) continue;
            const float p = feed.Value(row, price);
            const float v = feed.Value(row, volume);
            // Written as negated tests so that NaN, for which p > 0 is false, is left out too.
            if (!(p > 0) || !(v > 0)) continue;
            m_candidates.push_back(row);
        }
    }
    std::vector<ChangedRow> changed;
    std::vector<size_t> order;
    for (int t = 0; t < kTableCount; ++t) {
        const RankingSpec& spec = kRankings[static_cast<size_t>(t)];
        const int column = feed.Column(spec.field);
        order.clear();
        if (column >= 0) {
            // NaN has to go before the sort, because it would break the strict ordering
            // partial_sort relies on.
            for (size_t row : m_candidates)
                if (std::isfinite(feed.Value(row, column))) order.push_back(row);
        }
        const size_t keep = std::min(order.size(), static_cast<size_t>(m_rows));
        // Only the rows to be kept are put in order: with 4000 stocks and 10 rows, the other 3990
        // stay unsorted.
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end(),
                          [&](size_t a, size_t b) {
                              const float va = feed.Value(a, column);
                              const float vb = feed.Value(b, column);
                              if (va != vb) return spec.direction > 0 ? va < vb : va > vb;
                              return feed.IdAt(a) < feed.IdAt(b);
                          });
        std::vector<RankedRow> now;
        now.reserve(keep);
        for (size_t i = 0; i < keep; ++i) {
            const size_t row = order[i];
            // Reached only when there are candidates, so the price column is valid here; a missing
            // previous close becomes 0.
            now.push_back(RankedRow{feed.IdAt(row), feed.Value(row, price),
                                    prevClose >= 0 ? feed.Value(row, prevClose) : 0.0f,
                                    feed.Value(row, column)});
        }
        std::vector<RankedRow>& was = m_tables[static_cast<size_t>(t)];
        const size_t rows = std::max(was.size(), now.size());
        for (size_t i = 0; i < rows; ++i) {
            ChangedRow change{t, static_cast<int>(i)};
            // A row present on one side only is redrawn whole: with 10 rows before and 8 now, rows
            // 8 and 9 are marked.
            if (i >= was.size() || i >= now.size() || was[i].id != now[i].id) {
                change.whole = true;
            } else {
                // The price cell is painted from the price and the previous close, so a change of
                // either redraws it.
                change.price = was[i].price != now[i].price || was[i].prevClose != now[i].prevClose;
                change.figure = was[i].figure != now[i].figure;
            }
            if (change.whole || change.price || change.figure) changed.push_back(change);
        }
        was = std::move(now);
    }
    return changed;
}

bool RankingBoard::Select(int table, int row) {
    // The bound is the rows shown, not the stocks held, so an empty row can be selected;
    // SelectedStock() then gives 0.
    if (table < 0 || table >= kTableCount || row < 0 || row >= m_rows) return false;
    m_selTable = table;
    m_selRow = row;
    return true;
}

bool RankingBoard::MoveSelection(Move move) {
    int table = m_selTable;
    int row = m_selRow;
    const int column = table % kTableColumns;
    // The last row of a table that holds a stock (0 for an empty one).
    auto lastRow = [this](int t) {
        return std::max(static_cast<int>(m_tables[static_cast<size_t>(t)].size()) - 1, 0);
    };
    switch (move) {
        case Move::Up:
            // Up from row 0 of table 4 lands on the last filled row of table 1; from row 0 in the
            // top line nothing moves.
            if (row > 0) {
                --row;
            } else if (table >= kTableColumns) {
                table -= kTableColumns;
                row = lastRow(table);
            }
            break;
        case Move::Down:
            // A selected empty row below the last stock also counts as the end, so Down leaves the
            // table from there. From table 7 the target would be 10, past the nine tables, and the
            // selection stays.
            if (row < lastRow(table)) {
                ++row;
            } else if (table + kTableColumns < kTableCount) {
                table += kTableColumns;
                row = 0;
            }
            break;
        case Move::Left:
            if (column > 0) --table;
            // The row is limited even in the leftmost column, where the table itself stays.
            row = std::min(row, lastRow(table));
            break;
        case Move::Right:
            if (column < kTableColumns - 1) ++table;
            row = std::min(row, lastRow(table));
            break;
        case Move::NextTable:
            table = (table + 1) % kTableCount;
            row = 0;
            break;
        case Move::PreviousTable:
            // Adding kTableCount - 1 instead of subtracting 1 keeps the remainder from going
            // negative: table 0 becomes 8.
            table = (table + kTableCount - 1) % kTableCount;
            row = 0;
            break;
    }
    if (table == m_selTable && row == m_selRow) return false;
    m_selTable = table;
    m_selRow = row;
    return true;
}

LONG RankingBoard::SelectedStock() const {
    const auto& table = m_tables[static_cast<size_t>(m_selTable)];
    return m_selRow < static_cast<int>(table.size()) ? table[static_cast<size_t>(m_selRow)].id : 0;
}

}  // namespace rankboard
