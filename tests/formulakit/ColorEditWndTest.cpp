// The formula editor window on the headless display: notifications, typing, mouse, scrolling,
// the clipboard, painting with token colours, the function tip and the line-name list.
#include "src/formulakit/ColorEditWnd.h"

#include "src/formulakit/FormulaDialogs.h"

#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/FunctionTip.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/ListCtrl.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Menu.h"
#include "platform/controls/ScrollBar.h"
#include "platform/core/Process.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/controls/TextLeftOutNotice.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Window.h"
#include "platform/user/Input.h"
#include "tests/formulakit/FormulaTestUtil.h"
#include "tests/support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

// A top-level window that records the editor's WM_COMMAND notifications.
class EditorHost : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 420, 220, nullptr, nullptr) !=
               FALSE;
    }
    std::vector<std::pair<int, int>> notices;  // (code, id)

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && lParam != 0) {
            notices.emplace_back(HIWORD(wParam), LOWORD(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ColorEditWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        formulatest::InstallTokenizer();
        testsupport::InstallSkinImages();
        g_MyRemoveIndicators();
        g_MyAddIndicator(formulatest::NewIndicator("KDJ", {{"K", "C*2"}, {"D", "C*3"}, {"J", "C*4"}}));
        ASSERT_TRUE(host.Make());
        editor = std::make_unique<ColorEditWnd>(&host, CRect(0, 0, 400, 200), 222, 4, 100, "Fixedsys", true);
        ASSERT_TRUE(editor->m_hWnd);
        editor->SetFocus();
        hl::PumpPending(500);
    }
    void TearDown() override {
        editor.reset();
        hl::DestroyThreadWindows();
        g_MyRemoveIndicators();
    }

    std::string Text() const { return editor->GetText().GetString(); }
    POINT Cell(int column, int line, int dx = 0) const {
        return POINT{column * editor->CharWidth() + dx,
                     line * editor->LineHeight() + editor->LineHeight() / 2};
    }
    void Ctrl(UINT key) {
        hl::KeyDown(VK_CONTROL);
        hl::PressKey(key);
        hl::KeyUp(VK_CONTROL);
        hl::PumpPending(500);
    }
    void Press(UINT key) {
        hl::PressKey(key);
        hl::PumpPending(500);
    }
    void Type(const char* gbk) {
        hl::TypeGbk(gbk);
        hl::PumpPending(500);
    }

    EditorHost host;
    std::unique_ptr<ColorEditWnd> editor;
};

}  // namespace

TEST_F(ColorEditWndTest, NotificationsMetricsAndDialogCode) {
    // Shown once: the cell is the fixed-pitch font's, no longer the 10 x 10 placeholder.
    EXPECT_GT(editor->CharWidth(), 0);
    EXPECT_GE(editor->LineHeight(), 14);
    EXPECT_EQ(editor->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
    host.notices.clear();
    host.SetFocus();
    editor->SetFocus();
    editor->Reset();
    hl::PumpPending(500);
    const std::vector<std::pair<int, int>> expected = {{512, 222}, {256, 222}, {768, 222}};
    EXPECT_EQ(host.notices, expected);
    EXPECT_EQ(editor->GetLineCount(), 1);
    EXPECT_EQ(Text(), "");
    // Without a window the view answers its "none" values.
    ColorEditWnd bare;
    EXPECT_EQ(bare.FirstVisibleLine(), -1);
    EXPECT_EQ(bare.VisibleLines(true), 0);
    EXPECT_EQ(bare.VisibleColumns(), -1);
    EXPECT_EQ(bare.GetLineRect(0), CRect(-1, -1, -1, -1));
}

TEST_F(ColorEditWndTest, TypingEditsTheText) {
    Type("x:=ma(c,5)");
    EXPECT_EQ(Text(), "x:=ma(c,5)");
    Press(VK_RETURN);
    Type("\ty");
    EXPECT_EQ(Text(), "x:=ma(c,5) \r\n    y");
    // A double-byte character goes in whole, even when its second byte is below 0x80, and
    // Backspace takes both bytes out again.
    Type("中\x81\x40");
    EXPECT_EQ(editor->GetLine(1).GetString(), std::string("    y中\x81\x40"));
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(editor->GetLine(1).GetString(), std::string("    y"));
    // Delete before a double-byte character takes the whole character too.
    Type("中A");
    Press(VK_LEFT);
    Press(VK_LEFT);
    Press(VK_DELETE);
    EXPECT_EQ(editor->GetLine(1).GetString(), std::string("    yA"));
    Press(VK_DELETE);
    EXPECT_EQ(editor->GetLine(1).GetString(), std::string("    y"));
    // Control combinations type nothing.
    Ctrl('Q');
    EXPECT_EQ(Text(), "x:=ma(c,5) \r\n    y");
    // Shift+Home selects back to the start of the line; typing replaces the selection.
    hl::KeyDown(VK_SHIFT);
    hl::PressKey(VK_HOME);
    hl::KeyUp(VK_SHIFT);
    hl::PumpPending(500);
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(5, 1));
    EXPECT_EQ(editor->GetCursorPos(), CPoint(0, 1));
    Type("z");
    EXPECT_EQ(Text(), "x:=ma(c,5) \r\nz");
    // Enter with a selection removes it, then splits the line.
    editor->SetSelection(3, 0, 5, 0);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "x:= \r\n(c,5) \r\nz");
    EXPECT_EQ(editor->GetCursorPos(), CPoint(0, 1));
}

