#include "platform/gdi/Font.h"

#include "platform/core/CodePage.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gdi {

namespace {

constexpr const char* kMonoCjk = "WenQuanYi Micro Hei Mono,DejaVu Sans Mono";
constexpr const char* kPropCjk = "WenQuanYi Micro Hei,DejaVu Sans";
constexpr const char* kWideSans = "DejaVu Sans,WenQuanYi Micro Hei";
constexpr const char* kNarrowSans = "DejaVu Sans,WenQuanYi Micro Hei";
constexpr const char* kSerif = "DejaVu Serif,WenQuanYi Micro Hei";

// Face names as the system spells them (GBK literals), with the family that stands in for each.
// The Chinese faces of the GB2312 era have half-width Latin letters and lay out on a grid; the
// Latin sans faces of the Windows UI map to families of similar width.
struct FaceEntry {
    const char* name;
    FaceMapping mapping;
};
const FaceEntry kFaces[] = {
    {"宋体", {kMonoCjk, true}},
    {"新宋体", {kMonoCjk, true}},
    {"SimSun", {kMonoCjk, true}},
    {"NSimSun", {kMonoCjk, true}},
    {"黑体", {kMonoCjk, true}},
    {"SimHei", {kMonoCjk, true}},
    {"楷体", {kMonoCjk, true}},
    {"楷体_GB2312", {kMonoCjk, true}},
    {"KaiTi", {kMonoCjk, true}},
    {"KaiTi_GB2312", {kMonoCjk, true}},
    {"仿宋", {kMonoCjk, true}},
    {"仿宋_GB2312", {kMonoCjk, true}},
    {"FangSong", {kMonoCjk, true}},
    {"Fixedsys", {kMonoCjk, true}},
    {"Terminal", {kMonoCjk, true}},
    {"Courier New", {kMonoCjk, true}},
    {"Courier", {kMonoCjk, true}},
    {"Lucida Console", {kMonoCjk, true}},
    {"Consolas", {kMonoCjk, true}},
    {"微软雅黑", {kPropCjk, false}},
    {"Microsoft YaHei", {kPropCjk, false}},
    // The Chinese system font is a raster font with one 16-pixel cell; asked for at any height
    // (a 10-point CreatePointFont included) it gives that cell.
    {"System", {kMonoCjk, true, false, 16}},
    {"Arial", {kPropCjk, false}},
    {"Arial Black", {kPropCjk, false}},
    {"Helvetica", {kPropCjk, false}},
    {"HelveticaNeueLT Pro 55 Roman", {kPropCjk, false}},
    {"HelveticaNeueLT Pro 65 Md", {kPropCjk, false}},
    {"Segoe UI", {kPropCjk, false}},
    {"Calibri", {kPropCjk, false}},
    {"MS Sans Serif", {kPropCjk, false}},
    {"MS Shell Dlg", {kPropCjk, false}},
    {"MS Shell Dlg 2", {kPropCjk, false}},
    {"Verdana", {kWideSans, false}},
    {"Tahoma", {kNarrowSans, false, true}},
    {"Times New Roman", {kSerif, false}},
    {"Georgia", {kSerif, false}},
};

// Compares face names ignoring ASCII case and spaces; other bytes must match exactly.
bool SameFace(std::string_view a, const char* b) {
    size_t i = 0;
    const char* p = b;
    while (true) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (*p == ' ') ++p;
        if (i == a.size() || *p == 0) return i == a.size() && *p == 0;
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(*p);
        if (ca < 0x80 && cb < 0x80) {
            if (std::tolower(ca) != std::tolower(cb)) return false;
        } else if (ca != cb) {
            return false;
        }
        ++i;
        ++p;
    }
}

std::atomic<uint64_t> g_fontSerial{1};

