// The formula manager: the four tree fills and the reveal over a registry fixture, the button
// states, and the new, update, delete, export and import paths with scripted dialogs, message
// boxes and file choices on the headless display; a picture of the dialog.
#include "src/formulakit/FormulaDialog.h"
#include "src/formulakit/FormulaManagerDialog.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "src/appstate/FilePaths.h"

#include "platform/controls/CommonDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/core/FileFind.h"

#include "tests/formulakit/FormulaDlgHarness.h"
#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

CIndicator* ManagedFormula(const char* name, const char* desc, short type, short group, BYTE system,
                           int editable = 1, const char* password = "") {
    CIndicator* ind = formulatest::NewIndicator(name, {{"A", "C"}}, type);
    ind->m_strDesc = desc;
    ind->m_SubType = group;
    ind->m_SysIndex = system;
    ind->m_IsEditable = editable;
    ind->m_strPassword = password;
    ind->m_bPassword = *password ? 1 : 0;
    ind->m_strSource = "A:C;";
    return ind;
}

class FormulaManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        formulatest::InstallTokenizer();
        testsupport::InstallSkinImages();
        platform::ui::TakeMessageBoxLog();
        formulatest::StartWithoutUserFormulas();
        for (CIndicator* ind : {
                 ManagedFormula("MACD", "平滑", 0, 1, 1),
                 ManagedFormula("KDJ", "随机", 0, 2, 0, 1, "k"),
                 ManagedFormula("HIDE", "隐藏", 0, 1, 1, 0),
                 ManagedFormula("ODD", "组外", 0, 12, 0),
                 ManagedFormula("NODESC", "", 0, 8, 0),
                 ManagedFormula("SEL", "条件", 1, 21, 1),
                 ManagedFormula("SELU", "用户条件", 1, 25, 0),
                 ManagedFormula("TSA", "系统甲", 2, 0, 1),
                 ManagedFormula("TSB", "系统乙", 2, 0, 1, 1, "t"),
                 ManagedFormula("CDL", "五彩", 3, 0, 0),
             })
            g_MyAddIndicator(ind);
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        platform::ui::SetCommonDialogResponder(nullptr);
        g_MyRemoveIndicators();
        hl::DestroyThreadWindows();
    }

    void Open() {
        ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
        dlg.ShowWindow(SW_SHOW);
    }
    void Dump(HTREEITEM item, int depth, std::vector<std::string>& out) const {
        for (; item; item = dlg.m_tree.GetNextSiblingItem(item)) {
            int image = -1, selected = -1;
            dlg.m_tree.GetItemImage(item, image, selected);
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += dlg.m_tree.GetItemText(item).GetString();
            line += " #" + std::to_string(image);
            if (image != selected) line += "/" + std::to_string(selected);
            if (CIndicator* ind = dlg.ItemIndicator(item))
                line += g_MyGetIndicator(ind->m_strName, ind->m_MainType) == ind ? " *" : " ?";
            out.push_back(line);
            Dump(dlg.m_tree.GetChildItem(item), depth + 1, out);
        }
    }
    std::vector<std::string> Tree() const {
        std::vector<std::string> out;
        Dump(dlg.m_tree.GetRootItem(), 0, out);
        return out;
    }
    HTREEITEM Find(HTREEITEM item, const std::string& prefix) const {
        for (; item; item = dlg.m_tree.GetNextSiblingItem(item)) {
            if (std::string(dlg.m_tree.GetItemText(item).GetString()).rfind(prefix, 0) == 0) return item;
            if (HTREEITEM found = Find(dlg.m_tree.GetChildItem(item), prefix)) return found;
        }
        return nullptr;
    }
    HTREEITEM Select(const std::string& prefix) {
        HTREEITEM item = Find(dlg.m_tree.GetRootItem(), prefix);
        EXPECT_NE(item, nullptr) << prefix;
        dlg.m_tree.SelectItem(item);
        hl::PumpPending();
        return item;
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& box : platform::ui::TakeMessageBoxLog()) out.push_back(box.text);
        return out;
    }
    static void AnswerBoxes(int answer) {
        platform::ui::SetMessageBoxResponder(
            [answer](const platform::ui::MessageBoxInfo&) { return answer; });
    }
    static void ChooseFile(const std::string& path) {
        platform::ui::SetCommonDialogResponder([path](const platform::ui::CommonDialogRequest&)
                                                   -> std::optional<platform::ui::CommonDialogReply> {
            platform::ui::CommonDialogReply reply;
            if (path.empty())
                reply.cancel = true;
            else
                reply.answer.paths = {path};
            return reply;
        });
    }

    CFormulaManagerDialog dlg;
};

