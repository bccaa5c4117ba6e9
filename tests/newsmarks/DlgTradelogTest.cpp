// The trade-log editor: the checks of OK by GBK byte length, the link and picture tags, a whole
// editing session with the insert dialogs, and the bar's diary commands that run it.

#include "src/newsmarks/DlgTradelog.h"
#include "src/newsmarks/MainInfoBar.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "support/TestSupport.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// Each row is a title, a text and the expected refusal, where nullptr means the entry is accepted.
// The limits are inclusive: 200 and 1200 bytes pass, 201 and 1201 do not. The row with no title
// and a 1300-byte text expects the message for missing fields, so that check has to come before
// the length checks.
TEST(TradeLogEditor, OkChecksByteLengths) {
    // A hundred Chinese characters at two GBK bytes each are exactly 200 bytes, the longest title
    // accepted. The row that adds one more character reaches 202 and is refused, though it has
    // only 101 characters.
    const std::string chinese100 = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "字";
        return s;
    }();
    const struct {
        std::string title, text;
        const char* message;
    } cases[] = {
        {std::string(200, 't'), std::string(1200, 'x'), nullptr},
        {std::string(201, 't'), "x", "标题头不能大于200个字符"},
        {"t", std::string(1201, 'x'), "日志长度不能大于1200个字符"},
        {chinese100, "x", nullptr},
        {chinese100 + "字", "x", "标题头不能大于200个字符"},
        {"", std::string(1300, 'x'), "请填写完整"},
        {"t", "", "请填写完整"},
    };
    for (const auto& c : cases) {
        const char* got = newsmarks::CheckTradeLogEntry(c.title.c_str(), c.text.c_str());
        // A null result is turned into an empty string on both sides, because a std::string must
        // not be built from a null pointer.
        EXPECT_EQ(std::string(got ? got : ""), std::string(c.message ? c.message : ""))
            << c.title.size() << "/" << c.text.size();
    }
    EXPECT_EQ(newsmarks::MakeLinkTag("http://a.cn", "看这里"),
              CString("<a href=\"http://a.cn\" target=_blank >看这里</a>"));
    // With the flag false the third argument is ignored: "x" does not appear in the tag. With it
    // true, as in the next check, the picture is wrapped in a link, and empty addresses still give
    // the complete markup.
    EXPECT_EQ(newsmarks::MakePictureTag("c:\\p.png", false, "x"),
              CString("<img src=\"c:\\p.png\" border=0>"));
    EXPECT_EQ(newsmarks::MakePictureTag("", true, ""),
              CString("<a href=\"\" target=_blank ><img src=\"\" border=0></a>"));
}

// Runs steps one by one from a thread timer while modal loops turn.
class EditorSteps {
public:
    // A timer without a window hands its callback no object, so the running instance is kept in
    // s_current. It is set before the timer starts, and only one EditorSteps may exist at a time.
    explicit EditorSteps(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, &EditorSteps::Tick);
    }
    ~EditorSteps() {
        ::KillTimer(nullptr, m_timer);
        // A tick that still arrives after the timer is killed finds null here and returns, instead
        // of using a destroyed object.
        s_current = nullptr;
    }
    // The index moves on before a step is called, so this turns true when the last step starts,
    // not when it ends.
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        // The running flag keeps a step that turns the message loop itself from being interrupted
        // by the next one.
        if (!s_current || s_current->Done() || s_current->m_running) return;
        s_current->m_running = true;
        s_current->m_steps[s_current->m_next++]();
        s_current->m_running = false;
    }
    static inline EditorSteps* s_current = nullptr;
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    UINT_PTR m_timer = 0;
};

// The click is posted, not sent, so the step returns before the dialog acts on it. If it were
// sent, a button that opens a modal dialog would hold the step inside Tick with m_running set, and
// the steps meant for that dialog would never run.
void Press(HWND dialog, UINT id) {
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, static_cast<int>(id))));
}

// The insert dialogs come before the editor in the list because they open on top of it. Captions
// that find no window are skipped.
void CancelEditorWindows() {
    for (const char* caption : {"插入链接", "插入图片", "撰写投资日记"}) {
        if (HWND h = ::FindWindow(nullptr, caption)) ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    }
}

class TradeLogEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::TakeMessageBoxLog();
        // The responder answers in place of a user, so no message box blocks a test. It reads
        // answer at the time of each box, which lets a test change the reply between two clicks.
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            boxes.push_back(info.text);
            return answer;
        });
    }
    void TearDown() override {
        // The responder captures the fixture, so it is removed before the fixture goes away.
        platform::ui::SetMessageBoxResponder(nullptr);
        hl::DestroyThreadWindows();
    }
    std::vector<std::string> boxes;
    int answer = IDOK;
};

TEST_F(TradeLogEditorTest, WritingAnEntryWithALinkAndAPicture) {
    CDlgTradelog dialog(nullptr);
    dialog.m_strTitle = "旧标题";
    dialog.m_time = DateToTime(20130305);
    HWND editor = nullptr;
    std::string shownTitle;
    EditorSteps steps({
        [&] {
            // The window exists only while DoModal runs, so its handle is taken in the first step
            // and kept for the later ones.
            editor = dialog.GetSafeHwnd();
            char buf[64] = {};
            ::GetDlgItemText(editor, 5000, buf, sizeof buf);
            shownTitle = buf;
            ::SetDlgItemText(editor, 5000, "");
            Press(editor, IDOK);  // refused: no title
        },
        [&] {
            ::SetDlgItemText(editor, 5000, "买入理由");
            ::SetDlgItemText(editor, 5010, "看好");
            ::SendDlgItemMessage(editor, 5010, EM_SETSEL, 4, 4);
            // The caret was put behind the two characters of the text, at position 4, and the link
            // tag is inserted there.
            Press(editor, 5004);  // the link dialog
        },
        [&] {
            const HWND link = ::FindWindow(nullptr, "插入链接");
            ::SetDlgItemText(link, 5008, "公告");
            Press(link, IDOK);  // refused: no address
        },
        [&] {
            // The refused OK left the link dialog open with its text, so only the address has to
            // be filled in now.
            const HWND link = ::FindWindow(nullptr, "插入链接");
            ::SetDlgItemText(link, 5009, "http://x.cn/a");
            Press(link, IDOK);
        },
        [&] { Press(editor, 5005); },  // the picture dialog
        [&] {
            const HWND pic = ::FindWindow(nullptr, "插入图片");
            ::SetDlgItemText(pic, 5001, "http://x.cn/k.png");
            ::CheckDlgButton(pic, 5005, BST_CHECKED);
            // CheckDlgButton changes the box without notifying the dialog, so the click is posted
            // as well. The link address stays empty, which gives the empty href in the expected
            // text.
            Press(pic, 5005);
            Press(pic, IDOK);
        },
        [&] {
            ::RedrawWindow(editor, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            hl::SaveWindowPng(editor,
                              (testsupport::PictureFolder() / "newsmarks_tradelog_editor.png").string());
            Press(editor, IDOK);
        },
        // Only reached when a step above went wrong: nothing stays open.
        [&] { CancelEditorWindows(); },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownTitle, "旧标题");
    // One box comes from the editor without a title, the other from the link dialog without an
    // address.
    EXPECT_EQ(boxes, (std::vector<std::string>{"请填写完整", "请填写完整"}));
    EXPECT_EQ(std::string(dialog.m_strTitle.GetString()), "买入理由");
    EXPECT_EQ(std::string(dialog.m_strText.GetString()),
              "看好<a href=\"http://x.cn/a\" target=_blank >公告</a>"
              "<a href=\"\" target=_blank ><img src=\"http://x.cn/k.png\" border=0></a>");
    EXPECT_EQ(dialog.m_time, DateToTime(20130305));  // the picker kept the preset day
}

TEST_F(TradeLogEditorTest, TheBarsDiaryCommandsWriteModifyAndDelete) {
    testsupport::InstallConfigKeys();
    appstate::InitExePath();
    g_MyRemoveStocks();
    auto* stock = new CStock;
    // Market 1 and code 2 make the stock id 1 * 1000000 + 2 = 1000002, the one the chart is given
    // below; its diary files lie under sz with the code 000002.
    stock->m_cMarket = 1;
    stock->m_lCode = 2;
    stock->SetName("万科A");
    stock->Init();
    g_MyInsetStock(stock);
    // CreateDirectory makes one level at a time, so parents come first. The diary files of an
    // earlier run are then deleted, since the test counts records from an empty diary.
    for (const char* folder : {"data", "data\\tradelog", "data\\tradelog\\sz"})
        ::CreateDirectory(CString(g_MyExePath) + folder, nullptr);
    ::DeleteFile(CString(g_MyExePath) + "data\\tradelog\\sz\\tradelog_000002.db");
    ::DeleteFile(CString(g_MyExePath) + "data\\tradelog\\sz\\000002_tradelog.tlog");

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    auto bar = std::make_unique<CMainInfoBar>();
    ASSERT_TRUE(bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 300));
    bar->show_mine_wnd(1);
    auto chart = std::make_unique<CMineInfoDataObj>();
    chart->SetStockID(1000002);
    bar->m_pMineData = chart.get();
    bar->HiLightItem(1, 1, -1);
    // Finds a button by its caption and releases the mouse at its centre. The command runs inside
    // this call, so a click that opens the editor returns only after the editor has closed.
    auto click = [&](const char* caption) {
        for (MINE_BAR_BUTTON* b : *bar->m_pView->pButtons) {
            if (std::string(b->caption) != caption) continue;
            const CPoint at = CRect(b->rect).CenterPoint();
            bar->ReleaseButtons(at);
            return;
        }
        ADD_FAILURE() << caption;
    };

    {
        // The steps must be set up before the click, which does not return while the editor is
        // open. The enclosing block ends them before the next set claims s_current.
        EditorSteps steps({
            [&] {
                const HWND editor = ::FindWindow(nullptr, "撰写投资日记");
                ::SetDlgItemText(editor, 5000, "第一篇");
                ::SetDlgItemText(editor, 5010, "正文");
                Press(editor, IDOK);
            },
            [&] { CancelEditorWindows(); },
        });
        click("撰写");
    }
    ASSERT_EQ(chart->m_logRecords.size(), 1u);
    EXPECT_STREQ(chart->m_logRecords[0].title, "第一篇");
    EXPECT_EQ(bar->m_view.pList->GetItemCount(), 1);

    // Modifying opens the editor on the entry's title, text and day.
    bar->m_view.pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::string shownTitle, shownText;
    {
        EditorSteps steps({
            [&] {
                const HWND editor = ::FindWindow(nullptr, "撰写投资日记");
                char buf[128] = {};
                ::GetDlgItemText(editor, 5000, buf, sizeof buf);
                // The title is copied out at once because the same buffer receives the text next.
                shownTitle = buf;
                ::GetDlgItemText(editor, 5010, buf, sizeof buf);
                shownText = buf;
                ::SetDlgItemText(editor, 5000, "改过的");
                Press(editor, IDOK);
            },
            [&] { CancelEditorWindows(); },
        });
        click("修改");
    }
    EXPECT_EQ(shownTitle, "第一篇");
    EXPECT_EQ(shownText, "正文");
    // Still one record: modifying replaces the entry and does not add a second one.
    ASSERT_EQ(chart->m_logRecords.size(), 1u);
    EXPECT_STREQ(chart->m_logRecords[0].title, "改过的");
    EXPECT_EQ(chart->m_logRecords[0].pub_time, 0);  // the day at 00:00 the editor was given

    // Deleting asks first: no keeps the entry, yes removes it.
    answer = IDNO;
    click("删除");
    EXPECT_EQ(chart->m_logRecords.size(), 1u);
    answer = IDYES;
    click("删除");
    EXPECT_TRUE(chart->m_logRecords.empty());
    EXPECT_EQ(bar->m_view.pList->GetItemCount(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"你确定删掉这条投资日志吗", "你确定删掉这条投资日志吗"}));

    // The bar holds a plain pointer to the chart's data, so it is cleared before that data is
    // freed. The bar then goes before its parent window.
    bar->m_pMineData = nullptr;
    chart.reset();
    bar.reset();
    host.DestroyWindow();
    g_MyRemoveStocks();
}

}  // namespace
