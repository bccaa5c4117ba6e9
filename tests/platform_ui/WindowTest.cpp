// Window creation and destruction order, geometry, relations, styles, and the CWnd object
// layer (permanent objects, wrappers, attach and subclassing).
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/afx/Edit.h"
#include "platform/afx/Wnd.h"

#include <optional>
#include <semaphore>
#include <string>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace uitest;

namespace {

class WindowTest : public UiTest {};

std::vector<std::string> g_events;

class NamedWnd : public CWnd {
public:
    explicit NamedWnd(std::string name, bool heap = false) : m_name(std::move(name)), m_heap(heap) {}
    void OnDestroy() override {
        g_events.push_back("destroy " + m_name);
        CWnd::OnDestroy();
    }
    void OnNcDestroy() override {
        g_events.push_back("ncdestroy " + m_name);
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override {
        g_events.push_back("post " + m_name);
        if (m_heap) delete this;
    }

private:
    std::string m_name;
    bool m_heap;
};

TEST_F(WindowTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    auto* parent = new NamedWnd("parent", true);
    auto* c1 = new NamedWnd("c1", true);
    auto* c2 = new NamedWnd("c2", true);
    auto* g1 = new NamedWnd("g1", true);
    ASSERT_TRUE(parent->CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(c1->Create(nullptr, "c1", WS_VISIBLE, CRect(0, 0, 10, 10), parent, 1));
    ASSERT_TRUE(c2->Create(nullptr, "c2", WS_VISIBLE, CRect(0, 0, 10, 10), parent, 2));
    ASSERT_TRUE(g1->Create(nullptr, "g1", WS_VISIBLE, CRect(0, 0, 5, 5), c1, 3));
    // Children are kept topmost first: c2 (created last) comes before c1.
    HWND hp = parent->GetSafeHwnd(), hc1 = c1->GetSafeHwnd(), hg1 = g1->GetSafeHwnd();
    g_events.clear();
    ASSERT_TRUE(parent->DestroyWindow());
    std::vector<std::string> expected{"destroy parent", "destroy c2", "destroy c1",       "destroy g1",
                                      "ncdestroy c2",   "post c2",    "ncdestroy g1",     "post g1",
                                      "ncdestroy c1",   "post c1",    "ncdestroy parent", "post parent"};
    EXPECT_EQ(g_events, expected);
    EXPECT_FALSE(IsWindow(hp));
    EXPECT_FALSE(IsWindow(hc1));
    EXPECT_FALSE(IsWindow(hg1));
}

TEST_F(WindowTest, ChildrenAreStillThereDuringTheParentsDestroyAndOwnedWindowsGoFirst) {
    HWND parent = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND child = CreateChild(parent, RECT{0, 0, 10, 10}, 1);
    HWND owned =
        CreateWindowEx(0, TestClass(), "owned", WS_POPUP, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    bool childAliveInDestroy = false;
    Log::Get().Watch({WM_DESTROY});
    Log::Get().SetHandler(parent, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) childAliveInDestroy = IsWindow(child) && GetDlgItem(parent, 1) == child;
        return std::nullopt;
    });
    DestroyWindow(parent);
    EXPECT_TRUE(childAliveInDestroy);
    auto order = Log::Get().Entries();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].hwnd, owned);
    EXPECT_EQ(order[1].hwnd, parent);
    EXPECT_EQ(order[2].hwnd, child);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, CreationSendsTheMessagesInWindowsOrder) {
    Log::Get().Watch({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                      WM_SHOWWINDOW, WM_PARENTNOTIFY});
    HWND top = CreateTop(RECT{50, 60, 250, 260}, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(Log::Get().Messages(top),
              (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    Log::Get().Clear();
    Log::Get().Watch({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                      WM_SHOWWINDOW, WM_PARENTNOTIFY});
    HWND child = CreateChild(top, RECT{5, 6, 25, 26}, 9);
    EXPECT_EQ(Log::Get().Messages(child),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    auto notices = Log::Get().Messages(top);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], static_cast<UINT>(WM_PARENTNOTIFY));

    // WM_CREATE returning -1 fails the creation and leaves no window behind.
    Log::Get().Clear();
    static HWND refused = nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CREATE) {
            refused = h;
            return -1;
        }
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "RefusingWnd";
    RegisterClass(&wc);
    EXPECT_EQ(
        CreateWindowEx(0, "RefusingWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_NE(refused, nullptr);
    EXPECT_FALSE(IsWindow(refused));
    // Unknown classes and a child without a parent fail too.
    EXPECT_EQ(
        CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(CreateWindowEx(0, TestClass(), "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

// Where windows of the class "SelfSizingWnd" put themselves in their WM_CREATE (set by each case).
struct Placement {
    bool active = false;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;  // SetWindowPos flags besides SWP_NOZORDER
};
Placement g_placeInCreate;

LRESULT SelfSizingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log::Get().Add(Logged{hwnd, msg, wParam, lParam});
    const Placement& p = g_placeInCreate;
    if (msg == WM_CREATE && p.active)
        SetWindowPos(hwnd, nullptr, p.x, p.y, p.cx, p.cy, p.flags | SWP_NOZORDER);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, AWindowThatSizesItselfInCreateHearsItsFinalSizeLast) {
    WNDCLASS wc{};
    wc.lpfnWndProc = SelfSizingProc;
    wc.lpszClassName = "SelfSizingWnd";
    RegisterClass(&wc);
    const HWND top = CreateTop(RECT{0, 0, 400, 300}, WS_POPUP | WS_VISIBLE);
    // Each window is created at (10, 20), 100 x 50.
    struct Case {
        const char* what;
        bool child;
        DWORD style;
        Placement place;
        SIZE size;     // the client size the last WM_SIZE carries
        POINT origin;  // the client origin the last WM_MOVE carries (parent's client coordinates)
    };
    const Case cases[] = {
        {"top-level, left alone", false, WS_POPUP, {}, {100, 50}, {10, 20}},
        {"top-level, moved and sized", false, WS_POPUP, {true, 30, 40, 200, 90, 0}, {200, 90}, {30, 40}},
        {"top-level, sized only", false, WS_POPUP, {true, 0, 0, 150, 60, SWP_NOMOVE}, {150, 60}, {10, 20}},
        {"child, moved and sized", true, WS_CHILD | WS_VISIBLE, {true, 7, 8, 40, 30, 0}, {40, 30}, {7, 8}},
        // Sized only; its client lies inside the border: the messages carry the client's.
        {"bordered child", true, WS_CHILD | WS_BORDER, {true, 0, 0, 62, 32, SWP_NOMOVE}, {60, 30}, {11, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_placeInCreate = c.place;
        Log::Get().Watch({WM_CREATE, WM_SIZE, WM_MOVE});
        const HWND hwnd = CreateWindowEx(0, "SelfSizingWnd", "", c.style, 10, 20, 100, 50,
                                         c.child ? top : nullptr, nullptr, nullptr, nullptr);
        g_placeInCreate = {};
        ASSERT_NE(hwnd, nullptr);
        std::vector<Logged> heard;
        for (const Logged& e : Log::Get().Entries())
            if (e.hwnd == hwnd) heard.push_back(e);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front().message, static_cast<UINT>(WM_CREATE));
        auto last = [&heard](UINT message) -> std::optional<Logged> {
            for (auto it = heard.rbegin(); it != heard.rend(); ++it)
                if (it->message == message) return *it;
            return std::nullopt;
        };
        const auto size = last(WM_SIZE);
        const auto move = last(WM_MOVE);
        ASSERT_TRUE(size && move);
        EXPECT_EQ(LOWORD(size->lParam), c.size.cx);
        EXPECT_EQ(HIWORD(size->lParam), c.size.cy);
        EXPECT_EQ(LOWORD(move->lParam), c.origin.x);
        EXPECT_EQ(HIWORD(move->lParam), c.origin.y);
        CRect client;
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.Size(), CSize(c.size.cx, c.size.cy));
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowTest, GeometryMapsBetweenClientWindowAndScreen) {
    // A caption and a 4-pixel sizing frame: the client starts at (4, 23) in the window.
    HWND top = CreateTop(RECT{100, 50, 500, 350}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CRect client;
    GetClientRect(top, &client);
    EXPECT_EQ(client, CRect(0, 0, 392, 273));
    HWND child = CreateChild(top, RECT{10, 20, 110, 70}, 4, WS_CHILD | WS_VISIBLE | WS_BORDER);
    CRect childRect;
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect, CRect(114, 93, 214, 143));
    POINT pt{0, 0};
    ClientToScreen(child, &pt);
    EXPECT_EQ(pt.x, 115);  // one-pixel border
    EXPECT_EQ(pt.y, 94);
    ScreenToClient(top, &pt);
    EXPECT_EQ(pt.x, 11);
    EXPECT_EQ(pt.y, 21);
    POINT mapped{1, 1};
    MapWindowPoints(child, top, &mapped, 1);
    EXPECT_EQ(mapped.x, 12);
    EXPECT_EQ(mapped.y, 22);

    Log::Get().Watch({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    MoveWindow(child, 30, 40, 60, 20, TRUE);
    EXPECT_EQ(Log::Get().Messages(child),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    Log::Get().Clear();
    Log::Get().Watch({WM_MOVE, WM_SIZE});
    SetWindowPos(child, nullptr, 35, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Log::Get().Messages(child), (std::vector<UINT>{WM_MOVE}));  // only moved
    GetClientRect(child, &client);
    EXPECT_EQ(client, CRect(0, 0, 58, 18));

    // A handler may change the position in WM_WINDOWPOSCHANGING.
    Log::Get().SetHandler(child, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
        return std::nullopt;
    });
    MoveWindow(child, 0, 0, 80, 20, TRUE);
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect.Width(), 33);
}

TEST_F(WindowTest, VisibilityEnablingAndStyles) {
    HWND top = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND child = CreateChild(top, RECT{0, 0, 10, 10}, 1);
    // A visible child of a hidden parent is not visible.
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_VISIBLE);
    Log::Get().Watch({WM_SHOWWINDOW, WM_ENABLE, WM_STYLECHANGING, WM_STYLECHANGED});
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));  // was hidden
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(Log::Get().Count(top, WM_SHOWWINDOW), 1);

    EXPECT_FALSE(EnableWindow(child, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_EQ(Log::Get().Count(child, WM_ENABLE), 2);

    CWnd* wnd = CWnd::FromHandle(child);
    EXPECT_TRUE(wnd->ModifyStyle(0, WS_BORDER));
    EXPECT_FALSE(wnd->ModifyStyle(0, WS_BORDER));  // nothing changed
    EXPECT_TRUE(wnd->GetStyle() & WS_BORDER);
    EXPECT_EQ(Log::Get().Count(child, WM_STYLECHANGED), 1);
    EXPECT_TRUE(wnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED));
    CRect client;
    GetClientRect(child, &client);
    EXPECT_EQ(client, CRect(0, 0, 4, 4));  // border 1 + edge 2 on each side
}

TEST_F(WindowTest, RelationsIdsAndHitTesting) {
    HWND top = CreateTop(RECT{200, 200, 400, 400}, WS_POPUP | WS_VISIBLE);
    HWND panel = CreateChild(top, RECT{10, 10, 110, 110}, 100);
    HWND button = CreateChild(panel, RECT{5, 5, 45, 25}, 101);
    HWND popup =
        CreateWindowEx(0, TestClass(), "popup", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(button), panel);
    EXPECT_EQ(GetParent(popup), top);  // a popup's parent is its owner
    EXPECT_EQ(GetAncestor(button, GA_ROOT), top);
    EXPECT_EQ(GetDlgItem(top, 100), panel);
    EXPECT_EQ(GetDlgItem(top, 101), nullptr);  // only direct children
    EXPECT_EQ(GetDlgCtrlID(button), 101);
    EXPECT_TRUE(IsChild(top, button));
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(CWnd::FromHandle(top)->GetDescendantWindow(101)->GetSafeHwnd(), button);
    EXPECT_EQ(CWnd::FromHandle(button)->GetTopLevelParent()->GetSafeHwnd(), top);
    EXPECT_EQ(CWnd::FromHandle(popup)->GetTopLevelParent()->GetSafeHwnd(), top);

    EXPECT_EQ(WindowFromPoint(POINT{220, 220}), button);
    EXPECT_EQ(WindowFromPoint(POINT{260, 220}), panel);
    EXPECT_EQ(WindowFromPoint(POINT{390, 390}), top);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), nullptr);
    // A disabled child lets the point go to its parent; a hidden one is skipped.
    EnableWindow(button, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{220, 220}), panel);
    EnableWindow(button, TRUE);
    ShowWindow(button, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{220, 220}), panel);

    // Z-order among siblings decides which one is hit.
    HWND under = CreateChild(top, RECT{150, 150, 190, 190}, 200);
    HWND over = CreateChild(top, RECT{150, 150, 190, 190}, 201);
    EXPECT_EQ(WindowFromPoint(POINT{360, 360}), over);
    SetWindowPos(over, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{360, 360}), under);
}

TEST_F(WindowTest, PermanentObjectsWrappersAttachAndSubclass) {
    HWND plain = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), temp);  // the same wrapper each time
    EXPECT_EQ(temp->GetSafeHwnd(), plain);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CWnd* none = nullptr;
    EXPECT_EQ(SafeHwnd(none), nullptr);

    // Subclassing routes the window's messages through the object, which passes what it does
    // not handle to the old procedure.
    struct Sub : CWnd {
        int pings = 0;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_USER + 5) {
                ++pings;
                return 7;
            }
            return CWnd::WindowProc(m, w, l);
        }
    } sub;
    Log::Get().Watch({WM_USER + 5, WM_USER + 6});
    ASSERT_TRUE(sub.SubclassWindow(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &sub);
    EXPECT_EQ(::SendMessage(plain, WM_USER + 5, 0, 0), 7);
    ::SendMessage(plain, WM_USER + 6, 0, 0);
    EXPECT_EQ(sub.pings, 1);
    EXPECT_EQ(Log::Get().Count(plain, WM_USER + 5), 0);  // eaten by the object
    EXPECT_EQ(Log::Get().Count(plain, WM_USER + 6), 1);  // passed on to the class procedure
    CWnd other;
    EXPECT_FALSE(other.Attach(plain));  // one permanent object per window
    EXPECT_EQ(sub.UnsubclassWindow(), plain);
    ::SendMessage(plain, WM_USER + 5, 0, 0);
    EXPECT_EQ(sub.pings, 1);

    // Attach and Detach without subclassing.
    CWnd holder;
    ASSERT_TRUE(holder.Attach(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &holder);
    EXPECT_EQ(holder.Detach(), plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
}

// The permanent object of a window is asked for again and again (a parent for each of its
// grid's cells); whichever thread asks sees every attach, detach and destruction at once.
TEST_F(WindowTest, PermanentObjectsFollowEveryChangeOnEveryThread) {
    HWND first = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND second = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    CWnd a, b, c;
    ASSERT_TRUE(a.Attach(first));
    ASSERT_TRUE(b.Attach(second));

    // A thread that asks, waits for the next change, asks again.
    std::binary_semaphore ask{0}, answered{0};
    std::vector<std::pair<CWnd*, CWnd*>> seen;
    bool done = false;
    std::thread asker([&] {
        for (;;) {
            ask.acquire();
            if (done) return;
            seen.emplace_back(CWnd::FromHandlePermanent(first), CWnd::FromHandlePermanent(second));
            answered.release();
        }
    });
    auto askNow = [&] {
        ask.release();
        answered.acquire();
        return seen.back();
    };
    EXPECT_EQ(askNow(), std::make_pair(&a, &b));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CWnd::FromHandlePermanent(first), &a);
    EXPECT_EQ(a.Detach(), first);
    EXPECT_EQ(CWnd::FromHandlePermanent(first), nullptr);
    EXPECT_EQ(askNow(), std::make_pair(static_cast<CWnd*>(nullptr), &b));
    ASSERT_TRUE(c.Attach(first));
    EXPECT_EQ(CWnd::FromHandlePermanent(first), &c);
    EXPECT_EQ(askNow(), std::make_pair(&c, &b));
    EXPECT_EQ(b.Detach(), second);
    ::DestroyWindow(second);
    EXPECT_EQ(CWnd::FromHandlePermanent(second), nullptr);
    EXPECT_EQ(askNow(), std::make_pair(&c, static_cast<CWnd*>(nullptr)));
    // A window made after one was destroyed may take its place in the table, never its object.
    HWND third = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    EXPECT_EQ(CWnd::FromHandlePermanent(third), nullptr);
    done = true;
    ask.release();
    asker.join();
    EXPECT_EQ(c.Detach(), first);
}

// Each thread remembers the control ids it was last told: every change of an id or a parent
// shows at once, on this thread and on another that asked before.
TEST_F(WindowTest, ControlIdsFollowEveryChangeOnEveryThread) {
    HWND top = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND other = CreateTop(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND child = CreateChild(top, RECT{0, 0, 10, 10}, 41);
    HWND inner = CreateChild(child, RECT{0, 0, 5, 5}, 42);

    std::binary_semaphore ask{0}, answered{0};
    int seen = -1;
    bool done = false;
    std::thread asker([&] {
        for (;;) {
            ask.acquire();
            if (done) return;
            seen = GetDlgCtrlID(child);
            answered.release();
        }
    });
    auto askThere = [&] {
        ask.release();
        answered.acquire();
        return seen;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        int id;
    } steps[] = {
        {"as made", [] {}, 41},
        {"a new id", [&] { SetWindowLongPtr(child, GWLP_ID, 43); }, 43},
        {"another parent", [&] { SetParent(child, other); }, 43},
        {"no parent", [&] { SetParent(child, nullptr); }, 0},
        {"a parent again", [&] { SetParent(child, top); }, 43},
        {"destroyed", [&] { DestroyWindow(child); }, 0},
    };
    for (const auto& step : steps) {
        step.change();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(GetDlgCtrlID(child), step.id) << step.what;
        EXPECT_EQ(askThere(), step.id) << step.what;
    }
    EXPECT_EQ(GetDlgCtrlID(inner), 0) << "gone with its parent";
    // A window made after one was destroyed may take its place in the table, never its id.
    HWND next = CreateChild(top, RECT{0, 0, 10, 10}, 44);
    EXPECT_EQ(GetDlgCtrlID(next), 44);
    EXPECT_EQ(GetDlgCtrlID(child), 0);
    done = true;
    ask.release();
    asker.join();
    DestroyWindow(top);
    DestroyWindow(other);
}

TEST_F(WindowTest, AWindowWhoseObjectDiesFirstStillReachesItsClassProcedure) {
    // A control frees its state when its own procedure sees WM_NCDESTROY; deleting the C++
    // object first must not cut that procedure off.
    HWND parent = CreateTop(RECT{0, 0, 200, 200}, WS_POPUP);
    struct Case {
        const char* how;
        bool subclass;  // the object subclassed an existing window rather than created it
    } cases[] = {{"created through the object", false}, {"subclassed by the object", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Log::Get().Watch({WM_DESTROY, WM_NCDESTROY});
        auto* wnd = new CWnd;
        if (c.subclass) {
            ASSERT_TRUE(wnd->SubclassWindow(CreateChild(parent, RECT{0, 0, 50, 50}, 7)));
        } else {
            ASSERT_TRUE(wnd->Create(TestClass(), "child", WS_VISIBLE, CRect(0, 0, 50, 50),
                                    CWnd::FromHandle(parent), 7));
        }
        HWND h = wnd->m_hWnd;
        delete wnd;
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(Log::Get().Count(h, WM_DESTROY), 1);
        EXPECT_EQ(Log::Get().Count(h, WM_NCDESTROY), 1);
    }

    // A procedure chained above the object's (a window subclassed again by someone else): the
    // object's goes but hands the window's last messages on to the class procedure.
    static WNDPROC below = nullptr;
    static int aboveSaw = 0;
    aboveSaw = 0;
    auto* wnd = new CWnd;
    ASSERT_TRUE(
        wnd->Create(TestClass(), "chained", WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(parent), 9));
    HWND chained = wnd->m_hWnd;
    Log::Get().Watch({WM_DESTROY, WM_NCDESTROY});
    below = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
        chained, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_NCDESTROY) ++aboveSaw;
            return ::CallWindowProc(below, h, m, w, l);
        })));
    delete wnd;
    EXPECT_FALSE(IsWindow(chained));
    EXPECT_EQ(aboveSaw, 1);
    EXPECT_EQ(Log::Get().Count(chained, WM_DESTROY), 1);
    EXPECT_EQ(Log::Get().Count(chained, WM_NCDESTROY), 1);

    // A control of the library, for the leak checker: its state is freed with the window.
    auto* edit = new CWnd;
    ASSERT_TRUE(edit->Create("Edit", "text", WS_VISIBLE, CRect(0, 0, 80, 20), CWnd::FromHandle(parent), 8));
    delete edit;
    EXPECT_EQ(::GetDlgItem(parent, 8), nullptr);
}

