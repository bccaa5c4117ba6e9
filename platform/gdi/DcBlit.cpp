// DcDevice: block transfers between contexts (BitBlt, StretchBlt with ternary raster operations,
// TransparentBlt with a key colour, AlphaBlend) and gradient fills. All work per pixel on the
// surfaces; source and destination may be the same surface (overlapping copies read a snapshot).

#include "platform/gdi/DcDevice.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Source pixels as the destination sees them: a monochrome source turns into the destination's
// text colour (black bits) and background colour (white bits); a colour source going into a
// monochrome destination turns white where it matches the source's background colour.
struct SourceReader {
    const DcDevice* src;
    // At most one of the two flags is set by the callers below; with both false the stored pixel
    // passes through unchanged.
    bool monoToColour;
    bool colourToMono;
    // Already converted to surface pixels from the destination's attributes, so the inner loops do
    // no colour conversion for a monochrome source. srcBk stays a COLORREF because it is compared
    // after ColorFromPixel.
    uint32_t fg, bg;
    COLORREF srcBk;

    // Coordinates are in the source's device space; PixelAt adds the source's origin and checks
    // the surface bounds. The source's clip plays no part here.
    uint32_t Read(int x, int y) const {
        uint32_t* p = src->PixelAt(x, y);
        if (!p) return kOpaque;  // outside the source: black, as GDI reads it
        uint32_t v = *p;
        // Any non-zero colour bit counts as white, so the alpha byte cannot turn a black bit into
        // a white one.
        if (monoToColour) return (v & kColourBits) ? bg : fg;
        if (colourToMono) return ColorFromPixel(v) == srcBk ? (kOpaque | kColourBits) : kOpaque;
        return v;
    }
};

// A context without a bitmap, such as one bound straight to a surface, counts as a colour context.
bool IsMono(const DcDevice* d) {
    return d->Attr().bitmap && d->Attr().bitmap->monochrome;
}

// Destination rectangle in device space for a logical (x, y, w, h); the sign of w and h is kept
// to mirror the copy as StretchBlt does.
struct Mapped {
    // Corner and signed extents, in device pixels. Code that loops over such a rectangle must
    // first order its edges or refuse negative extents.
    int x, y, w, h;
};

// Both corners are mapped and then subtracted, rather than scaling w and h, so neighbouring
// rectangles share their rounded edge. At scale 1.5, x = 1, w = 1 gives 2 to 3 and x = 2, w = 1
// gives 3 to 5, with no gap between them.
Mapped MapRect(const DcDevice& d, int x, int y, int w, int h) {
    POINT a = d.ToDevicePoint(x, y), b = d.ToDevicePoint(x + w, y + h);
    return Mapped{a.x, a.y, b.x - a.x, b.y - a.y};
}

// True when the logical-to-device mapping turns or shears (world transforms with rotation).
bool Rotated(const DcDevice& d) {
    // The simple mapping is a pure whole-pixel shift, so there is nothing to measure.
    if (d.SimpleMapping()) return false;
    // The images of the origin and the two unit vectors describe the whole mapping. Scaling or
    // mirroring leaves the cross components at zero, so a half turn is not reported here and is
    // handled as a mirrored copy; the tolerance absorbs floating-point noise.
    DPoint o = d.ToDevice(0, 0), ax = d.ToDevice(1, 0), ay = d.ToDevice(0, 1);
    return std::abs(ax.y - o.y) > 1e-9 || std::abs(ay.x - o.x) > 1e-9;
}

}  // namespace

