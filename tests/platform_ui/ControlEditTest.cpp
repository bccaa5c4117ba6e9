// Edit fields typed into through the headless display: GBK text, caret and selection, the
// clipboard, limits and styles, multi-line editing and the notifications the parent hears.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/afx/Edit.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;
using uitest::PressWith;
using uitest::TextOf;
using uitest::Type;

namespace {

class EditTest : public ControlTest {
protected:
    HWND Make(DWORD style, RECT r = RECT{10, 10, 210, 32}, int id = 100) {
        edits.emplace_back(new CEdit);
        EXPECT_TRUE(edits.back()->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "",
                                           style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, &host,
                                           static_cast<UINT>(id)));
        HWND h = edits.back()->m_hWnd;
        ::SetFocus(h);
        hl::PumpPending();
        host.Clear();
        return h;
    }
    static std::pair<DWORD, DWORD> Sel(HWND h) {
        DWORD a = 0, b = 0;
        ::SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    void TearDown() override {
        edits.clear();
        ControlTest::TearDown();
    }
    std::vector<std::unique_ptr<CEdit>> edits;
};

TEST_F(EditTest, TypedChineseIsPutTogetherAndNotifiedOncePerCharacter) {
    HWND e = Make(ES_AUTOHSCROLL);
    Type("中a文");
    EXPECT_EQ(TextOf(e), "中a文");
    // Each character changes the text once: EN_UPDATE then EN_CHANGE, never for a lone lead byte.
    EXPECT_EQ(host.Codes(100),
              (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{5}, DWORD{5}));
    EXPECT_TRUE(::SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, CursorKeysAndDeletionNeverSplitADoubleByteCharacter) {
    HWND e = Make(ES_AUTOHSCROLL);
    ::SetWindowText(e, "ab中文cd");
    ::SendMessage(e, EM_SETSEL, 8, 8);
    struct Step {
        UINT vk;
        bool shift;
        DWORD selStart, selEnd;
    };
    const Step steps[] = {
        {VK_LEFT, false, 7, 7}, {VK_LEFT, false, 6, 6}, {VK_LEFT, false, 4, 4}, {VK_LEFT, true, 2, 4},
        {VK_HOME, true, 0, 4},  {VK_END, false, 8, 8},  {VK_LEFT, true, 7, 8},
    };
    for (const Step& s : steps) {
        if (s.shift)
            PressWith(VK_SHIFT, s.vk);
        else
            Press(s.vk);
        auto sel = Sel(e);
        EXPECT_EQ(std::min(sel.first, sel.second), s.selStart) << "key " << s.vk;
        EXPECT_EQ(std::max(sel.first, sel.second), s.selEnd) << "key " << s.vk;
    }
    ::SendMessage(e, EM_SETSEL, 6, 6);
    Press(VK_BACK);
    EXPECT_EQ(TextOf(e), "ab中cd");
    ::SendMessage(e, EM_SETSEL, 2, 2);
    Press(VK_DELETE);
    EXPECT_EQ(TextOf(e), "abcd");
    // A selection set inside a character is moved to its start.
    ::SetWindowText(e, "中文");
    ::SendMessage(e, EM_SETSEL, 1, 3);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{2}));
}

TEST_F(EditTest, ClipboardCutCopyPasteAndUndo) {
    HWND e = Make(ES_AUTOHSCROLL);
    Type("行情abc");
    PressWith(VK_SHIFT, VK_HOME);
    PressWith(VK_CONTROL, 'C');
    std::string clip;
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, "行情abc");
    Press(VK_END);
    PressWith(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(e), "行情abc行情abc");
    PressWith(VK_CONTROL, 'Z');
    EXPECT_EQ(TextOf(e), "行情abc");
    ::SendMessage(e, EM_SETSEL, 0, 4);
    PressWith(VK_CONTROL, 'X');
    EXPECT_EQ(TextOf(e), "abc");
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, "行情");
    // Pasted text keeps to the first line in a single-line field.
    platform::ui::SetClipboardText("x\r\ny");
    PressWith(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(e), "xabc");
}

