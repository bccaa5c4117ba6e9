// The demonstration update of quotesim (quotesim --update) against the shipped settings: with
// it, the engine fetches, checks and installs version 1.10 in a program folder laid out as the
// build ships it; without it, the shipped settings trust no key and refuse the same list.
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/DemoUpdate.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/core/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using patchertest::ProgramFolder;
using patchertest::Recorder;

constexpr const char* kShippedHttpPort = "18080";

// A program folder with the shipped update.ini and config_keys.ini, the update servers' list
// address pointed at the test's HTTP server as the shipped one points at quotesim's.
void LayOutShippedSettings(const ProgramFolder& folder, const quotesim::HttpServer& http) {
    std::string update = testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "update.ini");
    const size_t port = update.find(kShippedHttpPort);
    ASSERT_NE(port, std::string::npos) << update;
    update.replace(port, std::string(kShippedHttpPort).size(), std::to_string(http.Port()));
    folder.Write("update.ini", update);
    folder.Write("config_keys.ini",
                 testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "config_keys.ini"));
}

std::string Setting(const ProgramFolder& folder, const char* file, const char* section, const char* key) {
    char value[256] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, (folder.Windows() + file).c_str());
    return value;
}

// The server list, then the first server's version file.
bool Check(CUpdateWork& engine) {
    if (!engine.GetServerList() || engine.GetProxyUrls().empty()) return false;
    return engine.GetVersionInfo(engine.GetProxyUrls().front().strValue) != 0;
}

TEST(DemoUpdate, InstallsVersion110InTheShippedProgramFolder) {
    ProgramFolder folder;
    quotesim::HttpServer http;
    ASSERT_TRUE(http.Start());
    LayOutShippedSettings(folder, http);
    const std::string keysBefore = folder.Read("config_keys.ini");

    quotesim::DemoUpdate demo;
    std::string why;
    ASSERT_TRUE(quotesim::InstallDemoUpdate(http, folder.Native().string(), &demo, &why)) << why;
    // The folder trusts the key made for this run, and nothing else of its keys changed.
    EXPECT_EQ(Setting(folder, "config_keys.ini", "patcher", "UpdatePublicKey"), demo.publicKeyHex);
    EXPECT_EQ(demo.publicKeyHex.size(), 64u);
    std::string keysAfter = folder.Read("config_keys.ini");
    const size_t at = keysAfter.find(demo.publicKeyHex);
    ASSERT_NE(at, std::string::npos);
    keysAfter.erase(at, demo.publicKeyHex.size());
    EXPECT_EQ(keysAfter, keysBefore);
    EXPECT_EQ(Setting(folder, "update.ini", "Common", "ProxyServer"), demo.listAddress);
    EXPECT_EQ(Setting(folder, "update.ini", "Common", "Version"), "1.00");

    CUpdateWork engine(folder.Windows().c_str());
    Recorder recorder;
    recorder.Attach(engine);
    ASSERT_TRUE(Check(engine)) << (recorder.Texts(UpdateNotify::Error).empty()
                                       ? std::string()
                                       : recorder.Texts(UpdateNotify::Error).front());
    ASSERT_EQ(engine.GetUpdateList().size(), 2u);
    EXPECT_NE(engine.GetUpdateNotes().Find("1.10"), -1);
    engine.CheckAndDownload(engine.GetProxyUrls().front().strValue);
    ASSERT_TRUE(engine.UnpackAllFiles());
    ASSERT_TRUE(engine.InstallFiles());
    EXPECT_EQ(Setting(folder, "update.ini", "Common", "Version"), "1.10");
    EXPECT_TRUE(folder.Exists("data/demo/update-1.10.txt"));
    EXPECT_TRUE(folder.Exists("data/demo/samples/readme.txt"));
    EXPECT_TRUE(recorder.Texts(UpdateNotify::Error).empty());

    // Checked again, the folder is up to date.
    ASSERT_TRUE(Check(engine));
    EXPECT_TRUE(engine.GetUpdateList().empty());
}

// The shipped settings name the demonstration's list but trust no key: the list is refused,
// naming the setting. A key another run wrote is no better: each run signs with a key of its own.
TEST(DemoUpdate, NoKeyButTheRunsOwnIsTrusted) {
    ProgramFolder folder;
    quotesim::HttpServer http;
    ASSERT_TRUE(http.Start());
    LayOutShippedSettings(folder, http);
    const quotesim::UpdateSigningKey run = quotesim::MakeRandomUpdateSigningKey();
    quotesim::InstallUpdateServer(http, quotesim::DemoUpdateConfig(run.seedHex));

    CUpdateWork engine(folder.Windows().c_str());
    Recorder recorder;
    recorder.Attach(engine);
    EXPECT_FALSE(Check(engine));
    EXPECT_TRUE(recorder.HasFragment(UpdateNotify::Error, "config_keys.ini [patcher] UpdatePublicKey"));
    EXPECT_TRUE(engine.WasRefused());
    EXPECT_TRUE(engine.GetUpdateList().empty());

    const quotesim::UpdateSigningKey other = quotesim::MakeRandomUpdateSigningKey();
    ASSERT_EQ(other.publicKeyHex.size(), 64u);
    ASSERT_NE(other.publicKeyHex, run.publicKeyHex);
    WritePrivateProfileString("patcher", "UpdatePublicKey", other.publicKeyHex.c_str(),
                              (folder.Windows() + "config_keys.ini").c_str());
    recorder.Clear();
    EXPECT_FALSE(Check(engine));
    EXPECT_TRUE(recorder.Has(UpdateNotify::Error, "更新列表的签名不正确(文件可能被篡改)，拒绝升级!"));

    WritePrivateProfileString("patcher", "UpdatePublicKey", run.publicKeyHex.c_str(),
                              (folder.Windows() + "config_keys.ini").c_str());
    EXPECT_TRUE(Check(engine));
    EXPECT_EQ(engine.GetUpdateList().size(), 2u);
}

}  // namespace
