#include "src/periodchart/HisQuotesView.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/IndModel.h"
#include "src/periodchart/PeriodchartModule.h"

#include "outside/bcmenu/BCMenu.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/SysConfig.h"
#include "src/appstate/UiColor.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/SmallHisQuotesDlg.h"
#include "src/shellhost/ChildView.h"
#include "src/spotintraday/GjsHistoryMinuteDlg.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/DrawToolBar.h"

#include "platform/user/MouseTracking.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>

IMPLEMENT_DYNAMIC(CHisQuotesView, CPanelView)

namespace {

using namespace periodchart;

constexpr const char* kViewSection = "HisQuotes";
constexpr const char* kTabItemKey = "TABITEM";
constexpr const char* kDayOnlyText = "你窗口只能用在日线上,请修改K线周期为日线!";

// The program's history-intraday window of stocks or of precious-metals contracts as a day
// window: its return window gets the stepping keys.
template <class Dialog>
class HistoryDayWindow : public IHisDayWindow {
public:
    explicit HistoryDayWindow(Dialog* dlg) : m_dlg(dlg) {}
    void SetCaption(const CString& caption) override { m_dlg->SetWindowText(caption); }
    void Center() override { m_dlg->CenterWindow(); }
    void Show() override { m_dlg->ShowWindow(SW_SHOW); }
    void SetOwner(CWnd* owner) override { m_dlg->SetReturnWnd(owner); }
    void SetStockID(LONG id) override { m_dlg->SetStockID(id); }
    void ChangeHisDate(LONG yyyymmdd) override { m_dlg->ChangeHisDate(yyyymmdd); }

private:
    Dialog* m_dlg;
};

// One wrapper per window object; a window made again after the old one went gets a new one.
template <class Dialog>
IHisDayWindow* WrapDayWindow(Dialog* dlg) {
    using Window = HistoryDayWindow<Dialog>;
    if (!dlg || !dlg->GetSafeHwnd()) return nullptr;
    static std::unique_ptr<Window> window;
    static Dialog* wrapped = nullptr;
    if (wrapped != dlg || !window) {
        window = std::make_unique<Window>(dlg);
        wrapped = dlg;
    }
    return window.get();
}

// The program's one window of each kind, made (hidden) the first time it is asked for.
IHisDayWindow* DefaultDayWindow(bool metals) {
    if (metals) return WrapDayWindow(g_MyCreateSmallHisQuotesDlgGjs());
    return WrapDayWindow(g_MyCreateSmallHisQuotesDlg());
}

bool IsMetals(const CStock* stock) {
    return stock && (stock->m_dwType & STOCK_GJS) != 0;
}

}  // namespace

CHisQuotesView::CHisQuotesView() {
    m_TabWnd.set_border_left(false);
    m_TabWnd.set_border_right(false);
    m_TabWnd.set_border_top(false);
    m_TabWnd.set_border_bottom(false);
}

CHisQuotesView::~CHisQuotesView() {
    KeepLayout();
    // The strip keeps its selection after its window is gone (the page may be destroyed first).
    if (m_pHisQuotes)
        CINIOperater(SettingsFilePath()).WriteInt(kViewSection, kTabItemKey, m_TabWnd.GetCurSel());
    m_pModule = nullptr;
    m_pHisQuotes.reset();
    // The information bar must not keep following data that is going.
    IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
    if (bar && m_pMineData && bar->GetMineData() == m_pMineData.get()) {
        bar->SetMineData(nullptr);
        if (bar->IsShown()) bar->Repaint();
    }
    m_pMineData.reset();
    if (GetSafeHwnd()) DestroyWindow();
}

// ---- creation and layout ----

int CHisQuotesView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    CFont* tipFont = nullptr;
    if (CModule::m_pChildView) tipFont = &CModule::m_pChildView->m_fontArial12;
    for (CAxeTipEx* tip : {&m_ValueTip, &m_DateTip}) {
        tip->m_pOwner = this;
        tip->m_pFont = tipFont;
    }
    m_pHisQuotes.reset(s_pMakeChart ? s_pMakeChart() : new CHisQuotes);
    m_pModule = m_pHisQuotes.get();
    CHisQuotes& q = *m_pHisQuotes;
    q.m_pOwner = this;
    q.m_pView = this;
    q.m_pPanel = this;
    q.m_layout_view_type = get_layout_view_type();
    if (g_MypDrawToolBar && g_MypDrawToolBar->GetSafeHwnd() && g_MypDrawToolBar->IsWindowVisible())
        q.m_nToolCmd = appstate::kCmdDrawPointer;
    q.init();
    CreateTabWnd();
    set_right_menu_ptr();
    q.m_layout_view_type = get_layout_view_type();
    if (s_pMakeMineData) m_pMineData = s_pMakeMineData(this);
    return 0;
}

