/*
 * Carries page events from a back end to the host, picks the back end, and decides which addresses
 * a page may show. Back ends queue events, one posted message announces the batch, and the content
 * window's handler then has them delivered on its own thread. The address check splits off the
 * scheme first: web addresses must yield an origin, and file addresses must resolve to something
 * below the program folder. That same origin text goes with page messages, so a host can compare
 * it as a plain string.
 */
#include "platform/display/PageView.h"

#include "platform/display/PageViewBackEnds.h"

#include "platform/core/Process.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::display {

namespace {

// ASCII only and independent of the locale; other bytes, UTF-8 included, pass unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// The scheme before the first ':' in lower case; "" when the text has none (or it holds
// characters a scheme cannot).
std::string SchemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    return LowerAscii(url.substr(0, colon));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Percent-decoding; false for a broken escape or a decoded NUL.
bool PercentDecode(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->push_back(text[i]);
            continue;
        }
        // Two characters must follow the '%': "%4" at the end of the text is refused.
        if (i + 2 >= text.size()) return false;
        int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        // "%00" is refused because the decoded path is later used as a C string, which would end
        // there.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// realpath resolves links and ".." and fails for a path that doesn't exist, so "" also means there
// is no such file.
std::string RealPathOf(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return {};
    return resolved;
}

// The caller has already established the "file" scheme, so dropping five characters is within
// bounds.
bool FileUrlInsideProgramFolder(std::string_view url) {
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    std::string host = LowerAscii(rest.substr(0, slash));
    if (!host.empty() && host != "localhost") return false;
    std::string_view path = rest.substr(slash);
    // Query and fragment are cut before decoding, so an encoded "%3F" or "%23" stays part of the
    // file name.
    size_t end = path.find_first_of("?#");
    if (end != std::string_view::npos) path = path.substr(0, end);
    std::string decoded;
    if (!PercentDecode(path, &decoded)) return false;
    std::string real = RealPathOf(decoded);
    std::string root = RealPathOf(platform::NativeProgramFolder());
    if (real.empty() || root.empty()) return false;
    // The slash after the root matters: with root /opt/app, /opt/app/a.html passes but
    // /opt/apple/a.html doesn't. The folder itself fails too, as its path is no longer than the
    // root.
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

}  // namespace

// ---- PageView -----------------------------------------------------------------------------

void PageView::Queue(EventKind kind, std::string text, std::string origin) {
    // One posted message serves the whole batch: events added while others wait post nothing,
    // since the delivery to come takes them all.
    bool wasEmpty = m_events.empty();
    m_events.push_back(Event{kind, std::move(text), std::move(origin)});
    if (wasEmpty) ::PostMessage(m_content, WM_PAGEVIEW_EVENTS, 0, 0);
}

void PageView::DeliverEvents() {
    // Taken whole first: a host that navigates while it handles one event queues new ones.
    std::vector<Event> events;
    // Leaves the queue empty, so an event queued during delivery posts a new message of its own.
    events.swap(m_events);
    // Any host call may delete this page. The events, the host pointer and this weak pointer are
    // locals, so they outlast it; members are touched only after the check has passed. Events left
    // over when the page dies are dropped.
    std::weak_ptr<int> life = m_life;
    PageHost* host = m_host;
    for (const Event& e : events) {
        if (life.expired()) return;
        switch (e.kind) {
            case EventKind::DocumentComplete:
                host->PageDocumentComplete(e.text);
                break;
            case EventKind::TitleChanged:
                host->PageTitleChanged(e.text);
                break;
            case EventKind::Message:
                host->PageMessage(e.origin, e.text);
                break;
            case EventKind::Pressed:
                host->PagePressed();
                break;
            case EventKind::EngineFailed:
                host->PageEngineFailed();
                break;
            case EventKind::Focused:
                // The host hands a native page the keyboard along with its window's; whether
                // that window is activated the window layer decides (not while a modal box runs
                // over it, nor when the focus comes back late to a window the program left).
                // The page takes the focus inside its window only while that window is the
                // active one: taking it otherwise would activate the window and raise it over
                // the box, or give the keys to a window the box disabled.
                if (::GetActiveWindow() == ::GetAncestor(m_content, GA_ROOT)) host->PageFocused();
                break;
        }
    }
}

// Any display not named "gtk" gets the recording page, so a new display needs its own case here.
std::unique_ptr<PageView> CreatePageView(HWND content, PageHost* host) {
    if (std::strcmp(ui::CurrentDisplay().Name(), "gtk") == 0) return CreateGtkPageView(content, host);
    return CreateHeadlessPageView(content, host);
}

bool PageEngineAvailable() {
    return std::strcmp(ui::CurrentDisplay().Name(), "gtk") == 0 && GtkPageEngineBuilt();
}

// ---- Addresses ----------------------------------------------------------------------------

bool PageUrlAllowed(std::string_view url) {
    if (url.empty() || url.size() > kMaxPageUrlBytes) return false;
    // Refuses control characters and DEL; bytes from 0x80 up pass, so UTF-8 text is accepted.
    for (char c : url) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    std::string scheme = SchemeOf(url);
    // An address whose host or port PageOrigin can't make out is refused here as well, so an
    // allowed web address has an origin.
    if (scheme == "http" || scheme == "https") return !PageOrigin(url).empty();
    // The whole text must match, case aside: "about:blank#x" is refused.
    if (scheme == "about") return LowerAscii(url) == "about:blank";
    if (scheme == "file") return FileUrlInsideProgramFolder(url);
    return false;
}

std::string PageOrigin(std::string_view url) {
    std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https") return {};
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return {};
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host starts after the last '@', so a user part that looks like a host isn't taken for
    // it.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    // An IPv6 address is bracketed because it contains colons: "[::1]:8080" splits into host
    // "[::1]" and port "8080". After the bracket only a port may follow.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return {};
            port = after.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
    }
    if (host.empty()) return {};
    for (char c : host) {
        // The split was made at the last colon, so "a:b:80" leaves "a:b" as host; a colon is valid
        // only in the bracketed form.
        if (c == ':' && host.front() != '[') return {};
        if (c == ' ' || c == '\\' || c == '%') return {};
    }
    unsigned long portNumber = scheme == "https" ? 443 : 80;
    if (!port.empty()) {
        // Five digits reach at most 99999, so the sum can't overflow before the range check.
        // Leading zeros vanish: "080" becomes 80.
        if (port.size() > 5) return {};
        portNumber = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return {};
            portNumber = portNumber * 10 + static_cast<unsigned long>(c - '0');
        }
        if (portNumber == 0 || portNumber > 65535) return {};
    }
    return scheme + "://" + LowerAscii(host) + ":" + std::to_string(portNumber);
}

std::string FileUrlFromNativePath(std::string_view nativePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : nativePath) {
        // Made unsigned so that a byte from 0x80 up can't give a negative index into kHex: 0xE4
        // becomes "%E4".
        auto b = static_cast<unsigned char>(c);
        bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '/' ||
                     b == '-' || b == '_' || b == '.' || b == '~';
        if (plain) {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(kHex[b >> 4]);
            url.push_back(kHex[b & 15]);
        }
    }
    return url;
}

}  // namespace platform::display