TEST_F(ColorEditWndTest, MouseClicksDragsAndDoubleClicks) {
    editor->LoadText("AB中C\nHELLO WORLD");
    struct Case {
        const char* name;
        POINT at;
        CPoint expected;
    } cases[] = {
        {"right of the line's end", Cell(30, 0), {5, 0}},
        {"left half of a cell", Cell(1, 0, 1), {1, 0}},
        {"right half of a cell", Cell(1, 0, editor->CharWidth() - 2), {2, 0}},
        {"between the bytes of a double-byte character", Cell(3, 0, 1), {2, 0}},
        {"below the last line", Cell(2, 7), {2, 1}},
    };
    for (const Case& c : cases) {
        hl::ClickClient(editor->m_hWnd, c.at);
        hl::PumpPending(500);
        EXPECT_EQ(editor->GetCursorPos(), c.expected) << c.name;
        EXPECT_EQ(editor->GetAnchorPos(), c.expected) << c.name;
    }
    // Shift+click extends from the anchor.
    hl::ClickClient(editor->m_hWnd, Cell(1, 1));
    hl::KeyDown(VK_SHIFT);
    hl::ClickClient(editor->m_hWnd, Cell(4, 1));
    hl::KeyUp(VK_SHIFT);
    hl::PumpPending(500);
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(1, 1));
    EXPECT_EQ(editor->GetCursorPos(), CPoint(4, 1));
    // Dragging selects; the capture ends with the button.
    hl::MouseDown(hl::ClientToScreenPt(editor->m_hWnd, Cell(0, 1)));
    hl::MouseMove(hl::ClientToScreenPt(editor->m_hWnd, Cell(3, 1)));
    hl::MouseUp(hl::ClientToScreenPt(editor->m_hWnd, Cell(3, 1)));
    hl::PumpPending(500);
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(0, 1));
    EXPECT_EQ(editor->GetCursorPos(), CPoint(3, 1));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // A double click selects the word under the pointer.
    hl::DoubleClick(hl::ClientToScreenPt(editor->m_hWnd, Cell(8, 1)));
    hl::PumpPending(500);
    EXPECT_EQ(editor->GetCursorPos(), CPoint(6, 1));
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(11, 1));
}

