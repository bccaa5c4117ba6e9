#pragma once
// A grid module over a small stock table, owned by a test view that counts the module's
// repaint requests (message 1124) and its wheel timer.

#include "src/pricegrid/QuoteTableModule.h"

#include "platform/afx/Wnd.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace gridtest {

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kFlash = RGB(0, 0, 128);

class CountingView : public CWnd {
public:
    bool Make();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int updates = 0;  // message 1124
    int timer1 = 0;   // WM_TIMER of timer 1
};

// Stock ids 600000 + i (Shanghai A shares), names "股票i".
CStock* AddStock(LONG id, DWORD type = 0x2);

class GridFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Columns of the module by field id (width 0).
    void Columns(std::initializer_list<short> ids);
    // The system group of mask 0x2 holding stocks 600000 .. 600000 + n - 1 in this order.
    void SystemGroup(int n);
    // A full page (update 0) or an update of those stock ids, each row's values given by
    // value(row, k) for the module's sendable columns.
    std::string ReplyBody(std::initializer_list<LONG> ids, int update, short firstRow,
                          float (*value)(LONG id, int k), short total = 300) const;
    int Sendable() const;

    CountingView view;
    CGridModule grid;
};

}  // namespace gridtest
