#include "src/shellhost/IndexModule.h"

#include "src/shellhost/ChildView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <cmath>
#include <cstring>

const short CIndexModule::kFieldIds[kFieldCount] = {2, 62, 63, 6, 1, 3, 4, -3, -5, -4};

namespace {

constexpr int kReplyHead = 6;  // stock id (4) + count (2)

// x offsets of the drawn values from the module's left edge.
constexpr int kLastOffset = 36;
constexpr int kChangeOffset = 98;
constexpr int kPercentOffset = 160;
constexpr int kAmountOffset = 210;

constexpr UINT kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

struct Partner {
    LONG id;
    const char* text;
    LONG partner;
};

const Partner kPartners[] = {
    {1, "切换为上180指数", 10},
    {10, "切换为上证指数", 1},
    {1399001, "切换为深证综指", 1399106},
    {1399106, "切换为深证成指", 1399001},
};

CIndex* CountersOf(LONG stockId) {
    if (stockId == 1) return &g_MyIndexSH;
    if (stockId == 1399001) return &g_MyIndexSZ;
    return nullptr;
}

}  // namespace

CIndexModule::CIndexModule() {
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
    GetImage(m_bmpBack, CString(g_MyExePath) + "definesys\\Images\\bottom_bg.bmp");
    GetImage(m_bmpImage, CString(g_MyExePath) + "definesys\\Images\\bottom_line.bmp");
}

CIndexModule::~CIndexModule() {
    const INT_PTR count = m_arrField.GetSize();
    for (INT_PTR i = 0; i < count; ++i) DeleteField();
    m_arrField.RemoveAll();
}

void CIndexModule::DeleteField() {
    if (m_arrField.GetSize() == 0) return;
    auto* field = static_cast<CField*>(m_arrField.GetAt(0));
    m_arrField.RemoveAt(0);
    delete field;
}

void CIndexModule::init() {
    for (short id : kFieldIds) {
        auto* field = new CField;
        field->m_bStatusBar = 1;
        field->m_nFieldID = id;
        m_arrField.Add(field);
    }
}

CField* CIndexModule::GetField(int pos) const {
    if (pos < 0 || pos >= m_arrField.GetSize()) return nullptr;
    return static_cast<CField*>(m_arrField.GetAt(pos));
}

const char* CIndexModule::ShortName(LONG stockId) {
    switch (stockId) {
        case 1:
            return "上综";
        case 10:
            return "上180";
        case 1399001:
            return "深成";
        case 1399300:
        case 300:
            return "沪深";
        case 1399101:
            return "中小";
        case 1399106:
            return "深综";
        case 1399006:
            return "创业";
        default:
            return "";
    }
}

const char* CIndexModule::SwitchText(LONG stockId, LONG* partner) {
    for (const Partner& p : kPartners) {
        if (p.id != stockId) continue;
        if (partner) *partner = p.partner;
        return p.text;
    }
    if (partner) *partner = -1;
    return nullptr;
}

CString CIndexModule::AmountText(float value) {
    const double v = value;
    CString text;
    if (std::fabs(v) >= 100000000.0)
        text.Format("%.02f亿", v / 100000000.0 + 0.005);
    else if (std::fabs(v) >= 10000.0)
        text.Format("%.02f万", v / 10000.0 + 0.005);
    else
        text.Format("%.02f", v + 0.005);
    return text;
}

short CIndexModule::CounterValue(float value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(static_cast<double>(value));
    if (whole <= 0) return 0;
    if (whole >= 32767.0) return 32767;
    return platform::ClampedTruncate<short>(whole);
}

void CIndexModule::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    const CStock* stock = g_MyGetStock(lStockID);
    for (INT_PTR i = 0; i < m_arrField.GetSize(); ++i) {
        auto* field = static_cast<CField*>(m_arrField.GetAt(i));
        field->m_bPrice3Decimal = stock ? stock->IsPrice3Decimal() : 0;
        field->m_fValue = 0;
        field->m_fPreClose = stock ? stock->m_fValue[0] : 0;
    }
}

