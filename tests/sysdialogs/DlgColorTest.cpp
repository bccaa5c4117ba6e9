// The colour page: the scheme box and slot list it starts with, highlighting by slot, swatch
// clicks, the colour chooser, typed scheme names and what applying writes.
#include "tests/sysdialogs/SettingsFixture.h"

#include "src/appstate/INIOperater.h"
#include "src/appstate/UiColor.h"

#include "platform/controls/CommonDialog.h"

#include <cstring>

namespace {

using settingstest::Native;
namespace hl = settingstest::hl;

class DlgColorTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        g_MyGetDefaultUiColor(m_palette);
    }
    CDlgColor& Page() { return m_dlg->m_pageColor; }
    static void WriteScheme(const char* name, DWORD fill) {
        std::string bytes(kUiColorFileBytes, '\0');
        for (int i = 0; i < kUiColorSlots; ++i) std::memcpy(&bytes[i * 4], &fill, 4);
        testsupport::WriteBytes(Native(SchemeFolder() + name + ".uic"), bytes);
    }
    std::vector<std::string> SchemeNames() {
        std::vector<std::string> out;
        for (int i = 0; i < Page().m_wndScheme.GetCount(); ++i) {
            CString text;
            Page().m_wndScheme.GetLBText(i, text);
            out.emplace_back(text.GetString());
        }
        return out;
    }
    void SelectSlot(int slot) {
        Page().m_wndSlots.SetCurSel(slot);
        Page().OnSlotChanged();
    }
    void TypeScheme(const char* name) {
        Page().m_wndScheme.SetWindowText(name);
        Page().OnSchemeKillFocus();
    }
    static CString RecordedScheme() {
        return CINIOperater(CString(g_MyExePath) + "config_custom.ini")
            .GetString("用户自定义", "配色方案", "<none>");
    }
    DWORD m_palette[kUiColorSlots] = {};
};

TEST_F(DlgColorTest, StartsWithCaptionsAndSchemeFilesTheCustomSchemeFirst) {
    WriteScheme("夜色", 0x010203);
    WriteScheme("自定义配色", 0x111111);
    std::strcpy(g_MyUIStyle, "夜色");
    OpenDialog();
    ASSERT_EQ(Page().m_wndSlots.GetCount(), CDlgColor::kCaptionedSlots);
    CString text;
    Page().m_wndSlots.GetText(28, text);
    EXPECT_STREQ(text, "大单");
    EXPECT_EQ(Page().m_wndSlots.GetCurSel(), 0);
    EXPECT_EQ(SchemeNames(), (std::vector<std::string>{"自定义配色", "夜色"}));
    EXPECT_EQ(Page().m_wndScheme.GetCurSel(), 1);
    EXPECT_EQ(Page().m_dwColors[0], 0x010203u);
    EXPECT_EQ(Page().m_nMarked, -1) << "no swatch has the scheme's colour";
    for (int i = 0; i < sysdialogs::kColorButtons; ++i)
        EXPECT_EQ(Page().m_btnColors[i].m_color, m_palette[i]);
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("colour_page")));
}

TEST_F(DlgColorTest, ChoosingASlotHighlightsTheFirstSwatchOfItsColour) {
    OpenDialog();
    struct Case {
        DWORD colour;
        int marked;
    };
    // The default palette's own colours mark their first swatch; a colour not in it marks none.
    int firstOf7 = 0;
    while (m_palette[firstOf7] != m_palette[7]) ++firstOf7;
    const Case cases[] = {{m_palette[0], 0}, {m_palette[7], firstOf7}, {0x123457, -1}};
    for (const Case& c : cases) {
        Page().m_dwColors[4] = c.colour;
        SelectSlot(4);
        EXPECT_EQ(Page().m_nMarked, c.marked) << std::hex << c.colour;
        for (int i = 0; i < sysdialogs::kColorButtons; ++i)
            EXPECT_EQ(Page().m_btnColors[i].m_bMarked, i == c.marked ? 1 : 0);
    }
}

