#pragma once
// CDlgPlayStock: the small "分时回放" dialog that steers the replay of a trading day. It only
// sends window messages to its owner (the main quote page, which runs the replay clock) and
// shows the replay time the owner reports back:
//
//   to the owner (wParam 0): 2035 play, 2037 one step back, 2038 one step on, 2039 stop,
//     2040 to 09:30:00, 2041 to 15:00:00, 2044 go to lParam (hhmmss), 3055 the step (seconds
//     of market time, lParam), 3058 end the replay.
//   from the owner: 22035 moves the slider to lParam (hhmmss), 22054 shows lParam in the time
//     picker (and from 15:00 on stops the replay first).
//
// The slider counts the trading minutes of the day (0-240: 09:30-11:30, then 13:00-15:00);
// the speed edit takes 1 to 600. The terminal runs it modally, it can also run modeless
// (Create); Enter does not close it, Escape and the close box end the replay.

#include "outside/deskcore/BeautifulDialog.h"
#include "outside/deskcore/XPButton.h"

#include "platform/controls/OleDateTime.h"
#include "platform/gdi/GdiClasses.h"

class CDlgPlayStock : public CBeautifulDialog {
public:
    static constexpr UINT IDD = 264;
    // Messages to the owner.
    static constexpr UINT kStartPlay = 2035;
    static constexpr UINT kQuickBack = 2037;
    static constexpr UINT kQuickForward = 2038;
    static constexpr UINT kStop = 2039;
    static constexpr UINT kHome = 2040;
    static constexpr UINT kEnd = 2041;
    static constexpr UINT kGotoTime = 2044;
    static constexpr UINT kSetStep = 3055;
    static constexpr UINT kKillTimer = 3058;
    // Further replay commands the owner takes (the dialog itself does not send them).
    static constexpr UINT kReplayBack = 2036;
    static constexpr UINT kStepForward = 2042;
    static constexpr UINT kReset = 2043;
    // Messages from the owner.
    static constexpr UINT kSetPlayPos = 22035;
    static constexpr UINT kSetPlayTime = 22054;
    // Controls.
    static constexpr UINT kSlider = 1245;
    static constexpr UINT kSpeedEdit = 1008;
    static constexpr UINT kSpin = 1006;
    static constexpr UINT kTimePicker = 1243;
    static constexpr UINT kPause = 799;
    static constexpr UINT kPlay = 800;
    static constexpr UINT kRestart = 801;
    static constexpr UINT kBack = 802;
    static constexpr UINT kForward = 803;
    static constexpr UINT kToEnd = 804;
    static constexpr UINT kExit = 805;

    explicit CDlgPlayStock(CWnd* owner);
    ~CDlgPlayStock() override;

    // Modeless, with the owner as parent.
    BOOL Create();
    INT_PTR DoModal() override;

    // The slider position of a time (hhmmss) and the time (hhmmss) of a slider position.
    static int TimeToSliderPos(LONG hhmmss);
    static LONG SliderPosToTime(int pos);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;

    CWnd* m_pOwnerWnd;
    int m_nSliderPos = 0;
    COleDateTime m_PlayTime;
    int m_nSpeed = 10;
    CmyXPButton m_Buttons[6];  // play, pause, restart, back, forward, end
    CBitmap m_Faces[6];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnSetPlayPos(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetPlayTime(WPARAM wParam, LPARAM lParam);
    void OnBackButton();
    void OnForwardButton();
    void OnToEndButton();
    void OnExitButton();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnClose() override;

private:
    void Send(UINT message, LPARAM lParam = 0);
    void OnButtonPlay();
    void OnStart();
    void OnButtonGotoCurrentTime();
    void OnButtonApply();
    void OnChangeTimerTime();
    void RestoreState();
    void ShowPlaying(bool playing);
    int ReadSpeed();
    CFont m_staticFont;  // bold 12-pixel 宋体 of the static texts
    bool m_bChanging = false;
};
