#pragma once
// The peer a table's paint is measured against: the page's texts (the same strings, fonts,
// colours, places and clip rectangles) drawn by a plain Cairo loop that keeps everything a
// hand-written program would keep between frames. Each text is shaped once, when the peer is
// built (its glyphs placed where DrawText puts them: alignment, vertical centring, the grid of the
// monospaced Chinese faces), and its ink is measured against its box: a text that stays inside
// needs no clip, one wholly outside draws nothing. A frame fills the page, shows each text's
// glyphs from Cairo's cache of rendered glyphs (clipping only the texts that cross their boxes,
// changing source and font only where they change), and copies the page to the window's surface,
// as an off-screen paint does. (One call for all the glyphs of a colour is slower: Cairo then
// composites through a mask as large as the page.) What a table costs beyond this is its own
// work: cells, formats, lines, and the platform's text path.

#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MemDC.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace benchsupport {

class GlyphPeer {
public:
    GlyphPeer(int width, int height, COLORREF background)
        : m_width(width),
          m_height(height),
          m_background(background),
          m_page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_screen(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~GlyphPeer() {
        for (Text& t : m_texts)
            for (Run& r : t.runs) cairo_scaled_font_destroy(r.font);
        cairo_surface_destroy(m_page);
        cairo_surface_destroy(m_screen);
    }
    GlyphPeer(const GlyphPeer&) = delete;
    GlyphPeer& operator=(const GlyphPeer&) = delete;

    // A single-line text as DrawText draws it: GBK bytes in `font`, placed in `box` by the DT_
    // alignment flags and clipped to it unless DT_NOCLIP.
    void Add(CFont* font, const std::string& gbk, const RECT& box, UINT format, COLORREF colour) {
        const platform::gdi::ResolvedFont& f = Resolved(font);
        const std::string utf8 = platform::GbkToUtf8(gbk);
        Text t;
        t.colour = colour;
        t.clip = box;
        t.clipped = !(format & DT_NOCLIP);
        if (utf8.empty()) return;
        const int width = platform::gdi::TextWidth(f, utf8, 0);
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box.right - box.left - width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - width;
        int y = box.top;
        if (format & DT_VCENTER)
            y = box.top + (box.bottom - box.top - f.tm.tmHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - f.tm.tmHeight;
        const double baseline = y + f.tm.tmAscent;
        PangoLayout* layout = platform::gdi::LayoutText(f, utf8, 0);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        int pen = 0;
        for (GSList* r = line->runs; r; r = r->next) {
            auto* item = static_cast<PangoGlyphItem*>(r->data);
            Run run;
            run.font = cairo_scaled_font_reference(
                pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font)));
            for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = item->glyphs->glyphs[i];
                if (!(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && g.glyph != PANGO_GLYPH_EMPTY)
                    run.glyphs.push_back(cairo_glyph_t{g.glyph,
                                                       x + (pen + g.geometry.x_offset) / double(PANGO_SCALE),
                                                       baseline + g.geometry.y_offset / double(PANGO_SCALE)});
                pen += g.geometry.width;
            }
            t.runs.push_back(std::move(run));
        }
        ++m_count;
        const Ink ink = t.clipped ? Placement(t) : Ink::Inside;
        if (ink == Ink::Outside) {
            for (Run& r : t.runs) cairo_scaled_font_destroy(r.font);
            return;
        }
        t.clipped = ink == Ink::Crossing;
        m_texts.push_back(std::move(t));
    }

    // A solid rectangle filled before the texts (a row's band, a cell's back).
    void AddFill(const RECT& r, COLORREF colour) { m_fills.push_back(Fill{r, colour}); }

    // The text calls a recorder saw (DrawText's boxes and formats), in fonts made from what was
    // recorded of them.
    void AddRecorded(const std::vector<platform::DrawCall>& calls) {
        for (const platform::DrawCall& c : calls) {
            if (c.kind != platform::DrawKind::Text) continue;
            Add(FontOf(c), platform::Utf8ToGbk(c.text), c.rect, c.flags | DT_SINGLELINE, c.textColor);
        }
    }