// Blits under a rotating world transform go through cairo, which maps every destination pixel
// back into the source (nearest pixel for copies, filtered for alpha blending).
bool DcDevice::TransformedBlit(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                               bool blend, BYTE constantAlpha) {
    // Nothing to draw counts as success; it also keeps the divisions by the source extents further
    // down away from zero arguments.
    if (!src || !src->Surface() || w == 0 || h == 0 || sw == 0 || sh == 0) return true;
    Mapped s = MapRect(*src, sx, sy, sw, sh);
    cairo_t* cr = AcquireCairo();
    if (!cr) return false;
    // The differences between the mapped unit points and the mapped origin are the columns of the
    // matrix, so world transform and mapping mode are carried over to cairo in one step.
    DPoint o = ToDevice(0, 0), ax = ToDevice(1, 0), ay = ToDevice(0, 1);
    cairo_matrix_t m;
    cairo_matrix_init(&m, ax.x - o.x, ax.y - o.y, ay.x - o.x, ay.y - o.y, o.x, o.y);
    cairo_transform(cr, &m);
    // The clip is set in logical units, before the translate and scale, so it is exactly the
    // turned destination. Painting covers the whole clip, and with the SOURCE operator an
    // unclipped paint would overwrite pixels outside the destination too.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // From here one user unit is one source pixel: w = 200 from s.w = 100 gives a factor of 2. A
    // negative quotient mirrors the picture.
    cairo_scale(cr, double(w) / s.w, double(h) / s.h);
    // Pending cairo drawing on the source must reach its pixels before they are used as a pattern.
    src->BeginDirect();
    POINT so = src->Origin();
    // Moves the source rectangle's corner to the user origin. The surface is shared with its
    // context's origin, so s.x = 5 with an origin of 100 needs an offset of -105.
    cairo_set_source_surface(cr, src->Surface(), -(s.x + so.x), -(s.y + so.y));
    cairo_pattern_set_filter(cairo_get_source(cr), blend ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    if (blend) {
        cairo_paint_with_alpha(cr, constantAlpha / 255.0);
    } else {
        // SOURCE replaces the destination pixels, alpha included, where the default operator would
        // blend them by the source's alpha.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    ReleaseCairo();
    return true;
}

// Sorts the call into one of three routes: PatBlt when the raster operation ignores the source,
// TransformedBlit for a plain colour copy under rotation, and otherwise a per-pixel loop over the
// clipped destination rows. The loop finds the source pixel by nearest neighbour and combines it
// with brush and destination through ApplyRop3.
bool DcDevice::StretchBlt(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                          DWORD rop) {
    // The operation's truth table sits in bits 16 to 23; SRCCOPY, 0x00CC0020, yields 0xCC.
    auto code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    bool usesSource = Rop3UsesSource(code);
    // A source is demanded only when the operation reads one, so callers may pass null for pattern
    // or constant fills.
    if (usesSource && !src) return false;
    if (!usesSource) return PatBlt(x, y, w, h, rop);
    // Only the plain copy of a colour source takes the cairo route, since that route knows neither
    // other raster operations nor the text and background colour substitution.
    if (code == 0xCC && Rotated(*this) && !IsMono(src)) {
        if (m_recorder) {
            DrawCall call;
            call.kind = DrawKind::Blit;
            POINT a = ToDevicePoint(x, y), b = ToDevicePoint(x + w, y + h);
            call.rect = RECT{a.x, a.y, b.x, b.y};
            call.rop3 = rop;
            Emit(call);
        }
        return TransformedBlit(x, y, w, h, src, sx, sy, sw, sh, false, 255);
    }
    Mapped d = MapRect(*this, x, y, w, h);
    Mapped s = MapRect(*src, sx, sy, sw, sh);
    // Recording comes before the test for pixels, so a context without a surface still records.
    // The source's picture goes in first, because that step may clear the recorder and would
    // otherwise wipe the blit's own entry.
    if (m_recorder) {
        RecordCopiedPicture(*src, RECT{s.x, s.y, s.x + s.w, s.y + s.h}, RECT{d.x, d.y, d.x + d.w, d.y + d.h},
                            rop);
        DrawCall call;
        call.kind = DrawKind::Blit;
        call.rect = RECT{std::min(d.x, d.x + d.w), std::min(d.y, d.y + d.h), std::max(d.x, d.x + d.w),
                         std::max(d.y, d.y + d.h)};
        call.srcRect = RECT{s.x, s.y, s.x + s.w, s.y + s.h};
        call.rop3 = rop;
        Emit(call);
    }
    // Zero extents succeed without drawing, and this keeps aw and ah, the divisors of the tables
    // below, above zero.
    if (d.w == 0 || d.h == 0 || s.w == 0 || s.h == 0 || !m_bits) return true;
    src->BeginDirect();
    BeginDirect();

    // The substitution applies only when exactly one side is monochrome; two monochrome or two
    // colour contexts exchange raw pixels.
    SourceReader reader{src,
                        IsMono(src) && !IsMono(this),
                        !IsMono(src) && IsMono(this),
                        PixelFromColor(m_attr.textColor),
                        PixelFromColor(m_attr.bkColor),
                        src->Attr().bkColor};
    bool usesPattern = Rop3UsesPattern(code);
    const gdi::BrushObject& brush = *m_attr.brush;
    // This value is used as it stands only for solid brushes; other styles are evaluated for each
    // pixel in the loop.
    uint32_t pat = brush.IsNull() ? kOpaque : BrushPixel(brush);

    // A negative extent covers (x + w, x], so that x + w - 1 with -w mirrors into [x, x + w).
    int dx0 = d.w < 0 ? d.x + d.w + 1 : d.x, dx1 = d.w < 0 ? d.x + 1 : d.x + d.w;
    int dy0 = d.h < 0 ? d.y + d.h + 1 : d.y, dy1 = d.h < 0 ? d.y + 1 : d.y + d.h;
    int aw = dx1 - dx0, ah = dy1 - dy0;
    // Two negative extents on the same axis cancel out, so mirroring depends on the signs being
    // different.
    bool mirrorX = (d.w < 0) != (s.w < 0), mirrorY = (d.h < 0) != (s.h < 0);
    // The lowest source column and row, by the same rule as the destination: s.x = 9 with s.w =
    // -10 starts at 0.
    int sx0 = s.w < 0 ? s.x + s.w + 1 : s.x, sy0 = s.h < 0 ? s.y + s.h + 1 : s.y;
    int asw = std::abs(s.w), ash = std::abs(s.h);

    // An unscaled, unmirrored copy maps columns, or rows, one to one (no table needed).
    const bool unscaledX = asw == aw && !mirrorX;
    const bool unscaledY = ash == ah && !mirrorY;
    // Source rows and columns for every destination pixel (nearest neighbour).
    std::vector<int> colMap(unscaledX ? 0 : static_cast<size_t>(aw)),
        rowMap(unscaledY ? 0 : static_cast<size_t>(ah));
    // Doubling 2 columns to 4 reads 0, 0, 1, 1, and halving 4 to 2 reads 0, 2. As k stays below
    // aw, the result stays inside the source rectangle. The 64-bit product matters because two
    // extents of 50000 already exceed an int.
    for (int i = 0; !unscaledX && i < aw; ++i) {
        int k = mirrorX ? aw - 1 - i : i;
        colMap[static_cast<size_t>(i)] = sx0 + static_cast<int>((static_cast<int64_t>(k) * asw) / aw);
    }
    for (int j = 0; !unscaledY && j < ah; ++j) {
        int k = mirrorY ? ah - 1 - j : j;
        rowMap[static_cast<size_t>(j)] = sy0 + static_cast<int>((static_cast<int64_t>(k) * ash) / ah);
    }

    // Same surface: read from a snapshot so overlapping copies behave as one transfer.
    std::vector<uint32_t> snapshot;
    int snapX = 0, snapY = 0, snapW = 0;
    // Surfaces are compared rather than contexts, since two contexts can be bound to the same
    // surface.
    bool sameSurface = src->Surface() == m_surface;
    if (sameSurface) {
        snapX = sx0;
        snapY = sy0;
        snapW = asw;
        // The snapshot holds exactly the source rectangle, already passed through the reader, so
        // the loop must not convert its values again.
        snapshot.resize(static_cast<size_t>(asw) * static_cast<size_t>(ash));
        for (int j = 0; j < ash; ++j)
            for (int i = 0; i < asw; ++i)
                snapshot[static_cast<size_t>(j) * asw + i] = reader.Read(sx0 + i, sy0 + j);
    }
    // Indexes have to lie inside the source rectangle, which the tables and the unscaled formulas
    // guarantee; the snapshot branch has no bounds check of its own.
    auto read = [&](int px, int py) {
        if (sameSurface) return snapshot[static_cast<size_t>(py - snapY) * snapW + (px - snapX)];
        return reader.Read(px, py);
    };

    // A copy within one surface is excluded because the direct path reads live pixels that the
    // loop may already have overwritten.
    bool plainCopy = code == 0xCC && !reader.monoToColour && !reader.colourToMono && !sameSurface;
    // An unscaled, unmirrored copy reads each span from one source row.
    const bool rowCopy = plainCopy && unscaledX && unscaledY;
    // Rows are cut to the clip's bounds here, and ClipSpan then cuts the columns for each row.
    int top = std::max(dy0, static_cast<int>(m_clipRect.top)),
        bottom = std::min(dy1, static_cast<int>(m_clipRect.bottom));
    for (int yy = top; yy < bottom; ++yy) {
        int sy_ = unscaledY ? sy0 + (yy - dy0) : rowMap[static_cast<size_t>(yy - dy0)];
        // Offset by the origin so that row[xx] takes device coordinates; it may point before the
        // surface row, and only clipped columns are used as indexes.
        uint32_t* row = m_bits + static_cast<ptrdiff_t>(yy + m_origin.y) * m_stride + m_origin.x;
        m_clip.ClipSpan(yy, dx0, dx1, [&](int a, int b) {
            if (rowCopy) {
                const int sxa = sx0 + (a - dx0);
                const uint32_t* first = src->PixelAt(sxa, sy_);
                // With the first and last pixel inside the surface the whole run is, so it can be
                // copied at once. If either end is outside, the loop below handles the run pixel
                // by pixel and paints the missing ones black.
                if (first && src->PixelAt(sxa + (b - a) - 1, sy_)) {
                    CopyPixelsOpaque(row + a, first, b - a);
                    return;
                }
            }
            for (int xx = a; xx < b; ++xx) {
                int sx_ = unscaledX ? sx0 + (xx - dx0) : colMap[static_cast<size_t>(xx - dx0)];
                if (plainCopy) {
                    uint32_t* sp = src->PixelAt(sx_, sy_);
                    row[xx] = kOpaque | (sp ? *sp : 0);
                    continue;
                }
                uint32_t p = usesPattern ? pat : 0;
                if (usesPattern && brush.style != BS_SOLID) {
                    // Patterned brushes: evaluate through a one-pixel span of the brush.
                    uint32_t saved = row[xx];
                    // The brush is painted into the destination pixel itself, which is cleared
                    // first so that a gap the brush leaves unpainted reads as 0. The old value
                    // must be back before ApplyRop3 takes it as the destination operand.
                    row[xx] = 0;
                    const_cast<DcDevice*>(this)->FillSpanBrush(yy, xx, xx + 1, brush, R2_COPYPEN);
                    p = row[xx];
                    row[xx] = saved;
                }
                row[xx] = ApplyRop3(code, p, read(sx_, sy_), row[xx]);
            }
        });
    }
    EndDirect();
    return true;
}

// Copies by nearest neighbour and leaves the destination alone wherever the source pixel equals
// the key. Mirroring is not offered: zero or negative logical extents are refused.
bool DcDevice::TransparentBlt(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                              COLORREF key) {
    if (!src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    Mapped d = MapRect(*this, x, y, w, h);
    Mapped s = MapRect(*src, sx, sy, sw, sh);
    // The operation is passed as 0, so the picture recorded earlier is kept, as it still shows
    // through the gaps. The key lets recorded fills in that colour be left out.
    if (m_recorder) {
        RecordCopiedPicture(*src, RECT{s.x, s.y, s.x + s.w, s.y + s.h}, RECT{d.x, d.y, d.x + d.w, d.y + d.h},
                            0, &key);
        DrawCall call;
        call.kind = DrawKind::Blit;
        call.rect = RECT{d.x, d.y, d.x + d.w, d.y + d.h};
        call.srcRect = RECT{s.x, s.y, s.x + s.w, s.y + s.h};
        call.color = key;
        Emit(call);
    }
    // Positive logical extents can still map to nothing, for instance a width of 1 at scale 0.25,
    // or turn negative under a flipped axis. Both succeed without drawing, and the divisions below
    // need positive extents.
    if (!m_bits || d.w <= 0 || d.h <= 0) return true;
    src->BeginDirect();
    BeginDirect();
    // A monochrome source takes the destination's text and background colours whatever the
    // destination is.
    SourceReader reader{
        src, IsMono(src), false, PixelFromColor(m_attr.textColor), PixelFromColor(m_attr.bkColor), 0};
    // Alpha is masked off on both sides of the comparison, so only the colour decides.
    uint32_t keyPixel = PixelFromColor(key) & kColourBits;
    int top = std::max(d.y, static_cast<int>(m_clipRect.top)),
        bottom = std::min(d.y + d.h, static_cast<int>(m_clipRect.bottom));
    for (int yy = top; yy < bottom; ++yy) {
        // Nearest row: with 10 source rows stretched to 20, destination row 7 reads source row 3.
        int sy_ = s.y + static_cast<int>((static_cast<int64_t>(yy - d.y) * s.h) / d.h);
        uint32_t* row = m_bits + static_cast<ptrdiff_t>(yy + m_origin.y) * m_stride + m_origin.x;
        m_clip.ClipSpan(yy, d.x, d.x + d.w, [&](int a, int b) {
            for (int xx = a; xx < b; ++xx) {
                int sx_ = s.x + static_cast<int>((static_cast<int64_t>(xx - d.x) * s.w) / d.w);
                uint32_t v = reader.Read(sx_, sy_);
                // The test sees the value after the monochrome substitution, so for such a source
                // the key is matched against the destination's text or background colour.
                if ((v & kColourBits) == keyPixel) continue;
                row[xx] = kOpaque | v;
            }
        });
    }
    EndDirect();
    return true;
}

// Blends the scaled source over the destination, by one constant alpha, by the source's own alpha,
// or by both multiplied. Zero extents are accepted and draw nothing; negative ones and any
// operation but AC_SRC_OVER are refused.
bool DcDevice::AlphaBlend(int x, int y, int w, int h, DcDevice* src, int sx, int sy, int sw, int sh,
                          BLENDFUNCTION blend) {
    if (!src || w < 0 || h < 0 || sw < 0 || sh < 0 || blend.BlendOp != AC_SRC_OVER) return false;
    Mapped d = MapRect(*this, x, y, w, h);
    Mapped s = MapRect(*src, sx, sy, sw, sh);
    // This branch leaves before the source bounds test, so that test applies to unrotated
    // destinations only.
    if (Rotated(*this)) {
        if (m_recorder) {
            DrawCall call;
            call.kind = DrawKind::AlphaBlend;
            call.rect = RECT{d.x, d.y, d.x + d.w, d.y + d.h};
            call.color = blend.SourceConstantAlpha;
            Emit(call);
        }
        return TransformedBlit(x, y, w, h, src, sx, sy, sw, sh, true, blend.SourceConstantAlpha);
    }
    // The source rectangle must lie inside the source surface, as Windows requires.
    SIZE srcSize = src->DeviceSize();
    // With a source 100 wide, s.x = 60 and s.w = 50 fail because 110 lies beyond the edge. This
    // comes before recording, so a refused call leaves no entry.
    if (s.x < 0 || s.y < 0 || s.x + s.w > srcSize.cx || s.y + s.h > srcSize.cy) return false;
    if (m_recorder) {
        RecordCopiedPicture(*src, RECT{s.x, s.y, s.x + s.w, s.y + s.h}, RECT{d.x, d.y, d.x + d.w, d.y + d.h},
                            0);
        DrawCall call;
        call.kind = DrawKind::AlphaBlend;
        call.rect = RECT{d.x, d.y, d.x + d.w, d.y + d.h};
        call.srcRect = RECT{s.x, s.y, s.x + s.w, s.y + s.h};
        call.color = blend.SourceConstantAlpha;
        Emit(call);
    }
    if (!m_bits || d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return true;
    src->BeginDirect();
    BeginDirect();
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    uint32_t ca = blend.SourceConstantAlpha;
    int top = std::max(d.y, static_cast<int>(m_clipRect.top)),
        bottom = std::min(d.y + d.h, static_cast<int>(m_clipRect.bottom));
    for (int yy = top; yy < bottom; ++yy) {
        int sy_ = s.y + static_cast<int>((static_cast<int64_t>(yy - d.y) * s.h) / d.h);
        uint32_t* row = m_bits + static_cast<ptrdiff_t>(yy + m_origin.y) * m_stride + m_origin.x;
        m_clip.ClipSpan(yy, d.x, d.x + d.w, [&](int a, int b) {
            for (int xx = a; xx < b; ++xx) {
                int sx_ = s.x + static_cast<int>((static_cast<int64_t>(xx - d.x) * s.w) / d.w);
                uint32_t* sp = src->PixelAt(sx_, sy_);
                // A source pixel without storage leaves the destination as it was, unlike the
                // copies above, which read it as black.
                if (!sp) continue;
                uint32_t v = *sp;
                // Source channels scaled by the constant alpha; with per-pixel alpha the source
                // is premultiplied and its alpha (times the constant) says how much shows through.
                uint32_t sa = perPixel ? (((v >> 24) * ca + 127) / 255) : ca;
                uint32_t out = 0;
                uint32_t dst = row[xx];
                // Shifts 0, 8 and 16 pick blue, green and red; alpha follows separately.
                for (int shift = 0; shift <= 16; shift += 8) {
                    uint32_t sc = (v >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
                    // Adding 127 rounds the division by 255. Source 200 with a constant alpha of
                    // 128 gives 100; over a destination of 100 without per-pixel alpha, 50 is
                    // added for a result of 150.
                    uint32_t scaled = (sc * ca + 127) / 255;
                    uint32_t r = scaled + (dc * (255 - sa) + 127) / 255;
                    // The limit matters when a source colour is larger than its alpha: a sum above
                    // 255 would carry into the next channel.
                    out |= std::min<uint32_t>(r, 255) << shift;
                }
                uint32_t da = dst >> 24;
                // The same formula for coverage: an opaque destination stays opaque, as 128 + 127
                // gives 255.
                uint32_t oa = std::min<uint32_t>(255, sa + (da * (255 - sa) + 127) / 255);
                row[xx] = (oa << 24) | out;
            }
        });
    }
    EndDirect();
    return true;
}

bool DcDevice::GradientFill(const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode) {
    if (!v || !mesh || count == 0) return false;
    BeginDirect();
    // Mixes two vertex colours, k = 0 giving t and k = 1 giving u. Channels are 16 bits wide and
    // the division by 256 brings them to bytes: 0xFF00 becomes 255, and halfway from 0 to 0xFF00
    // becomes 127.
    auto colour = [](const TRIVERTEX& t, double k, const TRIVERTEX& u) {
        auto mix = [k](COLOR16 a, COLOR16 b) {
            double c = (a + (double(b) - a) * k) / 256.0;
            return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0));
        };
        return kOpaque | (mix(t.Red, u.Red) << 16) | (mix(t.Green, u.Green) << 8) | mix(t.Blue, u.Blue);
    };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            if (rects[i].UpperLeft >= count || rects[i].LowerRight >= count) return false;
            const TRIVERTEX& a = v[rects[i].UpperLeft];
            const TRIVERTEX& b = v[rects[i].LowerRight];
            POINT p = ToDevicePoint(a.x, a.y), q = ToDevicePoint(b.x, b.y);
            // The first vertex's colour is at its edge; each side may be given in either order.
            const TRIVERTEX* first = &a;
            const TRIVERTEX* second = &b;
            // The loop runs from the lower coordinate upwards, so when the mapping or the caller
            // puts the first vertex on the far side, the colours change places.
            if (mode == GRADIENT_FILL_RECT_H ? p.x > q.x : p.y > q.y) std::swap(first, second);
            RECT r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
            if (m_recorder) {
                DrawCall call;
                call.kind = DrawKind::Gradient;
                call.rect = r;
                Emit(call);
            }
            // Dividing by span - 1 lets the last pixel reach the second colour in full: 5 pixels
            // get 0, 0.25, 0.5, 0.75 and 1. A single pixel takes the first colour and avoids a
            // division by zero.
            int span = mode == GRADIENT_FILL_RECT_H ? r.right - r.left : r.bottom - r.top;
            for (int yy = std::max(r.top, m_clipRect.top); yy < std::min(r.bottom, m_clipRect.bottom); ++yy) {
                if (mode == GRADIENT_FILL_RECT_V) {
                    double k = span > 1 ? double(yy - r.top) / (span - 1) : 0;
                    // A vertical gradient has one colour per row, so the row is written as one
                    // span.
                    FillSpan(yy, r.left, r.right, colour(*first, k, *second), R2_COPYPEN);
                } else {
                    for (int xx = r.left; xx < r.right; ++xx) {
                        double k = span > 1 ? double(xx - r.left) / (span - 1) : 0;
                        FillSpan(yy, xx, xx + 1, colour(*first, k, *second), R2_COPYPEN);
                    }
                }
            }
        }
        EndDirect();
        return true;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            if (tris[i].Vertex1 >= count || tris[i].Vertex2 >= count || tris[i].Vertex3 >= count)
                return false;
            const TRIVERTEX* t[3] = {&v[tris[i].Vertex1], &v[tris[i].Vertex2], &v[tris[i].Vertex3]};
            DPoint p[3];
            // Corners stay unrounded, so the colour weights follow the exact triangle.
            for (int k = 0; k < 3; ++k) p[k] = ToDevice(t[k]->x, t[k]->y);
            // Twice the signed area. Zero means the corners lie on a line: nothing is filled, and
            // the weights below could not be divided.
            double det = (p[1].y - p[2].y) * (p[0].x - p[2].x) + (p[2].x - p[1].x) * (p[0].y - p[2].y);
            if (det == 0) continue;
            RECT rows = ClipRows();
            Region area = Region::FromPolygons({{{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}}},
                                               ALTERNATE, &rows);
            for (const RECT& r : area.Rects())
                for (int yy = r.top; yy < r.bottom; ++yy)
                    for (int xx = r.left; xx < r.right; ++xx) {
                        // Weights of the three corners, adding up to 1. For corners (0,0), (10,0),
                        // (0,10) det is 100, and the pixel (5,0) gets 0.5, 0.5 and 0, an even mix
                        // of the first two colours.
                        double l0 =
                            ((p[1].y - p[2].y) * (xx - p[2].x) + (p[2].x - p[1].x) * (yy - p[2].y)) / det;
                        double l1 =
                            ((p[2].y - p[0].y) * (xx - p[2].x) + (p[0].x - p[2].x) * (yy - p[2].y)) / det;
                        double l2 = 1 - l0 - l1;
                        // The member pointer picks the channel. Clamping is needed because a pixel
                        // on the rim can lie slightly outside the triangle, where a weight turns
                        // negative.
                        auto ch = [&](COLOR16 TRIVERTEX::*m) {
                            double c = (l0 * (t[0]->*m) + l1 * (t[1]->*m) + l2 * (t[2]->*m)) / 256.0;
                            return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0));
                        };
                        FillSpan(yy, xx, xx + 1,
                                 kOpaque | (ch(&TRIVERTEX::Red) << 16) | (ch(&TRIVERTEX::Green) << 8) |
                                     ch(&TRIVERTEX::Blue),
                                 R2_COPYPEN);
                    }
        }
        EndDirect();
        return true;
    }
    return false;
}

}  // namespace platform

