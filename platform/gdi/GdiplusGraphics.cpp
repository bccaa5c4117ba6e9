// Gdiplus::Graphics: anti-aliased (when asked) drawing through cairo on a device context's
// surface or on an image, with its own transform, clip and state stack.

#include "platform/gdi/Gdiplus.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

constexpr double kGraphicsPi = 3.14159265358979323846;

// The six doubles run in the order xx, yx, xy, yy, x0, y0, so x' = m[0]*x + m[2]*y + m[4] and y' =
// m[1]*x + m[3]*y + m[5]. FromMatrix writes the same order back, and the two must stay in step.
cairo_matrix_t ToMatrix(const double m[6]) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m[0], m[1], m[2], m[3], m[4], m[5]);
    return c;
}

void FromMatrix(const cairo_matrix_t& c, double m[6]) {
    m[0] = c.xx;
    m[1] = c.yx;
    m[2] = c.xy;
    m[3] = c.yy;
    m[4] = c.x0;
    m[5] = c.y0;
}

// The ellipse arc in GDI+ angles (degrees, clockwise from the x axis).
void AddArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep) {
    // The arc is a unit circle stretched to the box. The path is not part of cairo's saved state,
    // so the restore below drops the stretch but keeps the arc, and a later stroke gets an even
    // pen width. Width and height must not be zero, because that scale cannot be inverted; the
    // callers turn such boxes away first.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    double a0 = start * kGraphicsPi / 180, a1 = (start + sweep) * kGraphicsPi / 180;
    // cairo_arc adds full turns to the end angle until it passes the start, so a negative sweep
    // needs the other call. With start 0 and sweep -90, cairo_arc would draw the 270 degrees the
    // other way round.
    if (sweep >= 0)
        cairo_arc(cr, 0, 0, 1, a0, a1);
    else
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
}

}  // namespace

// One clip shape. The entry owns its path and frees it, so a plain copy would free the path twice;
// entries are therefore shared through shared_ptr. They are not changed once they are in m_clips,
// which lets saved states point at the same ones.
struct Graphics::ClipEntry {
    cairo_path_t* path = nullptr;  // in the graphics' base space (before the world transform)
    bool evenOdd = false;
    bool exclude = false;
    ~ClipEntry() {
        if (path) cairo_path_destroy(path);
    }
};

// A snapshot of what Save keeps and Restore puts back. A new setting that should survive a Save
// and Restore pair has to be added here and in both methods.
struct Graphics::StateEntry {
    double matrix[6];
    std::vector<std::shared_ptr<ClipEntry>> clips;
    SmoothingMode smoothing;
    TextRenderingHint textHint;
    InterpolationMode interpolation;
    PixelOffsetMode pixelOffset;
    CompositingMode compositing;
};

// Takes the device position of the context's logical point (0, 0) once, as the origin of all later
// drawing. The device pointer itself is not kept; Begin, End and Record look it up again from the
// handle.
Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
    platform::DcDevice* d = platform::DcDevice::FromHandle(hdc);
    if (!d || !d->Surface()) {
        SetStatus(InvalidParameter);
        return;
    }
    platform::DPoint o = d->ToDevice(0, 0);
    m_originX = o.x;
    m_originY = o.y;
}

// An image gets one cairo context that lasts as long as this object, and Begin and End save and
// restore around each use. GetHDC reads the image again later, so the image must still exist then.
Graphics::Graphics(Image* image) : m_image(image) {
    if (!image || !image->Pixels()) {
        SetStatus(InvalidParameter);
        return;
    }
    m_imageCairo = cairo_create(image->Pixels()->surface);
}

Graphics::~Graphics() {
    // The device context that GetHDC made over the image surface goes first, in case the caller
    // did not hand it back through ReleaseHDC.
    if (m_imageDc) DeleteDC(m_imageDc);
    if (m_imageCairo) {
        cairo_surface_flush(cairo_get_target(m_imageCairo));
        cairo_destroy(m_imageCairo);
    }
}

