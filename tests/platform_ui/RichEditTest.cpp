// The rich edit control: positions that count characters, character and paragraph formats as
// drawn, wrapping, background colour, selection by mouse and keys, copy and typing, read-only
// text, scrolling, notifications, automatic links, streams and searching.
#include "UiTestSupport.h"
#include "tests/support/TestSupport.h"

#include "platform/core/CString.h"
#include "platform/user/Clipboard.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/afx/RichEdit.h"
#include "platform/afx/ScrollBar.h"
#include "platform/user/SysMetrics.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

// Drives a rich edit control through its wrapper methods, window messages and simulated input,
// then checks the text, selection, geometry, notifications and drawing that result. Each test
// creates its control with Make as a child of the fixture's parent window, whose handlers record
// what the control reports. Colours and fonts of text are checked through Drawn, which captures
// text calls instead of pixels. Simulated keys and mouse events are followed by Drain before their
// effect is read, while direct calls and sent messages are checked at once.
constexpr UINT kEditId = 6001;

// Keeps WM_COMMAND and WM_NOTIFY codes in separate lists, because the control reports some events
// by one message and some by the other. Tests count codes with Count, so extra notifications of
// other kinds do not disturb them.
class RichEditTestParent : public CWnd {
public:
    std::vector<UINT> commands;  // EN_ codes from WM_COMMAND
    std::vector<UINT> notices;   // EN_ codes from WM_NOTIFY
    // Text positions start at 0, so -1 means that no link notification has come in yet.
    CHARRANGE lastLink{-1, -1};
    UINT lastLinkMsg = 0;
    // When set, EN_LINK is answered with a nonzero result, which tells the control to skip its own
    // handling of that mouse message.
    bool eatLinks = false;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A command from a control carries its window handle in lParam; menu and accelerator
        // commands carry zero there and are left out.
        if (lParam) commands.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        notices.push_back(h->code);
        if (h->code == EN_LINK) {
            // ENLINK begins with the NMHDR, so the cast is valid, but only once the code has shown
            // that this is a link notification.
            auto* link = reinterpret_cast<ENLINK*>(h);
            lastLink = link->chrg;
            lastLinkMsg = link->msg;
            *pResult = eatLinks ? 1 : 0;
            // TRUE marks the notification as handled, so the value put in pResult becomes the
            // answer to the control.
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    int Count(const std::vector<UINT>& v, UINT code) const {
        return static_cast<int>(std::count(v.begin(), v.end(), code));
    }
};

class RichEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400,
                                      nullptr, nullptr));
        SetForegroundWindow(m_parent.m_hWnd);
    }
    void TearDown() override {
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        UiTest::TearDown();
    }
    // The style argument replaces the default instead of adding to it: a test that types must
    // leave out ES_READONLY, and one that only wants a scroll bar must repeat the other flags.
    void Make(CRichEditCtrl& edit, DWORD style = ES_MULTILINE | ES_READONLY, int width = 300,
              int height = 200) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 10 + height),
                                &m_parent, kEditId));
    }
    // Has the control draw its client area into a memory context with a recorder attached, and
    // returns the text calls in recorded order. Tests index this list, so empty strings are
    // dropped to keep the positions stable.
    static std::vector<platform::DrawCall> Drawn(CWnd& wnd) {
        CRect c;
        wnd.GetClientRect(&c);
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&mem, c.Width(), c.Height());
        CBitmap* old = mem.SelectObject(&bmp);
        auto rec = std::make_shared<platform::DcRecorder>();
        mem.SetRecorder(rec);
        wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 4);
        // The bitmap must leave the context before both are destroyed; bmp is declared later and
        // so goes first, and a selected bitmap cannot be deleted.
        mem.SelectObject(old);
        std::vector<platform::DrawCall> out;
        for (auto& t : rec->CallsOf(platform::DrawKind::Text))
            if (!t.text.empty()) out.push_back(t);
        return out;
    }
    // Window text has CR LF for a paragraph mark, whereas GetSelText gives a lone CR; expectations
    // differ accordingly.
    static std::string Text(CWnd& wnd) {
        CString s;
        wnd.GetWindowText(s);
        return s.GetString();
    }
    RichEditTestParent m_parent;
};