void CIndexModule::Size(CRect rc) {
    m_rect = rc;
    const int w = m_pChildView ? m_pChildView->m_nCharWidth : 0;
    if (CField* first = GetField(0)) {
        first->m_rect.SetRect(m_rect.left + (7 * w) / 2, m_rect.top, m_rect.left + (7 * w) / 2 + 7 * w,
                              m_rect.bottom);
    }
}

CCommData* CIndexModule::FindSlot() const {
    if (!m_pChildView) return nullptr;
    return m_pChildView->m_DataSocket.GetCommDataByID(m_dwDataID);
}

void CIndexModule::RequestData() {
    if (!m_pChildView) return;
    CDataSocket& socket = m_pChildView->m_DataSocket;
    // The message type is set again on every request: a cancel still queued would otherwise
    // carry this request out as a cancel and take the slot with it.
    CCommData* slot = datalink::PrepareSlot(&socket, m_dwDataID, kFieldValueType);
    if (!slot) return;  // deleted and nulled without a connection
    const CStock* stock = g_MyGetStock(m_lStockID);
    for (INT_PTR i = 0; i < m_arrField.GetSize(); ++i) {
        auto* field = static_cast<CField*>(m_arrField.GetAt(i));
        field->m_fPreClose = stock ? stock->m_fValue[0] : 1.0f;
        field->m_fValue = stock ? stock->GetValue(field->m_nFieldID) : 0.0f;
    }
    char* body = slot->m_pSendBuf;
    int pos = 0;
    LONG id = m_lStockID;
    pos += g_MyInt2Buf(body + pos, &id, 4);
    const short count = static_cast<short>(m_arrField.GetSize());
    pos += g_MyInt2Buf(body + pos, &count, 2);
    for (INT_PTR i = 0; i < m_arrField.GetSize(); ++i) {
        const short fieldId = static_cast<CField*>(m_arrField.GetAt(i))->m_nFieldID;
        pos += g_MyInt2Buf(body + pos, &fieldId, 2);
    }
    slot->m_nSendLen = pos;
    socket.Add2SendQueue(m_dwDataID);
}

void CIndexModule::ProcData(int) {
    CCommData* slot = FindSlot();
    if (!slot || !slot->m_bRecv) return;
    slot->m_bRecv = 0;
    const DWORD held = slot->m_nRecvLen;
    if (held < static_cast<DWORD>(kReplyHead)) {
        OutputDebugString("CIndexModule: short field-value reply dropped");
        return;
    }
    const char* body = slot->m_pRecvBuf;
    LONG stockId = 0;
    g_MyBuf2Int(&stockId, body, 4);
    if (stockId != m_lStockID) return;
    short count = 0;
    g_MyBuf2Int(&count, body + 4, 2);

    CStock* stock = g_MyGetStock(m_lStockID);
    const bool whole = held >= static_cast<DWORD>(kReplyHead) + 4u * static_cast<DWORD>(kFieldCount);
    if (count == m_arrField.GetSize() && count == kFieldCount && stock && whole) {
        CIndex* counters = CountersOf(m_lStockID);
        const char* p = body + kReplyHead;
        for (INT_PTR i = 0; i < m_arrField.GetSize(); ++i, p += 4) {
            auto* field = static_cast<CField*>(m_arrField.GetAt(i));
            field->m_fPreClose = stock->m_fValue[0];
            uint32_t bits = 0;
            g_MyBuf2Int(&bits, p, 4);
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            field->m_fValue = value;
            const short id = field->m_nFieldID;
            if (id >= 0 && id < 200) stock->m_fValue[id] = value;
            if (counters) {
                if (id == -3) counters->m_nRise = CounterValue(value);
                if (id == -4) counters->m_nFall = CounterValue(value);
                if (id == -5) counters->m_nFlat = CounterValue(value);
            }
        }
    } else if (count == kFieldCount && stock && !whole) {
        OutputDebugString("CIndexModule: field-value reply shorter than its count");
    }
    if (m_lStockID == g_MyIndexSH.m_lStockID)
        g_MyIndexSH.AddRT();
    else if (m_lStockID == g_MyIndexSZ.m_lStockID)
        g_MyIndexSZ.AddRT();
}