TEST_F(FormulaManagerTest, FourFillsShowTheEditableFormulas) {
    Open();
    const std::string index = formulakit::kIndexFamilyGroupName;
    struct Case {
        int tab;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {0,
         {"技术指标 #0",
          "  大盘指标 #1",
          "  趋向指标 #1",
          "    MACD 平滑(系统) #2 *",
          "  反趋向指标 #1",
          "    KDJ 随机(用户) #4 *",
          "  能量指标 #1",
          "  量价指标 #1",
          "  压力支撑 #1",
          "  特色指标 #1",
          "  " + index + " #1",
          "  自定指标 #1",
          "    NODESC (用户) #3 *",
          "条件选股 #0",
          "  指标选股 #1",
          "  财务选股 #1",
          "    SEL 条件(系统) #2 *",
          "  行情选股 #1",
          "  K 线选股 #1",
          "  综合选股 #1",
          "  自定选股 #1",
          "    SELU 用户条件(用户) #3 *",
          "交易系统 #0",
          "  TSA 系统甲(系统) #2 *",
          "  TSB 系统乙(系统) #4 *",
          "五彩K线 #0",
          "  CDL 五彩(用户) #3 *"}},
        {1,
         {"技术指标 #0", "  KDJ 随机(用户) #4 *", "  MACD 平滑(系统) #2 *", "  NODESC (用户) #3 *",
          "  ODD 组外(用户) #3 *", "条件选股 #0", "  SEL 条件(系统) #2 *", "  SELU 用户条件(用户) #3 *",
          "交易系统 #0", "  TSA 系统甲(系统) #2 *", "  TSB 系统乙(系统) #4 *", "五彩K线 #0",
          "  CDL 五彩(用户) #3 *"}},
        {2,
         {"技术指标 #0",
          "  大盘指标 #1",
          "  趋向指标 #1",
          "    MACD 平滑(系统) #2 *",
          "  反趋向指标 #1",
          "  能量指标 #1",
          "  量价指标 #1",
          "  压力支撑 #1",
          "  特色指标 #1",
          "  " + index + " #1",
          "  自定指标 #1",
          "条件选股 #0",
          "  指标选股 #1",
          "  财务选股 #1",
          "    SEL 条件(系统) #2 *",
          "  行情选股 #1",
          "  K 线选股 #1",
          "  综合选股 #1",
          "  自定选股 #1",
          "交易系统 #0",
          "  TSA 系统甲(系统) #2 *",
          "  TSB 系统乙(系统) #4 *",
          "五彩K线 #0"}},
        {3,
         {"技术指标 #0",
          "  大盘指标 #1",
          "  趋向指标 #1",
          "  反趋向指标 #1",
          "    KDJ 随机(用户) #4 *",
          "  能量指标 #1",
          "  量价指标 #1",
          "  压力支撑 #1",
          "  特色指标 #1",
          "  " + index + " #1",
          "  自定指标 #1",
          "    NODESC (用户) #3 *",
          "条件选股 #0",
          "  指标选股 #1",
          "  财务选股 #1",
          "  行情选股 #1",
          "  K 线选股 #1",
          "  综合选股 #1",
          "  自定选股 #1",
          "    SELU 用户条件(用户) #3 *",
          "交易系统 #0",
          "五彩K线 #0",
          "  CDL 五彩(用户) #3 *"}},
    };
    EXPECT_EQ(dlg.m_tab.GetItemCount(), 4);
    EXPECT_EQ(dlg.m_imageList.GetImageCount(), 5);
    EXPECT_FALSE(dlg.m_btnUpdate.IsWindowEnabled());
    EXPECT_FALSE(dlg.m_btnDelete.IsWindowEnabled());
    // At start: the group tree with its first root open.
    EXPECT_EQ(Tree(), cases[0].tree);
    EXPECT_TRUE(dlg.m_tree.GetItemState(dlg.m_tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    Select("KDJ");
    hl::PumpPending(200);
    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("formula_manager")));
    for (const Case& c : cases) {
        dlg.m_tab.SetCurSel(c.tab);
        dlg.OnSelchangeTab(nullptr, nullptr);
        EXPECT_EQ(Tree(), c.tree) << "tab " << c.tab;
        // The tab change opens the technical root.
        EXPECT_EQ(dlg.m_tree.GetFirstVisibleItem(), dlg.m_tree.GetRootItem());
    }
}

