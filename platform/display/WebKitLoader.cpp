// The WebKit functions the GTK page view calls, each an entry point of the same name and type
// (the engine's headers check both) that calls the engine's own function, found on the first
// call after LoadWebKit has loaded the engine.

#include "platform/display/WebKitLoader.h"

#include "platform/core/Process.h"

#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <string>

// Return type, name, parameters, arguments.
#define MK_WEBKIT_CALLS(X)                                                                                \
    X(WebKitWebContext*, webkit_web_context_new_ephemeral, (void), ())                                    \
    X(void, webkit_web_context_set_sandbox_enabled, (WebKitWebContext * c, gboolean on), (c, on))         \
    X(void, webkit_web_context_set_cache_model, (WebKitWebContext * c, WebKitCacheModel m), (c, m))       \
    X(void, webkit_web_context_set_web_extensions_directory, (WebKitWebContext * c, const gchar* folder), \
      (c, folder))                                                                                        \
    X(void, webkit_web_context_allow_tls_certificate_for_host,                                            \
      (WebKitWebContext * c, GTlsCertificate * certificate, const gchar* host), (c, certificate, host))   \
    X(const char*, webkit_user_message_get_name, (WebKitUserMessage * m), (m))                            \
    X(GVariant*, webkit_user_message_get_parameters, (WebKitUserMessage * m), (m))                        \
    X(WebKitUserContentManager*, webkit_user_content_manager_new, (void), ())                             \
    X(GType, webkit_web_view_get_type, (void), ())                                                        \
    X(WebKitSettings*, webkit_settings_new, (void), ())                                                   \
    X(GType, webkit_navigation_policy_decision_get_type, (void), ())                                      \
    X(WebKitSettings*, webkit_web_view_get_settings, (WebKitWebView * v), (v))                            \
    X(void, webkit_settings_set_javascript_can_open_windows_automatically,                                \
      (WebKitSettings * s, gboolean on), (s, on))                                                         \
    X(void, webkit_settings_set_allow_file_access_from_file_urls, (WebKitSettings * s, gboolean on),      \
      (s, on))                                                                                            \
    X(void, webkit_settings_set_allow_universal_access_from_file_urls, (WebKitSettings * s, gboolean on), \
      (s, on))                                                                                            \
    X(void, webkit_settings_set_enable_developer_extras, (WebKitSettings * s, gboolean on), (s, on))      \
    X(void, webkit_settings_set_hardware_acceleration_policy,                                             \
      (WebKitSettings * s, WebKitHardwareAccelerationPolicy policy), (s, policy))                         \
    X(void, webkit_user_content_manager_add_style_sheet,                                                  \
      (WebKitUserContentManager * m, WebKitUserStyleSheet * s), (m, s))                                   \
    X(void, webkit_user_content_manager_remove_all_style_sheets, (WebKitUserContentManager * m), (m))     \
    X(WebKitUserStyleSheet*, webkit_user_style_sheet_new,                                                 \
      (const gchar* source, WebKitUserContentInjectedFrames frames, WebKitUserStyleLevel level,           \
       const gchar* const* allow, const gchar* const* block),                                             \
      (source, frames, level, allow, block))                                                              \
    X(void, webkit_user_style_sheet_unref, (WebKitUserStyleSheet * s), (s))                               \
    X(const gchar*, webkit_web_view_get_title, (WebKitWebView * v), (v))                                  \
    X(void, webkit_web_view_set_background_color, (WebKitWebView * v, const GdkRGBA* c), (v, c))          \
    X(const gchar*, webkit_web_view_get_uri, (WebKitWebView * v), (v))                                    \
    X(void, webkit_web_view_load_html, (WebKitWebView * v, const gchar* content, const gchar* base),      \
      (v, content, base))                                                                                 \
    X(void, webkit_web_view_load_uri, (WebKitWebView * v, const gchar* uri), (v, uri))                    \
    X(WebKitURIRequest*, webkit_navigation_action_get_request, (WebKitNavigationAction * a), (a))         \
    X(WebKitNavigationAction*, webkit_navigation_policy_decision_get_navigation_action,                   \
      (WebKitNavigationPolicyDecision * d), (d))                                                          \
    X(void, webkit_policy_decision_ignore, (WebKitPolicyDecision * d), (d))                               \
    X(void, webkit_script_dialog_confirm_set_confirmed, (WebKitScriptDialog * d, gboolean on), (d, on))   \
    X(WebKitScriptDialogType, webkit_script_dialog_get_dialog_type, (WebKitScriptDialog * d), (d))        \
    X(const gchar*, webkit_uri_request_get_uri, (WebKitURIRequest * r), (r))

namespace platform::display {

namespace {

// The engine's shared library (it brings its JavaScript engine, whose functions are found
// through it too).
constexpr const char* kWebKitLibrary = "libwebkit2gtk-4.1.so.0";

// How the engine is loaded. Its functions are bound at their first call, as in a program linked
// with it. Its own references are looked up in its own libraries first (RTLD_DEEPBIND): looked
// up as usual, each of its tens of thousands of symbols would first be sought in every library
// this program links, which takes as long as the rest of the loading together. The sanitizers'
// runtimes must see every allocation and refuse a library bound that way, so their builds load
// the engine as usual.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kLoadFlags = RTLD_LAZY | RTLD_LOCAL;
#else
constexpr int kLoadFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

void* g_engine = nullptr;

void* EngineFunction(const char* name) {
    void* f = g_engine ? dlsym(g_engine, name) : nullptr;
    if (!f) {
        // Reached only through a page view, which is made only after LoadWebKit succeeded.
        std::fprintf(stderr, "mktdesk: the web engine has no %s\n", name);
        std::abort();
    }
    return f;
}

}  // namespace

bool LoadWebKit() {
    static const bool loaded = [] {
        const auto start = std::chrono::steady_clock::now();
        void* engine = dlopen(kWebKitLibrary, kLoadFlags);
        if (!engine) {
            ::OutputDebugString((std::string("page view: no web engine: ") + dlerror() + "\n").c_str());
            return false;
        }
#define MK_WEBKIT_NAME(ret, name, params, args) #name,
        for (const char* name : {MK_WEBKIT_CALLS(MK_WEBKIT_NAME)}) {
            if (!dlsym(engine, name)) {
                ::OutputDebugString((std::string("page view: the web engine has no ") + name + "\n").c_str());
                dlclose(engine);
                return false;
            }
        }
#undef MK_WEBKIT_NAME
        g_engine = engine;
        char line[128];
        const auto end = std::chrono::steady_clock::now();
        std::snprintf(line, sizeof line, "page view: the web engine loaded in %.1f ms at %.3f ms\n",
                      std::chrono::duration<double, std::milli>(end - start).count(),
                      std::chrono::duration<double, std::milli>(end.time_since_epoch()).count());
        ::OutputDebugString(line);
        return true;
    }();
    return loaded;
}

}  // namespace platform::display

#define MK_WEBKIT_ENTRY(ret, name, params, args)                                         \
    extern "C" ret name params {                                                         \
        static const auto engine =                                                       \
            reinterpret_cast<decltype(&name)>(platform::display::EngineFunction(#name)); \
        return engine args;                                                              \
    }
MK_WEBKIT_CALLS(MK_WEBKIT_ENTRY)
#undef MK_WEBKIT_ENTRY
