// DrawEdge and DrawFrameControl: the classic 3-D borders and the parts of standard controls
// (push buttons, check boxes, radio buttons, caption buttons, scroll arrows) in the system
// colours, drawn with plain rectangle fills so they are exact to the pixel.

#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

// Paints edges as up to two nested one-pixel rings and controls as an edge plus a small glyph
// taken from text rows. DrawEdge and DrawFrameControl look up the device, then call Edge and
// FrameControl, and every pixel ends in Fill. Rectangles are passed along by reference and shrink
// as rings are drawn, so the order outer ring, inner ring, middle, glyph matters. The constants
// are indexes for GetSysColor, which is asked at each drawing, so a changed system colour shows at
// the next call.
constexpr int kColor3dFace = 15;
constexpr int kColor3dShadow = 16;
constexpr int kColorBtnText = 18;
constexpr int kColorGrayText = 17;
constexpr int kColor3dHighlight = 20;
constexpr int kColor3dDkShadow = 21;
constexpr int kColor3dLight = 22;
constexpr int kColorWindow = 5;
constexpr int kColorWindowFrame = 6;

namespace {

using platform::DcDevice;

// Empty or inverted boxes are dropped here, so callers may shrink a tiny rectangle past zero
// without checking.
void Fill(DcDevice* d, int l, int t, int r, int b, COLORREF c) {
    if (l < r && t < b) d->FillSolidRect(RECT{l, t, r, b}, c);
}

// One ring of an edge: top and left in `tl`, bottom and right in `br`, on the sides asked for.
void Ring(DcDevice* d, RECT& r, COLORREF tl, COLORREF br, UINT flags) {
    // The top run stops one pixel short when a right side follows, and the left run likewise above
    // a bottom side. On a 10 by 10 box the top covers columns 0 to 8 and the right side all of
    // column 9, so the shared corners take the bottom-right colour.
    if (flags & BF_TOP) Fill(d, r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1, tl);
    if (flags & BF_LEFT) Fill(d, r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0), tl);
    if (flags & BF_BOTTOM) Fill(d, r.left, r.bottom - 1, r.right, r.bottom, br);
    if (flags & BF_RIGHT) Fill(d, r.right - 1, r.top, r.right, r.bottom, br);
    // The rectangle shrinks only after all four sides are drawn, and only on the requested sides,
    // which places the next ring directly inside this one.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// Works on a copy, so the caller's rectangle changes only with BF_ADJUST. The colour choice runs
// from mono to flat to raised, and whatever is left is sunken.
BOOL Edge(DcDevice* d, RECT* rect, UINT edge, UINT flags) {
    RECT r = *rect;
    bool mono = flags & BF_MONO, flat = flags & BF_FLAT, soft = flags & BF_SOFT;
    if (edge & BDR_OUTER) {
        COLORREF tl, br;
        if (mono) {
            tl = br = GetSysColor(kColorWindowFrame);
        } else if (flat) {
            tl = br = GetSysColor(kColor3dShadow);
        } else if (edge & BDR_RAISEDOUTER) {
            // The soft style swaps the two light colours between the outer and inner ring of a
            // raised edge, and the two dark ones on a sunken edge.
            tl = GetSysColor(soft ? kColor3dHighlight : kColor3dLight);
            br = GetSysColor(kColor3dDkShadow);
        } else {
            tl = GetSysColor(soft ? kColor3dDkShadow : kColor3dShadow);
            br = GetSysColor(kColor3dHighlight);
        }
        Ring(d, r, tl, br, flags);
    }
    if (edge & BDR_INNER) {
        COLORREF tl, br;
        if (mono) {
            tl = br = GetSysColor(kColorWindow);
        } else if (flat) {
            tl = br = GetSysColor(kColor3dFace);
        } else if (edge & BDR_RAISEDINNER) {
            tl = GetSysColor(soft ? kColor3dLight : kColor3dHighlight);
            br = GetSysColor(kColor3dShadow);
        } else {
            tl = GetSysColor(soft ? kColor3dShadow : kColor3dDkShadow);
            br = GetSysColor(kColor3dLight);
        }
        Ring(d, r, tl, br, flags);
    }
    // Covers what the rings left over, since r has been shrunk by then; without any ring it is the
    // full rectangle.
    if (flags & BF_MIDDLE)
        Fill(d, r.left, r.top, r.right, r.bottom, GetSysColor(mono ? kColorWindow : kColor3dFace));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// A small glyph drawn as rows of pixel runs, centred in r.
void Glyph(DcDevice* d, const RECT& r, const char* const* rows, int count, COLORREF c) {
    // The longest row sets the width, so shorter rows stay aligned at the left.
    int width = 0;
    for (int i = 0; i < count; ++i)
        width = std::max(width, static_cast<int>(std::char_traits<char>::length(rows[i])));
    // Halves are cut off: the 4-pixel dot in a 13-pixel box starts at offset 4, leaving 4 pixels
    // before it and 5 after.
    int x0 = r.left + (r.right - r.left - width) / 2, y0 = r.top + (r.bottom - r.top - count) / 2;
    for (int i = 0; i < count; ++i)
        for (int j = 0; rows[i][j]; ++j)
            if (rows[i][j] == '#') Fill(d, x0 + j, y0 + i, x0 + j + 1, y0 + i + 1, c);
}

const char* const kClose[] = {"##    ##", " ##  ## ", "  ####  ", "   ##   ",
                              "  ####  ", " ##  ## ", "##    ##"};
// The blank rows count towards the height and so push the bar below the centre.
const char* const kMin[] = {"      ", "      ", "      ", "      ", "      ", "######", "######"};
const char* const kMax[] = {"#########", "#########", "#       #", "#       #",
                            "#       #", "#       #", "#       #", "#########"};
const char* const kRestore[] = {"  ######", "  ######", "  #    #", "######  #", "######  #",
                                "#    ###", "#    #  ", "#    #  ", "######  "};
const char* const kHelp[] = {" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  "};
const char* const kUp[] = {"   #   ", "  ###  ", " ##### ", "#######"};
const char* const kDown[] = {"#######", " ##### ", "  ###  ", "   #   "};
const char* const kLeft[] = {"   #", "  ##", " ###", "####", " ###", "  ##", "   #"};
const char* const kRight[] = {"#   ", "##  ", "### ", "####", "### ", "##  ", "#   "};
const char* const kCheck[] = {"      #", "     ##", "#   ###", "## ### ", "#####  ", " ###   ", "  #    "};
const char* const kDot[] = {" ## ", "####", "####", " ## "};

// Draws on a copy of the rectangle, which goes back to the caller only with DFCS_ADJUSTRECT. An
// unknown type returns FALSE before anything is drawn.
BOOL FrameControl(DcDevice* d, RECT* rect, UINT type, UINT state) {
    RECT r = *rect;
    bool pushed = state & DFCS_PUSHED, flat = state & DFCS_FLAT;
    COLORREF glyph = GetSysColor((state & DFCS_INACTIVE) ? kColorGrayText : kColorBtnText);
    // Draws the button face and leaves its interior in the box for the glyph that follows.
    auto button = [&](RECT& box) {
        UINT edge = pushed ? EDGE_SUNKEN : EDGE_RAISED;
        Edge(d, &box, edge, BF_RECT | BF_MIDDLE | BF_ADJUST | (flat ? BF_FLAT : 0) | (pushed ? BF_SOFT : 0));
        // Shifts the interior by one pixel down and right so that the glyph moves with the press.
        // A 20 by 20 button has its interior at 2 to 18, or 3 to 19 when pushed.
        if (pushed) {
            ++box.left;
            ++box.right;
            ++box.top;
            ++box.bottom;
        }
    };
    switch (type) {
        case DFC_BUTTON: {
            // The low byte holds the kind of control; the modifier flags tested elsewhere lie
            // above it.
            UINT kind = state & 0xFF;
            if (kind & DFCS_BUTTONPUSH) {
                button(r);
                break;
            }
            // Check boxes and radio buttons: a 13-pixel box at the left, vertically centred.
            int size = std::min<int>(13, std::min(r.right - r.left, r.bottom - r.top));
            // The bottom is only a placeholder until the next line, which derives it from the top
            // so that the box is exactly square.
            RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, 0};
            box.bottom = box.top + size;
            bool radio = kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK);
            if (radio) {
                // The edge shrinks the copy, while the dot is still centred in the full box.
                RECT inner = box;
                Edge(d, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (flat ? BF_FLAT : 0));
                Fill(d, inner.left, inner.top, inner.right, inner.bottom,
                     GetSysColor(pushed ? kColor3dFace : kColorWindow));
                if (state & DFCS_CHECKED) Glyph(d, box, kDot, 4, glyph);
            } else {
                RECT inner = box;
                Edge(d, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (flat ? BF_FLAT : 0));
                Fill(d, inner.left, inner.top, inner.right, inner.bottom,
                     GetSysColor(pushed ? kColor3dFace : kColorWindow));
                // The tick is centred inside the edge: two rings reduce 13 pixels to 9, so the
                // 7-pixel glyph starts one pixel in.
                if (state & DFCS_CHECKED) Glyph(d, inner, kCheck, 7, glyph);
            }
            break;
        }
        case DFC_CAPTION: {
            button(r);
            switch (state & 0xFF) {
                case DFCS_CAPTIONCLOSE:
                    Glyph(d, r, kClose, 7, glyph);
                    break;
                case DFCS_CAPTIONMIN:
                    Glyph(d, r, kMin, 7, glyph);
                    break;
                case DFCS_CAPTIONMAX:
                    Glyph(d, r, kMax, 8, glyph);
                    break;
                case DFCS_CAPTIONRESTORE:
                    Glyph(d, r, kRestore, 9, glyph);
                    break;
                case DFCS_CAPTIONHELP:
                    Glyph(d, r, kHelp, 8, glyph);
                    break;
                // An unknown caption kind keeps its plain button face and still counts as success.
                default:
                    break;
            }
            break;
        }
        case DFC_SCROLL: {
            button(r);
            switch (state & 0xFF) {
                case DFCS_SCROLLUP:
                    Glyph(d, r, kUp, 4, glyph);
                    break;
                case DFCS_SCROLLDOWN:
                case DFCS_SCROLLCOMBOBOX:
                    Glyph(d, r, kDown, 4, glyph);
                    break;
                case DFCS_SCROLLLEFT:
                    Glyph(d, r, kLeft, 7, glyph);
                    break;
                case DFCS_SCROLLRIGHT:
                    Glyph(d, r, kRight, 7, glyph);
                    break;
                default:
                    break;
            }
            break;
        }
        case DFC_MENU: {
            if (state & 0x0001)
                Glyph(d, r, kCheck, 7, glyph);  // DFCS_MENUCHECK
            else if ((state & 0xFF) == 0)
                Glyph(d, r, kRight, 7, glyph);  // DFCS_MENUARROW
            break;
        }
        default:
            return FALSE;
    }
    if (state & DFCS_ADJUSTRECT) *rect = r;
    return TRUE;
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    DcDevice* d = DcDevice::FromHandle(hdc);
    if (!d || !rect) return FALSE;
    // The background colour is saved and put back around the fills, so drawing an edge leaves the
    // caller's text background unchanged.
    COLORREF bk = d->Attr().bkColor;
    BOOL ok = Edge(d, rect, edge, flags);
    d->Attr().bkColor = bk;
    return ok;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
    DcDevice* d = DcDevice::FromHandle(hdc);
    if (!d || !rect) return FALSE;
    // Same precaution as in DrawEdge, as both draw through the same fills.
    COLORREF bk = d->Attr().bkColor;
    BOOL ok = FrameControl(d, rect, type, state);
    d->Attr().bkColor = bk;
    return ok;
}
