#include "src/newsmarks/StockThemeView.h"

#include "src/newsmarks/MineInfo.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CStockThemeModule, CDrawnModuleWnd)
IMPLEMENT_DYNAMIC(CStockThemeView, CPanelView)

namespace {

constexpr UINT kOpenStockMessage = 1376;

}  // namespace

using namespace newsmarks;

// ---- CStockThemeModule ----

CStockThemeModule::CStockThemeModule()
    : m_conceptIndexes(CollectConceptIndexes()), m_fieldIds{63, 69}, m_dataId(g_MyGetControlID()) {}

CStockThemeModule::~CStockThemeModule() {
    if (m_pContent) {
        if (m_pContent->GetSafeHwnd()) m_pContent->DestroyWindow();
        delete m_pContent;
    }
}

CFont* CStockThemeModule::CommonFont() const {
    return m_pChildView ? m_pChildView->GetFont() : nullptr;
}

void CStockThemeModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    LoadNews(lStockID);
    m_hoverItem = -1;
    m_lStockID = lStockID;
    m_items = BuildThemeItems(lStockID, m_conceptIndexes);
    LayoutNews();
    if (GetSafeHwnd()) Invalidate();
}

void CStockThemeModule::LoadNews(LONG stockId) {
    m_news.clear();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
    MINE_STOCK_ENTRY entry;
    entry.stock_id = stockId;
    entry.LoadHotNews();
    m_news = std::move(entry.his_records);
    std::stable_sort(
        m_news.begin(), m_news.end(),
        [](const TOPIC_INDEX_RECORD& a, const TOPIC_INDEX_RECORD& b) { return a.pub_date > b.pub_date; });
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(static_cast<int>(m_news.size()));
}

void CStockThemeModule::RequestData() {
    const std::string body = ThemeRequestBody(m_items);
    CClientSocket* session = m_pChildView ? &m_pChildView->m_DataSocket : nullptr;
    if (!body.empty() && session) {
        if (CCommData* slot = datalink::PrepareSlot(session, m_dataId, kThemeRequestType))
            datalink::SendBody(session, slot, m_dataId, body);
    }
    DownloadHotData();
}

void CStockThemeModule::RemoveData(int) {
    if (m_pChildView) datalink::CancelRequest(&m_pChildView->m_DataSocket, m_dataId);
}

void CStockThemeModule::ProcData(int) {
    CCommData* slot = m_pChildView ? datalink::TakeReply(&m_pChildView->m_DataSocket, m_dataId) : nullptr;
    if (!slot) return;
    TakeReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

ThemeReply CStockThemeModule::TakeReply(const char* body, size_t length) {
    const ThemeReply result = ApplyThemeReply(body, length, m_items);
    if (result == ThemeReply::kRedraw && GetSafeHwnd()) Invalidate(FALSE);
    if (result == ThemeReply::kUpdated && GetSafeHwnd()) Invalidate(TRUE);
    return result;
}

void CStockThemeModule::ApplyConfig() {
    m_grid.m_crBack = g_MyUiColor[0];
    m_grid.m_crText = g_MyUiColor[10];
    m_grid.m_crLine = g_MyUiColor[6];
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CStockThemeModule::DownloadHotData() {
    if (!g_MyIsConnectedInfoSvr) return;
    // The hot-topic pool database of the current trading day (kept for the stock pick pool).
    CString date;
    date.Format("%ld", static_cast<long>(g_MyCurTradeDate));
    CString server, local;
    server.Format("\\data\\blockfile\\%s\\1531_1.db", date.GetString());
    local.Format("%sdata\\info\\stockpool\\%s_hot.db", g_MyExePath, date.GetString());
    LONG size = 0, time = 0;
    CModule::GetLocalFileInfo(local, size, time);
    if (g_MyIsConnectedInfoSvr && g_MyThreadDownFileHQ && GetSafeHwnd())
        g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(GetSafeHwnd(), server, local, size, time,
                                                                  16, false, false, 0);
}

const platform::ui::MessageTable* CStockThemeModule::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CStockThemeModule>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CStockThemeModule::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CStockThemeModule::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Message<&CStockThemeModule::OnDownloadMessage>(kMsgDownLoadFileComplete),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDrawnModuleWnd::GetMessageTable());
    return &kTable;
}

