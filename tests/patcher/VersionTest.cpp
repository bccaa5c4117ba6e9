// The version check: version numbers, building the update list from a verified list, and
// every reason a list is refused.
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/UpdateServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using patchertest::ProgramFolder;
using patchertest::Recorder;

// Reading stops at the first character that does not fit a decimal number, and text with no number
// at its start gives 0.
TEST(PatcherVersion, ParsesTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        float version;
    };
    // Versions are plain numbers, so "1.10" equals 1.1 and is lower than 1.9. An exponent is read
    // ("1e2" is 100), but "0x10" stops at the x and gives 0. Infinity, NaN and overflow also
    // become 0, which keeps each result finite and comparable.
    const Case cases[] = {
        {"1.25", 1.25f}, {"1.10", 1.1f}, {"2a", 2.0f},    {"BASEINFO", 0.0f}, {"", 0.0f},
        {" 1.5", 1.5f},  {".5", 0.5f},   {"-1", -1.0f},   {"1e2", 100.0f},    {"0x10", 0.0f},
        {"inf", 0.0f},   {"nan", 0.0f},  {"1e999", 0.0f}, {"v3", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(patcher::ParseVersion(c.text), c.version);
    }
    EXPECT_EQ(patcher::ParseVersion(nullptr), 0.0f);
}

// A list with a valid hash line for every name given.
std::string WithHashes(const std::string& list, const std::vector<std::string>& names) {
    // The section is appended as it is, so the list passed in has to end with a line break. Each
    // name gets the same size and hash, those of the three bytes "abc", because the version check
    // reads the list and not the files.
    std::string text = list + "[FILE_HASHES]\r\n";
    for (const std::string& name : names) text += name + "=3," + quotesim::Sha256Hex("abc") + "\r\n";
    return text;
}

// One engine serves all cases of a test, so what an earlier case left in it is part of what is
// tested. m_folder is declared before m_engine because the engine's constructor needs its path.
class CompareVersionTest : public ::testing::Test {
protected:
    // The public key is in place before any list is checked; tests that need another key write
    // over it.
    CompareVersionTest() : m_engine(m_folder.Windows().c_str()) {
        m_folder.WriteKeys(patchertest::TestPublicKey());
        m_recorder.Attach(m_engine);
    }

    // The values keep the engine's order, so comparing with a vector also checks the sequence of
    // the files.
    std::vector<std::string> UpdateValues() const {
        std::vector<std::string> values;
        for (const auto& item : m_engine.GetUpdateList()) values.push_back(item.strValue.ToStdString());
        return values;
    }

    ProgramFolder m_folder;
    CUpdateWork m_engine;
    Recorder m_recorder;
};

