#pragma once
// The block monitor CBlockBarView (板块监控) and the block rotation CBlockRoundView (板块轮动), on
// one base, CBlockPage: a title band, the body the view draws, and a strip of the block classes
// (行业, 概念, 地区, ... from the terminal's block files) along the bottom. Both follow the
// market through its live table (datalink::MarketValuesFeed: every A share's quote, kept live by
// the server's pushes, stored into the stock table) and compute with the data model of
// BlockData.h.
//
// CBlockBarView: every block of the chosen class as a horizontal bar of today's weighted change,
// the best on top, with the change and the block's leading stock and its change beside it (the
// leader leaves out when the pane is narrow). A push repaints only the rows whose figures or
// places changed. The blocks' members are read from the block files when the class is chosen and
// each time the page asks for its data, not with every push. A double-click (or Enter) on a bar opens the
// block in the quote table, placed on its leading stock; inside a custom layout the other panes are told the
// block instead.
//
// CBlockRoundView: the blocks of the chosen class over the last N trading days (5, 10 or 20,
// chosen in the title band), as a heat table: a column per day, today's live, and the N days'
// compounded change last; each cell coloured by the block's rank among the class that day (red
// the best, green the worst) and showing its change where the cell is wide enough. The rows
// are ordered by the N days' change. Past days come from the members' day bars (request 2008,
// a few stocks at a time, once per class and N), measured from the ex-rights adjusted close.
// A double-click on a row opens the block as the block monitor does.
//
// At a whole market's size (thousands of members, each with its bars and events) the rotation
// keeps what each reply gave: a stock's past days are worked out once, when its bars come (one
// look-up of its events), each block keeps its sums by day, and a reply makes only its stock's
// blocks sum again; a push changes today's column alone. The table itself is made once for the
// replies and pushes that came together (a posted message), not once for each, and while the
// bars load at most every kLoadingRetableMs: the title counts the bars still to come.

#include "views/sectorwatch/BlockData.h"

#include "src/datalink/MarketValuesFeed.h"
#include "src/panelbase/PanelView.h"
#include "src/widgets/TabWndMoving.h"

#include "platform/gdi/GdiClasses.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CClientSocket;

class CBlockPage : public CPanelView {
    DECLARE_DYNAMIC(CBlockPage)

public:
    static constexpr UINT kTabId = 2;
    static constexpr int kTitleHeight = 24;
    static constexpr int kTabHeight = 18;

    explicit CBlockPage(const char* title);
    ~CBlockPage() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void ApplyConfig() override;

    // Where the blocks come from (tests give their own; the terminal's groups by default).
    void SetSource(blocksets::GroupStatSource* source);
    const std::vector<CString>& Classes() const { return m_classes; }
    int ClassIndex() const { return m_nClass; }
    CString ClassName() const;
    // Chooses a class by its index in Classes() (the strip follows) and rebuilds.
    void SelectClass(int index);
    // Opens a block in the quote table placed on a stock; inside a custom layout the layout's
    // panes are told it was opened instead.
    void OpenBlock(const CString& groupName, LONG positionId);
    // Tells the layout the page runs in that a block was chosen (type 0) or opened (type 1).
    void TellLayout(int type, const CString& groupName, LONG positionId);
    const datalink::MarketValuesFeed& Feed() const { return m_feed; }

protected:
    // The class changed, or the view was made: build everything again.
    virtual void Rebuild() = 0;
    // A push brought new quotes (already in the stock table).
    virtual void OnQuotes() = 0;
    // Draws the body (between the title band and the strip).
    virtual void DrawBody(CDC& dc, const CRect& body) = 0;
    // Draws on the title band after the title (a view's own controls).
    virtual void DrawTitleExtras(CDC& dc, const CRect& band);
    // Where the title must end, left of the band's own controls.
    virtual int TitleRight() const;
    // Replies other than the feed's.
    virtual void TakeOtherReplies(CClientSocket* session);

    CRect BodyRect() const;
    CRect TitleRect() const;
    blocksets::GroupStatSource& Source() { return *m_pSource; }

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

    CString m_strTitle;
    bool m_bRequested = false;
    bool m_bQuotesMoved = false;  // a page of the feed's answer moved quotes, not yet shown

private:
    void FillClassTabs();

    datalink::MarketValuesFeed m_feed;
    blocksets::GroupStatSource* m_pSource;
    CTabWnd_Moving m_Tabs;
    std::vector<CString> m_classes;
    int m_nClass = 0;
};

class CBlockBarView : public CBlockPage {
    DECLARE_DYNAMIC(CBlockBarView)

public:
    static constexpr int kMinRowHeight = 18;
    static constexpr int kMaxRowHeight = 34;

    CBlockBarView();
    ~CBlockBarView() override;

