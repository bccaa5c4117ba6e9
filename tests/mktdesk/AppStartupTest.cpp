// The application object's start-up, exit and teardown order, recorded by stub services, its
// refusals, and the single-instance lock between two real processes.

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/MktdeskApp.h"
#include "src/mktdesk/ProgramServices.h"

#include "platform/afx/Frame.h"
#include "platform/controls/MessageBox.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class RecordingServices : public mktdesk::StartupServices {
public:
    std::vector<std::string> calls;
    std::string failing;  // the step that fails
    CFrameWnd frame;

    bool Step(const char* name) {
        calls.emplace_back(name);
        return failing != name;
    }

    bool CreateInstanceMutex() override { return Step("mutex"); }
    bool InitSockets() override { return Step("sockets"); }
    void CreateEventCenter() override { Step("events"); }
    void StartGdiplus() override { Step("gdiplus"); }
    bool LoadRichEdit() override { return Step("richedit"); }
    void CreateOccManager() override { Step("occ"); }
    CFrameWnd* ConstructFrame() override {
        Step("frame");
        return &frame;
    }
    void CreateRadars() override { Step("radars"); }
    void ReadConfiguration() override { Step("config"); }
    void CreateWorkingFolders() override { Step("folders"); }
    void LoadIndices() override { Step("indices"); }
    void LoadSystemSettings() override { Step("settings"); }
    void CreateDownloadThreads() override { Step("downloads"); }
    bool StartModuleThread() override { return Step("modules"); }
    void PointDuiLibAtSkins() override { Step("duilib"); }
    void InitCom() override { Step("com"); }
    bool CreateFrameWindow(CFrameWnd*) override { return Step("window"); }
    void ShowFrameMaximised(CFrameWnd*) override { Step("show"); }
    void TellOccManager(CFrameWnd*) override { Step("tell-occ"); }
    void ShowMessage(const char* text, UINT) override { calls.push_back(std::string("message:") + text); }
    void ExitServices() override { Step("exit-services"); }
    void DestroyRadars() override { Step("~radars"); }
    void JoinModuleThread() override { Step("~modules"); }
    void DeleteDownloadThreads() override { Step("~downloads"); }
    void DeleteFloatingWindows() override { Step("~windows"); }
    void FreeSharedData() override { Step("~data"); }
};

const std::vector<std::string> kFullStart = {"mutex",   "sockets",  "events",    "gdiplus", "richedit",
                                             "occ",     "frame",    "radars",    "config",  "folders",
                                             "indices", "settings", "downloads", "modules", "duilib",
                                             "com",     "window",   "show",      "tell-occ"};

std::vector<std::string> Prefix(size_t n) {
    return {kFullStart.begin(), kFullStart.begin() + static_cast<long>(n)};
}

TEST(AppStartup, StartsExitsAndTearsDownInOrder) {
    RecordingServices services;
    {
        CMktdeskApp app(&services);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(services.calls, kFullStart);
        EXPECT_EQ(g_MySysVerType, 700);
        EXPECT_STREQ(g_MySysVerName, "Orlanto");
        EXPECT_EQ(g_MyWinApp, &app);
        EXPECT_EQ(g_Skinshell, &services.frame);
        // Crash reports go to data\bugdmp from the moment the instance is known to be the only one.
        EXPECT_EQ(std::string(app.Dumper().DumpFolder()), std::string(g_MyExePath) + "data\\bugdmp\\");
        EXPECT_STREQ(app.Dumper().FilePrefix(), "Mktdesk_700");
        services.calls.clear();
        app.ExitInstance();
        EXPECT_EQ(services.calls, std::vector<std::string>{"exit-services"});
        services.calls.clear();
    }
    // The module-message thread ends before the download threads it feeds are deleted.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"~radars", "~modules", "~downloads", "~windows", "~data"}));
    g_MyWinApp = nullptr;
    g_Skinshell = nullptr;
}

TEST(AppStartup, RefusalsAndToleratedFailures) {
    struct Case {
        const char* failing;
        bool started;
        std::vector<std::string> expected;
    };
    std::vector<std::string> richEdit = kFullStart;
    richEdit.insert(richEdit.begin() + 5, "message:riched20.dll");
    const Case cases[] = {
        {"mutex", false, {"mutex", "message:行情客户端已经运行!"}},
        {"sockets", false, {"mutex", "sockets", "message:Windows 通信端口初始化失败!"}},
        {"richedit", true, richEdit},
        {"modules", true, kFullStart},
        {"window", false, Prefix(17)},
    };
    for (const Case& c : cases) {
        RecordingServices services;
        services.failing = c.failing;
        CMktdeskApp app(&services);
        EXPECT_EQ(app.InitInstance() != FALSE, c.started) << c.failing;
        EXPECT_EQ(services.calls, c.expected) << c.failing;
    }
    g_MyWinApp = nullptr;
    g_Skinshell = nullptr;
}

TEST(AppStartup, NoProgramFolderStopsBeforeAnything) {
    const std::string saved = g_MyExePath;
    g_MyExePath[0] = '\0';
    RecordingServices services;
    {
        CMktdeskApp app(&services);
        EXPECT_FALSE(app.InitInstance());
    }
    std::strcpy(g_MyExePath, saved.c_str());
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls[0].rfind("message:", 0), 0u);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "mutex"), 0);
}

// Two processes: the one that holds the lock refuses the other until it ends.
TEST(AppStartup, SecondProcessIsRefused) {
    // A name of this run only: a terminal running on the same machine is left alone.
    std::snprintf(g_MySysVerName, sizeof g_MySysVerName, "Orlanto-test-%d", static_cast<int>(getpid()));
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        mktdesk::ProgramServices services;
        const char ok = services.CreateInstanceMutex() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    mktdesk::ProgramServices second;
    EXPECT_FALSE(second.CreateInstanceMutex());
    mktdesk::ProgramServices::CloseInstanceMutex();

    (void)!write(release[1], "x", 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    mktdesk::ProgramServices third;
    EXPECT_TRUE(third.CreateInstanceMutex());
    mktdesk::ProgramServices::CloseInstanceMutex();
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
