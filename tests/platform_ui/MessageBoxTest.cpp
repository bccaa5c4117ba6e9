// Message boxes: what they offer, the test responder and log, and boxes shown and operated
// with the keyboard and mouse.
#include "DialogTestSupport.h"

#include "platform/core/File.h"
#include "platform/display/Headless.h"
#include "platform/afx/App.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/Resources.h"

namespace hl = platform::display::headless;
using platform::ui::MessageBoxInfo;
using uitest::ControlTest;
using uitest::Script;
using uitest::TextOf;

namespace {

// Exercises message boxes in two ways. Some tests install a responder that answers the box in code
// and captures the MessageBoxInfo it was given; the others show the box and let a Script, started
// before the blocking call, press keys or click while it is up. The fixture keeps the shared log
// and responder from carrying over from one test to the next.
class MessageBoxTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Taking the log also empties it; entries left by earlier boxes would upset the count in
        // the first test.
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        // A responder left installed would answer boxes that a later test means to show and
        // operate.
        platform::ui::SetMessageBoxResponder(nullptr);
        ControlTest::TearDown();
    }
};

// The responder answers with the default button it is told of, so the return value of MessageBox
// reveals which default the flags chose: MB_YESNOCANCEL with MB_DEFBUTTON3 picks the third button
// and returns IDCANCEL.
TEST_F(MessageBoxTest, ButtonsAndDefaultsFollowTheFlags) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int defaultButton;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
        {MB_OK | MB_DEFBUTTON4, {IDOK}, IDOK},  // a default past the last button falls back to the first
    };
    for (const Case& c : cases) {
        // Declared before the responder, which writes to it by reference, so it outlives the
        // responder.
        MessageBoxInfo seen;
        platform::ui::ScopedMessageBoxResponder r([&](const MessageBoxInfo& info) {
            seen = info;
            return info.defaultButton;
        });
        EXPECT_EQ(::MessageBox(host.m_hWnd, "正文", "标题", c.type), c.defaultButton);
        EXPECT_EQ(seen.buttons, c.buttons) << "type " << c.type;
        EXPECT_EQ(seen.owner, host.m_hWnd);
        EXPECT_EQ(seen.text, "正文");
        EXPECT_EQ(seen.caption, "标题");
    }
    // Boxes answered by a responder are logged too, one entry for each of the seven cases. This
    // take empties the log, so the next one finds nothing.
    EXPECT_EQ(platform::ui::TakeMessageBoxLog().size(), std::size(cases));
    EXPECT_TRUE(platform::ui::TakeMessageBoxLog().empty());
}

