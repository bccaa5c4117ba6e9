#pragma once
// Fake pages of each page kind, a fake dialog factory and a fake host for the child view's
// command tests. Every fake writes what it is asked into one journal, in order, as
// "<page title>: <call>" (the placeholder's own records go there too).

#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/panelbase/CommandPage.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/shellhost/PageRegistry.h"

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Dialog.h"

#include <string>
#include <vector>

namespace childviewtest {

inline std::vector<std::string> g_journal;

inline void Note(const CPlaceholderPage* page, const std::string& call) {
    g_journal.push_back(std::string(page->Title().GetString()) + ": " + call);
}

// Records the commands sent to its window too.
class FakePage : public CPlaceholderPage {
public:
    using CPlaceholderPage::CPlaceholderPage;
    int applied = 0;
    void ApplyConfig() override { Note(this, "ApplyConfig"); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) Note(this, "WM_COMMAND " + std::to_string(LOWORD(wParam)));
        if (message == WM_SIZE)
            Note(this, "WM_SIZE " + std::to_string(wParam) + " " + std::to_string(lParam));
        return CPlaceholderPage::WindowProc(message, wParam, lParam);
    }
};

class FakeQuoteTable : public FakePage, public CQuoteTablePage {
public:
    FakeQuoteTable() : FakePage(0, "CQuoteTableView", "table") {}
    DWORD kind = 0;
    CString cls;
    CString grp;
    LONG selected = -1;

    short MakeGroupByInputStr(CString text) override {
        Note(this, "MakeGroupByInputStr " + std::string(text.GetString()));
        return 1;
    }
    void OnSortField(short column, short direction) override {
        Note(this, "OnSortField " + std::to_string(column) + " " + std::to_string(direction));
    }
    void OnGotoTeSeTechsColumn(short column, short sortColumn) override {
        Note(this, "OnGotoTeSeTechsColumn " + std::to_string(column) + " " + std::to_string(sortColumn));
    }
    void SelSystemGroup(UINT id) override { Note(this, "SelSystemGroup " + std::to_string(id)); }
    void SetGroup(CString c, CString g) override {
        Note(this, "SetGroup " + std::string(c.GetString()) + " " + g.GetString());
        cls = c;
        grp = g;
    }
    using FakePage::SetGroup;
    void OnSelNonSystemGroup(CString c, CString g) override {
        Note(this, "OnSelNonSystemGroup " + std::string(c.GetString()) + " " + g.GetString());
    }
    int SelectClassTab(const CString& c) override {
        Note(this, "SelectClassTab " + std::string(c.GetString()));
        return -1;
    }
    void OnDeleteStockFromGroup() override { Note(this, "OnDeleteStockFromGroup"); }
    void InitModule() override { Note(this, "InitModule"); }
    DWORD GetGroupKind() const override { return kind; }
    CString CurClass() const override { return cls; }
    CString CurGroup() const override { return grp; }
    LONG SelectedStock() const override { return selected; }
};

class FakeMainPage : public FakePage, public CMainQuotePage {
public:
    FakeMainPage() : FakePage(3, "CMainHQView", "main") {}
    short chart = 0;
    int style = -1;
    void* playDialog = nullptr;

    int Input(CString text) override {
        FakePage::Input(text);
        if (text == "05") chart = chart ? 0 : 1;
        return 0;
    }
    short get_chart_type() override { return chart; }
    void set_play_dlg(CWnd* dialog) override {
        playDialog = dialog;
        Note(this, dialog ? "set_play_dlg dialog" : "set_play_dlg null");
    }
    void SetHQTypeSort(int mode) override { Note(this, "SetHQTypeSort " + std::to_string(mode)); }
    void OnUpdateMenu(CCmdUI* ui) override {
        Note(this, "OnUpdateMenu " + std::to_string(ui->m_nID));
        ui->Enable(TRUE);
    }
    int GetMainChartStyle() override { return style; }
};

class FakeMultiStock : public FakePage, public CMultiStockPage {
public:
    FakeMultiStock() : FakePage(4, "CMultiStockView", "multi") {}
    int mode = 1;
    int GetChartMode() override { return mode; }
};

class FakeVolumeByPrice : public FakePage, public CVolumeByPricePage {
public:
    FakeVolumeByPrice() : FakePage(7, "CBarPVView", "pv") {}
    void set_show_in_flag(int flag) override { Note(this, "set_show_in_flag " + std::to_string(flag)); }
};

class FakeLayout : public FakePage, public CCustomLayoutPage {
public:
    FakeLayout() : FakePage(9, "CLayoutView", "layout") {}
    bool fixed = false;
    bool isNew = false;
    int deletes = 1;
    CString name = "mine";

    int Load(CString path, CString layoutName, int fixedMark) override {
        Note(this, "Load " + std::string(path.GetString()) + " " + layoutName.GetString() + " " +
                       std::to_string(fixedMark));
        fixed = fixedMark != 0;
        name = layoutName;
        return 1;
    }
    bool is_new_layout() override { return isNew; }
    void new_layout() override {
        Note(this, "new_layout");
        isNew = true;
    }
    void OnSaveLayout(int newLayout) override {
        Note(this, "OnSaveLayout " + std::to_string(newLayout));
        isNew = false;
    }
    int OnDelLayout() override {
        Note(this, "OnDelLayout");
        return deletes;
    }
    void OnRenameLayout() override { Note(this, "OnRenameLayout"); }
    void update_layout_tab() override { Note(this, "update_layout_tab"); }
    bool IsFixed() override { return fixed; }
    CString LayoutName() override { return name; }
    void set_runing_layout_flag(int flag) override {
        Note(this, "set_runing_layout_flag " + std::to_string(flag));
        FakePage::set_runing_layout_flag(flag);
    }
};

