#pragma once
// Drawing for the controls: ARGB fills, borders, plain text in the manager's fonts and image
// descriptions (file, dest, source, corner) from the skin folder.

#include "duilib/UIBase.h"

namespace DuiLib {

class CPaintManagerUI;

class CRenderEngine {
public:
    // The COLORREF of an ARGB colour (alpha dropped).
    static COLORREF ToColorRef(DWORD argb);
    // Fills the rectangle; an ARGB colour with alpha 0 draws nothing.
    static void DrawColor(HDC hDC, const RECT& rc, DWORD argb);
    // Lines of the given widths along the four edges, inside the rectangle.
    static void DrawBorder(HDC hDC, const RECT& rc, const RECT& widths, DWORD argb);
    // Text drawn as it is: no prefix or markup is interpreted. style: DT_ flags.
    static void DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCTSTR text, DWORD argb, int font,
                         UINT style);
    // The extent of the text in one of the manager's fonts (-1: the default font).
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCTSTR text, int font, UINT style);
    // Draws an image description within rcItem (its dest is relative to rcItem's corner).
    static bool DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR desc);
};

}  // namespace DuiLib
