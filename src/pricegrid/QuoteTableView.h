#pragma once
// CQuoteTableView: the panel view of the quote table. It owns the grid module and arranges
// around it the board tab strip (id 1) and the column scroll bar (id 2) at the bottom and the
// left tab window that switches column sets. The board tabs select system boards at once or pop
// up a menu of boards, of a class's groups or of the blocks; other pages point the view at any
// group by class and group name, optionally positioned on one stock. The group shown is
// remembered in [QuoteTableGROUP] of config_sys.ini from one run to the next.
//
// The modes (left tab shown or hidden; what lies at the bottom) are set before Create: creation
// decides which child windows exist. User-interface thread only.

#include "src/blocksets/GroupShowTarget.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/pricegrid/QuoteTableModule.h"

#include "platform/controls/Menu.h"
#include "platform/core/Sync.h"

#include <memory>
#include <vector>

class BCMenu;
class CDuiSimpleTabWnd;
class CHScrollWnd;
class CImageList;
class CTabWnd;
class CXInfoTip;
class grid_view;

// One board tab: its text (a class tab keeps its class name here) and the command it runs at
// once (0: the tab pops up a menu; 34001 the favourites).
struct CQuoteTableTabItem {
    char text[64] = {};
    int id = 0;
};

class CQuoteTableView : public CPanelView, public CGroupShowTarget, public CQuoteTablePage {
public:
    static constexpr UINT kTabId = 1;
    static constexpr UINT kScrollId = 2;
    static constexpr UINT kLeftTabId = 3;
    static constexpr UINT kCaseCmdId = 4;
    static constexpr UINT kGjsBoardId = 5;                     // the precious-metals board of a layout pane
    static constexpr UINT kMsgUpdateGridPage = WM_USER + 358;  // 1382: re-request the page
    static constexpr UINT kPrecious = 40001;                   // the precious-metals board
    static constexpr UINT kCmdCommodityRanking = 33983;        // sent to the parent for it
    static constexpr int kFavouritesTab = 34001;
    static constexpr int kStripHeight = 18;
    static constexpr int kLeftWidth = 70;

    CQuoteTableView();
    ~CQuoteTableView() override;

    // ---- CPanelView ----
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    // Typed board shortcuts: 1..6 tab 0, 7 tab 1, 8 tab 2, 9 tab 7, 13 the current group again.
    void SetGroup(short code) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
    virtual void DownLoadFileMessageComplete(unsigned, long) {}

    void OnMyRButtonUp(UINT nFlags, CPoint pt) override;
    void set_layout_view_type(int type) override;
    void set_runing_layout_flag(int flag) override;
    // The left-table mode again from the system settings, the layout, the strip and a request.
    void ApplyConfig() override;
    // The pane's modes and group in a layout file's section (nothing without both names).
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    // ---- modes and geometry ----
    // 0 (left tab shown) or 1 (hidden): stored, 1 returned; anything else stores 0, returns 0.
    int SetLeftTableMode(int mode);
    // 0 tab strip and scroll bar, 1 nothing, 2 one tab over the full width; anything else
    // stores 0 and returns 0. With a window the view is laid out again.
    int SetBottomTableMode(int mode);
    int LeftTableMode() const { return m_nLeftTableMode; }
    int BottomTableMode() const { return m_nBottomTableMode; }
    // Places the bottom strip and the left tab and computes the grid rectangle; a width delta
    // of 200 or more either way is ignored; missing windows move nothing.
    void Resize(int cx, int cy, int widthDelta, int sizeModule);
    void InitModule() override;
    void NoLoadAndSaveGroup() { m_bNoLoadAndSave = 1; }

    // ---- board tabs and system boards ----
    void FillTabItem();
    void FillTabOneItem(CString text, int repaint);
    void ModuleTypeSwitch(int next);
    void OnSelSystemGroup(UINT id);
    void SelSystemGroup(UINT id) override;
    short MakeGroupByInputStr(CString text) override;
    void MakeGroupSorting(short index);
    void LoadBlockMenu();
    // 1 for an id of the block menu's ranges (the group shown when it still exists), else 0.
    int OnMenuBlockExternCmd(UINT id);
    // The tab-strip choice: runs what tab `index` selects (its menu answered by the user).
    void SelectTab(int index);

