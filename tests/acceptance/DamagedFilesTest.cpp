// Damaged user files at start: random bytes in config_custom.ini and in the colour scheme. The
// program says which files were damaged and where they were kept, logs in as before (the server
// settings come from their own file) and draws its screen in readable colours.

#include "tests/acceptance/Harness.h"

#include <filesystem>
#include <optional>
#include <string>

namespace acceptance {

TEST_P(Acceptance, DamagedSettingsAndColoursAreSaidAndDoNotLockTheUserOut) {
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    auto randomBytes = [](size_t n, unsigned seed) {
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13);
        return bytes;
    };
    const std::string settings = randomBytes(2048, 7);
    const std::string scheme = randomBytes(300, 11);
    testsupport::WriteBytes(Folder() / "config_custom.ini", settings);
    const std::filesystem::path schemeFile = Folder() / "defineuser" / "uic" / U8(u8"传统配色.uic");
    testsupport::WriteBytes(schemeFile, scheme);
    keepFolder = true;

    ASSERT_TRUE(StartProgram());
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = MessageBox(U8(u8"已损坏"))); }, 60000));
    Png(box, "damaged_files_message");
    std::string said;
    for (const Window& c : Children(box))
        if (c.cls == "Static") said += c.caption;
    EXPECT_NE(said.find("config_custom.ini.bak"), std::string::npos) << said;
    EXPECT_NE(said.find(U8(u8"传统配色.uic.bak")), std::string::npos) << said;
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"已损坏")); }));

    // The login goes through; the damaged files are kept whole beside the mended ones.
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(testsupport::ReadBytes(Folder() / "config_custom.ini.bak"), settings);
    EXPECT_EQ(testsupport::ReadBytes(schemeFile.string() + ".bak"), scheme);
    // The quote table on its own background colour, the default one where the scheme held none.
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Png(MainFrame(), "damaged_files_table");
    const std::optional<uint32_t> background = Pixel(view, view.rect.Width() - 5, view.rect.Height() - 5);
    ASSERT_TRUE(background.has_value());
    EXPECT_EQ(*background, 0x000000u) << std::hex << *background;

    // The next start finds sound files and says nothing.
    EXPECT_TRUE(ExitProgram());
    ASSERT_TRUE(LogIn());
    EXPECT_FALSE(MessageBox(U8(u8"已损坏")));
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