    // CPanelView overrides
    void RequestData() override;
    int KeyDown(UINT nChar) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    const std::vector<GROUPSTAT>& Bars() const { return m_bars; }
    // The bar under a point of the window, -1 none.
    int BarAt(CPoint pt) const;
    // The rectangle of bar i as drawn now (empty when scrolled out).
    CRect BarRowRect(int i) const;
    int FirstShown() const { return m_nFirst; }
    int Selected() const { return m_nSelected; }
    void OpenBar(int i);

protected:
    void Rebuild() override;
    void OnQuotes() override;
    void DrawBody(CDC& dc, const CRect& body) override;

    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    int RowHeight() const;
    int RowsShown() const;
    // The largest change magnitude the bars are scaled to.
    double Scale() const;
    void Recompute(bool repaintAll);
    void ScrollTo(int first);

    sectorwatch::ClassBlocks m_blocks;  // the class's blocks and members, as last read
    std::vector<GROUPSTAT> m_bars;
    double m_dScale = 0;
    int m_nFirst = 0;
    int m_nSelected = -1;
};

class CBlockRoundView : public CBlockPage {
    DECLARE_DYNAMIC(CBlockRoundView)

public:
    static constexpr int kDayChoices[3] = {5, 10, 20};
    static constexpr int kBarsInFlight = 8;
    static constexpr int kRowHeight = 20;
    // Posted to make the table again once for the replies and pushes taken before it comes.
    static constexpr UINT kMsgRetable = WM_USER + 612;
    // While day bars are still to come the table is made again by this timer.
    static constexpr UINT kRetableTimer = 1;
    static constexpr UINT kLoadingRetableMs = 250;

    CBlockRoundView();
    ~CBlockRoundView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    int KeyDown(UINT nChar) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    int Days() const { return m_nDays; }
    void SetDays(int days);
    const sectorwatch::Rotation& Table() const { return m_table; }
    // Day bars still to come for the class.
    int BarsMissing() const;
    // Reads a 2008 reply body; false when it was dropped.
    bool TakeBars(const char* body, size_t length);
    // The rectangle of the day choice i in the title band.
    CRect DayChoiceRect(int i) const;
    // The row under a point, -1 none.
    int RowAt(CPoint pt) const;
    int FirstShown() const { return m_nFirst; }

protected:
    void Rebuild() override;
    void OnQuotes() override;
    void DrawBody(CDC& dc, const CRect& body) override;
    void DrawTitleExtras(CDC& dc, const CRect& band) override;
    int TitleRight() const override;
    void TakeOtherReplies(CClientSocket* session) override;

    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    struct Block {
        CString name;
        std::vector<CStock*> members;
    };
    // "载入日线 n" while day bars are still to come, else empty.
    CString LoadingText() const;
    // Asks for the next stocks' bars on the free slots.
    void RequestBars();
    // A stock's past days, from its bars (oldest first) and its ex-rights events; its blocks sum
    // again at the next table.
    void TakePastDays(LONG id, const std::vector<CHisDay>& bars);
    // Each block's change today from its members' live quotes.
    void SumToday();
    // The table again: the blocks whose members' past days changed sum again, then the table is
    // made from every block's sums and today's.
    void Recompute();
    // Recompute once the replies and pushes now waiting are taken (at once without a window);
    // while bars are still to come, at the loading timer's next tick.
    void RecomputeSoon();
    // The table again, and the body repainted.
    void Retable();
    LRESULT OnRetable(WPARAM wParam, LPARAM lParam);
    int RowsShown() const;
    void ScrollTo(int first);

    int m_nDays = 10;
    std::vector<Block> m_blocks;
    std::unordered_map<LONG, std::vector<size_t>> m_blocksOf;  // the blocks a stock is a member of
    std::vector<LONG> m_wanted;                                // stocks whose bars are still to be asked for
    // Each stock's changes of the days before today, from its bars and events: taken once, when
    // its bars came (none when its reply was damaged).
    std::unordered_map<LONG, std::vector<sectorwatch::DayChange>> m_past;
    std::vector<sectorwatch::BlockDays> m_pastSums;  // each block's sums of the days before today
    std::vector<bool> m_pastStale;                   // blocks whose past sums wait to be made again
    std::vector<sectorwatch::DaySums> m_today;       // each block's sums of today
    std::vector<DWORD> m_slots;                      // data ids of the day-bar requests
    std::vector<LONG> m_slotStock;                   // the stock each slot waits for, -1 none
    sectorwatch::Rotation m_table;
    int m_nFirst = 0;
    bool m_bRetablePosted = false;
    bool m_bRetableTimer = false;
    int m_nMissingShown = -1;  // the bars still to come when the title was last painted
};
