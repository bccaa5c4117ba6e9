// The helpers views and controls share: the client paint (WM_PAINT through a memory context,
// WM_PRINTCLIENT into the caller's), owner-draw reflection to the control's object, and the
// responder slots tests answer modal things through.
#include "UiTestSupport.h"

#include "platform/user/BufferedPaint.h"
#include "platform/user/PaintRecording.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/OwnerDraw.h"
#include "platform/controls/TestResponder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

class ViewHelpersTest : public UiTest {};

constexpr COLORREF kViewHelpersTestRed = RGB(220, 0, 0), kViewHelpersTestBlue = RGB(0, 0, 200),
                   kViewHelpersTestGreen = RGB(0, 160, 0), kYellow = RGB(230, 230, 0);

// A raw window procedure painting through PaintClient: the erase fills the client area with
// `erase`; the painter fills `rect` with `color` and reports what it was given.
struct Painted {
    COLORREF erase = kViewHelpersTestBlue;
    COLORREF color = kViewHelpersTestRed;
    RECT rect{10, 10, 30, 30};
    std::vector<RECT> areas;
    std::vector<HWND> dcWindows;  // WindowFromDC of the context the painter got

    void Attach(HWND hwnd) {
        Log::Get().SetHandler(
            hwnd, [this](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                if (msg == WM_ERASEBKGND) {
                    RECT client{};
                    ::GetClientRect(h, &client);
                    platform::ui::FillSolid(reinterpret_cast<HDC>(wParam), client, erase);
                    return 1;
                }
                if (msg != WM_PAINT && msg != WM_PRINTCLIENT) return std::nullopt;
                return platform::ui::PaintClient(h, msg, wParam, [this](HDC dc, const RECT& area) {
                    areas.push_back(area);
                    dcWindows.push_back(::WindowFromDC(dc));
                    HBRUSH brush = ::CreateSolidBrush(color);
                    ::FillRect(dc, &rect, brush);
                    ::DeleteObject(brush);
                });
            });
    }
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ViewHelpersTest, PaintGoesThroughAMemoryContextOverTheUpdateRectangle) {
    HWND top = CreateTop(RECT{0, 0, 200, 160}, WS_POPUP | WS_VISIBLE);
    Painted p;
    p.Attach(top);
    ::InvalidateRect(top, nullptr, TRUE);
    ::UpdateWindow(top);
    RECT client{};
    ::GetClientRect(top, &client);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_TRUE(Same(p.areas[0], client));
    EXPECT_EQ(p.dcWindows[0], nullptr);  // a memory context, not the window's
    EXPECT_EQ(hl::ClientPixel(top, POINT{20, 20}), kViewHelpersTestRed);
    EXPECT_EQ(hl::ClientPixel(top, POINT{29, 29}),
              kViewHelpersTestRed);  // client coordinates, right edge excluded
    EXPECT_EQ(hl::ClientPixel(top, POINT{30, 30}), kViewHelpersTestBlue);

    // A part of the window: what the painter leaves alone shows the erased background, and
    // what it draws beyond the update rectangle never reaches the window.
    p.erase = kViewHelpersTestGreen;
    p.color = kYellow;
    p.rect = RECT{120, 120, 160, 160};
    const RECT part{100, 100, 140, 140};
    ::InvalidateRect(top, &part, TRUE);
    ::UpdateWindow(top);
    ASSERT_EQ(p.areas.size(), 2u);
    EXPECT_TRUE(Same(p.areas[1], part));
    struct Case {
        POINT at;
        COLORREF color;
    };
    const Case cases[] = {
        {{110, 110}, kViewHelpersTestGreen},  // erased, not painted
        {{130, 130}, kYellow},                // painted inside the update rectangle
        {{139, 139}, kYellow},
        {{140, 140}, kViewHelpersTestBlue},  // painted, but outside it
        {{150, 125}, kViewHelpersTestBlue},
        {{20, 20}, kViewHelpersTestRed},  // the first paint, untouched
        {{99, 99}, kViewHelpersTestBlue},
    };
    for (const Case& c : cases) EXPECT_EQ(hl::ClientPixel(top, c.at), c.color) << c.at.x << "," << c.at.y;

    // A paint message with nothing to update still runs the painter (its side effects, such as
    // layout or custom-draw notices, happen as with a plain BeginPaint) and draws nothing.
    ::SendMessage(top, WM_PAINT, 0, 0);
    ASSERT_EQ(p.areas.size(), 3u);
    EXPECT_TRUE(::IsRectEmpty(&p.areas[2]));
    EXPECT_EQ(hl::ClientPixel(top, POINT{20, 20}), kViewHelpersTestRed);
    ::DestroyWindow(top);
}