// The calling thread's Pango context (96 dpi, grey anti-aliasing, whole-pixel advances) and its
// cache of laid-out text.
class TextEngine {
public:
    TextEngine() {
        m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(m_context, 96.0);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(m_context, fo);
        cairo_font_options_destroy(fo);
        pango_context_set_language(m_context, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(m_context, PANGO_DIRECTION_LTR);
    }
    ~TextEngine() {
        for (auto& e : m_lru) Free(e);
        g_object_unref(m_context);
    }

    PangoContext* Context() const { return m_context; }

    PangoLayout* Layout(const ResolvedFont& font, std::string_view text, int charExtra) {
        Entry& e = Find(font, text, charExtra, false);
        return EnsureLayout(e, font);
    }

    // The run's coverage, drawn once per cached text (see TextMask).
    const TextMask& Mask(const ResolvedFont& font, std::string_view text, int charExtra) {
        Entry& e = Find(font, text, charExtra, false);
        EnsureMask(e, font);
        return e.mask;
    }

    int Width(const ResolvedFont& font, std::string_view text, int charExtra, bool gbk) {
        Entry& e = Find(font, text, charExtra, gbk);
        const bool shaped = e.layout != nullptr;
        EnsureWidth(e, font);
        if (!shaped) ReleaseLayout(e);  // shaped for the width alone
        return e.width;
    }

    GridText Grid(const ResolvedFont& font, std::string_view gbk, int charExtra, bool withMask) {
        Entry& e = Find(font, gbk, charExtra, true);
        const bool shaped = e.layout != nullptr;
        EnsureWidth(e, font);
        if (withMask)
            EnsureMask(e, font);
        else if (!shaped)
            ReleaseLayout(e);
        return GridText{e.width, withMask ? &e.mask : nullptr};
    }

    TextCacheCounters Counters() const {
        TextCacheCounters c = m_counters;
        c.entries = m_lru.size();
        c.capacity = kCapacity;
        c.bytes = m_bytes;
        c.maxBytes = kMaxBytes;
        return c;
    }

private:
    // Texts are cached under the bytes they were asked with: UTF-8, or GBK for the contexts'
    // own drawing, so that a text drawn again is neither converted nor shaped again.
    struct Key {
        uint64_t serial = 0;
        int extra = 0;
        bool gbk = false;
        std::string text;
        bool operator==(const Key& o) const {
            return serial == o.serial && extra == o.extra && gbk == o.gbk && text == o.text;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.text) ^ (k.serial * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<size_t>(k.extra) << 1) ^ static_cast<size_t>(k.gbk);
        }
    };
    struct Entry {
        Key key;
        // The shaped text; let go once the width is known and the coverage drawn (a repaint
        // needs only those), shaped again when asked for.
        PangoLayout* layout = nullptr;
        int width = -1;
        TextMask mask;     // drawn on first use
        size_t bytes = 0;  // what the entry holds, as counted against kMaxBytes
        size_t hash = 0;   // KeyHash of key
    };
    // Texts held per thread, by count and by the memory they hold (least recently used texts go
    // first). The largest page of a table in a 3840 x 2160 window (a coloured list of about 6,500
    // cells; the quote table shows at most 50 rows) fits beside the other windows of the thread,
    // so a repaint finds every text; a long session's ever-changing prices stay within the bound.
    static constexpr size_t kCapacity = 8192;
    static constexpr size_t kMaxBytes = 6u << 20;
    static constexpr size_t kEntryBytes = 192;    // key, list node and index slot
    static constexpr size_t kLayoutBytes = 2048;  // a shaped single line, roughly
    // The index: entries by key hash in one array probed in order from the hash's home slot, about
    // half full at most (twice kCapacity slots; one entry over kCapacity for a moment). A repaint
    // of a large page looks up thousands of texts: an array slot and the entry itself are all a
    // found text costs to reach.
    struct Slot {
        size_t hash = 0;
        std::list<Entry>::iterator entry{};
        bool used = false;
    };
    static constexpr size_t kIndexMask = std::bit_ceil(2 * kCapacity) - 1;

    static void Free(Entry& e) {
        if (e.layout) g_object_unref(e.layout);
        if (e.mask.surface) cairo_surface_destroy(e.mask.surface);
    }