// Prepares a cairo context for one drawing call: origin, then clips, then world transform, then
// modes. Each successful call needs one End, with no second Begin in between, because m_current
// holds just one context. On null nothing was opened and End must not be relied on.
cairo_t* Graphics::Begin() const {
    cairo_t* cr = nullptr;
    if (m_hdc) {
        platform::DcDevice* d = platform::DcDevice::FromHandle(m_hdc);
        // A handle that no longer resolves to a device makes the drawing call fail with
        // InvalidParameter instead of using a stale pointer.
        if (!d) return nullptr;
        cr = d->AcquireCairo();
        if (!cr) return nullptr;
        cairo_translate(cr, m_originX, m_originY);
    } else {
        if (!m_imageCairo) return nullptr;
        cr = m_imageCairo;
        // The pixels may have been changed outside this context, for example through the device
        // context from GetHDC, so cairo is told to drop anything it has cached about them.
        cairo_surface_mark_dirty(cairo_get_target(cr));
        // Paired with the cairo_restore in End. Without the pair, the clips and transform of one
        // call would leak into the next, since the image's context is reused.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_reset_clip(cr);
    }
    // Each cairo_clip narrows the clip already in force, so the list acts as the intersection of
    // its entries, and an empty list adds no limit. This must run before the world transform is
    // applied, because the stored paths already include the transform that was current when they
    // were set.
    for (const auto& c : m_clips) {
        cairo_new_path(cr);
        if (c->exclude) {
            // Everything but the path: even-odd with a rectangle around all drawable space.
            cairo_rectangle(cr, -1e6, -1e6, 2e6, 2e6);
            // A point inside the path lies within two outlines, an even count, and is cut away; a
            // point outside lies within the rectangle alone and stays. The rectangle reaches from
            // -1e6 to 1e6 on both axes.
            cairo_append_path(cr, c->path);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        } else {
            cairo_append_path(cr, c->path);
            cairo_set_fill_rule(cr, c->evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        }
        cairo_clip(cr);
    }
    cairo_new_path(cr);
    cairo_matrix_t m = ToMatrix(m_matrix);
    // cairo_transform puts the world transform in front of what is there, so points go through
    // m_matrix first and then through the origin shift.
    cairo_transform(cr, &m);
    bool smooth = m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality ||
                  m_smoothing == SmoothingModeAntiAlias8x8;
    // Only shapes follow the smoothing mode here. Text has its own hint, handled in ShowString.
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(
        cr, m_compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    m_current = cr;
    return cr;
}

// Closes what Begin opened and forgets the context. It does nothing if no context is open. The
// image branch flushes so that code reading the pixels directly sees the finished drawing.
void Graphics::End() const {
    if (!m_current) return;
    if (m_hdc) {
        if (platform::DcDevice* d = platform::DcDevice::FromHandle(m_hdc)) d->ReleaseCairo();
    } else {
        cairo_restore(m_current);
        cairo_surface_flush(cairo_get_target(m_current));
    }
    m_current = nullptr;
}

// Reports a finished operation to the device's recorder, by name only and without coordinates.
// Images have no recorder, so they return Ok at once. Drawing methods call it after End, so a call
// that was turned away early is not recorded.
Status Graphics::Record(const char* operation) const {
    if (!m_hdc) return Ok;
    platform::DcDevice* d = platform::DcDevice::FromHandle(m_hdc);
    if (d && d->Record()) {
        platform::DrawCall call;
        call.kind = platform::DrawKind::GdiPlus;
        call.text = operation;
        d->Emit(call);
    }
    return Ok;
}

// ---- Settings ------------------------------------------------------------------------------------

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    // The enum values are compared as a range, so a rejected mode leaves the current one in place.
    // The next three setters work the same way.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return SetStatus(InvalidParameter);
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    m_textHint = hint;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    m_interpolation = mode;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return SetStatus(InvalidParameter);
    m_pixelOffset = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    // Takes any value: Begin tests for SourceCopy alone and draws everything else as source-over.
    m_compositing = mode;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality) {
    return Ok;
}

Status Graphics::SetPageUnit(Unit unit) {
    // Nothing is stored. The three accepted units are all treated as one unit per pixel before the
    // world transform, and any other unit is refused because no conversion exists.
    return unit == UnitPixel || unit == UnitDisplay || unit == UnitWorld ? Ok : SetStatus(NotImplemented);
}

// ---- Transform and state -------------------------------------------------------------------------

namespace {

// Folds op into m in place. The order matters: with a current scale of 2 and a translation of 10,
// prepending takes x = 1 to (1 + 10) * 2 = 22, while appending takes it to 1 * 2 + 10 = 12.
Status Combine(double m[6], const cairo_matrix_t& op, MatrixOrder order) {
    cairo_matrix_t cur = ToMatrix(m), out;
    // Prepend: op applies to points first; Append: after the current transform.
    if (order == MatrixOrderPrepend)
        cairo_matrix_multiply(&out, &op, &cur);
    else
        cairo_matrix_multiply(&out, &cur, &op);
    FromMatrix(out, m);
    return Ok;
}

}  // namespace

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    cairo_matrix_t op;
    cairo_matrix_init_translate(&op, dx, dy);
    return Combine(m_matrix, op, order);
}