void CIndexModule::RemoveData() {
    CCommData* slot = FindSlot();
    if (!slot) return;
    slot->m_Head.wType = 0;
    m_pChildView->m_DataSocket.Add2SendQueue(m_dwDataID);
}

void CIndexModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    pDC->SetBkMode(TRANSPARENT);
    pDC->FillSolidRect(&m_rect, g_MyUiColor[16]);

    CFont* old = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSong12Bold) : nullptr;
    pDC->SetTextColor(g_MyUiColor[10]);
    CField* first = GetField(0);
    CRect nameRect(m_rect.left + 4, m_rect.top, first ? first->m_rect.left : m_rect.left + 4, m_rect.bottom);
    pDC->DrawText(ShortName(m_lStockID), -1, &nameRect, kTextFormat);

    const COLORREF rise = g_MyUiColor[3];
    const COLORREF fall = g_MyUiColor[4];
    const COLORREF flat = g_MyUiColor[5];
    auto cell = [this](int offset) {
        return CRect(m_rect.left + offset, m_rect.top, m_rect.right, m_rect.bottom);
    };

    if (CField* f = GetField(kLast)) {
        const COLORREF colour = f->m_fValue > f->m_fPreClose   ? rise
                                : f->m_fValue < f->m_fPreClose ? fall
                                                               : flat;
        if (f->m_fValue > 0.001f) {
            CField::DrawStatusBarFloat(pDC, f->m_fValue, cell(kLastOffset), colour, nullptr, nullptr,
                                       f->m_bPrice3Decimal, 0);
        } else if (const CStock* stock = g_MyGetStock(m_lStockID)) {
            CField::DrawStatusBarFloat(pDC, stock->m_fValue[0], cell(kLastOffset), flat, nullptr, nullptr,
                                       stock->IsPrice3Decimal(), 0);
        }
    }
    if (CField* f = GetField(kChange)) {
        CRect rc = cell(kChangeOffset);
        if (f->m_fValue == 0)
            pDC->DrawText("0.00%", -1, &rc, kTextFormat);
        else
            CField::DrawStatusBarFloat(pDC, f->m_fValue, rc, f->m_fValue > 0 ? rise : fall, nullptr, nullptr,
                                       f->m_bPrice3Decimal, 1);
    }
    if (CField* f = GetField(kPercent)) {
        CRect rc = cell(kPercentOffset);
        if (f->m_fValue == 0) {
            pDC->DrawText("0.00%", -1, &rc, kTextFormat);
        } else {
            CString text;
            text.Format("%.2f%%", static_cast<double>(f->m_fValue));
            const COLORREF previous = pDC->SetTextColor(f->m_fValue > 0 ? rise : fall);
            pDC->DrawText(text, &rc, kTextFormat);
            pDC->SetTextColor(previous);
        }
    }
    if (CField* f = GetField(kAmount)) {
        CRect rc = cell(kAmountOffset);
        if (f->m_fValue == 0) {
            pDC->DrawText("0.00", -1, &rc, kTextFormat);
        } else {
            const COLORREF previous = pDC->SetTextColor(flat);
            pDC->DrawText(AmountText(f->m_fValue), &rc, kTextFormat);
            pDC->SetTextColor(previous);
        }
    }
    if (old) pDC->SelectObject(old);
}

void CIndexModule::AddMenu(CMenu* pMenu, CPoint) {
    const char* text = SwitchText(m_lStockID, nullptr);
    if (pMenu && text) pMenu->AppendMenu(MF_STRING, kSwitchCommand, text);
}

int CIndexModule::OnCmdMsg(UINT nID) {
    if (nID != kSwitchCommand) return 1;
    LONG partner = -1;
    if (!SwitchText(m_lStockID, &partner)) return 1;
    SetStockID(partner);
    RequestData();
    if (m_pChildView && ::IsWindow(m_pChildView->m_hWnd)) {
        CDC* dc = m_pChildView->GetDC();
        if (dc) {
            dc->SetBkMode(TRANSPARENT);
            Draw(dc, 1);
            m_pChildView->ReleaseDC(dc);
        }
    }
    return 1;
}

int CIndexModule::GetTip(CPoint, CStringArray&) {
    return 0;
}