    static size_t BytesOf(const Entry& e) {
        size_t bytes = kEntryBytes + e.key.text.size() + (e.layout ? kLayoutBytes : 0);
        if (e.mask.surface)
            bytes += static_cast<size_t>(cairo_image_surface_get_stride(e.mask.surface)) *
                         static_cast<size_t>(cairo_image_surface_get_height(e.mask.surface)) +
                     256;
        return bytes;
    }

    // Counts what `e` holds now and lets the least recently used texts go (never `e`) while the
    // cache is over its bounds.
    void Account(Entry& e) {
        const size_t bytes = BytesOf(e);
        m_bytes = m_bytes + bytes - e.bytes;
        e.bytes = bytes;
        while ((m_lru.size() > kCapacity || m_bytes > kMaxBytes) && m_lru.size() > 1 && &m_lru.back() != &e) {
            Entry& last = m_lru.back();
            m_bytes -= last.bytes;
            Unindex(last);
            Free(last);
            m_lru.pop_back();
        }
    }

    void ReleaseLayout(Entry& e) {
        if (!e.layout) return;
        g_object_unref(e.layout);
        e.layout = nullptr;
        Account(e);
    }

    Entry& Find(const ResolvedFont& font, std::string_view text, int charExtra, bool gbk) {
        ++m_counters.lookups;
        m_probe.serial = font.serial;
        m_probe.extra = charExtra;
        m_probe.gbk = gbk;
        m_probe.text.assign(text.data(), text.size());
        if (m_slots.empty()) m_slots.resize(kIndexMask + 1);
        const size_t hash = KeyHash()(m_probe);
        size_t i = hash & kIndexMask;
        for (; m_slots[i].used; i = (i + 1) & kIndexMask) {
            const Slot& slot = m_slots[i];
            if (slot.hash == hash && slot.entry->key == m_probe) {
                m_lru.splice(m_lru.begin(), m_lru, slot.entry);
                return *slot.entry;
            }
        }
        m_lru.push_front(Entry{m_probe, nullptr, -1, {}, 0, hash});
        m_slots[i] = Slot{hash, m_lru.begin(), true};
        Account(m_lru.front());
        return m_lru.front();
    }

    // Takes an entry out of the index, moving back the entries probed past its slot so that
    // every entry stays reachable from its home slot without a gap on the way.
    void Unindex(const Entry& e) {
        size_t hole = e.hash & kIndexMask;
        while (&*m_slots[hole].entry != &e) hole = (hole + 1) & kIndexMask;
        for (size_t j = (hole + 1) & kIndexMask; m_slots[j].used; j = (j + 1) & kIndexMask) {
            const size_t home = m_slots[j].hash & kIndexMask;
            // An entry stays when its home lies cyclically in (hole, j]: the hole is not on its way.
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            m_slots[hole] = m_slots[j];
            hole = j;
        }
        m_slots[hole] = Slot{};
    }

