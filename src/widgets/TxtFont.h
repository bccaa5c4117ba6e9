#pragma once
// The font of the company-information text controls (the text button and the text pane):
// "宋体", 14 pixels, GB2312, normal weight.

#include "platform/gdi/GdiClasses.h"

#include <cstring>

namespace widgets {

inline void CreateTxtFont(CFont& font) {
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;  // GB2312
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 2;
    std::strcpy(lf.lfFaceName, "宋体");
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}

}  // namespace widgets