TEST_F(ColorEditWndTest, WheelAndScrollBarStopWithTheLastLineAtTheBottom) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "L" + std::to_string(i) + "\n";
    text += "END";
    editor->LoadText(text.c_str());
    const int fit = editor->VisibleLines(true);
    ASSERT_GT(fit, 0);
    const int bottom = 41 - fit;
    hl::Wheel(hl::ClientToScreenPt(editor->m_hWnd, POINT{50, 50}), -120);
    hl::PumpPending(500);
    EXPECT_EQ(editor->FirstVisibleLine(), 5);
    hl::Wheel(hl::ClientToScreenPt(editor->m_hWnd, POINT{50, 50}), 120);
    hl::PumpPending(500);
    EXPECT_EQ(editor->FirstVisibleLine(), 0);
    for (int i = 0; i < 20; ++i) editor->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(editor->FirstVisibleLine(), bottom);
    EXPECT_EQ(editor->GetScrollPos(SB_VERT), bottom);
    for (int i = 0; i < 20; ++i) hl::Wheel(hl::ClientToScreenPt(editor->m_hWnd, POINT{50, 50}), -120);
    hl::PumpPending(500);
    EXPECT_EQ(editor->FirstVisibleLine(), bottom);
    editor->SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(editor->FirstVisibleLine(), 0);
    // Moving the cursor to the end brings the last line to the bottom of the view.
    Ctrl(VK_END);
    EXPECT_EQ(editor->GetCursorPos(), CPoint(3, 40));
    EXPECT_EQ(editor->FirstVisibleLine(), bottom);
}

TEST_F(ColorEditWndTest, ClipboardCopyCutPasteAndSelectAll) {
    editor->LoadText("ABC\nDEF\nGHI");
    editor->SetSelection(1, 0, 2, 2);
    Ctrl('C');
    std::string clip;
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, "BC\r\nDEF\r\nGH");
    Ctrl('X');
    EXPECT_EQ(Text(), "AI");
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, "BC\r\nDEF\r\nGH");
    // Pasting three lines into the middle keeps the tail after the last one.
    Ctrl('V');
    EXPECT_EQ(Text(), "ABC \r\nDEF \r\nGHI");
    EXPECT_EQ(editor->GetCursorPos(), CPoint(3, 2));
    Ctrl('A');
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(0, 0));
    EXPECT_EQ(editor->GetCursorPos(), CPoint(3, 2));
    // The context menu's commands do the same.
    editor->SetSelection(0, 0, 3, 0);
    editor->SendMessage(WM_COMMAND, ID_EDIT_CUT_FORMULA);
    EXPECT_EQ(Text(), " \r\nDEF \r\nGHI");
    editor->SendMessage(WM_COMMAND, ID_EDIT_PASTE_FORMULA);
    EXPECT_EQ(Text(), "ABC \r\nDEF \r\nGHI");
}

// A formula pasted from another program with characters the formulas cannot hold (emoji): the
// text goes in without them, and the notice beside the caret says so.
TEST_F(ColorEditWndTest, APasteThatLostCharactersSaysSo) {
    editor->LoadText("");
    const std::string pasted = testsupport::U8(u8"X:MA(CLOSE,5);😀{均线}🚀");
    ASSERT_TRUE(platform::ui::ImportHostClipboardText(pasted.data(), pasted.size(), 4096));
    Ctrl('V');
    hl::PumpPending();
    EXPECT_EQ(Text(), "X:MA(CLOSE,5);{均线}");
    const HWND tip = platform::ui::TextLeftOutNoticeWindow();
    ASSERT_TRUE(tip) << "nothing said";
    char words[256] = {};
    ::GetWindowText(tip, words, sizeof words);
    EXPECT_EQ(std::string(words), platform::ui::TextLeftOutWords(2));
    EXPECT_EQ(::GetFocus(), editor->m_hWnd);
}

namespace {

struct DrawnRun {
    std::string text;
    COLORREF colour;
};

// Paints the editor into a recording memory context and returns its text runs in order.
std::vector<DrawnRun> PaintRuns(ColorEditWnd& editor, std::vector<platform::DrawCall>* fills = nullptr) {
    CClientDC screen(&editor);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 400, 200);
    CBitmap* old = mem.SelectObject(&bitmap);
    auto recorder = std::make_shared<platform::DcRecorder>();
    mem.SetRecorder(recorder);
    editor.PaintContent(&mem, CRect(0, 0, 400, 200));
    mem.SetRecorder(nullptr);
    mem.SelectObject(old);
    std::vector<DrawnRun> runs;
    for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text))
        if (c.text.find_first_not_of(' ') != std::string::npos) runs.push_back({c.text, c.textColor});
    if (fills) *fills = recorder->CallsOf(platform::DrawKind::FillRect);
    return runs;
}

}  // namespace