    PangoLayout* EnsureLayout(Entry& e, const ResolvedFont& font) {
        if (e.layout) return e.layout;
        ++m_counters.made;
        const std::string converted = e.key.gbk ? GbkToUtf8(e.key.text) : std::string();
        const std::string& utf8 = e.key.gbk ? converted : e.key.text;
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, font.desc);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        if (font.monoCells || e.key.extra != 0) FixAdvances(layout, font, e.key.extra);
        e.layout = layout;
        Account(e);
        return layout;
    }

    void EnsureWidth(Entry& e, const ResolvedFont& font) {
        if (e.width >= 0) return;
        if (e.key.text.empty()) {
            e.width = 0;
            return;
        }
        // Summed from the glyph advances themselves: they may have been put on the cell grid
        // after shaping, which Pango's cached line extents do not know about.
        PangoLayout* layout = EnsureLayout(e, font);
        int width = 0;
        for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next)
            width += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(r->data)->glyphs);
        e.width = PANGO_PIXELS(width);
    }

    void EnsureMask(Entry& e, const ResolvedFont& font) {
        if (e.mask.surface) return;
        EnsureWidth(e, font);
        e.mask = DrawMask(EnsureLayout(e, font), font);
        g_object_unref(e.layout);
        e.layout = nullptr;
        Account(e);
    }

    // The ink box of a line in pixels, relative to its origin on the baseline, from each
    // glyph's own ink and the advances and offsets as they stand now: FixAdvances rewrites them
    // after shaping, and the line's cached extents alone still describe the shaped line.
    static PangoRectangle InkBox(PangoLayoutLine* line) {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        int pen = 0;
        for (GSList* r = line->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            PangoGlyphString* gs = run->glyphs;
            for (int i = 0; i < gs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = gs->glyphs[i];
                PangoRectangle ink{};
                pango_font_get_glyph_extents(run->item->analysis.font, g.glyph, &ink, nullptr);
                if (ink.width > 0 && ink.height > 0) {
                    const int x = pen + g.geometry.x_offset + ink.x;
                    const int y = g.geometry.y_offset + ink.y;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + ink.width);
                    bottom = std::max(bottom, y + ink.height);
                }
                pen += g.geometry.width;
            }
        }
        // With the line's own extents too, in whole pixels.
        PangoRectangle cached{}, logical{};
        pango_layout_line_get_pixel_extents(line, &cached, &logical);
        if (left > right) return cached;
        const int x0 = std::min(PANGO_PIXELS_FLOOR(left), cached.x);
        const int y0 = std::min(PANGO_PIXELS_FLOOR(top), cached.y);
        const int x1 = std::max(PANGO_PIXELS_CEIL(right), cached.x + cached.width);
        const int y1 = std::max(PANGO_PIXELS_CEIL(bottom), cached.y + cached.height);
        return PangoRectangle{x0, y0, x1 - x0, y1 - y0};
    }

    // The line's ink drawn opaque into an alpha-only surface, placed as the run's cell is.
    static TextMask DrawMask(PangoLayout* layout, const ResolvedFont& font) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        const PangoRectangle ink = InkBox(line);
        TextMask mask;
        mask.x = ink.x;
        mask.y = font.tm.tmAscent + ink.y;
        const int width = std::max(1, ink.width);
        const int height = std::max(1, ink.height);
        mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* cr = cairo_create(mask.surface);
        cairo_move_to(cr, -ink.x, -ink.y);
        pango_cairo_show_layout_line(cr, line);
        cairo_destroy(cr);
        cairo_surface_flush(mask.surface);
        mask.coverage = cairo_image_surface_get_data(mask.surface);
        mask.width = cairo_image_surface_get_width(mask.surface);
        mask.height = cairo_image_surface_get_height(mask.surface);
        mask.stride = cairo_image_surface_get_stride(mask.surface);
        return mask;
    }

    // Puts every character on the cell grid (monospaced faces) and adds the inter-character
    // spacing, by rewriting the advances of the shaped glyphs. Glyphs are centred in their cells.
    static void FixAdvances(PangoLayout* layout, const ResolvedFont& font, int charExtra) {
        const char* text = pango_layout_get_text(layout);
        for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
            auto* line = static_cast<PangoLayoutLine*>(l->data);
            for (GSList* r = line->runs; r; r = r->next) {
                auto* run = static_cast<PangoGlyphItem*>(r->data);
                PangoGlyphString* gs = run->glyphs;
                for (int i = 0; i < gs->num_glyphs; ++i) {
                    PangoGlyphInfo& g = gs->glyphs[i];
                    int cluster = gs->log_clusters[i];
                    bool firstOfCluster = (i == 0) || gs->log_clusters[i - 1] != cluster;
                    int oldWidth = g.geometry.width;
                    int newWidth = oldWidth;
                    if (font.monoCells) {
                        if (!firstOfCluster) {
                            newWidth = 0;
                        } else {
                            auto c = static_cast<unsigned char>(text[run->item->offset + cluster]);
                            newWidth = (c < 0x80 ? 1 : 2) * font.cellWidth * PANGO_SCALE;
                        }
                    }
                    if (firstOfCluster) newWidth += charExtra * PANGO_SCALE;
                    if (font.monoCells && firstOfCluster)
                        g.geometry.x_offset += (newWidth - charExtra * PANGO_SCALE - oldWidth) / 2;
                    g.geometry.width = newWidth;
                }
            }
        }
    }

    PangoContext* m_context = nullptr;
    std::list<Entry> m_lru;
    std::vector<Slot> m_slots;  // kIndexMask + 1 slots once a text is looked up
    Key m_probe;
    TextCacheCounters m_counters;
    size_t m_bytes = 0;
};

