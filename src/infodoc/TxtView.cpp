#include "src/infodoc/TxtView.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/newsmarks/SkinScroll.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/WaitPrompt.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TxtRichEdit.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ScrollBar.h"
#include "platform/core/Path.h"

#include <cstring>

namespace {

constexpr DWORD kRichEditStyle =
    0x50A10844;  // child, visible, border, vscroll, tab stop, read-only, multi-line
constexpr DWORD kNoEdgeExStyles = 0x04000200;
constexpr DWORD kPageButtonStyle = WS_CHILD | WS_VISIBLE | BS_FLAT | BS_OWNERDRAW;
constexpr int kSeparatorY = 60;

// The child view that hosts a view: its parent when that is one, else the terminal's.
CChildView* HostOf(CWnd* parent) {
    if (auto* host = dynamic_cast<CChildView*>(parent)) return host;
    return g_MyChildView;
}

// The group the quote table shows: the first page of view type 0.
const CGroup* QuoteTableGroup() {
    if (!g_MyChildView) return nullptr;
    for (int i = 0; i < g_MyChildView->m_arrPages.GetSize(); ++i) {
        CPanelView* page = g_MyChildView->m_arrPages[i];
        if (!page || page->m_nPageType != 0) continue;
        if (auto* table = dynamic_cast<CQuoteTablePage*>(page)) return table->ShownGroup();
    }
    return nullptr;
}

}  // namespace

// ---- CTxtModule ---------------------------------------------------------------------------------

CTxtModule::CTxtModule() = default;
CTxtModule::~CTxtModule() = default;

void CTxtModule::RequestData() {}
void CTxtModule::RemoveData() {}
void CTxtModule::ProcData(int) {}
void CTxtModule::AddTxtData() {}

void CTxtModule::RecvF10Data(char*, bool) {
    (void)g_MyGetStock(GetStockID());
}

int CTxtModule::LoadF10IDX(CString, long) {
    return 1;
}

int CTxtModule::LoadF10Data(CString, long) {
    return 1;
}

// ---- CTxtView -----------------------------------------------------------------------------------

CTxtView::CTxtView(bool embedded)
    : m_bEmbedded(embedded),
      m_pRichEdit(new CTxtRichEdit),
      m_pBtnBar(new CmyF10BtnBar(embedded)),
      m_pWaitPrompt(new CShowWaitPromtDlg(this)) {
    m_module.m_pView = this;
    m_module.m_pOwner = this;
}

CTxtView::~CTxtView() {
    // Reports of requests still queued would go to a window that no longer exists.
    RemoveData();
    for (int i = 0; i < m_arPageBtns.GetSize(); ++i) {
        CTxtButton* button = m_arPageBtns[i];
        if (button && button->GetSafeHwnd()) button->DestroyWindow();
        delete button;
    }
    m_arPageBtns.RemoveAll();
    m_arPageRecords.RemoveAll();
    if (m_pBtnBar) m_pBtnBar->DestroyBtns();
    delete m_pBtnBar;
    if (m_pRichEdit && m_pRichEdit->GetSafeHwnd()) m_pRichEdit->DestroyWindow();
    delete m_pRichEdit;
    delete m_pWaitPrompt;
}

BOOL CTxtView::Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName) {
    return CPanelView::Create(rc, pParent, nID, lpszClassName);
}

int CTxtView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pRichEdit->Create(kRichEditStyle, CRect(0, 0, 100, 100), this, kRichEditId);
    if (m_pRichEdit->GetSafeHwnd()) {
        m_pRichEdit->ModifyStyleEx(kNoEdgeExStyles, 0);
        m_pRichEdit->ApplyColor(g_MyUiColor[0], g_MyUiColor[18]);
    }
    m_pBtnBar->CreateBtns(this, kFirstCategoryId);
    g_AttachSkinScroll(m_pRichEdit);
    return 0;
}