TEST_F(ColorEditWndTest, LinesAreColouredByTokenKind) {
    const COLORREF black = RGB(0, 0, 0), number = RGB(255, 128, 0), keyword = RGB(0, 150, 0),
                   function = RGB(0, 128, 192), comment = RGB(200, 200, 200);
    editor->LoadText("a:ma(close,5.5) and \"s\";\n{one\ntwo}kdj+1");
    const std::vector<DrawnRun> runs = PaintRuns(*editor);
    struct Want {
        const char* text;
        COLORREF colour;
    } const want[] = {
        {"A", black},       {":", black},      {"MA", function}, {"(", black},
        {"CLOSE", keyword}, {",", black},      {"5.5", number},  {")", black},
        {"AND", black},     {"\"S\"", black},  {";", black},     {"{ONE", comment},
        {"TWO}", comment},  {"KDJ", function}, {"+", black},     {"1", number},
    };
    ASSERT_EQ(runs.size(), std::size(want));
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, want[i].text) << i;
        EXPECT_EQ(runs[i].colour, want[i].colour) << runs[i].text;
    }
}

TEST_F(ColorEditWndTest, SelectedBytesGetNavyCells) {
    editor->LoadText("ABCD\nEF");
    editor->SetSelection(2, 0, 1, 1);
    std::vector<platform::DrawCall> fills;
    PaintRuns(*editor, &fills);
    const int cw = editor->CharWidth(), lh = editor->LineHeight();
    std::vector<std::pair<int, int>> navy;  // (column, line) of each navy cell
    for (const platform::DrawCall& f : fills)
        if (f.color == RGB(0, 0, 128)) navy.emplace_back(f.rect.left / cw, f.rect.top / lh);
    const std::vector<std::pair<int, int>> expected = {{2, 0}, {3, 0}, {0, 1}};
    EXPECT_EQ(navy, expected);
}

TEST_F(ColorEditWndTest, FunctionTipFollowsTheInnermostOpenCall) {
    CToolTipEx* tip = editor->FunctionTip();
    ASSERT_NE(tip, nullptr);
    const FUN_ITEM* cross = g_MyFunsMng.FindFun("CROSS", 0);
    const FUN_ITEM* ma = g_MyFunsMng.FindFun("MA", 0);
    ASSERT_TRUE(cross && ma);
    Type("cross(");
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->TipText(), std::string(cross->brief) + "\r\n用法\r\n" + cross->usage.GetString() +
                                  "\r\n  例如:" + cross->example.GetString());
    Type("a,b)");
    EXPECT_FALSE(tip->IsWindowVisible());
    Press(VK_RETURN);
    Type("ma(cross(");
    ASSERT_EQ(editor->OpenFunctions().size(), 2u);
    EXPECT_EQ(editor->OpenFunctions().back(), cross);
    Type("a,b)");
    ASSERT_EQ(editor->OpenFunctions().size(), 1u);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->TipText(), std::string(ma->brief) + "\r\n用法\r\n" + ma->usage.GetString());
}

TEST_F(ColorEditWndTest, LineNameListCompletesAnIndicatorReference) {
    CListCtrl* list = editor->LineNameList();
    ASSERT_NE(list, nullptr);
    Type("x:kdj");
    ASSERT_TRUE(list->IsWindowVisible());
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_NE(list->GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_EQ(list->GetImageList(LVSIL_SMALL)->GetImageCount(), 1);  // the icon beside every name
    EXPECT_EQ(list->GetItemText(0, 0), CString("J"));                // last line first
    EXPECT_EQ(list->GetItemText(2, 0), CString("K"));
    Press(VK_DOWN);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
    Press(VK_DOWN);  // the list has the focus now and moves on
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    Press(VK_UP);
    Press(VK_UP);  // wraps from the first to the last
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
    Press(VK_RETURN);
    // Without a "." the chosen name is added as the reference's line; the typed text stays.
    EXPECT_EQ(Text(), "x:kdj.K");
    EXPECT_FALSE(list->IsWindowVisible());
    // After a "." a typed prefix picks the first name it begins, and Enter replaces what
    // follows the ".".
    Press(VK_BACK);
    Type("+kdj");
    ASSERT_TRUE(list->IsWindowVisible());
    editor->SetFocus();
    Type(".d");
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "x:kdj.+kdj.D");
    // Escape in the editor hides the list.
    Type("+kdj");
    ASSERT_TRUE(list->IsWindowVisible());
    editor->SetFocus();
    Press(VK_ESCAPE);
    EXPECT_FALSE(list->IsWindowVisible());
}