TEST_F(ViewHelpersTest, ARecordedWindowSeesThePaintersOwnCallsWhereTheyLand) {
    // A child window painting through the memory context: its recording holds the painter's
    // own calls at the window's coordinates, whatever part of it is updated (the memory
    // context's origin follows the update rectangle), and not merely the copy to the window.
    HWND top = CreateTop(RECT{0, 0, 200, 160}, WS_POPUP | WS_VISIBLE);
    HWND child = CreateChild(top, RECT{40, 30, 140, 110}, 7);
    const RECT cell{10, 10, 30, 30};
    Log::Get().SetHandler(child, [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT && msg != WM_PRINTCLIENT) return std::nullopt;
        return platform::ui::PaintClient(h, msg, wParam, [&](HDC dc, const RECT&) {
            HBRUSH brush = ::CreateSolidBrush(kViewHelpersTestRed);
            ::FillRect(dc, &cell, brush);
            ::DeleteObject(brush);
            ::TextOut(dc, 12, 40, "600000", 6);
        });
    });
    ::UpdateWindow(top);
    auto recorder = std::make_shared<platform::DcRecorder>();
    platform::ui::RecordWindowDrawing(child, recorder);
    const RECT areas[] = {{0, 0, 100, 80}, {5, 35, 60, 70}, {20, 20, 25, 25}};
    for (const RECT& area : areas) {
        recorder->Clear();
        ::InvalidateRect(child, &area, TRUE);
        ::UpdateWindow(top);
        size_t cells = 0;
        for (const auto& fill : recorder->CallsOf(platform::DrawKind::FillRect))
            cells += Same(fill.rect, cell);
        EXPECT_EQ(cells, 1u) << recorder->Dump();
        std::vector<POINT> at;
        for (const auto& text : recorder->CallsOf(platform::DrawKind::Text))
            if (text.text == "600000" && !text.points.empty()) at.push_back(text.points[0]);
        ASSERT_EQ(at.size(), 1u) << recorder->Dump();
        EXPECT_EQ(at[0].x, 12);
        EXPECT_EQ(at[0].y, 40);
    }
    // Once the window stops recording, nothing more is recorded.
    platform::ui::RecordWindowDrawing(child, nullptr);
    recorder->Clear();
    ::InvalidateRect(child, nullptr, TRUE);
    ::UpdateWindow(top);
    EXPECT_EQ(recorder->Size(), 0u);
    ::DestroyWindow(top);
}

TEST_F(ViewHelpersTest, PrintClientDrawsStraightIntoTheCallersContext) {
    HWND top = CreateTop(RECT{0, 0, 120, 90}, WS_POPUP | WS_VISIBLE);
    Painted p;
    p.Attach(top);
    ::UpdateWindow(top);
    p.areas.clear();

    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(120, 90, 1, 32, nullptr));
    CBitmap* old = mem.SelectObject(&bitmap);
    auto recorder = std::make_shared<platform::DcRecorder>();
    mem.SetRecorder(recorder);
    EXPECT_EQ(::SendMessage(top, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0), 0);
    mem.SetRecorder(nullptr);

    RECT client{};
    ::GetClientRect(top, &client);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_TRUE(Same(p.areas[0], client));
    // The caller sees the painter's own call, in client coordinates; no blit in between.
    const auto fills = recorder->CallsOf(platform::DrawKind::FillRect);
    ASSERT_EQ(fills.size(), 1u) << recorder->Dump();
    EXPECT_TRUE(Same(fills[0].rect, RECT{10, 10, 30, 30}));
    EXPECT_TRUE(recorder->CallsOf(platform::DrawKind::Blit).empty());
    EXPECT_EQ(mem.GetPixel(20, 20), kViewHelpersTestRed);
    mem.SelectObject(old);

    // No context: nothing is drawn.
    EXPECT_EQ(::SendMessage(top, WM_PRINTCLIENT, 0, 0), 0);
    EXPECT_EQ(p.areas.size(), 1u);
    ::DestroyWindow(top);
}

// ---- Owner-draw reflection ---------------------------------------------------------------

