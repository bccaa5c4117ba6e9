// The system state dialog: size texts, the rows it shows and refreshes (the connection row turns
// within one refresh while the traffic rows keep their last values; a changed version shows),
// the precious-metals rows, self-deletion once its window is gone, and its picture.
#include "ChildViewFixture.h"

#include "src/shellhost/SysStateDialog.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

TEST(SysStateSizeText, ByteCountsAsText) {
    // The unit is chosen by the size of the number before rounding: 1048575 is still under 1 MB
    // and so reads 1024.00 KB. The sign is left out of that choice, as -1048576 shows, and zero
    // gives an empty text.
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, ""},
                 {1, "1B"},
                 {512, "512B"},
                 {1023, "1023B"},
                 {1024, "1.00 KB"},
                 {2048, "2.00 KB"},
                 {1048575, "1024.00 KB"},
                 {3145728, "3.00 MB"},
                 {-1048576, "-1.00 MB"}};
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<LPCTSTR>(CSysStateDialog::SizeText(c.n)), c.text) << c.n;
}

// Counts its deletions.
class CountedDialog : public CSysStateDialog {
public:
    // The counter belongs to the test and must outlive the dialog, since it is read after the
    // object has deleted itself.
    explicit CountedDialog(CWnd* parent, int* deleted) : CSysStateDialog(parent), m_deleted(deleted) {}
    ~CountedDialog() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// Fills the globals that the dialog's rows are read from and holds one dialog on the heap. The
// dialog frees itself with its window, so the fixture never deletes it, and a test that closes it
// must set the pointer to null.
class SysStateDialogTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
        savedGjs = g_UseGJSHQ;
        g_UseGJSHQ = 0;
        std::strcpy(g_MySysVerName, "行情终端");
        std::strcpy(g_MyMainSvrName, "主站一");
        std::strcpy(g_MyMainSvrIp, "127.0.0.1");
        g_MyMainSvrPort = 7709;
        std::strcpy(g_MyUserCode, "demo01");
        WriteVersion("2.1.0");
    }
    void TearDown() override {
        // Destroying the window also frees the object. This comes before the base class clears up,
        // while the view whose socket the dialog reports on is still there.
        if (dialog && ::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
        view->m_DataSocket.m_bConnected = 0;
        g_UseGJSHQ = savedGjs;
        ChildViewFixture::TearDown();
    }
    // Stores the version in the Common section of update.ini. The file name is joined straight
    // onto g_MyExePath, which therefore has to end with a separator.
    static void WriteVersion(const char* version) {
        ::WritePrivateProfileString("Common", "Version", version,
                                    (std::string(g_MyExePath) + "update.ini").c_str());
    }
    void Open() {
        // Must be allocated with new, because the dialog deletes itself.
        dialog = new CountedDialog(&host, &deleted);
        ASSERT_TRUE(dialog->Create(CSysStateDialog::IDD, &host));
        dialog->ShowWindow(SW_SHOW);
    }
    // Column 1 holds the values; column 0 holds the labels.
    std::string Value(int row) {
        return std::string(static_cast<LPCTSTR>(dialog->m_list.GetItemText(row, 1)));
    }
    // Sends the timer message directly, so one refresh has run by the time this returns, without
    // waiting for the real timer.
    void Refresh() { dialog->SendMessage(WM_TIMER, CSysStateDialog::kRefreshTimer, 0); }

    CountedDialog* dialog = nullptr;  // deletes itself
    int deleted = 0;
    int savedGjs = 0;
};

TEST_F(SysStateDialogTest, RowsShowTheStateAndTrafficRowsKeepTheirValuesAfterADrop) {
    CDataSocket& socket = view->m_DataSocket;
    // The socket is set before Open, because the rows are first filled when the dialog is created.
    socket.m_bConnected = 1;
    socket.m_nRecvPacks = 12;
    socket.m_nRecvBytes = 2048;
    socket.m_nSendPacks = 3;
    socket.m_nSendBytes = 512;
    Open();
    // Eleven rows without the precious-metals part; with it there are fifteen.
    EXPECT_EQ(dialog->m_list.GetItemCount(), 11);
    CString title;
    dialog->GetWindowText(title);
    EXPECT_STREQ(static_cast<LPCTSTR>(title), "状态信息");
    const struct {
        int row;
        const char* label;
        const char* value;
    } rows[] = {
        {0, "程序名:", "行情终端"},        {1, "主程序版本号:", "2.1.0"},  {2, "行情服务器名:", "主站一"},
        {3, "行情服务器IP:", "127.0.0.1"}, {4, "行情服务器端口:", "7709"}, {5, "行情连接状态:", "已连接"},
        {6, "用户代码:", "demo01"},        {7, "接收的包数:", "12"},       {8, "接收的字节数:", "2.00 KB"},
        {9, "发送的包数:", "3"},           {10, "发送的字节数:", "512B"}};
    for (const auto& r : rows) {
        EXPECT_STREQ(static_cast<LPCTSTR>(dialog->m_list.GetItemText(r.row, 0)), r.label) << r.row;
        EXPECT_EQ(Value(r.row), r.value) << r.row;
    }
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(dialog->m_hWnd, PngFolder() + "/shellhost_system_state.png"));

    // The drop: row 5 turns within one refresh period (the real 2 s timer), rows 7-10 stay.
    socket.m_bConnected = 0;
    // A new count after the drop shows that the row is really left alone: it must still read 12,
    // not 99.
    socket.m_nRecvPacks = 99;
    // The limit of 2600 ms allows for one 2000 ms period with some slack, but not for a second
    // one.
    EXPECT_TRUE(PumpUntil([&] { return Value(5) == "未连接"; }, 2600));
    EXPECT_EQ(Value(7), "12");
    EXPECT_EQ(Value(8), "2.00 KB");
    EXPECT_EQ(Value(10), "512B");

    // A changed version shows at the next refresh.
    WriteVersion("2.2.0");
    Refresh();
    EXPECT_EQ(Value(1), "2.2.0");
}