TEST_F(DlgColorTest, SwatchClickSetsTheSlotAndMarksThePageChanged) {
    OpenDialog();
    SelectSlot(3);
    const int marked = Page().m_nMarked;
    ASSERT_GE(marked, 0);
    Page().OnColorButton(marked);
    EXPECT_FALSE(Page().m_bChanged) << "the highlighted swatch changes nothing";
    const int other = marked == 10 ? 11 : 10;
    ::SendMessage(Page().m_btnColors[other].GetSafeHwnd(), BM_CLICK, 0, 0);
    hl::PumpPending();
    EXPECT_EQ(Page().m_dwColors[3], m_palette[other]);
    EXPECT_TRUE(Page().m_bChanged);
    EXPECT_TRUE(Page().IsModified());
    EXPECT_EQ(Page().m_nMarked, other);
    EXPECT_EQ(Page().m_btnColors[marked].m_bMarked, 0);
}

TEST_F(DlgColorTest, OtherColourAsksTheChooserWithTheSlotColourAndTakesItsAnswer) {
    OpenDialog();
    SelectSlot(2);
    const DWORD before = Page().m_dwColors[2];
    std::optional<platform::ui::CommonDialogReply> reply = platform::ui::CommonDialogReply{true, {}};
    platform::ui::ScopedCommonDialogResponder responder(
        [&](const platform::ui::CommonDialogRequest&) { return reply; });
    platform::ui::TakeCommonDialogLog();
    Page().OnOtherColor();
    EXPECT_EQ(Page().m_dwColors[2], before) << "cancelled";
    EXPECT_FALSE(Page().m_bChanged);
    reply = platform::ui::CommonDialogReply{false, {{}, 0, RGB(1, 2, 3)}};
    Page().OnOtherColor();
    EXPECT_EQ(Page().m_dwColors[2], RGB(1, 2, 3));
    EXPECT_TRUE(Page().m_bChanged);
    const auto log = platform::ui::TakeCommonDialogLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, platform::ui::CommonDialogRequest::Kind::Color);
    EXPECT_EQ(log[0].color, before);
}

TEST_F(DlgColorTest, TypedNamesBecomeSchemesOnlyWhenSafeAndAreCutOnACharacter) {
    WriteScheme("夜色", 0x000000);
    OpenDialog();
    TypeScheme("夜色");
    EXPECT_EQ(Page().m_dwColors[1], 0u) << "an existing name loads its file";
    EXPECT_FALSE(Page().m_bChanged);

    TypeScheme("晨光");
    EXPECT_EQ(Page().m_wndScheme.GetCurSel(), 2);
    EXPECT_STREQ(Page().m_strScheme, "晨光");
    EXPECT_EQ(0, std::memcmp(Page().m_dwColors, m_palette, kDefaultUiColors * sizeof(DWORD)));
    EXPECT_TRUE(Page().m_bChanged);

    for (const char* unsafe : {"..", "a\\b", "c/d", "e\tf"}) {
        TypeScheme(unsafe);
        EXPECT_EQ(Page().m_wndScheme.GetCount(), 3) << unsafe;
        EXPECT_STREQ(Page().m_strScheme, "晨光") << unsafe;
    }
    // "x" and 20 two-byte characters: 41 bytes, cut to "x" and 15 characters.
    std::string longName = "x";
    for (int i = 0; i < 20; ++i) longName += "色";
    TypeScheme(longName.c_str());
    EXPECT_EQ(std::string(Page().m_strScheme.GetString()), longName.substr(0, 31));
}

