// The page bridge inside WebKit's web processes (a web process extension, "webext/webbridge.so"
// of the program folder, which the GTK page view names to the web context).
//
// Every frame, the main frame and every embedded one, gets its own bridge when its document's
// window object is made: window.webkit.messageHandlers.mktdesk.postMessage(<text or object>).
// A call sends the web view a user message "mktdesk.bridge" with three strings: the address of
// the frame's document the bridge was made for, the frame's address at the call, and the message
// as text (an object as its JSON). A page cannot reach another frame's bridge across origins
// (the browser refuses), and cannot change what this records, so the view learns the origin of
// the frame that sent each message; it decides what to obey (GtkPageView.cpp).
//
// Nothing else is added to pages, and no message handler of the view is registered in the
// page's world: the bridge is the only way from a page to the terminal.
//
// Apart from the bridge, the view is told when a main frame's document has first been drawn
// (a user message "mktdesk.drawn" with that document's address): the view is not seen before,
// since until then it would show black. It is learnt in a script world of this library's own,
// which pages cannot see: two animation frames after the document was loaded, the first frame
// drawn with it has been sent to the view, ahead of this message.
//
// This library runs in WebKit's process, not the terminal's: it uses WebKit and GLib only.

#include "platform/display/WebBridgeMessages.h"

#include <webkit2/webkit-web-extension.h>

#include <initializer_list>

namespace {

using platform::display::bridge::kDrawnMessage;
using platform::display::bridge::kPostMessage;

// What one frame's bridge function knows: its page and frame (one reference each), and the
// address of the document it was made for.
struct FrameBridge {
    WebKitWebPage* page;
    WebKitFrame* frame;
    gchar* documentUri;
};

void FreeFrameBridge(gpointer data) {
    auto* bridge = static_cast<FrameBridge*>(data);
    g_object_unref(bridge->frame);
    g_object_unref(bridge->page);
    g_free(bridge->documentUri);
    g_free(bridge);
}

// A frame's record for its document now (FreeFrameBridge frees it).
FrameBridge* NewFrameBridge(WebKitWebPage* page, WebKitFrame* frame) {
    auto* bridge = static_cast<FrameBridge*>(g_malloc(sizeof(FrameBridge)));
    const gchar* uri = webkit_frame_get_uri(frame);
    bridge->page = WEBKIT_WEB_PAGE(g_object_ref(page));
    bridge->frame = WEBKIT_FRAME(g_object_ref(frame));
    bridge->documentUri = g_strdup(uri ? uri : "");
    return bridge;
}

void PostMessage(JSCValue* value, gpointer data) {
    auto* bridge = static_cast<FrameBridge*>(data);
    gchar* text = nullptr;
    if (jsc_value_is_string(value))
        text = jsc_value_to_string(value);
    else if (jsc_value_is_object(value))
        text = jsc_value_to_json(value, 0);
    if (!text) return;  // neither text nor an object: nothing to say
    const gchar* now = webkit_frame_get_uri(bridge->frame);
    WebKitUserMessage* message = webkit_user_message_new(
        kPostMessage, g_variant_new("(sss)", bridge->documentUri, now ? now : "", text));
    webkit_web_page_send_message_to_view(bridge->page, message, nullptr, nullptr, nullptr);
    g_free(text);
}

// The world in which the library waits for a document's first frame; pages do not see it.
WebKitScriptWorld* DrawWorld() {
    static WebKitScriptWorld* world = webkit_script_world_new_with_name("mktdesk-drawn");
    return world;
}

void TellDrawn(gpointer data) {
    auto* bridge = static_cast<FrameBridge*>(data);
    WebKitUserMessage* message =
        webkit_user_message_new(kDrawnMessage, g_variant_new("(s)", bridge->documentUri));
    webkit_web_page_send_message_to_view(bridge->page, message, nullptr, nullptr, nullptr);
}

// A main frame's new document: the view is told once a frame with it has been drawn.
void WatchFirstDraw(WebKitWebPage* page, WebKitFrame* frame) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, DrawWorld());
    if (!context) return;
    FrameBridge* bridge = NewFrameBridge(page, frame);
    JSCValue* drawn = jsc_value_new_function(context, nullptr, G_CALLBACK(TellDrawn), bridge, FreeFrameBridge,
                                             G_TYPE_NONE, 0);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_set_property(global, "mktdeskDrawn", drawn);
    JSCValue* result = jsc_context_evaluate(
        context,
        "addEventListener('DOMContentLoaded', () => requestAnimationFrame(() => requestAnimationFrame(() => "
        "mktdeskDrawn())), {once: true});",
        -1);
    for (JSCValue* v : {result, global, drawn})
        if (v) g_object_unref(v);
    g_object_unref(context);
}

// A new document's window object: give it its own bridge.
void WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (!context) return;
    FrameBridge* bridge = NewFrameBridge(page, frame);
    JSCValue* post = jsc_value_new_function(context, "postMessage", G_CALLBACK(PostMessage), bridge,
                                            FreeFrameBridge, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
    JSCValue* handler = jsc_value_new_object(context, nullptr, nullptr);
    jsc_value_object_set_property(handler, "postMessage", post);
    JSCValue* handlers = jsc_value_new_object(context, nullptr, nullptr);
    jsc_value_object_set_property(handlers, "mktdesk", handler);
    JSCValue* space = jsc_value_new_object(context, nullptr, nullptr);
    jsc_value_object_set_property(space, "messageHandlers", handlers);
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_define_property_data(global, "webkit", JSC_VALUE_PROPERTY_CONFIGURABLE, space);
    for (JSCValue* v : {global, space, handlers, handler, post}) g_object_unref(v);
    g_object_unref(context);
    if (webkit_frame_is_main_frame(frame)) WatchFirstDraw(page, frame);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(WindowObjectCleared), nullptr);
}
