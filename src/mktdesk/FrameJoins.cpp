/*
 * Makes the charts' drawing tool bar through a function stored in FrameParts, which the main frame
 * calls later while it builds its hidden parts.
 */
#include "src/mktdesk/FrameJoins.h"

#include "src/mktdesk/MainFrame.h"
#include "src/widgets/DrawToolBar.h"
#include "outside/sketchpad/ToolResources.h"

#include "platform/afx/Frame.h"
#include "platform/user/SysMetrics.h"

namespace mktdesk {

namespace {

constexpr unsigned int kDrawToolColumns = 3;

CWnd* MakeDrawToolBar(CWnd* frameWnd) {
    auto* frame = dynamic_cast<CFrameWnd*>(frameWnd);
    CDrawToolBar* bar = g_MyCreateDrawToolBar(frame);
    if (!bar || !bar->GetSafeHwnd()) return nullptr;
    bar->SetColumns(kDrawToolColumns);
    const CSize size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    // The point is the bar's top-left corner: a 100-pixel bar on a 1920-pixel screen starts at
    // 910.
    const CPoint middle((::GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                        (::GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2);
    frame->FloatControlBar(bar, middle, CBRS_ALIGN_TOP);
    // Once floated, the bar's parent is its small floating window; that window is centred, not the
    // frame.
    if (CWnd* floating = bar->GetParent(); floating && floating != frame) floating->CenterWindow(frame);
    frame->ShowControlBar(bar, FALSE, FALSE);
    return bar;
}

}  // namespace

void JoinDrawingTools(FrameParts& parts) {
    parts.makeDrawToolBar = &MakeDrawToolBar;
}

}  // namespace mktdesk