TEST_F(WindowTest, TypedWrappersAreObjectsOfTheirClass) {
    HWND parent = CreateTop(RECT{0, 0, 200, 200}, WS_POPUP);
    HWND edit = ::CreateWindowEx(0, "Edit", "text", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    CWnd* plain = CWnd::FromHandle(edit);  // a plain wrapper taken first stays valid
    CEdit* typed = FromHandleAs<CEdit>(edit);
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(dynamic_cast<CEdit*>(static_cast<CWnd*>(typed)), nullptr);
    EXPECT_EQ(FromHandleAs<CEdit>(edit), typed);  // the same wrapper each time
    EXPECT_EQ(typed->m_hWnd, edit);
    EXPECT_EQ(plain->m_hWnd, edit);
    typed->SetSel(0, -1);
    EXPECT_EQ(typed->GetSel(), static_cast<DWORD>(MAKELONG(0, 4)));
    EXPECT_EQ(FromHandleAs<CEdit>(nullptr), nullptr);

    // A permanent object of another class is not handed out as an edit; one of the class is.
    CWnd holder;
    ASSERT_TRUE(holder.Attach(edit));
    CEdit* other = FromHandleAs<CEdit>(edit);
    EXPECT_NE(static_cast<CWnd*>(other), &holder);
    EXPECT_NE(dynamic_cast<CEdit*>(static_cast<CWnd*>(other)), nullptr);
    holder.Detach();
    CEdit mine;
    ASSERT_TRUE(mine.Attach(edit));
    EXPECT_EQ(FromHandleAs<CEdit>(edit), &mine);
    mine.Detach();
    // Every wrapper goes with the window (the leak checker sees any left behind).
    ::DestroyWindow(edit);
}

TEST_F(WindowTest, TextAndCenterWindow) {
    HWND top = CreateTop(RECT{0, 0, 200, 100}, WS_POPUP, "行情");
    CWnd* wnd = CWnd::FromHandle(top);
    CString text;
    wnd->GetWindowText(text);
    EXPECT_EQ(text, CString("行情"));
    char small[4];
    // A buffer too small for the second character keeps only whole characters.
    EXPECT_EQ(GetWindowText(top, small, 4), 2);
    EXPECT_EQ(std::string(small), std::string("行"));
    wnd->SetWindowText("abc");
    EXPECT_EQ(wnd->GetWindowTextLength(), 3);

    wnd->CenterWindow();
    CRect rect;
    wnd->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(860, 470, 1060, 570));  // centred in the 1920x1040 work area
    HWND child = CreateChild(top, RECT{0, 0, 20, 10}, 1);
    CWnd::FromHandle(child)->CenterWindow();
    RECT inParent;
    GetWindowRect(child, &inParent);
    EXPECT_EQ(inParent.left - rect.left, 90);
    EXPECT_EQ(inParent.top - rect.top, 45);
}

}  // namespace
