// Controls that hold a position in a range: progress bars, spin buttons with a buddy, sliders
// and scroll-bar controls, operated with the mouse and keyboard.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/Edit.h"
#include "platform/afx/Progress.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/Slider.h"
#include "platform/afx/Spin.h"
#include "platform/controls/ScrollBar.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;
using uitest::TextOf;

namespace {

class RangeTest : public ControlTest {};

TEST_F(RangeTest, ProgressKeepsItsPositionInRangeAndSteps) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 30}, &host, 100));
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    bar.SetRange32(0, 240);
    EXPECT_EQ(bar.SetPos(300), 0);
    EXPECT_EQ(bar.GetPos(), 240) << "clamped to the range";
    bar.SetPos(235);
    bar.SetStep(10);
    EXPECT_EQ(bar.StepIt(), 235);
    EXPECT_EQ(bar.GetPos(), 5) << "stepping past the end starts over, as Windows does";
    bar.OffsetPos(-20);
    EXPECT_EQ(bar.GetPos(), 0);
    // Half filled: the left half has the bar colour, the right half the track.
    bar.SetBarColor(RGB(255, 0, 0));
    bar.SetPos(120);
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, POINT{50, 10}), RGB(255, 0, 0));
    EXPECT_NE(hl::ClientPixel(bar.m_hWnd, POINT{150, 10}), RGB(255, 0, 0));
}

TEST_F(RangeTest, SpinWithBuddyStepsAndAsksTheParent) {
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_NUMBER,
                              RECT{10, 10, 110, 32}, &host, 200));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                            RECT{0, 0, 16, 22}, &host, 201));
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), edit.m_hWnd);
    CRect er, sr;
    edit.GetWindowRect(&er);
    spin.GetWindowRect(&sr);
    EXPECT_EQ(sr.left, er.right) << "the spin sits at the buddy's right edge";
    spin.SetRange32(1, 1200);
    spin.SetPos32(998);
    EXPECT_EQ(TextOf(edit.m_hWnd), "998");
    host.Clear();
    CRect client;
    spin.GetClientRect(&client);
    POINT up{client.Width() / 2, 2};
    ClickControl(spin.m_hWnd, up);
    ClickControl(spin.m_hWnd, up);
    ClickControl(spin.m_hWnd, up);
    EXPECT_EQ(spin.GetPos32(), 1001);
    EXPECT_EQ(TextOf(edit.m_hWnd), "1,001") << "thousands separators unless UDS_NOTHOUSANDS";
    EXPECT_EQ(host.Count(201, WM_NOTIFY, UDN_DELTAPOS), 3);
    EXPECT_EQ(host.Count(201, WM_VSCROLL, SB_THUMBPOSITION), 3);
    EXPECT_EQ(host.Count(201, WM_VSCROLL, SB_ENDSCROLL), 3);
    // The buddy's Down key steps too; a typed value is read back before stepping.
    ::SetFocus(edit.m_hWnd);
    ::SetWindowText(edit.m_hWnd, "7");
    Press(VK_DOWN);
    EXPECT_EQ(spin.GetPos32(), 6);
    // At the bottom the position stays; with UDS_WRAP it would start over.
    spin.SetPos32(1);
    Press(VK_DOWN);
    EXPECT_EQ(spin.GetPos32(), 1);
    spin.ModifyStyle(0, UDS_WRAP);
    Press(VK_DOWN);
    EXPECT_EQ(spin.GetPos32(), 1200);
    // A text that is no number shows in GetPos's high word.
    ::SetWindowText(edit.m_hWnd, "");
    EXPECT_NE(HIWORD(spin.GetPos()), 0);
}

class VetoingHost : public uitest::HostWnd {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm->hdr.code == UDN_DELTAPOS && nm->iPos + nm->iDelta > 5) {
            *pResult = 1;  // refuse
            return TRUE;
        }
        return uitest::HostWnd::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(RangeTest, SpinChangeRefusedByTheParent) {
    VetoingHost parent;
    ASSERT_TRUE(parent.CreateHost(RECT{300, 300, 600, 500}));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 40}, &parent, 300));
    spin.SetRange(0, 10);
    spin.SetPos(5);
    ClickControl(spin.m_hWnd, POINT{10, 3});
    EXPECT_EQ(LOWORD(spin.GetPos()), 5);
    ClickControl(spin.m_hWnd, POINT{10, 27});
    EXPECT_EQ(LOWORD(spin.GetPos()), 4);
    parent.DestroyWindow();
}

