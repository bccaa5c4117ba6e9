#pragma once
// The bare reference of the chart benchmarks: the calls of one recorded frame replayed straight
// onto an image surface with Cairo and Pango, as a hand-written drawing of the same picture would
// do it. Everything that does not change between frames is made once: each text is laid out when
// the replay is built (in the font the chart drew it in) and only shown per frame, and
// consecutive calls of one kind and colour share one path. So the replay is a bound on what the
// frame's drawing can cost, not a slow peer. With `copyOut` a frame ends by copying the image to a
// second surface, as a paint through an off-screen context does.

#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/GdiObject.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace benchsupport {

class CallReplay {
public:
    CallReplay(std::vector<platform::DrawCall> calls, int width, int height, bool copyOut)
        : m_calls(std::move(calls)),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          m_screen(copyOut ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height) : nullptr) {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        m_context = pango_font_map_create_context(map);
        pango_cairo_context_set_resolution(m_context, 96.0);
        // The text options the platform's own contexts use.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        for (const platform::DrawCall& c : m_calls) {
            if (c.kind != platform::DrawKind::Text || c.text.empty()) {
                m_layouts.push_back(Laid{});
                continue;
            }
            const platform::gdi::ResolvedFont& f = Resolved(c);
            PangoLayout* layout = pango_layout_new(m_context);
            pango_layout_set_font_description(layout, f.desc);
            pango_layout_set_single_paragraph_mode(layout, TRUE);
            pango_layout_set_text(layout, c.text.c_str(), -1);
            m_layouts.push_back(Laid{layout, f.tm.tmAscent});
            ++m_texts;
        }
    }
    ~CallReplay() {
        for (Laid& l : m_layouts)
            if (l.layout) g_object_unref(l.layout);
        g_object_unref(m_context);
        cairo_surface_destroy(m_surface);
        if (m_screen) cairo_surface_destroy(m_screen);
    }
    CallReplay(const CallReplay&) = delete;
    CallReplay& operator=(const CallReplay&) = delete;

    void Draw() {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        enum class Path { None, Stroke, Fill } open = Path::None;
        COLORREF colour = 0;
        int width = 1;
        auto begin = [&](Path kind, COLORREF c, int w) {
            if (open == kind && colour == c && width == w) return;
            if (open == Path::Stroke) cairo_stroke(cr);
            if (open == Path::Fill) cairo_fill(cr);
            open = kind;
            colour = c;
            width = w;
            cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
            cairo_set_line_width(cr, w);
        };
        for (size_t i = 0; i < m_calls.size(); ++i) {
            const platform::DrawCall& c = m_calls[i];
            switch (c.kind) {
                case platform::DrawKind::Line:
                    begin(Path::Stroke, c.penColor, std::max(c.penWidth, 1));
                    cairo_move_to(cr, c.points[0].x + 0.5, c.points[0].y + 0.5);
                    cairo_line_to(cr, c.points[1].x + 0.5, c.points[1].y + 0.5);
                    break;
                case platform::DrawKind::Polyline:
                    if (c.points.empty()) break;
                    begin(Path::Stroke, c.penColor, std::max(c.penWidth, 1));
                    cairo_move_to(cr, c.points[0].x + 0.5, c.points[0].y + 0.5);
                    for (size_t k = 1; k < c.points.size(); ++k)
                        cairo_line_to(cr, c.points[k].x + 0.5, c.points[k].y + 0.5);
                    break;
                case platform::DrawKind::Rectangle:
                    begin(Path::Fill, c.brushColor, 1);
                    cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                    c.rect.bottom - c.rect.top);
                    begin(Path::Stroke, c.penColor, std::max(c.penWidth, 1));
                    cairo_rectangle(cr, c.rect.left + 0.5, c.rect.top + 0.5, c.rect.right - c.rect.left - 1,
                                    c.rect.bottom - c.rect.top - 1);
                    break;
                case platform::DrawKind::FillRect:
                    begin(Path::Fill, c.color ? c.color : c.brushColor, 1);
                    cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                    c.rect.bottom - c.rect.top);
                    break;
                case platform::DrawKind::FrameRect:
                    begin(Path::Stroke, c.brushColor, 1);
                    cairo_rectangle(cr, c.rect.left + 0.5, c.rect.top + 0.5, c.rect.right - c.rect.left - 1,
                                    c.rect.bottom - c.rect.top - 1);
                    break;
                case platform::DrawKind::Pixel:
                    begin(Path::Fill, c.color, 1);
                    cairo_rectangle(cr, c.points[0].x, c.points[0].y, 1, 1);
                    break;
                case platform::DrawKind::Text:
                    if (!m_layouts[i].layout) break;
                    begin(Path::None, c.textColor, 1);
                    cairo_move_to(cr, c.rect.left, c.rect.top + m_layouts[i].ascent);
                    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(m_layouts[i].layout, 0));
                    cairo_new_path(cr);
                    break;
                default:
                    break;
            }
        }
        begin(Path::None, 0, 1);
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
        if (m_screen) {
            cairo_t* out = cairo_create(m_screen);
            cairo_set_source_surface(out, m_surface, 0, 0);
            cairo_paint(out);
            cairo_destroy(out);
            cairo_surface_flush(m_screen);
        }
    }

    // Calls replayed of those recorded (the rest: kinds a chart's frame does not draw).
    size_t Replayed() const {
        size_t n = 0;
        for (const platform::DrawCall& c : m_calls) n += Replays(c.kind);
        return n;
    }
    size_t Calls() const { return m_calls.size(); }
    size_t Texts() const { return m_texts; }

private:
    struct Laid {
        PangoLayout* layout = nullptr;
        int ascent = 0;
    };

    static bool Replays(platform::DrawKind k) {
        using K = platform::DrawKind;
        return k == K::Line || k == K::Polyline || k == K::Rectangle || k == K::FillRect ||
               k == K::FrameRect || k == K::Pixel || k == K::Text;
    }

    const platform::gdi::ResolvedFont& Resolved(const platform::DrawCall& c) {
        const std::string face = platform::Utf8ToGbk(c.fontFace);
        auto key = std::make_tuple(face, c.fontHeight, c.fontWeight, c.fontItalic);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            auto font = std::make_unique<CFont>();
            font->CreateFont(c.fontHeight, 0, 0, 0, c.fontWeight, c.fontItalic, 0, 0, GB2312_CHARSET, 0, 0, 0,
                             0, face.c_str());
            it = m_fonts.emplace(key, std::move(font)).first;
        }
        auto object = platform::gdi::LookupAs<platform::gdi::FontObject>(it->second->m_hObject,
                                                                         platform::gdi::Kind::Font);
        return platform::gdi::Resolve(*object);
    }

    std::vector<platform::DrawCall> m_calls;
    std::vector<Laid> m_layouts;  // per call; a layout for each text
    size_t m_texts = 0;
    cairo_surface_t* m_surface;
    cairo_surface_t* m_screen;
    PangoContext* m_context = nullptr;
    std::map<std::tuple<std::string, int, int, bool>, std::unique_ptr<CFont>> m_fonts;
};

}  // namespace benchsupport
