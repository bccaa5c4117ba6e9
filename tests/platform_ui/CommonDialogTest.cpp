// Common dialogs: file open and save, folder choice and colour choice, both answered through
// the test responder and operated as shown dialogs through the headless display.
#include "DialogTestSupport.h"

#include "support/TestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/display/Headless.h"
#include "platform/afx/ColorDialog.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/FileDialog.h"
#include "platform/controls/FolderDialog.h"
#include "platform/afx/ListBox.h"
#include "platform/afx/MessageBox.h"

#include <cstring>
#include <filesystem>

namespace hl = platform::display::headless;
using platform::ui::CommonDialogReply;
using platform::ui::CommonDialogRequest;
using uitest::ControlTest;
using uitest::Script;
using uitest::TextOf;

namespace {

// Gives each test a new folder with two .txt files, one of them with a Chinese name, one .csv file
// and a subfolder. The expected list contents and item positions below depend on exactly these
// entries.
class CommonDialogTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        dir = testsupport::MakeTempDir("cd");
        testsupport::WriteBytes(dir / "a.txt", "a");
        testsupport::WriteBytes(dir / "b.csv", "b");
        testsupport::WriteBytes(dir / testsupport::U8(u8"行情.txt"), "c");
        std::filesystem::create_directory(dir / "sub");
        winDir = platform::ToWindowsPath(dir.string());
        // Discards requests logged by earlier tests, so that a test can count its own.
        platform::ui::TakeCommonDialogLog();
    }
    void TearDown() override {
        // Responders are global, so they are cleared before the base class takes the windows down
        // and cannot answer for a later test.
        platform::ui::SetCommonDialogResponder(nullptr);
        platform::ui::SetMessageBoxResponder(nullptr);
        ControlTest::TearDown();
    }
    // LB_GETTEXT takes no buffer length, so the buffer is MAX_PATH long and the items must be
    // shorter than that.
    static std::vector<std::string> ListItems(HWND list) {
        std::vector<std::string> out;
        int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[MAX_PATH];
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::filesystem::path dir;
    std::string winDir;
};

// The responder answers with a bare name, and the dialog code completes it as it would typed
// input: the initial folder is put in front and the default extension added, so "report" becomes
// winDir\report.csv.
TEST_F(CommonDialogTest, ResponderChoosesAFileWithTheDefaultExtension) {
    CommonDialogRequest seen;
    platform::ui::ScopedCommonDialogResponder r(
        [&](const CommonDialogRequest& req) -> std::optional<CommonDialogReply> {
            // The request is copied so that it can be checked after DoModal has returned.
            seen = req;
            CommonDialogReply reply;
            reply.answer.paths = {"report"};
            reply.answer.filterIndex = 2;
            return reply;
        });
    CFileDialog dlg(FALSE, "csv", "old.csv", OFN_OVERWRITEPROMPT, "表格 (*.csv)|*.csv|文本 (*.txt)|*.txt||",
                    &host);
    dlg.m_ofn.lpstrInitialDir = winDir.c_str();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.kind, CommonDialogRequest::Kind::Save);
    // The filter string alternates label and pattern separated by bars, with a double bar at the
    // end, so four parts make two pairs.
    ASSERT_EQ(seen.filter.size(), 2u);
    EXPECT_EQ(seen.filter[1].first, "文本 (*.txt)");
    EXPECT_EQ(seen.filter[1].second, "*.txt");
    EXPECT_EQ(seen.initialFolder, winDir);
    EXPECT_EQ(seen.defaultExtension, "csv");
    EXPECT_EQ(seen.owner, host.m_hWnd);
    EXPECT_EQ(dlg.GetPathName(), (winDir + "\\report.csv").c_str());
    EXPECT_EQ(dlg.GetFileName(), "report.csv");
    EXPECT_EQ(dlg.GetFileExt(), "csv");
    // The title is the file name without its extension.
    EXPECT_EQ(dlg.GetFileTitle(), "report");
    EXPECT_EQ(dlg.GetFolderPath(), winDir.c_str());
    // Filter indexes count from 1, so 2 is the text filter, which is element 1 of the parsed list.
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(platform::ui::TakeCommonDialogLog().size(), 1u);
}