    // ---- groups by name ----
    void OnSelNonSystemGroup(CString cls, CString grp) override;
    void OnSelNonSystemGroup(CString className, CString groupName, LONG stockId) override;
    void OnSelNonSystemGroupWithSort(CString cls, CString grp);
    void SetGroup(CString cls, CString grp) override;
    void SetGroupGjs(CString cls, CString grp);
    // Strategy groups: class "决策", the strategy column set, optionally positioned on a stock
    // (remembered for the next two-argument call, which returns to it once).
    void OnSelStrategyGroup(CString& cls, CString& grp);
    void OnSelStrategyGroup(CString& cls, CString& grp, LONG stockId) override;
    void AddStartegyTemplate(const CString& title);
    void DelStrategyTemplate();
    void OnSelDDEGroup(int column, int order);
    // Opens the strategy table's address (http and https only).
    void OnCaseCmd();
    void OnBatOper();
    void OnDeleteStockFromGroup() override;
    int SaveGroup();
    int LoadGroup();

    // ---- left tab window (column sets) ----
    // n of 1 to 5 adds the types 0 to n - 1 and returns 1; any other n adds nothing, returns 0.
    // Called before Create.
    int SetShowTabNum(int n);
    // Appends a type unless it is there.
    void AddLeftTabType(int type);
    void CreateTemplTabWnd();
    // Shows column set `type` (0 to 5; else 0 is returned) and what the board tab selects.
    int SetLetfTabTypeShow(int type);
    // The finance column set (left tab 2).
    void LoadBaseData();
    // The left tab's change: the type of the active tab is shown.
    void OnTemplTabSelChange(NMHDR* nm, LRESULT* result);
    CDuiSimpleTabWnd* LeftTabWnd() const { return m_pLeftTab.get(); }
    const std::vector<int>& LeftTabTypes() const { return m_arrLeftTabType; }

    // ---- menus, commands, sorting and marks ----
    static constexpr UINT kCmdTabKey = 30006;
    static constexpr UINT kCmdNextBoard = 30007;
    static constexpr UINT kCmdMarkManager = 32790;
    static constexpr UINT kCmdMultiStock = 32793;
    static constexpr UINT kCmdOpen = 32862;
    static constexpr UINT kCmdBatch = 33016;
    // The column-exchange menu of a header click on `column` (set 0).
    void SwitchColumn(short column, CPoint pt);
    // Exchanges two columns with their values on the page and the sort column (3 < c < count).
    bool ExchangeColumns(int clicked, int chosen);
    void OnSortField(short column, short direction) override;
    void OnGotoTeSeTechsColumn(short column, short sortColumn) override;
    void OnComdMark(long command);
    // The row menu's mark items: the item of this mark type checked, the others not.
    void SetMarkMenuCheck(long type);
    void SetMenuItemCheck(CMenu* menu, CString cls);
    // The tips over a row's cells (1 when the tip was registered).
    int OnMouseMoveLv2MarkCell(int column, int row, CPoint& pt);
    int OnMouseMoveUserDefMarkCell(int column, int row, CPoint& pt);
    CMenu* RowMenu() const { return m_pRSubMenu; }
    CXInfoTip* Tip() const { return m_pTip; }

    // ---- custom layouts ----
    // Appends the layout pane menu's items, checking checkedId.
    static void set_quotetable_node(CMenu* menu, int checkedId);
    static bool is_can_do_layoutmenu(UINT id);
    static void do_layoutmenu(UINT id, CQuoteTableView* view);
    // The precious-metals board of a layout pane. Inside a custom layout the pane shows the
    // commodity ranking of the precious-metals server itself (there is no page to switch to);
    // elsewhere the view asks its parent for the commodity ranking page.
    void set_quotetable_nodeGjs();
    // The commodity ranking the precious-metals board shows in a layout pane (null otherwise).
    grid_view* GjsBoard() const { return m_pGjsBoard.get(); }

