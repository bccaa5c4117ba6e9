// The speed-test dialog: the rating texts; a run over loopback quote servers with different
// loads (rows in list order while running, then ranked with the first selected; the images by
// row); what OK, Esc, "使用最优" and clicks do during and after a run; a server added during and
// after a run; the network-choice mode.
#include "src/datalink/DlgTestSvrSpeed.h"

#include "src/datalink/LoginSettings.h"

#include "src/appstate/INIOperater.h"

#include "tests/datalink/LoginUiSupport.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include "platform/afx/IPAddress.h"
#include "platform/net/Icmp.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

namespace hl = logintest::hl;
namespace fs = std::filesystem;

// Answers 5 for any server without touching the network. With equal delays, the ranking in these
// tests depends on the loads alone. status may be null.
std::optional<DWORD> DlgTestSvrSpeedTestQuickEcho(const char*, DWORD, platform::PingStatus* status) {
    if (status) *status = platform::PingStatus::Ok;
    return 5;
}

// The parent: records the names of the servers it is given.
class ChoiceSink : public CWnd {
public:
    std::vector<std::string> chosen;

protected:
    // wParam points to the chosen ServerNode. Its name is copied into a string straight away, so
    // the sink does not depend on how long the node lives.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == datalink::WM_SERVER_CHOSEN) {
            chosen.push_back(reinterpret_cast<const ServerNode*>(wParam)->szName);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

ServerNode Node(const char* name, uint16_t port) {
    // Zeroing the node makes delay and load start at 0, which is what the table shows for a server
    // that has not been tested yet.
    ServerNode node{};
    std::snprintf(node.szName, sizeof node.szName, "%s", name);
    std::snprintf(node.szIp, sizeof node.szIp, "%s", "127.0.0.1");
    node.nPort = port;
    return node;
}

class DlgTestSvrSpeedTest : public logintest::LoginUiTest {
public:
    // The servers get the loads 80, 100 and 10 in list order. Ranked, they come out as third,
    // first, second, so a test can tell the ranked table from the untouched list.
    void SetUp() override {
        LoginUiTest::SetUp();
        testsupport::InstallSkinImages();
        CTestServer::SetEchoFunction(&DlgTestSvrSpeedTestQuickEcho);
        // Removes servers that an earlier test may have added.
        fs::remove(testsupport::ProgramFolder() / "config_svr.ini");
        m_sink.CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                        nullptr, 0);
        const float loads[] = {80.0f, 100.0f, 10.0f};
        for (int i = 0; i < 3; ++i) {
            quotesim::QuoteSessionOptions options;
            options.load = loads[i];
            quotesim::InstallQuoteSession(m_servers[i], m_market, options);
            ASSERT_TRUE(m_servers[i].Start());
        }
        m_list = {Node("甲站", m_servers[0].Port()), Node("乙站", m_servers[1].Port()),
                  Node("丙站", m_servers[2].Port())};
    }
    void TearDown() override {
        // The dialog goes first: it is a child of the sink and works on m_list.
        m_dialog.reset();
        m_sink.DestroyWindow();
        CTestServer::SetEchoFunction(nullptr);
        LoginUiTest::TearDown();
    }

