// Damaged user files at start: random bytes in config_custom.ini, in the colour scheme and in the
// user formula file. The program says which files were damaged and where they were kept, logs in
// as before (the server settings come from their own file), draws its screen in readable colours,
// and keeps the formulas the user writes from then on in a fresh formula file.

#include "tests/acceptance/Harness.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// Bytes no reader takes for its format, the same at every run.
std::string RandomBytes(size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13);
    return bytes;
}

}  // namespace

TEST_P(Acceptance, DamagedFilesAreSaidKeptAsideAndTheUsersNextWorkIsKept) {
    ASSERT_TRUE(servers->Start());
    PrepareFolder();
    const std::string settings = RandomBytes(2048, 7);
    const std::string scheme = RandomBytes(300, 11);
    const std::string formulas = RandomBytes(16384, 13);  // longer than one formula's record
    testsupport::WriteBytes(Folder() / "config_custom.ini", settings);
    const std::filesystem::path schemeFile = Folder() / "defineuser" / "uic" / U8(u8"传统配色.uic");
    testsupport::WriteBytes(schemeFile, scheme);
    const std::filesystem::path formulaFile = Folder() / "defineuser" / "indi" / "uindi.dat";
    testsupport::WriteBytes(formulaFile, formulas);
    keepFolder = true;

    // The texts of a message box's static controls.
    auto saidIn = [&](const Window& box) {
        std::string said;
        for (const Window& c : Children(box))
            if (c.cls == "Static") said += c.caption;
        return said;
    };

    // Before the login: the settings and the colour scheme, with the names of their copies.
    ASSERT_TRUE(StartProgram());
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = MessageBox(U8(u8"已损坏"))); }, 60000));
    Png(box, "damaged_files_message");
    std::string said = saidIn(box);
    EXPECT_NE(said.find("config_custom.ini.bak"), std::string::npos) << said;
    EXPECT_NE(said.find(U8(u8"传统配色.uic.bak")), std::string::npos) << said;
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"已损坏")); }));

    // The login goes through. The formula file is read with the market's base data that the
    // login brings, and said the same way before the main window shows.
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000));
    ASSERT_TRUE(SignInOnPage(dialog));
    ASSERT_TRUE(WaitFor([&] { return bool(box = MessageBox("uindi.dat")); }, 60000));
    Png(box, "damaged_formula_file_message");
    said = saidIn(box);
    EXPECT_NE(said.find("uindi.dat.bak"), std::string::npos) << said;
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !MessageBox("uindi.dat"); }));
    ASSERT_TRUE(WaitFor([&] { return bool(MainFrame()); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return TraceHas("the base data are reloaded"); }, 60000));
    ASSERT_TRUE(Idle());

    // Every damaged file is kept whole beside the one the program goes on with.
    EXPECT_EQ(testsupport::ReadBytes(Folder() / "config_custom.ini.bak"), settings);
    EXPECT_EQ(testsupport::ReadBytes(schemeFile.string() + ".bak"), scheme);
    EXPECT_EQ(testsupport::ReadBytes(formulaFile.string() + ".bak"), formulas);
    // The quote table on its own background colour, the default one where the scheme held none.
    Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Png(MainFrame(), "damaged_files_table");
    // Right of the columns, above the tabs and the scroll bar.
    const std::optional<uint32_t> background = Pixel(view, view.rect.Width() - 5, view.rect.Height() / 2);
    ASSERT_TRUE(background.has_value());
    EXPECT_EQ(*background, 0x000000u) << std::hex << *background;
    // The index tickers on the status colour of the scheme the program ships (dark grey), where
    // the few colours the noise happened to hold are not taken and the damaged ones not replaced
    // by the colour page's bright choices, so that the index names stay readable.
    const std::vector<Window> bars = StatusBars();
    ASSERT_FALSE(bars.empty());
    const Window& tickers = bars.front();
    const Rect tickerArea{tickers.rect.left - MainFrame().rect.left, tickers.rect.top - MainFrame().rect.top,
                          tickers.rect.right - MainFrame().rect.left,
                          tickers.rect.bottom - MainFrame().rect.top};
    std::map<uint32_t, int> colours;
    for (uint32_t p : ShownPixels(tickers, tickerArea)) ++colours[p];
    ASSERT_FALSE(colours.empty());
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, 0x181818u) << std::hex << most->first;

    // The user's next formula, then a normal exit.
    ASSERT_TRUE(WriteFormula("FNEW", "NN:CLOSE*3;", "damaged_files_editor"));
    EXPECT_TRUE(ExitProgram());

    // The next start finds sound files and says nothing; the formula is there, by its name, on a
    // K-line pane.
    ASSERT_TRUE(LogIn());
    EXPECT_FALSE(MessageBox(U8(u8"已损坏")));
    view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    Key(keys::F5);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(ChooseByTyping("FNEW"));
    std::vector<DrawnCall> calls;
    EXPECT_TRUE(DrawnWholeWith(view, {"NN="}, calls)) << "the formula written after the damage is gone";
    EXPECT_FALSE(MessageBox("uindi.dat"));
    // The stock's page keeps its loop busy: this scenario ends the program itself.
    KillProgram();
}

}  // namespace acceptance
