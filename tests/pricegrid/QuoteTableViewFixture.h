#pragma once
// The quote-table view's test fixture: a small group folder (the standard classes, the block
// classes and one extra class), forty stocks, a parent that records its commands, and views
// made in a given mode.

#include "src/pricegrid/QuoteTableView.h"

#include "ChildViewFixture.h"
#include "GridFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/BlockFile.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/ScrollWnd.h"
#include "src/widgets/TabWnd.h"
#include "tests/support/TestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qtview {

namespace fs = std::filesystem;
namespace hl = platform::display::headless;

namespace fs = std::filesystem;
namespace hl = platform::display::headless;

inline fs::path Native(const CString& path) {
    return fs::path(platform::ToNativePath(path.GetString()));
}

// A block file of the given members.
inline void WriteGroup(const char* cls, const char* grp, const std::vector<DWORD>& ids) {
    const CString folder = g_MyGetFilePath(FILE_GROUP_DIR) + cls + "\\";
    fs::create_directories(Native(folder));
    const BlockFileHeader header = blocksets::MakeBlockHeader(cls, grp);
    std::ofstream out(Native(folder + grp + ".blk"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (DWORD id : ids) out.write(reinterpret_cast<const char*>(&id), 4);
}

inline std::string TabText(CTabWnd* tab, int i) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    tab->GetItem(i, &item);
    return item.pszText ? item.pszText : "";
}

// A child view with the list font's metrics (rows of 20 pixels), current while it lives.
struct ScopedChildView {
    ScopedChildView() {
        g_MyChildView = &child;
        child.m_nCharWidth = 8;
        child.m_nCharHeight = 14;
        child.CreateFonts();
    }
    ~ScopedChildView() { g_MyChildView = nullptr; }
    shelltest::TestChildView child;
};

// The parent of the views: records the commands it is sent.
class Parent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(static_cast<UINT>(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

class QuoteTableViewTest : public testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyRemoveStocks();
        for (int i = 0; i < 40; ++i) gridtest::AddStock(600000 + i);
        fs::remove_all(Native(g_MyGetFilePath(FILE_GROUP_DIR)));
        fs::remove(Native(g_MyGetFilePath(FILE_CONFIG_SYS)));
        // The standard classes, the block classes and one extra class.
        WriteGroup("Talmere指数", "甲", {600000});
        WriteGroup("自选", "自选", {600000, 600001, 600002});
        WriteGroup("自定义", "我的", {600003});
        WriteGroup("行业", "银行", {600001, 600002});
        WriteGroup("行业", "钢铁", {600003});
        WriteGroup("我的分类", "一组", {600004});
        WriteGroup("我的分类", "二组", {600005});
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr));
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        for (auto& v : views)
            if (::IsWindow(v->m_hWnd)) v->DestroyWindow();
        views.clear();
        parent.DestroyWindow();
        g_MyRemoveStocks();
        fs::remove_all(Native(g_MyGetFilePath(FILE_GROUP_DIR)));
        fs::remove(Native(g_MyGetFilePath(FILE_CONFIG_SYS)));
    }

    CQuoteTableView* Make(int left = 1, int bottom = 0, CRect rc = CRect(0, 0, 800, 400)) {
        views.push_back(std::make_unique<CQuoteTableView>());
        CQuoteTableView* v = views.back().get();
        v->SetLeftTableMode(left);
        v->SetBottomTableMode(bottom);
        EXPECT_TRUE(v->Create(rc, &parent, 100));
        return v;
    }

    static std::string Str(const CString& s) { return s.GetString(); }

    Parent parent;
    std::vector<std::unique_ptr<CQuoteTableView>> views;
};

}  // namespace qtview