    // Creating the dialog already starts the run, so a test finds m_bTesting set when this
    // returns. The mode is assigned before creation because the window is set up by it, caption
    // included.
    CDlgTestSvrSpeed& Open(bool selectMode = false) {
        m_dialog = std::make_unique<CDlgTestSvrSpeed>(m_list, &m_sink);
        m_dialog->m_bSelectMode = selectMode;
        EXPECT_TRUE(m_dialog->CreateIndirect(m_dialog->m_lpDialogTemplate, &m_sink));
        m_dialog->ShowWindow(SW_SHOW);
        return *m_dialog;
    }
    bool RunDone() {
        // Both conditions are needed: the run is over only when no server is under test and
        // nothing is still pending.
        return hl::PumpUntil([&] { return !m_dialog->m_bTesting && !m_dialog->RunPending(); }, 10000);
    }
    std::string Cell(int row, int column) {
        return std::string(m_dialog->m_listServer.GetItemText(row, column).GetString());
    }
    // The image the dialog gives a row.
    int Image(int row) {
        // Asks as the list control itself would, with an LVN_GETDISPINFO notification. The preset
        // -7 is no valid image, so it would show up in the result if the dialog did not answer.
        NMLVDISPINFO info{};
        info.hdr.hwndFrom = m_dialog->m_listServer.m_hWnd;
        info.hdr.idFrom = 3013;
        info.hdr.code = LVN_GETDISPINFO;
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = row;
        info.item.iImage = -7;
        m_dialog->SendMessage(WM_NOTIFY, 3013, reinterpret_cast<LPARAM>(&info));
        return info.item.iImage;
    }
    // SendMessage returns after the handler has run, so its effects can be checked right away.
    void Command(UINT id) { m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    quotesim::Market m_market{1, 720};
    quotesim::FrameServer m_servers[3];
    // The dialog writes its results into this list, so the list must outlive it.
    std::vector<ServerNode> m_list;
    ChoiceSink m_sink;
    std::unique_ptr<CDlgTestSvrSpeed> m_dialog;
};

TEST_F(DlgTestSvrSpeedTest, RatingTexts) {
    struct Case {
        int delay;
        float load;
        const char* loadText;
        const char* rating;
    };
    // The expected scores fit nine tenths of the delay plus one tenth of the load, with the
    // fraction dropped: 40 and 20.5 give 36 + 2.05, so 38. The rows sit on the edges of the
    // ratings: 49 and 50, 300 and 301, 1000 and 1001. A load of 100 or a delay of -1 makes the
    // server unusable whatever the other value is.
    const Case cases[] = {
        {40, 20.5f, "20.50", "38(良好)"}, {1200, 10.0f, "10.00", "1081(非常慢)"},
        {5, 4.0f, "4.00", "4(良好)"},     {54, 4.0f, "4.00", "49(良好)"},
        {55, 5.0f, "5.00", "50(正常)"},   {333, 3.0f, "3.00", "300(正常)"},
        {334, 5.0f, "5.00", "301(慢)"},   {1111, 1.0f, "1.00", "1000(慢)"},
        {1112, 0.0f, "0.00", "1000(慢)"}, {1112, 2.0f, "2.00", "1001(非常慢)"},
        {40, 100.0f, "-", "不可用"},      {-1, 30.0f, "30.00", "不可用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << "/" << c.load);
        ServerNode node = Node("x", 1);
        node.nDelay = c.delay;
        node.fLoad = c.load;
        CString texts[3];
        // Static, so the texts can be checked without opening a dialog.
        CDlgTestSvrSpeed::RowTexts(node, texts);
        EXPECT_EQ(std::string(texts[0].GetString()), std::to_string(c.delay));
        EXPECT_STREQ(texts[1], c.loadText);
        EXPECT_STREQ(texts[2], c.rating);
    }
}

TEST_F(DlgTestSvrSpeedTest, RunFillsRowsThenRanksThem) {
    CDlgTestSvrSpeed& dialog = Open();
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "主站测速");
    EXPECT_TRUE(dialog.m_bTesting);
    EXPECT_FALSE(dialog.m_btnRetest.IsWindowEnabled());
    EXPECT_EQ(dialog.m_imgSmall.GetImageCount(), 2);
    EXPECT_EQ(dialog.m_imgLarge.GetImageCount(), 2);

    // The first result fills row 0; the second server waits for the pause.
    ASSERT_TRUE(hl::PumpUntil([&] { return dialog.m_nTestIndex == 1; }, 8000));
    EXPECT_EQ(Cell(0, 0), "甲站");
    EXPECT_EQ(Cell(0, 1), "5");
    EXPECT_EQ(Cell(0, 2), "80.00");
    // 5 × 0.9 + 80 × 0.1 is 12.5, shown as 12.
    EXPECT_EQ(Cell(0, 3), "12(良好)");
    EXPECT_EQ(Cell(1, 1), "0");
    EXPECT_EQ(Image(0), 0);
    EXPECT_EQ(Image(1), 1);  // under test

    // During the run: Esc, Enter and "使用最优" change nothing.
    Command(IDCANCEL);
    Command(IDOK);
    // Three commands have been sent, yet only one box appears and the dialog stays open with
    // nothing chosen.
    Command(8006);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(m_sink.chosen.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"请网速测试ok后，再选择"});

