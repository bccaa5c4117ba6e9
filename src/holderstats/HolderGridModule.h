#pragma once
// CHolderGridModule: what the shareholder grids share. A grid control (id 1) below a caption
// band, right-aligned columns from a table, the sort column and direction shared by every grid of
// one kind (the indicator shows the order the rows are in), cells filled through the grid's
// cell-text notice, a header click that sorts, and a database file fetched through the quote-data
// download thread and read again when a newer copy arrives (7024 with result 1). While the grid
// has no rows and the download of its file failed, the grid keeps only its header and the module
// says below it what happened, with a link that asks for the file again. A kind of grid gives its
// rows, their reading, sorting and cell texts, its file paths and its caption.

#include "src/holderstats/ShareholderFiles.h"
#include "src/panelbase/ModuleWnd.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CDC;

namespace holderstats {

// The columns and band of one kind of grid.
struct HolderGridSpec {
    const char* const* titles;
    const int* widths;
    int columns;
    int setting;     // the grid's m_nSetting
    int band;        // the caption band's height above the grid
    int requestKey;  // of the download requests
};

}  // namespace holderstats

class CHolderGridModule : public CModuleWnd {
    DECLARE_DYNAMIC(CHolderGridModule)

public:
    static constexpr UINT kGridId = 1;

    // sortCol and sortDir are the kind's shared sort state (-1 and 0 until the first load).
    CHolderGridModule(const holderstats::HolderGridSpec& spec, int& sortCol, int& sortDir);

    // CModule overrides
    void RequestData() override;
    void ProcData(int) override {}
    // A new stock starts without the notice of the previous one.
    void SetStockID(LONG lStockID) override;
    // Drops this window's queued downloads and empties the rows.
    virtual void ClearData();

    virtual CString LocalPath() const = 0;
    virtual CString ServerPath() const = 0;
    // Reads the local file into the rows (the first column ascending when no order was chosen yet),
    // sorted by the shared state; a file that cannot be read changes nothing.
    void Load();
    // Asks for the file again after a failed download (the notice's link); the notice says so
    // until the answer. Nothing when no download can be queued.
    void Retry();
    // Whether the notice stands where the rows would be.
    bool NoticeShown() const { return m_notice.Shown() && RowCount() == 0; }
    // Where the notice is drawn: below the grid's header (empty while not shown).
    CRect NoticeRect() const;
    const holderstats::DownloadNotice& Notice() const { return m_notice; }

    int m_nShowInFlag = 0;
    CDataGrid m_grid;
    CFont m_fontCaption;

protected:
    // The rows of a kind of grid.
    virtual int ReadRows(const char* path, const char* key) = 0;  // a kRatio… result
    virtual int RowCount() const = 0;
    virtual void SortRows(int column, int asc) = 0;
    virtual CString CellText(int row, int column, int* colourEntry) const = 0;
    virtual void EmptyRows() = 0;
    // After a load has put the rows into the grid.
    virtual void OnRowsLoaded() {}
    // Draws the caption band's texts over the painted frame (the caption font selected,
    // transparent background).
    virtual void PaintCaption(CDC& dc, const CRect& client) = 0;

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnDownloadFinished(WPARAM wParam, LPARAM lParam);
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);

private:
    // Sizes the grid for the notice's state (its header alone while the notice stands) and
    // repaints the module.
    void PlaceGrid();

    const holderstats::HolderGridSpec m_spec;
    holderstats::DownloadNotice m_notice;
    int& m_rSortCol;
    int& m_rSortDir;
};