Status Graphics::RotateTransform(REAL degrees, MatrixOrder order) {
    cairo_matrix_t op;
    // cairo wants radians. With y pointing down, a positive angle turns clockwise on screen.
    cairo_matrix_init_rotate(&op, degrees * kGraphicsPi / 180);
    return Combine(m_matrix, op, order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    // A zero factor would make the matrix impossible to invert, and cairo puts a context into an
    // error state when given one, so it is refused before it reaches m_matrix.
    if (sx == 0 || sy == 0) return SetStatus(InvalidParameter);
    cairo_matrix_t op;
    cairo_matrix_init_scale(&op, sx, sy);
    return Combine(m_matrix, op, order);
}

Status Graphics::ResetTransform() {
    double id[6] = {1, 0, 0, 1, 0, 0};
    std::copy(id, id + 6, m_matrix);
    return Ok;
}

// Pushes a snapshot and returns its position counted from 1, which leaves 0 free to mean no state.
// The clip list is copied, but its entries are shared.
GraphicsState Graphics::Save() {
    auto s = std::make_unique<StateEntry>();
    std::copy(m_matrix, m_matrix + 6, s->matrix);
    s->clips = m_clips;
    s->smoothing = m_smoothing;
    s->textHint = m_textHint;
    s->interpolation = m_interpolation;
    s->pixelOffset = m_pixelOffset;
    s->compositing = m_compositing;
    m_states.push_back(std::move(s));
    return static_cast<GraphicsState>(m_states.size());
}

// Brings back a snapshot and drops it together with every later one. After two Saves returning 1
// and 2, Restore(1) empties the stack, 2 is no longer accepted, and the next Save returns 1 again.
Status Graphics::Restore(GraphicsState state) {
    if (state == 0 || state > m_states.size()) return SetStatus(InvalidParameter);
    StateEntry& s = *m_states[state - 1];
    std::copy(s.matrix, s.matrix + 6, m_matrix);
    m_clips = s.clips;
    m_smoothing = s.smoothing;
    m_textHint = s.textHint;
    m_interpolation = s.interpolation;
    m_pixelOffset = s.pixelOffset;
    m_compositing = s.compositing;
    // This frees the snapshot that s refers to, so it has to come after the last read from s.
    m_states.resize(state - 1);
    return Ok;
}

namespace {

// A path built under the world transform, returned in base space.
template <typename Build>
cairo_path_t* BasePath(const double matrix[6], Build build) {
    // The surface is never painted. A cairo context needs a target, and one pixel is enough, since
    // building a path does not depend on the surface's size.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t m = ToMatrix(matrix);
    cairo_set_matrix(cr, &m);
    build(cr);
    // cairo keeps path points already transformed, so switching to the identity matrix before
    // copying reads them out in base space. Under a translation of 5, a rectangle added at x = 10
    // comes back at x = 15. The caller owns the copied path.
    cairo_identity_matrix(cr);
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return p;
}

}  // namespace

// Fixes the clip in base space using the transform of this moment, so later changes to the
// transform do not move it. Replace empties the list first; Intersect and Exclude add to it, and
// Begin applies the entries one after another. Other modes are refused before anything changes.
Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    if (mode != CombineModeReplace && mode != CombineModeIntersect && mode != CombineModeExclude)
        return SetStatus(NotImplemented);
    auto entry = std::make_shared<ClipEntry>();
    entry->path = BasePath(
        m_matrix, [&](cairo_t* cr) { cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height); });
    entry->exclude = mode == CombineModeExclude;
    if (mode == CombineModeReplace) m_clips.clear();
    m_clips.push_back(std::move(entry));
    return Ok;
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
    return SetClip(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)), mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (!path) return SetStatus(InvalidParameter);
    if (mode != CombineModeReplace && mode != CombineModeIntersect && mode != CombineModeExclude)
        return SetStatus(NotImplemented);
    auto entry = std::make_shared<ClipEntry>();
    entry->path = BasePath(m_matrix, [&](cairo_t* cr) { path->AppendTo(cr); });
    // The path's own fill mode decides what counts as inside when the clip is applied as a normal
    // entry. An excluded path goes through the even-odd rule in Begin whatever this says.
    entry->evenOdd = path->GetFillMode() == FillModeAlternate;
    entry->exclude = mode == CombineModeExclude;
    if (mode == CombineModeReplace) m_clips.clear();
    m_clips.push_back(std::move(entry));
    return Ok;
}

