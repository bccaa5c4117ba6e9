// The headless page: records what it is asked to do and reports a load as finished at once.

#include "platform/display/PageViewBackEnds.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace platform::display {

namespace {

class HeadlessPageView;
// Pages by content window; only the windows' thread touches it.
std::unordered_map<HWND, HeadlessPageView*>& Pages() {
    // Built on first use, so it doesn't depend on the order in which static objects are
    // initialised.
    static std::unordered_map<HWND, HeadlessPageView*> pages;
    return pages;
}

// The text between <title> and </title> (ASCII case ignored), "" without one.
std::string TitleOf(const std::string& html) {
    // Only the document's characters are lowered, so `tag` has to be given in lower case. The
    // bound i + n <= size keeps the comparison inside the text, even when it is shorter than the
    // tag.
    auto find = [&](const char* tag, size_t from) {
        size_t n = std::char_traits<char>::length(tag);
        for (size_t i = from; i + n <= html.size(); ++i) {
            size_t k = 0;
            while (k < n && std::tolower(static_cast<unsigned char>(html[i + k])) == tag[k]) ++k;
            if (k == n) return i;
        }
        return std::string::npos;
    };
    size_t open = find("<title>", 0);
    if (open == std::string::npos) return {};
    // 7 is the length of "<title>". For "<TITLE>Hi</title>" the text starts at 7 and the closing
    // tag is found at 9, giving "Hi". An opening tag with attributes doesn't match.
    size_t start = open + 7;
    size_t close = find("</title>", start);
    if (close == std::string::npos) return {};
    return html.substr(start, close - start);
}

// Each request is written to the record at once, while the host hears of it later, when the
// content window handles WM_PAGEVIEW_EVENTS and calls DeliverEvents. A test can therefore check
// the record straight away but has to pump before it checks the host.
class HeadlessPageView final : public PageView {
public:
    // Registering under the content window is what lets the test functions below find the page
    // from a bare HWND.
    HeadlessPageView(HWND content, PageHost* host) : PageView(content, host) { Pages()[content] = this; }
    ~HeadlessPageView() override { Pages().erase(m_content); }

    // PageView overrides
    void Navigate(const std::string& url) override {
        m_record.navigations.push_back(url);
        m_record.url = url;
        Queue(EventKind::DocumentComplete, url);
    }
    void LoadHtml(const std::string& html, const std::string& baseUrl) override {
        m_record.html.push_back(html);
        m_record.url = baseUrl;
        std::string title = TitleOf(html);
        // The title is queued ahead of DocumentComplete, so the host knows it when the load is
        // reported. A document without one queues no title event.
        if (!title.empty()) SetTitle(title);
        Queue(EventKind::DocumentComplete, baseUrl);
    }
    void SetSilent(bool silent) override { m_record.silent = silent; }
    void SetFocus(bool focused) override { m_record.focused = focused; }
    void SetScrollBarsHidden(bool hidden) override { m_record.scrollBarsHidden = hidden; }
    bool DrawsPage() const override { return false; }
    std::string Url() const override { return m_record.url; }

    void SetTitle(const std::string& title) {
        m_record.title = title;
        Queue(EventKind::TitleChanged, title);
    }
    // The origin is worked out now, from the address shown at this moment, so a later navigation
    // doesn't change it. On about:blank it is "".
    void Post(const std::string& json) { Queue(EventKind::Message, json, PageOrigin(m_record.url)); }
    void Press() { Queue(EventKind::Pressed, {}); }
    const headless::PageRecord& Record() const { return m_record; }

private:
    headless::PageRecord m_record;
};

HeadlessPageView* Find(HWND content) {
    // Uses find because operator[] would add a null entry for a window that has no page.
    auto it = Pages().find(content);
    return it == Pages().end() ? nullptr : it->second;
}

}  // namespace

std::unique_ptr<PageView> CreateHeadlessPageView(HWND content, PageHost* host) {
    return std::make_unique<HeadlessPageView>(content, host);
}

namespace headless {

// Points into the live page: the record goes on changing with each request and dies with the page,
// so it must not be kept past that.
const PageRecord* PageOf(HWND content) {
    HeadlessPageView* page = Find(content);
    return page ? &page->Record() : nullptr;
}

// True means the title was recorded and its event queued; the host is told once the loop runs.
bool SetPageTitle(HWND content, const std::string& title) {
    HeadlessPageView* page = Find(content);
    if (page) page->SetTitle(title);
    return page != nullptr;
}

bool PostFromPage(HWND content, const std::string& json) {
    HeadlessPageView* page = Find(content);
    if (page) page->Post(json);
    return page != nullptr;
}

bool PressPage(HWND content) {
    HeadlessPageView* page = Find(content);
    if (page) page->Press();
    return page != nullptr;
}

}  // namespace headless

}  // namespace platform::display
