// The main frame as the target of its own commands (FrameCommands.h).
#include "src/mktdesk/FrameCommands.h"

#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/TradeSoft.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/TabBarWnd.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/afx/FileDialog.h"
#include "platform/afx/MessageBox.h"
#include "platform/core/Spawn.h"
#include "platform/user/SysMetrics.h"

namespace mktdesk {

namespace {

constexpr long kContactPageKind = 69;

class MainFrameTarget : public FrameCommandTarget {
public:
    explicit MainFrameTarget(CMainFrame& frame) : m_frame(frame) {}

    int CurrentViewType() override { return View() ? View()->m_nViewType : -1; }
    LONG CurrentStockId() override { return View() ? View()->GetStockID() : 0; }
    void ActivateView(int viewType) override {
        if (View()) View()->ActivePanelView(viewType, 1);
    }
    bool LoadCurrentLayout(const CString& path, const CString& name) override {
        CPanelView* page = Page();
        auto* layout = dynamic_cast<CCustomLayoutPage*>(page);
        if (!layout || !page->GetSafeHwnd()) return false;
        layout->Load(path, name, 0);
        page->SetFocus();
        return true;
    }
    bool OpenInCurrentWebView(int kind, const CString& url, const CString& title) override {
        auto* page = dynamic_cast<CWebPageMngCtrlEx*>(Page());
        if (!page || !page->GetSafeHwnd()) return false;
        page->OpenUrl(kind, url, title);
        return true;
    }
    void SetActiveTabText(const CString& text) override {
        if (auto* tabs = dynamic_cast<CTabBarWnd*>(m_frame.TabBar())) tabs->SetActiveTabText(text);
    }
    int MainQuoteChartType() override {
        auto* page = dynamic_cast<CMainQuotePage*>(Page());
        return page ? page->get_chart_type() : -1;
    }
    void FocusChildView() override {
        if (View() && View()->GetSafeHwnd()) View()->SetFocus();
    }
    void ForwardToModuleChildView(UINT id) override {
        if (CChildView* module = CModule::m_pChildView; module && module->GetSafeHwnd())
            module->SendMessage(WM_COMMAND, id, 0);
    }

    bool InfoBarFlag() override { return m_frame.InfoBarSwitchedOn(); }
    void SetInfoBarFlag(bool on) override { m_frame.SetInfoBarSwitchedOn(on); }
    int InfoBarMainType() override { return Bar() ? Bar()->MainType() : 0; }
    int InfoBarDataType() override { return Bar() ? Bar()->DataType() : 0; }
    void ShowInfoBar(bool shown) override {
        CWnd* window = Bar() ? Bar()->Window() : nullptr;
        if (window && window->GetSafeHwnd()) window->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        m_frame.RelayoutParts();
    }
    void SwitchMineWindow(bool on) override {
        if (Bar()) Bar()->ShowMineWnd(on ? 1 : 0);
    }
    void HighlightInfoBar(int mainType, int dataType, int index) override {
        if (Bar()) Bar()->HighlightItem(mainType, dataType, index);
    }

    void Tell(const CString& text) override { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
    bool AskYesNo(const CString& text) override {
        return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    std::optional<CString> ChooseProgram(const CString& current) override {
        CFileDialog dialog(TRUE, "*.exe", current, 0, "可执行文件 (*.exe)|*.exe|所有文件 (*.*)|*.*||",
                           &m_frame);
        if (dialog.DoModal() != IDOK) return std::nullopt;
        return dialog.GetPathName();
    }
    bool StartProgram(const CString& path) override { return StartProgramByPath(path); }
    bool OpenWebAddress(const CString& url) override {
        return reinterpret_cast<INT_PTR>(
                   ShellExecute(nullptr, "open", "iexplore.exe", url, nullptr, SW_SHOW)) > 32;
    }
    CRect WorkArea() override {
        CRect area;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }
    WINDOWPLACEMENT Placement() override {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        m_frame.GetWindowPlacement(&placement);
        return placement;
    }

    void RunFormulaManager() override {
        if (ChildViewDialogs* dialogs = Dialogs()) dialogs->RunFormulaManager(&m_frame);
    }
    CWnd* MakeSelectionDialog(UINT templateId) override {
        ChildViewDialogs* dialogs = Dialogs();
        if (!dialogs) return nullptr;
        return templateId == 6005 ? dialogs->MakeCombinedSelection(&m_frame)
                                  : dialogs->MakeConditionSelection(&m_frame);
    }
    void RunContactPage() override {
        CPopDlgForPaneView dialog(new CWebPageMngCtrl(kContactPageKind), "联系我们", &m_frame);
        dialog.set_window_rect(CRect(0, 0, 436, 255));
        dialog.DoModal();
    }
    void RunChangePasswordPage(const CString& url) override {
        auto* page = new CWebPageMngCtrl(-1);
        page->SetUrl(url);
        CPopDlgForPaneView dialog(page, "修改密码", &m_frame);
        dialog.set_window_rect(CRect(0, 0, 458, 310));
        dialog.RequestData();
        dialog.DoModal();
    }

    CString InstalledPackage(int entry) override { return TradeSoftList::Instance().InstalledPath(entry); }
    void DownloadAndInstallPackage(int entry) override {
        TradeSoftList::Instance().DownloadAndInstall(entry);
    }
    CString PackageReadme() override { return TradeSoftList::Instance().Readme(); }

private:
    CChildView* View() { return m_frame.ChildView(); }
    CPanelView* Page() { return View() ? View()->m_pCurView : nullptr; }
    InfoBar* Bar() { return m_frame.InformationBar(); }
    ChildViewDialogs* Dialogs() {
        auto* view = dynamic_cast<CMyChildView*>(View());
        return view ? view->m_pDialogs.get() : nullptr;
    }

    CMainFrame& m_frame;
};

}  // namespace

std::unique_ptr<FrameCommandTarget> MakeMainFrameCommandTarget(CMainFrame& frame) {
    return std::make_unique<MainFrameTarget>(frame);
}

}  // namespace mktdesk
