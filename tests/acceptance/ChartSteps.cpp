// Steps a person takes on a stock's charts that more than one scenario takes: opening the stock by
// typing its code, the intraday chart's overlays, a system indicator's parameters and a condition
// alert, with the few questions they stand on (a window by its caption, a question answered, the
// bottom bar). Each step is driven by a person's input only and waits for what a person would see.

#include "tests/acceptance/Harness.h"

#include <string>
#include <vector>

namespace acceptance {

namespace {

// Control ids of the radar library's windows and dialogs.
constexpr int kRadarStripId = 9;           // the radar strip of the bottom bar
constexpr int kAlertListButtonId = 3;      // the bottom bar's 条件预警 button
constexpr int kAlertFirstSwitchId = 1001;  // the alert editor's switches: 股价高于, ...
constexpr int kAlertFirstValueId = 1011;   // and their thresholds

constexpr int kOkButtonId = 1;  // 确定 / 确认 of a dialog

// The indicator parameters' dialogs.
constexpr int kParameterRowsId = 1011;   // the list of parameters
constexpr int kParameterEditId = 1007;   // 修改(E) under it
constexpr int kParameterValueId = 1011;  // the 修改参数 box's current value

bool ContainsText(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

Window Acceptance::Captioned(const std::string& caption) {
    for (const Window& w : Windows())
        if (w.visible && w.caption == caption) return w;
    return {};
}

bool Acceptance::AnswerOk(const std::string& text) {
    Window box;
    if (!WaitFor([&] { return bool(box = MessageBox(text)); })) return false;
    ClickCentre(Child(box, "Button", kOkButtonId));
    return WaitFor([&] { return !MessageBox(text); });
}

Window Acceptance::BottomBar() {
    for (const Window& bar : StatusBars())
        if (Child(bar, "*", kRadarStripId)) return bar;
    return {};
}

bool Acceptance::TableInFront() {
    const Window table = QuoteTableView();
    if (!table || !TablePageShown(table)) return false;
    Click(table, 400, 300);
    return Idle();
}

bool Acceptance::OpenByTyping(const std::string& code, const std::string& name) {
    Type(code);
    if (!WaitFor([&] { return bool(SearchBar()); })) return false;
    Key(keys::Enter);
    return WaitFor([&] { return ContainsText(DrawnJoined(ChildView()), name + U8(u8"  分时")); });
}

std::vector<std::string> Acceptance::IntradayOverlays() {
    // The title line: the stock's name ending in "分时 ", the volume legend, the limit prices,
    // the levels of a condition alert, then each overlay's name.
    const std::vector<DrawnText> texts = Drawn(ChildView());
    const std::string head = U8(u8"分时 ");
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i].text;
        if (t.size() < head.size() || t.compare(t.size() - head.size(), head.size(), head) != 0) continue;
        std::vector<std::string> names;
        for (size_t j = i + 1; j < texts.size() && texts[j].y == texts[i].y; ++j) {
            std::string name = texts[j].text;
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name == U8(u8"成") || name == U8(u8"交") || name == U8(u8"量") ||
                name.rfind(U8(u8"涨停:"), 0) == 0 || name.rfind(U8(u8"跌停:"), 0) == 0 ||
                name.rfind(U8(u8"上破价 "), 0) == 0 || name.rfind(U8(u8"下破价 "), 0) == 0)
                continue;
            names.push_back(name);
        }
        return names;
    }
    return {};
}

bool Acceptance::ChooseOverlayItem(const std::string& item) {
    const Window view = ChildView();
    RightClick(view, view.rect.Width() / 5, view.rect.Height() / 4);
    return ChooseMenuItem(U8(u8"叠加股票")) && ChooseMenuItem(item) && MenusClosed();
}

