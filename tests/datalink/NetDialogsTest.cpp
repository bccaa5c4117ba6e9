// The node and network dialogs: the add-node checks in their order (focus steps, ports, names,
// duplicates, addresses, the stored name cut on a character boundary), the network settings'
// radios and fields by proxy kind and the order of their checks, and the protected proxy
// password in config_custom.ini.
#include "src/datalink/NetDialogs.h"

#include "src/datalink/LoginSettings.h"

#include "src/appstate/INIOperater.h"

#include "tests/datalink/LoginUiSupport.h"

#include "platform/user/Input.h"

#include <cstring>

namespace {

namespace hl = logintest::hl;

class NetDialogsTest : public logintest::LoginUiTest {
protected:
    void TearDown() override {
        std::filesystem::remove(testsupport::ProgramFolder() / "config_custom.ini");
        LoginUiTest::TearDown();
    }
};

ServerNode Node(const char* name) {
    ServerNode node{};
    std::snprintf(node.szName, sizeof node.szName, "%s", name);
    std::snprintf(node.szIp, sizeof node.szIp, "%s", "10.0.0.1");
    node.nPort = 8001;
    return node;
}

TEST_F(NetDialogsTest, AddNodeChecksInOrder) {
    std::vector<ServerNode> list = {Node("Server A"), Node("北京")};
    struct Case {
        const char* name;
        int fields;  // address numbers filled
        const char* port;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"Server B", 4, "0", "正确填写端口"},
        {"Server B", 4, "65536", "正确填写端口"},
        {"Server B", 4, "-3", "正确填写端口"},
        {"", 4, "7715", "正确填写名字"},
        {"server a", 4, "7715", "该名字已经出现，请使用其他的名字"},
        {"a=b", 4, "7715", "正确填写名字"},
        {"a;b", 4, "7715", "正确填写名字"},
        {"a:b", 4, "7715", "正确填写名字"},
        {"[ab]", 4, "7715", "正确填写名字"},
        {"a\\b", 4, "7715", "正确填写名字"},
        {"a/b", 4, "7715", "正确填写名字"},
        {"a..b", 4, "7715", "正确填写名字"},
        {"a\tb", 4, "7715", "正确填写名字"},
        {"Server B", 3, "7715", "请正确填写IP地址"},
        {"Server B", 0, "7715", "请正确填写IP地址"},
        {"乗乕", 4, "65535", nullptr},  // trail bytes 0x5C and 0x5B are no separators
        {"Server B", 4, "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.fields << " " << c.port);
        CDlgAddNatNode dialog(&list, nullptr);
        ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_EQ(dialog.m_nPort, 7715);
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_STREQ(caption, "添加新站点");
        dialog.SetDlgItemText(8000, c.name);
        dialog.SetDlgItemText(8009, c.port);
        dialog.m_ipAddress.ClearAddress();
        if (c.fields > 0) dialog.m_ipAddress.SetAddress(7, 8, 9, 10);
        if (c.fields == 3) {
            // Empty the last number's field.
            HWND field = ::GetWindow(dialog.m_ipAddress.m_hWnd, GW_CHILD);
            for (HWND next = field; next; next = ::GetWindow(next, GW_HWNDNEXT)) field = next;
            ::SetWindowText(field, "");
        }
        dialog.m_btnOK.SetFocus();
        Boxes();
        dialog.OnOK();
        const auto boxes = Boxes();
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.message);
            EXPECT_EQ(dialog.m_node.szName[0], '\0');  // the dialog stays open
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_STREQ(dialog.m_node.szName, c.name);
            EXPECT_STREQ(dialog.m_node.szIp, "7.8.9.10");
            EXPECT_EQ(dialog.m_node.nPort, std::atoi(c.port));
            EXPECT_EQ(dialog.m_node.nSvrNo, -1);
            EXPECT_EQ(dialog.m_node.nDelay, 0);
            EXPECT_EQ(dialog.m_node.fLoad, 0.0f);
        }
        dialog.DestroyWindow();
    }
}

TEST_F(NetDialogsTest, AddNodeEnterStepsThroughTheFieldsAndCutsLongNames) {
    std::vector<ServerNode> list;
    CDlgAddNatNode dialog(&list, nullptr);
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
    dialog.ShowWindow(SW_SHOW);
    std::string name;
    for (int i = 0; i < 20; ++i) name += "测";  // 40 bytes
    dialog.SetDlgItemText(8000, name.c_str());
    dialog.m_ipAddress.SetAddress(127, 0, 0, 1);
    dialog.m_editName.SetFocus();
    hl::PumpPending();
    ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("add_node")));
    dialog.OnOK();
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == dialog.m_ipAddress.m_hWnd || ::IsChild(dialog.m_ipAddress.m_hWnd, focus));
    EXPECT_EQ(dialog.m_node.szName[0], '\0');
    dialog.OnOK();
    EXPECT_EQ(::GetFocus(), dialog.m_editPort.m_hWnd);
    dialog.OnOK();
    EXPECT_TRUE(Boxes().empty());
    // 31 bytes would split a character: 15 characters are kept.
    EXPECT_EQ(std::strlen(dialog.m_node.szName), 30u);
    EXPECT_EQ(std::string(dialog.m_node.szName), name.substr(0, 30));
    EXPECT_STREQ(dialog.m_node.szIp, "127.0.0.1");
    EXPECT_EQ(dialog.m_node.nPort, 7715);
}

