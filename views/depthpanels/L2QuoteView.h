#pragma once
// CL2QuoteView: the level-2 quote board (十档行情) of one stock: the ten ask levels above the ten
// bid levels, each with its price (coloured against the previous close), volume in lots, the
// number of orders it holds and how much its volume moved since the last push, under a line
// with the order imbalance (委比, 委差) of the twenty levels. Mode 2 (the main quote page's
// side column) shows just that; any other mode (1, the layouts' default) adds a title line with
// the stock and the time of the book.
//
// Data: the depth request (2301, DepthWire.h), standing until RemoveData(1) or the next stock;
// nothing is asked for an index, a metals contract or while replaying, when the book is the one
// of the replay's snapshots. A push repaints only the
// rows whose texts changed (and the imbalance and title lines when theirs did); a column that
// grows wider than it was lays the board out again.
//
// Columns: the level label on the left, then from the right edge the volume change, the order
// count, the volume and the price, each as wide as its widest text; when the line is too narrow
// for all of them the volume change goes first, then the order count, then the volume, so no
// number is ever drawn cut or over another.

#include "views/depthpanels/DepthModel.h"
#include "views/depthpanels/LevelTwoModule.h"

class CL2QuoteModule : public CDepthBookModule {
public:
    // CModule overrides
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    // A replay shows the book of the stock's replay snapshots: the live one is cancelled and
    // cleared, each replay step shows the five best levels each side of the snapshot at or
    // before its time (levels 6 to 10 and the order counts, which a snapshot does not hold,
    // stay empty), and the end of the replay asks for the live book again.
    void Review(LONG lTime) override;

    // 2 the book alone; anything else the book under a title line.
    void SetMode(int mode);
    // CDepthBookModule overrides
    bool ReadReply(const char* body, size_t length, int redraw) override;
    // Shows a book of the module's stock, repainting what changed when redraw is set.
    void ShowBook(depthpanels::DepthBook book, int redraw);

    // ---- Geometry (owner coordinates) ---------------------------------------------------------
    // The line of an ask (ask true) or bid level k (0 the best); empty for k outside the board.
    CRect LevelRect(bool ask, int k) const;
    CRect ImbalanceRect() const;
    CRect TitleRect() const;  // empty in mode 2

    // ---- State ------------------------------------------------------------------------------
    depthpanels::BookMerge m_Merge;
    int m_nMode = 1;
    int m_nRowHeight = 15;
    // The number columns of a level line, and whether the line is wide enough for each.
    enum Column { kPriceColumn, kVolumeColumn, kOrdersColumn, kChangeColumn, kColumns };
    bool m_bShown[kColumns] = {true, true, true, true};

protected:
    // CDepthBookModule overrides
    void ClearBook() override;

private:
    // What a level line shows, as texts.
    struct LevelTexts {
        CString price, volume, orders, change;
    };
    LevelTexts TextsOf(bool ask, int k) const;
    void Layout();
    // Measures the columns against the current texts; true when they no longer fit the layout.
    bool MeasureColumns(CDC* pDC);
    void DrawLevel(CDC* pDC, bool ask, int k);
    void DrawImbalance(CDC* pDC);
    void DrawTitle(CDC* pDC);
    int Rows() const;

    int m_nLabelRight = 0;
    int m_nColumnLeft[kColumns] = {};
    int m_nColumnWidths[kColumns] = {};
};

// The panel view: a new stock is passed on and asked for at once; the module takes the replay
// (and the stock's replay records) itself.
class CL2QuoteView : public CLevelTwoView<CL2QuoteModule, LevelTwoReplay::ByModule> {
    DECLARE_DYNAMIC(CL2QuoteView)

public:
    CL2QuoteView();
    ~CL2QuoteView() override;

    void SetMode(int mode) { m_pHosted->SetMode(mode); }
};