bool CHisQuotesView::TabStripShown() const {
    return g_MySysConfig.IsShowHisOftenTech != 0;
}

void CHisQuotesView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    m_rcView = CRect(0, 0, cx, cy);
    const bool strip = TabStripShown();
    if (m_pHisQuotes) m_pHisQuotes->Size(CRect(0, 0, cx, strip ? cy - kTabStripHeight : cy));
    if (m_TabWnd.GetSafeHwnd()) {
        if (strip) {
            m_TabWnd.MoveWindow(0, cy - kTabStripHeight, cx, kTabStripHeight);
            m_TabWnd.ShowWindow(SW_SHOW);
        } else {
            m_TabWnd.ShowWindow(SW_HIDE);
            m_TabWnd.MoveWindow(0, 0, 0, 0);
        }
    }
    m_ValueTip.Hide();
    m_DateTip.Hide();
}

void CHisQuotesView::ApplyConfig() {
    OnSize(0, m_rcView.Width(), m_rcView.Height());
    if (!m_TabWnd.GetSafeHwnd()) return;
    m_TabWnd.DeleteAllItems();
    const int mode = m_nTabMode;
    m_nTabMode = -1;  // refill whatever the strip showed
    FillTabItem(mode);
    const int item = CINIOperater(SettingsFilePath()).GetInt(kViewSection, kTabItemKey, 0);
    if (item < m_arrUsedInd.GetSize()) {
        m_TabWnd.SetCurSel(item);
        ChangeIndex(item);
    }
}

// ---- painting and the mouse ----

void CHisQuotesView::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        if (!m_pHisQuotes) return;
        // The chart keeps to the area above the tab strip.
        CRect draw;
        GetClientRect(&draw);
        if (TabStripShown()) draw.bottom -= kTabStripHeight;
        dc.IntersectClipRect(&draw);
        dc.FillSolidRect(&m_pHisQuotes->m_rect, g_MyUiColor[0]);
        m_pHisQuotes->Draw(&dc, 1);
    });
}

void CHisQuotesView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pHisQuotes) m_pHisQuotes->MouseMove(point);
    if (!m_bTracking) {
        platform::ui::RequestMouseNotices(m_hWnd);
        m_bTracking = 1;
    }
    CPanelView::OnMouseMove(nFlags, point);
}

void CHisQuotesView::OnMouseLeave() {
    m_bTracking = 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(&client);
    // Over a window on top of the view (a tip, the tab bar) the pointer has not left; a view
    // hidden under the pointer (its page was switched) has.
    if (IsWindowVisible() && client.PtInRect(pt)) return;
    m_ValueTip.Hide();
    m_DateTip.Hide();
    if (!m_pHisQuotes) return;
    m_pHisQuotes->MouseLeft();
    if (m_pHisQuotes->m_bCursor) {
        m_pHisQuotes->m_nCursorPos = -1;
        m_pHisQuotes->m_nCursorY = -1;
        Invalidate(FALSE);
    }
}

void CHisQuotesView::OnLButtonDown(UINT nFlags, CPoint point) {
    SetCapture();
    if (m_bTracking) {
        platform::ui::CancelMouseLeave(m_hWnd);
        m_bTracking = 0;
    }
    if (m_pHisQuotes) m_pHisQuotes->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CHisQuotesView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pHisQuotes) {
        m_pHisQuotes->m_bRButton = 0;
        m_pHisQuotes->LButtonUp(point);
    }
    ::ReleaseCapture();
    CPanelView::OnLButtonUp(nFlags, point);
}

void CHisQuotesView::OnLButtonDblClk(UINT, CPoint point) {
    if (m_pHisQuotes) m_pHisQuotes->LButtonDblClk(point);
}

void CHisQuotesView::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_pHisQuotes) m_pHisQuotes->RButtonDown(point);
    CPanelView::OnRButtonDown(nFlags, point);
}

void CHisQuotesView::OnRButtonUp(UINT nFlags, CPoint point) {
    OnMyRButtonUp(nFlags, point);
}

void CHisQuotesView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pHisQuotes) m_pHisQuotes->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- the panel-view protocol ----