struct FullList {
    std::vector<std::string> calls;
    void DrawItem(LPDRAWITEMSTRUCT p) { calls.push_back("draw " + std::to_string(p->itemID)); }
    void MeasureItem(LPMEASUREITEMSTRUCT p) {
        p->itemHeight = 21;
        calls.push_back("measure");
    }
    int CompareItem(LPCOMPAREITEMSTRUCT p) { return p->itemID1 < p->itemID2 ? -1 : 1; }
    void DeleteItem(LPDELETEITEMSTRUCT) { calls.push_back("delete"); }
};

// Only DrawItem; DeleteItem takes a position, as a header's or list view's does.
struct DrawOnly {
    std::vector<std::string> calls;
    void DrawItem(LPDRAWITEMSTRUCT) { calls.push_back("draw"); }
    BOOL DeleteItem(int) {
        calls.push_back("wrong delete");
        return TRUE;
    }
};

TEST(OwnerDrawTest, ReflectedMessagesReachTheMembersTheControlHas) {
    DRAWITEMSTRUCT draw{};
    draw.itemID = 4;
    MEASUREITEMSTRUCT measure{};
    COMPAREITEMSTRUCT compare{};
    compare.itemID1 = 1;
    compare.itemID2 = 2;
    DELETEITEMSTRUCT del{};
    struct Case {
        UINT message;
        LPARAM lParam;
        bool full;  // answered by a control with all four members
        LRESULT fullResult;
        bool drawOnly;  // answered by a control with DrawItem alone
    };
    const Case cases[] = {
        {WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw), true, TRUE, true},
        {WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure), true, TRUE, false},
        {WM_COMPAREITEM, reinterpret_cast<LPARAM>(&compare), true, -1, false},
        {WM_DELETEITEM, reinterpret_cast<LPARAM>(&del), true, TRUE, false},
        {WM_COMMAND, 0, false, 0, false},
        {WM_NOTIFY, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        FullList full;
        LRESULT result = 77;
        EXPECT_EQ(platform::ui::ReflectOwnerDraw(full, c.message, c.lParam, &result), c.full) << c.message;
        EXPECT_EQ(result, c.full ? c.fullResult : 77) << c.message;
        DrawOnly only;
        result = 77;
        EXPECT_EQ(platform::ui::ReflectOwnerDraw(only, c.message, c.lParam, &result), c.drawOnly)
            << c.message;
        EXPECT_EQ(result, c.drawOnly ? TRUE : 77) << c.message;
        EXPECT_EQ(only.calls, c.drawOnly ? std::vector<std::string>{"draw"} : std::vector<std::string>{})
            << c.message;
    }
    FullList full;
    platform::ui::ReflectOwnerDraw(full, WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw),
                                   nullptr);  // no result wanted
    platform::ui::ReflectOwnerDraw(full, WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure), nullptr);
    EXPECT_EQ(full.calls, (std::vector<std::string>{"draw 4", "measure"}));
    EXPECT_EQ(measure.itemHeight, 21u);
}

// ---- Responder slots ---------------------------------------------------------------------

using Slot = platform::ui::ResponderSlot<std::string, int, 3>;
Slot& TheSlot() {
    static Slot slot;
    return slot;
}
Slot::Function SetSlot(Slot::Function f) {
    return TheSlot().Set(std::move(f));
}
using ScopedSlot = platform::ui::ScopedResponder<Slot::Function, &SetSlot>;

TEST(ResponderSlotTest, ScopedRespondersNestLogAndMayReplaceThemselves) {
    Slot& slot = TheSlot();
    slot.TakeLog();
    EXPECT_FALSE(slot.Ask("none").has_value());  // nobody answers: the real window shows
    {
        ScopedSlot outer([](const std::string& s) { return static_cast<int>(s.size()); });
        EXPECT_EQ(slot.Ask("four"), 4);
        {
            ScopedSlot inner([](const std::string&) { return 0; });
            EXPECT_EQ(slot.Ask("x"), 0);  // an answer of its own, which the kind may read as "show"
        }
        EXPECT_EQ(slot.Ask("back"), 4);  // the outer responder again
        // A responder runs outside the lock: it may install another (or ask again).
        slot.Set([](const std::string& s) {
            return TheSlot().Set(nullptr) ? static_cast<int>(s.size()) * 10 : -1;
        });
        EXPECT_EQ(slot.Ask("ab"), 20);
        EXPECT_FALSE(slot.Ask("gone").has_value());
    }
    EXPECT_FALSE(slot.Current());  // the scope put back what was there before it: nothing
    // The log keeps the last three requests, answered or not.
    EXPECT_EQ(slot.TakeLog(), (std::vector<std::string>{"back", "ab", "gone"}));
    EXPECT_TRUE(slot.TakeLog().empty());
}

}  // namespace
