/*
 * Fetches data one reply at a time behind a modal progress bar. Opening the dialog calls
 * RequestData, which, depending on m_nMode, asks for the bars of one stock or sends the single
 * real-time request. A Data_ method takes each reply from its slot and hands the body to the
 * matching Take method; the minute path then calls RequestData again, while the real-time path
 * waits for further pages. Both paths finish in OnOK. m_nMode and m_arrStockIds must be set before
 * DoModal, since the first request goes out during initialisation.
 */
#include "src/condselect/CondStocksRequestDataDlg.h"

#include "src/condselect/CondStocks.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/SessionLinks.h"
#include "src/datalink/ValuesByFields.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Progress.h"
#include "platform/controls/Static.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include <cstring>
#include <string_view>

namespace {

HINSTANCE RegisterTemplate() {
    using platform::ui::AddDialogItem;
    using platform::ui::DlgRect;
    HINSTANCE library = platform::ui::ResourceLibrary(CCondStocksRequestDataDlg::kLibraryName);
    platform::ui::DialogTemplate t = platform::ui::DialogFrame("刷新数据", 210, 46);
    // The button carries IDOK, so a click takes the same OnOK path as the automatic close.
    AddDialogItem(t, "Button", IDOK, "取消", DlgRect(153, 23, 50, 14),
                  WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    AddDialogItem(t, "Static", CCondStocksRequestDataDlg::IDC_LABEL, "正在刷新当天分时图数据",
                  DlgRect(7, 9, 136, 8), WS_VISIBLE | SS_LEFT);
    AddDialogItem(t, "msctls_progress32", CCondStocksRequestDataDlg::IDC_PROGRESS, "",
                  DlgRect(7, 22, 135, 15), WS_VISIBLE | WS_BORDER);
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CCondStocksRequestDataDlg::IDD), t);
    return library;
}

// The function-local static makes the first dialog register the template and later ones skip it.
void RegisterOnce() {
    [[maybe_unused]] static const HINSTANCE library = RegisterTemplate();
}

// Where the dialog stores the fourteen real-time values: field 61 takes the thirteenth value
// and then the fourteenth.
const int16_t kDialogStoreFields[condselect::kRealTimeFieldCount] = {1,  3,  4,  2,  5,  6,  71,
                                                                     67, 51, 66, 63, 70, 61, 61};

}  // namespace

// Each kind of request gets an id of its own, so minute and real-time replies land in separate
// slots.
CCondStocksRequestDataDlg::CCondStocksRequestDataDlg(CWnd* pParent)
    : CMyDialog(IDD, pParent),
      m_dw1MinuteID(static_cast<DWORD>(g_MyGetControlID())),
      m_dwRTDataID(static_cast<DWORD>(g_MyGetControlID())) {
    RegisterOnce();
}

CCondStocksRequestDataDlg::~CCondStocksRequestDataDlg() {
    RemoveData_1Minute();
    RemoveData_Strategy();
    RemoveData_RT();
}

INT_PTR CCondStocksRequestDataDlg::DoModal() {
    // IDD is only a number, so the library scope has to last until the base call, which runs the
    // whole modal loop, has returned.
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    return CMyDialog::DoModal();
}

CDataSocket* CCondStocksRequestDataDlg::QuoteSocket() const {
    // The quote session of the child view, through its session link.
    datalink::ChildViewLink* link = datalink::ChildViewOf(g_MyChildView);
    return link ? link->GetDataSocket() : nullptr;
}

BOOL CCondStocksRequestDataDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_stLabel.SubclassDlgItem(IDC_LABEL, this);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    // Comes after the subclassing because it may move the progress bar at once. With an empty
    // stock list in minute mode it closes the dialog from here.
    RequestData();
    return FALSE;
}

void CCondStocksRequestDataDlg::OnOK() {
    CMyDialog::OnOK();
}

// One step of the minute chain. With three stocks, the calls made at opening and after the first
// two replies send requests for positions 0, 1 and 2; the call after the third reply finds m_nPos
// at 3 and closes. Any mode other than 2 takes this path.
void CCondStocksRequestDataDlg::RequestData() {
    if (m_nMode == 2) {
        RequestData_RT();
        return;
    }
    if (m_nPos < 0 || m_nPos >= m_arrStockIds.GetSize()) {
        OnOK();
        return;
    }
    // Kept because m_nPos has already moved on when the reply comes, and the reply is checked and
    // filed under this id.
    m_lCurStockId = static_cast<LONG>(m_arrStockIds[m_nPos]);
    RequestData_1Minute(m_lCurStockId);
    ++m_nPos;
    // Counts requests sent, not replies: with four stocks the bar shows 1 of 4 while the first is
    // still pending.
    SetProgress(static_cast<short>(m_nPos), static_cast<short>(m_arrStockIds.GetSize()));
}

