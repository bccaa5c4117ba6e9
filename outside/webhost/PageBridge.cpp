#include "outside/webhost/PageBridge.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/PageView.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

namespace webhost {

namespace {

void Trace(const char* what, int msg) {
    char text[160];
    std::snprintf(text, sizeof text, "webhost: page message %d %s\n", msg, what);
    ::OutputDebugString(text);
}

// Wipes a buffer that held account data; the compiler may not drop the writes.
void Wipe(void* p, size_t n) {
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    while (n--) *b++ = 0;
}

// Copies UTF-8 text as GBK into a fixed field: cut on a whole character, always terminated.
void CopyField(const std::string& utf8, char* field, size_t size) {
    std::string gbk = platform::Utf8ToGbk(utf8);
    size_t n = 0;
    while (n < gbk.size() && gbk[n] != '\0') {
        size_t step = (static_cast<unsigned char>(gbk[n]) >= 0x81 && n + 1 < gbk.size()) ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(field, gbk.data(), n);
    std::memset(field + n, 0, size - n);
    Wipe(gbk.data(), gbk.size());
}

// A text field of the message: absent is "", anything but a string is an error.
bool TextOf(const Json::Value& message, const char* name, std::string* out) {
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
    if (!v.isInt()) return false;
    *out = v.asInt();
    return true;
}

std::string ProfileText(const char* section, const char* key, const std::string& file) {
    char buffer[260] = {};
    ::GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

}  // namespace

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

BridgeResult DeliverPageMessage(const std::string& origin, const std::string& json, HWND target) {
    if (json.size() > kMaxPageMessageBytes) {
        Trace("dropped: too long", 0);
        return BridgeResult::Malformed;
    }
    Json::Value message;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 20;
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &message, &errors) || !message.isObject() ||
        !message["msg"].isInt()) {
        Trace("dropped: not a message object", 0);
        return BridgeResult::Malformed;
    }
    const int msg = message["msg"].asInt();
    std::vector<std::string> origins = ServiceOrigins();
    if (origin.empty() || std::find(origins.begin(), origins.end(), origin) == origins.end()) {
        Trace(
            ("ignored: the page's origin " + origin.substr(0, 100) + " is not a configured service").c_str(),
            msg);
        return BridgeResult::OriginRefused;
    }
    if (!::IsWindow(target)) {
        Trace("dropped: no window receives page requests", msg);
        return BridgeResult::NoTarget;
    }
    const UINT m = static_cast<UINT>(msg);
    switch (m) {
        case WM_WEB_CLOSE_POPUP:
        case WM_WEB_MINIMIZE_LOGIN:
        case WM_WEB_RESTART:
        case WM_WEB_SPEED_TEST_RESTART:
            ::SendMessage(target, m, 0, 0);
            return BridgeResult::Sent;
        case WM_WEB_FILL_ACCOUNT:
        case WM_WEB_SAVE_ACCOUNT: {
            std::string user, password;
            if (!TextOf(message, "user", &user) || !TextOf(message, "password", &password)) break;
            WEB_ACCOUNT_INFO info{};
            CopyField(user, info.szUser, sizeof info.szUser);
            CopyField(password, info.szPassword, sizeof info.szPassword);
            Wipe(password.data(), password.size());
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(&info), 0);
            Wipe(&info, sizeof info);
            return BridgeResult::Sent;
        }
        case WM_WEB_OPEN_PAGE: {
            std::string url, title;
            int kind = 0;
            if (!IntOf(message, "kind", &kind) || !TextOf(message, "url", &url) ||
                !TextOf(message, "title", &title))
                break;
            WEB_PAGE_REQUEST request{};
            request.nKind = kind;
            CopyField(url, request.szUrl, sizeof request.szUrl);
            CopyField(title, request.szTitle, sizeof request.szTitle);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(&request), 0);
            return BridgeResult::Sent;
        }
        case WM_WEB_LIVE_PAGE:
        case WM_WEB_USER_CODE: {
            std::string text;
            if (!TextOf(message, m == WM_WEB_LIVE_PAGE ? "url" : "usercode", &text)) break;
            char buffer[kPageTextBytes];
            CopyField(text, buffer, sizeof buffer);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(buffer), 0);
            return BridgeResult::Sent;
        }
        case WM_WEB_LOGIN_DONE: {
            int ok = 0;
            std::string token;
            if (!IntOf(message, "ok", &ok) || !TextOf(message, "token", &token)) break;
            char buffer[kPageTextBytes];
            CopyField(token, buffer, sizeof buffer);
            bool hasToken = message.isMember("token");
            ::SendMessage(target, m, static_cast<WPARAM>(ok != 0 ? 1 : 0),
                          hasToken ? reinterpret_cast<LPARAM>(buffer) : 0);
            Wipe(buffer, sizeof buffer);
            return BridgeResult::Sent;
        }
        case WM_WEB_USER_READY: {
            std::string data, user;
            if (!TextOf(message, "data", &data) || !TextOf(message, "userid", &user)) break;
            char dataText[kPageTextBytes], userText[kPageTextBytes];
            CopyField(data, dataText, sizeof dataText);
            CopyField(user, userText, sizeof userText);
            ::SendMessage(target, m, reinterpret_cast<WPARAM>(dataText), reinterpret_cast<LPARAM>(userText));
            return BridgeResult::Sent;
        }
        default:
            Trace("ignored: not a page request", msg);
            return BridgeResult::Unknown;
    }
    Trace("dropped: a field has the wrong type", msg);
    return BridgeResult::Malformed;
}

}  // namespace webhost
