#pragma once
// tileview::MultiStockModel: which stocks the multi-stock view shows and which one is selected.
// The group is a list of stock ids; the tiles show one page of it. Pages start at multiples of
// the tile count, so a stock keeps its tile while the user pages, and the page is always the one
// holding the selected stock. The last page may be short: its tiles past the group's end are
// empty. Every move wraps at the group's ends, as the quote table's pages do.
//
// The model knows nothing of windows or data: the view asks it what to show after every key,
// click, group change and settings change.

#include "platform/core/WinDef.h"

#include <vector>

namespace tileview {

class MultiStockModel {
public:
    // The tile counts the settings offer; any other count is read as the default.
    static constexpr int kDefaultTiles = 9;
    static int NormalTileCount(int tiles);
    // Tiles per row (and rows) of a tile count: 2, 3 or 4.
    static int ColumnsOf(int tiles);

    // The group, in the order the tiles page through it. The selected stock stays selected when
    // the new group holds it; otherwise the first stock is (none for an empty group).
    void SetStocks(std::vector<LONG> ids);
    // Selects the stock and turns to its page; false (nothing changed) when the group lacks it.
    bool SelectStock(LONG id);
    // 4, 9 or 16 tiles: the page becomes the one of the selected stock under the new count.
    void SetTileCount(int tiles);

    // ---- moves; each answers whether the selection changed ----
    // The next or previous page, wrapping at the ends; the selection keeps its tile, or takes
    // the last stock of a short page.
    bool PageDown();
    bool PageUp();
    // One stock left or right, wrapping through the whole group (and so across pages).
    bool Left();
    bool Right();
    // One row down or up. Past the group's end the selection wraps to the same column of the
    // first page; before its start, to the last stock of that column.
    bool Down();
    bool Up();
    // The first and the last stock of the group.
    bool Home();
    bool End();
    // The stock of a tile of the page; false for an empty tile or one off the grid.
    bool SelectTile(int tile);

    // ---- what is shown ----
    const std::vector<LONG>& Stocks() const { return m_ids; }
    int TileCount() const { return m_tiles; }
    int Columns() const { return ColumnsOf(m_tiles); }
    // The selected stock's index in the group; -1 for an empty group.
    int Selected() const { return m_selected; }
    LONG SelectedStock() const;
    // The tile of the selected stock; -1 for an empty group.
    int SelectedTile() const;
    // The group index of the page's first tile, and the page (0-based) and page count.
    int FirstOfPage() const;
    int Page() const;
    int PageCount() const;
    // One id per tile of the page, 0 for the empty tiles past the group's end.
    std::vector<LONG> PageStocks() const;

private:
    bool SelectIndex(int index);
    int Size() const { return static_cast<int>(m_ids.size()); }

    std::vector<LONG> m_ids;
    int m_tiles = kDefaultTiles;
    int m_selected = -1;
};

}  // namespace tileview