    ASSERT_TRUE(RunDone());
    // Ranked: usable by score, the full server last, still "-" and "不可用".
    const char* const order[] = {"丙站", "甲站", "乙站"};
    // The loads 10 and 80 decide between the usable servers; the one with load 100 goes to the
    // end.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, 0), order[row]);
    EXPECT_EQ(Cell(0, 3), "5(良好)");
    EXPECT_EQ(Cell(2, 2), "-");
    EXPECT_EQ(Cell(2, 3), "不可用");
    EXPECT_EQ(Image(0), 0);
    EXPECT_EQ(Image(1), 0);
    // Image 1 now marks the unusable server. While the run was on, the same image marked the row
    // under test.
    EXPECT_EQ(Image(2), 1);
    EXPECT_EQ(dialog.m_listServer.GetNextItem(-1, LVNI_SELECTED), 0);
    CString retest;
    dialog.m_btnRetest.GetWindowText(retest);
    EXPECT_STREQ(retest, "重新测试");
    EXPECT_TRUE(dialog.m_btnRetest.IsWindowEnabled());
    // The caller's list keeps its order and has the results.
    EXPECT_STREQ(m_list[1].szName, "乙站");
    // Ranking reorders the table only. The list in the caller's hands keeps its order, and the
    // measured values are written into it.
    EXPECT_EQ(m_list[1].fLoad, 100.0f);
    EXPECT_EQ(m_list[2].nDelay, 5);
    hl::PumpPending(100);
    ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("speed_test")));
}

TEST_F(DlgTestSvrSpeedTest, ChoicesAfterARun) {
    struct Case {
        const char* what;
        int selectRow;  // -1: keep the first row
        std::function<void(DlgTestSvrSpeedTest&)> act;
        std::vector<std::string> chosen;
    };
    // After ranking, rows 0 to 2 are 丙站, 甲站 and 乙站, which gives the expected names. The second
    // case selects row 2 on purpose: the command must take the first row regardless of the
    // selection.
    const Case cases[] = {
        {"OK takes the selected row", 1, [](DlgTestSvrSpeedTest& t) { t.Command(IDOK); }, {"甲站"}},
        {"use best takes the first", 2, [](DlgTestSvrSpeedTest& t) { t.Command(8006); }, {"丙站"}},
        {"Esc closes without a choice", -1, [](DlgTestSvrSpeedTest& t) { t.Command(IDCANCEL); }, {}},
        {"double-click takes its row",
         -1,
         [](DlgTestSvrSpeedTest& t) {
             // GetItemRect gives client coordinates while the click needs screen ones. The queue
             // is pumped afterwards because the click arrives as input and is not handled by the
             // call itself.
             CRect row;
             t.m_dialog->m_listServer.GetItemRect(2, &row, LVIR_BOUNDS);
             t.m_dialog->m_listServer.ClientToScreen(&row);
             hl::DoubleClick(POINT{row.left + 20, row.CenterPoint().y});
             hl::PumpPending(200);
         },
         {"乙站"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sink.chosen.clear();
        CDlgTestSvrSpeed& dialog = Open();
        ASSERT_TRUE(RunDone());
        if (c.selectRow >= 0) {
            // The run leaves row 0 selected. It is deselected first, so that the chosen row is the
            // only selection.
            dialog.m_listServer.SetItemState(0, 0, LVIS_SELECTED);
            dialog.m_listServer.SetItemState(c.selectRow, LVIS_SELECTED, LVIS_SELECTED);
        }
        c.act(*this);
        EXPECT_EQ(m_sink.chosen, c.chosen);
        // A closed dialog is merely hidden; the object is destroyed by the reset that follows.
        EXPECT_FALSE(dialog.IsWindowVisible());
        m_dialog.reset();
    }
}

TEST_F(DlgTestSvrSpeedTest, ClicksIntoTheTableWaitForTheRun) {
    CDlgTestSvrSpeed& dialog = Open();
    CRect row;
    dialog.m_listServer.GetItemRect(0, &row, LVIR_BOUNDS);
    dialog.m_listServer.ClientToScreen(&row);
    // This double-click would choose a server after a run, as the case above shows. Here it must
    // neither choose, close nor stop the run.
    hl::DoubleClick(POINT{row.left + 20, row.CenterPoint().y});
    hl::PumpPending(100);
    EXPECT_TRUE(m_sink.chosen.empty());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.m_bTesting);
}

TEST_F(DlgTestSvrSpeedTest, EmptyListIsCompleteAtOnce) {
    // Emptied before Open, since the run starts with the dialog. With nothing to test, no run
    // begins, and the command closes the dialog without a choice and without the box that asks to
    // wait.
    m_list.clear();
    CDlgTestSvrSpeed& dialog = Open();
    EXPECT_FALSE(dialog.RunPending());
    EXPECT_FALSE(dialog.m_bTesting);
    Command(8006);
    EXPECT_TRUE(m_sink.chosen.empty());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DlgTestSvrSpeedTest, NetworkChoiceMode) {
    CDlgTestSvrSpeed& dialog = Open(true);
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "选择网络");
    EXPECT_FALSE(dialog.m_btnRetest.IsWindowVisible());
    // The login dialogs get the dialog through the factory unless a test installs another.
    datalink::SetSpeedTestDialogFactory(nullptr);
    // Installing null brings back the default factory.
    EXPECT_EQ(datalink::GetSpeedTestDialogFactory(), &datalink::MakeSpeedTestDialog);
}

