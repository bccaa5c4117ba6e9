// The K-line panel view's tab strip: indicator tabs (指标, 模板, 全部, the used indicators) or
// template tabs (指标, 模板, 管理, 另存为, the templates), the persisted selection, typed
// indicator names, the pane's indicator changes (message 1124) and the template groups other
// views ask for.
#include "src/periodchart/HisQuotesView.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/IndModel.h"
#include "src/periodchart/IndModelDlgs.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/controls/TabCtrl.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace periodchart;

constexpr const char* kUsedSection = "UsedIndicator";
constexpr const char* kDetailSection = "UsedIndTechModelDetail";

CString SysConfigPath() {
    return CString(g_MyExePath) + "config_sys.ini";
}

CString UsedKey(int i) {
    CString key;
    key.Format("指标%d", i);
    return key;
}

// The service-package template groups that SetHQTypeSort shows, per edition: the editions of
// the first list have no sixth group. A template of such a name is the user's (or a service
// package's); a new installation has none, so the main quote page keeps its first-run panes.
struct TemplateGroups {
    const char* names[6];
};
constexpr TemplateGroups kBasicGroups{{"趋势跟踪", "波段操作", "短线捕捉", "资金追踪", "量能研判", nullptr}};
constexpr TemplateGroups kFullGroups{
    {"趋势跟踪", "波段操作", "短线捕捉", "资金追踪", "量能研判", "综合研判"}};
constexpr int kBasicEditions[] = {1, 2};

const char* TemplateGroupName(int edition, int group) {
    if (group < 1 || group > 6) return nullptr;
    const bool basic =
        std::find(std::begin(kBasicEditions), std::end(kBasicEditions), edition) != std::end(kBasicEditions);
    return (basic ? kBasicGroups : kFullGroups).names[group - 1];
}

}  // namespace

void CHisQuotesView::CreateTabWnd() {
    m_TabWnd.Create(WS_CHILD | WS_VISIBLE | 0x20, CRect(0, 0, 200, 20), this, kTabStripId);
    FillTabItem(m_nTabMode);
    m_TabWnd.SetCurSel(CINIOperater(SettingsFilePath()).GetInt("HisQuotes", "TABITEM", 0));
    LoadUserTechModel();
}

void CHisQuotesView::LoadUserSelIndex() {
    m_arrUsedInd.RemoveAll();
    const CINIOperater ini(SysConfigPath());
    for (int i = 0;; ++i) {
        const CString name = ini.GetString(kUsedSection, UsedKey(i), "");
        if (name.IsEmpty()) break;
        m_arrUsedInd.Add(name);
    }
}

void CHisQuotesView::LoadUserTechModel() {
    m_arrModelNames.RemoveAll();
    for (const CString& name : TemplateNamesForView()) {
        m_arrModelNames.Add(name);
        m_TabWnd.AddRedTabStr(name);
    }
}

void CHisQuotesView::LoadUserTechModelDetail() {
    m_arrTechModelDetail.RemoveAll();
    const CINIOperater ini(SysConfigPath());
    for (int i = 0;; ++i) {
        CString key;
        key.Format("IndTechModelDetail%d", i);
        const CString detail = ini.GetString(kDetailSection, key, "");
        if (detail.IsEmpty()) break;
        m_arrTechModelDetail.Add(detail);
    }
}

void CHisQuotesView::FillTabItem(int mode) {
    if (mode == m_nTabMode && m_TabWnd.GetItemCount() > 0) return;
    m_nTabMode = mode;
    m_TabWnd.DeleteAllItems();
    auto add = [this](const CString& caption) { m_TabWnd.InsertItem(m_TabWnd.GetItemCount(), caption); };
    add("指标");
    add("模板");
    if (mode == 1) {
        LoadUserTechModel();
        add("管理");
        add("另存为");
        for (int j = 0; j < m_arrModelNames.GetSize(); ++j) add(m_arrModelNames[j]);
        return;
    }
    add("全部");
    LoadUserSelIndex();
    static const char* const kOwnCaptions[] = {"MA", "MACD", "RSI", "SAR", "PSY", "VOL", "KDJ"};
    for (int i = 0; i < m_arrUsedInd.GetSize(); ++i) {
        const CString& name = m_arrUsedInd[i];
        CString caption = name;
        const bool own = std::any_of(std::begin(kOwnCaptions), std::end(kOwnCaptions),
                                     [&](const char* c) { return name == c; });
        if (!own)
            if (const CIndicator* ind = g_MyGetIndicator(name, 0)) caption = ind->m_strName;
        add(caption);
    }
}