TEST_F(FormulaManagerTest, RevealOpensTheTypeAndGroup) {
    Open();
    struct Case {
        short type;
        short group;
        const char* first;  // the first visible item afterwards
        const char* opened;
    } const cases[] = {
        {1, 25, "自定选股", "自定选股"},
        {0, 8, "自定指标", "自定指标"},
        {2, -1, "交易系统", "交易系统"},
        {0, 30, "技术指标", "技术指标"},  // no such group: the root
    };
    for (const Case& c : cases) {
        dlg.FullFormulaCurTab(c.type, c.group);
        HTREEITEM opened = Find(dlg.m_tree.GetRootItem(), c.opened);
        EXPECT_TRUE(dlg.m_tree.GetItemState(opened, TVIS_EXPANDED) & TVIS_EXPANDED) << c.opened;
        // The revealed node is in view: at the top when the tree is long enough to scroll there.
        HTREEITEM first = dlg.m_tree.GetFirstVisibleItem();
        ASSERT_NE(first, nullptr);
        CRect client, row;
        dlg.m_tree.GetClientRect(&client);
        ASSERT_TRUE(dlg.m_tree.GetItemRect(Find(dlg.m_tree.GetRootItem(), c.first), &row, FALSE)) << c.first;
        EXPECT_GE(row.top, 0);
        EXPECT_LE(row.bottom, client.bottom);
        EXPECT_EQ(dlg.m_tree.GetSelectedItem(), nullptr);
    }
}

TEST_F(FormulaManagerTest, SelectionDecidesUpdateAndDelete) {
    Open();
    dlg.FullFormulaCurTab(0, 1);
    struct Case {
        const char* item;
        bool update;
        bool remove;
    } const cases[] = {
        {"MACD", true, false},      {"KDJ", true, true},  {"趋向指标", false, false},
        {"技术指标", false, false}, {"TSA", true, false}, {"SELU", true, true},
    };
    for (const Case& c : cases) {
        Select(c.item);
        EXPECT_EQ(dlg.m_btnUpdate.IsWindowEnabled() != FALSE, c.update) << c.item;
        EXPECT_EQ(dlg.m_btnDelete.IsWindowEnabled() != FALSE, c.remove) << c.item;
    }
}

