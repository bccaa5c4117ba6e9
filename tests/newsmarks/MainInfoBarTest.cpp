// The information bar: the list's texts and order, the highlight the charts ask for, the caption
// and its buttons (layout, dim colour, click on release), the content of a news record (shown at
// once, or after its download), Enter and the trade-log page; and a picture of the bar.

#include "src/newsmarks/MainInfoBar.h"
#include "src/newsmarks/MineFloatDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/newsmarks/SkinScroll.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "support/TestSupport.h"

#include "outside/webhost/MyWebBrowser2.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/controls/Menu.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

MINE_INDEX_RECORD BarRec(int32_t date, int32_t time, const char* title, const char* local = "") {
    MINE_INDEX_RECORD r{};
    r.pub_date = date;
    r.pub_time = time;
    std::snprintf(r.title, sizeof r.title, "%s", title);
    std::snprintf(r.local_path, sizeof r.local_path, "%s", local);
    std::snprintf(r.server_path, sizeof r.server_path, "data\\new_data\\Context\\%d\\1.txt", date);
    return r;
}

void PutBarStock(LONG id, const char* name) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
}

class MainInfoBarTest : public ::testing::Test {
protected:
    static constexpr LONG kSh = 600000;
    static constexpr int kW = 400, kH = 220;

    void SetUp() override {
        platform::display::InstallHeadless();
        appstate::InitExePath();
        g_MyRemoveStocks();
        PutBarStock(kSh, "浦发银行");
        saved.assign(g_MyUiColor, g_MyUiColor + 64);
        g_MyUiColor[12] = RGB(0, 128, 0);
        g_MyUiColor[17] = RGB(16, 16, 24);
        g_MyUiColor[18] = RGB(210, 210, 210);
        g_MyUiColor[19] = RGB(40, 40, 48);
        g_MyUiColor[21] = RGB(255, 255, 255);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr));
        bar = std::make_unique<CMainInfoBar>();
        ASSERT_TRUE(bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kW, kH), &host, 300));
        bar->show_mine_wnd(1);
        data.m_stockId = kSh;  // held by hand: no entry of the download object
        data.m_hisRecords = {BarRec(20130322, 140000, "三天前"), BarRec(20130324, 80000, "昨天"),
                             BarRec(20130325, 103000, "今天")};
        data.m_realRecords = {BarRec(20130325, 93500, "开盘"), BarRec(20130325, 103000, "盘中")};
        bar->m_pMineData = &data;
    }
    void TearDown() override {
        bar.reset();
        host.DestroyWindow();
        std::copy(saved.begin(), saved.end(), g_MyUiColor);
        g_MyRemoveStocks();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        CInfoMineListCtrl* list = bar->m_view.pList;
        for (int i = 0; i < list->GetItemCount(); ++i) items.emplace_back(list->ItemText(i).GetString());
        return items;
    }
    int Selected() {
        POSITION pos = bar->m_view.pList->GetFirstSelectedItemPosition();
        return pos ? bar->m_view.pList->GetNextSelectedItem(pos) : -1;
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> c;
        for (MINE_BAR_BUTTON* b : *bar->m_pView->pButtons) c.emplace_back(b->caption);
        return c;
    }
    std::string Text() {
        CString s;
        bar->m_view.pText->GetWindowText(s);
        return s.GetString();
    }
    bool ListShown() { return g_GetSkinScrollFrame(bar->m_view.pList)->IsWindowVisible() != FALSE; }

    CWnd host;
    std::unique_ptr<CMainInfoBar> bar;
    CMineInfoDataObj data;
    std::vector<DWORD> saved;
};

