// The GTK page view: a WebKitGTK view that the GTK display keeps over the content window.
//
// All views share one ephemeral web context (cookies live as long as the program, nothing is
// written to disk) with WebKit's process sandbox on. The page-to-host bridge is the web process
// extension of the program folder's webext/ (WebBridgeExtension.cpp): every frame gets its own,
// and a message arrives as a user message naming the frame's document, so the origin a view
// reports is that of the frame that sent it, not of the page in the main frame. No message
// handler of the view is registered in the page's world, and no script is injected there (the
// bridge's own script world, which pages cannot see, only tells when a page was first drawn). Every
// navigation the page starts itself is checked with PageUrlAllowed, and pages open no windows
// of their own. The engine is loaded with the first view (WebKitLoader.h); where it cannot be,
// or where its web process could not reach the display (WebProcessProblem), views know only their
// address. A view whose web process ends (a crash, the memory limit) stops drawing, and its
// content window paints the notice in its place; the program goes on without that page. The
// first view loads its page at once (no blank page goes first: the sign-in page is what the
// person waits for) and is kept when its owner is done with it, showing a blank page off the
// screen; every later view is related to it, so a page finds the web process of its site
// already running (AnchorView). Before the engine is loaded the windows shown so far are put on
// the screen, since loading it and starting its processes hold this thread a while.
//
// Certificates are verified by the engine against the system's authorities. Tests may name one
// more authority, for loopback hosts only (TrustTestAuthority).

#include "platform/display/PageViewBackEnds.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/core/ProgramFolderPaths.h"
#include "platform/display/GtkDisplay.h"
#include "platform/display/WebBridgeMessages.h"
#include "platform/display/WebKitLoader.h"
#include "platform/user/Display.h"

#include <webkit2/webkit2.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::display {