TEST_F(FormulaManagerTest, NewTakesTypeAndGroupFromTheSelection) {
    Open();
    struct Case {
        const char* select;  // null: nothing selected
        const char* caption;
        int groupShown;
        const char* name;  // typed and accepted, or null to cancel
        short type;
        short group;
    } const cases[] = {
        {nullptr, nullptr, 0, nullptr, 0, 0},
        {"交易系统", "指标公式编辑器", 7, nullptr, 0, 7},  // every root stands for group 7 of type 0
        // The condition root too: the formula written there is a technical indicator of the
        // brand's group, and the tree shows it there.
        {"条件选股", "指标公式编辑器", 7, "ROOTNEW", 0, 7},
        {"自定选股", "条件选股编辑器", 5, "NEWSEL", 1, 25},
        {"MACD", "指标公式编辑器", 1, "NEWTEC", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select ? c.select : "nothing");
        dlg.m_tree.SelectItem(nullptr);
        if (c.select) {
            dlg.FullFormulaCurTab(c.type, c.group);
            Select(c.select);
        }
        AnswerBoxes(IDOK);
        std::string caption;
        int groupShown = -2;
        std::vector<std::string> groupsOffered;
        formuladlg::Script script({
            [&] {
                CWnd* editor = CWnd::FromHandle(formuladlg::OpenDialogWith(CFormulaDialog::IDC_OK));
                auto* form = dynamic_cast<CFormulaDialog*>(editor);
                if (!form || !form->Editor()) return false;
                CString text;
                form->GetWindowText(text);
                caption = text.GetString();
                groupShown = static_cast<int>(::SendDlgItemMessage(form->m_hWnd, 1054, CB_GETCURSEL, 0, 0));
                groupsOffered.clear();
                const int groups =
                    static_cast<int>(::SendDlgItemMessage(form->m_hWnd, 1054, CB_GETCOUNT, 0, 0));
                for (int i = 0; i < groups; ++i) {
                    char text[64] = {};
                    ::SendDlgItemMessage(form->m_hWnd, 1054, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(text));
                    groupsOffered.emplace_back(text);
                }
                if (!c.name) {
                    formuladlg::Click(form->m_hWnd, IDCANCEL);
                    return true;
                }
                ::SetDlgItemText(form->m_hWnd, 1007, c.name);
                form->Editor()->ReplaceSelText("X:C;");
                formuladlg::Click(form->m_hWnd, 6002);
                return true;
            },
        });
        const size_t before = static_cast<size_t>(g_MyIndicatorArray.GetSize());
        if (!c.caption) {
            dlg.OnNew();
            EXPECT_EQ(Boxes(), std::vector<std::string>{"请在左边公式树中选定一个与新建公式类型相同的结点!"});
            continue;
        }
        dlg.OnNew();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(groupShown, c.groupShown);
        // The editor offers the groups of the type it writes, the one shown among them.
        const std::vector<std::string> technical = {"大盘指标", "趋向指标", "反趋向指标",
                                                    "能量指标", "量价指标", "压力支撑",
                                                    "特色指标", "品牌指数", "自定指标"};
        if (c.type == 0) {
            EXPECT_EQ(groupsOffered, technical);
        }
        if (!c.name) {
            EXPECT_EQ(static_cast<size_t>(g_MyIndicatorArray.GetSize()), before);
            continue;
        }
        CIndicator* added = g_MyGetIndicator(c.name, c.type);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->m_SubType, c.group);
        // The tree was rebuilt with the new formula in its group.
        HTREEITEM item = Find(dlg.m_tree.GetRootItem(), c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(dlg.ItemIndicator(item), added);
    }
}

TEST_F(FormulaManagerTest, UpdateAsksForThePasswordFirst) {
    Open();
    dlg.FullFormulaCurTab(0, 2);
    struct Case {
        const char* item;
        const char* typed;  // password typed, or null when none is asked
        bool editorOpens;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"KDJ", "x", false, {"密码错误!"}},
        {"KDJ", "k", true, {}},
        {"MACD", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + (c.typed ? c.typed : "-"));
        dlg.FullFormulaCurTab(0, -1);
        Select(c.item);
        AnswerBoxes(IDOK);
        bool editorOpened = false;
        std::string editedName;
        std::vector<std::function<bool()>> steps;
        if (c.typed) {
            steps.push_back([&] {
                HWND prompt = formuladlg::OpenDialogWith(1340);
                if (!prompt) return false;
                ::SetDlgItemText(prompt, 1340, c.typed);
                formuladlg::Click(prompt, IDOK);
                return true;
            });
        }
        steps.push_back([&] {
            auto* form = dynamic_cast<CFormulaDialog*>(
                CWnd::FromHandle(formuladlg::OpenDialogWith(CFormulaDialog::IDC_OK)));
            if (!form || !form->Editor())
                return !c.editorOpens && formuladlg::OpenDialogWith(1340) == nullptr;
            editorOpened = true;
            editedName = formuladlg::Text(form->m_hWnd, 1007);
            formuladlg::Click(form->m_hWnd, IDCANCEL);
            return true;
        });
        formuladlg::Script script(steps);
        dlg.OnUpdate();
        EXPECT_EQ(editorOpened, c.editorOpens);
        if (c.editorOpens) {
            EXPECT_EQ(editedName, c.item);
        }
        EXPECT_EQ(Boxes(), c.boxes);
    }
    // A double click on any formula takes the update path, whatever the button's state.
    Select("TSA");
    dlg.m_btnUpdate.EnableWindow(FALSE);
    bool opened = false;
    formuladlg::Script script({[&] {
        auto* form = dynamic_cast<CFormulaDialog*>(
            CWnd::FromHandle(formuladlg::OpenDialogWith(CFormulaDialog::IDC_OK)));
        if (!form || !form->Editor()) return false;
        opened = formuladlg::Text(form->m_hWnd, 1007) == "TSA";
        formuladlg::Click(form->m_hWnd, IDCANCEL);
        return true;
    }});
    dlg.OnDblclkIndicatorTree(nullptr, nullptr);
    for (int i = 0; i < 2000 && !script.Done(); ++i) hl::PumpPending(5);
    EXPECT_TRUE(opened);
}