Status Graphics::ResetClip() {
    m_clips.clear();
    return Ok;
}

// ---- Drawing --------------------------------------------------------------------------------------

Status Graphics::Clear(const Color& color) {
    cairo_t* cr = Begin();
    if (!cr) return SetStatus(InvalidParameter);
    // Overrides the compositing mode that Begin set, so the colour replaces the pixels, alpha
    // included, and a transparent colour really erases. cairo_paint still keeps to the clips.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_paint(cr);
    End();
    return Record("Clear");
}

// Strokes the current path. One-pixel positions are pixel centres in GDI+, so strokes move by
// half a pixel to land on whole pixels; fills do not.
Status Graphics::Stroke(const Pen* pen, bool) const {
    cairo_t* cr = m_current;
    // The pen is applied before the matrix is changed below, and the path must already be in the
    // context that Begin opened.
    pen->Apply(cr);
    if (m_pixelOffset != PixelOffsetModeHalf && m_pixelOffset != PixelOffsetModeHighQuality) {
        cairo_path_t* p = cairo_copy_path(cr);
        cairo_new_path(cr);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Rebuilds the matrix with the half-pixel step on the device side, so the shift is 0.5
        // pixel whatever the world scale is. A one-pixel line at y = 10 would cover 9.5 to 10.5;
        // after the shift it covers 10 to 11, exactly one row. The path was copied in user space,
        // so adding it again under the new matrix moves it.
        cairo_identity_matrix(cr);
        cairo_translate(cr, 0.5, 0.5);
        cairo_transform(cr, &m);
        cairo_append_path(cr, p);
        cairo_path_destroy(p);
    }
    cairo_stroke(cr);
    return Ok;
}