LRESULT CStockThemeModule::OnDownloadMessage(WPARAM, LPARAM) {
    return 0;  // the hot-topic file is kept for the stock pick pool; nothing here reads it
}

int CStockThemeModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDrawnModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_grid.Create(CRect(0, 0, 100, 100), this, kGridId);
    m_grid.InsertColumn(0, "时间", 1, 100);
    m_grid.InsertColumn(1, "标题", 1, 200);
    if (CFont* font = CommonFont()) m_grid.m_GridModule.SetTextFontCell(font);
    m_grid.SetStyle(0x40001101);
    m_grid.SetBorderLineEnable(0, 1, 1, 0);
    m_grid.SetItemCount(static_cast<int>(m_news.size()));
    if (!m_pContent) {
        m_pContent = new CRichEditCtrl;
        m_pContent->Create(
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE,
            CRect(0, 0, 0, 0), this, kContentId);
    }
    LayoutNews();
    return 0;
}

void CStockThemeModule::OnSize(UINT, int, int) {
    LayoutNews();
}

CRect CStockThemeModule::NewsArea(const CRect& client) const {
    int count[4] = {};
    for (const auto& item : m_items) {
        if (item.kind >= 0 && item.kind < 4) ++count[item.kind];
    }
    int top = client.top + 20 * (count[kThemeIndustry] + count[kThemeConcept] + count[kThemeRegion] +
                                 (count[kThemeStyle] + 1) / 2);
    for (int k = 0; k < 4; ++k) {
        if (count[k]) top += m_rowHeight + 5;
    }
    top += m_rowHeight + 5 + 5;
    return CRect(client.left + 4, top, client.right - 2, client.bottom - 4);
}

void CStockThemeModule::LayoutNews() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const CRect area = NewsArea(client);
    if (m_showContent == 0) {
        if (m_pContent && m_pContent->GetSafeHwnd()) m_pContent->ShowWindow(SW_HIDE);
        if (m_grid.GetSafeHwnd()) {
            m_grid.ShowWindow(SW_SHOW);
            m_grid.MoveWindow(&area);
            m_grid.SetItemCount(static_cast<int>(m_news.size()));
        }
    } else {
        if (m_grid.GetSafeHwnd()) m_grid.ShowWindow(SW_HIDE);
        if (m_pContent && m_pContent->GetSafeHwnd()) {
            m_pContent->ShowWindow(SW_SHOW);
            m_pContent->SetWindowText("测试文件  \r\n 正文内容");
            m_pContent->MoveWindow(&area);
        }
    }
}

void CStockThemeModule::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    auto* record = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    const int row = record->C;
    if (row < 0 || row >= static_cast<int>(m_news.size())) return;
    record->crBack = g_MyUiColor[0];
    const TOPIC_INDEX_RECORD& news = m_news[row];
    if (record->A == 0) {
        std::snprintf(record->text, sizeof(record->text), "%d", news.pub_date);
        record->crText = g_MyUiColor[10];
    } else if (record->A == 1) {
        char title[sizeof(news.title) + 1] = {};
        std::memcpy(title, news.title, sizeof(news.title));
        std::snprintf(record->text, sizeof(record->text), "%s", title);
        record->crText = g_MyUiColor[8];
    }
}

void CStockThemeModule::OnGridRowActivate(NMHDR*, LRESULT*) {
    m_showContent = m_showContent ? 0 : 1;
    LayoutNews();
}

