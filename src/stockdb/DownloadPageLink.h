#pragma once
// What the history download dialog needs of its seven tab pages. The pages choose stocks through
// the group library, which stands above the stock table, so they are made by a library above
// this one: it installs a factory with SetDownloadPagesFactory when it starts. Without a
// factory the dialog shows its tabs with no pages, and every start fails validation.

#include "platform/core/Time.h"
#include "platform/core/WinDef.h"

#include <memory>
#include <vector>

class CWnd;
class CListCtrl;

namespace stockdb {

// One page of the dialog, in tab order: day, 5-minute, minute, fund, finance, expert drawing,
// optimisation information.
class IDownloadPage {
public:
    virtual ~IDownloadPage() = default;

    // Creates the page window, hidden, as a child of parent (the dialog's tab control).
    virtual BOOL CreatePage(CWnd* parent) = 0;
    virtual CWnd* PageWnd() = 0;
    // The item box: download this kind (0 or 1).
    virtual int ItemChecked() const = 0;
    // The all-stocks box (0 or 1); a page without one answers 0.
    virtual int AllStocksChecked() const = 0;
    // The stock list; each row's item data is its CStock.
    virtual CListCtrl& StockList() = 0;
    // The page's range at local midnight of the picked days; 0 on pages without dates.
    virtual CTime StartTime() const = 0;
    virtual CTime EndTime() const = 0;
};

using DownloadPages = std::vector<std::unique_ptr<IDownloadPage>>;
using DownloadPagesFactory = DownloadPages (*)();

// Installs the factory of the seven pages; returns the one it replaces (null: none).
DownloadPagesFactory SetDownloadPagesFactory(DownloadPagesFactory factory);
DownloadPagesFactory GetDownloadPagesFactory();

}  // namespace stockdb