namespace {

using bridge::kDrawnMessage;
using bridge::kPostMessage;
// The bridge's folder in the program folder, and the module in it.
constexpr const char* kBridgeFolder = "webext";
constexpr const char* kBridgeModule = "webbridge.so";
// A bridge message longer than this is dropped (pages send a few short fields).
constexpr size_t kMaxBridgeMessageBytes = 16 * 1024;

void Trace(const std::string& utf8) {
    std::string text = "page view: " + utf8 + "\n";
    ::OutputDebugString(platform::Utf8ToGbk(text).c_str());
}

// " at <ms>" on the monotonic clock (steady_clock, as the start-up benchmark reads it): where a
// page's time goes, read from the trace.
std::string At() {
    char text[48];
    std::snprintf(
        text, sizeof text, " at %.3f ms",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    return text;
}

// The folder of the bridge module when the program folder holds it ("" otherwise).
std::string BridgeFolder() {
    const std::string program = platform::ProgramFolderReal();
    if (program.empty()) return {};
    const std::string folder = program + "/" + kBridgeFolder;
    struct stat st {};
    if (::stat((folder + "/" + kBridgeModule).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return folder;
}

// Whether the page bridge is installed; known once the shared context is made.
bool& BridgeInstalled() {
    static bool installed = false;
    return installed;
}

WebKitWebContext* SharedContext() {
    static WebKitWebContext* context = [] {
        WebKitWebContext* c = webkit_web_context_new_ephemeral();
        // Pages run in WebKit's sandboxed web processes (bubblewrap); set before the first
        // web process starts, as is the bridge.
        webkit_web_context_set_sandbox_enabled(c, TRUE);
        webkit_web_context_set_cache_model(c, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        const std::string bridge = BridgeFolder();
        BridgeInstalled() = !bridge.empty();
        if (bridge.empty())
            Trace("the page bridge is not installed (webext/ of the program folder): pages cannot post");
        else
            webkit_web_context_set_web_extensions_directory(c, bridge.c_str());
        return c;
    }();
    return context;
}

// Why a web process could not run on this display ("" when it can). The engine runs its web
// processes in its sandbox, without network: a process there reaches the X server of a local
// display (":N") only through the server's socket file, /tmp/.X11-unix/XN, which the sandbox
// lends it, never through the abstract socket this program may be connected by. Where that file
// is missing or nobody answers on it (the server listens elsewhere, or its number was taken
// over), the web process cannot open the display and ends at once, and the engine ends this
// program when a web process ends before it has reported itself. So the socket is tried first,
// each time a page is made (a connection that is closed at once, well under a millisecond).
std::string WebProcessProblem() {
    const char* display = std::getenv("DISPLAY");
    // A remote display (host:N): the sandbox keeps the network for it.
    if (!display || display[0] != ':') return {};
    std::string number;
    for (const char* c = display + 1; *c >= '0' && *c <= '9'; ++c) number.push_back(*c);
    if (number.empty() || number.size() > 6)
        return std::string("the display \"") + display + "\" has no number";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no socket: ") + std::strerror(errno);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (result == 0) return {};
    return "the display's socket " + path + " does not answer (" + std::strerror(error) +
           "): a web process could not open the display";
}

// Whether a web process can run now; traces why not, once per change.
bool WebProcessCanRun() {
    static std::string said;
    const std::string problem = WebProcessProblem();
    if (problem != said) {
        Trace(problem.empty() ? std::string("web processes can run again")
                              : "no web process is started: " + problem);
        said = problem;
    }
    return problem.empty();
}

// The authority tests trust for loopback hosts (TrustTestAuthority); null when none.
GTlsCertificate*& TestAuthority() {
    static GTlsCertificate* authority = nullptr;
    return authority;
}

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

// The first view made, kept for the program's life (one reference of its own): every later view
// is made related to it, so pages of one site share its web process (the engine still gives a
// page of another site a process of its own) instead of each waiting for a process to start.
// When its owner is done with it, it leaves its window and shows a blank page. Null until the
// first view is made.
GtkWidget*& AnchorView() {
    static GtkWidget* anchor = nullptr;
    return anchor;
}

// The settings every view of the program starts with (a new reference).
// The program's pages are documents (sign-in, news, company texts): nothing in them needs the
// engine's compositor, and without a graphics card the engine composites on the processor through
// an emulated one, whose first frame alone costs more than drawing the whole page directly. So
// pages never composite. The policy is given as the view is made: views that share a web process
// agree on it from the start. Such a view draws black until its page is drawn, so a view is kept
// invisible until its first page has been drawn (GtkPageView::Reveal).
WebKitSettings* NewViewSettings() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return settings;
}

class GtkPageView final : public PageView {
public:
    GtkPageView(HWND content, PageHost* host) : PageView(content, host) {
        m_manager = webkit_user_content_manager_new();
        // A view related to the first one has its web context (the shared one).
        GtkWidget* related = AnchorView();
        WebKitSettings* defaults = NewViewSettings();
        m_view =
            related
                ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", defaults,
                                          "user-content-manager", m_manager, nullptr))
                : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(), "settings",
                                          defaults, "user-content-manager", m_manager, nullptr));
        g_object_unref(defaults);
        g_object_ref_sink(m_view);
        if (!related) AnchorView() = GTK_WIDGET(g_object_ref(m_view));
        // Until its first page has been drawn the view is not seen, neither the engine's white
        // nor the black of a view with nothing drawn yet: the window under it (its skin) shows
        // while the page loads. It stays shown to the engine meanwhile, so the page is drawn as
        // it loads; the bridge says when it has been (without the bridge, when it has loaded).
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(m_view), &clear);
        gtk_widget_set_opacity(m_view, 0.0);
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_view));
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);

        g_signal_connect(m_view, "user-message-received", G_CALLBACK(OnUserMessage), this);
        g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitle), this);
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
        g_signal_connect(m_view, "button-press-event", G_CALLBACK(OnPress), this);
        g_signal_connect(m_view, "button-release-event", G_CALLBACK(OnRelease), this);
        g_signal_connect(m_view, "focus-in-event", G_CALLBACK(OnFocusIn), this);
        g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) {
            m_attached = gtk->AttachNativeChild(content, m_view);
            if (!m_attached) Trace("the content window has no shown top-level window; the page stays hidden");
        }
        Trace("view made" + At());
    }

    ~GtkPageView() override {
        g_signal_handlers_disconnect_by_data(m_manager, this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        Detach();
        if (m_view == AnchorView()) {
            // Kept for the views to come, with its page gone.
            webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), "about:blank");
        } else {
            gtk_widget_destroy(m_view);
        }
        g_object_unref(m_view);
        g_object_unref(m_manager);
    }

    // PageView overrides
    void Navigate(const std::string& url) override {
        Trace("navigate " + url.substr(0, 200) + At());
        m_url = url;
        // A view whose web process ended starts no other: it knows its address only, as a page
        // without an engine does.
        if (m_failed) {
            Queue(EventKind::DocumentComplete, url);
            return;
        }
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), url.c_str());
    }
    void LoadHtml(const std::string& html, const std::string& baseUrl) override {
        m_url = baseUrl;
        if (m_failed) {
            Queue(EventKind::DocumentComplete, baseUrl);
            return;
        }
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(m_view), html.c_str(), baseUrl.c_str());
    }
    void SetSilent(bool silent) override { m_silent = silent; }
    void SetScrollBarsHidden(bool hidden) override {
        // A user style sheet (no script): bars of every frame are not drawn.
        webkit_user_content_manager_remove_all_style_sheets(m_manager);
        if (!hidden) return;
        WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
            "::-webkit-scrollbar { display: none; }", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_manager, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    void SetFocus(bool focused) override {
        if (focused) {
            if (!gtk_widget_has_focus(m_view)) gtk_widget_grab_focus(m_view);
            return;
        }
        GtkWidget* top = gtk_widget_get_toplevel(m_view);
        if (GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == m_view)
            gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    }
    bool DrawsPage() const override { return !m_failed; }
    PageProblem Problem() const override { return m_failed ? PageProblem::EngineFailed : PageProblem::None; }
    std::string Url() const override { return m_url; }

private:
    // The native view leaves the content window, which paints itself from now on.
    void Detach() {
        if (!m_attached) return;
        m_attached = false;
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) gtk->DetachNativeChild(m_content);
    }

    // The view's web process ended. Ended by the program itself, nothing is to be done; else (a
    // crash, the memory limit) the page is gone: the view stops drawing and its content window is
    // told, so it paints the notice; the rest of the program goes on.
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer data) {
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        auto* self = static_cast<GtkPageView*>(data);
        Trace(std::string("the web process of ") + self->m_url.substr(0, 200) + " ended (" +
              (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crashed") +
              "): the page is no longer shown");
        if (self->m_failed) return;
        self->m_failed = true;
        self->Detach();
        self->Queue(EventKind::EngineFailed, {});
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        const gchar* uri = webkit_web_view_get_uri(view);
        const char* stage = event == WEBKIT_LOAD_STARTED     ? "load started "
                            : event == WEBKIT_LOAD_COMMITTED ? "load committed "
                            : event == WEBKIT_LOAD_FINISHED  ? "load finished "
                                                             : "load redirected ";
        Trace(stage + std::string(uri ? uri : "").substr(0, 200) + At());
        if (event != WEBKIT_LOAD_FINISHED) return;
        auto* self = static_cast<GtkPageView*>(data);
        if (!self->m_loaded) {
            // The page is drawn: a page without a background of its own is on white, as in a
            // browser.
            self->m_loaded = true;
            const GdkRGBA white{1, 1, 1, 1};
            webkit_web_view_set_background_color(view, &white);
            if (!BridgeInstalled()) self->Reveal();
        }
        static_cast<GtkPageView*>(data)->Queue(EventKind::DocumentComplete, uri ? uri : "");
    }

    // The view is seen from now on (its first page has been drawn).
    void Reveal() {
        if (m_revealed) return;
        m_revealed = true;
        gtk_widget_set_opacity(m_view, 1.0);
    }

    // Why a load failed (where a page's time went); the engine shows its error page as usual.
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* failingUri, GError* error,
                                 gpointer) {
        Trace("load failed " + std::string(failingUri ? failingUri : "").substr(0, 200) + ": " +
              (error && error->message ? error->message : "") + At());
        return FALSE;
    }

    static void OnTitle(GObject* object, GParamSpec*, gpointer data) {
        const gchar* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(object));
        static_cast<GtkPageView*>(data)->Queue(EventKind::TitleChanged, title ? title : "");
    }

    // A message of the page bridge: obeyed by the host or not, as the origin of the frame that
    // sent it decides. A frame whose address has left the document the bridge was made for
    // (another origin by now) is not believed.
    static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
        auto* self = static_cast<GtkPageView*>(data);
        const gchar* name = webkit_user_message_get_name(message);
        GVariant* parameters = webkit_user_message_get_parameters(message);
        if (name && std::strcmp(name, kDrawnMessage) == 0) {
            Trace("first drawn" + At());
            self->Reveal();
            return TRUE;
        }
        if (!name || std::strcmp(name, kPostMessage) != 0 || !parameters ||
            !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) {
            Trace("an unknown message from a web process was dropped");
            return TRUE;
        }
        const gchar* document = nullptr;
        const gchar* now = nullptr;
        const gchar* text = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &document, &now, &text);
        std::string json(text);
        if (json.size() > kMaxBridgeMessageBytes) {
            Trace("an oversized bridge message was dropped");
            return TRUE;
        }
        const std::string origin = PageOrigin(document);
        if (origin != PageOrigin(now)) {
            Trace("a bridge message of a frame that has moved to another origin was dropped");
            return TRUE;
        }
        self->Queue(EventKind::Message, std::move(json), origin);
        return TRUE;
    }

    // A certificate the engine refused: shown only when a test named the authority that issued
    // it and the host is a loopback host; the page is then loaded again.
    static gboolean OnTlsErrors(WebKitWebView* view, const gchar* failingUri, GTlsCertificate* certificate,
                                GTlsCertificateFlags, gpointer) {
        GTlsCertificate* authority = TestAuthority();
        if (!authority || !failingUri || !certificate) return FALSE;
        GUri* uri = g_uri_parse(failingUri, G_URI_FLAGS_NONE, nullptr);
        if (!uri) return FALSE;
        const std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
        const int port = g_uri_get_port(uri);
        g_uri_unref(uri);
        if (!IsLoopbackHost(host)) return FALSE;
        GSocketConnectable* identity =
            g_network_address_new(host.c_str(), static_cast<guint16>(port > 0 ? port : 443));
        const GTlsCertificateFlags problems = g_tls_certificate_verify(certificate, identity, authority);
        g_object_unref(identity);
        if (problems != 0) {
            Trace("a loopback page's certificate is not one of the test authority's: refused");
            return FALSE;
        }
        webkit_web_context_allow_tls_certificate_for_host(SharedContext(), certificate, host.c_str());
        Trace("a loopback page's certificate is one of the test authority's: loaded again" + At());
        webkit_web_view_load_uri(view, failingUri);
        return TRUE;
    }

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        std::string url = uri ? uri : "";
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            Trace("a page asked for a window of its own; refused: " + url.substr(0, 200));
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!PageUrlAllowed(url)) {
            Trace("a page navigation was refused: " + url.substr(0, 200));
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }

    static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        if (!static_cast<GtkPageView*>(data)->m_silent) return FALSE;
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
            webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return TRUE;  // handled: nothing is shown
    }

    static gboolean OnPress(GtkWidget*, GdkEventButton* e, gpointer data) {
        if (e->type != GDK_BUTTON_PRESS) return FALSE;
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay()))
            gtk->NativeChildPressed(e->button, e->time,
                                    POINT{static_cast<LONG>(e->x_root), static_cast<LONG>(e->y_root)});
        auto* self = static_cast<GtkPageView*>(data);
        self->m_pressed = true;
        self->Queue(EventKind::Pressed, {});
        return FALSE;  // the page handles the press
    }

    static gboolean OnRelease(GtkWidget*, GdkEventButton* e, gpointer data) {
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) gtk->NativeChildReleased(e->button);
        static_cast<GtkPageView*>(data)->m_pressed = false;
        return FALSE;
    }

    // The page took the keyboard with a press of the person's. GTK also gives the first widget
    // of a window the focus by itself when the window is shown: that is no one's choice, and the
    // keyboard stays where the window layer has it.
    static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
        auto* self = static_cast<GtkPageView*>(data);
        if (self->m_pressed) self->Queue(EventKind::Focused, {});
        return FALSE;
    }

    WebKitUserContentManager* m_manager = nullptr;
    GtkWidget* m_view = nullptr;  // owned (one reference)
    std::string m_url;
    bool m_silent = false;
    bool m_attached = false;
    bool m_loaded = false;    // the first page has finished loading
    bool m_revealed = false;  // the view is seen (its first page has been drawn)
    bool m_failed = false;    // its web process ended: nothing is drawn by the engine any more
    bool m_pressed = false;   // a mouse button is down on the page
};

}  // namespace