void CTxtView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    GetClientRect(&m_rcView);
    const RECT& rc = m_rcView;
    if (m_pRichEdit->GetSafeHwnd()) {
        CWnd* frame = g_GetSkinScrollFrame(m_pRichEdit);
        CWnd* moved = frame ? frame : m_pRichEdit;
        moved->MoveWindow(rc.left + kLeft, rc.top + kTop, rc.right - kLeft, rc.bottom - kTop);
        m_pRichEdit->SetTextCenter();
    }
    m_pBtnBar->MoveBtns(rc, m_nBtnWidth, m_nBtnHeight);
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_arPageBtns.GetSize() && i < m_arPageRecords.GetSize(); ++i) {
        CTxtButton* button = m_arPageBtns[i];
        if (!button || !button->GetSafeHwnd()) continue;
        const tag_TXT_BUTTON_RECORD& r = m_arPageRecords[i];
        if (i < 2) {
            if (m_bEmbedded)
                button->MoveWindow(0, r.y, 0, r.height);
            else
                button->MoveWindow(rc.right - r.width - 10, r.y, r.width, r.height);
        } else {
            button->MoveWindow(rc.left + 10, r.y, r.width - 10, r.height);
        }
    }
}

void CTxtView::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&m_rcView);
    dc.FillSolidRect(&m_rcView, g_MyUiColor[0]);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, kSeparatorY);
    dc.LineTo(m_rcView.right, kSeparatorY);
    dc.SelectObject(old);
    if (m_pRichEdit->GetSafeHwnd()) m_pRichEdit->ApplyColor(g_MyUiColor[0], g_MyUiColor[18]);
    for (int i = 0; i < m_arPageBtns.GetSize(); ++i) {
        m_arPageBtns[i]->SetTextColor(g_MyUiColor[18]);
        m_arPageBtns[i]->SetBkColor(g_MyUiColor[17]);
    }
}

BOOL CTxtView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

const platform::ui::MessageTable* CTxtView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CTxtView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CTxtView::OnButtonClicked>(kTxtButtonClicked),
        Map::Message<&CTxtView::OnDownLoadFileMessage>(static_cast<UINT>(kMsgDownLoadFileComplete)),
    };
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

// ---- The stock and its paging buttons --------------------------------------------------------------

void CTxtView::SetStockID(LONG lStockID) {
    if (lStockID == 0 || lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    if (m_arPageRecords.GetSize() == 0) CreatePageDnUpBtn();
    UpdatePageDnUpBtnTxt();
}

void CTxtView::CreatePageDnUpBtn() {
    const RECT& rc = m_rcView;
    const int w = m_nBtnWidth, h = m_nBtnHeight;
    const POINT at[4] = {{rc.right - w - 10, rc.top + 5},
                         {rc.right - w - 10, rc.top + 5 + h + 2},
                         {rc.left + 10, rc.top + 5},
                         {rc.left + 10, rc.top + 32}};
    for (const POINT& p : at) {
        tag_TXT_BUTTON_RECORD r;
        r.x = static_cast<int16_t>(p.x);
        r.y = static_cast<int16_t>(p.y);
        r.width = static_cast<int16_t>(w);
        r.height = static_cast<int16_t>(h);
        m_arPageRecords.Add(r);
    }
    for (int i = 0; i < m_arPageRecords.GetSize(); ++i) {
        const tag_TXT_BUTTON_RECORD& r = m_arPageRecords[i];
        auto* button = new CmyBtnForF10;
        button->m_crFrame = RGB(128, 128, 128);
        CRect rect(r.x, r.y, r.x + r.width, r.y + r.height);
        if (m_bEmbedded && i < 2) rect.SetRectEmpty();
        if (GetSafeHwnd())
            button->Create("", kPageButtonStyle, rect, this, static_cast<UINT>(kFirstCategoryId + i));
        if (button->GetSafeHwnd()) button->EnableWindow(TRUE);
        button->SetTextColor(g_MyUiColor[18]);
        button->SetBkColor(g_MyUiColor[17]);
        m_arPageBtns.Add(button);
    }
}

void CTxtView::UpdatePageDnUpBtnTxt() {
    if (m_arPageBtns.GetSize() < 4) return;
    const CGroup* group = QuoteTableGroup();
    auto caption = [](LONG id, const char* mark) {
        CStock* stock = id > 0 ? g_MyGetStock(id) : nullptr;
        return stock ? stock->GetName() + mark : CString("空");
    };
    auto setText = [](CTxtButton* button, const CString& text) {
        if (button->GetSafeHwnd()) {
            button->SetWindowText(text);
            button->Invalidate();
        }
    };
    m_lPrevID = group ? group->GetPrev(m_lStockID) : -1;
    m_arPageBtns[0]->m_nIndex = kPrevIndex;
    setText(m_arPageBtns[0], caption(m_lPrevID, "▲"));
    m_lNextID = group ? group->GetNext(m_lStockID) : -1;
    m_arPageBtns[1]->m_nIndex = kNextIndex;
    setText(m_arPageBtns[1], caption(m_lNextID, "▼"));
    m_arPageBtns[2]->m_nIndex = kCodeIndex;
    CString code;
    code.Format("%.6d", static_cast<int>(m_lStockID % 1000000));
    setText(m_arPageBtns[2], code);
    if (CStock* stock = g_MyGetStock(m_lStockID)) {
        m_arPageBtns[3]->m_nIndex = kNameIndex;
        setText(m_arPageBtns[3], stock->GetName());
    }
}

CString CTxtView::MetalsNotice(const CStock& contract) {
    // The spot contracts are known by their letter codes, the others by the code they list.
    CString code = contract.GetGJSViewCode();
    if (code.IsEmpty()) code = contract.GetCode();
    return contract.GetName() + "(" + code + ")" + kMetalsHaveNoText;
}

// ---- Files ------------------------------------------------------------------------------------------

CString CTxtView::ServerPath(const char* extension) {
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock || stock->m_cMarket == 3 || stock->m_cMarket == 4) return "err_url";
    CString path = stock->m_cMarket == 0 ? "f10-web/history/shase/base/" : "f10-web/history/sznse/base/";
    return path + stock->GetString() + extension;
}

