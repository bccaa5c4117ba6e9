/*
 * Builds the history-intraday dialog on the first request and hands the same pointer back until
 * that object is destroyed. Creation installs a reply hook, registers a dialog template put
 * together in code, and then creates the window from it. Two globals, g_MypSmallHisQuotesDlg and
 * COLQuotes::s_pTickWindow, point at the live object; the constructor sets the second, the factory
 * sets the first, and the destructor clears both.
 */
#include "src/intradaychart/SmallHisQuotesDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <mutex>

namespace {

constexpr const char* kSmallHisQuotesDlgLibrary = "intradaychart.dll";

}  // namespace

namespace intraday {

void RegisterSmallHisQuotesTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate t = platform::ui::DialogFrame(
            "历史分时", 358, 228, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, "System", 10);
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary(kSmallHisQuotesDlgLibrary),
                                        MAKEINTRESOURCE(CSmallHisQuotesDlg::IDD), std::move(t));
    });
}

}  // namespace intraday

CSmallHisQuotesDlg* g_MyCreateSmallHisQuotesDlg() {
    if (g_MypSmallHisQuotesDlg) return g_MypSmallHisQuotesDlg;
    // Replies to the window's two requests go to it alone.
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    // Only this field of the current hooks is replaced before the set is written back, so the
    // other hooks keep their values.
    hooks.smallHisQuotes = [](CSmallHisQuotesDlg* dialog, DWORD dataId) { return dialog->TakeReply(dataId); };
    datalink::SetSessionHooks(hooks);
    auto* dialog = new CSmallHisQuotesDlg(nullptr);
    g_MypSmallHisQuotesDlg = dialog;
    // The template must be registered before Create asks for it by IDD.
    intraday::RegisterSmallHisQuotesTemplate();
    platform::ui::ScopedResourceLibrary resources(kSmallHisQuotesDlgLibrary);
    dialog->Create(CSmallHisQuotesDlg::IDD, nullptr);
    return dialog;
}

CSmallHisQuotesDlg::CSmallHisQuotesDlg(CWnd* pParent) : CHisDayDlg(IDD, pParent) {
    COLQuotes::s_pTickWindow = this;
}

CSmallHisQuotesDlg::~CSmallHisQuotesDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    // Each global is cleared only while it still points here, so a newer window's entry survives.
    if (COLQuotes::s_pTickWindow == this) COLQuotes::s_pTickWindow = nullptr;
    if (g_MypSmallHisQuotesDlg == this) g_MypSmallHisQuotesDlg = nullptr;
}

BOOL CSmallHisQuotesDlg::IsVisible() {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

bool CSmallHisQuotesDlg::ChartKeepsKey(UINT key) {
    // Enter and Escape first take the chart's cursor away.
    if (!m_pChart->m_bCursorShown) return false;
    m_pChart->KeyDown(key);
    return true;
}
