#pragma once
// CMainInfoBar: the information bar the main frame docks under its charts. For the stock of the
// chart that is active (its current data object, CMineInfoDataObj) it lists the information-mine
// records (news, newest at the top) or the user's trade-log entries, and shows one record's
// content: a news text in a read-only text control (downloaded on demand into
// "data\mine\his\sh\content\…"), or a trade-log entry as an HTML page in an embedded browser.
//
// A 22-pixel caption strip on top names the stock and the list and carries drawn buttons
// (MINE_BAR_BUTTON, not windows): close, view and float, and for the trade log clear all,
// delete, modify and write (the last two open the editor, CDlgTradelog). The float button moves
// the content into a window of its own (CmyMineFloatDlg) with its own set of controls, and back.
// A click needs only the release inside a button. The close button posts 1379 to the main frame.
//
// The record list (CInfoMineListCtrl) is a virtual report list of one column without header;
// item i shows record n - 1 - i of the current list, "yyyy-mm-dd" (history and diary) or
// "yy-mm-dd hh:mm" (today's news, the year written with four digits), five blanks, the title.
// Double-click or Enter shows the record's content; a double-click anywhere on the bar, or the
// view button, goes back to the list. The list and the text lie in skinned scroll frames.

#include "src/newsmarks/MineInfo.h"
#include "src/newsmarks/RichEditCtrlEx.h"
#include "src/widgets/WithMyScroll.h"

#include "platform/afx/ListCtrl.h"
#include "platform/afx/RichEdit.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <mutex>
#include <vector>

class CMainInfoBar;
class CmyMineFloatDlg;
class CmyWebBrowser2;

struct MINE_BAR_BUTTON {
    char caption[50] = {};
    void (*pfnClick)(CMainInfoBar* bar) = nullptr;
    bool (*pfnIsDim)(CMainInfoBar* bar) = nullptr;
    int pressed = 0;
    CFont font;
    COLORREF textColor = RGB(250, 250, 250);
    const DWORD* pDimColor = nullptr;
    COLORREF backColor = RGB(85, 85, 85);
    RECT rect{0, 0, 0, 0};
    CWnd* pHost = nullptr;
    CMainInfoBar* pBar = nullptr;

    // The colour the button is drawn in now.
    COLORREF CurrentColor() const;
    void Draw(CDC* dc);
    void Redraw();
};

class CInfoMineListCtrl : public CListCtrl {
public:
    CInfoMineListCtrl() = default;
    ~CInfoMineListCtrl() override = default;

    // Creates the control and its one column ("日期"), as wide as the rectangle less 2 pixels.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The text of item `item` for the bar's current list (empty without one).
    CString ItemText(int item) const;
    // Shows the selected record through the bar.
    virtual void OpenSelected();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CMainInfoBar* m_pBar = nullptr;

protected:
    // CWnd overrides
    // A thumb drag (SB_THUMBTRACK, SB_THUMBPOSITION with the position in the high word, as the
    // skinned scroll frame sends it) scrolls the list there with LVM_SCROLL.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
};

// A mine list that draws its own dark vertical scroll bar in its non-client area (the bar's lists
// are wrapped in the skinned scroll frame instead).
class CWndWithMyScroll : public CWithMyScroll<CInfoMineListCtrl> {};

struct MINE_VIEW_SET {
    CInfoMineListCtrl* pList = nullptr;
    CmyWebBrowser2* pBrowser = nullptr;
    CRichEditCtrlEx* pText = nullptr;
    std::vector<MINE_BAR_BUTTON*>* pButtons = nullptr;
};

class CMainInfoBar : public CWnd, public IMineBarLink {
    DECLARE_DYNAMIC(CMainInfoBar)

public:
    static constexpr int kCaptionHeight = 22;
    static constexpr UINT kListId = 150;
    static constexpr UINT kBrowserId = 152;
    static constexpr UINT kTextId = 153;
    static constexpr UINT kMsgShowList = 1125;
    static constexpr UINT kMsgHideBar = 1379;
    static constexpr const char* kWaitingText = "正在请求，请等待...";

