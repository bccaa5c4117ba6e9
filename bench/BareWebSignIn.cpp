// The start-up benchmark's reference: a bare WebKitGTK program, with none of the terminal's code,
// that does what the terminal's start-up cannot do without: it starts, shows one window with a
// web view, loads the sign-in page it is given and lets the page's sign-in script run. The page
// signs in by itself once loaded and posts its messages to a script message handler named as the
// terminal's bridge; the second one (the end of the web login) is the end of the work, and the
// program writes the moment it arrived (the monotonic clock, in ms, as the benchmark reads it)
// and ends at once, leaving nothing of its teardown in the figure.
//
// It takes the settings a careful program gives such a page: an ephemeral web context (nothing
// written to disk, as the terminal's pages), the engine's process sandbox switched on and its
// compositor switched off, as the terminal has them. bench_startup runs it beside the terminal, on
// the same display and cores.
//
//   startup_reference URL      prints "signed in at <ms>" and ends with 0; 1 after 60 s without

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr guint kTimeLimitSeconds = 60;
// The message a page posts when its web login has finished.
constexpr const char* kSignedIn = "\"msg\":1226";

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    const bool signedIn = std::strstr(text, kSignedIn) != nullptr;
    g_free(text);
    if (!signedIn) return;
    std::printf("signed in at %.3f ms\n", NowMs());
    std::fflush(stdout);
    _exit(0);
}

gboolean OnTimeLimit(gpointer) {
    std::fprintf(stderr, "startup_reference: no sign-in within %u s\n", kTimeLimitSeconds);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_reference URL\n");
        return 2;
    }
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    g_signal_connect(manager, "script-message-received::mktdesk", G_CALLBACK(OnMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "mktdesk");
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                              settings, "user-content-manager", manager, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 780, 417);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    g_timeout_add_seconds(kTimeLimitSeconds, OnTimeLimit, nullptr);
    gtk_main();
    return 1;
}