// Fills the add-server dialog once it is open and presses OK (which walks the focus from the
// name to the port before it accepts).
void FillAddDialog(uint16_t port) {
    // The add dialog is modal, so the command that opens it does not return until it closes. This
    // callback must therefore be registered beforehand. It returns false until the dialog is
    // visible, and true once it has been filled in.
    logintest::WhileModal([port] {
        HWND found = logintest::FindShownWindow("添加新站点");
        if (!found) return false;
        ::SetDlgItemText(found, 8000, "新站点");
        ::SendMessage(::GetDlgItem(found, 8008), IPM_SETADDRESS, 0,
                      static_cast<LPARAM>(MAKEIPADDRESS(127, 0, 0, 1)));
        ::SetDlgItemText(found, 8009, std::to_string(port).c_str());
        // One OK for each of the three fields: name, address, port. The first two only move the
        // focus on, the third accepts.
        for (int i = 0; i < 3; ++i) ::SendMessage(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
}

TEST_F(DlgTestSvrSpeedTest, AddedServerJoinsOrRestartsTheRun) {
    // Nothing accepts connections on this port, so the added server ends up unusable and ranks
    // last.
    const uint16_t added = testsupport::RefusingLoopbackPort();
    CDlgTestSvrSpeed& dialog = Open();
    // Waits for the first result, so that the server is added in the middle of the run and the
    // 80.00 in row 0 can show that the run was not restarted.
    ASSERT_TRUE(hl::PumpUntil([&] { return dialog.m_nTestIndex == 1; }, 8000));
    FillAddDialog(added);
    Command(8005);
    // Appended during the run: the run goes on, its row is at the end and gets tested.
    ASSERT_EQ(m_list.size(), 4u);
    EXPECT_STREQ(m_list[3].szName, "新站点");
    EXPECT_EQ(dialog.m_listServer.GetItemCount(), 4);
    EXPECT_EQ(Cell(3, 0), "新站点");
    EXPECT_GE(dialog.m_nTestIndex, 1);
    EXPECT_EQ(Cell(0, 2), "80.00");  // not restarted
    CINIOperater servers(datalink::ProgramFile("config_svr.ini"));
    EXPECT_STREQ(servers.GetString(datalink::kServerListSection, "新站点", ""),
                 ("127.0.0.1:" + std::to_string(added) + ":-1").c_str());
    ASSERT_TRUE(RunDone());
    EXPECT_EQ(Cell(3, 0), "新站点");  // refused: ranked last
    EXPECT_EQ(Cell(3, 3), "不可用");

    // Added after the run: a new run over the whole list, rows back in list order.
    fs::remove(testsupport::ProgramFolder() / "config_svr.ini");
    // Takes the first addition back out of both the list and the table, which must keep the same
    // number of rows, so that the same server can be added again.
    m_list.pop_back();
    dialog.m_listServer.DeleteItem(3);
    FillAddDialog(added);
    Command(8005);
    EXPECT_TRUE(dialog.m_bTesting);
    EXPECT_EQ(dialog.m_nTestIndex, 0);
    ASSERT_EQ(dialog.m_listServer.GetItemCount(), 4);
    EXPECT_EQ(Cell(0, 0), "甲站");
    // The load of the first run has been reset along with the order.
    EXPECT_EQ(Cell(0, 2), "0");
    EXPECT_EQ(Cell(3, 0), "新站点");
    EXPECT_FALSE(dialog.m_btnRetest.IsWindowEnabled());
    ASSERT_TRUE(RunDone());
}

}  // namespace