    void Draw() {
        cairo_t* cr = cairo_create(m_page);
        cairo_set_source_rgb(cr, GetRValue(m_background) / 255.0, GetGValue(m_background) / 255.0,
                             GetBValue(m_background) / 255.0);
        cairo_paint(cr);
        for (const Fill& f : m_fills) {
            cairo_set_source_rgb(cr, GetRValue(f.colour) / 255.0, GetGValue(f.colour) / 255.0,
                                 GetBValue(f.colour) / 255.0);
            cairo_rectangle(cr, f.r.left, f.r.top, f.r.right - f.r.left, f.r.bottom - f.r.top);
            cairo_fill(cr);
        }
        // The source and the font are set only when they change from one text to the next.
        COLORREF colour = CLR_INVALID;
        cairo_scaled_font_t* font = nullptr;
        for (const Text& t : m_texts) {
            if (t.clipped) {
                cairo_save(cr);
                cairo_rectangle(cr, t.clip.left, t.clip.top, t.clip.right - t.clip.left,
                                t.clip.bottom - t.clip.top);
                cairo_clip(cr);
            }
            if (t.colour != colour) {
                colour = t.colour;
                cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                                     GetBValue(colour) / 255.0);
            }
            for (const Run& r : t.runs) {
                if (r.font != font) {
                    font = r.font;
                    cairo_set_scaled_font(cr, font);
                }
                cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
            }
            if (t.clipped) {
                cairo_restore(cr);
                colour = CLR_INVALID;
                font = nullptr;
            }
        }
        cairo_destroy(cr);
        cairo_surface_flush(m_page);
        cairo_t* out = cairo_create(m_screen);
        cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(out, m_page, 0, 0);
        cairo_paint(out);
        cairo_destroy(out);
        cairo_surface_flush(m_screen);
    }

    size_t Texts() const { return m_count; }
    // Writes the last frame as PNG; false on failure.
    bool WritePng(const std::string& path) const {
        return cairo_surface_write_to_png(m_screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_t* Screen() const { return m_screen; }

private:
    struct Run {
        cairo_scaled_font_t* font = nullptr;
        std::vector<cairo_glyph_t> glyphs;
    };
    struct Fill {
        RECT r;
        COLORREF colour;
    };
    struct Text {
        std::vector<Run> runs;
        RECT clip{};
        bool clipped = true;
        COLORREF colour = 0;
    };

    enum class Ink { Inside, Crossing, Outside };

    // Where a clipped text's ink lies against its box.
    static Ink Placement(const Text& t) {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (const Run& r : t.runs) {
            if (r.glyphs.empty()) continue;
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(r.font, r.glyphs.data(), static_cast<int>(r.glyphs.size()), &e);
            if (e.width <= 0 || e.height <= 0) continue;
            // The extents are measured from the first glyph's origin.
            const double l = r.glyphs[0].x + e.x_bearing, tp = r.glyphs[0].y + e.y_bearing;
            const double rt = l + e.width, b = tp + e.height;
            if (!any) {
                left = l, top = tp, right = rt, bottom = b;
                any = true;
            } else {
                left = std::min(left, l), top = std::min(top, tp);
                right = std::max(right, rt), bottom = std::max(bottom, b);
            }
        }
        if (!any) return Ink::Outside;
        // The rendered coverage lies within the whole pixels around the ink box.
        left = std::floor(left), top = std::floor(top);
        right = std::ceil(right), bottom = std::ceil(bottom);
        if (right <= t.clip.left || left >= t.clip.right || bottom <= t.clip.top || top >= t.clip.bottom)
            return Ink::Outside;
        if (left >= t.clip.left && right <= t.clip.right && top >= t.clip.top && bottom <= t.clip.bottom)
            return Ink::Inside;
        return Ink::Crossing;
    }

    static const platform::gdi::ResolvedFont& Resolved(CFont* font) {
        auto object =
            platform::gdi::LookupAs<platform::gdi::FontObject>(font->m_hObject, platform::gdi::Kind::Font);
        if (!object) {
            std::fprintf(stderr, "the peer was given no font\n");
            std::abort();
        }
        return platform::gdi::Resolve(*object);
    }

    CFont* FontOf(const platform::DrawCall& c) {
        const std::string face = platform::Utf8ToGbk(c.fontFace);
        auto key = std::make_tuple(face, c.fontHeight, c.fontWeight, c.fontItalic);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second.get();
        auto font = std::make_unique<CFont>();
        font->CreateFont(c.fontHeight, 0, 0, 0, c.fontWeight, c.fontItalic, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
                         face.c_str());
        CFont* made = font.get();
        m_fonts.emplace(key, std::move(font));
        return made;
    }

    int m_width, m_height;
    COLORREF m_background;
    cairo_surface_t* m_page;
    cairo_surface_t* m_screen;
    std::vector<Fill> m_fills;
    std::vector<Text> m_texts;  // those that show anything; clipped only where the ink crosses the box
    size_t m_count = 0;         // texts added
    std::map<std::tuple<std::string, int, int, bool>, std::unique_ptr<CFont>> m_fonts;
};

// A panel module laid over a whole page of a screen (1920x1080 or 2560x1440), loaded by `load`
// and drawn once with its texts recorded for the peer: the pair every list bench compares.
template <class Module>
struct ModulePage {
    Module module;
    CDC target;
    CBitmap bitmap;
    CRect area;
    std::unique_ptr<GlyphPeer> peer;

    ModulePage(int width, int height, const std::function<void(Module&, const CRect&)>& load)
        : area(0, 0, width, height) {
        load(module, area);
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        target.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        target.SetRecorder(recorder);
        module.Draw(&target, 1);
        target.SetRecorder(nullptr);
        peer = std::make_unique<GlyphPeer>(width, height, RGB(0, 0, 0));
        peer->AddRecorded(recorder->Calls());
    }

    void Paint() {
        CMemDC mem(&target, area);
        module.Draw(&mem, 1);
    }

    // Writes the page as the module paints it, and its peer's frame, as PNG (<stem>.png and
    // <stem>_peer.png); false on failure.
    bool WritePngs(const std::string& stem) {
        Paint();
        peer->Draw();
        const int width = area.Width(), height = area.Height();
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        const DWORD bytes = static_cast<DWORD>(pixels.size() * 4);
        if (bitmap.GetBitmapBits(bytes, pixels.data()) != bytes) return false;
        for (uint32_t& p : pixels) p |= 0xFF000000u;  // GDI leaves alpha alone; show every pixel
        cairo_surface_t* page = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        const bool written =
            cairo_surface_write_to_png(page, (stem + ".png").c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(page);
        return written && peer->WritePng(stem + "_peer.png");
    }
};

}  // namespace benchsupport