// Fills the path in the open context. fillRule takes FillMode values, and anything but winding is
// filled even-odd.
Status Graphics::Fill(const Brush* brush, int fillRule) const {
    cairo_t* cr = m_current;
    cairo_pattern_t* p = brush->MakePattern();
    cairo_set_source(cr, p);
    // cairo_set_source holds its own reference, so the one from MakePattern can be given up right
    // away.
    cairo_pattern_destroy(p);
    cairo_set_fill_rule(cr, fillRule == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    return Ok;
}

// The shared body of the outline methods. The pen is tested before Begin, so a refused call never
// leaves a context open, and build must not return, or End would be skipped. The body ends in a
// return, so it must come last in the method. build sees the context as cr; a comma outside
// parentheses would split the macro argument, which is why comma expressions are wrapped.
#define MK_STROKE(name, build)                    \
    if (!pen) return SetStatus(InvalidParameter); \
    cairo_t* cr = Begin();                        \
    if (!cr) return SetStatus(InvalidParameter);  \
    build;                                        \
    Stroke(pen, false);                           \
    End();                                        \
    return Record(name)

// The same sequence for filled shapes, with the brush in place of the pen and a fill rule. The
// rules for build are the same as above.
#define MK_FILL(name, build, rule)                  \
    if (!brush) return SetStatus(InvalidParameter); \
    cairo_t* cr = Begin();                          \
    if (!cr) return SetStatus(InvalidParameter);    \
    build;                                          \
    Fill(brush, rule);                              \
    End();                                          \
    return Record(name)

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    MK_STROKE("DrawLine", (cairo_move_to(cr, x1, y1), cairo_line_to(cr, x2, y2)));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    // One point makes no segment, so at least two are needed. The check runs before Begin.
    if (!points || count < 2) return SetStatus(InvalidParameter);
    MK_STROKE("DrawLines", {
        cairo_move_to(cr, points[0].X, points[0].Y);
        for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
    });
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    MK_STROKE("DrawLines", {
        cairo_move_to(cr, points[0].X, points[0].Y);
        for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
    });
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    MK_STROKE("DrawRectangle", cairo_rectangle(cr, x, y, w, h));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    MK_FILL("FillRectangle", cairo_rectangle(cr, x, y, w, h), FillModeAlternate);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    // The sweep from 0 to 360 ends where it began, and closing the path joins the two ends instead
    // of leaving two line caps there.
    MK_STROKE("DrawEllipse", (AddArc(cr, x, y, w, h, 0, 360), cairo_close_path(cr)));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    MK_FILL("FillEllipse", (AddArc(cr, x, y, w, h, 0, 360), cairo_close_path(cr)), FillModeAlternate);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    // Left open on purpose of the shape: only the curve is stroked, with no lines to the centre.
    MK_STROKE("DrawArc", AddArc(cr, x, y, w, h, start, sweep));
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    // Starting at the centre makes cairo_arc add a line from there to the start of the arc, and
    // closing the path draws the second straight edge back.
    MK_STROKE("DrawPie", (cairo_move_to(cr, x + w / 2.0, y + h / 2.0), AddArc(cr, x, y, w, h, start, sweep),
                          cairo_close_path(cr)));
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    MK_FILL("FillPie",
            (cairo_move_to(cr, x + w / 2.0, y + h / 2.0), AddArc(cr, x, y, w, h, start, sweep),
             cairo_close_path(cr)),
            FillModeAlternate);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    // Two points are accepted for an outline, which gives a line there and back; FillPolygon asks
    // for three, since fewer enclose no area.
    if (!points || count < 2) return SetStatus(InvalidParameter);
    MK_STROKE("DrawPolygon", {
        cairo_move_to(cr, points[0].X, points[0].Y);
        for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
        cairo_close_path(cr);
    });
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    MK_STROKE("DrawPolygon", {
        cairo_move_to(cr, points[0].X, points[0].Y);
        for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
        cairo_close_path(cr);
    });
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
    if (!points || count < 3) return SetStatus(InvalidParameter);
    MK_FILL(
        "FillPolygon",
        {
            cairo_move_to(cr, points[0].X, points[0].Y);
            for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
            cairo_close_path(cr);
        },
        mode);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
    if (!points || count < 3) return SetStatus(InvalidParameter);
    MK_FILL(
        "FillPolygon",
        {
            cairo_move_to(cr, points[0].X, points[0].Y);
            for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
            cairo_close_path(cr);
        },
        mode);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    MK_STROKE("DrawPath", path->AppendTo(cr));
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    // The path brings its own fill mode, so overlapping figures fill as the path was set up and
    // not by a fixed rule.
    MK_FILL("FillPath", path->AppendTo(cr), path->GetFillMode());
}

