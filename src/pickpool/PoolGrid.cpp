#include "src/pickpool/PoolGrid.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "outside/tablectl/DataGrid.h"

namespace pickpool {

void DressPoolGrid(CDataGrid& grid, int setting, int fixedColumns) {
    grid.SetStyle(0x60011111);
    grid.m_nSetting = setting;
    grid.SetItemCount(0);
    grid.m_crBack = g_MyUiColor[0];
    grid.m_GridModule.SetHeadBackCloor(190, 100);
    grid.SetFixedColumn(fixedColumns);
}

void UsePoolGridFont(CDataGrid& grid, CChildView* view) {
    grid.SetScrollWidth(14);
    CFont* font = view ? &view->m_fontSong12 : nullptr;
    grid.m_GridModule.SetTextFontHead(font);
    grid.m_GridModule.SetTextFontCell(font);
}

}  // namespace pickpool
