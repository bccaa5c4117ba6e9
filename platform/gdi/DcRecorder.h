#pragma once
// DcRecorder: a list of the drawing calls a device context made, so tests can assert what a view
// drew without comparing pixels. A recorder is attached to a context (CDC::SetRecorder) and
// records while the context keeps drawing normally; several contexts may share one recorder
// (all the paints of one window, say). Coordinates are device coordinates (after the window and
// viewport origins and the world transform), text is UTF-8.

#include "platform/core/WinDef.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class DrawKind : uint8_t {
    Line,        // points: start, end (the end pixel itself is not drawn)
    Polyline,    // points
    Polygon,     // points (several contours: contourSizes)
    Rectangle,   // rect; pen and brush
    RoundRect,   // rect, points[0] = corner ellipse size
    Ellipse,     // rect
    Arc,         // rect, points: start radial, end radial
    Pie,         // rect, points: start radial, end radial
    Chord,       // rect, points: start radial, end radial
    FillRect,    // rect, brush (FillRect, FillSolidRect, PatBlt with a pattern)
    FrameRect,   // rect, brush
    InvertRect,  // rect
    Region,      // rect = region bounds (FillRgn, FrameRgn, PaintRgn, InvertRgn)
    Pixel,       // points[0], color
    Text,        // points[0] = reference point, rect = text box, text, font, colours
    Blit,        // rect = destination, srcRect = source, rop3
    AlphaBlend,  // rect, srcRect, color = constant alpha
    Gradient,    // rect
    Icon,        // rect
    GdiPlus,     // anti-aliased drawing through Gdiplus::Graphics; text = operation name
};

const char* DrawKindName(DrawKind kind);

struct DrawCall {
    DrawKind kind = DrawKind::Line;
    std::vector<POINT> points;
    std::vector<int> contourSizes;
    RECT rect{0, 0, 0, 0};
    RECT srcRect{0, 0, 0, 0};
    std::string text;      // UTF-8
    std::string fontFace;  // face name as selected (UTF-8)
    int fontHeight = 0;    // LOGFONT height as selected
    int fontWeight = 0;
    bool fontItalic = false;
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    int penStyle = 0;
    int penWidth = 0;
    COLORREF penColor = 0;
    UINT brushStyle = 0;
    COLORREF brushColor = 0;
    COLORREF color = 0;  // SetPixel colour, FillSolidRect colour
    int rop2 = 0;
    DWORD rop3 = 0;
    UINT flags = 0;  // text alignment / DrawText format / ExtTextOut options
};

class DcRecorder {
public:
    void Add(DrawCall call);
    void Clear();
    std::vector<DrawCall> Calls() const;
    std::vector<DrawCall> CallsOf(DrawKind kind) const;
    // The straight lines drawn, in order: each Line call, and each segment of a Polyline call as a
    // Line call of its own (so a test need not care which of the two drew a line).
    std::vector<DrawCall> Segments() const;
    // All recorded text in call order, each item UTF-8.
    std::vector<std::string> Texts() const;
    size_t Size() const;
    // One line per call, for test failure messages.
    std::string Dump() const;

private:
    mutable std::mutex m_mutex;
    std::vector<DrawCall> m_calls;
};

}  // namespace platform