TEST_F(RangeTest, SliderDragsPagesAndKeys) {
    CSliderCtrl slider;
    ASSERT_TRUE(
        slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | WS_TABSTOP, RECT{10, 50, 270, 80}, &host, 400));
    slider.SetRange(0, 240);
    slider.SetTicFreq(10);
    EXPECT_EQ(slider.GetPageSize(), 48);
    EXPECT_EQ(slider.GetNumTics(), 25u);
    slider.SetPos(0);
    host.Clear();
    // Drag the thumb to the channel's middle.
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    POINT from = hl::ClientToScreenPt(slider.m_hWnd, thumb.CenterPoint());
    POINT to =
        hl::ClientToScreenPt(slider.m_hWnd, POINT{(channel.left + channel.right) / 2, thumb.CenterPoint().y});
    hl::MouseDown(from);
    hl::MouseMove(to);
    hl::MouseUp(to);
    hl::PumpPending();
    EXPECT_EQ(slider.GetPos(), 120);
    std::vector<UINT> codes = host.Codes(400, WM_HSCROLL);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[codes.size() - 3], TB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], TB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), TB_ENDTRACK);
    EXPECT_EQ(host.Count(400, WM_NOTIFY, NM_RELEASEDCAPTURE), 1);
    // A click on the channel right of the thumb pages toward it.
    host.Clear();
    ClickControl(slider.m_hWnd, POINT{channel.right - 2, thumb.CenterPoint().y});
    EXPECT_EQ(slider.GetPos(), 168);
    EXPECT_EQ(host.Codes(400, WM_HSCROLL), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
    // Keys.
    host.Clear();
    Press(VK_LEFT);
    EXPECT_EQ(slider.GetPos(), 167);
    Press(VK_END);
    EXPECT_EQ(slider.GetPos(), 240);
    Press(VK_PRIOR);
    EXPECT_EQ(slider.GetPos(), 192);
    EXPECT_EQ(host.Codes(400, WM_HSCROLL),
              (std::vector<UINT>{TB_LINEUP, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK}));
}

TEST_F(RangeTest, ScrollBarControlLeavesThePositionToItsParent) {
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{300, 10, 317, 210}, &host, 500));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 0};
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    bar.SetScrollPos(200);
    EXPECT_EQ(bar.GetScrollPos(), 90) << "clamped to the last page";
    host.Clear();
    ClickControl(bar.m_hWnd, POINT{8, 5});  // the up arrow
    EXPECT_EQ(bar.GetScrollPos(), 90) << "the bar itself does not move";
    ASSERT_EQ(host.Codes(500, WM_VSCROLL), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(host.notes[0].from, bar.m_hWnd);
    // Dragging the thumb reports the tracked positions, then the final one.
    bar.SetScrollPos(0);
    hl::PumpPending();
    host.Clear();
    POINT thumb = hl::ClientToScreenPt(bar.m_hWnd, POINT{8, 17 + 5});
    hl::MouseDown(thumb);
    hl::MouseMove(POINT{thumb.x, thumb.y + 60});
    hl::MouseUp(POINT{thumb.x, thumb.y + 60});
    hl::PumpPending();
    std::vector<UINT> codes = host.Codes(500, WM_VSCROLL);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    int finalPos = host.notes[host.notes.size() - 2].pos;
    EXPECT_GT(finalPos, 25);
    EXPECT_LT(finalPos, 45);
    SCROLLINFO track{sizeof track, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&track, SIF_TRACKPOS);
    EXPECT_EQ(track.nTrackPos, finalPos);
}

TEST_F(RangeTest, ThumbMessagesGiveTheirPositionInTheHighWordAndTheBarWidensIt) {
    // A window's own bar of each range; the high word holds the low 16 bits of the position.
    const struct {
        const char* name;
        int max, pos, word, expected;
    } cases[] = {
        {"small range", 1000, 700, 40, 40},
        {"word as is", 65535, 0, 65000, 65000},
        {"above 16 bits, near the position", 200000, 130000, 140000 & 0xFFFF, 140000},
        {"above 16 bits, backwards over a wrap", 200000, 131100, 131000 & 0xFFFF, 131000},
        {"above 16 bits, from the top", 200000, 0, 30000, 30000},
        {"kept in the range", 70000, 69000, 5000, 70000},
    };
    for (const auto& c : cases) {
        HWND w = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100,
                                  host.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_TRUE(w);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, c.max, 0, c.pos, 0};
        ::SetScrollInfo(w, SB_VERT, &si, FALSE);
        EXPECT_EQ(platform::ui::ThumbPosition(w, SB_VERT, MAKEWPARAM(SB_THUMBTRACK, c.word)), c.expected)
            << c.name;
        ::DestroyWindow(w);
    }
}

}  // namespace