#undef MK_STROKE
#undef MK_FILL

// ---- Images -------------------------------------------------------------------------------------

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image || !image->Pixels()) return SetStatus(InvalidParameter);
    REAL w = REAL(image->Pixels()->width), h = REAL(image->Pixels()->height);
    // Source and destination have the same size in world units, so the image is scaled only by the
    // world transform.
    return DrawImage(image, RectF(x, y, w, h), 0, 0, w, h, UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
    if (!image || !image->Pixels()) return SetStatus(InvalidParameter);
    // The source is the whole image, stretched to w by h.
    return DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->Pixels()->width),
                     REAL(image->Pixels()->height), UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit) {
    // The destination takes its size from the source part, so that part is drawn unscaled before
    // the world transform.
    return DrawImage(image, RectF(x, y, sw, sh), sx, sy, sw, sh, unit);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit,
                           const void* attributes, void*, void*) {
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)), REAL(sx),
                     REAL(sy), REAL(sw), REAL(sh), unit, attributes);
}

// The overload the others end in. It maps the source part (sx, sy, sw, sh) onto dest, and accepts
// only pixel units and no attributes. A null image gives InvalidParameter; the other refusals give
// NotImplemented.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                           const void* attributes, void*, void*) {
    if (!image || !image->Pixels() || unit != UnitPixel || attributes)
        return SetStatus(image ? NotImplemented : InvalidParameter);
    // Nothing to draw counts as success. It also keeps zero out of the divisions and the scale
    // below. Negative destination sizes pass and mirror the image.
    if (sw <= 0 || sh <= 0 || dest.Width == 0 || dest.Height == 0) return Ok;
    const auto& bmp = *image->Pixels();
    cairo_t* cr = Begin();
    if (!cr) return SetStatus(InvalidParameter);
    // cairo_paint covers everything the clip allows, so the clip is what confines the image to
    // dest. It is set before the translate and scale because dest is in world units.
    cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
    cairo_clip(cr);
    cairo_translate(cr, dest.X, dest.Y);
    cairo_scale(cr, dest.Width / sw, dest.Height / sh);
    cairo_surface_flush(bmp.surface);
    // The offset puts source point (sx, sy) on the corner of dest. With sx = 10, sw = 20, dest.X =
    // 100 and dest.Width = 40 the scale is 2, so source x = 10 lands at 100 and x = 30 at 140.
    cairo_set_source_surface(cr, bmp.surface, -sx, -sy);
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    // Tested first because NearestNeighbor has a higher enum value than HighQuality and would
    // otherwise fall into the next branch.
    if (m_interpolation == InterpolationModeNearestNeighbor)
        filter = CAIRO_FILTER_NEAREST;
    else if (m_interpolation >= InterpolationModeHighQuality && m_interpolation != InterpolationModeBilinear)
        filter = CAIRO_FILTER_GOOD;
    // Same-size copies at whole pixels stay exact.
    if (dest.Width == sw && dest.Height == sh && m_matrix[0] == 1 && m_matrix[1] == 0 && m_matrix[2] == 0 &&
        m_matrix[3] == 1)
        filter = CAIRO_FILTER_NEAREST;
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Edges do not blend with transparent black outside the image.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    End();
    return Record("DrawImage");
}

// ---- Text ---------------------------------------------------------------------------------------

