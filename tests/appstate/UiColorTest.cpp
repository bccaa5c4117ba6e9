#include "src/appstate/UiColor.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"
#include "platform/core/UserFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Slots = std::array<DWORD, kUiColorSlots>;

constexpr DWORD kDefaults[kDefaultUiColors] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x008080,
    0x808080, 0x800080, 0x808000, 0x800000, 0x008000, 0x000080, 0xC0C0C0, 0xFF0080,
    0x8000FF, 0xFF8000, 0x00FF80, 0x0080FF, 0x00C080, 0x80C000, 0xC08000, 0xFFFF00,
};

// A scheme file's bytes whose slot i holds 0x010000 + i.
std::string NumberedScheme(size_t bytes) {
    std::string out;
    for (DWORD i = 0; out.size() < bytes; ++i) {
        const DWORD v = 0x010000 + i;
        out.append(reinterpret_cast<const char*>(&v), 4);
    }
    out.resize(bytes);
    return out;
}

class UiColorTest : public testing::Test {
protected:
    void SetUp() override {
        m_uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
        fs::create_directories(m_uic);
        fs::remove(Ini());
    }
    void TearDown() override {
        fs::remove_all(testsupport::ProgramFolder() / "defineuser");
        fs::remove(Ini());
    }
    static fs::path Ini() { return testsupport::ProgramFolder() / "config_custom.ini"; }
    static CString RecordedName() {
        return CINIOperater(CString(g_MyExePath) + "config_custom.ini")
            .GetString("用户自定义", "配色方案", "<none>");
    }
    static void ExpectDerivedSlots(const Slots& c) {
        EXPECT_EQ(c[58], 55u);
        EXPECT_EQ(c[59], 0x0000FFu);
        EXPECT_EQ(c[60], 0x404000u);
        EXPECT_EQ(c[61], 0xBFBF00u);
        EXPECT_EQ(c[62], c[18]);
        EXPECT_EQ(c[63], c[17]);
    }

    fs::path m_uic;
};

TEST_F(UiColorTest, DefaultPaletteFillsTheFirst24SlotsOnly) {
    Slots c;
    c.fill(0xABCDEF);
    g_MyGetDefaultUiColor(c.data());
    for (int i = 0; i < kDefaultUiColors; ++i) EXPECT_EQ(c[i], kDefaults[i]) << i;
    for (int i = kDefaultUiColors; i < kUiColorSlots; ++i) EXPECT_EQ(c[i], 0xABCDEFu) << i;
    g_MyGetDefaultUiColor(nullptr);  // nothing happens
}

TEST_F(UiColorTest, MissingSchemeGivesDefaultsAndDerivedSlots) {
    Slots c{};
    g_MyLoadUIColor("没有的方案", c.data());
    for (int i = 0; i < kDefaultUiColors; ++i) EXPECT_EQ(c[i], kDefaults[i]) << i;
    for (int i = kDefaultUiColors; i < 58; ++i) EXPECT_EQ(c[i], 0u) << i;
    ExpectDerivedSlots(c);
    EXPECT_EQ(c[62], 0x00FF80u);
    EXPECT_EQ(c[63], 0xFF8000u);
}

TEST_F(UiColorTest, SchemeFilesOfGoodAndBadSizes) {
    struct Case {
        size_t bytes;
        int slotsFromFile;  // whole slots taken from the file
    };
    // A short file fills only its own bytes; a long one gives its first 256.
    const Case cases[] = {{256, 64}, {100, 25}, {0, 0}, {4, 1}, {300, 64}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bytes);
        testsupport::WriteBytes(m_uic / "sized.uic", NumberedScheme(k.bytes));
        Slots c;
        c.fill(0x777777);
        g_MyLoadUIColor("sized", c.data());
        for (int i = 0; i < 58; ++i) {
            EXPECT_EQ(c[i], i < k.slotsFromFile ? 0x010000u + i : 0x777777u) << i;
        }
        ExpectDerivedSlots(c);
    }

    // 101 bytes: slot 25 takes the one byte the file has, its other three bytes stay.
    testsupport::WriteBytes(m_uic / "odd.uic", NumberedScheme(101));
    Slots c;
    c.fill(0x11223344);
    g_MyLoadUIColor("odd", c.data());
    EXPECT_EQ(c[24], 0x010018u);
    EXPECT_EQ(c[25], 0x11223319u);
    EXPECT_EQ(c[26], 0x11223344u);
}