void CStockThemeModule::DrawPanel(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, g_MyUiColor[0]);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* oldPen = dc->SelectObject(&pen);
    if (auto* view = dynamic_cast<CPanelView*>(m_pOwner)) {
        if (view->m_bBorderTop) {
            dc->MoveTo(client.left, client.top);
            dc->LineTo(client.right, client.top);
        }
        if (view->m_bBorderLeft) {
            dc->MoveTo(client.left, client.top);
            dc->LineTo(client.left, client.bottom);
        }
        if (view->m_bBorderBottom) {
            dc->MoveTo(client.left, client.bottom - 1);
            dc->LineTo(client.right, client.bottom - 1);
        }
        if (view->m_bBorderRight) {
            dc->MoveTo(client.right - 1, client.top);
            dc->LineTo(client.right - 1, client.bottom);
        }
    }
    CFont* oldFont = nullptr;
    if (CFont* font = CommonFont()) oldFont = dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(g_MyUiColor[0]);
    const UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    const UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    const UINT kCenter = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    auto text = [&](const char* s, CRect rc, UINT format, COLORREF colour) {
        dc->SetTextColor(colour);
        dc->DrawText(s, -1, &rc, format);
    };
    if (m_items.empty()) {
        text(kNotAShare, client, kCenter, g_MyUiColor[10]);
        if (oldFont) dc->SelectObject(oldFont);
        dc->SelectObject(oldPen);
        return;
    }
    const CRect r(client.left + 5, client.top + 4, client.right - 2, client.bottom - 1);
    const CSize pct = dc->GetTextExtent("13.21%%");
    const int w = pct.cx, A = pct.cy;
    const int C = dc->GetTextExtent("基本行情概念").cx;
    m_rowHeight = A;
    CRect G(r.left, r.top, r.right, r.top + A);
    auto nextRow = [&] { G.OffsetRect(0, 20); };
    auto rule = [&] {
        dc->MoveTo(0, G.top + A);
        dc->LineTo(r.right + 1, G.top + A);
    };
    auto percent = [&](float v, CRect rc) {
        char s[32];
        std::snprintf(s, sizeof(s), "%.02f%%", v);
        text(s, rc, kRight, g_MyUiColor[v > 0 ? 3 : (v < 0 ? 4 : 5)]);
    };
    auto titles = [&] {
        text("涨幅", CRect(G.left + C, G.top, G.left + C + w + 20, G.bottom), kRight, g_MyUiColor[10]);
        text("涨速", CRect(G.left + C + w, G.top, G.left + C + 2 * w + 20, G.bottom), kRight,
             g_MyUiColor[10]);
    };
    auto quotedRow = [&](tagStocTacticss* item, int index) {
        const int x = G.left + 20;
        const char* name = item ? item->name : "";
        char buf[33] = {};
        std::memcpy(buf, name, item ? sizeof(item->name) : 0);
        CSize ext = dc->GetTextExtent(buf);
        CRect nameRc(x, G.top, x + ext.cx, G.top + std::max<int>(ext.cy, A));
        if (item && index == m_hoverItem) dc->FillSolidRect(&nameRc, g_MyUiColor[11]);
        text(buf, nameRc, kLeft, g_MyUiColor[10]);
        percent(item ? item->rise : 0.f, CRect(x + C, G.top, x + C + w, G.bottom));
        percent(item ? item->speed : 0.f, CRect(x + C + w, G.top, x + C + 2 * w, G.bottom));
        if (item) item->rect = nameRc;
    };
    // Title
    G.OffsetRect(0, 2);
    text("关联数据", G, kCenter, g_MyUiColor[10]);
    dc->MoveTo(0, G.top + A + 1);
    dc->LineTo(r.right + 1, G.top + A + 1);
    G.OffsetRect(0, 21);
    // Region
    const tagStocTacticss* region = nullptr;
    for (const auto& item : m_items) {
        if (item.kind == kThemeRegion) region = &item;
    }
    if (region && region->name[0]) {
        text("地区", G, kLeft, g_MyUiColor[8]);
        const int shift = 2 * dc->GetTextExtent("地区").cx;
        char buf[33] = {};
        std::memcpy(buf, region->name, sizeof(region->name));
        text(buf, CRect(G.left + shift, G.top, G.right, G.bottom), kLeft, g_MyUiColor[10]);
        rule();
        nextRow();
    }
    // Industry
    text("行业", G, kLeft, g_MyUiColor[8]);
    titles();
    nextRow();
    int industry = -1;
    for (size_t i = 0; i < m_items.size() && industry < 0; ++i) {
        if (m_items[i].kind == kThemeIndustry) industry = static_cast<int>(i);
    }
    quotedRow(industry >= 0 ? &m_items[industry] : nullptr, industry);
    rule();
    // Concepts
    nextRow();
    const CRect conceptHeader = G;
    bool any = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].kind != kThemeConcept) continue;
        nextRow();
        quotedRow(&m_items[i], static_cast<int>(i));
        any = true;
    }
    if (any) {
        const CRect keep = G;
        G = conceptHeader;
        text("概念", G, kLeft, g_MyUiColor[8]);
        titles();
        G = keep;
    } else {
        G.OffsetRect(0, -20);
    }
    rule();
    // Styles
    nextRow();
    const CRect styleHeader = G;
    int styles = 0;
    for (const auto& item : m_items) {
        if (item.kind != kThemeStyle) continue;
        char buf[33] = {};
        std::memcpy(buf, item.name, sizeof(item.name));
        if (styles % 2 == 0) {
            nextRow();
            text(buf, CRect(G.left + 20, G.top, G.left + 20 + C, G.bottom), kLeft, g_MyUiColor[10]);
        } else {
            text(buf, CRect(G.left + C + 20, G.top, r.right - 5, G.bottom), kRight, g_MyUiColor[10]);
        }
        ++styles;
    }
    if (styles) {
        text("风格", styleHeader, kLeft, g_MyUiColor[8]);
    } else {
        G.OffsetRect(0, -20);
    }
    rule();
    // Summary label
    nextRow();
    text("题材汇总", G, kCenter, g_MyUiColor[10]);
    m_rcBack = CRect(r.right - 10 - 45, G.top, r.right - 10, G.bottom);
    text("返回", m_rcBack, kCenter, g_MyUiColor[10]);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

