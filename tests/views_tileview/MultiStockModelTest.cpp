// The multi-stock page's paging and selection over groups whose size is no multiple of the tile
// count: pages, the short last page, the wrapping moves, group changes and relayouts.
#include "views/tileview/MultiStockModel.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using tileview::MultiStockModel;

// Stocks 101, 102, ... in group order.
std::vector<LONG> Group(int size) {
    std::vector<LONG> ids(static_cast<size_t>(size));
    std::iota(ids.begin(), ids.end(), 101);
    return ids;
}

MultiStockModel Model(int size, int tiles, int selected = 0) {
    MultiStockModel m;
    m.SetTileCount(tiles);
    m.SetStocks(Group(size));
    if (size > 0) {
        EXPECT_TRUE(m.SelectStock(101 + selected));
    }
    return m;
}

TEST(MultiStockModel, PagesAlignOnTheTileCountAndTheLastPageIsShort) {
    MultiStockModel m = Model(20, 9);
    EXPECT_EQ(m.PageCount(), 3);
    EXPECT_EQ(m.PageStocks(), (std::vector<LONG>{101, 102, 103, 104, 105, 106, 107, 108, 109}));
    m.End();
    EXPECT_EQ(m.Page(), 2);
    EXPECT_EQ(m.FirstOfPage(), 18);
    EXPECT_EQ(m.SelectedTile(), 1);
    EXPECT_EQ(m.PageStocks(), (std::vector<LONG>{119, 120, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MultiStockModel, PageKeysKeepTheTileAndWrap) {
    struct Step {
        bool down;
        int selected;  // after the key
    };
    // 20 stocks, 9 tiles, from tile 4 of the first page.
    MultiStockModel m = Model(20, 9, 4);
    const Step steps[] = {
        {true, 13},   // tile 4 of page 1
        {true, 19},   // the short last page has no tile 4: its last stock
        {true, 1},    // wraps to the first page, tile 1 (the tile it stood on)
        {false, 19},  // back over the start: the last page, clamped again
        {false, 10},  // page 1, tile 1
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.down ? "down to " : "up to ") << s.selected);
        EXPECT_TRUE(s.down ? m.PageDown() : m.PageUp());
        EXPECT_EQ(m.Selected(), s.selected);
    }
    // A group that fits one page has nowhere to turn.
    MultiStockModel one = Model(7, 9, 3);
    EXPECT_FALSE(one.PageDown());
    EXPECT_FALSE(one.PageUp());
    EXPECT_EQ(one.Selected(), 3);
}

TEST(MultiStockModel, ArrowsMoveThroughTheWholeGroup) {
    enum Key { Left, Right, Up, Down, Home, End };
    struct Case {
        const char* name;
        int size, tiles, from;
        Key key;
        int to;
    } cases[] = {
        {"right within the page", 20, 9, 4, Right, 5},
        {"right off the page's last tile turns the page", 20, 9, 8, Right, 9},
        {"right off the group's end wraps to the first", 20, 9, 19, Right, 0},
        {"left off the first wraps to the last", 20, 9, 0, Left, 19},
        {"left off a page's first tile goes back a page", 20, 16, 16, Left, 15},
        {"down one row", 20, 9, 4, Down, 7},
        {"down across a page", 20, 9, 7, Down, 10},
        {"down past the end: same column of the first page", 20, 9, 17, Down, 2},
        {"down from the last stock", 20, 9, 19, Down, 1},
        {"up one row", 20, 9, 7, Up, 4},
        {"up from the first row: the last stock of the column", 20, 9, 0, Up, 18},
        {"up from the first row, column the last stock stands in", 20, 9, 1, Up, 19},
        {"up from the first row, column past the last stock", 20, 9, 2, Up, 17},
        {"up in a group shorter than a row stays", 2, 9, 1, Up, 1},
        {"four tiles: two columns", 5, 4, 1, Down, 3},
        {"home", 20, 9, 13, Home, 0},
        {"end", 20, 9, 3, End, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiStockModel m = Model(c.size, c.tiles, c.from);
        switch (c.key) {
            case Left:
                m.Left();
                break;
            case Right:
                m.Right();
                break;
            case Up:
                m.Up();
                break;
            case Down:
                m.Down();
                break;
            case Home:
                m.Home();
                break;
            case End:
                m.End();
                break;
        }
        EXPECT_EQ(m.Selected(), c.to);
        EXPECT_EQ(m.SelectedStock(), 101 + c.to);
        EXPECT_EQ(m.FirstOfPage(), c.to / c.tiles * c.tiles);
    }
}

TEST(MultiStockModel, TilesSelectOnlyStocksOfThePage) {
    MultiStockModel m = Model(20, 9, 18);  // the last page: 119, 120
    EXPECT_TRUE(m.SelectTile(1));
    EXPECT_EQ(m.SelectedStock(), 120);
    EXPECT_FALSE(m.SelectTile(2));  // empty
    EXPECT_FALSE(m.SelectTile(9));  // off the grid
    EXPECT_FALSE(m.SelectTile(-1));
    EXPECT_EQ(m.SelectedStock(), 120);
}

TEST(MultiStockModel, AGroupChangeKeepsTheSelectedStockWhereItIs) {
    MultiStockModel m = Model(20, 9, 13);  // 114, page 1
    // The new group holds 114 further on: its page follows it.
    std::vector<LONG> longer = Group(40);
    std::rotate(longer.begin(), longer.begin() + 30, longer.end());  // 131..140, 101..130
    m.SetStocks(longer);
    EXPECT_EQ(m.SelectedStock(), 114);
    EXPECT_EQ(m.Selected(), 23);
    EXPECT_EQ(m.Page(), 2);
    EXPECT_EQ(m.SelectedTile(), 5);
    // A group without it starts at its first stock.
    m.SetStocks({201, 202, 203});
    EXPECT_EQ(m.Selected(), 0);
    EXPECT_EQ(m.PageStocks(), (std::vector<LONG>{201, 202, 203, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(m.SelectStock(114));
    // An empty group shows empty tiles and takes no move.
    m.SetStocks({});
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_EQ(m.SelectedStock(), 0);
    EXPECT_EQ(m.SelectedTile(), -1);
    EXPECT_EQ(m.PageCount(), 0);
    EXPECT_EQ(m.PageStocks(), std::vector<LONG>(9, 0));
    EXPECT_FALSE(m.Right() || m.Left() || m.Up() || m.Down() || m.PageDown() || m.PageUp() || m.Home() ||
                 m.End() || m.SelectTile(0));
}

TEST(MultiStockModel, ARelayoutKeepsTheSelectedStockOnItsNewPage) {
    struct Case {
        int tiles, page, tile, columns;
    } cases[] = {
        {4, 3, 1, 2},    // 12..15
        {16, 0, 13, 4},  // 0..15
        {9, 1, 4, 3},    // 9..17
        {5, 1, 4, 3},    // not a count the settings offer: the default nine
    };
    MultiStockModel m = Model(20, 9, 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        m.SetTileCount(c.tiles);
        EXPECT_EQ(m.TileCount(), c.tiles == 5 ? 9 : c.tiles);
        EXPECT_EQ(m.Columns(), c.columns);
        EXPECT_EQ(m.Page(), c.page);
        EXPECT_EQ(m.SelectedTile(), c.tile);
        EXPECT_EQ(m.SelectedStock(), 114);
    }
}

}  // namespace