std::unique_ptr<PageView> CreateGtkPageView(HWND content, PageHost* host) {
    if (!AnchorView()) {
        // The engine's start holds this thread: what the person should see meanwhile (the
        // dialog of the page) goes to the screen first.
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) {
            gtk->ShowPaintedWindows();
            Trace("the windows shown so far are on the screen" + At());
        }
    }
    if (!LoadWebKit()) return CreateAddressOnlyPageView(content, host, PageProblem::EngineMissing);
    if (!WebProcessCanRun()) return CreateAddressOnlyPageView(content, host, PageProblem::EngineFailed);
    return std::make_unique<GtkPageView>(content, host);
}

bool GtkPageEngineBuilt() {
    return LoadWebKit();
}

bool TrustTestAuthority(const std::string& pem) {
    GError* error = nullptr;
    GTlsCertificate* authority =
        g_tls_certificate_new_from_pem(pem.c_str(), static_cast<gssize>(pem.size()), &error);
    if (!authority) {
        Trace(std::string("the test authority is not a certificate: ") + (error ? error->message : ""));
        if (error) g_error_free(error);
        return false;
    }
    if (GTlsCertificate* old = TestAuthority()) g_object_unref(old);
    TestAuthority() = authority;
    return true;
}

}  // namespace platform::display
