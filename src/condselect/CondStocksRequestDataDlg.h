#pragma once
// CCondStocksRequestDataDlg: the "刷新数据" dialog (template 407) the selection engine runs
// modally while it brings today's data up to date.
//
// Mode 0 downloads today's 1-minute bars of each stock of m_arrStockIds (request 2115, one stock
// after the other) into the stocks' minute files; mode 2 sends the real-time request (2118) and
// waits for its last page. The progress bar follows; the dialog closes itself when done. It has
// no reply hook of its own: the engine's ProcData calls Data_1Minute, Data_Strategy and Data_RT
// after every reply of the quote socket, and each returns at once unless its slot holds a new
// reply. Destruction cancels both request slots, so late replies are dropped by the socket.

#include "outside/viewkit/MyDialog.h"
#include "platform/afx/Progress.h"
#include "platform/afx/Static.h"
#include "platform/core/Collections.h"

#include <cstddef>
#include <vector>

class CDataSocket;
struct CHisDay;

class CCondStocksRequestDataDlg : public CMyDialog {
public:
    static constexpr UINT IDD = 407;
    static constexpr UINT IDC_LABEL = 1030;
    static constexpr UINT IDC_PROGRESS = 1321;
    static constexpr WORD kMinuteType = 2115;
    // A day has 241 1-minute bars; a reply announcing more is refused.
    static constexpr int kMaxMinuteBars = 241;
    static constexpr const char* kLibraryName = "condselect.dll";

    explicit CCondStocksRequestDataDlg(CWnd* pParent = nullptr);
    ~CCondStocksRequestDataDlg() override;

    INT_PTR DoModal() override;

    void RequestData();
    void RequestData_1Minute(LONG stockId);
    void Data_1Minute();
    void RemoveData_1Minute();
    void RequestData_RT();
    void Data_RT();
    void RemoveData_RT();
    void RequestData_Strategy() {}
    void Data_Strategy() {}
    void RemoveData_Strategy() {}
    void LoadAllStrategy() {}
    void SetProgress(short position, short range);

    // The reply bodies, as the slots hand them over.
    void TakeMinuteReply(const char* body, size_t length);
    void TakeRealTimePage(const char* body, size_t length);
    // The 10-byte body of request 2115 for one stock.
    static std::vector<char> MinuteRequestBody(LONG stockId);
    // Parses a 2115 reply for stockId (price width from the stock's type); false when it is for
    // another stock, flagged empty, holds 0 or more than 241 bars, or is shorter than it says.
    static bool ParseMinuteReply(const char* body, size_t length, LONG stockId, std::vector<CHisDay>& bars);

    CDWordArray m_arrStockIds;
    CStatic m_stLabel;
    CProgressCtrl m_progress;
    DWORD m_dw1MinuteID;
    DWORD m_dwRTDataID;
    int m_nPos = 0;
    LONG m_lCurStockId = -1;
    int m_nMode = 0;

protected:
    // CDialog overrides
    BOOL OnInitDialog() override;
    // Button 1 ("取消") and the automatic close; WM_CLOSE ends the dialog as a cancel.
    void OnOK() override;

private:
    CDataSocket* QuoteSocket() const;
    void Cancel(DWORD dataId);
};