    CMainInfoBar();
    ~CMainInfoBar() override;

    // IMineBarLink
    bool IsBarShown() override;
    CMineInfoDataObj* GetCurrentMineData() override { return m_pMineData; }
    short get_main_type() override { return m_mainType; }
    short get_data_type() override { return m_dataType; }
    void HiLightItem(int mainType, int dataType, int index) override;
    void update_data_from_MineData() override;

    const std::vector<MINE_INDEX_RECORD>* get_CurRecord() const;
    void ApplyColor();
    void OnShowContext(const MINE_INDEX_RECORD& record);
    bool get_select_title(MINE_INDEX_RECORD& out);
    bool is_show_in_main_wnd() const { return m_bShown == 1 && m_bFloating == 0; }
    void show_mine_wnd(int show);
    // Shows the list (true) or the content area.
    void ShowListOrContent(bool list);
    void SyncListCount();
    // Places the active set's buttons in the active host (the floating window while floating).
    void LayoutButtons();
    // The caption strip of a host with a set's buttons.
    void PaintCaption(CDC* dc, CWnd* host, MINE_VIEW_SET& set);
    // Makes, lays out and frees one set of content controls in a host (the bar or the floating
    // window).
    void CreateViewSet(MINE_VIEW_SET& set, CWnd* host);
    void LayoutViewSet(MINE_VIEW_SET& set, CWnd* host);
    static void DestroyViewSet(MINE_VIEW_SET& set);
    // The set's browser, made in the host on first use.
    CmyWebBrowser2* BrowserOf(MINE_VIEW_SET& set, CWnd* host);
    // The content area of a host: its client area below the caption strip.
    static CRect ContentRect(CWnd* host);
    CWnd* ActiveHost();
    // Moves the content between the docked bar and the floating window.
    void ToggleFloating();
    // The caption's text for the current modes and stock.
    CString CaptionText() const;
    // The left-button handling of the caption strip.
    void PressButtons(CPoint point);
    void ReleaseButtons(CPoint point);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    std::mutex m_lock;  // the list's copy of the selected record
    short m_mainType = 0;
    short m_dataType = 0;
    MINE_VIEW_SET* m_pView = nullptr;
    MINE_VIEW_SET m_view;
    std::vector<MINE_BAR_BUTTON*> m_mineButtons;
    std::vector<MINE_BAR_BUTTON*> m_logButtons;
    std::vector<MINE_BAR_BUTTON*>* m_pButtons = nullptr;
    CImageList m_imageList;
    CFont m_listFont;
    CFont m_captionFont;
    CmyMineFloatDlg* m_pFloatDlg = nullptr;  // owned
    int m_bFloating = 0;
    RECT m_rcClient{0, 0, 0, 0};
    int m_bShown = 0;
    CMineInfoDataObj* m_pMineData = nullptr;
    char m_waitPath[260] = {};

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void create_embededBtn();
    void clear_embededbtn();
    LRESULT OnDownLoadFileMessage(WPARAM wParam, LPARAM lParam);
    // kMsgShowList: the list comes back, with the focus.
    LRESULT OnShowListMessage(WPARAM wParam, LPARAM lParam);
};

// Button functions (all take the bar).
void OnCloseButton(CMainInfoBar* bar);
void OnViewButton(CMainInfoBar* bar);
void OnFloatButton(CMainInfoBar* bar);
void OnDeleteLogButton(CMainInfoBar* bar);
void OnClearLogButton(CMainInfoBar* bar);
// The trade-log editor for a new entry, or for the selected one (its date at 00:00).
void OnWriteLogButton(CMainInfoBar* bar);
void OnModifyLogButton(CMainInfoBar* bar);
bool IsRecordListEmpty(CMainInfoBar* bar);
// yyyymmdd at 00:00:00 local time; a year outside 1900 … 3000 becomes 2013, a month or day out of
// range 1.
int64_t DateToTime(int yyyymmdd);