TEST_F(CompareVersionTest, BuildsTheUpdateListFromNewerSections) {
    // An empty and an absent version are different cases: "" reads as 0, so every section numbered
    // above 0 is newer, while null leaves the key out and counts as 1.0.
    struct Case {
        const char* name;
        const char* installed;  // null: no "Version" key (reads as 1.0)
        std::string sections;
        std::vector<std::string> expected;
        float highest;
    };
    // Only sections strictly above the installed version count. In the case with the repeated
    // file, 1.3 gives a and b; in 1.4 the value " a " is trimmed, found to be listed already and
    // dropped, and c is added. The highest version is the maximum over all sections, wherever they
    // stand and whether newer or not. The file "d" under [v3] has no hash line, yet the list is
    // accepted, since that section counts as 0 and is skipped.
    const Case cases[] = {
        {"1.10 equals 1.1", "1.10", "[1.1]\r\n1=a\r\n[1.2]\r\n1=b\r\n", {"b"}, 1.2f},
        {"empty version takes everything", "", "[1.1]\r\n1=a\r\n[1.2]\r\n1=b\r\n", {"a", "b"}, 1.2f},
        {"absent version is 1.0", nullptr, "[0.9]\r\n1=old\r\n[1.1]\r\n1=a\r\n", {"a"}, 1.1f},
        {"a file twice is listed once, first section wins",
         "1.0",
         "[1.3]\r\nk1=a\r\nk2=b\r\n[1.4]\r\nk3= a \r\nk4=c\r\n",
         {"a", "b", "c"},
         1.4f},
        {"2a counts as 2, a leading letter as nothing",
         "1.0",
         "[2a]\r\n1=c\r\n[v3]\r\n1=d\r\n[BASEINFO]\r\nforce_update=0\r\n",
         {"c"},
         2.0f},
        {"highest covers older sections too",
         "1.1",
         "[1.25]\r\n1=x\r\n[0.9]\r\n1=y\r\n[1.1]\r\n1=z\r\n",
         {"x"},
         1.25f},
        {"nothing newer", "3", "[1.1]\r\n1=a\r\n", {}, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder gathers over the whole test, so without this the notices of earlier cases
        // would be compared too.
        m_recorder.Clear();
        m_folder.Write("update.ini", std::string("[Common]\r\nExeName=mktdesk.exe\r\n") +
                                         (c.installed ? std::string("Version=") + c.installed + "\r\n" : ""));
        // The line breaks inside the note are written as backslash letters, since an ini value
        // ends at the real line break. The notice passes them on unexpanded.
        m_folder.WriteSignedList("[INFO_TIP]\r\ntext=说明\\r\\n第二行\r\n" +
                                     WithHashes(c.sections, {"a", "b", "c", "x", "y", "z", "old"}),
                                 patchertest::TestSeed());
        // The result 1 means that the list was accepted, not that there is something to fetch: the
        // case with nothing newer returns it as well.
        ASSERT_EQ(m_engine.CompareVersion(), 1);
        EXPECT_EQ(UpdateValues(), c.expected);
        EXPECT_FLOAT_EQ(m_engine.GetHighestVersion(), c.highest);
        EXPECT_EQ(m_recorder.Texts(UpdateNotify::FileListed), c.expected);
        EXPECT_EQ(m_recorder.Texts(UpdateNotify::UpdateNotes), std::vector<std::string>{"说明\\r\\n第二行"});
        EXPECT_EQ(m_engine.GetMainExeName(), "mktdesk.exe");
    }
    // The entry keeps where it came from and where it goes.
    m_folder.WriteUpdateIni("1.0");
    // The list names the file with backslashes and the hash line with slashes; the two have to be
    // matched all the same.
    m_folder.WriteSignedList(WithHashes("[1.5]\r\nfile1=data\\base\\a.zip\r\n", {"data/base/a.zip"}),
                             patchertest::TestSeed());
    ASSERT_EQ(m_engine.CompareVersion(), 1);
    const auto plan = m_engine.GetPlan();
    ASSERT_EQ(plan->entries.size(), 1u);
    EXPECT_EQ(plan->entries[0].strKey, "file1");
    EXPECT_EQ(plan->entries[0].folder, "data\\base\\");
    EXPECT_EQ(plan->entries[0].name, "a.zip");
    EXPECT_EQ(plan->entries[0].serverPath, "data/base/a.zip");
    // The size is taken from the hash line, "=3,", as no such file was written.
    EXPECT_EQ(plan->entries[0].size, 3u);
}

// Each case changes one thing, and the message fragment shows that the list was refused for that
// reason and not for another.
TEST_F(CompareVersionTest, RefusesListsThatAreNotSignedOrNotSafe) {
    // The forced update is set so that a refusal has a flag to clear as well as a file list.
    const std::string good =
        WithHashes("[BASEINFO]\r\nforce_update=1\r\n[1.5]\r\n1=data/a.dat\r\n", {"data/a.dat"});
    // A well-formed key of another signer, so its signature fails on the check itself and not on
    // its format.
    const std::string other = quotesim::MakeUpdateSigningKey("someone else").seedHex;
    struct Case {
        const char* name;
        std::string list;
        std::string signature;  // "sign" = signed with the test key
        std::string key;        // public key configured
        const char* message;    // fragment of the code-4 text
    };
    const std::string key = patchertest::TestPublicKey();
    // The first six cases keep the good list and spoil the key or signature. The others are signed
    // correctly, so only their content can be refused. The climbing and absolute paths come with
    // hash lines, to rule out a missing hash as the cause; the drive path has none and must still
    // be reported as lying outside.
    const Case cases[] = {
        {"no key configured", good, "sign", "", "没有配置升级公钥"},
        {"key is not hex", good, "sign", "not a key", "升级公钥"},
        {"empty signature", good, "", key, "没有签名"},
        {"signature is not hex", good, "zz", key, "签名不正确"},
        {"signed by another key", good, quotesim::SignUpdateList(other, good), key, "签名不正确"},
        {"list changed after signing", good,
         quotesim::SignUpdateList(patchertest::TestSeed(), good + "[9]\r\n1=x\r\n"), key, "签名不正确"},
        {"file without hash", "[1.5]\r\n1=data/a.dat\r\n", "sign", key, "校验信息"},
        {"malformed hash", "[1.5]\r\n1=a.dat\r\n[FILE_HASHES]\r\na.dat=3,abc\r\n", "sign", key, "校验信息"},
        {"folder climbs out", WithHashes("[1.5]\r\n1=../x.dat\r\n", {"x.dat"}), "sign", key,
         "不在程序目录内"},
        {"absolute folder", WithHashes("[1.5]\r\n1=/etc/x.dat\r\n", {"etc/x.dat"}), "sign", key,
         "不在程序目录内"},
        {"drive folder", WithHashes("[1.5]\r\n1=C:\\x.dat\r\n", {}), "sign", key, "不在程序目录内"},
        {"obsolete file outside", good + "[OVERDUE_FILE]\r\n1=..\\..\\victim\r\n", "sign", key,
         "要删除的路径"},
        {"obsolete absolute", good + "[OVERDUE_FILE]\r\n1=/home\r\n", "sign", key, "要删除的路径"},
        {"program outside", good + "[MUST_CLOSE_PROCESS]\r\n1=/usr/bin/sleep\r\n", "sign", key,
         "要关闭的程序"},
        {"program climbs out", good + "[MUST_CLOSE_PROCESS]\r\n1=..\\other\\mktdesk.exe\r\n", "sign", key,
         "要关闭的程序"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good list first, so that a refusal visibly throws the earlier plan away.
        m_folder.WriteUpdateIni("1.0");
        // The case before may have left a wrong key, so the right one is restored for the good
        // list.
        m_folder.WriteKeys(key);
        m_folder.WriteSignedList(good, patchertest::TestSeed());
        ASSERT_EQ(m_engine.CompareVersion(), 1);
        ASSERT_TRUE(m_engine.IsForceUpdate());

        m_recorder.Clear();
        m_folder.WriteKeys(c.key);
        // List and signature are written one by one here, so that a signature that does not belong
        // to the list can be stored.
        m_folder.Write("UploadTmpDir/updatefiles.ini", c.list);
        m_folder.Write(
            "UploadTmpDir/updatefiles.ini.sig",
            c.signature == "sign" ? quotesim::SignUpdateList(patchertest::TestSeed(), c.list) : c.signature);
        EXPECT_EQ(m_engine.CompareVersion(), 0);
        EXPECT_TRUE(m_engine.GetUpdateList().empty());
        EXPECT_FALSE(m_engine.IsForceUpdate());
        EXPECT_TRUE(m_recorder.HasFragment(UpdateNotify::Error, c.message));
        // No file may be announced before the whole list has passed, even where its update section
        // is fine and only a later section is refused.
        EXPECT_TRUE(m_recorder.Texts(UpdateNotify::FileListed).empty());
    }
}

TEST_F(CompareVersionTest, ReportsNothingWithoutAWindow) {
    m_folder.WriteUpdateIni("1.0");
    m_folder.WriteSignedList(WithHashes("[1.5]\r\n1=a\r\n", {"a"}), patchertest::TestSeed());
    // The listener stays set but its second argument is null, which has to silence the notices
    // without changing the outcome of the check.
    m_engine.SetCallBackFuncAddr(&Recorder::Listener, nullptr);
    ASSERT_EQ(m_engine.CompareVersion(), 1);
    EXPECT_TRUE(m_recorder.Notices().empty());
    EXPECT_EQ(m_engine.GetUpdateList().size(), 1u);
}

}  // namespace