std::vector<char> CCondStocksRequestDataDlg::MinuteRequestBody(LONG stockId) {
    std::vector<char> body(10, 0);
    const int32_t start = 0;
    const int16_t mode = 0;
    // Each call returns the bytes it wrote, so the fields start at 0, 4 and 8 and fill the ten
    // bytes exactly.
    int at = g_MyInt2Buf(body.data(), &stockId, 4);
    at += g_MyInt2Buf(body.data() + at, &start, 4);
    g_MyInt2Buf(body.data() + at, &mode, 2);
    return body;
}

void CCondStocksRequestDataDlg::RequestData_1Minute(LONG stockId) {
    CDataSocket* socket = QuoteSocket();
    const std::vector<char> body = MinuteRequestBody(stockId);
    // Every stock reuses the same id, so the slot is prepared again before each send.
    datalink::SendBody(socket, datalink::PrepareSlot(socket, m_dw1MinuteID, kMinuteType), m_dw1MinuteID,
                       body.data(), body.size());
}

// Reads a big-endian header of 13 bytes (id 4, date 4, flag 1, value 2, count 2) and then the
// bars. The date and the value are read only to get past them. The count is checked before any bar
// is read, and bars is empty whenever the result is false.
bool CCondStocksRequestDataDlg::ParseMinuteReply(const char* body, size_t length, LONG stockId,
                                                 std::vector<CHisDay>& bars) {
    bars.clear();
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    int32_t id = 0, date = 0;
    uint8_t flag = 0;
    int16_t value = 0, n = 0;
    if (!r.I32(id) || id != stockId) return false;
    if (!r.I32(date) || !r.U8(flag) || flag == 1) return false;
    if (!r.I16(value) || !r.I16(n) || n <= 0 || n > kMaxMinuteBars) return false;
    const bool shortPrices = stockdb::HasShortWirePrices(g_MyGetStock(stockId));
    if (!stockdb::ReadWireBars(r, shortPrices, static_cast<size_t>(n), bars)) {
        TRACE("condselect: 2115 reply announces %d bars, holds %zu bytes\n", n, length);
        bars.clear();
        return false;
    }
    return true;
}

// A refused reply leaves the stock's minute file untouched, and neither that nor a failed write
// ends the chain: the next stock is requested either way.
void CCondStocksRequestDataDlg::TakeMinuteReply(const char* body, size_t length) {
    std::vector<CHisDay> bars;
    if (ParseMinuteReply(body, length, m_lCurStockId, bars)) {
        if (const CStock* stock = g_MyGetStock(m_lCurStockId)) {
            // The file holds the plain memory image of the CHisDay array, so changing that struct
            // changes the file format. The view only points into bars, which must stay unchanged
            // until the write is done.
            const std::string_view bytes(reinterpret_cast<const char*>(bars.data()),
                                         bars.size() * sizeof(CHisDay));
            if (!stockdb::detail::ReplaceFileBytes(stock->GetMinuteFilePath().GetString(), bytes))
                TRACE("condselect: minute file of %d not written\n", m_lCurStockId);
        }
    }
    // Has to come last: it overwrites m_lCurStockId and prepares the slot that body came from.
    RequestData();
}

void CCondStocksRequestDataDlg::Data_1Minute() {
    if (CCommData* slot = datalink::TakeReply(QuoteSocket(), m_dw1MinuteID))
        TakeMinuteReply(slot->m_pRecvBuf, slot->m_nRecvLen);
}

void CCondStocksRequestDataDlg::RequestData_RT() {
    datalink::SendRequest(QuoteSocket(), m_dwRTDataID, datalink::kValuesByFieldsType,
                          condselect::RealTimeRequestBody());
}

// The bar shows where this page ends: first 200 with count 100 of total 3000 gives 300 of 3000. A
// page the reader refuses changes neither the bar nor the dialog.
void CCondStocksRequestDataDlg::TakeRealTimePage(const char* body, size_t length) {
    const auto page =
        datalink::ReadValuesByFieldsReply(body, length, kDialogStoreFields, condselect::kRealTimeFieldCount);
    if (!page) return;
    m_nPos = page->first + page->count;
    SetProgress(static_cast<short>(m_nPos), static_cast<short>(page->total));
    if (page->last()) OnOK();
}

void CCondStocksRequestDataDlg::Data_RT() {
    if (CCommData* slot = datalink::TakeReply(QuoteSocket(), m_dwRTDataID))
        TakeRealTimePage(slot->m_pRecvBuf, slot->m_nRecvLen);
}

void CCondStocksRequestDataDlg::Cancel(DWORD dataId) {
    datalink::CancelRequest(QuoteSocket(), dataId);
}

void CCondStocksRequestDataDlg::RemoveData_1Minute() {
    Cancel(m_dw1MinuteID);
}

void CCondStocksRequestDataDlg::RemoveData_RT() {
    Cancel(m_dwRTDataID);
}

void CCondStocksRequestDataDlg::SetProgress(short position, short range) {
    // The request and reply methods can run without a window, in which case there is no bar to
    // update.
    if (!m_progress.GetSafeHwnd()) return;
    // The range goes first because the control clips a position to the range it currently has.
    m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, range));
    m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