// Without an icon in the flags, a plain box gets the exclamation mark and a Yes/No box the
// question mark; an icon given by the caller is kept.
TEST_F(MessageBoxTest, AfxMessageBoxAddsTheDefaultIconsAndLoadsPrompts) {
    std::vector<MessageBoxInfo> seen;
    platform::ui::ScopedMessageBoxResponder r([&](const MessageBoxInfo& info) {
        seen.push_back(info);
        return IDOK;
    });
    AfxMessageBox("注意");
    AfxMessageBox("是否覆盖？", MB_YESNO);
    AfxMessageBox("出错", MB_OK | MB_ICONERROR);
    AfxMessageBox(AFX_IDP_PARSE_UINT);
    // Must come before the call below, which passes only the number 12345 and gets its text from
    // this entry.
    platform::ui::SetStringResource(nullptr, 12345, "资源里的提示");
    AfxMessageBox(12345, MB_ICONINFORMATION);
    // Stops here on a wrong count, since the checks below index seen[0] to seen[4].
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(seen[1].type & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(seen[2].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(seen[3].text, "请输入一个正整数。");
    EXPECT_EQ(seen[4].text, "资源里的提示");
    EXPECT_EQ(seen[4].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(MessageBoxTest, FileErrorsAreReportedInABox) {
    std::vector<MessageBoxInfo> seen;
    platform::ui::ScopedMessageBoxResponder r([&](const MessageBoxInfo& info) {
        seen.push_back(info);
        return IDOK;
    });
    ASSERT_NE(platform::g_exceptionReporter, nullptr);
    // The exception is built by hand, so no file is opened.
    CFileException e(CFileException::fileNotFound, -1, "C:\\nowhere\\missing.dat");
    e.ReportError();
    ASSERT_EQ(seen.size(), 1u);
    // Looks only for the file name, leaving the wording around it free to change.
    EXPECT_NE(seen[0].text.find("missing.dat"), std::string::npos);
    EXPECT_EQ(seen[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// Finds the box the script is running under and checks what it shows.
HWND ActiveBox() {
    // Relies on the box being the active window, so call it only from a script step that runs
    // while the box is up.
    return ::GetActiveWindow();
}

// Focus starts on No, Left moves it to Yes and Return presses it. The expected IDYES differs from
// the default, so it also proves that the arrow key moved the focus.
TEST_F(MessageBoxTest, ShownBoxIsOperatedWithTheKeyboard) {
    Script script;
    script.Add([&] {
        HWND box = ActiveBox();
        char caption[64];
        ::GetWindowText(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "提示");
        EXPECT_FALSE(host.IsWindowEnabled()) << "the owner waits";
        EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDNO) << "the default button has the focus";
        hl::PressKey(VK_ESCAPE);  // a Yes/No box has no Cancel: ignored
    });
    script.Add([&] {
        // Had Escape closed the box in the previous step, this would fail.
        EXPECT_TRUE(::IsWindow(ActiveBox()));
        hl::PressKey(VK_LEFT);
        hl::PressKey(VK_RETURN);
    });
    // MessageBox blocks until the box is answered, so the script has to be started first.
    script.Start();
    EXPECT_EQ(
        ::MessageBox(host.m_hWnd, "是否换成普通坐标？", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
        IDYES);
    EXPECT_TRUE(host.IsWindowEnabled());

    // Escape answers Cancel when there is one, OK for a lone OK; a letter picks its button.
    struct Case {
        UINT type;
        UINT key;
        int answer;
    };
    const Case cases[] = {
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_YESNOCANCEL, 'N', IDNO},
        {MB_RETRYCANCEL, 'R', IDRETRY},
    };
    for (const Case& c : cases) {
        // A fresh script for each box, since each answers with a single key: 'N' in a
        // Yes/No/Cancel box gives IDNO although Yes is the default.
        Script s;
        s.Add([&] { hl::PressKey(c.key); });
        s.Start();
        EXPECT_EQ(::MessageBox(host.m_hWnd, "文本", "标题", c.type), c.answer) << "type " << c.type;
    }
}

TEST_F(MessageBoxTest, ShownBoxIsOperatedWithTheMouseAndLooksRight) {
    Script script;
    script.Add([&] {
        HWND box = ActiveBox();
        // The text wraps into a box wide enough for the buttons and shows on white.
        HWND cancel = ::GetDlgItem(box, IDCANCEL);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(TextOf(cancel), "取消");
        // The picture goes to the directory named by MKTDESK_HOME, or to /tmp when that is unset.
        std::string png =
            std::string(::getenv("MKTDESK_HOME") ? ::getenv("MKTDESK_HOME") : "/tmp") + "/messagebox.png";
        EXPECT_TRUE(hl::SaveWindowPng(box, png));
        EXPECT_EQ(hl::ClientPixel(box, POINT{4, 4}), RGB(255, 255, 255));
        // Comes last because the click closes the box, and the picture and pixel checks need it
        // open.
        hl::ClickClient(cancel, uitest::ClientCenter(cancel));
    });
    script.Start();
    // OK is the default here, so IDCANCEL shows that the click reached the Cancel button.
    EXPECT_EQ(::MessageBox(host.m_hWnd, "本地日线数据可能不全,本功能需要完整的日线数据,\r\n是否下载?", "提示",
                           MB_OKCANCEL | MB_ICONWARNING),
              IDCANCEL);
}

}  // namespace
