#pragma once
// CSMOwnerStockDetailGrid: the latest investments of the holder chosen in the top-ten grid
// (message 1375): the stocks it holds with their industry, market value and return since the
// notice date, from one database for all holders (data\info\perd\peholdingstocks.db, table
// peholdingstocks), below a 26-pixel band with "<holder> 最新投资明细". Its sort column and
// direction are shared by every grid of this kind. RequestData asks for a newer copy of the
// file (request key 25); 7024 with result 1 reloads it for the current holder.

#include "src/holderstats/HolderGridModule.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

struct BIGSTOCKOWNERDETAIL {
    int32_t stockId;  // from bsa_stock: "B" + code Shanghai, else code + 1000000
    int32_t number;   // position in the result, from 1
    char code[10];
    char name[32];      // the stock table's name; empty when unknown
    char industry[32];  // the name of the stock's industry index; empty when unknown
    char unused[2];
    int32_t holderId;  // bsa_peid
    double value;      // bsa_stockvalue, 10 000 yuan
    double yield;      // bsa_yield x 100, per cent
};

namespace holderstats {

constexpr int kHoldingsRequestKey = 25;

// The stock id of a bsa_stock text (market letter and code); 0 when the code is no number of
// at most six digits.
LONG HoldingStockId(const char* text);
// The holdings of one holder in a database file. kRatioNotOpened or kRatioReadError on failure.
int LoadHoldings(const char* path, const char* key, int holderId, std::vector<BIGSTOCKOWNERDETAIL>& rows);
// Sorts by column (0 number, 1 code, 2 name, 3 industry, 4 market value, 5 return).
void SortHoldings(std::vector<BIGSTOCKOWNERDETAIL>& rows, int column, int asc);
// The text and colour-scheme entry of a cell.
CString HoldingCellText(const BIGSTOCKOWNERDETAIL& row, int column, int* colourEntry);

}  // namespace holderstats

class CSMOwnerStockDetailGrid : public CHolderGridModule {
    DECLARE_DYNAMIC(CSMOwnerStockDetailGrid)

public:
    static inline int s_nSortCol = -1;
    static inline int s_nSortDir = 0;

    CSMOwnerStockDetailGrid();
    ~CSMOwnerStockDetailGrid() override;

    virtual void SetOwnerID(int holderId);

    // CHolderGridModule overrides
    CString LocalPath() const override;
    CString ServerPath() const override;

    int m_nOwnerID = 0;
    std::vector<BIGSTOCKOWNERDETAIL> m_rows;
    char m_szCaption[64] = {};

protected:
    // CHolderGridModule overrides
    int ReadRows(const char* path, const char* key) override;
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    void SortRows(int column, int asc) override;
    CString CellText(int row, int column, int* colourEntry) const override;
    void EmptyRows() override { m_rows.clear(); }
    void PaintCaption(CDC& dc, const CRect& client) override;

    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnHolderSelected(WPARAM wParam, LPARAM lParam);
};