Window Acceptance::ChangeIndicatorParameter(const Window& view, const std::string& title,
                                            const std::string& name, const std::string& value) {
    // The pane right-clicked below its title: 当前指标 → 调整指标参数.
    DrawnText drawnTitle;
    for (const DrawnText& t : Drawn(view))
        if (t.text == title && drawnTitle.text.empty()) drawnTitle = t;
    int x = 0, y = 0;
    if (!ClientPointOf(view, drawnTitle, x, y)) {
        ADD_FAILURE() << "the chart drew no pane titled " << title;
        return {};
    }
    RightClick(view, x + 10, y + 40);
    if (!ChooseMenuItem(U8(u8"当前指标")) || !ChooseMenuItem(U8(u8"调整指标参数"))) return {};
    Window list, rows;
    const bool listed = WaitFor([&] {
        for (const Window& w : Windows()) {
            if (!w.visible || !w.parent.empty()) continue;
            if (Window l = Child(w, "SysListView32", kParameterRowsId)) {
                list = w;
                rows = l;
                return true;
            }
        }
        return false;
    });
    if (!listed) {
        ADD_FAILURE() << "调整指标参数 showed no list of parameters";
        return {};
    }
    // The parameter's row, then 修改(E): the value typed over the box's current one, 确认.
    DrawnText row;
    if (!WaitFor([&] {
            for (const DrawnText& t : Drawn(rows))
                if (t.text == name) row = t;
            return !row.text.empty();
        })) {
        ADD_FAILURE() << "no parameter " << name << " in " << DrawnJoined(rows);
        return {};
    }
    if (!ClientPointOf(rows, row, x, y)) return {};
    Click(rows, x + 4, y + 4);
    if (!Idle()) return {};
    ClickCentre(Child(list, "Button", kParameterEditId));
    Window box;
    if (!WaitFor([&] { return bool(box = TopLevel(U8(u8"修改参数"))) && box.visible; })) {
        ADD_FAILURE() << "修改(E) showed no 修改参数 box";
        return {};
    }
    const Window edit = Child(box, "Edit", kParameterValueId);
    if (!edit) return {};
    ClickCentre(edit);
    Key(keys::End);
    for (int i = 0; i < 6; ++i) Key(keys::Back);
    Type(value);
    if (!WaitFor([&] { return Child(box, "Edit", kParameterValueId).caption == value; })) {
        ADD_FAILURE() << "the 修改参数 box did not take " << value;
        return {};
    }
    ClickCentre(Child(box, "Button", kOkButtonId));
    if (!WaitFor([&] { return !TopLevel(U8(u8"修改参数")); })) return {};
    return list;
}

bool Acceptance::ConfirmIndicatorParameters(const Window& list) {
    Window confirm;
    if (!WaitFor([&] { return bool(confirm = Child(list, "Button", kOkButtonId)); })) return false;
    ClickCentre(confirm);
    return WaitFor([&] {
        for (const Window& w : Windows())
            if (w.handle == list.handle && w.visible) return false;
        return true;
    });
}

bool Acceptance::SetPriceAboveAlert(const std::string& caption, const std::string& price,
                                    const std::string& png) {
    const Window chart = ChildView();
    RightClick(chart, chart.rect.Width() / 3, chart.rect.Height() / 3);
    if (!ChooseMenuItem(U8(u8"设置条件预警"))) return false;
    Window editor;
    if (!WaitFor([&] { return bool(editor = TopLevel(U8(u8"条件预警 "))); })) {
        ADD_FAILURE() << "设置条件预警 showed no alert editor";
        return false;
    }
    EXPECT_EQ(editor.caption, caption) << "the editor names the stock";
    const Window above = Child(editor, "Button", kAlertFirstSwitchId);
    const Window value = Child(editor, "Edit", kAlertFirstValueId);
    if (!above || !value) {
        ADD_FAILURE() << "the alert editor has no 股价高于 switch or threshold";
        return false;
    }
    Click(above, 6, above.rect.Height() / 2);
    ClickCentre(value);
    Key(keys::End);
    for (int i = 0; i < 8; ++i) Key(keys::Back);
    Type(price);
    if (!WaitFor([&] { return Child(editor, "Edit", kAlertFirstValueId).caption == price; })) {
        ADD_FAILURE() << "the alert editor did not take " << price;
        return false;
    }
    Png(editor, png);
    ClickCentre(Child(editor, "Button", kOkButtonId));
    return true;
}

Window Acceptance::ShowAlertList() {
    const Window bar = BottomBar();
    const Window button = bar ? Child(bar, "*", kAlertListButtonId) : Window{};
    if (!button) {
        ADD_FAILURE() << "the bottom bar has no 条件预警 button";
        return {};
    }
    ClickCentre(button);
    Window list;
    WaitFor([&] { return bool(list = Captioned(U8(u8"条件预警"))); });
    return list;
}

}  // namespace acceptance