TEST_F(MainInfoBarTest, ListsNewestFirstAndHighlightsTheChartsRecord) {
    // A chart double-clicks its third-newest history marker: history list, item 2.
    bar->HiLightItem(0, 1, 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"2013-03-25     今天", "2013-03-24     昨天",
                                                 "2013-03-22     三天前"}));
    EXPECT_EQ(Selected(), 2);
    bar->HiLightItem(0, 1, 3);  // an index beyond the list: the bottom item
    EXPECT_EQ(Selected(), 2);
    bar->HiLightItem(0, 1, 2);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(std::string(bar->CaptionText().GetString()), "[浦发银行]历史信息地雷");

    bar->HiLightItem(0, 0, -1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"2013-03-25 10:30     盘中", "2013-03-25 09:35     开盘"}));
    EXPECT_EQ(std::string(bar->CaptionText().GetString()), "[浦发银行]实时信息地雷");
    bar->HiLightItem(1, 1, -1);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(std::string(bar->CaptionText().GetString()), "[浦发银行]投资日记");

    // Without a data object nothing changes and the caption names no stock.
    bar->m_pMineData = nullptr;
    bar->HiLightItem(0, 1, 0);
    EXPECT_EQ(bar->get_main_type(), 1);
    EXPECT_EQ(std::string(bar->CaptionText().GetString()), "[] 没有相关品种");
    EXPECT_EQ(bar->m_view.pList->ItemText(0), CString());
}

// The caption names the display stock of the id: a Shanghai index gives way to the Shenzhen
// stock of the same six digits when there is one (the information of a code is that stock's),
// and stays itself when there is none.
TEST_F(MainInfoBarTest, TheCaptionOfAShanghaiIndexNamesTheShenzhenStockOfItsCode) {
    PutBarStock(1, "上证指数");
    PutBarStock(1000001, "青松药业");
    PutBarStock(2, "Ａ股指数");
    bar->HiLightItem(0, 0, -1);
    const struct {
        LONG id;
        const char* caption;
    } cases[] = {
        {1, "[青松药业]实时信息地雷"},
        {1000001, "[青松药业]实时信息地雷"},
        {2, "[Ａ股指数]实时信息地雷"},
        {kSh, "[浦发银行]实时信息地雷"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        data.m_stockId = c.id;
        EXPECT_EQ(std::string(bar->CaptionText().GetString()), c.caption);
    }
    data.m_stockId = kSh;
}

TEST_F(MainInfoBarTest, CaptionButtonsLayOutFromTheRightAndDimOnAnEmptyList) {
    bar->HiLightItem(0, 1, -1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"关闭", "查看", "浮动"}));
    EXPECT_EQ(CRect((*bar->m_pView->pButtons)[0]->rect), CRect(360, 3, 392, 20));
    EXPECT_EQ(CRect((*bar->m_pView->pButtons)[1]->rect), CRect(326, 3, 358, 20));
    bar->HiLightItem(1, 1, -1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"关闭", "浮动", "清空", "删除", "修改", "撰写", "查看"}));
    // The diary is empty: the commands on entries are dim, close, float and write are not.
    const std::vector<MINE_BAR_BUTTON*>& buttons = *bar->m_pView->pButtons;
    const bool dim[] = {false, false, true, true, true, false, true};
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->CurrentColor(), dim[i] ? RGB(0, 128, 0) : RGB(250, 250, 250))
            << buttons[i]->caption;
    data.m_logRecords.push_back(BarRec(20130301, 100000, "日志"));
    EXPECT_EQ(buttons[3]->CurrentColor(), RGB(250, 250, 250));

    EXPECT_EQ(DateToTime(0), DateToTime(20130101));
    EXPECT_EQ(DateToTime(20141399), DateToTime(20140101));
}

