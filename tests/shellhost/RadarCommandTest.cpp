// The child view's radar commands and the user-alert editor, against radars that record the
// calls they get (and the resource module current at each call).
#include "ChildViewFixture.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarDialogs.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"

#include "platform/afx/CmdTarget.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Resources.h"

#include <string>
#include <vector>

namespace shelltest {
namespace {

std::vector<std::string> g_calls;

// Notes a call, marked "!" when "sweepview.dll" was not the resource module at the time.
void Note(const std::string& call) {
    const bool ours = AfxGetResourceHandle() == platform::ui::ResourceLibrary("sweepview.dll");
    g_calls.push_back(ours ? call : call + "!");
}

class LogDlg : public CRadarDlg {
public:
    LogDlg(const char* who) : CRadarDlg(""), m_who(who) {}
    void NotifySwitch(int nOff) override { Note(m_who + "Notify" + std::to_string(nOff)); }
    void ShowList() override {}

private:
    std::string m_who;
};

class LogRadar : public CRadar {
public:
    LogRadar() { m_pRadarDlg = new LogDlg("R."); }
    void SendData() override { Note("R.Send"); }
    void RemoveData() override { Note("R.Remove"); }
    void SetCondition() override { Note("R.SetCondition"); }
    void ShowRadarDlg() override { Note("R.Show"); }
};

class LogUserRadar : public CUserRadar {
public:
    LogUserRadar() { m_pRadarDlg = new LogDlg("U."); }
    void SendData() override { Note("U.Send"); }
    void RemoveData() override { Note("U.Remove"); }
    void UpdateCondition() override { Note("U.Update"); }
    void ShowRadarDlg() override { Note("U.Show"); }
};

class RadarCommandTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 400, 300}));
        g_MypRadar = &radar;
        g_MypUserRadar = &user;
        g_calls.clear();
        // The test's own resource module, to see it restored.
        mine = platform::ui::ResourceLibrary("radartest.dll");
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(mine);
    }
    void TearDown() override {
        AfxSetResourceHandle(previous);
        g_MypRadar = nullptr;
        g_MypUserRadar = nullptr;
        ChildViewFixture::TearDown();
    }

    // Answers message boxes with `answer`, recording them.
    platform::ui::ScopedMessageBoxResponder Boxes(int answer) {
        boxes.clear();
        return platform::ui::ScopedMessageBoxResponder(
            [this, answer](const platform::ui::MessageBoxInfo& info) {
                boxes.push_back(info);
                return answer;
            });
    }

    LogRadar radar;
    LogUserRadar user;
    HINSTANCE mine = nullptr;
    HINSTANCE previous = nullptr;
    std::vector<platform::ui::MessageBoxInfo> boxes;
};

constexpr const char* kRadarQuestion = "市场雷达没有打开,你是否打开？";
constexpr const char* kUserQuestion = "条件预警没有打开,你是否打开？";

