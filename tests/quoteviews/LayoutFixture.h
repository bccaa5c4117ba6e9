#pragma once
// The layout tree's fixture: panes that record their calls and paint one colour, a pane maker
// over them (installed in place of the terminal's code -> class table), an owner page that lays
// the tree out and paints it, and the quote panels' child view and stock table.

#include "PanelsFixture.h"

#include "src/blocksets/GroupShowTarget.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/LayoutTree.h"

#include "platform/controls/MessageBox.h"

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

constexpr COLORREF kPaneColour = RGB(30, 90, 200);
constexpr UINT kNoPaneCode = 999;  // a code the maker makes no pane for

// A pane that records what the tree tells it, keeps one key of its own in the workspace file
// and fills its window with kPaneColour.
class FakePane : public CPanelView {
public:
    explicit FakePane(UINT code);
    ~FakePane() override;
    void RequestData() override { ++requests; }
    void RemoveData(int) override { ++removes; }
    void ProcData(int) override { ++procs; }
    void SetStockID(LONG id) override;
    void MouseWheel(UINT, short delta, CPoint) override { wheels.push_back(delta); }
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT code;
    int requests = 0;
    int removes = 0;
    int procs = 0;
    int loadedKey = -1;
    std::vector<LONG> stocks;
    std::vector<UINT> keys;  // WM_KEYDOWN codes
    std::vector<short> wheels;
    static inline int s_alive = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The market quote table pane (code 1): takes group selections.
class FakeTable : public FakePane, public CGroupShowTarget {
public:
    FakeTable() : FakePane(1) {}
    void OnSelNonSystemGroup(CString className, CString groupName, LONG stockId) override {
        groups.push_back(std::string(className) + "/" + std::string(groupName) + "/" +
                         std::to_string(stockId));
    }
    std::vector<std::string> groups;
};

// The maker the tests install: a FakeTable for code 1, a FakePane for other codes, nothing for
// 0 and kNoPaneCode; the same code twice changes nothing.
int FakeMaker(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code);
extern int g_made;

// The layout page stand-in: the tree's owner; its client area is the pane area unless a test
// installs the tree's pane_area.
class OwnerView : public CPanelView {
public:
    CLayoutBiTree* tree = nullptr;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

FakePane* Pane(const LAYOUT_UNIT* unit);
// The leaves, left to right (top to bottom) in pre-order.
std::vector<LAYOUT_UNIT*> Leaves(LAYOUT_UNIT* root);
std::string ReadIni(const std::string& file, const char* section, const char* key);
std::vector<std::string> SectionNames(const std::string& file);
std::string FileBytes(const std::string& file);

class LayoutFixture : public paneltest::PanelsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A tree owned by `owner` (a window of w x h in the host), laid out in its client area.
    void MakeOwner(int w = 800, int h = 600);
    // A workspace file in the test's workspace folder, written as given.
    std::string WriteWorkspace(const std::string& name, const std::string& text);
    std::string WorkspacePath(const std::string& name) const;
    // Message boxes shown since the last call (text, GBK).
    std::vector<std::string> Boxes();

    OwnerView owner;
    std::unique_ptr<CLayoutBiTree> tree;

private:
    // Empties the workspace folder (every test starts and ends with no layout file).
    static void RemoveWorkspaces();

    quoteviews::NodeChartMaker m_savedMaker = nullptr;
    std::unique_ptr<platform::ui::ScopedMessageBoxResponder> m_boxes;
};

}  // namespace layouttest