TEST_F(EditTest, StylesLimitWhatCanBeTyped) {
    // Password: the text is kept, copying is refused, the look uses the password character.
    HWND pw = Make(ES_PASSWORD | ES_AUTOHSCROLL, RECT{10, 10, 210, 32}, 100);
    Type("secret");
    EXPECT_EQ(TextOf(pw), "secret");
    EXPECT_EQ(::SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
    platform::ui::SetClipboardText("untouched");
    ::SendMessage(pw, EM_SETSEL, 0, -1);
    ::SendMessage(pw, WM_COPY, 0, 0);
    std::string clip;
    platform::ui::ClipboardText(&clip);
    EXPECT_EQ(clip, "untouched");

    // Number-only takes digits.
    HWND num = Make(ES_NUMBER | ES_AUTOHSCROLL, RECT{10, 40, 210, 62}, 101);
    Type("12a3中");
    EXPECT_EQ(TextOf(num), "123");

    // Read-only takes nothing but can be selected and copied.
    HWND ro = Make(ES_READONLY | ES_AUTOHSCROLL, RECT{10, 70, 210, 92}, 102);
    ::SetWindowText(ro, "固定");
    Type("x");
    Press(VK_BACK);
    EXPECT_EQ(TextOf(ro), "固定");

    // The limit refuses more with EN_MAXTEXT; a Chinese character never goes in half.
    HWND lim = Make(ES_AUTOHSCROLL | ES_UPPERCASE, RECT{10, 100, 210, 122}, 103);
    ::SendMessage(lim, EM_LIMITTEXT, 3, 0);
    Type("ab中");
    EXPECT_EQ(TextOf(lim), "AB");
    EXPECT_EQ(host.Count(103, WM_COMMAND, EN_MAXTEXT), 1);
}

TEST_F(EditTest, FocusClicksAndSetTextNotifications) {
    HWND a = Make(ES_AUTOHSCROLL, RECT{10, 10, 210, 32}, 100);
    HWND b = Make(ES_AUTOHSCROLL, RECT{10, 40, 210, 62}, 101);
    ::SetWindowText(a, "0123456789");
    host.Clear();
    // A click at the right of the text puts the caret at its end and moves the focus.
    ClickControl(a, POINT{180, 10});
    EXPECT_EQ(::GetFocus(), a);
    EXPECT_EQ(Sel(a), std::make_pair(DWORD{10}, DWORD{10}));
    EXPECT_EQ(host.Codes(101), (std::vector<UINT>{EN_KILLFOCUS}));
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{EN_SETFOCUS}));
    auto caret = platform::ui::CurrentCaret();
    EXPECT_EQ(caret.owner, a);
    EXPECT_TRUE(caret.visible);
    // WM_SETTEXT notifies a single-line field's parent, not a multi-line one's.
    host.Clear();
    ::SetWindowText(a, "new");
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    HWND m = Make(ES_MULTILINE | ES_AUTOVSCROLL, RECT{10, 70, 210, 130}, 102);
    ::SetWindowText(m, "x");
    EXPECT_TRUE(host.Codes(102).empty());
    (void)b;
}

TEST_F(EditTest, MultiLineEditingKeepsTheColumn) {
    HWND m = Make(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, RECT{10, 10, 210, 70});
    Type("abcd");
    Press(VK_RETURN);
    Type("中文");
    Press(VK_RETURN);
    Type("xy");
    EXPECT_EQ(TextOf(m), "abcd\r\n中文\r\nxy");
    EXPECT_EQ(::SendMessage(m, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(::SendMessage(m, EM_LINEINDEX, 1, 0), 6);
    EXPECT_EQ(::SendMessage(m, EM_LINELENGTH, 6, 0), 4);
    EXPECT_EQ(::SendMessage(m, EM_LINEFROMCHAR, 12, 0), 2);
    // Up from the end of "xy" lands after the first Chinese character, then in "abcd".
    Press(VK_UP);
    EXPECT_EQ(Sel(m).second, 8u);
    Press(VK_UP);
    EXPECT_EQ(::SendMessage(m, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = sizeof line;
    EXPECT_EQ(::SendMessage(m, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 4);
    EXPECT_EQ(std::string(line, 4), "中文");
    // Ctrl+End, then Backspace across a line break removes both of its bytes.
    PressWith(VK_CONTROL, VK_END);
    Press(VK_HOME);
    Press(VK_BACK);
    EXPECT_EQ(TextOf(m), "abcd\r\n中文xy");
}

}  // namespace
