#pragma once
// The view types the child view's factory builds: for each type the page class it makes (by
// the class name the page registry knows), the window id, the built-in title, the tab title
// and what the page is given after its window exists. Types without a row of their own take
// the last row (a quote table titled "行情报价").
//
// Titles: a type's title is its entry in the view-type configuration ("config_viewtypes.ini"
// in the program folder: one section per type number with the keys "title" and, for web
// pages, "page"), else its built-in title; a type with neither is refused by the factory.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <map>
#include <optional>

namespace mktdesk {

// The view type numbers the child view's commands, keys and menus test by name.
namespace viewtype {
constexpr int kQuoteTable = 0;
constexpr int kNewsPage = 1;
constexpr int kMainQuote = 3;
constexpr int kMultiStock = 4;
constexpr int kCompanyInfo = 5;
constexpr int kTicks = 6;
constexpr int kVolumeByPrice = 7;
constexpr int kLayout = 9;
constexpr int kIntradayTrend = 11;
constexpr int kWebPage = 15;
constexpr int kAfterClearing = 20;
constexpr int kWebView = 30;
constexpr int kLiveQuotes = 31;
constexpr int kCommodityRanking = 63;
}  // namespace viewtype

// What the factory gives a page after its window exists.
enum class AfterCreate {
    Nothing,
    InputText,      // Input(row.input)
    InputPageKey,   // Input(the configured page key)
    PersonalPage,   // address text := the personal page address; Input(page key)
    SpecialWebKey,  // "W26"/"W27": address text := the token address; Input(page key)
    CurrentStock,   // SetStockID(g_MyCurStockID)
    GenericViewer,  // Input("ID_23248938"), then Input("url_" + the stock information address)
};

struct ViewTypeRow {
    int type = -1;                       // -1: the row of every type without one
    const char* className = nullptr;     // null: nothing is created (type 25)
    UINT windowId = 0;                   // 0: the type number
    const char* builtinTitle = nullptr;  // null: the title must be configured
    const char* tabTitle = nullptr;      // null: the title (configured or built-in)
    AfterCreate after = AfterCreate::Nothing;
    const char* input = nullptr;  // the text of InputText
};

// The row of a type (the last row for types without one of their own).
const ViewTypeRow& FactoryRow(int type);
// The window id the row gives a page of `type`.
UINT FactoryWindowId(int type);
// Whether the factory makes a web page for `type`.
bool IsWebPageType(int type);

struct ViewTypeEntry {
    CString title;
    CString pageKey;
};

// A web pop-up pane of the child view: the feature name it is made with, the title its window
// shows and the page address it opens (each empty when not configured).
struct PaneEntry {
    CString feature;
    CString title;
    CString page;
};

class ViewTypeConfig {
public:
    static constexpr const char* kFileName = "config_viewtypes.ini";
    // The panes configured in sections "pane<command>".
    static constexpr UINT kWebPaneCommand = 32856;
    static constexpr UINT kAuctionPaneCommand = 32887;

    // Reads the configuration of the program folder (types 1 to 99 are looked for).
    void Load();
    void Load(const CString& file);
    void Set(int type, ViewTypeEntry entry) { m_entries[type] = std::move(entry); }
    const ViewTypeEntry* Find(int type) const;
    // The title of step one of a switch: configured, else built-in; nothing when neither.
    std::optional<CString> TitleOf(int type) const;
    PaneEntry PaneOf(UINT command) const;

private:
    std::map<int, ViewTypeEntry> m_entries;
    std::map<UINT, PaneEntry> m_panes;
};

// The address of the "W26" and "W27" pages: base + the path of the key + user id and token;
// empty for any other key. It carries the session token: it is never traced.
CString SpecialWebAddress(const CString& key, const CString& base, const CString& userId,
                          const CString& token);
// The outside stock-information address given to the generic viewer (type 24), on `host`.
CString StockInfoAddress(const CString& host);

}  // namespace mktdesk