// ---- Free functions -------------------------------------------------------------------------------

using platform::DcDevice;

// Equal logical extents are passed for both sides, so pixels are scaled only if the two contexts
// map them differently.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    DcDevice* d = DcDevice::FromHandle(dest);
    if (!d) return FALSE;
    // A missing source is not an error yet; the method refuses it only for operations that read
    // one.
    DcDevice* s = DcDevice::FromHandle(src);
    if (!d->StretchBlt(x, y, width, height, s, xSrc, ySrc, srcWidth, srcHeight, rop)) return FALSE;
    // The source's pixels are where this context's are now (a window's, once it is one).
    if (s) d->TakeWhenOnSurface(*s);
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparentColor) {
    DcDevice* d = DcDevice::FromHandle(dest);
    if (!d) return FALSE;
    return d->TransparentBlt(x, y, width, height, DcDevice::FromHandle(src), xSrc, ySrc, srcWidth, srcHeight,
                             transparentColor)
               ? TRUE
               : FALSE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    DcDevice* d = DcDevice::FromHandle(dest);
    if (!d) return FALSE;
    return d->AlphaBlend(x, y, width, height, DcDevice::FromHandle(src), xSrc, ySrc, srcWidth, srcHeight,
                         blend)
               ? TRUE
               : FALSE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG count, PVOID mesh, ULONG meshCount, ULONG mode) {
    DcDevice* d = DcDevice::FromHandle(hdc);
    return d && d->GradientFill(vertices, count, mesh, meshCount, mode) ? TRUE : FALSE;
}