void CHisQuotesView::ChangeIndex(int position) {
    if (!m_pHisQuotes || position < 0) return;
    if (m_nTabMode == 0 && position >= m_arrUsedInd.GetSize() + kTabFirstUsed) return;
    if (m_nTabMode == 1 && position >= m_arrModelNames.GetSize() + kTabFirstTemplate) return;
    CHisQuotes& q = *m_pHisQuotes;
    if (position == kTabIndicators) {
        m_TabWnd.RedTab(false);
        FillTabItem(0);
        q.ChangeIndModel(0, -1);
        return;
    }
    if (position == kTabTemplates) {
        m_TabWnd.RedTab(true);
        FillTabItem(1);
        return;
    }
    if (m_nTabMode == 1) {
        if (position == kTabAllOrManage) {
            CIndModelMangeDlg dlg;
            dlg.m_pView = this;
            if (RunDialog(dlg) == IDOK && dlg.m_bChanged) {
                m_nTabMode = -1;
                FillTabItem(1);
            }
        } else if (position == kTabFirstUsed) {
            CIndModelSaveDlg dlg;
            dlg.m_pView = this;
            RunDialog(dlg);
            m_nTabMode = -1;
            FillTabItem(1);
        } else {
            q.ChangeIndModel(1, position - kTabFirstTemplate);
        }
        return;
    }
    if (position == kTabAllOrManage) {
        q.OnCmdMsg(appstate::kCmdChooseIndicator);
        if (m_nLastTab > kTabAllOrManage)
            m_TabWnd.SetCurSel(m_nLastTab);
        else if (m_TabWnd.GetItemCount() > kTabFirstUsed)
            m_TabWnd.SetCurSel(kTabFirstUsed);
        return;
    }
    q.Input(m_arrUsedInd[position - kTabFirstUsed]);
}

int CHisQuotesView::ChangeIndex(const CString& text) {
    if (!m_pHisQuotes) return 0;
    if (g_MyGetIndicator(text, 0)) {
        int sel = kTabIndicators;
        for (int i = 0; i < m_arrUsedInd.GetSize(); ++i) {
            if (m_arrUsedInd[i] == text) {
                sel = kTabFirstUsed + i;
                break;
            }
        }
        m_TabWnd.SetCurSel(sel);
    }
    return m_pHisQuotes->Input(text);
}

LRESULT CHisQuotesView::OnTabSelChange() {
    if (m_pHisQuotes) {
        const int sel = m_TabWnd.GetCurSel();
        ChangeIndex(sel);
        m_nLastTab = sel;
    }
    return 0;
}

LRESULT CHisQuotesView::OnTechSelChange(char* block) {
    const CString name = block ? CString(block, static_cast<int>(strnlen(block, 64))) : CString();
    delete[] block;
    if (!m_pHisQuotes || name.IsEmpty()) return 0;
    const int sel = m_TabWnd.GetCurSel();
    if (m_nTabMode != 0 || sel < 0 || sel >= m_arrUsedInd.GetSize() + kTabFirstUsed) return 0;
    int entry = -1;
    if (sel == kTabIndicators && m_arrUsedInd.GetSize() > 0)
        entry = 0;
    else if (sel >= kTabFirstUsed)
        entry = sel - kTabFirstUsed;
    if (entry < 0 || m_arrUsedInd[entry] == name) return 0;
    m_arrUsedInd[entry] = name;
    CINIOperater(SysConfigPath()).WriteString(kUsedSection, UsedKey(entry), name);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    CString caption = name;
    item.pszText = caption.GetBuffer();
    m_TabWnd.SetItem(kTabFirstUsed + entry, &item);
    caption.ReleaseBuffer();
    m_TabWnd.Invalidate(FALSE);
    return 0;
}

int CHisQuotesView::SetHQTypeSort(int group) {
    if (!m_pHisQuotes) return 1;
    if (m_nTabMode == 0) ChangeIndex(kTabTemplates);
    const char* name = TemplateGroupName(g_MySysVerType, group);
    if (!name) return 1;
    for (int j = 0; j < m_arrModelNames.GetSize(); ++j) {
        if (m_arrModelNames[j] == name) {
            ChangeIndex(kTabFirstTemplate + j);
            m_TabWnd.SetCurSel(kTabFirstTemplate + j);
            break;
        }
    }
    return 1;
}
