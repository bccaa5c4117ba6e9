// The GTK page view: a WebKitGTK view that the GTK display keeps over the content window.
//
// All views share one ephemeral web context (cookies live as long as the program, nothing is
// written to disk) with WebKit's process sandbox on. Each view has its own content manager
// with exactly one script message handler ("mktdesk", the page-to-host bridge); no script is
// injected. Every navigation the page starts itself is checked with PageUrlAllowed, and pages
// open no windows of their own. The engine is loaded with the first view (WebKitLoader.h); where
// it cannot be, views know only their address.

#include "platform/display/PageViewBackEnds.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/display/GtkDisplay.h"
#include "platform/display/WebKitLoader.h"
#include "platform/user/Display.h"

#include <webkit2/webkit2.h>

namespace platform::display {

namespace {

constexpr const char* kBridgeName = "mktdesk";
// A bridge message longer than this is dropped (pages send a few short fields).
constexpr size_t kMaxBridgeMessageBytes = 16 * 1024;

void Trace(const std::string& utf8) {
    std::string text = "page view: " + utf8 + "\n";
    ::OutputDebugString(platform::Utf8ToGbk(text).c_str());
}

WebKitWebContext* SharedContext() {
    static WebKitWebContext* context = [] {
        WebKitWebContext* c = webkit_web_context_new_ephemeral();
        // Pages run in WebKit's sandboxed web processes (bubblewrap); set before the first
        // web process starts.
        webkit_web_context_set_sandbox_enabled(c, TRUE);
        webkit_web_context_set_cache_model(c, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        return c;
    }();
    return context;
}

class GtkPageView final : public PageView {
public:
    GtkPageView(HWND content, PageHost* host) : PageView(content, host) {
        m_manager = webkit_user_content_manager_new();
        m_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(),
                                         "user-content-manager", m_manager, nullptr));
        g_object_ref_sink(m_view);
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_view));
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);

        webkit_user_content_manager_register_script_message_handler(m_manager, kBridgeName);
        g_signal_connect(m_manager, "script-message-received::mktdesk", G_CALLBACK(OnScriptMessage), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitle), this);
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
        g_signal_connect(m_view, "button-press-event", G_CALLBACK(OnPress), this);
        g_signal_connect(m_view, "button-release-event", G_CALLBACK(OnRelease), this);
        g_signal_connect(m_view, "focus-in-event", G_CALLBACK(OnFocusIn), this);
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) {
            m_attached = gtk->AttachNativeChild(content, m_view);
            if (!m_attached) Trace("the content window has no shown top-level window; the page stays hidden");
        }
    }

    ~GtkPageView() override {
        g_signal_handlers_disconnect_by_data(m_manager, this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        if (m_attached) {
            if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay()))
                gtk->DetachNativeChild(m_content);
        }
        webkit_user_content_manager_unregister_script_message_handler(m_manager, kBridgeName);
        gtk_widget_destroy(m_view);
        g_object_unref(m_view);
        g_object_unref(m_manager);
    }

    // PageView overrides
    void Navigate(const std::string& url) override {
        m_url = url;
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), url.c_str());
    }
    void LoadHtml(const std::string& html, const std::string& baseUrl) override {
        m_url = baseUrl;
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
    bool DrawsPage() const override { return true; }
    std::string Url() const override { return m_url; }

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        const gchar* uri = webkit_web_view_get_uri(view);
        static_cast<GtkPageView*>(data)->Queue(EventKind::DocumentComplete, uri ? uri : "");
    }

    static void OnTitle(GObject* object, GParamSpec*, gpointer data) {
        const gchar* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(object));
        static_cast<GtkPageView*>(data)->Queue(EventKind::TitleChanged, title ? title : "");
    }

    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<GtkPageView*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        gchar* text = nullptr;
        if (jsc_value_is_string(value))
            text = jsc_value_to_string(value);
        else if (jsc_value_is_object(value))
            text = jsc_value_to_json(value, 0);
        if (!text) {
            Trace("a bridge message that is neither text nor an object was dropped");
            return;
        }
        std::string json(text);
        g_free(text);
        if (json.size() > kMaxBridgeMessageBytes) {
            Trace("an oversized bridge message was dropped");
            return;
        }
        // The origin is that of the page the main frame shows when the message arrives.
        const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->m_view));
        self->Queue(EventKind::Message, std::move(json), PageOrigin(uri ? uri : ""));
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
        static_cast<GtkPageView*>(data)->Queue(EventKind::Pressed, {});
        return FALSE;  // the page handles the press
    }

    static gboolean OnRelease(GtkWidget*, GdkEventButton* e, gpointer) {
        if (auto* gtk = dynamic_cast<GtkDisplay*>(&ui::CurrentDisplay())) gtk->NativeChildReleased(e->button);
        return FALSE;
    }

    static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
        static_cast<GtkPageView*>(data)->Queue(EventKind::Focused, {});
        return FALSE;
    }

    WebKitUserContentManager* m_manager = nullptr;
    GtkWidget* m_view = nullptr;  // owned (one reference)
    std::string m_url;
    bool m_silent = false;
    bool m_attached = false;
};

}  // namespace

std::unique_ptr<PageView> CreateGtkPageView(HWND content, PageHost* host) {
    if (!LoadWebKit()) return CreateAddressOnlyPageView(content, host);
    return std::make_unique<GtkPageView>(content, host);
}

bool GtkPageEngineBuilt() {
    return LoadWebKit();
}

void WarmGtkPageEngine() {
    if (!LoadWebKit()) return;
    // A blank page in a view of no window, kept for the program's life: its load starts the
    // shared context's network and web processes while the program goes on starting, so the
    // first real page does not wait for them.
    static GtkWidget* spare = [] {
        GtkWidget* view =
            GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(), nullptr));
        g_object_ref_sink(view);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
        return view;
    }();
    (void)spare;
}

}  // namespace platform::display
