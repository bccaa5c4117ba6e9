// Damaged user files at start. First random bytes in config_custom.ini, in the colour scheme and in
// the user formula file. The program says which files were damaged and where they were kept, logs in
// as before (the server settings come from their own file), draws its screen in readable colours,
// and keeps the formulas the user writes from then on in a fresh formula file.

#include "tests/acceptance/Harness.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include <algorithm>
#include <cstring>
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

// ---- Every kind of user file, damaged every way ------------------------------------------------

// Each kind of user file met damaged at a start, in each way a file is damaged: cut short inside
// its last record, random bytes, emptied, unreadable by the user, in a folder the user may not
// write (the file itself sound). The kinds: the settings files, a layout, the colour scheme in
// use, the parameters of a system indicator, the favourites and a group of the user's, the
// formulas, and the drawings of a stock. The program starts and logs in; it names each damaged
// file and the copy it kept (the settings in a message before the login, the rest in one message
// once the main window is up, the drawings when their chart opens); it keeps every whole record;
// and it saves the user's next change: a stock added to the favourites, a formula, the settings
// at the exit. In a folder it may not write the files stay as they were, and it says which file
// it could not write.

namespace damagedfiles {

namespace fs = std::filesystem;

enum class Damage { CutShort, RandomBytes, Emptied, Unreadable, ReadOnlyFolder };

template <typename T>
void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A block file: the 84-byte header, then the ids.
std::string Block(const char* className, const char* groupName, const std::vector<uint32_t>& ids) {
    std::string bytes(84, '\0');
    std::memcpy(bytes.data(), "myok", 4);
    std::memcpy(bytes.data() + 4, className, std::strlen(className));
    std::memcpy(bytes.data() + 40, groupName, std::strlen(groupName));
    for (uint32_t id : ids) Put(bytes, id);
    return bytes;
}

// A drawing file of n segments (19 bytes each behind an 8-byte header).
std::string Drawings(int n) {
    std::string bytes = "SKPD";
    Put<uint16_t>(bytes, 1);
    Put<uint16_t>(bytes, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        Put<uint8_t>(bytes, 1);  // a segment
        Put<uint8_t>(bytes, 2);
        for (int p = 0; p < 2; ++p) {
            Put<int32_t>(bytes, 20240101 + i + p);
            Put<float>(bytes, 10.0f + static_cast<float>(i + p));
        }
        Put<uint8_t>(bytes, 0);
    }
    return bytes;
}

// The parameter file: MACD's three parameters, each set for every period (86-byte records).
std::string Parameters() {
    std::string bytes = "IPRM";
    Put<uint16_t>(bytes, 1);
    Put<uint16_t>(bytes, 0);
    for (const auto& [name, value] : {std::pair{"SHORT", 8}, std::pair{"LONG", 30}, std::pair{"MID", 7}}) {
        std::string record(86, '\0');
        std::memcpy(record.data(), "MACD", 4);
        std::memcpy(record.data() + 34, name, std::strlen(name));
        for (int k = 0; k < 10; ++k) {
            const int16_t v = static_cast<int16_t>(value);
            std::memcpy(record.data() + 66 + 2 * k, &v, 2);
        }
        bytes += record;
    }
    return bytes;
}

// One user file of the program folder: its sound bytes, how many are left when it is cut short
// inside its last record, and what is whole of them then ("" : nothing).
struct UserFile {
    std::string relative;  // UTF-8, '/'-separated
    std::string sound;
    size_t cutTo = 0;
    std::string whole;
    bool emptyIsSound = false;  // an empty group is an empty group, not damage
};

// The formula engine of this process works in the test's own program folder with the keys of
// `folder`; these helpers write and read the user formula file of `folder` through it.
void UseKeysOf(const fs::path& folder) {
    std::error_code ec;
    fs::copy_file(folder / "config_keys.ini", testsupport::ProgramFolder() / "config_keys.ini",
                  fs::copy_options::overwrite_existing, ec);
    fs::create_directories(testsupport::ProgramFolder() / "defineuser" / "indi", ec);
    appstate::InitExePath();
}

// Writes the user formula file of `folder` holding formulas of these names, each as the formula
// editor stores a user's formula (one output, the long formula field).
bool WriteFormulas(const fs::path& folder, const std::vector<std::string>& names) {
    UseKeysOf(folder);
    const fs::path own = testsupport::ProgramFolder() / "defineuser" / "indi" / "uindi.dat";
    std::error_code ec;
    fs::remove(own, ec);
    g_MyInitIndicator();
    for (const std::string& name : names) {
        auto* indicator = new CIndicator;
        indicator->m_strName = name.c_str();
        indicator->m_arExp.Add(new CExpression("X", "CLOSE*2"));
        if (g_MyIndicatorArray[g_MyAddIndicator(indicator)] != indicator) delete indicator;
    }
    g_MySaveIndicator();
    g_MyRemoveIndicators();
    fs::create_directories(folder / "defineuser" / "indi", ec);
    return fs::copy_file(own, folder / "defineuser" / "indi" / "uindi.dat",
                         fs::copy_options::overwrite_existing, ec);
}

// The names of the user's formulas in the user formula file of `folder`.
std::vector<std::string> FormulasIn(const fs::path& folder) {
    UseKeysOf(folder);
    const fs::path own = testsupport::ProgramFolder() / "defineuser" / "indi" / "uindi.dat";
    std::error_code ec;
    fs::remove(own, ec);
    fs::copy_file(folder / "defineuser" / "indi" / "uindi.dat", own, ec);
    g_MyInitIndicator();
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i)
        names.push_back(g_MyIndicatorArray[i]->m_strName.GetString());
    g_MyRemoveIndicators();
    return names;
}

