// Installation details on a prepared work folder: links in the program folder, obsolete
// entries, and ending the listed programs.
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/core/Sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using patchertest::ProgramFolder;
using patchertest::Recorder;
namespace fs = std::filesystem;

// Binds an engine to a fresh program folder that has the test public key and version 1.0, so a
// list signed with the test seed and headed 1.1 counts as newer. Tests call Plan first to have the
// engine read such a list, then call the one installation step they check.
class InstallTest : public ::testing::Test {
protected:
    InstallTest() : m_engine(m_folder.Windows().c_str()) {
        m_folder.WriteKeys(patchertest::TestPublicKey());
        m_folder.WriteUpdateIni("1.0");
        m_recorder.Attach(m_engine);
    }

    // A verified plan from a list with these extra sections.
    void Plan(const std::string& sections) {
        // The extra sections go in the middle, so each must be complete and end with a line break,
        // or the [FILE_HASHES] heading would run into its last line. The 3 is the byte length of
        // "new", whose hash follows it.
        const std::string list = "[1.1]\r\n1=data/a.dat\r\n" + sections + "[FILE_HASHES]\r\ndata/a.dat=3," +
                                 quotesim::Sha256Hex("new") + "\r\n";
        m_folder.WriteSignedList(list, patchertest::TestSeed());
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_EQ(m_engine.CompareVersion(), 1);
    }

    bool HasCode(int code) const {
        const auto codes = m_recorder.Codes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // Must stay ahead of m_engine: members are built in declaration order, and the engine's
    // constructor takes this folder's path.
    ProgramFolder m_folder;
    ProgramFolder m_outside;
    CUpdateWork m_engine;
    Recorder m_recorder;
};

// Each case unpacks one file whose target path meets a link at a different depth. With "data"
// linked to the outside folder, installing data/a.dat would overwrite the outside a.dat; with
// "x/y" linked, z.dat would appear there.
TEST_F(InstallTest, RefusesToWriteThroughALink) {
    struct Case {
        const char* name;
        const char* unpacked;  // file of the unpack tree
        const char* link;      // link made in the program folder, to the outside folder or file
        bool toFolder;
    };
    const Case cases[] = {
        {"folder is a link", "data/a.dat", "data", true},
        {"file is a link", "bin/tool", "bin/tool", false},
        {"deeper folder is a link", "x/y/z.dat", "x/y", true},
    };
    // Every case gets its own folders, engine and recorder, so links and notices of one cannot
    // affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        ProgramFolder outside;
        outside.Write("a.dat", "outside");
        CUpdateWork engine(folder.Windows().c_str());
        Recorder recorder;
        recorder.Attach(engine);
        folder.WriteKeys(patchertest::TestPublicKey());
        folder.WriteUpdateIni("1.0");
        folder.WriteSignedList("[1.1]\r\n", patchertest::TestSeed());
        ASSERT_EQ(engine.CompareVersion(), 1);
        // Put straight into the unpack tree, so InstallFiles has something to install without a
        // download.
        folder.Write(std::string("UploadTmpDir/UnpakFiles/") + c.unpacked, "new");
        // Creating a link does not create its parent folders; for "data" the parent is the program
        // folder itself and nothing is made.
        fs::create_directories((folder / c.link).parent_path());
        if (c.toFolder)
            fs::create_directory_symlink(outside.Native(), folder / c.link);
        else
            fs::create_symlink(outside / "a.dat", folder / c.link);

        EXPECT_EQ(engine.InstallFiles(), 0);
        EXPECT_TRUE(recorder.HasFragment(UpdateNotify::Error, "是链接，拒绝安装!"));
        const auto codes = recorder.Codes();
        // Neither notice may appear: the refusal has to come before installation begins, not as a
        // failure halfway. The missing backup folder and the unchanged version below support the
        // same point.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UpdateNotify::InstallBegin), 0);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UpdateNotify::InstallFailed), 0);
        EXPECT_EQ(outside.Read("a.dat"), "outside");
        EXPECT_EQ(fs::directory_iterator(outside.Native())->path().filename(), "a.dat");
        EXPECT_FALSE(folder.Exists("UploadTmpDir/bakupfiles"));
        EXPECT_NE(folder.Read("update.ini").find("Version=1.0"), std::string::npos);
    }
}

