// The pool pages and their module without a server: which tabs each kind makes, the strip and
// the table placed in the page, a block chosen in another pane (and the messages a page
// ignores), and a finished pool-file download rebuilding the lists.
#include "PoolFixture.h"

#include "src/pickpool/OptPoolBlockList.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolModule.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/OptPoolViews.h"

#include "src/blocksets/Group.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "platform/display/Headless.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pooltest;
namespace hl = platform::display::headless;

class PoolPagesTest : public PoolFixture {
protected:
    template <typename Page>
    Page* Make(int width = 700, int height = 300) {
        auto* page = new Page;
        pages.emplace_back(page);
        EXPECT_TRUE(page->Create(CRect(0, 0, width, height), view, 7));
        hl::PumpPending();
        return page;
    }
    static std::vector<std::string> Names(const COptPoolModule& m) {
        std::vector<std::string> out;
        for (const auto* tab : m.Tabs()) out.push_back(tab->m_name.GetString());
        return out;
    }
    static CRect WindowRectIn(CWnd& wnd, CWnd& parent) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        return rc;
    }
    void TearDown() override {
        pages.clear();
        PoolFixture::TearDown();
    }
    std::vector<std::unique_ptr<CPanelView>> pages;
};

TEST_F(PoolPagesTest, EachKindMakesItsTabs) {
    WritePoolFile(PoolFileBytes(kTradeDate, 150000, {Record(kBank, kTradeDate), Record(kSteel, 20140305)}));
    struct Case {
        std::function<COptPoolPageBase*()> make;
        std::vector<std::string> tabs;
        bool strip;
    } cases[] = {
        {[&] { return Make<COptPoolView>(); }, {"板块分析", "成分股分析", "短线股票池", "近期股票池"}, true},
        {[&] { return Make<COptPool_block_view>(); }, {"板块分析", "成分股分析"}, true},
        {[&] { return Make<COptPool_shortterm_View>(); }, {"短线股票池"}, false},
        {[&] { return Make<COptPool_recent_view>(); }, {"近期股票池"}, false},
    };
    for (const Case& c : cases) {
        COptPoolPageBase* page = c.make();
        COptPoolModule& m = *page->Module();
        EXPECT_EQ(Names(m), c.tabs);
        EXPECT_EQ(m.CurrentTab(), m.Tabs().front());
        const CRect strip = WindowRectIn(m.Strip(), m);
        EXPECT_EQ(strip.Height(), c.strip ? 22 : 0) << c.tabs.front();
        // The module covers the page; the current tab's window fills what the strip leaves.
        EXPECT_EQ(WindowRectIn(m, *page), CRect(0, 0, 700, 300));
        CWnd* shown = m.BlockList() ? static_cast<CWnd*>(m.BlockList()) : m.Tabs().front()->GetTable();
        EXPECT_EQ(WindowRectIn(*shown, m), CRect(0, c.strip ? 22 : 0, 700, 300)) << c.tabs.front();
    }
    // The list tabs of the whole pool share the component tab's table.
    auto* whole = static_cast<COptPoolPageBase*>(pages[0].get());
    const auto& tabs = whole->Module()->Tabs();
    EXPECT_EQ(tabs[2]->GetTable(), tabs[1]->GetTable());
    EXPECT_EQ(tabs[3]->GetTable(), tabs[1]->GetTable());
    EXPECT_EQ(tabs[1]->m_caption, "成分股股票池,请从板块分析单击选择");
    // Kind 2: its own table shows the short-term pool.
    auto* shortTerm = static_cast<COptPoolPageBase*>(pages[2].get());
    EXPECT_EQ(shortTerm->Module()->Tabs()[0]->GetTable()->GetSource(), shortTerm->Module()->Tabs()[0]);
    EXPECT_EQ(shortTerm->Module()->Tabs()[0]->m_shownRows.size(), 2u);
}

TEST_F(PoolPagesTest, TooLowAWindowGivesTheTabNoRoom) {
    COptPool_block_view* page = Make<COptPool_block_view>(700, 20);
    COptPoolModule& m = *page->Module();
    EXPECT_TRUE(WindowRectIn(*m.BlockList(), m).IsRectEmpty());
}

TEST_F(PoolPagesTest, ABlockFromAnotherPaneFillsTheComponentTab) {
    WriteBlock("行业", "银行", {kBank, kMotor});
    COptPoolView* page = Make<COptPoolView>();
    COptPoolModule& m = *page->Module();
    CString names[2] = {"行业", "银行"};
    CPanelView other;
    // Ignored: its own message, other types, no data.
    ST_PANEVIEW_MSG own{page, 5, names};
    ST_PANEVIEW_MSG wrongType{&other, 4, names};
    ST_PANEVIEW_MSG noData{&other, 5, nullptr};
    for (ST_PANEVIEW_MSG* msg : {&own, &wrongType, &noData, static_cast<ST_PANEVIEW_MSG*>(nullptr)})
        page->DoPaneViewMsg(msg);
    EXPECT_TRUE(m.ComponentTab()->m_allRows.empty());
    EXPECT_EQ(m.CurrentTab(), static_cast<COptPool_tab_moudleBase*>(m.BlockList()));

    ST_PANEVIEW_MSG msg{&other, 5, names};
    page->DoPaneViewMsg(&msg);
    hl::PumpPending();
    EXPECT_EQ(m.CurrentTab(), static_cast<COptPool_tab_moudleBase*>(m.ComponentTab()));
    EXPECT_EQ(m.ComponentTab()->m_allRows.size(), 2u);
    EXPECT_EQ(std::string(m.ComponentTab()->m_caption.GetString()), "行业/银行");
    EXPECT_EQ(m.Strip().GetCurSel(), 1);
    EXPECT_TRUE(WindowRectIn(*m.BlockList(), m).IsRectEmpty());
    COptPool_detail_table* table = m.ComponentTab()->GetTable();
    EXPECT_EQ(table->GetSource(), m.ComponentTab());
    EXPECT_EQ(WindowRectIn(*table, m), CRect(0, 22, 700, 300));

    // A block page has no such message; a short-term page ignores a chosen block.
    COptPool_shortterm_View* shortTerm = Make<COptPool_shortterm_View>();
    CGroup group;
    EXPECT_EQ(shortTerm->Module()->OnBlockChosen(&group), 0);
    EXPECT_EQ(shortTerm->Module()->CurrentTab(), shortTerm->Module()->Tabs()[0]);
}

TEST_F(PoolPagesTest, ANewPoolFileRebuildsTheListsOnlyWhenOneArrived) {
    COptPool_recent_view* page = Make<COptPool_recent_view>();
    COptPoolModule& m = *page->Module();
    COptPool_tab_moudleBase* recent = m.Tabs()[0];
    EXPECT_TRUE(recent->m_allRows.empty());
    WritePoolFile(PoolFileBytes(kTradeDate, 150000, {Record(kBank, kTradeDate), Record(kSteel, kTradeDate)}));
    const std::string path = PoolStockFile::GetLocalPath().GetString();
    for (int result : {0, -3, -10}) {
        m.SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(path.c_str()), result);
        EXPECT_TRUE(recent->m_allRows.empty()) << result;
    }
    m.SendMessage(kMsgDownLoadFileComplete, 0, 1);  // no path: nothing
    EXPECT_TRUE(recent->m_allRows.empty());
    m.SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(path.c_str()), 1);
    EXPECT_EQ(recent->m_allRows.size(), 2u);
    EXPECT_EQ(recent->GetTable()->Grid().GetItemCount(), 2);
}

}  // namespace