// A scheme file of another length (emptied, cut short, with bytes behind it) or one the user may
// not read is set aside whole and said, naming the file and its copy; the scheme as loaded takes
// the place of a damaged one, so that the next start finds it sound.
TEST_F(UiColorTest, DamagedAndUnreadableSchemesAreSaid) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"emptied", ""}, {"cut inside a slot", NumberedScheme(130)}, {"longer", NumberedScheme(300)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(m_uic);
        testsupport::WriteBytes(m_uic / "scheme.uic", k.bytes);
        platform::TakeUserFileNotices();
        Slots c;
        c.fill(0x777777);
        g_MyLoadUIColor("scheme", c.data());
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        const std::string file = std::string(g_MyExePath) + "defineuser\\uic\\scheme.uic";
        EXPECT_NE(notices[0].text.find(platform::ShownPath(file) + " 已损坏，原文件已另存为 " +
                                       platform::ShownPath(file + ".bak")),
                  std::string::npos)
            << notices[0].text;
        EXPECT_EQ(testsupport::ReadBytes(m_uic / "scheme.uic.bak"), k.bytes);
        EXPECT_EQ(testsupport::ReadBytes(m_uic / "scheme.uic"),
                  std::string(reinterpret_cast<const char*>(c.data()), 256));
        g_MyLoadUIColor("scheme", c.data());
        EXPECT_TRUE(platform::TakeUserFileNotices().empty());
    }
    // Unreadable: set aside with its bits, the defaults in use.
    fs::remove_all(m_uic);
    testsupport::WriteBytes(m_uic / "scheme.uic", NumberedScheme(256));
    fs::permissions(m_uic / "scheme.uic", fs::perms::none);
    Slots c{};
    {
        const testsupport::WithoutFileOverride asUser;
        g_MyLoadUIColor("scheme", c.data());
    }
    for (int i = 0; i < kDefaultUiColors; ++i) EXPECT_EQ(c[i], kDefaults[i]) << i;
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, platform::UserFileNotice::Kind::Unreadable);
    EXPECT_TRUE(fs::exists(m_uic / "scheme.uic.bak"));
    EXPECT_FALSE(fs::exists(m_uic / "scheme.uic"));
}

// The scheme the program ships, slots 0-57, as its file in the program folder holds it.
Slots ShippedScheme() {
    const std::string bytes = testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "defineuser" /
                                                     "uic" / testsupport::U8(u8"传统配色.uic"));
    Slots c{};
    if (bytes.size() == 256) std::memcpy(c.data(), bytes.data(), 256);
    return c;
}

// A damaged scheme file: slots that hold no colour (a set top byte) take the shipped scheme's
// colours, so that text stays readable on its background; the others keep the file's colours.
TEST_F(UiColorTest, SlotsThatHoldNoColourTakeTheShippedSchemesColours) {
    const Slots shipped = ShippedScheme();
    ASSERT_NE(shipped[3], 0u) << "the shipped scheme is there";
    std::string bytes = NumberedScheme(256);
    const std::pair<int, DWORD> damaged[] = {
        {0, 0xFF000000}, {1, 0x12FFFFFF}, {30, 0xAB123456}, {57, 0x01000000}};
    for (const auto& [slot, value] : damaged) std::memcpy(bytes.data() + 4 * slot, &value, 4);
    // The derived slots are set whatever the file holds there.
    const DWORD junk = 0xFFFFFFFF;
    std::memcpy(bytes.data() + 4 * 60, &junk, 4);
    testsupport::WriteBytes(m_uic / "damaged.uic", bytes);
    Slots c{};
    EXPECT_EQ(appstate::LoadUIColorCounted("damaged", c.data()), 4);
    EXPECT_EQ(c[0], shipped[0]);
    EXPECT_EQ(c[1], shipped[1]);
    EXPECT_EQ(c[30], 0xC0C0C0u);
    EXPECT_EQ(c[57], 0xC0C0C0u);
    for (int i : {2, 17, 18, 29, 31, 56}) EXPECT_EQ(c[i], 0x010000u + i) << i;
    ExpectDerivedSlots(c);
    // The damaged file is kept whole beside the scheme as loaded, which takes its place; a sound
    // scheme counts nothing and is left as it is.
    EXPECT_EQ(testsupport::ReadBytes(m_uic / "damaged.uic.bak"), bytes);
    EXPECT_EQ(testsupport::ReadBytes(m_uic / "damaged.uic"),
              std::string(reinterpret_cast<const char*>(c.data()), 256));
    testsupport::WriteBytes(m_uic / "sound.uic", NumberedScheme(256));
    EXPECT_EQ(appstate::LoadUIColorCounted("sound", c.data()), 0);
    EXPECT_EQ(testsupport::ReadBytes(m_uic / "sound.uic"), NumberedScheme(256));
    EXPECT_FALSE(std::filesystem::exists(m_uic / "sound.uic.bak"));
}

