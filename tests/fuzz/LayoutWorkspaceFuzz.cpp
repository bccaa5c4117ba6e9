// Layout workspace files (".ws", private-profile text) as a layout page reads them before it
// builds its tree: at most the slots the format allows, every unit under a parent that splits,
// split ratios inside 0..1, panes only on units that do not split.
//
// Input: the file's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/quoteviews/LayoutTree.h"
#include "src/quoteviews/WorkspaceFile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = CString(g_MyExePath) + "layout\\fuzz.ws";
    fuzz::WriteNativeFile(fuzz::Native(path), fuzz::Bytes(data, size));
    const auto file = quoteviews::ReadWorkspaceFile(path);
    if (!file) return 0;
    const auto& units = file->units;
    fuzz::Require(!units.empty() && units.size() <= static_cast<size_t>(quoteviews::kMaxLayoutSlots),
                  "a file gives at most the slots allowed");
    for (size_t i = 0; i < units.size(); ++i) {
        const quoteviews::WorkspaceUnit& unit = units[i];
        if (!unit.present) continue;
        if (i > 0) {
            const quoteviews::WorkspaceUnit& parent = units[(i - 1) / 2];
            fuzz::Require(parent.present && parent.Splits(), "every unit lies under a parent that splits");
        }
        if (unit.Splits())
            fuzz::Require(
                unit.ratio >= 0.0f && unit.ratio <= 1.0f && unit.chartType == 0 && unit.stockText.empty(),
                "a splitting unit has a ratio and no pane");
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    return {
        "[WORKSPACE]\r\nUNITS=7\r\nSHORTCUT=81\r\nStocks=600000\r\n"
        "[UNIT0]\r\nSPLIT_HORIZ=1\r\nSPLIT_RATIO=0.4000\r\nCHARTTYPE=0\r\nModuleID=1\r\n"
        "[UNIT1]\r\nCHARTTYPE=2\r\nModuleID=1\r\nStockID=600000\r\n"
        "[UNIT2]\r\nSPLIT_HORIZ=0\r\nSPLIT_RATIO=0.5000\r\nCHARTTYPE=0\r\nModuleID=2\r\n"
        "[UNIT5]\r\nCHARTTYPE=1\r\nModuleID=2\r\n[UNIT6]\r\nCHARTTYPE=96\r\nModuleID=3\r\nStockID="
        "4395001\r\n",
        "[WORKSPACE]\nUNITS=3\n[UNIT1]\nCHARTTYPE=2\n[UNIT0]\nCHARTTYPE=5\n",
        "[WORKSPACE]\nUNITS=1024\n[UNIT0]\nCHARTTYPE=1\n",
        "[WORKSPACE]\nUNITS=1023\n[UNIT0]\nSPLIT_HORIZ=1\nSPLIT_RATIO=nan\nCHARTTYPE=0\n[UNIT1]\nSPLIT_HORIZ="
        "0\n"
        "SPLIT_RATIO=1e9\nCHARTTYPE=0\n[UNIT3]\nCHARTTYPE=7\n[UNIT1022]\nCHARTTYPE=7\n",
    };
}
