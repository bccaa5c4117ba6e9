// 资讯 → 每日综述 as the terminal's child view runs it against the quote simulator: the daily-bar
// list (view type 8) opens on the stock chosen in the quote table and lists its days, paged.
#include "BuiltPagesFixture.h"

#include "src/appstate/CommandIds.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/DayModule.h"
#include "src/quotepanels/DayView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"

#include <string>

namespace {

using namespace childviewtest;

class DailySummaryPageTest : public BuiltPagesTest {};

TEST_F(DailySummaryPageTest, OpensOnTheStockChosenInTheQuoteTableWithItsDays) {
    view->ActivePanelView(0, 0);
    auto* table = dynamic_cast<CQuoteTableView*>(view->m_pCurView);
    ASSERT_NE(table, nullptr);
    table->RequestData();
    ASSERT_TRUE(hl::PumpUntil([&] { return table->SelectedStock() > 0; }, 10000));
    for (int i = 0; i < 3; ++i) table->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    const LONG chosen = table->SelectedStock();
    const CStock* stock = g_MyGetStock(chosen);
    ASSERT_NE(stock, nullptr);

    view->SendMessage(WM_COMMAND, appstate::kCmdDailyReview, 0);
    ASSERT_EQ(view->m_nViewType, 8);
    auto* page = dynamic_cast<CDayView*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_lStockID, chosen);
    CDayModule* days = page->Module();
    ASSERT_TRUE(hl::PumpUntil([&] { return days->m_nTotal > 0; }, 10000)) << "the stock's days came";

    // What a person reads on top: the stock's code and name, and pages of its days (never 第0页/共0页).
    UseShippedScheme();
    CRect client;
    page->GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = dc.SelectObject(&bitmap);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    days->Draw(&dc, 1);
    dc.SelectObject(old);
    std::string texts;
    for (const auto& call : recorder->CallsOf(platform::DrawKind::Text)) texts += call.text + "|";
    // The recording holds the texts as UTF-8.
    const CString named = stock->GetCode() + " " + stock->GetName();
    EXPECT_NE(texts.find(platform::GbkToUtf8(named.GetString())), std::string::npos) << texts.substr(0, 300);
    EXPECT_NE(texts.find(platform::GbkToUtf8("页/共")), std::string::npos) << texts.substr(0, 300);
    EXPECT_EQ(texts.find(platform::GbkToUtf8("第0页/共0页")), std::string::npos);
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(200);
    EXPECT_TRUE(
        hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / "daily_summary_page.png").string()));
}

}  // namespace
