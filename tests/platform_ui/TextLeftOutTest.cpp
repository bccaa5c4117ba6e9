// Text from the host with characters GBK cannot hold (emoji): typed through the input method or
// pasted from another program, into an edit field or a rich edit. The text goes in without them
// and a short notice beside the caret says how many were left out, then goes by itself; text
// that lost nothing, or that the program put on the clipboard itself, says nothing.
#include "DialogTestSupport.h"

#include "platform/controls/RichEdit.h"
#include "platform/controls/TextLeftOutNotice.h"
#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace hl = platform::display::headless;
namespace ui = platform::ui;
using uitest::ControlTest;
using uitest::PressWith;
using uitest::TextOf;

namespace {

class TextLeftOutTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_savedMs = ui::g_textLeftOutNoticeMs;
    }
    void TearDown() override {
        ui::g_textLeftOutNoticeMs = m_savedMs;
        ControlTest::TearDown();
    }
    // The notice's text while it shows, else "".
    static std::string NoticeText() {
        const HWND tip = ui::TextLeftOutNoticeWindow();
        if (!tip) return {};
        char text[256] = {};
        ::GetWindowText(tip, text, sizeof text);
        return text;
    }

private:
    UINT m_savedMs = 0;
};

// u8"..." as the host hands it over.
std::string Utf8(const char8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

TEST_F(TextLeftOutTest, TextWithCharactersGbkLacksGoesInWithoutThemAndSaysSo) {
    ui::g_textLeftOutNoticeMs = 300;
    struct Way {
        const char* what;
        const char* cls;
        std::function<void()> give;
        const char* kept;  // GBK
        size_t leftOut;
    } ways[] = {
        {"typed into an edit", "EDIT", [] { ui::InputTextUtf8(Utf8(u8"组😀合🚀").c_str(), 14); }, "组合", 2},
        {"pasted into an edit", "EDIT",
         [] {
             const std::string text = Utf8(u8"代码😀600000");
             ASSERT_TRUE(ui::ImportHostClipboardText(text.data(), text.size(), 4096));
             PressWith(VK_CONTROL, 'V');
         },
         "代码600000", 1},
        {"pasted into a rich edit", RICHEDIT_CLASS,
         [] {
             const std::string text = Utf8(u8"🚀🚀公式");
             ASSERT_TRUE(ui::ImportHostClipboardText(text.data(), text.size(), 4096));
             PressWith(VK_CONTROL, 'V');
         },
         "公式", 2},
        {"typed, nothing lost", "EDIT", [] { ui::InputTextUtf8(Utf8(u8"浦发").c_str(), 6); }, "浦发", 0},
        {"pasted after the program set the clipboard", "EDIT",
         [] {
             const std::string text = Utf8(u8"😀x");
             ASSERT_TRUE(ui::ImportHostClipboardText(text.data(), text.size(), 4096));
             ASSERT_TRUE(ui::SetClipboardText("600000"));
             PressWith(VK_CONTROL, 'V');
         },
         "600000", 0},
    };
    int id = 100;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        const HWND field = ::CreateWindowEx(
            0, w.cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10 + (id - 100) * 30, 240,
            24, host.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ++id;
        ASSERT_TRUE(field);
        ::SetFocus(field);
        hl::PumpPending();
        w.give();
        hl::PumpPending();
        EXPECT_EQ(TextOf(field), w.kept);
        if (w.leftOut == 0) {
            EXPECT_EQ(NoticeText(), "");
            ::DestroyWindow(field);
            continue;
        }
        EXPECT_EQ(NoticeText(), ui::TextLeftOutWords(w.leftOut));
        EXPECT_NE(NoticeText().find("已略去"), std::string::npos);
        // Beside the caret, below it; the field keeps the focus.
        const ui::CaretInfo caret = ui::CurrentCaret();
        ASSERT_EQ(caret.owner, field);
        POINT below{caret.rect.left, caret.rect.bottom};
        ::ClientToScreen(field, &below);
        RECT tip{};
        ::GetWindowRect(ui::TextLeftOutNoticeWindow(), &tip);
        EXPECT_EQ(tip.left, below.x);
        EXPECT_GE(tip.top, below.y);
        EXPECT_LE(tip.top, below.y + 4);
        EXPECT_EQ(::GetFocus(), field);
        if (std::string(w.what) == "typed into an edit") {
            const std::string path = (testsupport::PictureFolder() / "text_left_out_notice.png").string();
            EXPECT_TRUE(hl::SaveWindowPng(ui::TextLeftOutNoticeWindow(), path)) << path;
        }
        // It goes by itself.
        EXPECT_TRUE(hl::PumpUntil([] { return ui::TextLeftOutNoticeWindow() == nullptr; }, 3000));
        ::DestroyWindow(field);
    }
}

}  // namespace
