#pragma once
// The market radar (CRadar, g_MypRadar) and the user alert (CUserRadar, g_MypUserRadar): the
// alert objects the terminal creates and deletes, each with an on flag, a list window that is
// told before every switch, and the request data ids whose replies the quote session hands
// them.
//
// The market radar watches every Shanghai and Shenzhen A share through the market's live table
// (datalink::MarketValuesFeed on its quote-table id, kept live by the server's pushes) and finds
// the moves of the kinds chosen in its settings dialog with the market's move rules
// (datalink::MoveRules): 大笔买入, 大笔卖出, 快速拉升, 快速下跌, 封涨停板, 封跌停板. The user alert
// keeps one condition record per stock (UserAlertRules.h), watches the stocks that have one
// through the live table of their markets (on its request id) and notices each condition met;
// a new alert shows its list window without taking the keyboard.
//
// Both keep their switch and their settings in the user's settings file (RadarSettings.h): read
// by InitDialog, written whenever they change (a switch, a setting confirmed). Creating either
// object installs the quote session's hooks for the radars (their replies and the server time).
// Everything runs on the user-interface thread.

#include "outside/sweepview/RadarNotices.h"
#include "outside/sweepview/RadarSettings.h"
#include "outside/sweepview/UserAlertRules.h"
#include "outside/tablectl/DataGrid.h"

#include "src/datalink/MarketMoves.h"
#include "src/datalink/MarketValuesFeed.h"

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <vector>

class CChildView;
class CClientSocket;

// The window listing a radar's notices, newest first: time, code, name, what was noticed and its
// figure, in the colours of a rise or a fall; a note in their place while there are none. A
// double-click (or Enter) on a row opens the stock's chart; the buttons below post the radar's
// settings and switch commands to the child view, or clear the list. It is made from template
// kRadarDialog on its first show, owned by the main window, at the lower right of the main
// window's client area; closing it hides it.
class CRadarDlg : public CDialog {
public:
    // settingsCommand and switchCommand: the child view's commands of the 设置 and 打开/关闭
    // buttons (0: no button).
    explicit CRadarDlg(const char* title, UINT settingsCommand = 0, UINT switchCommand = 0);
    ~CRadarDlg() override;

    // Told before the radar is switched: 0 it is being turned on, 1 off.
    virtual void NotifySwitch(int nOff);
    // Creates the window when needed and shows it, active.
    virtual void ShowList();
    // Creates the window when needed and shows it without taking the keyboard (a new alert);
    // nothing when it is shown already.
    void ShowQuietly();
    void AddNotices(const std::vector<sweepview::RadarNotice>& notices);
    void ClearNotices();
    const sweepview::RadarNotices& Notices() const { return m_notices; }
    // Reads the radar's state again (the note, the switch button's caption) and repaints.
    void Refresh();
    // Opens the stock of a row, as a double-click does: the child view shows its chart.
    void OpenRow(int row);
    // The note shown while the list is empty.
    CString ShownNote() const { return m_fnNote ? m_fnNote() : CString(); }

    // What the radar tells the window: whether it is on, and the note while the list is empty.
    std::function<bool()> m_fnOn;
    std::function<CString()> m_fnNote;
    int m_nLastSwitch = -1;  // the last NotifySwitch argument
    // Set before the window is made: the switch button's "打开"/"关闭" is followed by this name,
    // and the title of the column saying what was noticed.
    CString m_strSwitchName;
    CString m_strWhatTitle = "异动";
    CDataGrid m_grid;

    BOOL OnInitDialog() override;
    // Enter opens the current row's stock; Escape hides the window.
    void OnOK() override;
    void OnCancel() override;

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Creates the window (owned by the main window, placed by it); false when it cannot be made.
    bool Make();
    void Layout(int cx, int cy);
    // The list's rows again from the notices.
    void Refill();
    // Posts a command to the child view.
    void PostToChildView(UINT message, WPARAM wParam) const;

    CString m_strTitle;
    CFont m_font;  // the list's, the note's and the count's
    UINT m_nSettingsCommand;
    UINT m_nSwitchCommand;
    sweepview::RadarNotices m_notices;
    CRect m_rcList;  // where the list or its note is
};

class CRadar {
public:
    // The kinds of the settings dialog's boxes, in order (bit i of the condition: box i).
    static constexpr int kKindCount = 6;
    static const char* KindText(int index);

    CRadar();
    virtual ~CRadar();
    CRadar(const CRadar&) = delete;
    CRadar& operator=(const CRadar&) = delete;