// A file most of whose slots hold no colour (random bytes, an overwritten file) is noise: the
// few slots that happen to read as colours are not taken either, and the scheme looks as the
// shipped one does. Every slot of the file counts as unreadable.
TEST_F(UiColorTest, ANoiseFileGivesTheShippedSchemeWhole) {
    const Slots shipped = ShippedScheme();
    ASSERT_NE(shipped[3], 0u) << "the shipped scheme is there";
    const struct {
        const char* name;
        int colourSlots;  // the first ones read as colours, the rest do not
        int counted;
    } cases[] = {
        {"noise", 3, 58},    // three bright colours among noise: none is taken
        {"half", 29, 29},    // half of them colours: the file's colours stay
        {"nearly", 28, 58},  // one short of half: noise
        {"allbad", 0, 58},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string bytes;
        uint32_t state = 12345;
        for (int slot = 0; slot < kUiColorSlots; ++slot) {
            state = state * 1103515245u + 12345u;
            const DWORD value = slot < k.colourSlots ? (0xFF00FFu ^ (state & 0xFF)) : (state | 0x01000000u);
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        }
        testsupport::WriteBytes(m_uic / (std::string(k.name) + ".uic"), bytes);
        Slots c{};
        EXPECT_EQ(appstate::LoadUIColorCounted(k.name, c.data()), k.counted);
        for (int i = 0; i < 58; ++i) {
            DWORD fromFile = 0;
            std::memcpy(&fromFile, bytes.data() + 4 * i, 4);
            const bool taken = k.counted < 58 && i < k.colourSlots;
            EXPECT_EQ(c[i], taken ? fromFile : shipped[i]) << i;
        }
        ExpectDerivedSlots(c);
    }
}

TEST_F(UiColorTest, SaveWritesTheFileAndRecordsTheName) {
    Slots c;
    for (int i = 0; i < kUiColorSlots; ++i) c[i] = 0x100 * static_cast<DWORD>(i) + 7;
    EXPECT_TRUE(g_MySaveUIColor(1, "经典黑", c.data()));
    const std::string bytes = testsupport::ReadBytes(m_uic / testsupport::U8(u8"经典黑.uic"));
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(std::memcmp(bytes.data(), c.data(), 256), 0);
    EXPECT_EQ(RecordedName(), "经典黑");

    Slots back{};
    g_MyLoadUIColor("经典黑", back.data());
    for (int i = 0; i < 58; ++i) EXPECT_EQ(back[i], c[i]) << i;
    ExpectDerivedSlots(back);

    // writeFile 0 leaves the file as it is and still records the name.
    Slots other;
    other.fill(0);
    EXPECT_TRUE(g_MySaveUIColor(0, "经典黑", other.data()));
    EXPECT_EQ(testsupport::ReadBytes(m_uic / testsupport::U8(u8"经典黑.uic")), bytes);
    EXPECT_TRUE(g_MySaveUIColor(0, "蓝色", other.data()));
    EXPECT_FALSE(fs::exists(m_uic / testsupport::U8(u8"蓝色.uic")));
    EXPECT_EQ(RecordedName(), "蓝色");
}

TEST_F(UiColorTest, UnsafeSchemeNamesNeverBecomePaths) {
    // A scheme file one folder up, which a name with ".." would reach.
    const std::string planted = NumberedScheme(256);
    testsupport::WriteBytes(testsupport::ProgramFolder() / "defineuser" / "evil.uic", planted);
    const std::string before =
        testsupport::ReadBytes(testsupport::ProgramFolder() / "defineuser" / "evil.uic");

    const char* names[] = {"..\\evil", "../evil", "..", ".", "", "a\\b", "a/b", "x\ny", "a:b", "a*"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Slots c{};
        g_MyLoadUIColor(name, c.data());
        for (int i = 0; i < kDefaultUiColors; ++i) EXPECT_EQ(c[i], kDefaults[i]) << i;
        ExpectDerivedSlots(c);

        SetLastError(0);
        EXPECT_FALSE(g_MySaveUIColor(1, name, c.data()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_EQ(RecordedName(), "<none>");
    }
    EXPECT_EQ(testsupport::ReadBytes(testsupport::ProgramFolder() / "defineuser" / "evil.uic"), before);
    EXPECT_TRUE(fs::is_empty(m_uic));
}

}  // namespace
