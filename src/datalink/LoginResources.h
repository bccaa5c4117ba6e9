#pragma once
// The resources of the login library ("datalink.dll"): the dialog templates of the login
// dialogs and of the node and network dialogs, and the link buttons' hand cursor. The bridge
// makes the library the resource module while it creates a login dialog; the child view does
// the same around its modal run.

#include "platform/core/WinDef.h"

namespace datalink {

constexpr const char* kResourceLibraryName = "datalink.dll";

// Templates and resource ids.
constexpr UINT IDD_DEFAULT_LOGIN = 131;
constexpr UINT IDD_SPEED_TEST = 3012;
constexpr UINT IDB_SPEED_LARGE = 329;  // two 64 x 64 images on magenta: usable, unusable
constexpr UINT IDB_SPEED_SMALL = 330;  // two 16 x 16 images on magenta: usable, unusable
constexpr UINT IDD_CHANGE_DAY = 8003;
constexpr UINT IDB_CHANGE_DAY = 8004;  // 115 x 130 picture on black
constexpr UINT IDD_ADD_NODE = 8001;
constexpr UINT IDD_NET_SETTING = 8002;
constexpr UINT IDD_METALS_LOGIN = 8008;
constexpr UINT IDD_CUSTOM_LOGIN = 8009;
constexpr UINT IDC_HAND_LINK = 8007;  // 32 x 32 pointing hand, hot spot (5, 0)

// The buttons and links the login dialogs act on.
constexpr UINT IDC_LOGIN = 101;             // 登录
constexpr UINT IDC_LOGIN2 = 102;            // the custom login's second login button
constexpr UINT IDC_NETWORK_SETTINGS = 107;  // 网络设置
constexpr UINT IDC_SPEED_TEST = 108;        // 主站测速
constexpr UINT IDC_REGISTER = 109;          // 立即注册
constexpr UINT IDC_AUTO_SELECT = 1248;      // 自动选择主站
constexpr UINT IDC_LOGIN_CLOSE = 8001;      // the close button
constexpr UINT IDC_CHANGE_PASSWORD = 8005;  // 修改密码
constexpr UINT IDC_METALS_REGISTER = 3;     // the precious-metals login's register button
constexpr UINT IDC_METALS_CHANGE_PASSWORD = 8031;
constexpr UINT IDC_METALS_LOGIN = 8032;
constexpr UINT IDC_METALS_FORGOT_PASSWORD = 8033;
// The speed-test dialog's buttons.
constexpr UINT IDC_SPEED_RETEST = 3014;
constexpr UINT IDC_SPEED_ADD_NODE = 8005;
constexpr UINT IDC_SPEED_USE_BEST = 8006;
// The network settings' proxy kinds.
constexpr UINT IDC_PROXY_NONE = 8014;
constexpr UINT IDC_PROXY_HTTP = 8015;
constexpr UINT IDC_PROXY_SOCKS4 = 8016;
constexpr UINT IDC_PROXY_SOCKS5 = 8017;

// The library's handle, its templates and cursor registered on first use.
HINSTANCE LoginResources();

}  // namespace datalink
