/*
 * Maps a view type number to what the factory needs to build its page, and to the title that page
 * is given. The built-in part is a set of constant rows which FactoryRow searches; the window id,
 * the web page test and the title fallback all go through it, so they agree on which row a type
 * gets. The configured part is read from an ini file into two maps, one by type and one by pane
 * command, and must be loaded before titles and panes are asked for. A configured title wins over
 * the built-in one. Two free functions at the end put together web addresses.
 */
#include "src/mktdesk/ViewTypes.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include <cstdio>
#include <string_view>

namespace mktdesk {

namespace {

// The fixed feature names: tab title and, for web pages, page key.
constexpr const char* kFeature16 = "龙虎榜单";
constexpr const char* kFeature17 = "股东分析";
constexpr const char* kFeature34 = "机构调研";
constexpr const char* kFeature38 = "研报中心";
constexpr const char* kFeature40 = "Quorix操盘策略";  // shared by type 21

constexpr const char* kQuoteTable = "CQuoteTableView";
// Also the prefix IsWebPageType tests for, so a new class whose name begins with it counts as a
// web page.
constexpr const char* kWebPage = "CWebPageMngCtrl";

using A = AfterCreate;

// Every row but the last, by type.
constexpr ViewTypeRow kRows[] = {
    {0, kQuoteTable, 10, "报价表格", nullptr, A::Nothing, nullptr},
    {1, kWebPage, 11, "新闻", "今日资讯", A::InputText, "资讯精选"},
    {2, "CSortGridView", 12, "综合排名", "综合排名", A::Nothing, nullptr},
    {3, "CMainHQView", 3, "主图-分时及历史", "主分析图", A::Nothing, nullptr},
    {4, "CMultiStockView", 14, "多股同列", "多股同列", A::Nothing, nullptr},
    {5, "CTxtView", 15, "f10", "个股资料", A::Nothing, nullptr},
    {6, "CBargainView", 17, "分时成交明细", "分时成交明细", A::Nothing, nullptr},
    {7, "CBarPVView", 18, "分价表", "分价表", A::Nothing, nullptr},
    {8, "CDayView", 16, "日线明细表", "历史日线明细表", A::Nothing, nullptr},
    {9, "CLayoutView", 30, "定制版面", "定制版面", A::CurrentStock, nullptr},
    {11, kQuoteTable, 10, "分时走势", "行情报价", A::Nothing, nullptr},
    {12, kQuoteTable, 10, "k图走势", "行情报价", A::Nothing, nullptr},
    {14, "CValueRaderView", 51, nullptr, "价值雷达", A::Nothing, nullptr},
    {15, kWebPage, 52, nullptr, nullptr, A::InputPageKey, nullptr},
    {16, kWebPage, 53, nullptr, kFeature16, A::InputText, kFeature16},
    {17, "CSMAnalysisMng", 54, nullptr, kFeature17, A::Nothing, nullptr},
    {20, kWebPage, 20, nullptr, nullptr, A::PersonalPage, nullptr},
    {21, kWebPage, 21, nullptr, kFeature40, A::InputText, "Quorix操盘策略"},
    {24, "CommonViewerView", 24, nullptr, nullptr, A::GenericViewer, nullptr},
    {25, nullptr, 0, nullptr, nullptr, A::Nothing, nullptr},
    {26, "CGroupStatView", 19, "热门板块报表", nullptr, A::Nothing, nullptr},
    {27, "CStarView", 27, "星空图", "星空图", A::Nothing, nullptr},
    {28, kWebPage, 28, nullptr, nullptr, A::InputPageKey, nullptr},
    {30, "CWebPageMngCtrlEx", 30, "网页", "最新活动", A::InputText, "页面浏览"},
    {31, kWebPage, 0, nullptr, nullptr, A::InputPageKey, nullptr},
    {32, kWebPage, 0, nullptr, nullptr, A::InputPageKey, nullptr},
    {33, kWebPage, 0, nullptr, nullptr, A::InputPageKey, nullptr},
    {34, kWebPage, 0, nullptr, kFeature34, A::InputText, kFeature34},
    {35, kWebPage, 0, nullptr, nullptr, A::InputPageKey, nullptr},
    {36, "CYiJianXuanGu", 36, nullptr, nullptr, A::Nothing, nullptr},
    {37, "CQuanJIngView", 37, nullptr, nullptr, A::Nothing, nullptr},
    {38, kWebPage, 0, nullptr, kFeature38, A::InputText, kFeature38},
    {39, kWebPage, 0, nullptr, nullptr, A::InputPageKey, nullptr},
    {40, kWebPage, 0, nullptr, kFeature40, A::InputText, kFeature40},
    {41, kWebPage, 41, "高管监控", "高管监控", A::InputText, "持股变动"},
    {63, "CQuoteTablePackingView", 11, "期货现货", nullptr, A::Nothing, nullptr},
};

// Types 51 to 62: configurable web pages, some of them with a token address.
constexpr ViewTypeRow kConfigurableWebRow{51, kWebPage, 0, nullptr, nullptr, A::SpecialWebKey, nullptr};
constexpr ViewTypeRow kLastRow{-1, kQuoteTable, 10, nullptr, "行情报价", A::Nothing, nullptr};

constexpr int kLastConfiguredType = 99;
constexpr const char* kTitleKey = "title";
constexpr const char* kPageKey = "page";

}  // namespace

// The rows are constants, so the reference stays valid for the life of the program. A row in kRows
// is found before the 51 to 62 range is tried, so giving one of those types its own row is enough
// to override the shared one.
const ViewTypeRow& FactoryRow(int type) {
    for (const ViewTypeRow& row : kRows) {
        if (row.type == type) return row;
    }
    if (type >= 51 && type <= 62) return kConfigurableWebRow;
    return kLastRow;
}

bool IsWebPageType(int type) {
    const char* name = FactoryRow(type).className;
    // Type 25 has no class name, and a string_view must not be built from null. The prefix match
    // takes in type 30, whose class is "CWebPageMngCtrlEx".
    return name && std::string_view(name).starts_with(kWebPage);
}

UINT FactoryWindowId(int type) {
    const UINT id = FactoryRow(type).windowId;
    // Type 31 has 0 in its row and gets 31; type 55 gets 55 through the shared row; type 13 has no
    // row and gets the last row's 10.
    return id ? id : static_cast<UINT>(type);
}

void ViewTypeConfig::Load() {
    // The two parts are joined without a separator, so g_MyExePath has to end with one.
    Load(CString(g_MyExePath) + kFileName);
}

void ViewTypeConfig::Load(const CString& file) {
    // Entries from an earlier load or from Set are dropped, and pointers handed out by Find become
    // invalid.
    m_entries.clear();
    CINIOperater ini(file);
    for (int type = 0; type <= kLastConfiguredType; ++type) {
        char section[16];
        std::snprintf(section, sizeof section, "%d", type);
        ViewTypeEntry entry{ini.GetString(section, kTitleKey, ""), ini.GetString(section, kPageKey, "")};
        // The title decides whether an entry exists: a section with only a page key is ignored.
        if (!entry.title.IsEmpty()) m_entries[type] = std::move(entry);
    }
    // The web pop-up panes: section "pane<command>".
    m_panes.clear();
    for (UINT command : {kWebPaneCommand, kAuctionPaneCommand}) {
        char section[16];
        // The longest UINT has ten digits, so "pane" plus number and terminator needs 15 of the 16
        // bytes.
        std::snprintf(section, sizeof section, "pane%u", command);
        m_panes[command] =
            PaneEntry{ini.GetString(section, "feature", ""), ini.GetString(section, kTitleKey, ""),
                      ini.GetString(section, kPageKey, "")};
    }
}

PaneEntry ViewTypeConfig::PaneOf(UINT command) const {
    auto it = m_panes.find(command);
    return it == m_panes.end() ? PaneEntry{} : it->second;
}

// The pointer refers into the map; it lasts until the next Load.
const ViewTypeEntry* ViewTypeConfig::Find(int type) const {
    auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::optional<CString> ViewTypeConfig::TitleOf(int type) const {
    if (const ViewTypeEntry* entry = Find(type)) return entry->title;
    const ViewTypeRow& row = FactoryRow(type);
    // The last row stands for many types and gives none of them a built-in title.
    if (row.type == type && row.builtinTitle) return CString(row.builtinTitle);
    return std::nullopt;
}

CString SpecialWebAddress(const CString& key, const CString& base, const CString& userId,
                          const CString& token) {
    // The format is one of two literals, and its three %s must keep the order base, user id,
    // token.
    const char* path = nullptr;
    if (key == "W26")
        path = "%s/zhongduan/index.php/index/api/index/zhengu/1000?id=%s&rnd=%s";
    else if (key == "W27")
        path = "%s/zhongduan/index.php/index/api/index/jietao/1000?id=%s&rnd=%s";
    if (!path) return "";
    CString address;
    address.Format(path, base.GetString(), userId.GetString(), token.GetString());
    return address;
}

CString StockInfoAddress(const CString& host) {
    return host + "/sstock/ggcx/xxxxxx.shtml?pgv_ref=fi_quote_my_select";
}

}  // namespace mktdesk