TEST_F(MainInfoBarTest, ViewShowsTheNewsTextOrWaitsForItsDownload) {
    const std::string folder = std::string(g_MyExePath) + "data\\mine\\his\\sh\\content\\20130325";
    for (const char* f : {"data", "data\\mine", "data\\mine\\his", "data\\mine\\his\\sh",
                          "data\\mine\\his\\sh\\content", "data\\mine\\his\\sh\\content\\20130325"})
        ::CreateDirectory(CString(g_MyExePath) + f, nullptr);
    const std::string present = folder + "\\1.txt", missing = folder + "\\2.txt";
    testsupport::WriteBytes(platform::ToNativePath(present.c_str()), "新闻正文\r\n第二行");
    ::DeleteFile(missing.c_str());
    data.m_realRecords = {BarRec(20130325, 93500, "有正文", present.c_str()),
                          BarRec(20130325, 103000, "待下载", missing.c_str())};
    bar->HiLightItem(0, 0, 0);  // the older record: item 1
    ASSERT_EQ(Selected(), 1);

    // The view button (released inside it) opens the selected record; again goes back.
    const CRect view((*bar->m_pView->pButtons)[1]->rect);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(view.left + 3, view.top + 3));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(view.left + 3, view.top + 3));
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(Text(), "新闻正文\r\n第二行");
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(view.left + 3, view.top + 3));
    EXPECT_TRUE(ListShown());

    // Enter on the newer record: its file is missing, so the bar waits for it.
    bar->m_view.pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    MSG enter{bar->m_view.pList->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(bar->m_view.pList->PreTranslateMessage(&enter));
    EXPECT_EQ(Text(), CMainInfoBar::kWaitingText);
    // A report of another path, or of no newer file, changes nothing; the file's report shows it.
    bar->SendMessage(7024, reinterpret_cast<WPARAM>(present.c_str()), 1);
    bar->SendMessage(7024, reinterpret_cast<WPARAM>(missing.c_str()), 0);
    EXPECT_EQ(Text(), CMainInfoBar::kWaitingText);
    testsupport::WriteBytes(platform::ToNativePath(missing.c_str()), "下载到的正文");
    bar->SendMessage(7024, reinterpret_cast<WPARAM>(missing.c_str()), 1);
    EXPECT_EQ(Text(), "下载到的正文");

    // Back to the list before the download ends: the text is not brought up.
    ::DeleteFile(missing.c_str());
    EXPECT_TRUE(bar->m_view.pList->PreTranslateMessage(&enter));
    bar->SendMessage(CMainInfoBar::kMsgShowList, 0, 0);
    testsupport::WriteBytes(platform::ToNativePath(missing.c_str()), "晚到的正文");
    bar->SendMessage(7024, reinterpret_cast<WPARAM>(missing.c_str()), 1);
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(Text(), CMainInfoBar::kWaitingText);

    // Enter in the trade-log mode is taken and opens nothing.
    data.m_logRecords.push_back(BarRec(20130301, 100000, "日志"));
    bar->HiLightItem(1, 1, 0);
    EXPECT_TRUE(bar->m_view.pList->PreTranslateMessage(&enter));
    EXPECT_TRUE(ListShown());
}

// A diary record opens as a page over the content area, in the bar's own browser; back to the
// list, and on to a news record, the page gives way to the text.
TEST_F(MainInfoBarTest, ADiaryRecordShowsItsPageOverTheContent) {
    data.m_logRecords.push_back(BarRec(20130301, 100000, "日志"));
    bar->HiLightItem(1, 1, 0);
    ASSERT_EQ(Selected(), 0);
    // The view button, the last of the diary's.
    ASSERT_EQ(std::string(bar->m_pView->pButtons->back()->caption), "查看");
    const CRect view(bar->m_pView->pButtons->back()->rect);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(view.left + 3, view.top + 3));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(view.left + 3, view.top + 3));
    EXPECT_FALSE(ListShown());
    CmyWebBrowser2* browser = bar->m_view.pBrowser;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(::GetDlgItem(bar->GetSafeHwnd(), CMainInfoBar::kBrowserId), browser->GetSafeHwnd());
    EXPECT_TRUE(browser->IsWindowVisible());
    CRect placed;
    browser->GetWindowRect(&placed);
    bar->ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(0, CMainInfoBar::kCaptionHeight, kW, kH));
    EXPECT_FALSE(bar->m_view.pText->IsWindowVisible());

    // Back to the list; then a news record shows its text, and the page has no room left.
    bar->SendMessage(CMainInfoBar::kMsgShowList, 0, 0);
    EXPECT_TRUE(ListShown());
    bar->HiLightItem(0, 1, 0);
    const CRect newsView((*bar->m_pView->pButtons)[1]->rect);
    ASSERT_EQ(std::string((*bar->m_pView->pButtons)[1]->caption), "查看");
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(newsView.left + 3, newsView.top + 3));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(newsView.left + 3, newsView.top + 3));
    EXPECT_TRUE(bar->m_view.pText->IsWindowVisible());
    browser->GetWindowRect(&placed);
    EXPECT_TRUE(placed.IsRectEmpty());
}