// Three responders are installed one after another in the same scope; the newest one answers, so
// each part of the test gets its own reply.
TEST_F(CommonDialogTest, MultipleSelectionCancelAndSmallBuffers) {
    platform::ui::ScopedCommonDialogResponder r(
        [&](const CommonDialogRequest&) -> std::optional<CommonDialogReply> {
            CommonDialogReply reply;
            reply.answer.paths = {winDir + "\\a.txt", winDir + "\\行情.txt"};
            return reply;
        });
    CFileDialog multi(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, nullptr, &host);
    ASSERT_EQ(multi.DoModal(), IDOK);
    // GetNextPathName moves the position forward and sets it to null after the last path, which
    // ends the loop.
    POSITION pos = multi.GetStartPosition();
    std::vector<std::string> paths;
    while (pos) paths.push_back(multi.GetNextPathName(pos).GetString());
    EXPECT_EQ(paths, (std::vector<std::string>{winDir + "\\a.txt", winDir + "\\行情.txt"}));

    platform::ui::ScopedCommonDialogResponder one(
        [&](const CommonDialogRequest&) -> std::optional<CommonDialogReply> {
            CommonDialogReply reply;
            reply.answer.paths = {winDir + "\\x.txt"};
            return reply;
        });
    // Eight bytes cannot hold any full path in the test folder, which forces the error.
    char small[8] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = 88;  // the size a 32-bit caller gives
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    EXPECT_FALSE(::GetOpenFileName(&ofn));
    EXPECT_EQ(::CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof needed);
    // On this error the first two bytes of the buffer hold the size required: the folder, the six
    // characters of "\x.txt" and the terminating null, hence the 7.
    EXPECT_EQ(needed, winDir.size() + 7);

    platform::ui::ScopedCommonDialogResponder cancel(
        [](const CommonDialogRequest&) -> std::optional<CommonDialogReply> {
            // The first member set to true means the dialog was cancelled.
            return CommonDialogReply{true, {}};
        });
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // DoModal gives IDCANCEL for a failure as well, so the zero code is what marks a real cancel.
    // It also shows that the earlier buffer error does not stick.
    EXPECT_EQ(::CommDlgExtendedError(), 0u);
}

// The file dialog is really shown here and only message boxes are answered by a responder. The
// script's steps act while DoModal is running, so the script must be started before that call
// blocks.
TEST_F(CommonDialogTest, ShownOpenDialogFiltersChecksAndChooses) {
    std::vector<std::string> messages;
    platform::ui::ScopedMessageBoxResponder boxes([&](const platform::ui::MessageBoxInfo& info) {
        messages.push_back(info.text);
        return IDOK;
    });
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    "文本 (*.txt)|*.txt|所有文件 (*.*)|*.*||", &host);
    dlg.m_ofn.lpstrInitialDir = winDir.c_str();
    Script script;
    // Kept outside the steps so that the second one can address the dialog found by the first.
    HWND box = nullptr;
    script.Add([&] {
        box = ::GetActiveWindow();
        // The folder shows as this system writes it.
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1001)), platform::Utf8ToGbk(dir.string()));
        // Folders come first, in brackets and regardless of the filter; b.csv is hidden by *.txt.
        EXPECT_EQ(ListItems(::GetDlgItem(box, 1003)),
                  (std::vector<std::string>{"[sub]", "a.txt", "行情.txt"}));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(box, 1004)) << "the file name has the focus";
        hl::TypeGbk("missing.txt");
        hl::PressKey(VK_RETURN);
    });
    // OFN_FILEMUSTEXIST turned the missing name into a message and left the dialog open. Setting a
    // combo box selection by message sends no CBN_SELCHANGE, so this step sends the notification
    // itself to make the list refill.
    script.Add([&] {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("找不到文件"), std::string::npos);
        // All files, then a double click on the CSV file.
        ::SendMessage(::GetDlgItem(box, 1005), CB_SETCURSEL, 1, 0);
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(1005, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(box, 1005)));
        HWND list = ::GetDlgItem(box, 1003);
        // With *.* the list is [sub], a.txt, b.csv and 行情.txt, which puts the CSV file at index 2.
        EXPECT_EQ(ListItems(list).size(), 4u);
        RECT r{};
        ::SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        // The item rectangle is in the list's client coordinates, while the double click takes a
        // screen point.
        hl::DoubleClick(hl::ClientToScreenPt(list, POINT{r.left + 10, (r.top + r.bottom) / 2}));
    });
    script.Start();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), (winDir + "\\b.csv").c_str());
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
}

// The typed "a" gets the default extension and so names the existing a.txt, which triggers the
// question. Answering No must return to the dialog, and Yes must finish it.
TEST_F(CommonDialogTest, ShownSaveDialogAsksBeforeReplacing) {
    std::vector<int> answers = {IDNO, IDYES};
    std::vector<std::string> asked;
    platform::ui::ScopedMessageBoxResponder boxes([&](const platform::ui::MessageBoxInfo& info) {
        asked.push_back(info.text);
        // Answers are used up in order, one for each question; a third question would find the
        // list empty, so the test relies on exactly two.
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "文本 (*.txt)|*.txt||", &host);
    dlg.m_ofn.lpstrInitialDir = winDir.c_str();
    Script script;
    script.Add([&] {
        hl::TypeGbk("a");
        hl::PressKey(VK_RETURN);
    });
    script.Add([&] {
        EXPECT_EQ(asked.size(), 1u) << "No: the dialog stays";
        EXPECT_NE(::GetActiveWindow(), host.m_hWnd);
        // The name is still in the edit field after No, so Enter alone asks again.
        hl::PressKey(VK_RETURN);
    });
    script.Start();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("已存在"), std::string::npos);
    EXPECT_EQ(dlg.GetPathName(), (winDir + "\\a.txt").c_str());
}

