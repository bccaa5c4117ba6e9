// The GTK page view without a web engine (a build without WebKitGTK, a machine where it cannot
// be loaded, or a display its web process cannot reach): the page knows its address and reports
// each load as finished; the content window paints the address and a notice saying which of
// these it is, and the rest of the program works as usual.

#include "platform/display/PageViewBackEnds.h"

namespace platform::display {

namespace {

class AddressOnlyPageView final : public PageView {
public:
    AddressOnlyPageView(HWND content, PageHost* host, PageProblem problem)
        : PageView(content, host), m_problem(problem) {}

    // PageView overrides
    void Navigate(const std::string& url) override {
        m_url = url;
        Queue(EventKind::DocumentComplete, url);
    }
    void LoadHtml(const std::string&, const std::string& baseUrl) override {
        m_url = baseUrl;
        Queue(EventKind::DocumentComplete, baseUrl);
    }
    void SetSilent(bool) override {}
    void SetScrollBarsHidden(bool) override {}
    void SetFocus(bool) override {}
    bool DrawsPage() const override { return false; }
    PageProblem Problem() const override { return m_problem; }
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
    PageProblem m_problem;
};

}  // namespace

std::unique_ptr<PageView> CreateAddressOnlyPageView(HWND content, PageHost* host, PageProblem problem) {
    return std::make_unique<AddressOnlyPageView>(content, host, problem);
}

#ifdef MK_PAGES_WITHOUT_WEBKIT
std::unique_ptr<PageView> CreateGtkPageView(HWND content, PageHost* host) {
    return CreateAddressOnlyPageView(content, host, PageProblem::EngineMissing);
}

bool TrustTestAuthority(const std::string&) {
    return false;
}

bool GtkPageEngineBuilt() {
    return false;
}
#endif

}  // namespace platform::display