TEST_F(MainInfoBarTest, FloatingMovesTheContentToItsOwnWindowAndBack) {
    bar->HiLightItem(0, 1, 1);  // item 1 selected in the docked list
    ASSERT_NE(bar->m_pFloatDlg, nullptr);
    ASSERT_TRUE(bar->m_pFloatDlg->GetSafeHwnd());
    EXPECT_FALSE(bar->m_pFloatDlg->IsWindowVisible());
    CRect floating;
    bar->m_pFloatDlg->GetWindowRect(&floating);
    EXPECT_EQ(floating.Size(), CSize(700, 500));

    OnFloatButton(bar.get());
    EXPECT_EQ(bar->m_bFloating, 1);
    EXPECT_TRUE(bar->m_pFloatDlg->IsWindowVisible());
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(bar->is_show_in_main_wnd());
    MINE_VIEW_SET& other = bar->m_pFloatDlg->m_view;
    EXPECT_EQ(bar->m_pView, &other);
    EXPECT_EQ(other.pList->GetItemCount(), 3);
    POSITION pos = other.pList->GetFirstSelectedItemPosition();
    EXPECT_EQ(pos ? other.pList->GetNextSelectedItem(pos) : -1, 1);
    // Its caption buttons are laid out in the floating window.
    EXPECT_EQ((*bar->m_pView->pButtons)[0]->pHost, bar->m_pFloatDlg);
    bar->m_pFloatDlg->RedrawWindow(nullptr, nullptr,
                                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(
        hl::SaveWindowPng(bar->m_pFloatDlg->GetSafeHwnd(),
                          (testsupport::PictureFolder() / "newsmarks_infobar_floating.png").string()));
    // Enter does not close it; hiding and showing the bar shows the floating window again.
    bar->m_pFloatDlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(bar->m_pFloatDlg->IsWindowVisible());
    bar->show_mine_wnd(0);
    EXPECT_FALSE(bar->m_pFloatDlg->IsWindowVisible());
    bar->show_mine_wnd(1);
    EXPECT_TRUE(bar->m_pFloatDlg->IsWindowVisible());
    EXPECT_FALSE(bar->IsWindowVisible());

    // Back again: the docked list, with the same item selected.
    OnFloatButton(bar.get());
    EXPECT_EQ(bar->m_bFloating, 0);
    EXPECT_EQ(bar->m_pView, &bar->m_view);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_FALSE(bar->m_pFloatDlg->IsWindowVisible());
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(ListShown());
}

TEST_F(MainInfoBarTest, DraggingTheListsThumbScrollsItsRows) {
    data.m_hisRecords.clear();
    for (int i = 0; i < 40; ++i)
        data.m_hisRecords.push_back(BarRec(20130101 + i / 28 * 100 + i % 28, 0, "历史消息"));
    bar->HiLightItem(0, 1, -1);
    CInfoMineListCtrl* list = bar->m_view.pList;
    auto* frame = dynamic_cast<CSkinScrollWnd*>(g_GetSkinScrollFrame(list));
    ASSERT_NE(frame, nullptr);
    hl::PumpPending(300);
    frame->SendMessage(WM_TIMER, CSkinScrollWnd::kFollowTimer, 0);
    CSkinScrollBar& vbar = frame->m_vBar;
    ASSERT_TRUE(vbar.IsWindowVisible());
    ASSERT_EQ(vbar.m_si.nMax, 39);
    ASSERT_EQ(list->GetTopIndex(), 0);
    // Rows are 20 pixels and the list 196 high: a page of 9 rows and a part row, which must not
    // make the rows run ahead of the thumb.
    const int length = vbar.m_length;
    const skinscroll::BarGeometry g = skinscroll::DrawGeometry(length, skinscroll::kThickness, vbar.m_si);
    auto at = [&](int along) {
        return hl::ClientToScreenPt(vbar.GetSafeHwnd(), POINT{skinscroll::kThickness / 2, along});
    };
    const int grab = g.thumbStart + 2;
    hl::MouseDown(at(grab));
    hl::PumpPending(200);
    for (int offset : {30, 75, 120}) {
        hl::MouseMove(at(grab + offset));
        hl::PumpPending(200);
        const int expected = skinscroll::DragPosition(length, skinscroll::kThickness, vbar.m_si, 0, offset);
        EXPECT_EQ(vbar.m_si.nTrackPos, expected) << offset;
        EXPECT_EQ(list->GetTopIndex(), expected) << offset;
    }
    hl::MouseUp(at(grab + 120));
    hl::PumpPending(200);
    const int dropped = skinscroll::DragPosition(length, skinscroll::kThickness, vbar.m_si, 0, 120);
    EXPECT_GT(dropped, 9);
    // The rows stay where the thumb was let go, and the thumb stays there too.
    EXPECT_EQ(list->GetTopIndex(), dropped);
    EXPECT_EQ(vbar.m_si.nPos, dropped);
    EXPECT_EQ(vbar.m_si.nTrackPos, -1);
    EXPECT_EQ(list->GetScrollPos(SB_VERT), dropped);
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(300);
    EXPECT_TRUE(hl::SaveWindowPng(
        host.GetSafeHwnd(), (testsupport::PictureFolder() / "newsmarks_infobar_scrolled.png").string()));
}

TEST_F(MainInfoBarTest, AMineListWithItsOwnBarScrollsByItsThumb) {
    data.m_hisRecords.clear();
    for (int i = 0; i < 40; ++i)
        data.m_hisRecords.push_back(BarRec(20130101 + i / 28 * 100 + i % 28, 0, "历史消息"));
    bar->HiLightItem(0, 1, -1);
    bar->ShowWindow(SW_HIDE);
    CWndWithMyScroll mine;
    ASSERT_TRUE(
        mine.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOCOLUMNHEADER,
                    CRect(0, 0, 300, 200), &host, 151));
    mine.SetImageList(&bar->m_imageList, LVSIL_SMALL);
    mine.m_pBar = bar.get();
    mine.SetItemCount(40);
    hl::PumpPending(300);
    ASSERT_TRUE(mine.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(mine.ItemText(0), "2013-02-12     历史消息");
    // The drawn thumb, dragged a third of its free track: the rows follow, by whole rows.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    mine.GetScrollInfo(SB_VERT, &si);
    widgets::MyScrollGeom g{300 - 19, 2, 300 - 2, 200 - 2, 0};
    g.thumbLen = widgets::MyThumbLength(g, si);
    const int top = widgets::MyThumbTop(g, si);
    ASSERT_GE(top, 19);
    const int room = 196 - g.thumbLen - 34;
    CRect window;
    mine.GetWindowRect(&window);
    hl::MouseDown(POINT{window.right - 10, window.top + top + 2});
    hl::PumpPending(100);
    hl::MouseMove(POINT{window.right - 10, window.top + top + 2 + room / 3});
    const int expected = widgets::MyDragPosition(g, si, 0, top, top + room / 3);
    ASSERT_GT(expected, 5);
    EXPECT_TRUE(hl::PumpUntil([&] { return mine.GetTopIndex() == expected; }, 2000)) << mine.GetTopIndex();
    hl::MouseUp(POINT{window.right - 10, window.top + top + 2 + room / 3});
    hl::PumpPending(200);
    EXPECT_EQ(mine.GetTopIndex(), expected);
    EXPECT_EQ(mine.GetScrollPos(SB_VERT), expected);
    mine.DestroyWindow();
}

TEST_F(MainInfoBarTest, NewsTextStandsInFromBothSidesAtOneAndAHalfLines) {
    CRichEditCtrlEx* text = bar->m_view.pText;
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    text->GetParaFormat(pf);
    EXPECT_EQ(pf.dxStartIndent, 140);
    EXPECT_EQ(pf.dxRightIndent, 140);
    EXPECT_EQ(pf.bLineSpacingRule, 1);

    // A news text opened from the list: a paragraph long enough to wrap, then short lines.
    std::string news;
    for (int i = 0; i < 12; ++i) news += "公司公告称本季度营业收入同比增长";
    news += "\r\n第二段\r\n第三段\r\n第四段";
    const std::string file = std::string(g_MyExePath) + "news_paragraph.txt";
    testsupport::WriteBytes(platform::ToNativePath(file.c_str()), news);
    data.m_realRecords = {BarRec(20130325, 93500, "营收公告", file.c_str())};
    bar->HiLightItem(0, 0, 0);
    bar->OnShowContext(data.m_realRecords[0]);
    ASSERT_EQ(Text(), news);
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(300);
    CRect client;
    text->GetClientRect(&client);
    ASSERT_GT(client.Width(), 100);
    // Ink columns of the text (yellow on black) over its lines.
    int first = client.right, last = -1;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (hl::ClientPixel(text->GetSafeHwnd(), POINT{x, y}) != RGB(0, 0, 0)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // 140 twips are 9 pixels, after the control's 1-pixel inset: nothing left of x 10 or right
    // of the last 10 columns, and the wrapped paragraph comes close to both.
    EXPECT_GE(first, 10);
    EXPECT_LT(first, 14);
    EXPECT_LT(last, client.right - 10);
    EXPECT_GT(last, client.right - 10 - 16);
    // One and a half lines: the text's lines lie 1.5 times as far apart as in a plain control.
    const int wrapped = text->LineIndex(1), second = text->LineIndex(2), third = text->LineIndex(3);
    ASSERT_GT(wrapped, 0);
    const int pitch = text->GetCharPos(third).y - text->GetCharPos(second).y;
    CRichEditCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 200), &host, 999));
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    text->GetDefaultCharFormat(cf);
    plain.SetDefaultCharFormat(cf);
    plain.SetWindowText("第二段\r\n第三段");
    const int single = plain.GetCharPos(plain.LineIndex(1)).y - plain.GetCharPos(0).y;
    ASSERT_GT(single, 0);
    EXPECT_EQ(pitch, single * 3 / 2);
    EXPECT_EQ(text->GetCharPos(wrapped).x, 1 + 9);
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "newsmarks_infobar_text.png").string()));
    ::DeleteFile(file.c_str());
}

