#pragma once
// The buttons of a pool detail table's head strip: "保存到板块" (the shown stocks into a group),
// "自动最优化过滤条件" (the auto-optimised filter on or off) and "自定义过滤条件" (the custom
// filter on or off, edited first). The table lays them out, hit-tests them and keeps which
// filter button is current; a button decides which rows pass and what a click does.

#include "src/pickpool/PoolStockFile.h"

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <vector>

class COptPool_detail_table;
class PoolFilter;

class CDetailTable_FilterBtn {
public:
    // filterChoice non-zero: the custom filter; 0: the auto-optimised one.
    CDetailTable_FilterBtn(CString caption, int filterChoice);
    virtual ~CDetailTable_FilterBtn() = default;

    // Whether a click takes part in the choice of the current filter.
    virtual bool IsFilterChoice();
    // Null row: false; switched off: true; else the filter's verdict.
    virtual bool FilterRow(const PoolRow* row);
    virtual void OnClicked(COptPool_detail_table* table);

    CString caption;
    RECT rect{0, 0, 0, 0};
    PoolFilter* filter = nullptr;
    int8_t switchedOn = 0;
};

class CDetailTable_FilterBtn_optimise : public CDetailTable_FilterBtn {
public:
    CDetailTable_FilterBtn_optimise();
    void OnClicked(COptPool_detail_table* table) override;
};

class CDetailTable_FilterBtn_custom : public CDetailTable_FilterBtn {
public:
    CDetailTable_FilterBtn_custom();
    // Switched on: the settings dialog runs for this button; on OK the table applies it.
    void OnClicked(COptPool_detail_table* table) override;
};

class CDetailTable_FilterBtn_save_to_block : public CDetailTable_FilterBtn {
public:
    CDetailTable_FilterBtn_save_to_block();
    bool IsFilterChoice() override;
    void OnClicked(COptPool_detail_table* table) override;
};

namespace pickpool {
// What the custom button runs to edit its filter: IDOK or IDCANCEL. Tests replace it; the
// default runs the settings dialog modally with the library's resources.
using FilterDialogRunner = INT_PTR (*)(CDetailTable_FilterBtn* button);
void SetFilterDialogRunner(FilterDialogRunner runner);
// What the save button runs to put ids into a group: IDOK when stored. Tests replace it; the
// default runs the add-to-group dialog in its several-stocks mode.
using SaveToGroupRunner = INT_PTR (*)(const std::vector<int32_t>& ids);
void SetSaveToGroupRunner(SaveToGroupRunner runner);
}  // namespace pickpool