TEST_F(RichEditTest, PositionsCountCharactersAndParagraphMarks) {
    CRichEditCtrl edit;
    Make(edit);
    edit.SetWindowText("第一段\r\n第二段abc");
    // The mark counts as one character here: 3 + 1 + 6 = 10. In bytes it is 6 + 2 + 9 = 17, since
    // each Chinese character takes two.
    EXPECT_EQ(edit.GetTextLengthEx(GTL_NUMCHARS), 10);
    EXPECT_EQ(edit.GetTextLength(), 17);  // bytes, with the paragraph mark as CR LF
    EXPECT_EQ(Text(edit), "第一段\r\n第二段abc");
    edit.SetSel(0, -1);
    EXPECT_STREQ(edit.GetSelText(), "第一段\r第二段abc");
    // Positions 0 to 2 are the first paragraph and 3 is its mark, so the second paragraph starts
    // at 4. The end position is exclusive.
    edit.SetSel(4, 6);
    EXPECT_STREQ(edit.GetSelText(), "第二");
    CString range;
    edit.GetTextRange(7, 9, range);
    EXPECT_STREQ(range, "ab");
    EXPECT_EQ(edit.GetLineCount(), 2);
    EXPECT_EQ(edit.LineFromChar(5), 1);
    EXPECT_EQ(edit.LineIndex(1), 4);
    // LineLength takes a character position, not a line number; 5 lies in the second line, which
    // has six characters.
    EXPECT_EQ(edit.LineLength(5), 6);
    char line[32];
    EXPECT_EQ(edit.GetLine(0, line, sizeof line), 7);  // the line and its paragraph mark
    // The length is given explicitly because GetLine does not end the text with a null. Three
    // double-byte characters and the CR make 7 bytes.
    EXPECT_EQ(std::string(line, 7), "第一段\r");
    // Replacing the selection takes the text at the selection.
    edit.SetSel(4, 6);
    edit.ReplaceSel("新的");
    EXPECT_EQ(Text(edit), "第一段\r\n新的段abc");
    long start = -1, end = -1;
    edit.GetSel(start, end);
    // The selection collapses behind the inserted text: 4 + 2 characters = 6.
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);
}

TEST_F(RichEditTest, CharacterFormatsColourAndEmboldenWhatIsDrawn) {
    CRichEditCtrl edit;
    Make(edit);
    CHARFORMAT cf{};
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = RGB(242, 242, 84);
    edit.SetDefaultCharFormat(cf);
    edit.SetWindowText("标题 正文");
    edit.SetSel(0, 2);
    CHARFORMAT2 bold{};
    bold.dwMask = CFM_BOLD | CFM_COLOR;
    bold.dwEffects = CFE_BOLD;
    bold.crTextColor = RGB(200, 0, 0);
    EXPECT_TRUE(edit.SetSelectionCharFormat(bold));
    CHARFORMAT got{};
    edit.GetSelectionCharFormat(got);
    EXPECT_TRUE(got.dwMask & CFM_BOLD);
    EXPECT_TRUE(got.dwEffects & CFE_BOLD);
    edit.SetSel(0, 4);
    edit.GetSelectionCharFormat(got);
    EXPECT_FALSE(got.dwMask & CFM_BOLD);  // mixed: left out of the mask
    // Drawn compares text colours, so nothing is left selected while the control renders.
    edit.SetSel(0, 0);

    auto drawn = Drawn(edit);
    ASSERT_EQ(drawn.size(), 2u);
    // Recorded text is UTF-8, while plain literals here hold double-byte text, so the expected
    // value comes from a u8 literal.
    EXPECT_EQ(drawn[0].text, testsupport::U8(u8"标题"));
    EXPECT_EQ(drawn[0].fontWeight, FW_BOLD);
    EXPECT_EQ(drawn[0].textColor, RGB(200, 0, 0));
    EXPECT_EQ(drawn[1].text, testsupport::U8(u8" 正文"));
    EXPECT_EQ(drawn[1].textColor, RGB(242, 242, 84));

    // A later default colour recolours the text that never got its own colour.
    cf.crTextColor = RGB(0, 0, 255);
    edit.SetDefaultCharFormat(cf);
    drawn = Drawn(edit);
    EXPECT_EQ(drawn[1].textColor, RGB(0, 0, 255));
    EXPECT_EQ(drawn[0].textColor, RGB(200, 0, 0));
}