CString CTxtView::LocalPath(const char* extension) {
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) {
        char temp[401] = {};
        ::GetTempPath(400, temp);
        return CString(temp) + "temp" + extension;
    }
    CString path = stock->GetF10FilePath();
    const int dot = path.ReverseFind('.');
    if (dot >= 0) path = path.Left(dot);
    return path + extension;
}

CString CTxtView::get_web_url_for_f10() {
    return ServerPath(".f10");
}

CString CTxtView::get_web_url_for_txt() {
    return ServerPath(".txt");
}

CString CTxtView::get_local_file_for_f10() {
    return LocalPath(".f10");
}

CString CTxtView::get_local_file_for_txt() {
    return LocalPath(".txt");
}

// ---- Requests and completions ----------------------------------------------------------------------

void CTxtView::ShowText(const char* text) {
    if (!m_pRichEdit->GetSafeHwnd()) return;
    m_pRichEdit->SetWindowText(text);
    m_pRichEdit->SetTextCenter();
}

void CTxtView::RequestData() {
    if (!g_MyIsConnectedInfoSvr) {
        ShowText(kNotConnected);
        return;
    }
    m_bIndexReady = false;
    m_bTextReady = false;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const bool metals = stock && (stock->m_cMarket == 3 || stock->m_cMarket == 4);
    if (stock && (stock->IsIndex() || metals)) {
        // An index and a precious-metals contract have no company text: the server holds no
        // files for them, so nothing is asked and no wait is shown (a request could only fail);
        // the previous stock's categories and queued files go, and the page says why it is empty.
        RemoveData();
        m_pWaitPrompt->hide_window();
        m_pBtnBar->LoadF10Files("", "");
        ShowText(metals ? MetalsNotice(*stock) : CString(kIndexHasNoText));
        return;
    }
    if (g_MyThreadDownFileF10) {
        m_pWaitPrompt->show_window(kDownloading, 10);
        const CString local[2] = {get_local_file_for_f10(), get_local_file_for_txt()};
        const CString server[2] = {get_web_url_for_f10(), get_web_url_for_txt()};
        for (int i = 0; i < 2; ++i) {
            LONG size = 0, time = 0;
            CModule::GetLocalFileInfo(local[i], size, time);
            g_MyThreadDownFileF10->AddDownLoadFileToList_GetFileByPath(GetSafeHwnd(), server[i], local[i],
                                                                       size, time, 1, false, false, 0);
        }
    }
    if (m_pRichEdit->GetSafeHwnd()) {
        ShowText("");
        Invalidate();
    }
}

void CTxtView::ProcData(int nFlag) {
    m_module.ProcData(nFlag);
}