Status Graphics::ShowString(const std::u16string& text, const Font* font, const RectF& layout, bool hasLayout,
                            const StringFormat* format, const Brush* brush, RectF* measured,
                            bool draw) const {
    if (!font || !font->Object() || (draw && !brush)) return SetStatus(InvalidParameter);
    const platform::gdi::ResolvedFont& rf = platform::gdi::Resolve(*font->Object());
    StringFormat defaults;
    if (!format) format = &defaults;
    std::string utf8 = platform::Utf16ToUtf8(text);

    cairo_surface_t* scratchSurface = nullptr;
    cairo_t* cr = nullptr;
    if (draw) {
        cr = Begin();
        if (!cr) return SetStatus(InvalidParameter);
    } else {
        // Measuring needs a cairo context for Pango but no real target, so it uses a one-pixel
        // scratch surface and leaves Begin alone. The world transform therefore plays no part in
        // the measured size.
        scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cr = cairo_create(scratchSurface);
    }
    PangoLayout* pl = pango_cairo_create_layout(cr);
    // Fixes the scale for fonts sized in points: at 96 per inch, 12 points come out as 16 units.
    pango_cairo_context_set_resolution(pango_layout_get_context(pl), 96.0);
    if (m_textHint == TextRenderingHintSingleBitPerPixel ||
        m_textHint == TextRenderingHintSingleBitPerPixelGridFit) {
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(pl), fo);
        cairo_font_options_destroy(fo);
    }
    // Pango does not notice changes made to a layout's context by itself. This makes it discard
    // what it worked out with the old resolution and font options.
    pango_layout_context_changed(pl);
    pango_layout_set_font_description(pl, rf.desc);
    // The length is in bytes of UTF-8, not characters, so the text needs no terminator.
    pango_layout_set_text(pl, utf8.data(), static_cast<int>(utf8.size()));
    bool wrap = hasLayout && layout.Width > 0 && !(format->GetFormatFlags() & StringFormatFlagsNoWrap);
    if (wrap) {
        // Pango counts in units of 1/PANGO_SCALE, hence the factor.
        pango_layout_set_width(pl, static_cast<int>(layout.Width * PANGO_SCALE));
        pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
        StringTrimming t = format->GetTrimming();
        if (t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord) {
            pango_layout_set_ellipsize(pl, PANGO_ELLIPSIZE_END);
            // With a height, Pango wraps onto as many lines as fit and shortens the last one.
            // Without it, its default is to shorten each paragraph to a single line.
            if (layout.Height > 0) pango_layout_set_height(pl, static_cast<int>(layout.Height * PANGO_SCALE));
        } else if (t == StringTrimmingEllipsisPath) {
            pango_layout_set_ellipsize(pl, PANGO_ELLIPSIZE_MIDDLE);
        }
        switch (format->GetAlignment()) {
            case StringAlignmentCenter:
                pango_layout_set_alignment(pl, PANGO_ALIGN_CENTER);
                break;
            case StringAlignmentFar:
                pango_layout_set_alignment(pl, PANGO_ALIGN_RIGHT);
                break;
            default:
                pango_layout_set_alignment(pl, PANGO_ALIGN_LEFT);
                break;
        }
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pl, nullptr, &logical);
    double tw = logical.width, th = logical.height;
    double x = layout.X, y = layout.Y;
    // Unwrapped text has no width set in Pango, so Pango cannot align it and x is moved here. For
    // a width of 100 and text 40 wide, centre adds 30 and far adds 60. Text wider than the
    // rectangle gives a negative step and sticks out on the left.
    if (!wrap && hasLayout && layout.Width > 0) {
        if (format->GetAlignment() == StringAlignmentCenter)
            x += (layout.Width - tw) / 2;
        else if (format->GetAlignment() == StringAlignmentFar)
            x += layout.Width - tw;
    } else if (!hasLayout) {
        // From a point: alignment is about the point.
        if (format->GetAlignment() == StringAlignmentCenter)
            x -= tw / 2;
        else if (format->GetAlignment() == StringAlignmentFar)
            x -= tw;
    }
    if (hasLayout && layout.Height > 0) {
        if (format->GetLineAlignment() == StringAlignmentCenter)
            y += (layout.Height - th) / 2;
        else if (format->GetLineAlignment() == StringAlignmentFar)
            y += layout.Height - th;
    }
    // For wrapped text Pango does the aligning inside the set width, so x stays at the rectangle's
    // edge and logical.x holds the indent. Centred text 40 wide in a width of 100 has logical.x =
    // 30, which makes the measured box start at layout.X + 30.
    double left = wrap ? layout.X + logical.x : x;
    if (measured) *measured = RectF(REAL(left), REAL(y), REAL(tw), REAL(th));
    if (draw) {
        if (hasLayout && layout.Width > 0 && layout.Height > 0 &&
            !(format->GetFormatFlags() & StringFormatFlagsNoClip)) {
            cairo_rectangle(cr, layout.X, layout.Y, layout.Width, layout.Height);
            cairo_clip(cr);
        }
        cairo_pattern_t* p = brush->MakePattern();
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, pl);
        // Clears the current point left by cairo_move_to, since cairo_restore does not undo
        // changes to the path.
        cairo_new_path(cr);
    }
    // The layout was made from cr, so it is released before the context is closed or destroyed.
    g_object_unref(pl);
    if (draw) {
        End();
        Record("DrawString");
    } else {
        cairo_destroy(cr);
        cairo_surface_destroy(scratchSurface);
    }
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text) return SetStatus(InvalidParameter);
    return ShowString(detail::ToU16(text, length), font, layout, true, format, brush, nullptr, true);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    if (!text) return SetStatus(InvalidParameter);
    // The zero-sized rectangle only carries the point; hasLayout is false, so its width and height
    // are not used.
    return ShowString(detail::ToU16(text, length), font, RectF(origin.X, origin.Y, 0, 0), false, format,
                      brush, nullptr, true);
}