// Entry 1 passes through a link on the way to a file, while entry 2 is itself a link, and the two
// must be treated differently. Entries 3 and 4 are an ordinary folder with contents and a file; 5
// and 6, a missing name and a blank one, must not stop the others.
TEST_F(InstallTest, ObsoleteEntriesNeverFollowLinks) {
    m_outside.Write("victim.txt", "victim");
    m_outside.Write("inside/keep.txt", "keep");
    fs::create_directory_symlink(m_outside.Native(), m_folder / "lnk");
    fs::create_directory_symlink(m_outside / "inside", m_folder / "linkdir");
    m_folder.Write("realdir/sub/f.txt", "f");
    m_folder.Write("file.txt", "f");
    Plan(
        "[OVERDUE_FILE]\r\n1=lnk/victim.txt\r\n2=linkdir\r\n3=realdir\r\n4=file.txt\r\n5=missing\r\n6=   "
        "\r\n");
    m_engine.DeleteOverdueFiles();
    EXPECT_EQ(m_outside.Read("victim.txt"), "victim");     // reached only through a link: kept
    // Exists looks at the link and not its target, so a link left behind would be noticed.
    EXPECT_FALSE(m_folder.Exists("linkdir"));              // the link itself goes ...
    EXPECT_EQ(m_outside.Read("inside/keep.txt"), "keep");  // ... what it pointed to stays
    EXPECT_FALSE(m_folder.Exists("realdir"));
    EXPECT_FALSE(m_folder.Exists("file.txt"));
}

// Only the value 1 forces the update. The second Plan replaces the signed list and compares again,
// so the flag must follow the new list and not stay set from the first.
TEST_F(InstallTest, ForcedFlagComesFromTheVerifiedList) {
    Plan("[BASEINFO]\r\nforce_update=1\r\n");
    EXPECT_TRUE(m_engine.IsForceUpdate());
    Plan("[BASEINFO]\r\nforce_update=2\r\n");
    EXPECT_FALSE(m_engine.IsForceUpdate());
}

// Starts a copy of the sleep program at the given place; its handle.
HANDLE StartSleeper(const fs::path& executable) {
    fs::create_directories(executable.parent_path());
    // A copy gives the process the file name and folder that the test wants it to be found by.
    fs::copy_file("/bin/sleep", executable, fs::copy_options::overwrite_existing);
    fs::permissions(executable, fs::perms(0755));
    const std::string path = platform::ToWindowsPath(executable.string());
    // Quoted in case the path has spaces, and held in a string because CreateProcess takes a
    // writable command line. The 30 seconds outlast the waits of the test, yet the program ends by
    // itself if the test stops early.
    std::string line = "\"" + path + "\" 30";
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &info))
        return nullptr;
    // Only the process handle is passed on; the caller must close it. Null means the start failed.
    CloseHandle(info.hThread);
    return info.hProcess;
}

TEST_F(InstallTest, ClosesOnlyTheListedProgramsOfTheProgramFolder) {
    if (!fs::exists("/bin/sleep")) GTEST_SKIP() << "no sleep program";
    HANDLE listed = StartSleeper(m_folder / "mktdesk");
    HANDLE elsewhere = StartSleeper(m_folder / "sub/mktdesk");  // same name, other folder
    HANDLE outside = StartSleeper(m_outside / "mktdesk");       // outside the engine's folder
    ASSERT_TRUE(listed && elsewhere && outside);
    // Give the programs time to be exec'ed under their own names.
    Sleep(100);
    // The list says mktdesk.exe while the running file is plain mktdesk, so the match has to allow
    // for the missing extension. The empty second entry must produce no notice.
    Plan("[MUST_CLOSE_PROCESS]\r\n1=mktdesk.exe\r\n2=\r\n");

    EXPECT_TRUE(m_engine.CloseMustCloseProcesses());
    EXPECT_EQ(m_recorder.Texts(UpdateNotify::ProcessClosed),
              std::vector<std::string>{"成功关闭进程：mktdesk.exe"});
    // The listed program gets up to two seconds to end. The zero waits that follow only ask for
    // the state, and a timeout there means the program is still running.
    EXPECT_EQ(WaitForSingleObject(listed, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(elsewhere, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(outside, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The result tells whether anything was closed, so a second call returns false although
    // mktdesk still runs in the other two folders.
    EXPECT_FALSE(m_engine.CloseMustCloseProcesses());  // the next pass finds nothing

    for (HANDLE h : {elsewhere, outside}) {
        // These two were meant to survive, so the test ends them itself and waits for that before
        // closing the handles.
        TerminateProcess(h, 0);
        WaitForSingleObject(h, 2000);
    }
    for (HANDLE h : {listed, elsewhere, outside}) CloseHandle(h);
}

}  // namespace
