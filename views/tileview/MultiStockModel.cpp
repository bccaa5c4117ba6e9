/*
 * Keeps the selection as a single index into the group and works out the page, its first index and
 * the selected tile from it by integer division, so none of these has to be kept in step when the
 * group or the tile count changes. The moves compute a target index and hand it to SelectIndex,
 * which refuses one that is out of range or already selected. That refusal is also why Home and
 * End answer false on an empty group.
 */
#include "views/tileview/MultiStockModel.h"

#include <algorithm>
#include <utility>

namespace tileview {

int MultiStockModel::NormalTileCount(int tiles) {
    return (tiles == 4 || tiles == 9 || tiles == 16) ? tiles : kDefaultTiles;
}

int MultiStockModel::ColumnsOf(int tiles) {
    switch (NormalTileCount(tiles)) {
        case 4:
            return 2;
        case 16:
            return 4;
        default:
            return 3;
    }
}

void MultiStockModel::SetStocks(std::vector<LONG> ids) {
    // Read before the list is replaced, because the old index means nothing in the new one.
    const LONG selected = SelectedStock();
    m_ids = std::move(ids);
    m_selected = m_ids.empty() ? -1 : 0;
    if (selected > 0) SelectStock(selected);
}

bool MultiStockModel::SelectStock(LONG id) {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) return false;
    // The answer is dropped: SelectIndex says false for a stock already selected, which still
    // counts as found here.
    SelectIndex(static_cast<int>(it - m_ids.begin()));
    return true;
}

void MultiStockModel::SetTileCount(int tiles) {
    m_tiles = NormalTileCount(tiles);
}

bool MultiStockModel::SelectIndex(int index) {
    if (index < 0 || index >= Size() || index == m_selected) return false;
    m_selected = index;
    return true;
}

bool MultiStockModel::PageDown() {
    if (PageCount() < 2) return false;
    const int tile = SelectedTile();
    // With 20 stocks on 9 tiles, index 16 (tile 7) aims at 18 + 7 = 25 and is cut to 19; from
    // there tile 1 wraps to index 1.
    const int first = Page() + 1 < PageCount() ? FirstOfPage() + m_tiles : 0;
    return SelectIndex(std::min(first + tile, Size() - 1));
}

bool MultiStockModel::PageUp() {
    if (PageCount() < 2) return false;
    const int tile = SelectedTile();
    const int first = Page() > 0 ? FirstOfPage() - m_tiles : (PageCount() - 1) * m_tiles;
    return SelectIndex(std::min(first + tile, Size() - 1));
}

bool MultiStockModel::Left() {
    if (Size() < 2) return false;
    return SelectIndex(m_selected > 0 ? m_selected - 1 : Size() - 1);
}

bool MultiStockModel::Right() {
    if (Size() < 2) return false;
    return SelectIndex(m_selected + 1 < Size() ? m_selected + 1 : 0);
}

bool MultiStockModel::Down() {
    if (m_selected < 0) return false;
    const int columns = Columns();
    const int below = m_selected + columns;
    return SelectIndex(below < Size() ? below : m_selected % columns);
}

bool MultiStockModel::Up() {
    if (m_selected < 0) return false;
    const int columns = Columns();
    if (m_selected >= columns) return SelectIndex(m_selected - columns);
    // The last stock standing in the same column.
    const int last = Size() - 1;
    const int column = m_selected % columns;
    // With 20 stocks in 3 columns, index 2 goes to 17: the last index 19 stands in column 1, and
    // (1 - 2 + 3) % 3 steps back 2.
    return SelectIndex(last - ((last % columns - column + columns) % columns));
}

bool MultiStockModel::Home() {
    return SelectIndex(0);
}

bool MultiStockModel::End() {
    return SelectIndex(Size() - 1);
}

bool MultiStockModel::SelectTile(int tile) {
    if (tile < 0 || tile >= m_tiles || m_selected < 0) return false;
    const int index = FirstOfPage() + tile;
    if (index >= Size()) return false;
    // True even when the tile was selected already, so a caller compares tiles to see a change.
    SelectIndex(index);
    return true;
}

LONG MultiStockModel::SelectedStock() const {
    return m_selected >= 0 ? m_ids[static_cast<size_t>(m_selected)] : 0;
}

int MultiStockModel::SelectedTile() const {
    return m_selected >= 0 ? m_selected - FirstOfPage() : -1;
}

int MultiStockModel::FirstOfPage() const {
    return m_selected > 0 ? m_selected / m_tiles * m_tiles : 0;
}

int MultiStockModel::Page() const {
    return FirstOfPage() / m_tiles;
}

int MultiStockModel::PageCount() const {
    // Rounds up: 20 stocks on 9 tiles give 28 / 9 = 3 pages, an empty group 8 / 9 = 0.
    return (Size() + m_tiles - 1) / m_tiles;
}

std::vector<LONG> MultiStockModel::PageStocks() const {
    std::vector<LONG> out(static_cast<size_t>(m_tiles), 0);
    const int first = FirstOfPage();
    for (int t = 0; t < m_tiles && first + t < Size(); ++t)
        out[static_cast<size_t>(t)] = m_ids[static_cast<size_t>(first + t)];
    return out;
}

}  // namespace tileview