Status Graphics::DrawString(const wchar_t* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text) return SetStatus(InvalidParameter);
    return ShowString(detail::ToU16(text, length), font, layout, true, format, brush, nullptr, true);
}

Status Graphics::DrawString(const wchar_t* text, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    if (!text) return SetStatus(InvalidParameter);
    return ShowString(detail::ToU16(text, length), font, RectF(origin.X, origin.Y, 0, 0), false, nullptr,
                      brush, nullptr, true);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (!text || !bounds) return SetStatus(InvalidParameter);
    std::u16string u = detail::ToU16(text, length);
    Status s = ShowString(u, font, layout, true, format, nullptr, bounds, false);
    if (codepointsFitted) *codepointsFitted = static_cast<INT>(u.size());
    // The same font test that ShowString makes. Once it passes, the measuring call has filled in
    // bounds, so its height can be read.
    if (linesFilled && font && font->Object()) {
        // The line count is the measured height over the font's line height, rounded: 48 over 16
        // gives 3. Rounding absorbs small differences between Pango's line height and tmHeight.
        double lh = platform::gdi::Resolve(*font->Object()).tm.tmHeight;
        *linesFilled = lh > 0 ? static_cast<INT>(std::lround(bounds->Height / lh)) : 0;
    }
    return s;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
    if (!text || !bounds) return SetStatus(InvalidParameter);
    return ShowString(detail::ToU16(text, length), font, RectF(origin.X, origin.Y, 0, 0), false, nullptr,
                      nullptr, bounds, false);
}

Status Graphics::MeasureString(const wchar_t* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) const {
    if (!text || !bounds) return SetStatus(InvalidParameter);
    return ShowString(detail::ToU16(text, length), font, layout, true, format, nullptr, bounds, false);
}

// ---- Device contexts -----------------------------------------------------------------------------

HDC Graphics::GetHDC() {
    if (m_hdc) return m_hdc;
    if (!m_image || !m_image->Pixels()) return nullptr;
    if (!m_imageDc) {
        const auto& b = *m_image->Pixels();
        // Finishes pending cairo drawing before other code gets at the same surface.
        cairo_surface_flush(b.surface);
        m_imageDc = platform::CreateSurfaceDC(b.surface, POINT{0, 0}, RECT{0, 0, b.width, b.height});
    }
    return m_imageDc;
}

void Graphics::ReleaseHDC(HDC hdc) {
    // Only the context made by GetHDC is deleted. A handle the caller passed to the constructor is
    // left alone, since this object does not own it.
    if (hdc && hdc == m_imageDc) {
        DeleteDC(m_imageDc);
        m_imageDc = nullptr;
    }
}

}  // namespace Gdiplus
