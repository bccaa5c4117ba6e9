#pragma once
// The pages of the history-data download dialog: one family of child dialogs (templates 387,
// 388, 389, 2003-2006), one per data kind. Each offers the dialog its item box (1310: download
// this kind), its all-stocks box (1311; the minute page has none) and its stock list (2311,
// item data the CStock of the row). Nothing on a page downloads anything.
//
// A fresh page: item box empty; all-stocks box ticked but disabled (ticking the item box enables
// it and the date pickers); the list holds the page's whole-market set with add and remove
// disabled. Unticking all-stocks empties the list and enables add and remove; ticking it again
// refills the list. Add asks the group library's choose-stocks dialog and appends the chosen
// stocks not listed yet; remove deletes the first selected row.
//
// Dates: the day and fund pages start at config_custom.ini's "EndTime" of their section
// (yyyymmdd; else 1990-01-01), never after the trading date, and end at the trading date; the
// 5-minute page covers the five days before the trading date.

#include "src/stockdb/DownloadPageLink.h"

#include "outside/deskcore/BeautifulListCtrl.h"
#include "outside/deskcore/XPButton.h"
#include "platform/afx/Button.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/Dialog.h"
#include "platform/core/Collections.h"
#include "platform/core/Time.h"

#include <functional>

class CStock;

namespace sysdialogs {

constexpr UINT IDD_DOWNDAY = 387;
constexpr UINT IDD_DOWNMIN5 = 388;
constexpr UINT IDD_DOWNMINUTE = 389;
constexpr UINT IDD_DOWNFINANCE = 2003;
constexpr UINT IDD_DOWNFUND = 2004;
constexpr UINT IDD_DOWNOPTINFO = 2005;
constexpr UINT IDD_DOWNDRAWTOOL = 2006;

constexpr UINT IDC_DOWN_ITEM = 1310;
constexpr UINT IDC_DOWN_ALL = 1311;
constexpr UINT IDC_DOWN_LIST = 2311;
constexpr UINT IDC_DOWN_START = 2309;
constexpr UINT IDC_DOWN_END = 2310;
constexpr UINT IDC_DOWN_ADD = 1308;
constexpr UINT IDC_DOWN_REMOVE = 1324;

// Chooses stocks for a page; true on OK with the chosen CStock pointers in order. The default
// runs the group library's choose-stocks dialog modally without parent.
using StockChooser = std::function<bool(CPtrArray& chosen)>;
StockChooser SetStockChooser(StockChooser chooser);

// Makes these pages the history download dialog's (its page factory); the terminal calls it once
// at start-up.
void InstallDownloadPages();

}  // namespace sysdialogs

class CDownPageBase : public CDialog, public stockdb::IDownloadPage {
public:
    // Which stocks the all-stocks box stands for.
    enum class MarketSet { None, Wide, AShares };
    // Which dates the page offers.
    enum class Dates { None, FromEndTime, FiveDays };

    CDownPageBase(UINT nIDTemplate, MarketSet set, Dates dates, const char* endTimeSection);
    ~CDownPageBase() override;

    BOOL OnInitDialog() override;

    bool HasAllStocksBox() const { return m_set != MarketSet::None; }

    // stockdb::IDownloadPage: what the download dialog reads. The range is the one the engine
    // takes (local midnight of the picked days).
    BOOL CreatePage(CWnd* parent) override;
    CWnd* PageWnd() override { return this; }
    int ItemChecked() const override { return m_bItem; }
    int AllStocksChecked() const override { return HasAllStocksBox() ? m_bAll : 0; }
    CListCtrl& StockList() override { return m_wndList; }
    CTime StartTime() const override;
    CTime EndTime() const override;

    void OnCheck1();
    void OnCheck2();
    void OnAddStock();
    void OnRemoveStock();
    // Empties the list and appends the whole-market set; add and remove are disabled.
    void InitList();

    // ---- members ----
    CBeautifulListCtrl m_wndList;
    CButton m_chkItem;
    CButton m_chkAll;
    CDateTimeCtrl m_dtStart;
    CDateTimeCtrl m_dtEnd;
    CmyXPButton m_btnAdd;
    CmyXPButton m_btnRemove;
    int m_bItem = 0;
    int m_bAll = 1;

protected:
    // CWnd overrides: the buttons and boxes.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The all-stocks box, on the pages that have one.
    void OnAllStocksClicked();

private:
    bool Listed(const CStock* stock) const;
    void AppendRow(CStock* stock);
    void EnableForItem();

    MarketSet m_set;
    Dates m_dates;
    const char* m_endTimeSection;
};

class CDownDayPage : public CDownPageBase {
public:
    CDownDayPage();
};
class CDownMin5Page : public CDownPageBase {
public:
    CDownMin5Page();
};
class CDownMinutePage : public CDownPageBase {
public:
    CDownMinutePage();
};
class CStockFunDownLoadDataDlg : public CDownPageBase {
public:
    CStockFunDownLoadDataDlg();
};
class CFunDownLoadDataDlg : public CDownPageBase {
public:
    CFunDownLoadDataDlg();
};
class CDrawToolFunDownLoadDataDlg : public CDownPageBase {
public:
    CDrawToolFunDownLoadDataDlg();
};
class COptInfoDownLoadDataDlg : public CDownPageBase {
public:
    COptInfoDownLoadDataDlg();
};