class FakeRankingGrid : public FakePage, public CRankingGridPage {
public:
    FakeRankingGrid() : FakePage(2, "CSortGridView", "grid") {}
    DWORD kind = 0;
    short MakeGroupByInputStr(CString text) override {
        Note(this, "MakeGroupByInputStr " + std::string(text.GetString()));
        return 1;
    }
    DWORD GetGroupKind() const override { return kind; }
};

// A modal dialog that ends at once.
class FakeModalDialog : public CDialog {
public:
    INT_PTR DoModal() override {
        g_journal.push_back("replay dialog: DoModal");
        return IDOK;
    }
    ~FakeModalDialog() override { g_journal.push_back("replay dialog: deleted"); }
};

class FakeDialogs : public mktdesk::ChildViewDialogs {
public:
    bool answer = true;
    mktdesk::StartLayoutChoice layoutChoice;

    bool RunSearchBar(CWnd*, const mktdesk::SearchBarRequest&, mktdesk::SearchBarChoice&) override {
        g_journal.push_back("dialogs: search bar");
        return false;
    }
    bool RunAddToGroup(CWnd*, LONG stock) override {
        g_journal.push_back("dialogs: add to group " + std::to_string(stock));
        return answer;
    }
    void RunGroupMembership(CWnd*, LONG stock) override {
        g_journal.push_back("dialogs: membership " + std::to_string(stock));
    }
    // The groups the choose-group dialog answers with (on OK when `answer`).
    std::vector<std::pair<CString, CString>> groups;
    bool RunChooseGroups(CWnd*, std::vector<std::pair<CString, CString>>& chosen) override {
        g_journal.push_back("dialogs: choose groups");
        chosen = groups;
        return answer;
    }
    bool RunSettings(CWnd*) override {
        g_journal.push_back("dialogs: settings");
        return answer;
    }
    void RunHistoryDownload(CWnd*) override { g_journal.push_back("dialogs: history download"); }
    bool RunStartLayout(CWnd*, mktdesk::StartLayoutChoice& chosen) override {
        g_journal.push_back("dialogs: start layout");
        chosen = layoutChoice;
        return answer;
    }
    CDialog* MakeReplayDialog(CWnd*) override { return new FakeModalDialog; }
    CDialog* MakeStockSelectionManager(CWnd*) override {
        g_journal.push_back("dialogs: stock selection manager");
        return nullptr;
    }
    CDialog* MakeMarketMonitor(CWnd*) override {
        g_journal.push_back("dialogs: market monitor");
        return nullptr;
    }
    void StartPopupMessages() override { g_journal.push_back("dialogs: start pop-up messages"); }
    void ShowPopupMessages() override { g_journal.push_back("dialogs: show pop-up messages"); }
};

class FakeHost : public mktdesk::ChildViewHost {
public:
    bool infoMine = false;
    bool drawToolBar = false;
    INT_PTR startResult = 42;

    void Exit() override { g_journal.push_back("host: exit"); }
    void ExitForcedOffLine() override { g_journal.push_back("host: forced off line"); }
    void ToggleStatusBar() override { g_journal.push_back("host: status bar"); }
    void ToggleScrollInfoBar() override { g_journal.push_back("host: scrolling bar"); }
    bool InfoMineVisible() override { return infoMine; }
    bool DrawToolBarVisible() override { return drawToolBar; }
    void HideDrawToolBar() override { g_journal.push_back("host: hide drawing tools"); }
    INT_PTR StartProgram(CWnd*, const CString& program, const CString& parameters) override {
        g_journal.push_back("host: start " + std::string(program.GetString()) + " [" +
                            parameters.GetString() + "]");
        return startResult;
    }
    void ShowInformation(const CString& text) override {
        g_journal.push_back("host: message " + std::string(text.GetString()));
    }
};

// Registers the fakes under the page classes of their kinds.
inline void RegisterFakePages() {
    shellhost::RegisterPageClass("CQuoteTableView", [] { return new FakeQuoteTable; });
    shellhost::RegisterPageClass("CMainHQView", [] { return new FakeMainPage; });
    shellhost::RegisterPageClass("CMultiStockView", [] { return new FakeMultiStock; });
    shellhost::RegisterPageClass("CBarPVView", [] { return new FakeVolumeByPrice; });
    shellhost::RegisterPageClass("CLayoutView", [] { return new FakeLayout; });
    shellhost::RegisterPageClass("CSortGridView", [] { return new FakeRankingGrid; });
    shellhost::RegisterPageClass("CBargainView", [] { return new FakePage(6, "CBargainView", "ticks"); });
    shellhost::RegisterPageClass("CTxtView", [] { return new FakePage(5, "CTxtView", "f10"); });
}

inline void UnregisterFakePages() {
    for (const char* name : {"CQuoteTableView", "CMainHQView", "CMultiStockView", "CBarPVView", "CLayoutView",
                             "CSortGridView", "CBargainView", "CTxtView"})
        shellhost::UnregisterPageClass(name);
}

}  // namespace childviewtest