// The folder can be preselected only once the dialog exists, so the callback waits for
// BFFM_INITIALIZED. TRUE says that the data is a path string and not an item list; it is the
// lParam value from BROWSEINFO.
int PreselectCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

TEST_F(CommonDialogTest, FolderChoiceShownAndAnswered) {
    char display[MAX_PATH] = {};
    BROWSEINFO bi{};
    bi.hwndOwner = host.m_hWnd;
    bi.lpszTitle = "选择导出的文件夹";
    bi.pszDisplayName = display;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &PreselectCallback;
    // Only the pointer is passed, so winDir must stay unchanged while the dialog uses it.
    bi.lParam = reinterpret_cast<LPARAM>(winDir.c_str());
    Script script;
    script.Add([&] {
        HWND box = ::GetActiveWindow();
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1202)), winDir) << "the callback preselected the folder";
        HWND list = ::GetDlgItem(box, 1203);
        std::vector<std::string> items = ListItems(list);
        // The entry for the parent folder comes first, so the subfolder is at index 1.
        ASSERT_EQ(items, (std::vector<std::string>{"[..]", "[sub]"}));
        RECT r{};
        ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        // A single click only selects the folder; Enter then accepts it.
        hl::ClickClient(list, POINT{r.left + 10, (r.top + r.bottom) / 2});
        hl::PressKey(VK_RETURN);
    });
    script.Start();
    // The returned item list belongs to the caller. The test releases the first one through the
    // shell allocator and the second through CoTaskMemFree, as both must be accepted.
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(::SHGetPathFromIDList(pidl, path));
    EXPECT_EQ(std::string(path), winDir + "\\sub");
    // The display name is just the last component, not the full path.
    EXPECT_STREQ(display, "sub");
    IMalloc* shell = nullptr;
    ASSERT_EQ(::SHGetMalloc(&shell), S_OK);
    shell->Free(pidl);
    shell->Release();
    EXPECT_FALSE(::SHGetPathFromIDList(pidl, path)) << "a freed item list is refused";
    int local = 0;
    EXPECT_FALSE(::SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(&local), path))
        << "so is any other pointer";

    // The same BROWSEINFO is used again, now with a responder, so no dialog is shown and the path
    // in the reply becomes the item list.
    platform::ui::ScopedCommonDialogResponder r(
        [&](const CommonDialogRequest& req) -> std::optional<CommonDialogReply> {
            EXPECT_EQ(req.kind, CommonDialogRequest::Kind::Folder);
            EXPECT_EQ(req.title, "选择导出的文件夹");
            CommonDialogReply reply;
            reply.answer.paths = {winDir};
            return reply;
        });
    pidl = ::SHBrowseForFolder(&bi);
    ASSERT_TRUE(::SHGetPathFromIDList(pidl, path));
    EXPECT_EQ(std::string(path), winDir);
    ::CoTaskMemFree(pidl);
}

// First the shown dialog is operated with the mouse, then a second one is answered by a responder.
// The initial colour has three different components, so fields in the wrong order would be
// noticed.
TEST_F(CommonDialogTest, ColourChosenFromTheSwatchesWithCustomColours) {
    COLORREF custom[16];
    // Sixteen distinct greys make it visible which slot gets overwritten.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i, i, i);
    CColorDialog dlg(RGB(1, 2, 3), 0, &host);
    dlg.m_cc.lpCustColors = custom;
    Script script;
    script.Add([&] {
        HWND box = ::GetActiveWindow();
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1101)), "1");
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1103)), "3");
        // The second row's first swatch is pure red.
        RECT r{6, 16 + 15, 6 + 14, 16 + 15 + 11};
        ::MapDialogRect(box, &r);
        // The rectangle was given in dialog units, x 6 to 20 and y 31 to 42, and MapDialogRect has
        // turned it into pixels, so its centre hits the swatch whatever the dialog font is.
        hl::ClickClient(box, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    });
    script.Add([&] {
        HWND box = ::GetActiveWindow();
        // The click must already have filled in the component fields before the dialog is
        // accepted.
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1101)), "255");
        EXPECT_EQ(TextOf(::GetDlgItem(box, 1102)), "0");
        ::SendMessage(box, WM_COMMAND, 1104, 0);  // add to the custom colours
        hl::PressKey(VK_RETURN);
    });
    script.Start();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(custom[0], RGB(255, 0, 0)) << "the custom colours change in place";
    // Adding a colour fills the first slot and leaves its neighbour as it was.
    EXPECT_EQ(custom[1], RGB(1, 1, 1));

    platform::ui::ScopedCommonDialogResponder r(
        [](const CommonDialogRequest& req) -> std::optional<CommonDialogReply> {
            CommonDialogReply reply;
            // Inverting the requested colour proves that the reply is used and that the initial
            // colour reached the request: blue (0, 0, 255) becomes yellow (255, 255, 0).
            reply.answer.color = req.color ^ 0xFFFFFF;
            return reply;
        });
    CColorDialog again(RGB(0, 0, 255), 0, &host);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.GetColor(), RGB(255, 255, 0));
}

}  // namespace