    // The child view the radar belongs to; set by InitDialog.
    static CChildView* m_pChildView;

    // Stores the child view, makes the list window object and reads the saved switch and kinds;
    // a radar that was on asks at once when the quote session is connected.
    virtual void InitDialog(CChildView* pChildView);
    // Asks the server for the market's live table (nothing without a connected session).
    virtual void SendData();
    // Withdraws the request; the moves seen so far stay listed.
    virtual void RemoveData();
    // The settings chosen in CRadarSetDiaglog take effect.
    virtual void SetCondition();
    virtual void ShowRadarDlg();
    // Replies on m_nQuoteTableID (the live table's pages and pushes) and m_nRequestID.
    virtual void ReceiveQuoteTableData();
    virtual void ReceiveData();
    // The server time (hhmmss) of the last time reply.
    void SetCurTime(LONG lTime) { m_lCurTime = lTime; }
    // The note of the list while it is empty.
    CString EmptyNote() const;
    // The market's live table as the radar holds it.
    const datalink::MarketValuesFeed& Feed() const { return m_feed; }

    int m_bOn = 0;
    CRadarDlg* m_pRadarDlg = nullptr;  // owned
    int m_nRequestID;                  // from g_MyGetControlID
    int m_nQuoteTableID;               // the live table's data id
    LONG m_lCurTime = 0;
    int m_bRequested = 0;               // 1 while the live table is asked for
    DWORD m_dwCondition = 0x3F;         // the alert kinds watched (bit i: box i of CRadarSetDiaglog)
    DWORD m_dwPendingCondition = 0x3F;  // chosen in the dialog, in effect after SetCondition
    int m_nReceived = 0;
    int m_nQuoteTableReceived = 0;

private:
    // Writes the switch and the kinds when they differ from what the settings file holds (only
    // once InitDialog has read it).
    void KeepSettings();

    datalink::MarketValuesFeed m_feed;
    datalink::MoveRules m_rules;
    std::vector<datalink::MoveEvent> m_events;
    bool m_bSettingsRead = false;
    sweepview::MarketRadarSettings m_saved;
};

class CUserRadar {
public:
    static constexpr int kSwitchBits[6] = {0x1, 0x10, 0x100, 0x1000, 0x10000, 0x100000};

    CUserRadar();
    virtual ~CUserRadar();
    CUserRadar(const CUserRadar&) = delete;
    CUserRadar& operator=(const CUserRadar&) = delete;

    static CChildView* m_pChildView;

    // Stores the child view, makes the list window object and reads the saved switch and
    // conditions (which then take effect); an alert that was on asks at once when the quote
    // session is connected.
    virtual void InitDialog(CChildView* pChildView);
    // Asks for the live table of the markets of the stocks with conditions (withdraws it when
    // none has one; nothing without a connected session).
    virtual void SendData();
    virtual void RemoveData();
    // The condition list as edited takes effect (and is written to the settings).
    virtual void UpdateCondition();
    virtual void ShowRadarDlg();
    // A reply on m_nRequestID, with the server time (hhmmss).
    virtual void ReceiveData(LONG lTime);
    // The note of the list while it is empty.
    CString EmptyNote() const;
    // The live table of the watched stocks' markets as the alert holds it.
    const datalink::MarketValuesFeed& Feed() const { return m_feed; }

    // The upper (bit 0x1) and lower (bit 0x10) price thresholds of a stock; 0 for a bit not set.
    // Non-zero when the stock has either.
    int GetUpDownPric(LONG lStockID, float* pUpper, float* pLower) const;

    int m_bOn = 0;
    CRadarDlg* m_pRadarDlg = nullptr;  // owned
    int m_nRequestID;                  // the live table's data id
    int m_bRequested = 0;
    std::vector<UserRadarCondition> m_arrCondition;
    size_t m_nActiveConditions = 0;  // records in effect since the last UpdateCondition
    LONG m_lLastTime = 0;            // the time given with the last reply
    int m_nReceived = 0;

private:
    // The stock-type bits of the stocks whose conditions are in effect.
    DWORD WatchedMask() const;
    const UserRadarCondition* ActiveCondition(LONG lStockID) const;
    void KeepSettings();

    datalink::MarketValuesFeed m_feed;
    sweepview::UserAlertRules m_rules;
    std::vector<UserRadarCondition> m_active;  // the conditions in effect
    bool m_bSettingsRead = false;
    sweepview::UserAlertSettings m_saved;
};

namespace sweepview {
// The radars' entries of the quote session's hooks (replies on their ids, the server time).
void InstallSessionHooks();
}  // namespace sweepview