void CHisQuotesView::RequestData() {
    // The settings reach only the chart on show; one hidden when its strip was switched on or
    // off (the other chart of the main quote page, a page out of sight) follows as it is asked
    // for its data again.
    if (m_TabWnd.GetSafeHwnd() && !m_rcView.IsRectEmpty() &&
        ((m_TabWnd.GetStyle() & WS_VISIBLE) != 0) != TabStripShown())
        OnSize(0, m_rcView.Width(), m_rcView.Height());
    if (m_pHisQuotes) m_pHisQuotes->RequestData();
}

void CHisQuotesView::RemoveData(int nFlag) {
    if (!m_pHisQuotes) return;
    m_pHisQuotes->RemoveData(nFlag);
    m_pHisQuotes->RemoveData_1Minute(nFlag);
}

void CHisQuotesView::ProcData(int nFlag) {
    if (m_pHisQuotes) m_pHisQuotes->ProcData(nFlag);
}

void CHisQuotesView::AddMenu(CMenu* pMenu, CPoint pt) {
    if (m_pHisQuotes) m_pHisQuotes->AddMenu(pMenu, pt);
}

int CHisQuotesView::Input(CString text) {
    if (!m_pHisQuotes) return 0;
    return ChangeIndex(text);
}

short CHisQuotesView::GetDataType() const {
    return m_pHisQuotes ? m_pHisQuotes->m_nPeriod : 0;
}

void CHisQuotesView::set_layout_view_type(int type) {
    CPanelView::set_layout_view_type(type);
    if (m_pHisQuotes) m_pHisQuotes->m_layout_view_type = type;
    set_right_menu_ptr();
}

void CHisQuotesView::set_runing_layout_flag(int flag) {
    CPanelView::set_runing_layout_flag(flag);
    if (m_pHisQuotes) m_pHisQuotes->m_runing_layout_flag = flag;
}

void CHisQuotesView::SetStockID(LONG id) {
    if (id == m_lStockID) return;
    const short metals = IsMetals(g_MyGetStock(id)) ? 1 : 0;
    if (metals != m_bGjs) {
        m_bGjs = metals;
        InitGjs();
    }
    if (m_pMineData) m_pMineData->SetStockID(id);
    CPanelView::SetStockID(id);
    if (m_pHisQuotes) {
        m_pHisQuotes->SetStockID(id);
        if (GetSafeHwnd()) Invalidate(FALSE);
    }
}

void CHisQuotesView::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || msg->sender == this || msg->type != 6 || !msg->data) return;
    RecveHisDayBySing(static_cast<const ST_PANEVIEW_ROW*>(msg->data)->stockId);
}

void CHisQuotesView::RecveHisDayBySing(LONG stockId) {
    // The shown stock's local day file is complete now: the main pane's signals can be worked out
    // over it (the controller checks the stock).
    if (m_pHisQuotes) m_pHisQuotes->RecveHisDayBySing(stockId);
}

void CHisQuotesView::RegCbProcNewDataYy(std::function<void()> callback) {
    if (m_pHisQuotes) m_pHisQuotes->RegCbProcNewDataYy(std::move(callback));
}

void CHisQuotesView::RequestNewDataYy() {
    if (m_pHisQuotes) m_pHisQuotes->RequestData();
}

// ---- keys ----

int CHisQuotesView::OpenDayWindow() {
    CHisQuotes& q = *m_pHisQuotes;
    const short pos = q.m_nCursorPos;
    if (q.m_nCount <= 0 || pos < 0 || pos < q.m_nDrawFirst || pos >= q.m_nDrawEnd ||
        pos >= static_cast<short>(q.m_Drawn.size())) {
        if (auto* parent = dynamic_cast<CPanelView*>(m_pParent)) parent->Input("05");
        return 1;
    }
    if (q.m_nPeriod != kPeriodDay) {
        if (m_bGjs) MessageBox(kDayOnlyText, nullptr, MB_OK);
        return 0;
    }
    const CStock* stock = g_MyGetStock(q.m_lStockID);
    if (!stock) return 0;
    const LONG date = q.m_Drawn[static_cast<size_t>(pos)].m_lDate;
    IHisDayWindow* window = s_pDayWindow ? s_pDayWindow(m_bGjs != 0) : DefaultDayWindow(m_bGjs != 0);
    if (!window) return 0;
    CString caption;
    caption.Format("%s(%s)\t 分时走势    %ld-%02ld-%02ld", stock->GetName().GetString(),
                   stock->GetCode().GetString(), static_cast<long>(date / 10000),
                   static_cast<long>(date / 100 % 100), static_cast<long>(date % 100));
    window->SetCaption(caption);
    window->Center();
    window->Show();
    window->SetOwner(m_pParent);
    window->SetStockID(q.m_lStockID);
    window->ChangeHisDate(date);
    return 1;
}