    // ---- state read by tests and owners ----
    CQuoteTableModule m_Grid;
    CTabWnd* TabWnd() const { return m_pTab.get(); }
    CHScrollWnd* ScrollWnd() const { return m_pScroll.get(); }
    const std::vector<CQuoteTableTabItem>& Tabs() const { return m_arrTab; }
    CRect GridRect() const { return m_rcGrid; }
    int LastTab() const { return m_nLastTab; }
    CString CurClass() const override { return m_strCurClass; }
    CString CurGroup() const override { return m_strCurGroup; }
    const CGroup* ShownGroup() const override { return &m_Grid.m_Group; }
    DWORD GetGroupKind() const override;
    LONG SelectedStock() const override;
    // The first tab of the class becomes the last tab and is selected; its index or -1.
    int SelectClassTab(const CString& cls) override;
    CMenu& BlockMenu() { return m_BlockMenu; }
    // The (class, group) of a block-menu id; false when the id is none of the menu's.
    bool BlockChoice(UINT id, CString& cls, CString& grp) const;
    int m_bStrategyMode = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override { OnMyRButtonUp(nFlags, point); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // Whether the view runs the commands of its table (they pass on in any case).
    bool TakesCommands() const;
    BOOL OnTabKeyCommand(UINT nID);
    BOOL OnNextBoardCommand(UINT nID);
    BOOL OnChildViewCommand(UINT nID);
    BOOL OnMarkCommand(UINT nID);
    BOOL OnMultiStockCommand(UINT nID);
    BOOL OnOpenCommand(UINT nID);
    BOOL OnBatchCommand(UINT nID);
    LRESULT OnUpdateGrid(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateGridPage(WPARAM wParam, LPARAM lParam);
    void CreateTabWnd();
    void OnHScroll();
    // The board tabs' selection change and the column scroll bar's notice.
    void OnBoardTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnScroll(NMHDR* pNMHDR, LRESULT* pResult);
    void AddTab(const char* text, int id);
    void SelectStripTab(int index);
    int TabOfClass(const CString& cls) const;
    // The tab a group of the class is shown under (-1: none): the block tab for a block class.
    int TabOfGroupClass(const CString& cls) const;
    // The tab whose menu lists the block classes (-1: the strip has none).
    int BlockTab() const;
    static bool IsBlockClass(const CString& cls);
    // Pops a menu above tab `index`; the chosen command or 0.
    UINT TrackAboveTab(CMenu* menu, int index);
    void ShowClassMenu(int index);
    // The text the strip shows on tab `index`, and a new one (the strip resized with it).
    CString StripText(int index) const;
    void LabelTab(int index, const CString& text);
    // Whether tab `index` lists the groups of its class (the tabs whose text names a group).
    bool IsClassTab(int index) const;
    // The class's tab selected, and named after the group shown when it named another group; a
    // block's tab always names the block.
    void ShowClassTab(const CString& cls, const CString& grp);
    void ResetSort();
    void SortByRise();
    void ShowNonSystemGroup(const CString& cls, const CString& grp, bool byRise);
    void RefreshGrid();
    void PositionOn(LONG stockId);
    void StrategyPosition(LONG stockId);
    void SelectStrategy(CString& cls, const CString& grp, LONG stockId, bool threeArgs);
    void FixSelectionAfterRemoval(int row, int total);
    void FirstIndustryGroup(int tab);
    bool LeftTabShown() const;
    int LeftTabActive();
    // Activates left tab `index`; the change runs once whether or not the tab was active.
    void ActivateLeftTab(int index);
    void ResetColumnScroll();
    // Sorts the group on a column's field (order byte = direction) from the first row.
    void SortByColumn(int column, int direction);
    void SetMenuImages();
    // The mark-text dialog for the selected row (command 32789 and Control+Q).
    void EditMarkText();
    // Creates (once the window exists) and places the precious-metals board of a layout pane.
    void ShowGjsBoard();

    std::unique_ptr<CTabWnd> m_pTab;
    std::unique_ptr<CHScrollWnd> m_pScroll;
    std::unique_ptr<CImageList> m_pImages;  // the tabs' menu marker
    std::vector<CQuoteTableTabItem> m_arrTab;
    int m_nLastTab = 0;
    CString m_strCurClass;
    CString m_strCurGroup;
    CMutex m_mtxDelete;
    CRect m_rcGrid;
    std::unique_ptr<BCMenu> m_pRMenu;
    CMenu* m_pRSubMenu = nullptr;
    LONG m_lStrategyStock = -1;
    CXInfoTip* m_pTip = nullptr;
    int m_nLeftTableMode = 1;
    int m_nBottomTableMode = 0;
    CMenu m_BlockMenu;
    struct BlockItem {
        CString cls;
        CString grp;
    };
    std::vector<BlockItem> m_arrBlockItems;  // block-menu id 100 + i
    // Base data were reloaded (InitModule) since the block menu was built: it is built again
    // before it is next shown, never while it may be open.
    bool m_bBlockMenuStale = false;
    std::vector<int> m_arrLeftTabType;
    std::unique_ptr<CDuiSimpleTabWnd> m_pLeftTab;
    int m_bNoLoadAndSave = 0;
    bool m_bRoutingCommand = false;  // a command handed to the child view is not handed again
    // The precious-metals board of a layout pane: set once the pane became one, for its life.
    bool m_bGjsBoard = false;
    std::unique_ptr<grid_view> m_pGjsBoard;
};