TEST_F(RichEditTest, ParagraphIndentsAlignmentAndLineSpacing) {
    CRichEditCtrl edit;
    Make(edit, ES_MULTILINE | ES_READONLY, 300, 200);
    edit.SetWindowText("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥\r\n第二段");
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    pf.dxStartIndent = 1500;  // 100 pixels at 96 per inch
    pf.dxOffset = 300;        // following lines 20 pixels further in
    // Paragraph formats apply to the whole paragraph holding the caret, so an empty selection is
    // enough.
    edit.SetSel(0, 0);
    ASSERT_TRUE(edit.SetParaFormat(pf));
    CPoint first = edit.GetCharPos(0);
    // The 1 is the control's own left margin, which the unindented second paragraph shows by
    // itself further down.
    EXPECT_EQ(first.x, 1 + 100);
    int secondLine = edit.LineIndex(1);
    ASSERT_GT(secondLine, 0);
    // The first paragraph has 22 characters, at positions 0 to 21, with its mark at 22. A second
    // line starting before 22 therefore still belongs to it, and the second paragraph starts at
    // 23.
    EXPECT_LT(secondLine, 22);  // the first paragraph wrapped
    EXPECT_EQ(edit.GetCharPos(secondLine).x, 1 + 120);
    // The second paragraph keeps the plain format.
    int para2 = edit.LineIndex(edit.LineFromChar(23));
    EXPECT_EQ(edit.GetCharPos(para2).x, 1);
    PARAFORMAT2 back{};
    edit.GetParaFormat(back);
    EXPECT_EQ(back.dxStartIndent, 1500);

    // One and a half lines, and centred text.
    edit.SetSel(23, 23);
    PARAFORMAT2 spaced{};
    spaced.dwMask = PFM_LINESPACING | PFM_ALIGNMENT;
    spaced.bLineSpacingRule = 1;
    spaced.wAlignment = PFA_CENTER;
    edit.SetParaFormat(spaced);
    edit.SetWindowText("一\r\n二\r\n三");
    edit.SetSel(0, -1);
    edit.SetParaFormat(spaced);
    // Every paragraph is one character plus its mark, so the three lines start at 0, 2 and 4.
    int y0 = edit.GetCharPos(0).y, y1 = edit.GetCharPos(2).y, y2 = edit.GetCharPos(4).y;
    EXPECT_EQ(y2 - y1, y1 - y0);
    EXPECT_GT(edit.GetCharPos(0).x, 100);  // centred in 300 pixels
}

TEST_F(RichEditTest, BackgroundColourAndReadOnlyText) {
    CRichEditCtrl edit;
    Make(edit);
    // FALSE selects the colour passed in rather than the system window colour; the previous colour
    // is returned.
    COLORREF old = edit.SetBackgroundColor(FALSE, RGB(1, 2, 3));
    EXPECT_EQ(old, GetSysColor(COLOR_WINDOW));
    edit.Invalidate();
    edit.UpdateWindow();
    Drain();
    EXPECT_EQ(headless::ClientPixel(edit.m_hWnd, POINT{150, 150}), RGB(1, 2, 3));
    edit.SetWindowText("只读");
    edit.SetFocus();
    headless::TypeGbk("x");
    headless::PressKey(VK_BACK);
    Drain();
    EXPECT_EQ(Text(edit), "只读");
}