TEST_F(NetDialogsTest, ProxyKindsSetRadiosAndFields) {
    datalink::ProxySettings stored;
    stored.address = "proxy.local";
    stored.port = 1080;
    stored.user = "puser";
    stored.password = "ppass";
    stored.type = 4;
    datalink::WriteProxySettings(stored);
    struct Case {
        int type;
        int radio;  // 0 none
        bool address, credentials;
        const char* server;
        const char* user;
    };
    const Case cases[] = {
        {0, 8014, false, false, "", ""},
        {1, 8016, true, false, "proxy.local", ""},
        {2, 0, true, true, "proxy.local", "puser"},
        {3, 8015, true, false, "proxy.local", ""},
        {4, 8017, true, true, "proxy.local", "puser"},
        {5, 0, true, true, "proxy.local", "puser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_MyProxyType = c.type;
        CDlgNetSetting dialog(nullptr);
        ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
        for (int id = 8014; id <= 8017; ++id)
            EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, id) != 0, id == c.radio) << id;
        EXPECT_EQ(dialog.m_editServer.IsWindowEnabled() != 0, c.address);
        EXPECT_EQ(dialog.m_editPort.IsWindowEnabled() != 0, c.address);
        EXPECT_EQ(dialog.m_editUser.IsWindowEnabled() != 0, c.credentials);
        EXPECT_EQ(dialog.m_editPassword.IsWindowEnabled() != 0, c.credentials);
        CString server, user;
        dialog.GetDlgItemText(8018, server);
        dialog.GetDlgItemText(8019, user);
        EXPECT_STREQ(server, c.server);
        EXPECT_STREQ(user, c.user);
        if (c.type == 4) {
            dialog.ShowWindow(SW_SHOW);
            hl::PumpPending();
            EXPECT_EQ(hl::ClientPixel(dialog.m_hWnd, POINT{2, 60}), datalink::kNetDialogFace);
            ASSERT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, logintest::PngPath("net_setting")));
        }
        dialog.OnOK();
        const auto boxes = Boxes();
        if (c.radio == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "请选择网络代理类型");
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes[0];
        }
        dialog.DestroyWindow();
    }
}

TEST_F(NetDialogsTest, ChecksComeInTheirOrder) {
    g_MyProxyType = 4;
    struct Case {
        int radio;
        const char *server, *port, *user, *password;
        const char* message;
    };
    const Case cases[] = {
        {8017, "", "0", "", "", "用户名不能为空"},
        {8017, "", "0", "u", "", "密码不能为空"},
        {8017, "", "0", "u", "p", "服务器名不能为空"},
        {8017, "h", "0", "u", "p", "请正确填写端口"},
        {8017, "h", "70000", "u", "p", "请正确填写端口"},
        {8015, "", "80", "", "", "服务器名不能为空"},
        {8016, "h", "0", "", "", "请正确填写端口"},
        {8016, "h", "1080", "", "", nullptr},
        {8014, "", "junk", "", "", nullptr},  // no proxy: nothing is checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radio << " " << c.server << " " << c.port);
        CDlgNetSetting dialog(nullptr);
        ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
        dialog.CheckRadioButton(8014, 8017, c.radio);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.radio, BN_CLICKED), 0);
        dialog.SetDlgItemText(8018, c.server);
        dialog.SetDlgItemText(8009, c.port);
        dialog.SetDlgItemText(8019, c.user);
        dialog.SetDlgItemText(8021, c.password);
        Boxes();
        dialog.OnOK();
        const auto boxes = Boxes();
        if (c.message) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes[0], c.message);
        } else if (c.radio != 8014) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dialog.CheckedProxyType(), 1);
        }
        dialog.DestroyWindow();
    }
}

TEST_F(NetDialogsTest, NoProxyKeepsTypedTextsButDisablesThem) {
    g_MyProxyType = 4;
    CDlgNetSetting dialog(nullptr);
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_lpDialogTemplate, nullptr));
    dialog.SetDlgItemText(8018, "typed.host");
    dialog.CheckRadioButton(8014, 8017, 8014);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(8014, BN_CLICKED), 0);
    CString server;
    dialog.GetDlgItemText(8018, server);
    EXPECT_STREQ(server, "typed.host");
    EXPECT_FALSE(dialog.m_editServer.IsWindowEnabled());
    EXPECT_EQ(dialog.CheckedProxyType(), 0);
    dialog.DestroyWindow();
}

TEST_F(NetDialogsTest, ProxyPasswordIsStoredProtected) {
    datalink::ProxySettings settings;
    settings.address = "proxy.local";
    settings.port = 1080;
    settings.password = "s3cret-pw";
    settings.type = 4;
    datalink::WriteProxySettings(settings);
    CINIOperater ini(datalink::ProgramFile("config_custom.ini"));
    const CString stored = ini.GetString(datalink::kProxySection, "密码", "");
    EXPECT_FALSE(stored.IsEmpty());
    EXPECT_EQ(std::string(stored.GetString()).find("s3cret"), std::string::npos);
    EXPECT_STREQ(datalink::ReadProxySettings().password, "s3cret-pw");
    EXPECT_EQ(datalink::ReadProxySettings().port, 1080);
    // A clear value an earlier installation wrote is taken as it stands, and protected at the
    // next save.
    ini.WriteString(datalink::kProxySection, "密码", "legacy-pw");
    datalink::ProxySettings legacy = datalink::ReadProxySettings();
    EXPECT_STREQ(legacy.password, "legacy-pw");
    datalink::WriteProxySettings(legacy);
    EXPECT_STRNE(ini.GetString(datalink::kProxySection, "密码", ""), "legacy-pw");
    EXPECT_STREQ(datalink::ReadProxySettings().password, "legacy-pw");
}

}  // namespace
