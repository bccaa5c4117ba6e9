#pragma once
// CClockModule: the status-bar module that shows the server clock, and the holder of the
// process-wide date (yyyymmdd) and time (hhmmss) the whole terminal reads.
//
// m_SystemDate and m_SystemTime are plain 32-bit statics: the terminal sets them at start-up
// from the local clock and the quote session overwrites them at every time reply (through the
// sessions' clock hook, installed with the child view's hooks). Several threads touch them, so
// every write and read goes through the atomic helpers below.

#include "src/panelbase/Module.h"

class CClockModule : public CModule {
public:
    CClockModule();
    ~CClockModule() override;

    // CModule overrides
    // Nothing when hidden; the background image tiled over m_rect; with a date >= 1 and a time
    // >= 0 the time "hh:mm:ss" centred in white.
    void Draw(CDC* pDC, int erase) override;
    // With a date > 0: one line "yyyy年m月d日", returns 1; else 0 and no line.
    int GetTip(CPoint pt, CStringArray& lines) override;

    static LONG m_SystemDate;
    static LONG m_SystemTime;

    // Atomic access to the two statics.
    static void SetSystemClock(LONG date, LONG time);
    static LONG SystemDate();
    static LONG SystemTime();
    // "%.2d:%.2d:%.2d" of a time hhmmss.
    static CString TimeText(LONG time);
};

namespace shellhost {
// Makes the quote session's time replies set CClockModule's date and time.
void InstallClockHook();
}  // namespace shellhost