int CHisQuotesView::KeyDown(UINT nChar) {
    if (!m_pHisQuotes) return 0;
    if (nChar == VK_RETURN) return OpenDayWindow();
    if (nChar == VK_MULTIPLY || nChar == VK_DIVIDE) {
        const int count = m_TabWnd.GetItemCount();
        if (count > 0) {
            int sel = m_TabWnd.GetCurSel();
            if (nChar == VK_MULTIPLY)
                sel = sel + 1 >= count ? 0 : sel + 1;
            else
                sel = sel <= 0 ? count - 1 : sel - 1;
            m_TabWnd.SetCurSel(sel);
            ChangeIndex(sel);
        }
    }
    return m_pHisQuotes ? m_pHisQuotes->KeyDown(nChar) : 0;
}

// ---- layout files ----

void CHisQuotesView::layout_save(const char* file, const char* section) {
    if (!file || !section || !m_pHisQuotes) return;
    const CHisQuotes& q = *m_pHisQuotes;
    const CINIOperater ini(file);
    ini.WriteInt(section, "KLINETYPE", q.m_nKLineType);
    ini.WriteInt(section, "StockID", q.m_lStockID);
    ini.WriteInt(section, "PERIOD", q.m_nPeriod);
    ini.WriteInt(section, "CQ", q.m_cPowerType);
    for (int i = 0; i < q.m_arrChart.GetSize(); ++i) {
        CString key;
        key.Format("CHART%d", i);
        ini.WriteString(section, key, q.Pane(i)->m_strIndName);
    }
}

void CHisQuotesView::layout_load(const char* file, const char* section) {
    if (!file || !section || !m_pHisQuotes) return;
    const CINIOperater ini(file);
    const CString type = ini.GetString(section, "KLINETYPE", "");
    Input(type == "2" ? "B" : type == "3" ? "P" : "K");
    const CString stockText = ini.GetString(section, "StockID", "");
    if (!stockText.IsEmpty()) {
        LONG id = std::atol(stockText.GetString());
        if (id != m_lStockID) {
            if (std::strstr(file, "gjs_Monitor")) {
                const CStock* stock = g_MyGetStock(id);
                if (stock && !IsMetals(stock)) id = kMetalsMonitorStock;
            }
            SetStockID(id);
        }
    }
    // The period stays the process-wide one: the saved "PERIOD" is not applied.
    const CString cq = ini.GetString(section, "CQ", "");
    if (!cq.IsEmpty() && m_pHisQuotes)
        m_pHisQuotes->SetPowerType(std::clamp(std::atoi(cq.GetString()), 0, 2));
    for (int i = 0; m_pHisQuotes && i < m_pHisQuotes->m_arrChart.GetSize(); ++i) {
        CString key;
        key.Format("CHART%d", i);
        const CString name = ini.GetString(section, key, "");
        if (!name.IsEmpty()) m_pHisQuotes->Pane(i)->SetIndicator(name, 0);
    }
    m_strLayoutSection = section;
    m_strLayoutFile = file;
}

// ---- IHisQuotesPanel ----

void CHisQuotesView::KeepLayout() {
    // A layout deleted or renamed meanwhile does not come back as a stub holding only this cell.
    if (!m_strLayoutFile.IsEmpty() && ::PathFileExists(m_strLayoutFile))
        layout_save(m_strLayoutFile, m_strLayoutSection);
}

void CHisQuotesView::SaveModelToIni() {
    if (!m_pHisQuotes || m_nTabMode != 1 || !m_TabWnd.GetSafeHwnd()) return;
    const int j = m_TabWnd.GetCurSel() - kTabFirstTemplate;
    if (j < 0 || j >= m_arrModelNames.GetSize()) return;
    // The view offers no period choice: the template keeps the binding it was saved with.
    WriteTemplateFromChart(*m_pHisQuotes, j, m_arrModelNames[j], ReadTemplate(j).nPeriod);
}

void CHisQuotesView::HideAxisTip(int which) {
    (which == 0 ? m_ValueTip : m_DateTip).Hide();
}

CString CHisQuotesView::GetMineCaption(int list, int kind, int index) {
    return m_pMineData ? m_pMineData->GetMineCaption(list, kind, index) : CString();
}

// ---- messages ----

void CHisQuotesView::OnTabStripChange(NMHDR*, LRESULT* pResult) {
    *pResult = OnTabSelChange();
}

LRESULT CHisQuotesView::OnTechSelMessage(WPARAM wParam, LPARAM) {
    return OnTechSelChange(reinterpret_cast<char*>(wParam));
}
