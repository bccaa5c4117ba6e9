#pragma once
// The look every pool page gives its grid (the block list, the detail table and the stock
// selection manager's list).

class CChildView;
class CDataGrid;

namespace pickpool {

// The pages' grid style and further setting, no rows yet, the dark background, the head's
// colours and the fixed columns.
void DressPoolGrid(CDataGrid& grid, int setting, int fixedColumns);
// The 14-pixel scroll bars and the child view's 12-point Song font (the grid's own without a
// view).
void UsePoolGridFont(CDataGrid& grid, CChildView* view);

}  // namespace pickpool