TEST_F(FormulaManagerTest, DeleteRemovesOneFormulaAfterConfirmation) {
    Open();
    dlg.FullFormulaCurTab(1, 25);
    const std::vector<std::string> before = Tree();
    Select("SELU");
    AnswerBoxes(IDCANCEL);
    dlg.OnDelete();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"确定删除选择指标?"});
    EXPECT_NE(g_MyGetIndicator("SELU", 1), nullptr);
    EXPECT_EQ(Tree(), before);

    AnswerBoxes(IDOK);
    dlg.OnDelete();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"确定删除选择指标?"});
    EXPECT_EQ(g_MyGetIndicator("SELU", 1), nullptr);
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 9);
    std::vector<std::string> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), "    SELU 用户条件(用户) #3 *"));
    EXPECT_EQ(Tree(), expected);
    // A group node deletes nothing and asks nothing.
    Select("自定选股");
    dlg.OnDelete();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 9);
    // The delete reached the user file at once: a start now reads the others, not SELU.
    dlg.DestroyWindow();
    g_MyInitIndicator();
    EXPECT_EQ(g_MyGetIndicator("SELU", 1), nullptr);
    EXPECT_NE(g_MyGetIndicator("KDJ", 0), nullptr);
}

// A formula the editor accepts and a confirmed deletion are in the user file at once, not only
// after the program's exit.
TEST_F(FormulaManagerTest, ConfirmedChangesReachTheUserFileAtOnce) {
    const std::filesystem::path file = formulatest::Native(g_MyGetFilePath(FILE_UINDI));
    std::filesystem::remove(file);
    std::filesystem::create_directories(file.parent_path());
    g_MyInitIndicator();
    ASSERT_EQ(formulakit::GetUserFileState(), formulakit::UserFileState::Absent);
    g_MyAddIndicator(ManagedFormula("MACD", "平滑", 0, 1, 1));
    g_MyAddIndicator(ManagedFormula("GONE", "待删", 0, 1, 0));
    // The names the user file holds, read into an emptied registry (the last step of the test).
    auto fileNames = [&] {
        g_MyRemoveIndicators();
        formulakit::IndicatorFileOptions user;
        user.longSource = true;
        std::vector<std::string> names;
        if (formulakit::ReadIndicatorFile(g_MyGetFilePath(FILE_UINDI), user) !=
            formulakit::FileReadResult::Loaded)
            return names;
        for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i)
            names.emplace_back(g_MyIndicatorArray[i]->m_strName.GetString());
        return names;
    };
    Open();
    dlg.FullFormulaCurTab(0, 1);
    Select("MACD");
    formuladlg::Script script({
        [&] {
            auto* form = dynamic_cast<CFormulaDialog*>(
                CWnd::FromHandle(formuladlg::OpenDialogWith(CFormulaDialog::IDC_OK)));
            if (!form || !form->Editor()) return false;
            ::SetDlgItemText(form->m_hWnd, 1007, "NEWTEC");
            form->Editor()->ReplaceSelText("X:C;");
            formuladlg::Click(form->m_hWnd, 6002);
            return true;
        },
    });
    dlg.OnNew();
    ASSERT_NE(g_MyGetIndicator("NEWTEC", 0), nullptr);
    EXPECT_TRUE(std::filesystem::exists(file));
    dlg.FullFormulaCurTab(0, 1);
    Select("GONE");
    AnswerBoxes(IDOK);
    dlg.OnDelete();
    ASSERT_EQ(g_MyGetIndicator("GONE", 0), nullptr);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"NEWTEC"});
}

