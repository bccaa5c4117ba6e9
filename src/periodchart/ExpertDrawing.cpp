#include "src/periodchart/ExpertDrawing.h"

#include "src/stockdb/StockRecords.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace periodchart {

namespace {

using sketchpad::ToolKind;

// The swing points among bars first .. end - 1: a bar is one when its value outdoes every bar
// within reach on its left and is not outdone by any within reach on its right (a flat top
// counts once, at its first bar). higher: highs, else lows.
std::vector<int> Swings(const CHisDay* bars, int first, int end, int reach, bool higher) {
    auto value = [&](int i) { return higher ? bars[i].m_fHigh : bars[i].m_fLow; };
    auto beats = [&](float a, float b) { return higher ? a > b : a < b; };
    std::vector<int> out;
    for (int i = first + reach; i + reach < end; ++i) {
        const float v = value(i);
        if (v <= 0) continue;
        bool swing = true;
        for (int k = 1; k <= reach && swing; ++k) swing = beats(v, value(i - k)) && !beats(value(i + k), v);
        if (swing) out.push_back(i);
    }
    return out;
}

std::unique_ptr<CBoxTool> Tool(ToolKind kind, std::vector<sketchpad::ToolPoint> points, CString text = {}) {
    auto tool = std::make_unique<CBoxTool>(kind);
    tool->m_points = std::move(points);
    tool->m_strText = text;
    return tool;
}

// A level across the pane and its name and price at the left edge (the first bar shown).
void AddLevel(sketchpad::ToolList& out, const CHisDay* bars, int first, float price, const char* name,
              bool threeDecimals) {
    out.push_back(Tool(ToolKind::HorizontalLine, {{bars[first].m_lDate, price}}));
    CString text;
    text.Format(threeDecimals ? "%s %.3f" : "%s %.2f", name, price + (threeDecimals ? 0.00005f : 0.0005f));
    out.push_back(Tool(ToolKind::TextMark, {{bars[first].m_lDate, price}}, text));
}

}  // namespace

int SwingReach(int shown) {
    return std::clamp(shown / 10, 2, 8);
}

sketchpad::ToolList ExpertGuides(const CHisDay* bars, int first, int end, bool threeDecimals) {
    sketchpad::ToolList out;
    first = std::max(first, 0);
    if (!bars || end - first < 5) return out;
    const int reach = SwingReach(end - first);
    const std::vector<int> highs = Swings(bars, first, end, reach, true);
    const std::vector<int> lows = Swings(bars, first, end, reach, false);
    auto ray = [&](const std::vector<int>& swings, bool higher) {
        if (swings.size() < 2) return;
        const CHisDay& a = bars[swings[swings.size() - 2]];
        const CHisDay& b = bars[swings.back()];
        out.push_back(Tool(ToolKind::Ray, {{a.m_lDate, higher ? a.m_fHigh : a.m_fLow},
                                           {b.m_lDate, higher ? b.m_fHigh : b.m_fLow}}));
    };
    ray(highs, true);
    ray(lows, false);
    if (!highs.empty()) AddLevel(out, bars, first, bars[highs.back()].m_fHigh, "压力", threeDecimals);
    if (!lows.empty()) AddLevel(out, bars, first, bars[lows.back()].m_fLow, "支撑", threeDecimals);
    return out;
}

}  // namespace periodchart
