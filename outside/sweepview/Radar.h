#pragma once
// The market radar (CRadar, g_MypRadar) and the user alert (CUserRadar, g_MypUserRadar): the
// alert objects the terminal creates and deletes, each with an on flag, a radar dialog that is
// told before every switch, and the request data ids whose replies the quote session hands
// them. What a radar asks the server is its own affair; here SendData and RemoveData change
// its state only, and a reply on one of its ids is counted and noted in its dialog.
//
// The user alert keeps one condition record per stock: a kind (counted from 1), condition
// bits and four thresholds. Bit 0x1 goes with the first threshold (upper price), 0x10 with the
// second (lower price), 0x100 with the third, 0x1000 with the fourth; 0x10000 and 0x100000 have
// none.
//
// Creating either object installs the quote session's hooks for the radars (their replies and
// the server time). Everything runs on the user-interface thread.

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <vector>

class CChildView;

// The window listing a radar's notices. Created on first show, from template kRadarDialog.
class CRadarDlg : public CDialog {
public:
    explicit CRadarDlg(const char* title);
    ~CRadarDlg() override;

    // Told before the radar is switched: 0 it is being turned on, 1 off.
    virtual void NotifySwitch(int nOff);
    // Creates the window when needed and shows it.
    virtual void ShowList();
    // Adds a line to the list (kept while the window does not exist).
    void AddLine(const CString& text);

    BOOL OnInitDialog() override;

    int m_nLastSwitch = -1;  // the last NotifySwitch argument
    std::vector<CString> m_lines;

private:
    CString m_strTitle;
};

class CRadar {
public:
    CRadar();
    virtual ~CRadar();
    CRadar(const CRadar&) = delete;
    CRadar& operator=(const CRadar&) = delete;

    // The child view the radar belongs to; set by InitDialog.
    static CChildView* m_pChildView;

    // Stores the child view and makes the radar dialog object.
    virtual void InitDialog(CChildView* pChildView);
    virtual void SendData();      // the radar's requests are live
    virtual void RemoveData();    // they are withdrawn
    virtual void SetCondition();  // the settings chosen in CRadarSetDiaglog take effect
    virtual void ShowRadarDlg();
    // Replies on m_nQuoteTableID and m_nRequestID.
    virtual void ReceiveQuoteTableData();
    virtual void ReceiveData();
    // The server time (hhmmss) of the last time reply.
    void SetCurTime(LONG lTime) { m_lCurTime = lTime; }

    int m_bOn = 0;
    CRadarDlg* m_pRadarDlg = nullptr;  // owned
    int m_nRequestID;                  // from g_MyGetControlID
    int m_nQuoteTableID;               // from g_MyGetControlID
    LONG m_lCurTime = 0;
    int m_bRequested = 0;               // 1 between SendData and RemoveData
    DWORD m_dwCondition = 0x3F;         // the alert kinds watched (bit i: box i of CRadarSetDiaglog)
    DWORD m_dwPendingCondition = 0x3F;  // chosen in the dialog, in effect after SetCondition
    int m_nReceived = 0;
    int m_nQuoteTableReceived = 0;
};

// One stock's alert conditions.
struct UserRadarCondition {
    LONG lStockID = 0;
    BYTE nKind = 0;  // counted from 1
    int nBits = 0;
    float fValue[4] = {0, 0, 0, 0};
};

class CUserRadar {
public:
    static constexpr int kSwitchBits[6] = {0x1, 0x10, 0x100, 0x1000, 0x10000, 0x100000};

    CUserRadar();
    virtual ~CUserRadar();
    CUserRadar(const CUserRadar&) = delete;
    CUserRadar& operator=(const CUserRadar&) = delete;

    static CChildView* m_pChildView;

    virtual void InitDialog(CChildView* pChildView);
    virtual void SendData();
    virtual void RemoveData();
    // The condition list as edited takes effect.
    virtual void UpdateCondition();
    virtual void ShowRadarDlg();
    // A reply on m_nRequestID, with the server time (hhmmss).
    virtual void ReceiveData(LONG lTime);

    // The upper (bit 0x1) and lower (bit 0x10) price thresholds of a stock; 0 for a bit not set.
    // Non-zero when the stock has either.
    int GetUpDownPric(LONG lStockID, float* pUpper, float* pLower) const;

    int m_bOn = 0;
    CRadarDlg* m_pRadarDlg = nullptr;  // owned
    int m_nRequestID;                  // from g_MyGetControlID
    int m_bRequested = 0;
    std::vector<UserRadarCondition> m_arrCondition;
    size_t m_nActiveConditions = 0;  // records in effect since the last UpdateCondition
    LONG m_lLastTime = 0;            // the time given with the last reply
    int m_nReceived = 0;
};

namespace sweepview {
// The radars' entries of the quote session's hooks (replies on their ids, the server time).
void InstallSessionHooks();
}  // namespace sweepview
