#pragma once
// CBigStockOwnerRatioGrid: the ten largest holders of a stock from its downloaded database
// (data\info\perd\tenstockholder\<stem>.db, table tenstockholderInfo): rank, name, private-fund
// mark, change against the previous report and holding, in a grid below a 45-pixel band with
// the selected holder's report date and change in per cent. The sort column and direction are
// shared by every grid of this kind in the process. Loading or selecting a holder sends the
// investments window message 1375 (wParam the holder id, lParam its name) synchronously.
//
// SetStockID loads the local file (or asks for it when there is none); RequestData asks the
// quote-data download thread for a newer copy (request key 26); 7024 with result 1 for the
// current file reloads it. A file that cannot be opened changes nothing.

#include "src/holderstats/HolderGridModule.h"
#include "src/holderstats/ShareholderFiles.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

struct BIGSTOCKOWNERRATIO {
    int32_t rank;      // ts_orders
    char name[64];     // ts_name ("--" when absent)
    int32_t holderId;  // ts_peid; not 0 marks a private fund
    double holding;    // ts_holdcount, 10 000 shares
    double change;     // ts_changecount, against the previous report
    int32_t date;      // ts_date, yyyymmdd
    int32_t unused;
};

namespace holderstats {

constexpr UINT WM_HOLDER_SELECTED = 1375;
constexpr int kHolderRequestKey = 26;

// The holders of a database file in the query's order (largest holding first). kRatioNotOpened
// (nothing changed) or kRatioReadError (the holders read so far kept) on failure.
int LoadHolders(const char* path, const char* key, std::vector<BIGSTOCKOWNERRATIO>& holders);
// Sorts by column (0 rank, 1 name, 2 holder id, 3 change, 4 holding), ascending when asc.
void SortHolders(std::vector<BIGSTOCKOWNERRATIO>& holders, int column, int asc);
// The text and colour-scheme entry of a cell.
CString HolderCellText(const BIGSTOCKOWNERRATIO& h, int column, int* colourEntry);
// The change caption of a holder.
CString HolderChangeCaption(const BIGSTOCKOWNERRATIO& h);

}  // namespace holderstats

class CBigStockOwnerRatioGrid : public CHolderGridModule {
    DECLARE_DYNAMIC(CBigStockOwnerRatioGrid)

public:
    static inline int s_nSortCol = -1;  // shared by every grid of this kind
    static inline int s_nSortDir = 0;   // not 0: ascending

    CBigStockOwnerRatioGrid();
    ~CBigStockOwnerRatioGrid() override;

    // CModule overrides
    void SetStockID(LONG lStockID) override;

    // The window told of the selected holder; null is ignored.
    void SetInvestWindow(HWND hwnd) {
        if (hwnd) m_hInvestWnd = hwnd;
    }
    // CHolderGridModule overrides
    CString LocalPath() const override;
    CString ServerPath() const override;
    // Selects row (the 1128 notice).
    void SelectRow(int row);

    char m_szStem[10] = {};
    std::vector<BIGSTOCKOWNERRATIO> m_holders;
    char m_szDate[32] = {};
    char m_szChange[64] = {};
    HWND m_hInvestWnd = nullptr;

protected:
    // CHolderGridModule overrides
    int ReadRows(const char* path, const char* key) override;
    int RowCount() const override { return static_cast<int>(m_holders.size()); }
    void SortRows(int column, int asc) override;
    CString CellText(int row, int column, int* colourEntry) const override;
    void EmptyRows() override { m_holders.clear(); }
    void OnRowsLoaded() override;
    void PaintCaption(CDC& dc, const CRect& client) override;

    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void TellInvestWindow(const BIGSTOCKOWNERRATIO& h);
};
