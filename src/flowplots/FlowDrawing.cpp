#include "src/flowplots/FlowDrawing.h"

#include "src/valueplots/base/ChartResources.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace flowplots {

void MakeFont(CFont& font, int height, const CString& face) {
    chartpack::CreateChartFont(font, height, 0, static_cast<LPCTSTR>(face));
}

void DrawLine(CDC* dc, const char* text, int left, int top, int right, int bottom, UINT align) {
    RECT rc{left, top, right, bottom};
    dc->DrawText(text, -1, &rc, align | DT_SINGLELINE | DT_END_ELLIPSIS);
}

CString Percent(double share) {
    CString text;
    text.Format("%.0f%%", share);
    return text;
}

}  // namespace flowplots
