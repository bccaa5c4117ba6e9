// An exception thrown by a message handler stays inside that message: the window procedure's
// catch point frees the class library's exceptions (thrown as pointers) and drops the message,
// and the loop goes on with the next one.

#include "UiTestSupport.h"

#include "platform/afx/InvalidArgException.h"
#include "platform/afx/Wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int g_liveExceptions = 0;

// Counts its instances, so a test sees whether the catch point freed it.
class CountedException : public CInvalidArgException {
public:
    CountedException() { ++g_liveExceptions; }
    ~CountedException() override { --g_liveExceptions; }
};

constexpr UINT kThrowPointer = WM_USER + 1;
constexpr UINT kThrowStd = WM_USER + 2;
constexpr UINT kThrowLibrary = WM_USER + 3;
constexpr UINT kCount = WM_USER + 4;

class Thrower : public CWnd {
public:
    int handled = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case kThrowPointer:
                throw new CountedException;
            case kThrowStd:
                throw std::runtime_error("handler failed");
            case kThrowLibrary:
                AfxThrowInvalidArgException();
            case kCount:
                ++handled;
                return 7;
            default:
                return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

class HandlerExceptionTest : public uitest::UiTest {};

TEST_F(HandlerExceptionTest, ExceptionsStayInsideTheirMessage) {
    Thrower wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "thrower", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));

    // Sent: the sender gets 0 and nothing unwinds into it; the pointer exception is freed.
    EXPECT_EQ(wnd.SendMessage(kThrowPointer), 0);
    EXPECT_EQ(g_liveExceptions, 0);
    EXPECT_EQ(wnd.SendMessage(kThrowStd), 0);
    EXPECT_EQ(wnd.SendMessage(kThrowLibrary), 0);
    EXPECT_EQ(wnd.SendMessage(kCount), 7);

    // Posted between ordinary messages: the loop dispatches every one after the throwers.
    for (UINT m : {kThrowPointer, kCount, kThrowLibrary, kThrowStd, kCount}) wnd.PostMessage(m);
    PumpFor([&] { return wnd.handled == 3; });
    EXPECT_EQ(g_liveExceptions, 0);
    wnd.DestroyWindow();
}

TEST(InvalidArgException, IsACExceptionWithAMessage) {
    try {
        AfxThrowInvalidArgException();
    } catch (CException* e) {
        EXPECT_NE(dynamic_cast<CInvalidArgException*>(e), nullptr);
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_STREQ(text, "参数无效。");
        // A short buffer keeps whole characters only.
        char shortText[4];
        EXPECT_TRUE(e->GetErrorMessage(shortText, sizeof(shortText)));
        EXPECT_STREQ(shortText, "参");
        e->Delete();
    }
}

}  // namespace
