#pragma once
// The peer a table's paint is measured against: the page's texts (the same strings, fonts,
// colours, places and clip rectangles) drawn by a plain loop that keeps everything a hand-written
// program would keep between frames. Each text is shaped once, when the peer is built (its glyphs
// placed where DrawText puts them: alignment, vertical centring, the grid of the monospaced
// Chinese faces), and its glyphs are drawn once from Cairo's glyph cache into a coverage mask of
// the text's ink, cut to its box (a text wholly outside its box draws nothing). A frame fills the
// page and composites each text's colour through its mask with pixman, the compositor under
// Cairo, called directly (no drawing state, path or clip to set per text), then copies the page
// to the window's surface, as an off-screen paint does. What a table costs beyond this is its own
// work: cells, formats, lines, and the platform's text path.

#include "platform/core/CodePage.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MemDC.h"

#include <cairo.h>
#include <pixman.h>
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
          m_screen(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
        m_pageImage = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, width, height, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_page)),
            cairo_image_surface_get_stride(m_page));
    }
    ~GlyphPeer() {
        for (Text& t : m_texts) {
            pixman_image_unref(t.mask);
            cairo_surface_destroy(t.coverage);
        }
        for (auto& [colour, solid] : m_solids) pixman_image_unref(solid);
        pixman_image_unref(m_pageImage);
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
        std::vector<Run> runs;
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
            run.font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font));
            for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = item->glyphs->glyphs[i];
                if (!(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && g.glyph != PANGO_GLYPH_EMPTY)
                    run.glyphs.push_back(cairo_glyph_t{g.glyph,
                                                       x + (pen + g.geometry.x_offset) / double(PANGO_SCALE),
                                                       baseline + g.geometry.y_offset / double(PANGO_SCALE)});
                pen += g.geometry.width;
            }
            runs.push_back(std::move(run));
        }
        ++m_count;
        // The coverage of the text's ink (in whole pixels), cut to its box unless DT_NOCLIP.
        RECT ink{};
        if (!InkBox(runs, &ink)) return;
        if (!(format & DT_NOCLIP)) {
            ink.left = std::max(ink.left, box.left), ink.top = std::max(ink.top, box.top);
            ink.right = std::min(ink.right, box.right), ink.bottom = std::min(ink.bottom, box.bottom);
        }
        ink.left = std::max<LONG>(ink.left, 0), ink.top = std::max<LONG>(ink.top, 0);
        ink.right = std::min<LONG>(ink.right, m_width), ink.bottom = std::min<LONG>(ink.bottom, m_height);
        if (ink.right <= ink.left || ink.bottom <= ink.top) return;
        Text t;
        t.x = ink.left;
        t.y = ink.top;
        t.width = ink.right - ink.left;
        t.height = ink.bottom - ink.top;
        t.coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, t.width, t.height);
        cairo_t* cr = cairo_create(t.coverage);
        cairo_translate(cr, -t.x, -t.y);
        for (const Run& r : runs) {
            cairo_set_scaled_font(cr, r.font);
            cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
        }
        cairo_destroy(cr);
        cairo_surface_flush(t.coverage);
        t.mask =
            pixman_image_create_bits(PIXMAN_a8, t.width, t.height,
                                     reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t.coverage)),
                                     cairo_image_surface_get_stride(t.coverage));
        t.solid = Solid(colour);
        m_texts.push_back(t);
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
        const pixman_box32_t page{0, 0, m_width, m_height};
        const pixman_color_t background = Colour(m_background);
        pixman_image_fill_boxes(PIXMAN_OP_SRC, m_pageImage, &background, 1, &page);
        for (const Fill& f : m_fills) {
            const pixman_box32_t b{f.r.left, f.r.top, f.r.right, f.r.bottom};
            const pixman_color_t colour = Colour(f.colour);
            pixman_image_fill_boxes(PIXMAN_OP_SRC, m_pageImage, &colour, 1, &b);
        }
        for (const Text& t : m_texts)
            pixman_image_composite32(PIXMAN_OP_OVER, t.solid, t.mask, m_pageImage, 0, 0, 0, 0, t.x, t.y,
                                     t.width, t.height);
        cairo_surface_mark_dirty(m_page);
        // The page to the window's surface: one copy of the whole buffer.
        cairo_surface_flush(m_screen);
        std::memcpy(
            cairo_image_surface_get_data(m_screen), cairo_image_surface_get_data(m_page),
            static_cast<size_t>(cairo_image_surface_get_stride(m_page)) * static_cast<size_t>(m_height));
        cairo_surface_mark_dirty(m_screen);
    }

    size_t Texts() const { return m_count; }
    // Writes the last frame as PNG; false on failure.
    bool WritePng(const std::string& path) const {
        return cairo_surface_write_to_png(m_screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_t* Screen() const { return m_screen; }

private:
    struct Run {
        cairo_scaled_font_t* font = nullptr;  // the layout's (borrowed while the text is built)
        std::vector<cairo_glyph_t> glyphs;
    };
    struct Fill {
        RECT r;
        COLORREF colour;
    };
    struct Text {
        int x = 0, y = 0, width = 0, height = 0;  // the mask's place on the page
        cairo_surface_t* coverage = nullptr;      // the text's coverage (A8), drawn once
        pixman_image_t* mask = nullptr;           // the same bytes, as the compositor takes them
        pixman_image_t* solid = nullptr;          // the text's colour (owned by m_solids)
    };

    static pixman_color_t Colour(COLORREF c) {
        return pixman_color_t{static_cast<uint16_t>(GetRValue(c) * 0x101),
                              static_cast<uint16_t>(GetGValue(c) * 0x101),
                              static_cast<uint16_t>(GetBValue(c) * 0x101), 0xFFFF};
    }

    pixman_image_t* Solid(COLORREF colour) {
        auto it = m_solids.find(colour);
        if (it != m_solids.end()) return it->second;
        const pixman_color_t c = Colour(colour);
        return m_solids[colour] = pixman_image_create_solid_fill(&c);
    }

    // The whole pixels around the ink of the runs' glyphs; false when they have no ink.
    static bool InkBox(const std::vector<Run>& runs, RECT* box) {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (const Run& r : runs) {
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
        if (!any) return false;
        // Rendered coverage may reach a pixel beyond the ink box's rounding.
        *box = RECT{static_cast<LONG>(std::floor(left)) - 1, static_cast<LONG>(std::floor(top)) - 1,
                    static_cast<LONG>(std::ceil(right)) + 1, static_cast<LONG>(std::ceil(bottom)) + 1};
        return true;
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
    pixman_image_t* m_pageImage = nullptr;  // m_page's pixels, as the compositor takes them
    std::map<COLORREF, pixman_image_t*> m_solids;
    std::vector<Text> m_texts;  // those that show anything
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