// With the precious-metals rows every label is shown whole: the label column is as wide as its
// longest label needs, and the values keep the rest of the list.
TEST_F(SysStateDialogTest, EveryLabelFitsItsColumn) {
    // The switch is set before Open, since it decides whether rows 11 to 14 are created.
    g_UseGJSHQ = 1;
    std::strcpy(g_MyGJSMainSvrName, "贵金属主站");
    std::strcpy(g_MyGJSMainSvrIp, "127.0.0.1");
    g_MyGJSMainSvrPort = 17710;
    Open();
    ASSERT_EQ(dialog->m_list.GetItemCount(), 15);
    const int column = dialog->m_list.GetColumnWidth(0);
    for (int row = 0; row < 15; ++row) {
        const CString label = dialog->m_list.GetItemText(row, 0);
        // The 12 pixels are room for the cell's margins, over and above the bare text width.
        EXPECT_LE(dialog->m_list.GetStringWidth(label) + 12, column) << row;
    }
    CRect client;
    dialog->m_list.GetClientRect(&client);
    // The two columns together may not exceed the list's client width, or 265 pixels (110 + 155)
    // where the list is narrower than that.
    EXPECT_LE(column + dialog->m_list.GetColumnWidth(1), std::max(client.Width(), 110 + 155));
    EXPECT_GE(dialog->m_list.GetColumnWidth(1), dialog->m_list.GetStringWidth("127.0.0.1") + 12);
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(dialog->m_hWnd, PngFolder() + "/shellhost_system_state_metals.png"));
}

// A fresh installation shows the version its update settings ship with, not a blank.
TEST_F(SysStateDialogTest, TheShippedInstallationShowsItsVersion) {
    // SetUp has already written 2.1.0 to update.ini, and copy_file fails on an existing target
    // unless told to overwrite. The copy comes before Open, so the first fill reads the shipped
    // version.
    std::filesystem::copy_file(testsupport::SourceDir() / "resources" / "update.ini",
                               std::filesystem::path(testsupport::ProgramFolder()) / "update.ini",
                               std::filesystem::copy_options::overwrite_existing);
    Open();
    EXPECT_EQ(Value(1), "1.00");
    EXPECT_TRUE(hl::SaveWindowPng(dialog->m_hWnd, PngFolder() + "/shellhost_system_state_shipped.png"));
}

TEST_F(SysStateDialogTest, PreciousMetalsRowsAreWrittenOnceWhenEnabled) {
    g_UseGJSHQ = 1;
    std::strcpy(g_MyGJSMainSvrName, "贵金属站");
    std::strcpy(g_MyGJSMainSvrIp, "10.0.0.2");
    g_MyGJSMainSvrPort = 8801;
    Open();
    ASSERT_EQ(dialog->m_list.GetItemCount(), 15);
    EXPECT_EQ(Value(11), "贵金属站");
    EXPECT_EQ(Value(12), "10.0.0.2");
    EXPECT_EQ(Value(13), "8801");
    EXPECT_EQ(Value(14), "未连接");
    // Compare the drop test, where the rows had been filled while connected and so kept their
    // numbers.
    EXPECT_EQ(Value(7), "") << "traffic rows start empty while not connected";
    // Unlike the version row, the server name is not read again, so the refresh leaves the old one
    // standing.
    std::strcpy(g_MyGJSMainSvrName, "另一站");
    Refresh();
    EXPECT_EQ(Value(11), "贵金属站") << "not refreshed";
}

TEST_F(SysStateDialogTest, DeletesItselfOnceItsWindowIsGone) {
    Open();
    // The handle is copied first, because the dialog object may be gone once the close has been
    // handled.
    const HWND hwnd = dialog->m_hWnd;
    dialog->SendMessage(WM_CLOSE, 0, 0);
    Drain();
    // Two outcomes are accepted: the close has destroyed the window, or it has left it there. In
    // the second case the object must still exist, and destroying the window by hand has to free
    // it. Either way the count ends at exactly one.
    if (::IsWindow(hwnd)) {
        EXPECT_EQ(deleted, 0);
        ::DestroyWindow(hwnd);
    }
    EXPECT_EQ(deleted, 1);
    // Keeps TearDown from reading m_hWnd through a pointer to the deleted dialog.
    dialog = nullptr;
    // No refresh reaches the deleted object.
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
}

}  // namespace
}  // namespace shelltest
