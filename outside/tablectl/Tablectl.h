#pragma once
// tablectl: the maker's grid library.
//
//   CField           painter of one quote cell and the static number painters
//   CDataGrid        virtual grid window asking its parent for every cell (WM_NOTIFY 1124...)
//   CDataGridModule  the grid's drawing part: fonts, selected-row and header colours, columns

#include "outside/tablectl/DataGrid.h"
#include "outside/tablectl/Field.h"
