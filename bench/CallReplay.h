#pragma once
// The bare reference of the chart benchmarks: the calls of one recorded frame drawn again through
// the platform's drawing interface, as a hand-written chart program on it would draw the same
// picture with the fewest calls. Everything that does not change between frames is made once:
// the pens, brushes and fonts, each text in the code page the context takes, and the plan of the
// frame. The plan gathers the shapes by colour and pen (every candle body of one colour, every
// wick and line of one pen), moving a shape earlier only past shapes of other colours it does not
// touch, so the pixels stay those of the recorded order. Per frame each pen is selected once and
// all its lines go out in one PolyPolyline, each box is one FillRect or FrameRect with its
// colour's brush, and each colour's texts follow one another with the font changed only where it
// changes. So the replay is a bound on what the frame's drawing through this interface can cost,
// not a slow peer. With `copyOut` a frame ends by copying the picture to a second context, as a
// paint through an off-screen context does.

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace benchsupport {

class CallReplay {
public:
    CallReplay(std::vector<platform::DrawCall> calls, int width, int height, bool copyOut)
        : m_calls(std::move(calls)), m_width(width), m_height(height), m_copyOut(copyOut) {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_oldBitmap = m_dc.SelectObject(&m_bitmap);
        if (copyOut) {
            m_screen.CreateCompatibleDC(nullptr);
            m_screenBitmap.CreateBitmap(width, height, 1, 32, nullptr);
            m_oldScreenBitmap = m_screen.SelectObject(&m_screenBitmap);
        }
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.SetTextAlign(TA_LEFT | TA_TOP);
        m_oldPen = m_dc.GetCurrentPen()->m_hObject;
        m_oldFont = m_dc.GetCurrentFont()->m_hObject;
        Plan();
        m_dc.SelectObject(m_oldFont);
    }
    ~CallReplay() {
        m_dc.SelectObject(m_oldPen);
        m_dc.SelectObject(m_oldFont);
        m_dc.SelectObject(m_oldBitmap);
        if (m_copyOut) m_screen.SelectObject(m_oldScreenBitmap);
    }
    CallReplay(const CallReplay&) = delete;
    CallReplay& operator=(const CallReplay&) = delete;

    void Draw() {
        HGDIOBJ font = nullptr;
        for (const Group& g : m_groups) {
            switch (g.kind) {
                case Path::Fill:
                    for (const RECT& r : g.fills) m_dc.FillRect(&r, g.brush);
                    for (const RECT& r : g.frames) m_dc.FrameRect(&r, g.brush);
                    break;
                case Path::Stroke:
                    m_dc.SelectObject(g.pen->m_hObject);
                    m_dc.PolyPolyline(g.points.data(), g.counts.data(), static_cast<int>(g.counts.size()));
                    break;
                case Path::Text:
                    m_dc.SetTextColor(g.colour);
                    for (const Text& t : g.texts) {
                        if (t.font != font) m_dc.SelectObject(font = t.font);
                        if (t.formatted) {
                            RECT box = t.box;
                            m_dc.DrawText(t.gbk.c_str(), static_cast<int>(t.gbk.size()), &box, t.format);
                        } else {
                            m_dc.TextOut(t.x, t.y, t.gbk.c_str(), static_cast<int>(t.gbk.size()));
                        }
                    }
                    break;
            }
        }
        if (m_copyOut) m_screen.BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
    }

    // Pixels (of the colour, alpha aside) where the last frame differs from a picture of the same
    // size: a reference that draws another picture would measure other work.
    size_t Differing(CDC* picture) {
        const std::vector<uint32_t> ours = PixelsOf(&m_dc), theirs = PixelsOf(picture);
        size_t n = 0;
        for (size_t k = 0; k < ours.size(); ++k) n += ((ours[k] ^ theirs[k]) & 0xFFFFFFu) != 0;
        return n;
    }

    // Calls replayed of those recorded (the rest: kinds a chart's frame does not draw).
    size_t Replayed() const {
        size_t n = 0;
        for (const platform::DrawCall& c : m_calls) n += Replays(c.kind);
        return n;
    }
    size_t Calls() const { return m_calls.size(); }
    size_t Texts() const { return m_texts; }
    // Calls made per frame through the drawing interface.
    size_t FrameCalls() const {
        size_t n = m_copyOut ? 1 : 0;
        for (const Group& g : m_groups)
            n += g.fills.size() + g.frames.size() + (g.counts.empty() ? 0 : 2) + g.texts.size();
        return n;
    }

private:
    enum class Path { Stroke, Fill, Text };
    // A text shown at its top-left corner, or (where the chart formatted it in a box) drawn in
    // the box with the chart's format.
    struct Text {
        int x = 0, y = 0;
        std::string gbk;
        HGDIOBJ font = nullptr;
        bool formatted = false;
        RECT box{};
        UINT format = 0;
    };
    // The shapes of one kind, colour and pen, drawn together.
    struct Group {
        Path kind = Path::Fill;
        COLORREF colour = 0;
        int style = 0;
        int width = 1;
        RECT bounds{};
        std::vector<RECT> boxes;  // each shape's pixels, at most (for the order test)
        CBrush* brush = nullptr;
        CPen* pen = nullptr;
        std::vector<RECT> fills;
        std::vector<RECT> frames;
        std::vector<POINT> points;
        std::vector<DWORD> counts;
        std::vector<Text> texts;
    };

    static bool Meet(const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    // The last group of the kind, colour and pen when no shape of another colour drawn after it
    // touches the box (so drawing the shape with that group changes no pixel: shapes of one
    // opaque colour give the same pixels in either order), else a new group.
    Group& Place(Path kind, COLORREF colour, int style, int width, const RECT& box) {
        size_t found = m_groups.size();
        for (size_t i = m_groups.size(); i-- > 0;) {
            const Group& g = m_groups[i];
            if (g.kind == kind && g.colour == colour && g.style == style && g.width == width) {
                found = i;
                break;
            }
            if (g.colour == colour) continue;
            if (!Meet(g.bounds, box)) continue;
            bool touches = false;
            for (const RECT& b : g.boxes)
                if (Meet(b, box)) {
                    touches = true;
                    break;
                }
            if (touches) break;
        }
        if (found == m_groups.size()) {
            Group g;
            g.kind = kind, g.colour = colour, g.style = style, g.width = width, g.bounds = box;
            if (kind == Path::Fill) g.brush = Brush(colour);
            if (kind == Path::Stroke) g.pen = Pen(style, width, colour);
            m_groups.push_back(std::move(g));
        }
        Group& g = m_groups[found];
        g.bounds = RECT{std::min(g.bounds.left, box.left), std::min(g.bounds.top, box.top),
                        std::max(g.bounds.right, box.right), std::max(g.bounds.bottom, box.bottom)};
        g.boxes.push_back(box);
        return g;
    }

    void PlaceLine(const platform::DrawCall& c, const POINT* p, size_t n) {
        if (n < 2 || (c.penStyle & PS_STYLE_MASK) == PS_NULL) return;
        const int pen = std::max(c.penWidth, 1);
        RECT b{p[0].x, p[0].y, p[0].x + 1, p[0].y + 1};
        for (size_t k = 0; k < n; ++k)
            b = RECT{std::min(b.left, p[k].x), std::min(b.top, p[k].y), std::max(b.right, p[k].x + 1),
                     std::max(b.bottom, p[k].y + 1)};
        Group& g = Place(Path::Stroke, c.penColor, c.penStyle, pen,
                         RECT{b.left - pen, b.top - pen, b.right + pen, b.bottom + pen});
        g.points.insert(g.points.end(), p, p + n);
        g.counts.push_back(static_cast<DWORD>(n));
    }

    void PlaceBox(COLORREF colour, const RECT& r, bool frame) {
        if (r.left >= r.right || r.top >= r.bottom) return;
        Group& g = Place(Path::Fill, colour, 0, 1, r);
        (frame ? g.frames : g.fills).push_back(r);
    }

    // The groups of the recorded frame, made once.
    void Plan() {
        for (const platform::DrawCall& c : m_calls) {
            const RECT& r = c.rect;
            switch (c.kind) {
                case platform::DrawKind::Line:
                case platform::DrawKind::Polyline:
                    PlaceLine(c, c.points.data(), c.points.size());
                    break;
                case platform::DrawKind::Rectangle: {
                    const bool pen = (c.penStyle & PS_STYLE_MASK) != PS_NULL;
                    if (c.brushStyle != BS_NULL)
                        PlaceBox(c.brushColor, pen ? r : RECT{r.left, r.top, r.right - 1, r.bottom - 1},
                                 false);
                    if (!pen) break;
                    if (std::max(c.penWidth, 1) == 1) {
                        PlaceBox(c.penColor, r, true);
                        break;
                    }
                    const POINT outline[] = {{r.left, r.top},
                                             {r.right - 1, r.top},
                                             {r.right - 1, r.bottom - 1},
                                             {r.left, r.bottom - 1},
                                             {r.left, r.top}};
                    PlaceLine(c, outline, 5);
                    break;
                }
                case platform::DrawKind::FillRect:
                    PlaceBox(c.color ? c.color : c.brushColor, r, false);
                    break;
                case platform::DrawKind::FrameRect:
                    PlaceBox(c.brushColor, r, true);
                    break;
                case platform::DrawKind::Pixel:
                    PlaceBox(c.color,
                             RECT{c.points[0].x, c.points[0].y, c.points[0].x + 1, c.points[0].y + 1}, false);
                    break;
                case platform::DrawKind::Text: {
                    if (c.text.empty()) break;
                    Text t;
                    t.x = r.left, t.y = r.top;
                    t.gbk = platform::Utf8ToGbk(c.text);
                    t.font = Font(c)->m_hObject;
                    // A box the text's own size is where a text was shown; any other box is a
                    // format box.
                    m_dc.SelectObject(t.font);
                    TEXTMETRIC tm{};
                    m_dc.GetTextMetrics(&tm);
                    const CSize size = m_dc.GetTextExtent(t.gbk.c_str(), static_cast<int>(t.gbk.size()));
                    if (r.right - r.left != size.cx || r.bottom - r.top != tm.tmHeight) {
                        t.formatted = true;
                        t.box = r;
                        t.format = c.flags;
                    }
                    // The box the text's ink may cover, with room for glyphs that overhang it.
                    const RECT b{r.left - c.fontHeight, r.top - 2, r.right + std::abs(c.fontHeight),
                                 r.bottom + 2};
                    Place(Path::Text, c.textColor, 0, 1, b).texts.push_back(std::move(t));
                    ++m_texts;
                    break;
                }
                default:
                    break;
            }
        }
    }

    std::vector<uint32_t> PixelsOf(CDC* dc) const {
        CDC copy;
        copy.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateBitmap(m_width, m_height, 1, 32, nullptr);
        CBitmap* old = copy.SelectObject(&bitmap);
        copy.BitBlt(0, 0, m_width, m_height, dc, 0, 0, SRCCOPY);
        copy.SelectObject(old);
        std::vector<uint32_t> out(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        bitmap.GetBitmapBits(static_cast<DWORD>(out.size() * 4), out.data());
        return out;
    }

    static bool Replays(platform::DrawKind k) {
        using K = platform::DrawKind;
        return k == K::Line || k == K::Polyline || k == K::Rectangle || k == K::FillRect ||
               k == K::FrameRect || k == K::Pixel || k == K::Text;
    }

    CBrush* Brush(COLORREF colour) {
        std::unique_ptr<CBrush>& b = m_brushes[colour];
        if (!b) b = std::make_unique<CBrush>(colour);
        return b.get();
    }
    CPen* Pen(int style, int width, COLORREF colour) {
        std::unique_ptr<CPen>& p = m_pens[std::make_tuple(style, width, colour)];
        if (!p) p = std::make_unique<CPen>(style, width, colour);
        return p.get();
    }
    CFont* Font(const platform::DrawCall& c) {
        const std::string face = platform::Utf8ToGbk(c.fontFace);
        std::unique_ptr<CFont>& f = m_fonts[std::make_tuple(face, c.fontHeight, c.fontWeight, c.fontItalic)];
        if (!f) {
            f = std::make_unique<CFont>();
            f->CreateFont(c.fontHeight, 0, 0, 0, c.fontWeight, c.fontItalic, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
                          face.c_str());
        }
        return f.get();
    }

    std::vector<platform::DrawCall> m_calls;
    int m_width, m_height;
    bool m_copyOut;
    size_t m_texts = 0;
    std::map<COLORREF, std::unique_ptr<CBrush>> m_brushes;
    std::map<std::tuple<int, int, COLORREF>, std::unique_ptr<CPen>> m_pens;
    std::map<std::tuple<std::string, int, int, bool>, std::unique_ptr<CFont>> m_fonts;
    std::vector<Group> m_groups;
    CDC m_dc;
    CBitmap m_bitmap;
    CDC m_screen;
    CBitmap m_screenBitmap;
    CBitmap* m_oldBitmap = nullptr;
    CBitmap* m_oldScreenBitmap = nullptr;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

}  // namespace benchsupport