TEST_F(DlgColorTest, ApplyRecordsTheNameAndWritesTheFileOnlyWhenChanged) {
    WriteScheme("夜色", 0x000000);
    std::strcpy(g_MyUIStyle, "夜色");
    OpenDialog();
    Page().OnApplySetging();
    EXPECT_STREQ(RecordedScheme(), "夜色");
    EXPECT_EQ(g_MyUiColor[0], 0u);
    EXPECT_EQ(testsupport::ReadBytes(Native(SchemeFolder() + "夜色.uic")),
              std::string(kUiColorFileBytes, '\0'));

    TypeScheme("晨光");
    SelectSlot(0);
    Page().OnColorButton(5);
    Page().OnApplySetging();
    EXPECT_STREQ(g_MyUIStyle, "晨光");
    EXPECT_STREQ(RecordedScheme(), "晨光");
    EXPECT_EQ(g_MyUiColor[0], m_palette[5]);
    const std::string file = testsupport::ReadBytes(Native(SchemeFolder() + "晨光.uic"));
    ASSERT_EQ(file.size(), static_cast<size_t>(kUiColorFileBytes));
    DWORD first = 0;
    std::memcpy(&first, file.data(), 4);
    EXPECT_EQ(first, m_palette[5]);
}

// The dialog as a person meets it: the pages take clicks (the scheme box drops its list and
// takes a choice, "其它颜色" asks the colour chooser), and 确定 and 取消 sit below the sheet,
// clear of its frame.
TEST_F(DlgColorTest, ThePagesTakeClicksAndTheButtonsSitBelowTheSheet) {
    WriteScheme("夜色", 0x000000);
    OpenDialog();
    CDlgColor& page = m_dlg->m_pageColor;
    ASSERT_TRUE(page.IsWindowEnabled());

    CRect sheet;
    m_dlg->m_sheet.GetWindowRect(&sheet);
    for (UINT id : {static_cast<UINT>(IDOK), sysdialogs::IDC_SYSCONFIG_CANCEL}) {
        CRect button;
        m_dlg->GetDlgItem(id)->GetWindowRect(&button);
        EXPECT_GE(button.top, sheet.bottom + 4) << id;
        CRect client;
        m_dlg->GetClientRect(&client);
        m_dlg->ClientToScreen(&client);
        EXPECT_LE(button.bottom, client.bottom - 4) << id;
    }
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("system_parameters")));

    // The scheme box: a click on its arrow drops the list, where an entry is chosen.
    CRect box;
    page.m_wndScheme.GetClientRect(&box);
    hl::ClickClient(page.m_wndScheme.m_hWnd, POINT{box.right - 6, box.Height() / 2});
    hl::PumpPending();
    ASSERT_TRUE(page.m_wndScheme.GetDroppedState());
    EXPECT_TRUE(hl::SaveWindowPngWithPopups(m_dlg->GetSafeHwnd(), settingstest::PngPath("scheme_list")));
    const int night = page.m_wndScheme.FindStringExact(-1, "夜色");
    ASSERT_GE(night, 0);
    // The arrow keys walk the open list, Enter takes the entry.
    for (int i = page.m_wndScheme.GetCurSel(); i < night; ++i) hl::PressKey(VK_DOWN);
    hl::PressKey(VK_RETURN);
    hl::PumpPending();
    EXPECT_FALSE(page.m_wndScheme.GetDroppedState());
    EXPECT_EQ(page.m_wndScheme.GetCurSel(), night);

    // "其它颜色" asks the chooser with the selected slot's colour.
    page.m_wndSlots.SetCurSel(2);
    platform::ui::ScopedCommonDialogResponder responder(
        [](const platform::ui::CommonDialogRequest&) -> std::optional<platform::ui::CommonDialogReply> {
            return platform::ui::CommonDialogReply{false, {{}, 0, RGB(1, 2, 3)}};
        });
    platform::ui::TakeCommonDialogLog();
    hl::ClickClient(page.m_btnOther.m_hWnd, POINT{8, 6});
    hl::PumpPending();
    const auto log = platform::ui::TakeCommonDialogLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::ui::CommonDialogRequest::Kind::Color);
    EXPECT_EQ(page.m_dwColors[2], RGB(1, 2, 3));
}

}  // namespace