// The function tip follows the call being typed: a caret move takes it away, the next typed
// character inside a call brings it back, and it leaves with the editor's focus.
TEST_F(ColorEditWndTest, TheTipLeavesWithTheCallItDescribes) {
    CToolTipEx* tip = editor->FunctionTip();
    Type("x:ma(");
    ASSERT_TRUE(tip->IsWindowVisible());
    for (UINT key : {VK_HOME, VK_LEFT, VK_UP, VK_NEXT}) {
        Press(VK_END);
        Type("c");
        ASSERT_TRUE(tip->IsWindowVisible()) << key;
        Press(key);
        EXPECT_FALSE(tip->IsWindowVisible()) << key;
    }
    Press(VK_END);
    Type(",");
    ASSERT_TRUE(tip->IsWindowVisible());
    Press(VK_RETURN);
    EXPECT_FALSE(tip->IsWindowVisible()) << "a new line leaves the call";
    Type("y:ma(");
    ASSERT_TRUE(tip->IsWindowVisible());
    host.SetFocus();
    hl::PumpPending();
    EXPECT_FALSE(tip->IsWindowVisible()) << "the tip goes with the focus";
}

TEST_F(ColorEditWndTest, PictureOfAColouredFormulaWithSelectionAndTip) {
    Type("{KDJ 的 J 线} ");
    Press(VK_RETURN);
    Type("rsv:=(close-llv(low,9))/(hhv(high,9)-llv(low,9))*100;");
    Press(VK_RETURN);
    Type("k:sma(rsv,3,1),colorred;");
    Press(VK_RETURN);
    editor->SetSelection(2, 2, 14, 2);
    hl::PumpPending(500);
    Press(VK_END);
    Type(" d:ma(k,");
    hl::PumpPending(500);
    editor->SetSelection(0, 1, 10, 1);
    hl::PumpPending(500);
    ASSERT_TRUE(editor->FunctionTip()->IsWindowVisible());
    const std::filesystem::path folder = testsupport::PictureFolder();
    const std::string editorPng = (folder / "formula_editor.png").string();
    const std::string tipPng = (folder / "formula_editor_tip.png").string();
    ASSERT_TRUE(hl::SaveWindowPng(host.m_hWnd, editorPng));
    ASSERT_TRUE(hl::SaveWindowPng(editor->FunctionTip()->m_hWnd, tipPng));
    // One picture with the tip over the editor where it stands on the screen.
    CRect hostRect, tipRect;
    host.GetWindowRect(&hostRect);
    editor->FunctionTip()->GetWindowRect(&tipRect);
    cairo_surface_t* base = cairo_image_surface_create_from_png(editorPng.c_str());
    cairo_surface_t* over = cairo_image_surface_create_from_png(tipPng.c_str());
    const int width = std::max(hostRect.right, tipRect.right) - hostRect.left;
    const int height = std::max(hostRect.bottom, tipRect.bottom) - hostRect.top;
    cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(both);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_paint(cr);
    cairo_set_source_surface(cr, base, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, over, tipRect.left - hostRect.left, tipRect.top - hostRect.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(both, (folder / "formula_editor_with_tip.png").string().c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(both);
    cairo_surface_destroy(over);
    cairo_surface_destroy(base);
    // A selected cell is navy, the unselected background white.
    EXPECT_EQ(hl::ClientPixel(editor->m_hWnd, POINT{2, editor->LineHeight() + 2}), RGB(0, 0, 128));
    EXPECT_EQ(hl::ClientPixel(editor->m_hWnd, POINT{300, 3 * editor->LineHeight() + 2}), RGB(255, 255, 255));
}

namespace {

// A formula dialog stand-in: the window that owns the editor, recording the refreshes.
class RecordingFormulaDialog : public EditorHost, public IFormulaDialog {
public:
    void SetTarget(CIndicator*) override {}
    INT_PTR DoModal() override { return IDCANCEL; }
    void SetButtonStyle(int style) override { styles.push_back(style); }
    void SetExplanationText(const char* text) override { explanation = text; }
    std::vector<int> styles;
    std::string explanation;
};

}  // namespace

TEST_F(ColorEditWndTest, OwningDialogGetsTheTranslationAfterEditsAndTestsTheText) {
    RecordingFormulaDialog dialog;
    ASSERT_TRUE(dialog.Make());
    ColorEditWnd owned(&dialog, CRect(0, 0, 300, 150), 222, 4, 100, "Fixedsys", true);
    owned.SetFocus();
    hl::TypeGbk("a:c>o;");
    hl::PumpPending(500);
    ASSERT_FALSE(dialog.styles.empty());
    EXPECT_EQ(dialog.styles.back(), 1);
    EXPECT_EQ(dialog.explanation, std::string(owned.GetTranslate().GetString()));
    EXPECT_FALSE(dialog.explanation.empty());
    // Paste refreshes it too; copy does not.
    dialog.styles.clear();
    owned.SendMessage(WM_COMMAND, ID_EDIT_COPY_FORMULA);
    EXPECT_TRUE(dialog.styles.empty());
    platform::ui::SetClipboardText("b:h;");
    owned.SendMessage(WM_COMMAND, ID_EDIT_PASTE_FORMULA);
    EXPECT_EQ(dialog.styles, std::vector<int>{1});
    // The checker runs on the editor's text.
    std::vector<CParam> params;
    const SYNTestResult passed = owned.GetTestResult(params);
    EXPECT_EQ(passed.code, SYN_OK);
    ASSERT_EQ(passed.items.size(), 2u);
    EXPECT_EQ(passed.items[1].name, "B");
    owned.LoadText("");
    EXPECT_EQ(owned.GetTestResult(params).code, SYN_EMPTY);
    owned.LoadText("a:ma(c);");
    EXPECT_EQ(owned.GetTestResult(params).code, SYN_BAD_ARGUMENTS);
}

TEST_F(ColorEditWndTest, LongLinesScrollSidewaysAndNeverStartInsideACharacter) {
    std::string line = "A";
    for (int i = 0; i < 60; ++i) line += "中";
    editor->LoadText((line + "\nB").c_str());
    Press(VK_END);
    const int v = editor->VisibleColumns();
    ASSERT_GT(v, 0);
    EXPECT_EQ(editor->GetCursorPos(), CPoint(121, 0));
    // The first column is the cursor's less the visible columns, moved off a cut character.
    const int first = editor->FirstVisibleColumn();
    EXPECT_GE(first, 121 - v);
    EXPECT_LE(first, 122 - v);
    EXPECT_TRUE(formulakit::IsCharBoundary(line, first));
    // The bar's position is the first column, as far as its range lets it go.
    EXPECT_NEAR(editor->GetScrollPos(SB_HORZ), first, 1);
    Press(VK_HOME);
    EXPECT_EQ(editor->FirstVisibleColumn(), 0);
    // One column right from 0 would cut every double-byte character of the line: two columns.
    editor->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(editor->FirstVisibleColumn(), 1);
    editor->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(editor->FirstVisibleColumn(), 3);
    editor->SendMessage(WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(editor->FirstVisibleColumn(), 1);
}

TEST_F(ColorEditWndTest, WithoutTheTokenizerOnlyBackgroundAndSelectionArePainted) {
    editor.reset();
    const std::filesystem::path module =
        std::filesystem::path(platform::NativeProgramFolder()) / "tokenizer.so";
    std::filesystem::remove(module);
    ColorEditWnd bare(&host, CRect(0, 0, 400, 200), 7, 4, 100, "Fixedsys", true);
    bare.LoadText("a:ma(c,5);");
    bare.SetSelection(0, 0, 3, 0);
    std::vector<platform::DrawCall> fills;
    EXPECT_TRUE(PaintRuns(bare, &fills).empty());
    int navy = 0;
    for (const platform::DrawCall& f : fills) navy += f.color == RGB(0, 0, 128);
    EXPECT_EQ(navy, 3);
    // Typing still edits (here over the selection); no tip follows.
    bare.SetFocus();
    hl::TypeGbk("cross(");
    hl::PumpPending(500);
    EXPECT_FALSE(bare.FunctionTip()->IsWindowVisible());
    EXPECT_EQ(std::string(bare.GetText().GetString()), "cross(a(c,5);");
    formulatest::InstallTokenizer();
}

TEST_F(ColorEditWndTest, ContextMenuGreysCutAndCopyWithoutASelection) {
    struct Seen {
        std::vector<std::string> texts;
        std::vector<bool> grey;
    };
    auto menuOf = [](const CMenu& menu) {
        Seen seen;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            seen.texts.push_back(text.GetString());
            seen.grey.push_back((menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0);
        }
        return seen;
    };
    editor->LoadText("ABC");
    Seen seen;
    {
        platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& menu) {
            seen = menuOf(menu);
            return 0u;
        });
        editor->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor->m_hWnd), MAKELPARAM(150, 150));
        hl::PumpPending(500);
    }
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"剪切", "复制", "粘贴", "", "全选"}));
    EXPECT_EQ(seen.grey, (std::vector<bool>{true, true, false, false, false}));
    // With a selection, choosing cut takes it out.
    editor->SetSelection(0, 0, 2, 0);
    {
        platform::ui::ScopedPopupMenuResponder answer([&](const CMenu& menu) {
            seen = menuOf(menu);
            return ID_EDIT_CUT_FORMULA;
        });
        editor->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor->m_hWnd), MAKELPARAM(150, 150));
        hl::PumpPending(500);
    }
    EXPECT_EQ(seen.grey, (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(Text(), "C");
}

TEST_F(ColorEditWndTest, CursorKeysMoveAndShiftExtendsTheSelection) {
    struct Case {
        const char* name;
        CPoint from;
        bool shift;
        bool control;
        UINT key;
        CPoint cursor;
        CPoint anchor;
    } const cases[] = {
        {"left", {3, 1}, false, false, VK_LEFT, {2, 1}, {2, 1}},
        {"shift left", {3, 1}, true, false, VK_LEFT, {2, 1}, {3, 1}},
        {"shift right over a double-byte character", {0, 2}, true, false, VK_RIGHT, {2, 2}, {0, 2}},
        {"shift up", {3, 1}, true, false, VK_UP, {3, 0}, {3, 1}},
        {"shift down", {3, 1}, true, false, VK_DOWN, {2, 2}, {3, 1}},
        {"shift end", {1, 1}, true, false, VK_END, {11, 1}, {1, 1}},
        {"shift home", {4, 1}, true, false, VK_HOME, {0, 1}, {4, 1}},
        {"control home", {4, 1}, false, true, VK_HOME, {0, 0}, {0, 0}},
        {"shift page down", {1, 0}, true, false, VK_NEXT, {0, 2}, {1, 0}},
        {"shift page up", {1, 2}, true, false, VK_PRIOR, {1, 0}, {1, 2}},
        {"control right: word", {0, 1}, false, true, VK_RIGHT, {5, 1}, {5, 1}},
    };
    editor->LoadText("ABCDEF\nHELLO WORLD\n中文");
    for (const Case& c : cases) {
        editor->SetSelection(c.from.x, c.from.y, c.from.x, c.from.y);
        if (c.shift) hl::KeyDown(VK_SHIFT);
        if (c.control) hl::KeyDown(VK_CONTROL);
        hl::PressKey(c.key);
        if (c.control) hl::KeyUp(VK_CONTROL);
        if (c.shift) hl::KeyUp(VK_SHIFT);
        hl::PumpPending(500);
        EXPECT_EQ(editor->GetCursorPos(), c.cursor) << c.name;
        EXPECT_EQ(editor->GetAnchorPos(), c.anchor) << c.name;
    }
    // Escape keeps a selection; Delete removes it.
    editor->SetSelection(0, 1, 5, 1);
    Press(VK_ESCAPE);
    EXPECT_EQ(editor->GetAnchorPos(), CPoint(0, 1));
    Press(VK_DELETE);
    EXPECT_EQ(editor->GetLine(1), CString(" WORLD"));
}