TEST_F(RichEditTest, KeysSelectAllCopyTypeAndDelete) {
    CRichEditCtrl edit;
    Make(edit, ES_MULTILINE);
    edit.SetWindowText("行一\r\n行二");
    edit.SetFocus();
    headless::KeyDown(VK_CONTROL);
    headless::PressKey('A');
    headless::PressKey('C');
    headless::KeyUp(VK_CONTROL);
    Drain();
    std::string clip;
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, "行一\r\n行二");
    // Typing replaces the selection; Backspace removes a whole double-byte character.
    headless::TypeGbk("新文本");
    Drain();
    EXPECT_EQ(Text(edit), "新文本");
    // Backspace leaves two characters with the caret at 2, and Left moves it to 1. Shift+Left
    // selects the first character, Delete removes it, and Return and b then go in ahead of the one
    // remaining.
    headless::PressKey(VK_BACK);
    headless::PressKey(VK_LEFT);
    headless::KeyDown(VK_SHIFT);
    headless::PressKey(VK_LEFT);
    headless::KeyUp(VK_SHIFT);
    headless::PressKey(VK_DELETE);
    headless::PressKey(VK_RETURN);
    headless::TypeGbk("b");
    Drain();
    EXPECT_EQ(Text(edit), "\r\nb文");
    // The limit refuses more and says so.
    m_parent.commands.clear();
    // The text now holds three characters, counting the paragraph mark as one, so x still fits and
    // y is refused.
    edit.LimitText(4);
    headless::TypeGbk("xyz");
    Drain();
    EXPECT_EQ(edit.GetTextLengthEx(GTL_NUMCHARS), 4);
    EXPECT_GE(m_parent.Count(m_parent.commands, EN_MAXTEXT), 1);
}

TEST_F(RichEditTest, MouseDragAndDoubleClickSelect) {
    CRichEditCtrl edit;
    Make(edit);
    edit.SetWindowText("hello world 中文");
    CPoint a = edit.GetCharPos(0), b = edit.GetCharPos(5);
    // The small offsets put the pointer inside the line and just right of a character boundary, so
    // the press resolves to position 0 and the release to 5.
    POINT start = headless::ClientToScreenPt(edit.m_hWnd, POINT{a.x + 1, a.y + 5});
    POINT stop = headless::ClientToScreenPt(edit.m_hWnd, POINT{b.x + 1, b.y + 5});
    headless::MouseDown(start);
    headless::MouseMove(stop);
    headless::MouseUp(stop);
    Drain();
    EXPECT_STREQ(edit.GetSelText(), "hello");
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    // Position 8 is the r of the second word, which spans 6 to 11; the double click must take the
    // word without the space after it.
    CPoint w = edit.GetCharPos(8);
    headless::DoubleClick(headless::ClientToScreenPt(edit.m_hWnd, POINT{w.x + 2, w.y + 5}));
    Drain();
    EXPECT_STREQ(edit.GetSelText(), "world");
    // A right click leaves the selection alone.
    headless::ClickClient(edit.m_hWnd, POINT{a.x + 2, a.y + 5}, 1);
    Drain();
    EXPECT_STREQ(edit.GetSelText(), "world");
}

TEST_F(RichEditTest, ScrollingByLinesWheelAndBar) {
    CRichEditCtrl edit;
    Make(edit, ES_MULTILINE | ES_READONLY | WS_VSCROLL, 300, 100);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    edit.SetWindowText(text.c_str());
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    edit.LineScroll(5);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 5);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(edit.GetScrollInfo(SB_VERT, &si));
    EXPECT_GT(si.nMax, si.nPos);
    EXPECT_GT(si.nPos, 0);
    edit.SetFocus();
    headless::Wheel(headless::ClientToScreenPt(edit.m_hWnd, POINT{50, 50}), -WHEEL_DELTA);
    Drain();
    // One wheel notch towards the user moves three lines: 5 + 3 = 8.
    EXPECT_EQ(edit.GetFirstVisibleLine(), 8);
    edit.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    // The caret keeps in view when it moves past the bottom.
    headless::KeyDown(VK_CONTROL);
    headless::PressKey(VK_END);
    headless::KeyUp(VK_CONTROL);
    Drain();
    EXPECT_GT(edit.GetFirstVisibleLine(), 30);
}

