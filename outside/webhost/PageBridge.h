#pragma once
// The page-to-host bridge: turns a message a page posted into the window message the host
// window expects, when the page comes from a configured service.
//
// A page posts JSON through window.webkit.messageHandlers.mktdesk.postMessage:
//
//   {"msg":1126}                                      close the open web pop-up
//   {"msg":1129,"user":"...","password":"..."}        fill in an account (wParam: WEB_ACCOUNT_INFO*)
//   {"msg":1131,"flag":1}                             show the account information (wParam flag)
//   {"msg":1134,"code":"600000"}                      show a stock on the chart page (wParam: the
//                                                     stock's id or code as text)
//   {"msg":1147,"user":"...","password":"..."}        remember an account (wParam: WEB_ACCOUNT_INFO*)
//   {"msg":1148,"kind":2,"url":"...","title":"..."}   open a web page (wParam: WEB_PAGE_REQUEST*)
//   {"msg":1224,"url":"..."}                          open the live page (wParam: address text)
//   {"msg":1225}                                      minimise the login dialog
//   {"msg":1226,"ok":1,"token":"..."}                 web login finished (wParam flag, lParam token or null)
//   {"msg":1230,"data":"...","userid":"..."}          web user ready (wParam text, lParam user id text)
//   {"msg":1231}                                      restart
//   {"msg":1232,"usercode":"..."}                     user code (wParam text)
//   {"msg":1234}                                      restart through the speed test
//
// The message is sent (SendMessage) so the records and texts it points to, owned by the
// bridge, live for the call; records are wiped afterwards. Texts arrive as UTF-8 and are
// handed on as GBK, cut to their field's size and always terminated. A message is obeyed only
// when the page's origin equals the origin of one of the service addresses of "vexourl.ini"
// in the program folder (VEXOURL/MSGSERVER, INTERFACE_SVR/UC, INFO and FUNC); anything else
// (another origin, an unknown number, a wrong field type, broken or oversized JSON) is dropped
// with a debug trace. Traces name the message number only: no field value, so a password a
// page delivers is never written anywhere.

#include "platform/core/WinDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The account record of messages 1129 and 1147: user name and password, each NUL-terminated
// within its field.
struct WEB_ACCOUNT_INFO {
    char szUser[64];
    char szPassword[64];
};
static_assert(sizeof(WEB_ACCOUNT_INFO) == 128);

// The web page request of message 1148: page kind, address, title.
#pragma pack(push, 1)
struct WEB_PAGE_REQUEST {
    int32_t nKind;
    char szUrl[512];
    char szTitle[128];
};
#pragma pack(pop)
static_assert(sizeof(WEB_PAGE_REQUEST) == 644);

namespace webhost {

constexpr UINT WM_WEB_CLOSE_POPUP = 1126;
constexpr UINT WM_WEB_FILL_ACCOUNT = 1129;
constexpr UINT WM_WEB_MY_INFO = 1131;
constexpr UINT WM_WEB_SHOW_STOCK = 1134;
constexpr UINT WM_WEB_SAVE_ACCOUNT = 1147;
constexpr UINT WM_WEB_OPEN_PAGE = 1148;
constexpr UINT WM_WEB_LIVE_PAGE = 1224;
constexpr UINT WM_WEB_MINIMIZE_LOGIN = 1225;
constexpr UINT WM_WEB_LOGIN_DONE = 1226;
constexpr UINT WM_WEB_USER_READY = 1230;
constexpr UINT WM_WEB_RESTART = 1231;
constexpr UINT WM_WEB_USER_CODE = 1232;
constexpr UINT WM_WEB_SPEED_TEST_RESTART = 1234;

// Largest JSON text a page may post; longer ones are dropped.
constexpr size_t kMaxPageMessageBytes = 16 * 1024;
// Size of the text buffers of 1134, 1224, 1226, 1230 and 1232 (terminator included).
constexpr size_t kPageTextBytes = 260;

// The origins ("scheme://host:port") of the configured service addresses.
std::vector<std::string> ServiceOrigins();

// A page request read from its JSON text (texts still UTF-8).
struct PageRequest {
    UINT message = 0;
    int number = 0;            // the page kind (1148), the flag (1131) or the success flag (1226)
    std::string text1, text2;  // user and password; address and title; the text; data and user id
    bool hasText1 = false;     // 1226: whether a token was given
};
// The request a page's JSON text asks for; nullopt (with a debug trace) for broken or oversized
// JSON, an unknown message number or a field of the wrong type.
std::optional<PageRequest> ParsePageMessage(std::string_view json);
// Copies UTF-8 text as GBK into a fixed field of `size` bytes: cut before a character that
// does not fit whole, always terminated, the rest zeroed.
void CopyPageField(const std::string& utf8, char* field, size_t size);

enum class BridgeResult { Sent, OriginRefused, Malformed, NoTarget };
// Obeys one page message from `origin` (see above), sending it to `target`.
BridgeResult DeliverPageMessage(const std::string& origin, const std::string& json, HWND target);

}  // namespace webhost