TEST_F(MainInfoBarTest, PictureOfTheBar) {
    bar->HiLightItem(0, 1, 1);
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending(300);
    // The strip's background and the rightmost button's face.
    EXPECT_EQ(hl::ClientPixel(bar->GetSafeHwnd(), POINT{200, 2}), RGB(40, 40, 48));
    EXPECT_EQ(hl::ClientPixel(bar->GetSafeHwnd(), POINT{364, 8}), RGB(85, 85, 85));
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "newsmarks_infobar.png").string()));
}

}  // namespace

namespace {

// The news text's context menu: what it offers and what its commands do.
TEST(NewsTextMenu, OffersCopyOnlyWithASelectionAndCollapsesAfterEdits) {
    platform::display::InstallHeadless();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CRichEditCtrlEx text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &host, 153));
    text.SetColors(RGB(0, 0, 0), RGB(242, 242, 84));
    EXPECT_EQ(text.m_textColor, RGB(242, 242, 84));
    text.SetWindowText("abcdef");
    std::vector<std::pair<std::string, bool>> offered;
    UINT choose = 0;
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) {
        offered.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString item;
            menu.GetMenuString(i, item, MF_BYPOSITION);
            offered.emplace_back(item.GetString(), (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) == 0);
        }
        return choose;
    });
    text.SetSel(2, 2);
    text.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, bool>>{{"撤销", true},
                                                                  {"剪切", true},
                                                                  {"复制", false},
                                                                  {"粘贴", true},
                                                                  {"删除", true},
                                                                  {"全选", true}}));
    choose = CRichEditCtrlEx::kSelectAll;
    text.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    hl::PumpPending(200);  // the chosen command comes as a posted WM_COMMAND
    long start = -1, end = -1;
    text.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    choose = CRichEditCtrlEx::kUndo;  // nothing is undone: the selection collapses to its end
    text.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    hl::PumpPending(200);
    EXPECT_TRUE(offered[2].second);  // with a selection copy is offered
    text.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);
    host.DestroyWindow();
}

}  // namespace
