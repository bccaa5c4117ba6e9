// The workspace file of a layout tree: CLayoutBiTree::Load and CLayoutBiTree::Save.

#include "src/quoteviews/LayoutTree.h"
#include "src/quoteviews/WorkspaceFile.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/panelbase/PanelView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/SplitBar.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/UserFile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quoteviews;

namespace {

constexpr const char* kWorkspace = "WORKSPACE";
constexpr UINT kGjsBoardCode = 96;

std::string SectionName(int index) {
    return "UNIT" + std::to_string(index);
}

// The stock a precious-metals layout shows: an A share (any stock without the metals bit) known
// to the stock table gives way to the default contract.
LONG GjsStock(LONG id) {
    const CStock* stock = g_MyGetStock(id);
    if (stock && (stock->m_dwType & STOCK_GJS) == 0) return kGjsDefaultStock;
    return id;
}

// Whether the file is one of the user's layouts (the system's own layouts of definesys are
// the program's, not the user's).
bool IsUsersLayout(const char* path) {
    const CString folder = g_MyGetFilePath(FILE_WORKSPACE_DIR);
    return !folder.IsEmpty() && _strnicmp(path, folder, static_cast<size_t>(folder.GetLength())) == 0;
}

// The whole text of a small file; false when it cannot be read.
bool ReadWholeFile(const char* path, std::string& text) {
    FILE* file = platform::OpenCFile(path, "rb");
    if (!file) return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

int CLayoutBiTree::Load(const char* path) {
    if (!path) return 0;
    // A layout of the user is a user file: a damaged one is set aside and said, and the units
    // of its sound lines are what is loaded.
    if (IsUsersLayout(path)) platform::ReadUserProfile(path, appstate::kLayoutFileKind);
    // The file is read whole before the tree is emptied, so a failure leaves the tree whole.
    const std::optional<WorkspaceFile> file = ReadWorkspaceFile(path);
    if (!file) return 1;
    if (file->stocks) stock_id = *file->stocks;
    const int slots = static_cast<int>(file->units.size());
    std::vector<LAYOUT_UNIT*> units;
    try {
        units.assign(file->units.size(), nullptr);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    RemoveAll();

    const bool gjsMonitor = std::strstr(path, "gjs_Monitor") != nullptr;
    for (int i = 0; i < slots; ++i) {
        const WorkspaceUnit& spec = file->units[static_cast<size_t>(i)];
        if (!spec.present) continue;
        auto* unit = new LAYOUT_UNIT;
        units[static_cast<size_t>(i)] = unit;
        unit->chart_type = spec.chartType;
        unit->module_id = spec.moduleId;
        if (spec.Splits()) {
            // An inner unit holds no pane.
            auto* bar = new CSplitBar;
            bar->m_nDirection = spec.direction;
            bar->m_fRatio = spec.ratio;
            bar->m_pWnd = owner;
            unit->split_bar = bar;
            continue;
        }
        SetNodeChart(unit, unit->chart_type);
        if (unit->view) unit->view->set_runing_layout_flag(1);
        if (unit->chart_type == 0 || !unit->view) continue;
        const std::string section = SectionName(i);
        unit->view->layout_load(path, section.c_str());
        if (spec.stockText.empty()) continue;
        LONG id = std::atoi(spec.stockText.c_str());
        if (unit->chart_type == kGjsBoardCode) {
            if (id <= 0) continue;
            if (auto* board = dynamic_cast<CQuoteTableView*>(unit->view)) board->set_quotetable_nodeGjs();
        } else if (gjsMonitor) {
            id = GjsStock(id);
        }
        if (id > 0) {
            unit->view->SetStockID(id);
            unit->view->RequestData();
        }
    }

    // Link by heap numbering; a splitting unit short of a child gets an empty one.
    for (int i = 0; i < slots; ++i) {
        LAYOUT_UNIT* unit = units[static_cast<size_t>(i)];
        if (!unit || !unit->split_bar) continue;
        for (int side = 1; side <= 2; ++side) {
            const int childIndex = 2 * i + side;
            LAYOUT_UNIT* child = childIndex < slots ? units[static_cast<size_t>(childIndex)] : nullptr;
            if (!child) child = new LAYOUT_UNIT;
            child->parent = unit;
            (side == 1 ? unit->left : unit->right) = child;
        }
    }
    root = units[0] ? units[0] : new LAYOUT_UNIT;
    const CRect area = PaneArea();
    Size(area.left, area.top, area.right, area.bottom);
    RelinkChips();
    return 1;
}

int CLayoutBiTree::Save(const char* path, const char* shortcut) {
    if (!path) return 0;
    int unitCount = 0;
    int leaves = 0;
    Travel_PreOrder(root, unitCount, leaves);
    const int leafCount = unitCount / 2 + 1;
    if (leafCount > kMaxLayoutLeaves) {
        Warn("单元数量超过上限!");
        return 0;
    }
    // The sections are written into a scratch file of the program's own (the views write
    // their parts of it themselves; named as the atomic writer names its temporary files, so
    // that a kill leaves nothing the next start keeps), and its text goes to the layout through the user-file
    // writer: a failed save leaves the old file whole and is said, naming the layout.
    static std::atomic<unsigned> counter{0};
    CString temp;
    temp.Format("%sdefineuser\\tmp\\.layout.ws.%ld.%u.tmp", g_MyExePath, static_cast<long>(getpid()),
                counter.fetch_add(1));
    ::MakeSureDirectoryPathExists(temp);
    ::DeleteFile(temp);
    const bool written = WriteSections(temp, shortcut ? shortcut : "");
    std::string text;
    const bool read = written && ReadWholeFile(temp, text);
    ::DeleteFile(temp);
    if (!read) {
        if (!written) platform::SayUserFileNotWritten(path, GetLastError(), appstate::kLayoutFileKind);
        return 0;
    }
    return platform::WriteUserFile(path, text, appstate::kLayoutFileKind) ? 1 : 0;
}

bool CLayoutBiTree::WriteSections(const char* path, const char* shortcut) {
    int unitCount = 0;
    int leaves = 0;
    Travel_PreOrder(root, unitCount, leaves);
    const int leafCount = unitCount / 2 + 1;
    const int slots = (1 << leafCount) - 1;
    std::vector<LAYOUT_UNIT*> units(static_cast<size_t>(slots), nullptr);
    Travel_PreOrder(root, units.data(), 0);

    char number[32];
    bool ok = WritePrivateProfileString(kWorkspace, "UNITS", std::to_string(slots).c_str(), path);
    ok = ok && WritePrivateProfileString(kWorkspace, "SHORTCUT", shortcut, path);
    ok = ok && WritePrivateProfileString(kWorkspace, "Stocks", std::to_string(stock_id).c_str(), path);
    for (int i = 0; i < slots && ok; ++i) {
        LAYOUT_UNIT* unit = units[static_cast<size_t>(i)];
        if (!unit) continue;
        const std::string section = SectionName(i);
        const char* name = section.c_str();
        if (unit->split_bar) {
            ok = ok && WritePrivateProfileString(name, "SPLIT_HORIZ",
                                                 std::to_string(unit->split_bar->m_nDirection).c_str(), path);
            std::snprintf(number, sizeof(number), "%.4f", static_cast<double>(unit->split_bar->m_fRatio));
            ok = ok && WritePrivateProfileString(name, "SPLIT_RATIO", number, path);
        }
        ok = ok &&
             WritePrivateProfileString(name, "CHARTTYPE", std::to_string(unit->chart_type).c_str(), path);
        ok = ok && WritePrivateProfileString(name, "ModuleID", std::to_string(unit->module_id).c_str(), path);
        if (unit->chart_type != 0 && unit->view) {
            unit->view->layout_save(path, name);
            const LONG id = unit->view->GetStockID();
            if (id > 0)
                ok = ok && WritePrivateProfileString(name, "StockID", std::to_string(id).c_str(), path);
        }
    }
    return ok;
}