TextEngine& Engine() {
    thread_local TextEngine engine;
    return engine;
}

// Ascent and descent per pixel of em height, per family, measured once at a large size so that
// metrics scale linearly (hinted metrics at small sizes round each part up).
struct FamilyRatios {
    double ascent = 0.94;
    double descent = 0.24;
};

FamilyRatios Ratios(const char* family) {
    static std::mutex mutex;
    static std::unordered_map<std::string, FamilyRatios> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    PangoFontDescription* d = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(Engine().Context(), d, nullptr);
    FamilyRatios r;
    double asc = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / 1000.0;
    double desc = pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / 1000.0;
    if (asc > 0.3 && asc < 3 && desc >= 0 && desc < 2) r = FamilyRatios{asc, desc};
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    cache.emplace(family, r);
    return r;
}

}  // namespace

FaceMapping MapFaceName(std::string_view face) {
    // A face name field may be unterminated or padded; stop at the first NUL.
    if (auto nul = face.find('\0'); nul != std::string_view::npos) face = face.substr(0, nul);
    if (face.empty()) return {kMonoCjk, true};
    for (const FaceEntry& e : kFaces)
        if (SameFace(face, e.name)) return e.mapping;
    return {kPropCjk, false};
}

ResolvedFont::~ResolvedFont() {
    if (desc) pango_font_description_free(desc);
}

namespace {

// Fonts are resolved once per distinct LOGFONT and shared by every font object made from it:
// views that make their font afresh for every paint (or every row) find it resolved, and its
// texts in the text cache, which is keyed by the resolved font.
std::string LogFontKey(const LOGFONT& lf) {
    std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONT, lfFaceName));
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return key;
}

std::shared_ptr<const ResolvedFont> MakeResolved(const LOGFONT& lf);

std::shared_ptr<const ResolvedFont> SharedResolved(const LOGFONT& lf) {
    // A bound on distinct fonts kept; past it a font is resolved for its object alone.
    constexpr size_t kMaxShared = 4096;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const ResolvedFont>> shared;
    const std::string key = LogFontKey(lf);
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = shared.find(key);
        if (it != shared.end()) return it->second;
    }
    std::shared_ptr<const ResolvedFont> made = MakeResolved(lf);
    std::lock_guard<std::mutex> lock(mutex);
    if (shared.size() >= kMaxShared) return made;
    return shared.emplace(key, std::move(made)).first->second;
}

}  // namespace

const ResolvedFont& Resolve(FontObject& font) {
    std::call_once(font.resolveOnce, [&font] { font.resolved = SharedResolved(font.lf); });
    return *font.resolved;
}