TEST_F(RichEditTest, AThumbMessageScrollsToThePositionInItsHighWord) {
    CRichEditCtrl edit;
    Make(edit, ES_MULTILINE | ES_READONLY | WS_VSCROLL, 300, 200);
    // 6,000 lines: more pixels than 16 bits hold.
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "第" + std::to_string(i) + "行\r\n";
    edit.SetWindowText(text.c_str());
    // The line height is measured from two neighbouring lines, so the expected line numbers do not
    // depend on the font.
    const int line = edit.GetCharPos(edit.LineIndex(1)).y - edit.GetCharPos(0).y;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    edit.GetScrollInfo(SB_VERT, &si);
    // 0x14000 is 81920, which keeps the largest target, 80000, within the range.
    ASSERT_GT(si.nMax, 0x14000);
    // Thumb messages of another sender, each within half the 16-bit span of where the text is.
    for (int target : {3000, 30000, 60000, 80000, 70000}) {
        // Only the low 16 bits travel in the message, so the control must choose the full position
        // nearest to where it is. For 80000 the word is 14464; from 60000, 80000 is 20000 away and
        // 14464 is 45536 away. Reordering the targets could put a step beyond 32768 and change the
        // outcome.
        edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(target)), 0);
        EXPECT_EQ(edit.GetScrollPos(SB_VERT), target);
        EXPECT_EQ(edit.GetFirstVisibleLine(), target / line) << target;
    }
    edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    // From 70000, the candidate 65636 is 4364 away while 100 is 69900 away, so the nearer one
    // wins.
    EXPECT_EQ(edit.GetScrollPos(SB_VERT), 65536 + 100);
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask) {
    CRichEditCtrl edit;
    Make(edit, ES_MULTILINE);
    edit.SetWindowText("abc");
    // Without an event mask set, replacing the text sends no EN_CHANGE.
    EXPECT_EQ(m_parent.Count(m_parent.commands, EN_CHANGE), 0);
    edit.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    edit.SetFocus();
    // EN_SETFOCUS arrives although the mask does not name it.
    EXPECT_EQ(m_parent.Count(m_parent.commands, EN_SETFOCUS), 1);
    headless::TypeGbk("d");
    Drain();
    EXPECT_EQ(m_parent.Count(m_parent.commands, EN_CHANGE), 1);
    EXPECT_GE(m_parent.Count(m_parent.notices, EN_SELCHANGE), 1);
    EXPECT_EQ(edit.GetEventMask(), static_cast<long>(ENM_CHANGE | ENM_SELCHANGE));
}

TEST_F(RichEditTest, AddressesBecomeLinksThatTheParentHears) {
    CRichEditCtrl edit;
    Make(edit);
    edit.SetAutoURLDetect(TRUE);
    edit.SetEventMask(ENM_LINK);
    edit.SetWindowText("详见 http://example.com/a.html.");
    auto drawn = Drawn(edit);
    // Three runs are drawn: the text before the address, the address, and the closing full stop,
    // which is not part of the link.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].text, "http://example.com/a.html");
    EXPECT_EQ(drawn[1].textColor, RGB(0, 0, 255));
    CPoint p = edit.GetCharPos(10);
    m_parent.eatLinks = true;
    headless::ClickClient(edit.m_hWnd, POINT{p.x + 2, p.y + 5});
    Drain();
    // Three characters precede the address and it is 25 long, so the link covers 3 up to 28, end
    // exclusive.
    EXPECT_EQ(m_parent.lastLink.cpMin, 3);
    EXPECT_EQ(m_parent.lastLink.cpMax, 28);
    long a = -1, b = -1;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);  // the parent ate the press: no caret move
    EXPECT_EQ(b, 0);
}