TEST_F(FormulaManagerTest, ExportedFormulaImportsBackOnce) {
    Open();
    const std::filesystem::path folder = testsupport::ProgramFolder() / "managed";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "selu.dat").string();
    AnswerBoxes(IDOK);

    // A group node cannot be exported.
    dlg.FullFormulaCurTab(1, 25);
    Select("自定选股");
    dlg.OnExportFormula();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"请选中可编辑的指标!"});

    Select("SELU");
    ChooseFile(file);
    dlg.OnExportFormula();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    const auto requests = platform::ui::TakeCommonDialogLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, platform::ui::CommonDialogRequest::Kind::Save);
    EXPECT_EQ(requests[0].initialFile, "SELU");
    EXPECT_EQ(requests[0].defaultExtension, "ind");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Success shows no message: the file is simply there.

    // The same name and type exists: refused with a message.
    dlg.OnImportFormula();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"SELU 在同类型指标中已存在!"});
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 10);

    g_MyRemoveIndicatorByPos("SELU", 1);
    g_MyAddIndicator(ManagedFormula("SELU", "另一类", 0, 8, 0));  // same name, other type
    dlg.OnImportFormula();
    EXPECT_TRUE(Boxes().empty());
    CIndicator* back = g_MyGetIndicator("SELU", 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->m_strDesc.GetString()), "用户条件");
    EXPECT_EQ(back->m_SubType, 25);
    EXPECT_EQ(back->m_IsEditable, 1);
    EXPECT_NE(Find(dlg.m_tree.GetRootItem(), "SELU 用户条件(用户)"), nullptr);

    // Files that are not exported formulas change nothing.
    testsupport::WriteBytes(folder / "bad.dat", "not a formula file at all");
    ChooseFile((folder / "bad.dat").string());
    dlg.OnImportFormula();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"非法指标文件,请检查指标文件!"});
    ChooseFile((folder / "missing.dat").string());
    dlg.OnImportFormula();
    EXPECT_EQ(Boxes().size(), 1u);
    // Cancelled choices do nothing.
    ChooseFile("");
    dlg.OnImportFormula();
    Select("SELU 用户条件");
    dlg.OnExportFormula();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 11);
    // The import reached the user file at once: a start now reads the imported formula.
    dlg.DestroyWindow();
    g_MyInitIndicator();
    ASSERT_NE(g_MyGetIndicator("SELU", 1), nullptr);
    EXPECT_EQ(std::string(g_MyGetIndicator("SELU", 1)->m_strDesc.GetString()), "用户条件");
}

// The import dialog lists what the export writes: a name typed without extension is saved with
// the default extension, and the import's first filter takes that extension (and the ".dat" of
// earlier files); both dialogs offer the same filters.
TEST_F(FormulaManagerTest, TheImportDialogListsWhatTheExportWrote) {
    Open();
    dlg.FullFormulaCurTab(1, 25);
    Select("SELU");
    const std::filesystem::path folder = testsupport::ProgramFolder() / "managed";
    std::filesystem::create_directories(folder);
    platform::ui::TakeCommonDialogLog();  // what earlier dialogs left
    ChooseFile((folder / "selu.ind").string());
    dlg.OnExportFormula();
    ChooseFile("");
    dlg.OnImportFormula();
    const auto requests = platform::ui::TakeCommonDialogLog();
    ASSERT_EQ(requests.size(), 2u);
    const auto& save = requests[0];
    const auto& open = requests[1];
    EXPECT_EQ(save.filter, open.filter);
    ASSERT_GE(open.filterIndex, 1);
    ASSERT_LE(open.filterIndex, static_cast<int>(open.filter.size()));
    const std::string patterns = open.filter[static_cast<size_t>(open.filterIndex - 1)].second;
    auto listed = [&patterns](const std::string& name) {
        size_t start = 0;
        while (start <= patterns.size()) {
            const size_t semi = patterns.find(';', start);
            const std::string one =
                patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            if (!one.empty() && platform::MatchesFindMask(name, one)) return true;
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        return false;
    };
    EXPECT_TRUE(listed("MACD." + save.defaultExtension)) << patterns;
    EXPECT_TRUE(listed("old.dat")) << patterns;
    EXPECT_FALSE(listed("notes.txt")) << patterns;
}

}  // namespace
