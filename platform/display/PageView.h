#pragma once
// A web page shown over a child window (the embedded browser's content window), with one back
// end per display:
//   - GTK: a WebKitGTK view placed over the child window by the GTK display (GtkPageView.cpp);
//     when the build found no WebKit, or its web process cannot run on this display, a page that
//     only knows its address (the content window then paints the address and a notice, as it
//     does for a page whose web process ended);
//   - headless: a page that records what it was asked to do and answers document-complete at
//     once; tests deliver titles and page-to-host messages through headless::PageOf.
//
// What the page reports (load finished, title, a message posted through the message bridge,
// a press with the mouse, focus taken) is queued and announced to the content window with
// WM_PAGEVIEW_EVENTS (posted); the window's handler calls DeliverEvents, which calls the
// PageHost on the window's own thread from the platform loop. So a host may run a modal loop
// (a message box) while it handles a page message: the web engine's own dispatch is never
// re-entered.
//
// The page bridge: a page sends a message to its host with
//     window.webkit.messageHandlers.mktdesk.postMessage(<JSON text or object>)
// Nothing else is given to pages. Where messages are obeyed is the host's decision (origin
// checks belong to it); the back end passes the origin of the frame that sent the message (a
// frame embedded in a page reports its own origin, not the page's).
//
// Addresses are checked by the caller with PageUrlAllowed before Navigate; the GTK back end
// also refuses every navigation the page itself starts (links, redirects, scripts) that fails
// the same check.

#include "platform/core/WinDef.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

// Posted to the content window when page events wait for DeliverEvents.
constexpr UINT WM_PAGEVIEW_EVENTS = 0x8000 + 0x2E1;  // WM_APP range: private to the content window

// What a page tells the window that shows it. Called from DeliverEvents only.
class PageHost {
public:
    virtual ~PageHost() = default;
    // The main frame finished loading `url` (UTF-8).
    virtual void PageDocumentComplete(const std::string& url) = 0;
    // The page's title changed (UTF-8).
    virtual void PageTitleChanged(const std::string& title) = 0;
    // The page posted a message through the bridge: the origin of the page that sent it
    // ("scheme://host:port", "" when it has none) and the message as UTF-8 JSON text.
    virtual void PageMessage(const std::string& origin, const std::string& json) = 0;
    // The page was pressed with a mouse button (the host sends the content window
    // WM_MOUSEACTIVATE, as a pressed native page does).
    virtual void PagePressed() = 0;
    // The page took the keyboard focus (the host gives the content window the focus).
    virtual void PageFocused() = 0;
    // The web process that drew the page ended (it crashed or could not start): the page is
    // no longer drawn (DrawsPage is false now) and its content window paints the notice.
    virtual void PageEngineFailed() = 0;
};

// Why a page on a display that shows pages is not drawn by a web engine.
enum class PageProblem {
    None,           // it is drawn, or the display shows no pages (headless)
    EngineMissing,  // no web engine in this build or on this machine
    EngineFailed,   // the engine is there, but its web process cannot run or has ended
};

class PageView {
public:
    virtual ~PageView() = default;
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // Starts loading `url` (UTF-8, allowed by PageUrlAllowed).
    virtual void Navigate(const std::string& url) = 0;
    // Shows `html` (UTF-8) as a document of `baseUrl` (about:blank: no origin).
    virtual void LoadHtml(const std::string& html, const std::string& baseUrl) = 0;
    // Silent pages show no script dialogs (alert, confirm, prompt are answered as cancelled).
    virtual void SetSilent(bool silent) = 0;
    // The keyboard focus moves into the page (true) or out of it (false).
    virtual void SetFocus(bool focused) = 0;
    // The page draws no scroll bars (true); its content still scrolls by wheel and keys.
    virtual void SetScrollBarsHidden(bool hidden) = 0;
    // True when a web engine draws the page; false when the content window has to paint the
    // page's address and a notice itself.
    virtual bool DrawsPage() const = 0;
    // Why the page is not drawn, for the notice the content window paints in its place.
    virtual PageProblem Problem() const { return PageProblem::None; }
    // The address last asked for (UTF-8).
    virtual std::string Url() const = 0;

    // Calls the host for every queued event (on WM_PAGEVIEW_EVENTS); stops when the host
    // destroyed the page meanwhile.
    void DeliverEvents();

protected:
    PageView(HWND content, PageHost* host) : m_content(content), m_host(host) {}

    enum class EventKind { DocumentComplete, TitleChanged, Message, Pressed, Focused, EngineFailed };
    struct Event {
        EventKind kind;
        std::string text;    // url, title or message
        std::string origin;  // messages only
    };
    // Queues an event and posts WM_PAGEVIEW_EVENTS when the queue was empty.
    void Queue(EventKind kind, std::string text, std::string origin = {});

    HWND m_content;

private:
    PageHost* m_host;
    std::vector<Event> m_events;
    // Expires with the page: a host may destroy the page while it handles one of its events.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

// A page over `content`, on the back end of the installed display. `host` is borrowed and
// outlives the page.
std::unique_ptr<PageView> CreatePageView(HWND content, PageHost* host);
// Whether pages on this build and display are drawn by a web engine.
bool PageEngineAvailable();
// For tests: pages of a loopback host (127.0.0.1, localhost, ::1) whose certificate this
// authority (PEM text) issued for that host are shown as if the system trusted it. Nothing
// else changes: every other host, and any certificate of another issuer, is verified against
// the system's authorities only. The program never calls this. False when the text is no
// certificate (or pages are not drawn by a web engine in this build).
bool TrustTestAuthority(const std::string& pem);

// ---- Addresses ----------------------------------------------------------------------------
// Longest address a page is sent to.
constexpr size_t kMaxPageUrlBytes = 4096;

// http and https addresses, about:blank, and file: addresses of files inside the program
// folder (links resolved); anything else (javascript:, data:, other files, other schemes,
// addresses with control characters or longer than kMaxPageUrlBytes) is refused.
bool PageUrlAllowed(std::string_view url);
// The origin of an http or https address: lower-case scheme and host and the port, always
// written ("http://127.0.0.1:8080", "https://example.com:443"); "" for anything else.
std::string PageOrigin(std::string_view url);
// A file: address for a native path ("file:///..." with the path percent-encoded).
std::string FileUrlFromNativePath(std::string_view nativePath);

namespace headless {

// What a headless page was asked to do, for tests.
struct PageRecord {
    std::vector<std::string> navigations;  // every Navigate, in order
    std::vector<std::string> html;         // every LoadHtml document
    std::string url;                       // the address shown
    std::string title;                     // the title reported
    bool silent = false;
    bool focused = false;
    bool scrollBarsHidden = false;
};
// The record of the headless page over `content` (null when there is none).
const PageRecord* PageOf(HWND content);
// As the page would: report a title, post a bridge message (from the origin of the address
// it shows), be pressed. False when there is no headless page over `content`.
bool SetPageTitle(HWND content, const std::string& title);
bool PostFromPage(HWND content, const std::string& json);
bool PressPage(HWND content);

}  // namespace headless

}  // namespace platform::display
