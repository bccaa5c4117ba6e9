#pragma once
// The neighbours the K-line controller calls that are built elsewhere, as the controller sees
// them: the main quote page it may stand in, the K-line panel view hosting it, the interval
// statistics dialog, the indicator choice dialog and the tooltip windows. Each is set by its
// owner (null: absent) or, for the dialogs and tooltips, installed process-wide.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <memory>

class CHisQuotes;
class CWnd;
struct MSG;

// The main quote page (its flags, layout and linkage), reached from the controller either as
// the page hosting it (pointer moves, double clicks, split-bar drops, pane counts, the interval
// menu) or as the page above its panel view (the three layout buttons).
class IHisQuotesPage {
public:
    virtual ~IHisQuotesPage() = default;
    // Detaches (1) or re-attaches (0) the page's chip-distribution panel while panes are rebuilt.
    virtual void ChaneHisWndNum(int detach) = 0;
    virtual void OnSizeChange() = 0;
    // The bar under the pointer (drawn position) and the value at its height.
    virtual void CostMouseMove(int pos, float value) = 0;
    // Typed text for the page ("05" switches it back to the quote list).
    virtual int Input(CString text) = 0;
    // The chart-size flags: large chart 0/2, middle chart 0/1, vertical large chart 0/2.
    virtual int get_flag_of_large_chart() = 0;
    virtual void set_flag_of_large_char(int flag) = 0;
    virtual int get_flag_of_mid_chart() = 0;
    virtual void set_flag_of_mid_char(int flag) = 0;
    virtual int get_flag_of_large_chart_vert() = 0;
    virtual void set_flag_of_large_char_vert(int flag) = 0;
    // Lays the page out over its client rectangle and asks for its data again.
    virtual void Resize(int width, int height) = 0;
    virtual CRect GetClientRect() = 0;
    virtual void RequestDataOnResize() = 0;
};

// The K-line panel view hosting the controller, as far as the controller calls it.
class IHisQuotesPanel {
public:
    virtual ~IHisQuotesPanel() = default;
    // Writes the panes of the shown indicator template back (after a split-bar drop).
    virtual void SaveModelToIni() = 0;
    // Writes the view's cell back to the layout file it was loaded from, at once: what the person
    // chose for a chart inside a layout (its kind, an indicator, the price mode) is kept then,
    // not only when the layout page goes.
    virtual void KeepLayout() = 0;
    // The two axis tips of the view: 0 the value tip right of the chart, 1 the date tip.
    virtual void HideAxisTip(int which) = 0;
    // The caption of an information-mine record (list 0 history items, 1 diary records).
    virtual CString GetMineCaption(int list, int kind, int index) = 0;
};

// The information bar (g_MypMainInfoBar) as the chart's mine marks drive it.
class IHisMineBar {
public:
    virtual ~IHisMineBar() = default;
    // Takes the panel view's information-mine data (its mine object).
    virtual void TakeMineData(IHisQuotesPanel* panel) = 0;
    virtual bool IsOpen() = 0;
    virtual void HiLightItem(int list, int kind, int index) = 0;
};

// The interval statistics dialog: everything it receives before it runs modally.
struct HisStatRequest {
    CHisQuotes* chart = nullptr;
    short first = 0;
    short last = 0;
    CString mode;     // "前复权", "后复权" or "不复权"
    CString name;     // the stock's name, at most 21 characters
    CString caption;  // "%s 区间统计(%s)"
};

class IHisStatDialog {
public:
    virtual ~IHisStatDialog() = default;
    virtual void DoModal(const HisStatRequest& request) = 0;
};

// The indicator choice dialog, run modally without a parent over one kind of indicator (2 trade
// systems, 3 colour K-lines); true and the chosen name on OK.
class IHisIndicatorChooser {
public:
    virtual ~IHisIndicatorChooser() = default;
    virtual bool Choose(int kind, CString& name) = 0;
};

// One tooltip window of the controller: a tool per id over the host window whose text and area
// change while the pointer moves (an empty area hides it).
class IHisToolTip {
public:
    virtual ~IHisToolTip() = default;
    virtual bool HasWindow() = 0;
    // Creates the window on parent (always tip, no prefix), 500 px wide at most, auto-pop 30 s,
    // active, with one tool of empty text over rc.
    virtual void Create(CWnd* parent, const CRect& rc, UINT toolId) = 0;
    virtual void UpdateTipText(const CString& text, CWnd* parent, UINT toolId) = 0;
    virtual void SetToolRect(CWnd* parent, UINT toolId, const CRect& rc) = 0;
    virtual void RelayEvent(MSG* msg) = 0;
};

namespace periodchart {

// The tooltip the controller makes for each of its three tools: the owner-drawn tooltip
// (CToolTipCtrlEx) unless a test installs another maker.
using ToolTipMaker = std::function<std::unique_ptr<IHisToolTip>()>;
void SetToolTipMaker(ToolTipMaker maker);
std::unique_ptr<IHisToolTip> MakeToolTip();

}  // namespace periodchart