// The ids behind a block file's header.
std::vector<uint32_t> IdsOf(const std::string& block) {
    std::vector<uint32_t> ids;
    for (size_t at = 84; at + 4 <= block.size(); at += 4) {
        uint32_t id = 0;
        std::memcpy(&id, block.data() + at, 4);
        ids.push_back(id);
    }
    return ids;
}

}  // namespace damagedfiles

TEST_P(Acceptance, EveryKindOfDamagedUserFileIsSaidKeptAndSavedAgain) {
    using namespace damagedfiles;
    ASSERT_TRUE(servers->Start());
    // Stocks of the market for the groups, none of them the table's first row.
    std::vector<uint32_t> known;
    for (auto s = servers->market.Stocks().rbegin(); s != servers->market.Stocks().rend() && known.size() < 3;
         ++s)
        if (!s->isIndex && !s->metals) known.push_back(s->id);
    ASSERT_EQ(known.size(), 3u);

    // The files of a program folder in use for a while.
    const std::string sys =
        "[系统参数配置]\r\nMulStockChartCount=16\r\nIsShowHisOftenTech=1\r\nRefreshStatusTime=6\r\n";
    const std::string custom = "[用户自定义]\r\n配色方案=传统配色\r\n[基本配置]\r\n交易日期=20240105\r\n";
    const std::string hq = "[MainHQView]\r\nBARWINWIDTH=262\r\n[QUOTE_TABLE]\r\nMARK_COL_RED1=255\r\n";
    const std::string his =
        "[HisQuotes]\r\nChartNum=2\r\nChart1=MA\r\nChart1H=600\r\nChart2=MACD\r\nChart2H=400\r\n";
    const std::string layout =
        "[WORKSPACE]\r\nUNITS=3\r\nSHORTCUT=81\r\nStocks=1\r\n[UNIT0]\r\nSPLIT_HORIZ=1\r\nSPLIT_RATIO=0."
        "5000\r\n"
        "CHARTTYPE=0\r\nModuleID=1\r\n[UNIT1]\r\nCHARTTYPE=30067\r\nModuleID=1\r\n[UNIT2]\r\nCHARTTYPE="
        "30069\r\n"
        "ModuleID=1\r\n";
    std::string scheme(256, '\0');
    for (int slot = 0; slot < 64; ++slot) {
        const uint32_t colour = slot == 0 ? 0x000000u : 0xC0C0C0u;
        std::memcpy(scheme.data() + 4 * slot, &colour, 4);
    }
    const std::string favourites = Block("自选", "自选", known);
    const std::string group = Block("自定义", "我的组合A", {known[1], known[2]});
    const std::string parameters = Parameters();
    const std::vector<UserFile> files = {
        {"config_sys.ini", sys, sys.size() - 4, sys.substr(0, sys.rfind("Refresh"))},
        {"config_custom.ini", custom, custom.size() - 6, custom.substr(0, custom.rfind("交易"))},
        {"config_hq.ini", hq, hq.size() - 5, hq.substr(0, hq.rfind("MARK"))},
        {"config_HisQuotes.ini", his, his.size() - 5, his.substr(0, his.rfind("Chart2H"))},
        {U8(u8"defineuser/workspace/我的版面.ws"), layout, layout.size() - 5,
         layout.substr(0, layout.rfind("ModuleID"))},
        {U8(u8"defineuser/uic/传统配色.uic"), scheme, 130, ""},
        {"defineuser/indi/uparam.dat", parameters, parameters.size() - 20, parameters.substr(0, 8 + 2 * 86)},
        {U8(u8"data/group/自选/自选.blk"), favourites, favourites.size() - 2, favourites.substr(0, 84 + 8),
         true},
        {U8(u8"data/group/自定义/我的组合A.blk"), group, group.size() - 1, group.substr(0, 84 + 4), true},
        {"defineuser/indi/uindi.dat", "", 0, ""},  // written by the formula engine below
    };
    const std::string formulaFile = "defineuser/indi/uindi.dat";

    struct Row {
        Damage damage;
        const char* name;
    } rows[] = {{Damage::CutShort, "cut short"},
                {Damage::RandomBytes, "random bytes"},
                {Damage::Emptied, "emptied"},
                {Damage::Unreadable, "unreadable"},
                {Damage::ReadOnlyFolder, "read-only folder"}};
    const bool damaging[] = {true, true, true, true, false};
    for (size_t r = 0; r < std::size(rows); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        keepFolder = false;
        PrepareFolder();
        keepFolder = true;
        withoutFileOverride = true;
        const fs::path folder = Folder();
        auto path = [&](const std::string& relative) { return (folder / relative).string(); };

        // The seasoned folder, then the damage.
        ASSERT_TRUE(WriteFormulas(folder, {"MYF1", "MYF2"}));
        std::map<std::string, std::string> before;  // relative -> the bytes the program meets
        for (const UserFile& f : files) {
            const std::string sound =
                f.relative == formulaFile ? testsupport::ReadBytes(path(f.relative)) : f.sound;
            // Cut inside MYF2's record, MYF1 whole.
            const size_t cutTo = f.relative == formulaFile ? sound.size() - 4000 : f.cutTo;
            std::string bytes = sound;
            if (row.damage == Damage::CutShort) bytes = sound.substr(0, cutTo);
            if (row.damage == Damage::RandomBytes) bytes = RandomBytes(300 + f.relative.size(), 7);
            if (row.damage == Damage::Emptied) bytes.clear();
            testsupport::WriteBytes(path(f.relative), bytes);
            before[f.relative] = bytes;
        }
        std::vector<fs::path> locked;
        for (const UserFile& f : files) {
            if (row.damage == Damage::Unreadable) fs::permissions(path(f.relative), fs::perms::none);
            if (row.damage == Damage::ReadOnlyFolder)
                locked.push_back(fs::path(path(f.relative)).parent_path());
        }
        locked.push_back(folder / "defineuser" / "drawtool");
        fs::create_directories(locked.back());
        if (row.damage == Damage::ReadOnlyFolder)
            for (const fs::path& p : locked)
                fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
        // The files the messages are to name, as the user sees them in the file system.
        std::vector<std::string> named;
        for (const UserFile& f : files)
            if (damaging[r] && !(row.damage == Damage::Emptied && f.emptyIsSound))
                named.push_back(path(f.relative));

        // Every message about the user's files shown now, answered as a person does.
        std::string said;
        int boxes = 0;
        auto answerBoxes = [&](int firstWaitMs) {
            Window box;
            for (int wait = firstWaitMs;; wait = 3000) {
                if (!WaitFor(
                        [&] {
                            for (const std::string& words :
                                 {U8(u8"已损坏"), U8(u8"无法读取"), U8(u8"无法写入")})
                                if ((box = MessageBox(words))) return true;
                            return false;
                        },
                        wait))
                    return;
                for (const Window& c : Children(box))
                    if (c.cls == "Static") said += c.caption + "\n";
                Idle();
                Png(box, "user_files_" + std::to_string(r) + "_" + std::to_string(++boxes));
                ClickCentre(Child(box, "Button", 1));
                const std::string handle = box.handle;
                WaitFor([&] {
                    for (const Window& w : Windows())
                        if (w.handle == handle && w.visible) return false;
                    return true;
                });
            }
        };

        // Before the login: the settings and the colour scheme; after it, the rest.
        ASSERT_TRUE(StartProgram());
        Window dialog;
        ASSERT_TRUE(WaitFor(
            [&] {
                return bool(dialog = LoginDialog()) || MessageBox(U8(u8"已损坏")) ||
                       MessageBox(U8(u8"无法读取"));
            },
            60000));
        answerBoxes(damaging[r] ? 10000 : 0);
        // (On GTK the demonstration page signs in by itself, maybe before the dialog is seen.)
        ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()) || MainFrame(); }, 60000));
        if (dialog) {
            ASSERT_TRUE(SignInOnPage(dialog));
        }
        ASSERT_TRUE(WaitFor([&] { return bool(MainFrame()); }, 60000));
        answerBoxes(damaging[r] ? 20000 : 2000);
        ASSERT_TRUE(Idle());

        // What was whole of a file cut short is in it now, before the program writes more.
        if (row.damage == Damage::CutShort) {
            for (const UserFile& f : files) {
                if (f.relative == formulaFile || f.whole.empty()) continue;
                const std::string now = testsupport::ReadBytes(path(f.relative));
                EXPECT_EQ(now.substr(0, f.whole.size()), f.whole) << f.relative;
            }
        }

        // The first row's drawings, met as its K-line opens.
        Window view = QuoteTableView();
        ASSERT_TRUE(view);
        GridPage page;
        ASSERT_TRUE(TablePageShown(view, &page));
        ASSERT_FALSE(page.rows.empty());
        const std::string code = page.rows[0].code;
        const long stock = (code[0] == '6' ? 0 : 1000000) + std::atol(code.c_str());
        const std::string drawings = "defineuser/drawtool/" + std::to_string(stock) + "_1.dat";
        std::string drawingBytes = Drawings(3);
        if (row.damage == Damage::CutShort) drawingBytes.resize(50);
        if (row.damage == Damage::RandomBytes) drawingBytes = RandomBytes(40, 3);
        if (row.damage == Damage::Emptied) drawingBytes.clear();
        testsupport::WriteBytes(path(drawings), drawingBytes);
        if (row.damage == Damage::Unreadable) fs::permissions(path(drawings), fs::perms::none);
        if (damaging[r]) named.push_back(path(drawings));
        ASSERT_TRUE(OpenFirstRowCharts(view));
        Key(keys::F5);
        ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(U8(u8"日线")) != std::string::npos; }));
        answerBoxes(damaging[r] ? 20000 : 2000);

        // Each damaged file is named with the copy kept of it, the copy whole.
        for (const std::string& file : named) {
            EXPECT_NE(said.find(file), std::string::npos) << file << "\nsaid:\n" << said;
            EXPECT_NE(said.find(file + ".bak"), std::string::npos) << file << "\nsaid:\n" << said;
        }
        if (damaging[r]) {
            for (const UserFile& f : files) {
                if (row.damage == Damage::Emptied && f.emptyIsSound) continue;
                if (row.damage == Damage::Unreadable)
                    fs::permissions(path(f.relative) + ".bak", fs::perms::owner_read);
                EXPECT_EQ(testsupport::ReadBytes(path(f.relative) + ".bak"), before[f.relative])
                    << f.relative;
            }
        } else {
            EXPECT_EQ(said.find(U8(u8"已损坏")), std::string::npos) << said;
        }
        if (row.damage == Damage::CutShort) {
            EXPECT_EQ(testsupport::ReadBytes(path(drawings)), Drawings(2));
        }
        Png(MainFrame(), std::string("user_files_kline_") + std::to_string(r));

        // The user's next changes: the stock added to the favourites, a formula.
        KeyDown(0x12);  // Alt
        Key('Z');
        KeyUp(0x12);
        ASSERT_TRUE(Idle());
        if (row.damage != Damage::ReadOnlyFolder) {
            ASSERT_TRUE(WriteFormula("FNEW", "NN:CLOSE*3;", "user_files_editor"));
        } else {
            answerBoxes(20000);
            const std::string favouritesFile = path(U8(u8"data/group/自选/自选.blk"));
            EXPECT_NE(said.find(favouritesFile + U8(u8" 无法写入")), std::string::npos) << said;
        }

        // A normal exit saves the settings; in a folder that cannot be written the exit says so.
        if (row.damage == Damage::ReadOnlyFolder) {
            ASSERT_TRUE(AskToExit());
            Window exit;
            ASSERT_TRUE(WaitFor([&] { return bool(exit = Child(ExitPrompt(), "Button", 1)); }));
            ClickCentre(exit);
            answerBoxes(20000);
            EXPECT_NE(said.find(path("config_sys.ini") + U8(u8" 无法写入")), std::string::npos) << said;
        }
        ASSERT_TRUE(ExitProgram()) << "the program did not end cleanly";
        for (const fs::path& p : locked) fs::permissions(p, fs::perms::owner_all);

        const std::string sysNow = testsupport::ReadBytes(path("config_sys.ini"));
        const std::string favouritesNow = testsupport::ReadBytes(path(U8(u8"data/group/自选/自选.blk")));
        if (row.damage == Damage::ReadOnlyFolder) {
            // Nothing was replaced.
            for (const UserFile& f : files)
                EXPECT_EQ(testsupport::ReadBytes(path(f.relative)), before[f.relative]) << f.relative;
            continue;
        }
        // The settings of this session are in a whole file; a cut one kept its whole lines.
        EXPECT_NE(sysNow.find("MulStockChartCount="), std::string::npos) << sysNow;
        EXPECT_NE(sysNow.find("isNewFundMoney="), std::string::npos) << sysNow;
        if (row.damage == Damage::CutShort) {
            EXPECT_NE(sysNow.find("MulStockChartCount=16"), std::string::npos) << sysNow;
        }
        // The favourites: the stock added, behind the whole ids of a cut file.
        std::vector<uint32_t> ids = IdsOf(favouritesNow);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back(), static_cast<uint32_t>(stock));
        ids.pop_back();
        const std::vector<uint32_t> wholeIds = row.damage == Damage::CutShort
                                                   ? std::vector<uint32_t>{known[0], known[1]}
                                                   : std::vector<uint32_t>{};
        EXPECT_EQ(ids, wholeIds);
        // The formulas: the new one, beside MYF1 of the cut file.
        const std::vector<std::string> formulas = row.damage == Damage::CutShort
                                                      ? std::vector<std::string>{"FNEW", "MYF1"}
                                                      : std::vector<std::string>{"FNEW"};
        EXPECT_EQ(FormulasIn(folder), formulas);
    }
}

}  // namespace acceptance