TEST_F(RadarCommandTest, CommandsCallTheRadarsInOrder) {
    enum Dialog { NoDialog, DialogOk, DialogCancel };
    struct Case {
        UINT command;
        int on;  // the flag of the radar the command is about, before
        Dialog dialog;
        int answer;  // to the question, when it is asked (0: it must not be)
        std::vector<std::string> calls;
        int onAfter;
        const char* question;
    };
    const Case cases[] = {
        {33032, 1, NoDialog, 0, {"R.Notify1", "R.Remove"}, 0, nullptr},
        {33032, 0, NoDialog, 0, {"R.Notify0", "R.Send"}, 1, nullptr},
        {33033, 1, DialogCancel, 0, {}, 1, nullptr},
        {33033, 1, DialogOk, 0, {"R.SetCondition", "R.Send"}, 1, nullptr},
        {33033, 0, DialogOk, IDOK, {"R.Notify0", "R.SetCondition", "R.Send"}, 1, kRadarQuestion},
        {33033, 0, DialogOk, IDCANCEL, {}, 0, kRadarQuestion},
        {33034, 1, NoDialog, 0, {"R.Show", "R.Show"}, 1, nullptr},
        {33034, 0, NoDialog, IDOK, {"R.Show", "R.Show", "R.Send"}, 1, kRadarQuestion},
        {33034, 0, NoDialog, IDCANCEL, {"R.Show"}, 0, kRadarQuestion},
        {33035, 1, NoDialog, 0, {"U.Notify1", "U.Remove"}, 0, nullptr},
        {33035, 0, NoDialog, 0, {"U.Notify0", "U.Update", "U.Send"}, 1, nullptr},
        {33036, 0, DialogCancel, 0, {}, 0, nullptr},
        {33036, 1, DialogOk, 0, {"U.Update", "U.Send"}, 1, nullptr},
        {33036, 0, DialogOk, IDOK, {"U.Notify0", "U.Update", "U.Send"}, 1, kUserQuestion},
        {33036, 0, DialogOk, IDCANCEL, {}, 0, kUserQuestion},
        {33037, 1, NoDialog, 0, {"U.Show"}, 1, nullptr},
        {33037, 0, NoDialog, IDOK, {"U.Notify0", "U.Show", "U.Update", "U.Send"}, 1, kUserQuestion},
        {33037, 0, NoDialog, IDCANCEL, {}, 0, kUserQuestion},
    };
    for (const Case& c : cases) {
        const bool aboutUser = c.command >= 33035;
        int& flag = aboutUser ? user.m_bOn : radar.m_bOn;
        flag = c.on;
        g_calls.clear();
        auto responder = Boxes(c.answer ? c.answer : IDOK);
        HINSTANCE duringDialog = nullptr;
        {
            ModalAnswer dialog(c.dialog == DialogOk,
                               [&](CDialog*) { duringDialog = AfxGetResourceHandle(); });
            view->OnRadar(c.command);
            EXPECT_EQ(dialog.Answered(), c.dialog == NoDialog ? 0 : 1) << c.command;
        }
        const std::string what =
            std::to_string(c.command) + " on=" + std::to_string(c.on) + " answer=" + std::to_string(c.answer);
        EXPECT_EQ(g_calls, c.calls) << what;
        EXPECT_EQ(flag, c.onAfter) << what;
        if (c.question) {
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(boxes[0].text, c.question);
            EXPECT_EQ(boxes[0].caption, "");
            EXPECT_EQ(boxes[0].type & (MB_TYPEMASK | MB_ICONMASK),
                      static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        } else {
            EXPECT_TRUE(boxes.empty()) << what;
        }
        if (c.dialog != NoDialog) {
            EXPECT_EQ(duringDialog, platform::ui::ResourceLibrary("sweepview.dll"))
                << "the dialog's resources";
        }
        EXPECT_EQ(AfxGetResourceHandle(), mine) << "restored after " << what;
    }
}

TEST_F(RadarCommandTest, TheConditionListsEditsStayOnlyWhenTheAlertIsOnOrSwitchedOn) {
    UserRadarCondition kept;
    kept.lStockID = 600000;
    kept.nKind = 1;
    kept.nBits = 0x1;
    kept.fValue[0] = 14.5f;
    for (int answer : {IDCANCEL, IDOK}) {
        user.m_bOn = 0;
        user.m_arrCondition = {kept};
        g_calls.clear();
        auto responder = Boxes(answer);
        // The person removes the only condition and confirms the list.
        ModalAnswer dialog(true, [](CDialog* d) {
            if (auto* list = dynamic_cast<CUserRadarSetDialog*>(d)) list->DeleteLine(0);
        });
        view->OnRadar(appstate::kCmdUserRadarSettings);
        ASSERT_EQ(dialog.Answered(), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(user.m_bOn, answer == IDOK ? 1 : 0);
        EXPECT_EQ(user.m_arrCondition.size(), answer == IDOK ? 0u : 1u)
            << "a refused question leaves the conditions as they were";
    }
}

TEST_F(RadarCommandTest, CommandUpdatesCheckTheSwitches) {
    struct Case {
        UINT id;
        int radarOn, userOn, check;
    };
    const Case cases[] = {{33032, 1, 0, 1}, {33032, 0, 1, 0}, {33035, 0, 1, 1}, {33035, 1, 0, 0}};
    for (const Case& c : cases) {
        radar.m_bOn = c.radarOn;
        user.m_bOn = c.userOn;
        CCmdUI ui;
        ui.m_nID = c.id;
        ui.m_nCheck = -1;
        view->OnUpdateRadar(&ui);
        EXPECT_EQ(ui.m_nCheck, c.check) << c.id;
    }
}

// Sets the editor's controls: switches (1 on, 0 off, -1 as they are), threshold texts
// (nullptr: as they are) and the kind.
struct EditorInput {
    int switches[6] = {-1, -1, -1, -1, -1, -1};
    const char* values[4] = {nullptr, nullptr, nullptr, nullptr};
    int kind = -1;
};

void Fill(CDialog* dialog, const EditorInput& in) {
    for (int i = 0; i < 6; ++i) {
        if (in.switches[i] >= 0)
            dialog->CheckDlgButton(static_cast<int>(sweepview::kIdSwitchFirst) + i,
                                   static_cast<UINT>(in.switches[i]));
    }
    for (int i = 0; i < 4; ++i) {
        if (in.values[i])
            dialog->SetDlgItemText(static_cast<int>(sweepview::kIdThresholdFirst) + i, in.values[i]);
    }
    if (in.kind >= 0)
        dialog->GetDlgItem(sweepview::kIdKind)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(in.kind));
}

TEST_F(RadarCommandTest, SetUserRadarPresetsTheEditorAndReplacesTheRecord) {
    user.m_bOn = 1;
    UserRadarCondition old;
    old.lStockID = 1000001;
    old.nKind = 2;
    old.nBits = 0x1 | 0x100 | 0x10000;
    old.fValue[0] = 10.5f;
    old.fValue[1] = 7;  // its bit is clear: not shown
    old.fValue[2] = 3;
    old.fValue[3] = 9;
    user.m_arrCondition = {UserRadarCondition{}, old};
    user.m_arrCondition[0].lStockID = 1399001;

    CUserRadarUpdataDialog* seen = nullptr;
    int presetSwitch[6] = {};
    float presetValue[4] = {};
    int presetKind = -1;
    CString kindText;
    EditorInput in;
    in.switches[0] = 0;  // upper price off
    in.switches[1] = 1;  // lower price on, threshold 0: stays clear
    in.values[1] = "0";
    in.values[2] = "4.5";  // the third threshold changes
    in.switches[3] = 1;
    in.values[3] = "6";
    in.kind = 2;
    {
        ModalAnswer answer(true, [&](CDialog* dialog) {
            seen = dynamic_cast<CUserRadarUpdataDialog*>(dialog);
            if (!seen) return;
            std::copy(std::begin(seen->m_bSwitch), std::end(seen->m_bSwitch), presetSwitch);
            std::copy(std::begin(seen->m_fValue), std::end(seen->m_fValue), presetValue);
            presetKind = seen->m_nKind;
            seen->GetDlgItem(sweepview::kIdKind)->GetWindowText(kindText);
            EXPECT_EQ(AfxGetResourceHandle(), platform::ui::ResourceLibrary("sweepview.dll"));
            Fill(dialog, in);
        });
        view->SetUserRadar(1000001);
        ASSERT_EQ(answer.Answered(), 1);
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(std::vector<int>(presetSwitch, presetSwitch + 6), (std::vector<int>{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(std::vector<float>(presetValue, presetValue + 4), (std::vector<float>{10.5f, 0, 3, 0}));
    EXPECT_EQ(presetKind, 1);
    EXPECT_EQ(kindText, sweepview::kConditionKinds[1]);

    ASSERT_EQ(user.m_arrCondition.size(), 2u);
    const UserRadarCondition& now = user.m_arrCondition[1];
    EXPECT_EQ(now.lStockID, 1000001);
    EXPECT_EQ(now.nBits, 0x100 | 0x1000 | 0x10000);
    EXPECT_EQ(now.fValue[2], 4.5f);
    EXPECT_EQ(now.fValue[3], 6.0f);
    EXPECT_EQ(now.fValue[0], 10.5f) << "a threshold whose bit is clear keeps its old value";
    EXPECT_EQ(now.nKind, 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"U.Update", "U.Send"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AfxGetResourceHandle(), mine);
    float upper = -1, lower = -1;
    EXPECT_EQ(user.GetUpDownPric(1000001, &upper, &lower), 0) << "neither price bit is set now";
    EXPECT_EQ(upper, 0.0f);
    EXPECT_EQ(lower, 0.0f);
}

TEST_F(RadarCommandTest, SetUserRadarAppendsAndAsksWhenTheAlertIsOff) {
    struct Case {
        int answer;  // to the question
        bool appended;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {IDCANCEL, false, {}},
        {IDOK, true, {"U.Notify0", "U.Update", "U.Send"}},
    };
    for (const Case& c : cases) {
        user.m_bOn = 0;
        user.m_arrCondition.clear();
        g_calls.clear();
        auto responder = Boxes(c.answer);
        EditorInput in;
        in.switches[0] = 1;
        in.values[0] = "12.5";
        in.switches[1] = 1;
        in.values[1] = "8";
        in.switches[2] = 1;  // threshold left at 0
        in.switches[5] = 1;  // a plain bit
        in.kind = 0;
        ModalAnswer answer(true, [&](CDialog* dialog) { Fill(dialog, in); });
        view->SetUserRadar(600000);
        ASSERT_EQ(answer.Answered(), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kUserQuestion);
        EXPECT_EQ(g_calls, c.calls) << c.answer;
        EXPECT_EQ(user.m_bOn, c.appended ? 1 : 0);
        ASSERT_EQ(user.m_arrCondition.size(), c.appended ? 1u : 0u);
        if (c.appended) {
            const UserRadarCondition& r = user.m_arrCondition[0];
            EXPECT_EQ(r.lStockID, 600000);
            EXPECT_EQ(r.nBits, 0x1 | 0x10 | 0x100000);
            EXPECT_EQ(r.fValue[0], 12.5f);
            EXPECT_EQ(r.fValue[1], 8.0f);
            EXPECT_EQ(r.fValue[2], 0.0f);
            EXPECT_EQ(r.nKind, 1);
            float upper = 0, lower = 0;
            EXPECT_NE(user.GetUpDownPric(600000, &upper, &lower), 0);
            EXPECT_EQ(upper, 12.5f);
            EXPECT_EQ(lower, 8.0f);
        }
        EXPECT_EQ(AfxGetResourceHandle(), mine);
    }
}

TEST_F(RadarCommandTest, CancellingTheEditorChangesNothing) {
    user.m_bOn = 0;
    UserRadarCondition kept;
    kept.lStockID = 1000001;
    kept.nKind = 1;
    kept.nBits = 0x1;
    kept.fValue[0] = 5;
    user.m_arrCondition = {kept};
    auto responder = Boxes(IDOK);
    EditorInput in;
    in.switches[0] = 0;
    ModalAnswer answer(false, [&](CDialog* dialog) { Fill(dialog, in); });
    view->SetUserRadar(1000001);
    ASSERT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(user.m_bOn, 0);
    ASSERT_EQ(user.m_arrCondition.size(), 1u);
    EXPECT_EQ(user.m_arrCondition[0].nBits, 0x1);
    EXPECT_EQ(AfxGetResourceHandle(), mine);
}

}  // namespace
}  // namespace shelltest