// Stream callback that hands out at most cb bytes from the front of the string behind the cookie
// and erases them. The source is used up by reading; once it is empty the count is 0, which ends
// the stream. Returning 0 means no error.
DWORD ReadFrom(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* got) {
    auto* source = reinterpret_cast<std::string*>(cookie);
    LONG n = std::min<LONG>(cb, static_cast<LONG>(source->size()));
    std::memcpy(buffer, source->data(), static_cast<size_t>(n));
    source->erase(0, static_cast<size_t>(n));
    *got = n;
    return 0;
}

// Counterpart for writing: appends the whole block to the string behind the cookie and reports all
// of it as taken.
DWORD WriteTo(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* written) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<size_t>(cb));
    *written = cb;
    return 0;
}

TEST_F(RichEditTest, StreamsReadTextAndThePlainTextOfRtf) {
    CRichEditCtrl edit;
    Make(edit);
    std::string plain(5000, 'x');
    plain += "尾";
    EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&plain), 0, ReadFrom};
    // The result counts characters, not bytes: 5000 plus one double-byte character is 5001, from
    // 5002 bytes.
    EXPECT_EQ(edit.StreamIn(SF_TEXT, in), 5001);
    // The font and colour tables must add no text, the two hex escapes together form one
    // double-byte character, the space after a control word is swallowed as its delimiter, and
    // escaped braces stay literal.
    std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 \\'d6\\'d0\\cf1 "
        "Hi\\par next\\{x\\}}";
    EDITSTREAM rin{reinterpret_cast<DWORD_PTR>(&rtf), 0, ReadFrom};
    // No selection flag is passed, so the stream replaces the whole content, including the 5001
    // characters read before.
    edit.StreamIn(SF_RTF, rin);
    EXPECT_EQ(Text(edit), "中Hi\r\nnext{x}");
    std::string out;
    EDITSTREAM sout{reinterpret_cast<DWORD_PTR>(&out), 0, WriteTo};
    edit.StreamOut(SF_TEXT, sout);
    EXPECT_EQ(out, "中Hi\r\nnext{x}");
    // A truncated escape at the very end is dropped, not read past the end.
    std::string broken = "{\\rtf1 ok\\'4";
    EDITSTREAM bin{reinterpret_cast<DWORD_PTR>(&broken), 0, ReadFrom};
    edit.StreamIn(SF_RTF, bin);
    EXPECT_EQ(Text(edit), "ok");
}

TEST_F(RichEditTest, FindTextSearchesForwardAndBackward) {
    CRichEditCtrl edit;
    Make(edit);
    edit.SetWindowText("abc ABC 中文 abc");
    FINDTEXTEX ft{{0, -1}, "abc", {0, 0}};
    EXPECT_EQ(edit.FindText(FR_DOWN, &ft), 0);
    ft.chrg = CHARRANGE{1, -1};
    // Starting at 1 rules out the match at 0, and without FR_MATCHCASE the capitals at 4 count as
    // a match.
    EXPECT_EQ(edit.FindText(FR_DOWN, &ft), 4);
    EXPECT_EQ(edit.FindText(FR_DOWN | FR_MATCHCASE, &ft), 11);
    // The match is reported in chrgText, end exclusive: 11 + 3 = 14. The searched range in chrg is
    // set separately by the caller.
    EXPECT_EQ(ft.chrgText.cpMax, 14);
    FINDTEXTEX cn{{0, -1}, "中文", {0, 0}};
    EXPECT_EQ(edit.FindText(FR_DOWN, &cn), 8);
    FINDTEXTEX none{{0, -1}, "zzz", {0, 0}};
    EXPECT_EQ(edit.FindText(FR_DOWN, &none), -1);
}

}  // namespace