int CStockThemeModule::HitItem(CPoint point) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (IsQuoted(m_items[i]) && ::PtInRect(&m_items[i].rect, point)) return static_cast<int>(i);
    }
    return -1;
}

void CStockThemeModule::OnMouseMove(UINT nFlags, CPoint point) {
    const int hit = HitItem(point);
    if (hit != m_hoverItem) {
        const int old = m_hoverItem;
        m_hoverItem = hit;
        if (hit >= 0) InvalidateRect(&m_items[hit].rect, TRUE);
        if (old >= 0 && old < static_cast<int>(m_items.size())) InvalidateRect(&m_items[old].rect, TRUE);
    }
    CDrawnModuleWnd::OnMouseMove(nFlags, point);
}

void CStockThemeModule::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int hit = HitItem(point);
    if (hit >= 0 && m_items[hit].block_id >= 0) {
        const LONG id = m_items[hit].block_id;
        auto* view = dynamic_cast<CPanelView*>(m_pOwner);
        if (view && view->get_layout_view_type() == 1) {
            if (m_pChildView && m_pChildView->m_pCurView) {
                ST_PANEVIEW_ROW row{id, 1, nullptr, nullptr, 1};
                ST_PANEVIEW_MSG msg{view, 1, &row};
                m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
            }
        } else if (m_pChildView && m_pChildView->GetSafeHwnd()) {
            m_pChildView->PostMessage(kOpenStockMessage, static_cast<WPARAM>(id), 0);
        }
    }
    CDrawnModuleWnd::OnLButtonDblClk(nFlags, point);
}

// ---- CStockThemeView ----

void CStockThemeView::ApplyConfig() {
    if (m_pModule) m_pModule->ApplyConfig();
}
