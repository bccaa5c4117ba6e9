#include "src/shellhost/PanelText.h"

#include "src/shellhost/PanelLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace shellhost {

namespace {

// Colour-scheme slots (src/appstate/UiColor.h).
constexpr int kBack = 0;
constexpr int kRise = 3;
constexpr int kFall = 4;
constexpr int kFlat = 5;
constexpr int kAxis = 6;
constexpr int kName = 9;
constexpr int kLabel = 10;
constexpr int kTitle = 12;

}  // namespace

CFont* ListFont() {
    CChildView* view = PanelsChildView();
    return view && view->m_fontSys1.GetSafeHandle() ? &view->m_fontSys1 : nullptr;
}

CFont* PanelFont() {
    if (CChildView* view = CModule::m_pChildView; view && view->m_fontSong12.GetSafeHandle())
        return &view->m_fontSong12;
    static CFont own;
    if (!own.GetSafeHandle())
        own.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    return &own;
}

int PanelRowHeight(CDC* dc) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    return static_cast<int>(tm.tmHeight) + 3;
}

COLORREF SignColour(double value) {
    return g_MyUiColor[value > 0 ? kRise : (value < 0 ? kFall : kFlat)];
}

COLORREF LabelColour() {
    return g_MyUiColor[kLabel];
}

COLORREF TitleColour() {
    return g_MyUiColor[kTitle];
}

COLORREF NameColour() {
    return g_MyUiColor[kName];
}

COLORREF BackColour() {
    return g_MyUiColor[kBack];
}

COLORREF AxisColour() {
    return g_MyUiColor[kAxis];
}

void PutText(CDC* dc, const CRect& box, const CString& text, COLORREF colour, UINT align) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    CRect r = box;
    dc->DrawText(text, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int TextWidth(CDC* dc, const CString& text) {
    return dc->GetTextExtent(text).cx;
}

}  // namespace shellhost
