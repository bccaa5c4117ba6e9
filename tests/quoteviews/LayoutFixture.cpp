/*
 * Stands in for real chart panes so that layout tree tests can count and inspect what the tree
 * does. SetUp swaps FakeMaker in as the node chart maker; it fills units with FakePane objects,
 * which log calls in their own vectors and keep a static count of live instances. MakeOwner links
 * the tree to an owner window that forwards its size and painting to the tree. TearDown destroys
 * the tree first, then checks that count and restores the previous maker.
 */
#include "LayoutFixture.h"

#include "src/appstate/FilePaths.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace layouttest {

// Counts panes actually installed by FakeMaker, not calls to it; SetUp sets it back to zero.
int g_made = 0;

FakePane::FakePane(UINT c) : code(c) {
    ++s_alive;
}

FakePane::~FakePane() {
    --s_alive;
}

void FakePane::SetStockID(LONG id) {
    CPanelView::SetStockID(id);
    stocks.push_back(id);
}

void FakePane::layout_save(const char* file, const char* section) {
    // The value depends on the code, so a key read back tells which pane wrote it: code 6 stores
    // 60. layout_load yields -1 when the section has no such key.
    WritePrivateProfileString(section, "FAKE_KEY", std::to_string(code * 10).c_str(), file);
}

void FakePane::layout_load(const char* file, const char* section) {
    loadedKey = static_cast<int>(GetPrivateProfileInt(section, "FAKE_KEY", -1, file));
}

LRESULT FakePane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
    return CPanelView::WindowProc(message, wParam, lParam);
}

void FakePane::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kPaneColour);
    // The pane's code in the middle, so a picture shows which pane is where.
    const std::string text = "pane " + std::to_string(code);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// For a unit holding code 6, asking for 6 returns at once, 7 replaces the pane, and 0 or
// kNoPaneCode only removes it. A null unit is the one case that returns 0.
int FakeMaker(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code) {
    if (!unit) return 0;
    if (unit->view) {
        if (unit->chart_type == code) return 1;
        tree.DelNodeChart(unit);
    }
    if (code == 0 || code == kNoPaneCode) return 1;
    FakePane* pane = code == 1 ? new FakeTable : new FakePane(code);
    tree.InstallPane(unit, pane);
    // The stock is set before the data request, so a pane already knows its stock when RequestData
    // runs.
    pane->SetStockID(tree.stock_id);
    pane->RequestData();
    tree.SetUnitChart(unit, code);
    ++g_made;
    return 1;
}

void OwnerView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (tree) tree->Size(0, 0, cx, cy);
}

void OwnerView::OnPaint() {
    CPaintDC dc(this);
    if (tree) tree->Draw(&dc);
}

FakePane* Pane(const LAYOUT_UNIT* unit) {
    return unit ? dynamic_cast<FakePane*>(unit->view) : nullptr;
}

// A null child adds nothing, so a unit with one child is handled too. A root with leaf A on the
// left and a split of B and C on the right gives A, B, C.
std::vector<LAYOUT_UNIT*> Leaves(LAYOUT_UNIT* root) {
    std::vector<LAYOUT_UNIT*> out;
    if (!root) return out;
    if (!root->left && !root->right) return {root};
    for (LAYOUT_UNIT* child : {root->left, root->right}) {
        const auto sub = Leaves(child);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

std::string ReadIni(const std::string& file, const char* section, const char* key) {
    char value[128] = {};
    GetPrivateProfileString(section, key, "<none>", value, sizeof value, file.c_str());
    return value;
}

std::vector<std::string> SectionNames(const std::string& file) {
    char buffer[4096] = {};
    const DWORD n = GetPrivateProfileSectionNames(buffer, sizeof buffer, file.c_str());
    std::vector<std::string> out;
    // Names lie end to end, each closed by a NUL. For "A" and "BC" n is 5, and i goes 0, 2, 5.
    for (DWORD i = 0; i < n;) {
        const std::string name(buffer + i);
        if (name.empty()) break;
        out.push_back(name);
        i += static_cast<DWORD>(name.size()) + 1;
    }
    return out;
}

// Binary mode keeps line endings as stored; a file that can't be opened gives an empty string.
std::string FileBytes(const std::string& file) {
    std::ifstream in(platform::ToNativePath(file), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void LayoutFixture::SetUp() {
    PanelsFixture::SetUp();
    m_savedMaker = quoteviews::SetNodeChartMaker(FakeMaker);
    m_boxes = std::make_unique<platform::ui::ScopedMessageBoxResponder>(
        [](const platform::ui::MessageBoxInfo&) { return IDOK; });
    // Drops boxes logged before this test, so the first Boxes() call returns only its own.
    platform::ui::TakeMessageBoxLog();
    g_made = 0;
    tree = std::make_unique<CLayoutBiTree>();
    MakeSureDirectoryPathExists(g_MyGetFilePath(FILE_WORKSPACE_DIR));
    // A test sees the layouts it wrote itself: a layout an earlier test left is a name taken and
    // a shortcut used, which changes what the save dialog proposes and accepts.
    RemoveWorkspaces();
}

void LayoutFixture::TearDown() {
    // Must precede the s_alive check, since the panes die with the tree. The counter is static, so
    // a leaked pane would also upset later tests.
    tree.reset();
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
    EXPECT_EQ(FakePane::s_alive, 0) << "every pane is deleted with its tree";
    m_boxes.reset();
    quoteviews::SetNodeChartMaker(m_savedMaker);
    RemoveWorkspaces();
    PanelsFixture::TearDown();
}

void LayoutFixture::RemoveWorkspaces() {
    const std::filesystem::path folder =
        platform::ToNativePath(g_MyGetFilePath(FILE_WORKSPACE_DIR).GetString());
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry, ec);
}

void LayoutFixture::MakeOwner(int w, int h) {
    view->ShowWindow(SW_HIDE);
    // Both links are set before Create, so size messages sent during creation already reach the
    // tree.
    owner.tree = tree.get();
    tree->owner = &owner;
    ASSERT_TRUE(owner.Create(CRect(0, 0, w, h), &host, 77));
    owner.ModifyStyle(0, WS_CLIPCHILDREN);
    // Lays the tree out explicitly at w by h through OwnerView::OnSize.
    owner.SendMessage(WM_SIZE, 0, MAKELPARAM(w, h));
}

std::string LayoutFixture::WorkspacePath(const std::string& name) const {
    return std::string(g_MyGetFilePath(FILE_WORKSPACE_DIR)) + name + ".ws";
}

// The stream closes on return, so the text is on disk before the caller uses the path. An existing
// file is overwritten.
std::string LayoutFixture::WriteWorkspace(const std::string& name, const std::string& text) {
    const std::string path = WorkspacePath(name);
    std::ofstream out(platform::ToNativePath(path), std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

std::vector<std::string> LayoutFixture::Boxes() {
    std::vector<std::string> out;
    for (const auto& box : platform::ui::TakeMessageBoxLog()) out.push_back(box.text);
    return out;
}

}  // namespace layouttest
