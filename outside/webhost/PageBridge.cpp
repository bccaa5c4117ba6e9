/*
 * Turns JSON posted by a web page into a window message for the host. DeliverPageMessage runs the
 * whole path: ParsePageMessage checks the text and fills a PageRequest, the page's origin is
 * compared with those ServiceOrigins reads from the settings file, and the fields are copied as
 * GBK into local records whose addresses travel in the message. Sending is synchronous, so those
 * records live until the receiver returns, and a receiver that needs them longer must copy them.
 * Account data is wiped from the buffers once used.
 */
#include "outside/webhost/PageBridge.h"

#include "platform/core/CodePage.h"
#include "platform/core/JsonText.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

namespace webhost {

namespace {

void Trace(const char* what, int msg) {
    char text[160];
    // snprintf cuts the line to the buffer and terminates it, so a long description loses its end,
    // newline included.
    std::snprintf(text, sizeof text, "webhost: page message %d %s\n", msg, what);
    ::OutputDebugString(text);
}

// Wipes a buffer that held account data; the compiler may not drop the writes.
void Wipe(void* p, size_t n) {
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    while (n--) *b++ = 0;
}

// A text field of the message: absent is "", anything but a string is an error.
bool TextOf(const Json::Value& message, const char* name, std::string* out) {
    // On a const value, jsoncpp's operator[] adds nothing and gives null for a missing member, so
    // an absent field and an explicit null both become "".
    const Json::Value& v = message[name];
    if (v.isNull()) {
        out->clear();
        return true;
    }
    if (!v.isString()) return false;
    *out = v.asString();
    return true;
}

bool IntOf(const Json::Value& message, const char* name, int* out) {
    const Json::Value& v = message[name];
    if (v.isNull()) {
        *out = 0;
        return true;
    }
    // isInt also refuses numbers outside the range of int, so asInt cannot throw here.
    if (!v.isInt()) return false;
    *out = v.asInt();
    return true;
}

std::string ProfileText(const char* section, const char* key, const std::string& file) {
    // Holds up to 259 bytes of the setting and its NUL; a missing key gives "".
    char buffer[260] = {};
    ::GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

}  // namespace

// Needs a size of at least 1, since size - 1 would wrap at 0. With size 4 and a text of one ASCII
// letter and two double-byte characters, n goes from 0 to 1 to 3; the next step would reach 5,
// past 3, so three bytes are copied and the last is zeroed.
void CopyPageField(const std::string& utf8, char* field, size_t size) {
    std::string gbk = platform::Utf8ToGbk(utf8);
    size_t n = 0;
    while (n < gbk.size() && gbk[n] != '\0') {
        // A GBK lead byte is 0x81 or higher and takes the next byte with it; one that ends the
        // text counts as a single byte, so the loop never reads past the end.
        size_t step = (static_cast<unsigned char>(gbk[n]) >= 0x81 && n + 1 < gbk.size()) ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(field, gbk.data(), n);
    std::memset(field + n, 0, size - n);
    // The converted copy may be a password, so it is wiped for every field.
    Wipe(gbk.data(), gbk.size());
}

// Reads the settings again on each call, so every page message is judged by their present values.
// Entries that give no origin are left out, and addresses on the same server yield one entry.
std::vector<std::string> ServiceOrigins() {
    std::string file = platform::ProgramFolder() + "\\vexourl.ini";
    const std::pair<const char*, const char*> keys[] = {{"VEXOURL", "MSGSERVER"},
                                                        {"INTERFACE_SVR", "UC"},
                                                        {"INTERFACE_SVR", "INFO"},
                                                        {"INTERFACE_SVR", "FUNC"}};
    std::vector<std::string> origins;
    for (const auto& [section, key] : keys) {
        std::string origin = platform::display::PageOrigin(ProfileText(section, key, file));
        if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end())
            origins.push_back(origin);
    }
    return origins;
}

std::optional<PageRequest> ParsePageMessage(std::string_view json) {
    // The length is checked before parsing, so an oversized text costs no parsing work.
    if (json.size() > kMaxPageMessageBytes) {
        Trace("dropped: too long", 0);
        return std::nullopt;
    }
    // With duplicates refused, each field has one value, whichever of two the parser would have
    // kept.
    const std::optional<Json::Value> parsed = platform::ParseJsonText(json, {.rejectDuplicateKeys = true});
    if (!parsed || !parsed->isObject() || !(*parsed)["msg"].isInt()) {
        Trace("dropped: not a message object", 0);
        return std::nullopt;
    }
    const Json::Value& message = *parsed;
    PageRequest r;
    const int msg = message["msg"].asInt();
    // A negative number becomes a large unsigned one, matches no case and ends in the default
    // branch.
    r.message = static_cast<UINT>(msg);
    bool ok = true;
    switch (r.message) {
        case WM_WEB_CLOSE_POPUP:
        case WM_WEB_MINIMIZE_LOGIN:
        case WM_WEB_RESTART:
        case WM_WEB_SPEED_TEST_RESTART:
            break;
        case WM_WEB_FILL_ACCOUNT:
        case WM_WEB_SAVE_ACCOUNT:
            ok = TextOf(message, "user", &r.text1) && TextOf(message, "password", &r.text2);
            break;
        case WM_WEB_OPEN_PAGE:
            ok = IntOf(message, "kind", &r.number) && TextOf(message, "url", &r.text1) &&
                 TextOf(message, "title", &r.text2);
            break;
        case WM_WEB_LIVE_PAGE:
            ok = TextOf(message, "url", &r.text1);
            break;
        case WM_WEB_MY_INFO:
            ok = IntOf(message, "flag", &r.number);
            break;
        case WM_WEB_SHOW_STOCK:
            ok = TextOf(message, "code", &r.text1);
            break;
        case WM_WEB_USER_CODE:
            ok = TextOf(message, "usercode", &r.text1);
            break;
        case WM_WEB_LOGIN_DONE:
            ok = IntOf(message, "ok", &r.number) && TextOf(message, "token", &r.text1);
            // Keeps a missing token apart from an empty one: without the member the receiver gets
            // a null lParam, with "token":"" a pointer to an empty text.
            r.hasText1 = message.isMember("token");
            break;
        case WM_WEB_USER_READY:
            ok = TextOf(message, "data", &r.text1) && TextOf(message, "userid", &r.text2);
            break;
        default:
            Trace("ignored: not a page request", msg);
            return std::nullopt;
    }
    if (!ok) {
        Wipe(r.text2.data(), r.text2.size());
        Trace("dropped: a field has the wrong type", msg);
        return std::nullopt;
    }
    return r;
}

// Parsing comes first because the later traces need the message number. The origin is checked
// next, before the target window, and nothing is sent until all three checks pass.
BridgeResult DeliverPageMessage(const std::string& origin, const std::string& json, HWND target) {
    std::optional<PageRequest> parsed = ParsePageMessage(json);
    if (!parsed) return BridgeResult::Malformed;
    PageRequest& r = *parsed;
    const int msg = static_cast<int>(r.message);
    std::vector<std::string> origins = ServiceOrigins();
    // The origin must equal a configured one exactly, scheme and port included. An empty origin is
    // refused outright, and with no configured service every page is.
    if (origin.empty() || std::find(origins.begin(), origins.end(), origin) == origins.end()) {
        Trace(
            ("ignored: the page's origin " + origin.substr(0, 100) + " is not a configured service").c_str(),
            msg);
        Wipe(r.text2.data(), r.text2.size());
        return BridgeResult::OriginRefused;
    }
    if (!::IsWindow(target)) {
        Trace("dropped: no window receives page requests", msg);
        Wipe(r.text2.data(), r.text2.size());
        return BridgeResult::NoTarget;
    }
    const UINT m = r.message;
    switch (m) {
        case WM_WEB_FILL_ACCOUNT:
        case WM_WEB_SAVE_ACCOUNT: {
            WEB_ACCOUNT_INFO info{};
            CopyPageField(r.text1, info.szUser, sizeof info.szUser);
            CopyPageField(r.text2, info.szPassword, sizeof info.szPassword);
            // The password's UTF-8 copy goes before the send, which may last as long as the
            // receiver likes; during it the bridge holds the password in the record alone.
            Wipe(r.text2.data(), r.text2.size());
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(&info), 0);
            Wipe(&info, sizeof info);
            break;
        }
        case WM_WEB_OPEN_PAGE: {
            WEB_PAGE_REQUEST request{};
            request.nKind = r.number;
            CopyPageField(r.text1, request.szUrl, sizeof request.szUrl);
            CopyPageField(r.text2, request.szTitle, sizeof request.szTitle);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(&request), 0);
            break;
        }
        // Any flag other than zero arrives as 1, so "flag":7 and "flag":1 look the same to the
        // receiver.
        case WM_WEB_MY_INFO:
            ::SendMessage(target, m, static_cast<WPARAM>(r.number != 0 ? 1 : 0), 0);
            break;
        case WM_WEB_LIVE_PAGE:
        case WM_WEB_SHOW_STOCK:
        case WM_WEB_USER_CODE: {
            char buffer[kPageTextBytes];
            CopyPageField(r.text1, buffer, sizeof buffer);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(buffer), 0);
            break;
        }
        case WM_WEB_LOGIN_DONE: {
            char buffer[kPageTextBytes];
            CopyPageField(r.text1, buffer, sizeof buffer);
            ::SendMessage(target, m, static_cast<WPARAM>(r.number != 0 ? 1 : 0),
                          r.hasText1 ? reinterpret_cast<LPARAM>(buffer) : 0);
            // The token is account data too, so its buffer is wiped once the receiver has
            // returned.
            Wipe(buffer, sizeof buffer);
            break;
        }
        case WM_WEB_USER_READY: {
            char dataText[kPageTextBytes], userText[kPageTextBytes];
            CopyPageField(r.text1, dataText, sizeof dataText);
            CopyPageField(r.text2, userText, sizeof userText);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(dataText), reinterpret_cast<LPARAM>(userText));
            break;
        }
        // Left here are the four requests without fields: close, minimise, restart and speed test
        // restart. Unknown numbers were already turned away by ParsePageMessage.
        default:
            ::SendMessage(target, m, 0, 0);
            break;
    }
    // Sent means the message was handed to the window; the receiver's own result is not looked at.
    return BridgeResult::Sent;
}

}  // namespace webhost