namespace {

std::shared_ptr<const ResolvedFont> MakeResolved(const LOGFONT& lf) {
    {
        auto rf = std::make_shared<ResolvedFont>();
        std::string_view face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        FaceMapping map = MapFaceName(face);
        rf->serial = g_fontSerial.fetch_add(1);
        rf->family = map.family;
        rf->faceUtf8 = platform::GbkToUtf8(face);
        rf->monoCells = map.monoCells;

        // Heights beyond any screen are clamped so that a corrupt LOGFONT cannot ask Pango for
        // a gigantic font. Metrics scale the family's ratios: a positive height is the cell,
        // split into ascent and descent; a negative height is the em.
        int height = std::clamp<int>(lf.lfHeight, -2000, 2000);
        if (height == 0) height = -12;
        if (map.rasterCell > 0) height = map.rasterCell;
        FamilyRatios ratio = Ratios(map.family);
        int ascent, descent;
        if (height > 0) {
            rf->emPixels =
                std::max(1, static_cast<int>(std::lround(height / (ratio.ascent + ratio.descent))));
            ascent = static_cast<int>(std::lround(height * ratio.ascent / (ratio.ascent + ratio.descent)));
            descent = height - ascent;
        } else {
            rf->emPixels = -height;
            ascent = static_cast<int>(std::lround(-height * ratio.ascent));
            descent = static_cast<int>(std::lround(-height * ratio.descent));
        }

        rf->desc = pango_font_description_from_string(map.family);
        pango_font_description_set_absolute_size(rf->desc, double(rf->emPixels) * PANGO_SCALE);
        int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
        pango_font_description_set_weight(rf->desc, static_cast<PangoWeight>(weight));
        pango_font_description_set_style(rf->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        if (map.condensed) pango_font_description_set_stretch(rf->desc, PANGO_STRETCH_SEMI_CONDENSED);
        rf->underline = lf.lfUnderline != 0;
        rf->strikeOut = lf.lfStrikeOut != 0;
        rf->escapement = lf.lfEscapement;

        TEXTMETRIC& tm = rf->tm;
        tm.tmAscent = ascent;
        tm.tmDescent = descent;
        tm.tmHeight = ascent + descent;
        tm.tmInternalLeading = std::max(0, tm.tmHeight - rf->emPixels);
        tm.tmExternalLeading = 0;
        if (rf->monoCells) {
            rf->cellWidth = map.rasterCell > 0 ? map.rasterCell / 2 : std::max(1, (rf->emPixels + 1) / 2);
            tm.tmAveCharWidth = rf->cellWidth;
            tm.tmMaxCharWidth = 2 * rf->cellWidth;
            tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | FF_MODERN;  // fixed pitch: bit 0 clear
        } else {
            // The average width of the family's sample text at this size (a cell font's is its
            // cell, above, and needs no measuring).
            PangoFontMetrics* m = pango_context_get_metrics(Engine().Context(), rf->desc, nullptr);
            const int avg = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
            pango_font_metrics_unref(m);
            tm.tmAveCharWidth = std::max(1, avg);
            tm.tmMaxCharWidth = rf->emPixels;
            tm.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
        }
        tm.tmWeight = weight;
        tm.tmOverhang = 0;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmItalic = lf.lfItalic ? 1 : 0;
        tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
        tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
        tm.tmCharSet =
            lf.lfCharSet == DEFAULT_CHARSET || lf.lfCharSet == ANSI_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
        return rf;
    }
}

}  // namespace

PangoLayout* LayoutText(const ResolvedFont& font, std::string_view utf8, int charExtra) {
    return Engine().Layout(font, utf8, charExtra);
}

const TextMask& MaskText(const ResolvedFont& font, std::string_view utf8, int charExtra) {
    return Engine().Mask(font, utf8, charExtra);
}

int TextWidth(const ResolvedFont& font, std::string_view utf8, int charExtra) {
    if (utf8.empty()) return 0;
    return Engine().Width(font, utf8, charExtra, false);
}

int TextWidthGbk(const ResolvedFont& font, std::string_view gbk, int charExtra) {
    if (gbk.empty()) return 0;
    return Engine().Width(font, gbk, charExtra, true);
}

GridText GridTextGbk(const ResolvedFont& font, std::string_view gbk, int charExtra, bool withMask) {
    if (gbk.empty()) return GridText{};
    return Engine().Grid(font, gbk, charExtra, withMask);
}

TextCacheCounters TextCacheCountersOfThread() {
    return Engine().Counters();
}

std::vector<int> CharacterOffsets(const ResolvedFont& font, std::string_view utf8, int charExtra) {
    std::vector<int> out;
    out.push_back(0);
    if (utf8.empty()) return out;
    PangoLayout* layout = LayoutText(font, utf8, charExtra);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // x of the leading edge of every character, from the line's glyph advances.
    const char* text = pango_layout_get_text(layout);
    size_t i = 0;
    while (i < utf8.size()) {
        i = static_cast<size_t>(g_utf8_next_char(text + i) - text);
        if (i > utf8.size()) i = utf8.size();
        int x = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(i), FALSE, &x);
        out.push_back(PANGO_PIXELS(x));
    }
    return out;
}

}  // namespace platform::gdi
