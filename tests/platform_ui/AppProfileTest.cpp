/*
 * Takes CWinApp's profile functions through the same cycle against two stores, an ini file and the
 * registry. Each test reads defaults while nothing is stored, writes and reads back, inspects the
 * store directly without the application object, then deletes an entry and its section by passing
 * null. The store follows from the object's state: a file path in m_pszProfileName selects the ini
 * file, and SetRegistryKey switches to the registry, so either is set before the first read.
 */
#include "platform/afx/App.h"

#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The profile goes to the ini file named by m_pszProfileName (the terminal sets its
// config_main.ini there), with the private-profile rules.
TEST(AppProfile, IniFileWhenNoRegistryKeyIsSet) {
    std::filesystem::path file = testsupport::MakeTempDir("profile") / "config_main.ini";
    CWinApp app("ProfileTest");
    // The name is a heap copy because the converted string is a temporary that ends with this
    // statement.
    app.m_pszProfileName = _strdup(platform::FromNativePath(file.string()).c_str());

    // Without a third argument, a missing entry reads as an empty string.
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器IP"), CString(""));
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器", "北京服务器"), CString("北京服务器"));
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器PORT", 8001), 8001u);

    EXPECT_TRUE(app.WriteProfileString("基本配置", "默认服务器IP", "10.0.0.1"));
    EXPECT_TRUE(app.WriteProfileInt("基本配置", "默认服务器PORT", 7709));
    EXPECT_TRUE(app.WriteProfileInt("主窗体", "Left", -20));
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器IP"), CString("10.0.0.1"));
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器PORT", 8001), 7709u);
    // GetProfileInt returns an unsigned value, so a negative number such as a window position left
    // of the screen must be cast back: 4294967276 becomes -20.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("主窗体", "Left", 0)), -20);
    // Reading the raw bytes shows that the values reached the file under their section heading,
    // and not just a cache in the object.
    const std::string text = testsupport::ReadBytes(file);
    EXPECT_NE(text.find("[基本配置]"), std::string::npos);
    EXPECT_NE(text.find("默认服务器IP=10.0.0.1"), std::string::npos);

    EXPECT_TRUE(app.WriteProfileString("基本配置", "默认服务器IP", nullptr));  // removes the entry
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器IP", "none"), CString("none"));
    EXPECT_TRUE(app.WriteProfileString("主窗体", nullptr, nullptr));  // removes the section
    EXPECT_EQ(app.GetProfileInt("主窗体", "Left", 5), 5u);
    // Deleting one section leaves the others alone, so the port written earlier is still there.
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器PORT", 8001), 7709u);

    // A long value comes back whole.
    std::string longValue(10000, 'v');
    // 10000 characters exceed the small fixed buffers often used for profile reads, so a truncated
    // result would show here.
    EXPECT_TRUE(app.WriteProfileString("big", "value", longValue.c_str()));
    EXPECT_EQ(app.GetProfileString("big", "value"), CString(longValue.c_str()));
}

// After SetRegistryKey the profile lives in the registry under Software\<key>\<application>.
TEST(AppProfile, RegistryAfterSetRegistryKey) {
    CWinApp app("ProfileTest");
    app.SetRegistryKey("测试公司");
    ASSERT_NE(app.m_pszProfileName, nullptr);
    // SetRegistryKey also sets the profile name, here to the application's name, which forms the
    // last part of the key path above the sections.
    EXPECT_STREQ(app.m_pszProfileName, "ProfileTest");

    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器", "北京服务器"), CString("北京服务器"));
    EXPECT_TRUE(app.WriteProfileString("基本配置", "默认服务器", "上海服务器"));
    EXPECT_TRUE(app.WriteProfileInt("基本配置", "默认服务器PORT", 7709));
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器"), CString("上海服务器"));
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器PORT", 8001), 7709u);
    // An integer read of a string value gives the default, as the registry keeps types apart.
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器", 3), 3u);

    HKEY key = nullptr;
    // Each section is a subkey and each entry a value in it, so the direct open names the section
    // as the final path component.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\测试公司\\ProfileTest\\基本配置", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char text[64] = {};
    // The size goes in as the buffer's capacity in bytes and comes back as the length of the data.
    DWORD size = sizeof text, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "默认服务器", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "上海服务器");
    RegCloseKey(key);

    EXPECT_TRUE(app.WriteProfileString("基本配置", "默认服务器", nullptr));
    EXPECT_EQ(app.GetProfileString("基本配置", "默认服务器", "gone"), CString("gone"));
    EXPECT_TRUE(app.WriteProfileString("基本配置", nullptr, nullptr));
    // The port value was never deleted by itself; it reads as its default because it went with the
    // section's key.
    EXPECT_EQ(app.GetProfileInt("基本配置", "默认服务器PORT", 8001), 8001u);
    // The key itself must be gone, not merely emptied.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\测试公司\\ProfileTest\\基本配置", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
