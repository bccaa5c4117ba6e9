#include "tools/quotesim/DemoUpdate.h"

#include "tools/quotesim/HttpServer.h"

#include "platform/core/Process.h"
#include "platform/core/Profile.h"

#include <filesystem>

namespace quotesim {

UpdateServerConfig DemoUpdateConfig(const std::string& signingSeedHex) {
    UpdateServerConfig config;
    config.servers = {{"本机演示升级服务器", ""}};
    config.signingSeedHex = signingSeedHex;
    config.updateFiles =
        "[BASEINFO]\r\n"
        "force_update=0\r\n"
        "[INFO_TIP]\r\n"
        "text=行情终端 1.10 (演示升级)\\r\\n"
        "本次升级由本机的 quotesim 演示升级服务提供，更新列表用本次运行生成的演示密钥签名。\\r\\n"
        "安装内容: data\\demo 中的升级说明和示例文件。\r\n"
        "[1.10]\r\n"
        "1=data/demo/update-1.10.txt\r\n"
        "2=data/demo/samples-1.10.zip\r\n";
    config.files = {
        {"data/demo/update-1.10.txt", "行情终端 1.10 (演示升级) 已安装。\r\n"},
        {"data/demo/samples-1.10.zip",
         MakeZipArchive({{"samples/", ""}, {"samples/readme.txt", "演示升级 1.10 的示例文件。\r\n"}})},
    };
    return config;
}

bool InstallDemoUpdate(HttpServer& server, const std::string& programFolderNative, DemoUpdate* installed,
                       std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const UpdateSigningKey key = MakeRandomUpdateSigningKey();
    if (key.publicKeyHex.empty()) return fail("no signing key could be made");
    DemoUpdate demo;
    demo.config = DemoUpdateConfig(key.seedHex);
    demo.publicKeyHex = key.publicKeyHex;
    demo.listAddress = server.BaseUrl() + demo.config.listPath;

    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(programFolderNative, failed);
    if (failed || !std::filesystem::is_directory(absolute, failed))
        return fail("no program folder " + programFolderNative);
    std::string folder = platform::ToWindowsPath(absolute.string());
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    const std::string keys = folder + "config_keys.ini";
    const std::string settings = folder + "update.ini";
    if (!WritePrivateProfileString("patcher", "UpdatePublicKey", demo.publicKeyHex.c_str(), keys.c_str()))
        return fail("cannot write " + programFolderNative + "/config_keys.ini");
    if (!WritePrivateProfileString("Common", "ProxyServer", demo.listAddress.c_str(), settings.c_str()))
        return fail("cannot write " + programFolderNative + "/update.ini");

    InstallUpdateServer(server, demo.config);
    if (installed) *installed = std::move(demo);
    return true;
}

}  // namespace quotesim