void CTxtView::RemoveData() {
    if (g_MyThreadDownFileF10 && GetSafeHwnd())
        g_MyThreadDownFileF10->RemoveDownLoadFileToList_GetFileByPath(GetSafeHwnd());
}

const char* CTxtView::DownloadErrorText(int result) {
    switch (result) {
        case -10:
            return "连接服务器超时，%s";
        case -9:
            return "连接服务器失败，%s";
        case -8:
            return "CAsyncHttp初始化失败，%s";
        case -7:
            return "本地文件操作失败，可能本地文件正被使用，%s";
        case -6:
            return "用户取消下载，%s";
        case -5:
            return "向服务器发送请求出错，%s";
        case -4:
            return "打开URL出错，%s";
        case -3:
            return "读取数据错误，%s";
        case -2:
            return "请求超时，%s";
        case -1:
            return "下载失败，其他错误，%s";
        default:
            return nullptr;
    }
}

LRESULT CTxtView::OnDownLoadFileMessage(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!path) return 0;
    const int result = static_cast<int>(lParam);
    const CString index = get_local_file_for_f10();
    const CString text = get_local_file_for_txt();
    if (result != 0 && result != 1) {
        // A failure of a stock shown before (its request was on its way) is not this stock's.
        if (std::strcmp(path, index) != 0 && std::strcmp(path, text) != 0) return 0;
        CString message;
        if (const char* format = DownloadErrorText(result)) message.Format(format, path);
        ShowText(message);
        return 0;
    }
    if (std::strcmp(path, index) == 0) m_bIndexReady = true;
    if (std::strcmp(path, text) == 0) m_bTextReady = true;
    if (!(m_bIndexReady && m_bTextReady)) return 0;
    m_pBtnBar->LoadF10Files(index, text);
    ShowText(m_pBtnBar->GetBtnText(m_nCurCategory));
    m_pBtnBar->SelectBtn(m_nCurCategory);
    m_pWaitPrompt->hide_window();
    return 0;
}

// ---- Input ------------------------------------------------------------------------------------------

LRESULT CTxtView::OnButtonClicked(WPARAM wParam, LPARAM) {
    const int index = static_cast<int>(wParam);
    if (index > 15 || index != m_nCurCategory) OnTxtBtnClicked(index);
    return 0;
}

int CTxtView::OnTxtBtnClicked(int index) {
    if (index < CmyF10BtnBar::kButtons) {
        m_pBtnBar->SelectBtn(index);
        m_nCurCategory = index;
        if (m_pRichEdit->GetSafeHwnd()) {
            ShowText(m_pBtnBar->GetBtnText(index));
            m_pRichEdit->PostMessage(WM_VSCROLL, SB_TOP, 0);
        }
        return 1;
    }
    if (m_bEmbedded) return 1;
    if (index == kPrevIndex || index == kNextIndex) {
        const LONG id = index == kPrevIndex ? m_lPrevID : m_lNextID;
        if (id != -1) {
            SetStockID(id);
            RequestData();
        }
    } else if (index == kCodeIndex || index == kNameIndex) {
        const LONG id = m_lStockID;
        if (CChildView* host = HostOf(m_pParent)) {
            host->ActivePanelView(3, 1);
            if (CPanelView* page = host->m_pCurView) {
                page->SetStockID(id);
                page->RequestData();
            }
        }
    }
    return 1;
}

int CTxtView::Input(CString text) {
    if (text == "10") return 1;
    if (text == "05") {
        // Only the child view closes its page; a layout pane leaves its page alone.
        if (auto* page = dynamic_cast<CChildView*>(m_pParent)) page->RemovePanelView(0);
        return 1;
    }
    CChildView* host = HostOf(m_pParent);
    const LONG id = host ? host->String2StockID(text) : -1;
    if (id < 1) return 0;
    if (id != m_lStockID) {
        SetStockID(id);
        RequestData();
    }
    return 1;
}

BOOL CTxtView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYUP && pMsg->wParam == VK_SPACE) {
        const int shown = m_pBtnBar->GetShownCount();
        if (shown >= 1) {
            OnTxtBtnClicked((m_nCurCategory + 1) % shown);
            return TRUE;
        }
    }
    return CPanelView::PreTranslateMessage(pMsg);
}
