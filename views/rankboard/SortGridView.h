#pragma once
// CSortGridView: the ranking page (view type 2, the ranking pop-up pane of the shortcut codes 81
// to 812 and the ranking commands, layout cell 10). Nine small ranked tables of one market, three
// by three under a title band: 今日涨幅排名, 今日跌幅排名, 5分钟涨速排名, 5分钟跌速排名,
// 今日振幅排名, 今日量比排名, 今日委比前排名, 今日委比后排名, 今日总金额排名, each row with the
// code, name, price and the ranked figure (RankingBoard.h says who is ranked and how).
//
// Data: one live table of the market (datalink::MarketValuesFeed, a standing request) asked for
// by RequestData and cancelled by RemoveData; every reply ProcData takes schedules one ranking
// (posted, so the pages of one push are ranked once), which repaints only the rows and cells
// whose text changed.
//
// The market: system group 8 (沪深A股) until SetGroup(index) or MakeGroupByInputStr("81" ...)
// names another (CGroup::MakeGroup); GetGroupKind gives its mask. layout_save/layout_load keep the
// group index under the key "sortgrid_group".
//
// Input: a click selects a row (and the table), a double-click or Enter opens its stock as the
// quote table does (pricegrid::OpenStockPage, with the market as the main quote page's list);
// Up and Down move through a table's rows and on to the table above or below, Left and Right to
// the neighbouring table, Tab and Shift+Tab round the nine tables.

#include "views/rankboard/RankingBoard.h"

#include "src/blocksets/Group.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/GdiClasses.h"

#include <array>

class CDC;

class CSortGridView : public CPanelView, public CRankingGridPage {
    DECLARE_DYNAMIC(CSortGridView)

public:
    static constexpr UINT kMsgRank = WM_USER + 611;
    static constexpr int kDefaultGroup = 8;  // 沪深A股
    static constexpr const char* kLayoutKey = "sortgrid_group";
    // What the title band says while the quote session is down: the tables hold the last values
    // they had and move again by themselves once the session is back.
    static constexpr const char* kSessionDownNotice =
        "行情服务器连接已断开，排名暂停更新；连接恢复后自动更新";
    // How often the page looks at the session's state (a timer of its window).
    static constexpr UINT kSessionTimer = 1;
    static constexpr UINT kSessionCheckMs = 1000;

    CSortGridView();
    ~CSortGridView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetGroup(short nGroup) override;
    int KeyDown(UINT nChar) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    // CRankingGridPage overrides
    short MakeGroupByInputStr(CString text) override;
    DWORD GetGroupKind() const override { return m_Group.m_dwType; }

    // The system group shown.
    short GroupIndex() const { return m_nGroupIndex; }
    const CString& GroupName() const { return m_Group.m_strGroupName; }
    const rankboard::RankingBoard& Board() const { return m_board; }
    datalink::MarketValuesFeed& Feed() { return m_feed; }
    // Ranks the feed's stocks now and invalidates what changed (what the posted ranking does).
    void RankNow();
    // Opens the selected row's stock; 0 when the row is empty.
    int OpenSelected();

    // ---- Geometry, client coordinates (valid after a size) ----
    CRect TitleRect() const { return m_rcTitle; }
    CRect TableRect(int table) const { return m_rcTables[static_cast<size_t>(table)]; }
    CRect CaptionRect(int table) const;
    CRect RowRect(int table, int row) const;
    // column 0 code, 1 name, 2 price, 3 figure
    CRect CellRect(int table, int row, int column) const;
    // The table and row at a point; false outside the rows.
    bool HitTest(CPoint point, int& table, int& row) const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    UINT OnGetDlgCode() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    LRESULT OnRank(WPARAM, LPARAM);
    // Takes the market of a system group; asks for its table when the feed is live.
    void ShowGroup(short index);
    // The socket of the child view, or null.
    static CClientSocket* Socket();
    // Whether the quote session is down (no socket counts as down).
    static bool SessionDown();
    // Takes the session's state for the title band, repainting the band when it changed.
    void FollowSession();
    void Layout(const CRect& client);
    // Whether a part of the page is to be drawn in this paint: inside the paint's area and, while
    // a paint runs, its update region.
    bool Needs(const CRect& rc, const CRect& area) const;
    void Draw(CDC& dc, const CRect& area);
    void DrawTable(CDC& dc, int table, const CRect& area);
    void DrawRow(CDC& dc, int table, int row);
    void InvalidateSelection();
    void TakeFocus();

    datalink::MarketValuesFeed m_feed;
    rankboard::RankingBoard m_board;
    CGroup m_Group;
    short m_nGroupIndex = kDefaultGroup;
    bool m_bLive = false;         // the feed's request stands
    bool m_bRankPosted = false;   // a ranking is queued
    bool m_bSessionDown = false;  // the title band says the session is down

    CRgn* m_pPaintRegion = nullptr;  // the update region while a paint runs
    CFont m_font;
    CFont m_fontBold;
    CRect m_rcTitle;
    std::array<CRect, rankboard::kTableCount> m_rcTables{};
    int m_nCaptionHeight = 18;
    int m_nHeaderHeight = 16;
    int m_nRowHeight = 16;
    std::array<int, 5>
        m_nColumnX{};  // left edges of the four columns and the right edge, from a table's left
};
