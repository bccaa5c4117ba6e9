// The GDI+ subset over cairo and Pango: values, start-up, brushes, pens, fonts, string formats,
// paths and images. Graphics is in GdiplusGraphics.cpp.

#include "platform/gdi/Gdiplus.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcDevice.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Gdiplus {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Counts successful startups across the process. The incremented value becomes the caller's token,
// so the first token is 1 and not zero.
std::atomic<int> g_startups{0};

// Color keeps 8-bit channels while cairo wants 0 to 1, so 255 becomes 1.0 and 128 about 0.502. The
// channels go in without being multiplied by alpha, which is how cairo expects stop colours.
void SetCairoColour(cairo_pattern_t* p, double offset, const Color& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                      c.GetA() / 255.0);
}

}  // namespace

// Text from wchar_t literals (UTF-32 here) to UTF-16.
std::u16string detail::ToU16(const wchar_t* s, INT length) {
    std::u16string out;
    // A null pointer gives an empty string whatever the length says.
    if (!s) return out;
    // A negative length means the text ends at its terminator. Otherwise exactly that many
    // characters are read, embedded zeros included, so the caller must supply them all.
    size_t n = length < 0 ? std::wcslen(s) : static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<uint32_t>(s[i]);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // Code points above the 16-bit range become a surrogate pair. For 0x1F600 the
            // remainder is 0xF600: its upper bits (0x3D) give 0xD83D and its low ten bits (0x200)
            // give 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            // Only values beyond 0x10FFFF can still exceed 0xFFFF here, and they turn into the
            // replacement character. Everything else fits one unit and passes unchanged.
            out += static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c);
        }
    }
    return out;
}

// WCHAR text is already UTF-16, so it is copied unit for unit, with the same meaning of null and
// negative length as in the wchar_t overload.
std::u16string detail::ToU16(const WCHAR* s, INT length) {
    if (!s) return {};
    if (length >= 0) return std::u16string(s, static_cast<size_t>(length));
    return std::u16string(s);
}

// ---- Start-up ----------------------------------------------------------------------------------

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (!token || !input) return InvalidParameter;
    // Only version 1 is accepted, and a refused start-up neither raises the count nor writes the
    // token.
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    *token = static_cast<ULONG_PTR>(++g_startups);
    return Ok;
}

// The token is not consulted. A shutdown at a count of zero leaves the count alone.
void GdiplusShutdown(ULONG_PTR) {
    if (g_startups > 0) --g_startups;
}

// ---- Brushes -----------------------------------------------------------------------------------

Brush::~Brush() = default;

// SetStatus records the error and hands it back in one step, the pattern used throughout. Success
// returns Ok directly and leaves an earlier recorded status as it was.
Status SolidBrush::GetColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
    m_color = color;
    return Ok;
}

// Returns a new pattern reference that the caller must destroy, as Pen::Apply does.
cairo_pattern_t* SolidBrush::MakePattern() const {
    return cairo_pattern_create_rgba(m_color.GetR() / 255.0, m_color.GetG() / 255.0, m_color.GetB() / 255.0,
                                     m_color.GetA() / 255.0);
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : m_p1(p1), m_p2(p2), m_c1(c1), m_c2(c2) {}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : m_p1(REAL(p1.X), REAL(p1.Y)), m_p2(REAL(p2.X), REAL(p2.Y)), m_c1(c1), m_c2(c2) {}

// Turns the rectangle into the two end points of the gradient axis. For x 10, y 20, width 100,
// height 50, the forward diagonal runs from (10,20) to (110,70), the backward one from (110,20) to
// (10,70), and vertical from (10,20) to (10,70). Any other mode is horizontal.
LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : m_c1(c1), m_c2(c2) {
    switch (mode) {
        case LinearGradientModeVertical:
            m_p1 = {r.X, r.Y};
            m_p2 = {r.X, r.Y + r.Height};
            break;
        case LinearGradientModeForwardDiagonal:
            m_p1 = {r.X, r.Y};
            m_p2 = {r.X + r.Width, r.Y + r.Height};
            break;
        case LinearGradientModeBackwardDiagonal:
            m_p1 = {r.X + r.Width, r.Y};
            m_p2 = {r.X, r.Y + r.Height};
            break;
        default:
            m_p1 = {r.X, r.Y};
            m_p2 = {r.X + r.Width, r.Y};
            break;
    }
}

LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)), c1, c2, mode) {}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
    m_c1 = c1;
    m_c2 = c2;
    return Ok;
}

// The array must have room for two colours.
Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    if (!colors) return SetStatus(InvalidParameter);
    colors[0] = m_c1;
    colors[1] = m_c2;
    return Ok;
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
    // The range test relies on the wrap modes being numbered consecutively from tile to clamp.
    if (mode < WrapModeTile || mode > WrapModeClamp) return SetStatus(InvalidParameter);
    m_wrap = mode;
    return Ok;
}

// Builds a fresh cairo gradient at each call, so colour and wrap changes take effect the next time
// the brush is used. The caller owns the returned reference.
cairo_pattern_t* LinearGradientBrush::MakePattern() const {
    cairo_pattern_t* p = cairo_pattern_create_linear(m_p1.X, m_p1.Y, m_p2.X, m_p2.Y);
    SetCairoColour(p, 0, m_c1);
    SetCairoColour(p, 1, m_c2);
    // GDI+ tiles a linear gradient beyond its end points by default.
    switch (m_wrap) {
        case WrapModeClamp:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            break;
        // Repeat starts again at the first colour past the end point, which shows as a hard edge
        // there.
        case WrapModeTile:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            break;
        // The flipping modes run the colours back and forth, so neighbouring tiles meet in the
        // same colour.
        default:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
            break;
    }
    return p;
}

// ---- Pens --------------------------------------------------------------------------------------

Pen::Pen(const Color& color, REAL width) : m_color(color), m_width(width) {}

// The pen keeps its own clone, so the caller may change or delete the brush afterwards. A null
// brush makes a plain colour pen.
Pen::Pen(const Brush* brush, REAL width) : m_brush(brush ? brush->Clone() : nullptr), m_width(width) {}

// The brush has a single owner and must be cloned rather than shared. The members are listed by
// hand, so a field added to Pen must be added here too or copies lose it.
Pen::Pen(const Pen& other)
    : GdiplusBase(other),
      m_color(other.m_color),
      m_brush(other.m_brush ? other.m_brush->Clone() : nullptr),
      m_width(other.m_width),
      m_dash(other.m_dash),
      m_pattern(other.m_pattern),
      m_cap(other.m_cap),
      m_join(other.m_join) {}

Pen::~Pen() = default;

Status Pen::SetWidth(REAL width) {
    // Written as a negated comparison so that NaN is refused along with negative widths. Zero is
    // allowed and is drawn as one pixel by Apply.
    if (!(width >= 0)) return SetStatus(InvalidParameter);
    m_width = width;
    return Ok;
}

Status Pen::SetColor(const Color& color) {
    m_color = color;
    // Apply prefers the brush over the colour, so the brush must go or the new colour would not
    // show.
    m_brush.reset();
    return Ok;
}

// Reports the stored colour even while a brush is set, because SetBrush leaves m_color alone.
Status Pen::GetColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush) {
    if (!brush) return SetStatus(InvalidParameter);
    // Replaces the previous brush with a private clone. The null check above leaves the old brush
    // in place on failure.
    m_brush.reset(brush->Clone());
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style) {
    if (style < DashStyleSolid || style > DashStyleCustom) return SetStatus(InvalidParameter);
    m_dash = style;
    return Ok;
}

Status Pen::SetDashPattern(const REAL* pattern, INT count) {
    // Accepts 1 to 64 lengths. The values themselves are not checked here; Apply raises those that
    // are too small.
    if (!pattern || count <= 0 || count > 64) return SetStatus(InvalidParameter);
    m_pattern.assign(pattern, pattern + count);
    // Setting a pattern also switches the style to custom, since Apply reads m_pattern under that
    // style only.
    m_dash = DashStyleCustom;
    return Ok;
}

// Both ends share m_cap because a cairo stroke has one cap style, so whichever of SetStartCap and
// SetEndCap is called last decides for both.
Status Pen::SetStartCap(LineCap cap) {
    m_cap = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
    m_cap = cap;
    return Ok;
}

// With a single cap for the whole line, the start cap is the one used.
Status Pen::SetLineCap(LineCap start, LineCap, INT) {
    m_cap = start;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join) {
    m_join = join;
    return Ok;
}

// Loads width, cap, join, dashes and source into the context and leaves the stroking to the
// caller. All five are set on every call, so nothing from a previous pen carries over.
void Pen::Apply(cairo_t* cr) const {
    // Lines narrower than a pixel still show as one pixel, as in GDI+.
    double w = std::max<double>(m_width, 1.0);
    cairo_set_line_width(cr, w);
    switch (m_cap) {
        case LineCapRound:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            break;
        case LineCapSquare:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            break;
        // Flat and all remaining caps end exactly at the line's end point.
        default:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            break;
    }
    switch (m_join) {
        case LineJoinRound:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case LineJoinBevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        default:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
    }
    // Dash lengths are multiples of the pen width.
    std::vector<double> dashes;
    switch (m_dash) {
        case DashStyleDash:
            dashes = {3, 1};
            break;
        case DashStyleDot:
            dashes = {1, 1};
            break;
        case DashStyleDashDot:
            dashes = {3, 1, 1, 1};
            break;
        case DashStyleDashDotDot:
            dashes = {3, 1, 1, 1, 1, 1};
            break;
        case DashStyleCustom:
            dashes.assign(m_pattern.begin(), m_pattern.end());
            break;
        // A solid pen leaves the list empty, and the cairo_set_dash call below then turns off any
        // dashing left in the context.
        default:
            break;
    }
    // The clamped width is the multiplier: at width 2 dash-dot becomes 6, 2, 2, 2, and at width
    // 0.5 it stays 3, 1, 1, 1. The floor of 0.1 matters because cairo puts the context into an
    // error state on a negative length or an all-zero list.
    for (double& d : dashes) d = std::max(d * w, 0.1);
    cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
    if (m_brush) {
        cairo_pattern_t* p = m_brush->MakePattern();
        cairo_set_source(cr, p);
        // The context took its own reference in cairo_set_source, so the one from MakePattern is
        // released here to avoid a leak.
        cairo_pattern_destroy(p);
    } else {
        cairo_set_source_rgba(cr, m_color.GetR() / 255.0, m_color.GetG() / 255.0, m_color.GetB() / 255.0,
                              m_color.GetA() / 255.0);
    }
}

// ---- Fonts -------------------------------------------------------------------------------------

FontFamily::FontFamily(const WCHAR* name, void*) : m_nameGbk(platform::Utf16ToGbk(detail::ToU16(name))) {
    // Only a name that is empty after conversion, a null one included, counts as not found.
    // Whether such a font is installed is not checked here.
    if (m_nameGbk.empty()) SetStatus(FontFamilyNotFound);
}

FontFamily::FontFamily(const wchar_t* name, void*) : m_nameGbk(platform::Utf16ToGbk(detail::ToU16(name))) {
    if (m_nameGbk.empty()) SetStatus(FontFamilyNotFound);
}

Status FontFamily::GetFamilyName(WCHAR* name, WCHAR) const {
    if (!name) return SetStatus(InvalidParameter);
    std::u16string u = platform::GbkToUtf16(m_nameGbk);
    // At most LF_FACESIZE - 1 units are copied and a terminator follows, so the caller's buffer
    // needs room for LF_FACESIZE units.
    size_t n = std::min<size_t>(u.size(), LF_FACESIZE - 1);
    std::copy(u.begin(), u.begin() + static_cast<ptrdiff_t>(n), name);
    name[n] = 0;
    return Ok;
}

// The family is built on first use and lives as long as the process. Callers share it and must not
// delete it.
const FontFamily* FontFamily::GenericSansSerif() {
    static FontFamily f(u"Arial");
    return &f;
}

const FontFamily* FontFamily::GenericSerif() {
    static FontFamily f(u"Times New Roman");
    return &f;
}

const FontFamily* FontFamily::GenericMonospace() {
    static FontFamily f(u"Courier New");
    return &f;
}

namespace {

// Pixels per unit at 96 dots per inch.
double PixelsPerUnit(Unit unit) {
    switch (unit) {
        case UnitPoint:
            return 96.0 / 72.0;
        case UnitInch:
            return 96.0;
        case UnitDocument:
            return 96.0 / 300.0;
        case UnitMillimeter:
            return 96.0 / 25.4;
        default:
            return 1.0;  // pixel, world, display
    }
}

}  // namespace

// Shared by the constructors that take a face name or family. On bad input the size, style and
// unit are still stored but m_font stays null, which the other methods test before using the font.
void Font::Make(const std::string& faceGbk, REAL emSize, INT style, Unit unit) {
    m_size = emSize;
    m_style = style;
    m_unit = unit;
    // The negated comparison also catches a NaN size.
    if (!(emSize > 0) || faceGbk.empty()) {
        SetStatus(InvalidParameter);
        return;
    }
    auto f = std::make_shared<platform::gdi::FontObject>();
    // A negative lfHeight asks GDI for that em height instead of a cell height. 12 points give 12
    // * 96 / 72 = 16, hence -16. A size that rounds to 0 is raised to 1, because an lfHeight of 0
    // would select a default size.
    f->lf.lfHeight = -std::max(1, static_cast<int>(std::lround(emSize * PixelsPerUnit(unit))));
    f->lf.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    f->lf.lfItalic = (style & FontStyleItalic) ? 1 : 0;
    f->lf.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
    f->lf.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    // The LOGFONT starts zeroed and its last byte is never written, so the name stays terminated
    // even when it is cut.
    std::strncpy(f->lf.lfFaceName, faceGbk.c_str(), LF_FACESIZE - 1);
    m_font = std::move(f);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, void*) {
    Make(platform::Utf16ToGbk(detail::ToU16(familyName)), emSize, style, unit);
}

Font::Font(const wchar_t* familyName, REAL emSize, INT style, Unit unit, void*) {
    Make(platform::Utf16ToGbk(detail::ToU16(familyName)), emSize, style, unit);
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
    // A null family becomes an empty name, which Make refuses as an invalid parameter.
    Make(family ? family->NameGbk() : std::string(), emSize, style, unit);
}

Font::Font(HDC, const LOGFONTA* logFont) {
    if (!logFont) {
        SetStatus(InvalidParameter);
        return;
    }
    auto f = std::make_shared<platform::gdi::FontObject>();
    f->lf = *logFont;
    // The caller's name may fill the whole array, so a terminator is forced before anything reads
    // it as a string.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    m_font = std::move(f);
    // The size comes from the resolved font, since lfHeight may be 0 or a positive cell height and
    // then does not give the em size.
    const auto& r = platform::gdi::Resolve(*m_font);
    m_size = REAL(r.emPixels);
    m_unit = UnitPixel;
    m_style = (logFont->lfWeight >= FW_BOLD ? FontStyleBold : 0) | (logFont->lfItalic ? FontStyleItalic : 0) |
              (logFont->lfUnderline ? FontStyleUnderline : 0) |
              (logFont->lfStrikeOut ? FontStyleStrikeout : 0);
}

Font::Font(HDC hdc, HFONT font) {
    LOGFONTA lf{};
    // The size check rejects handles that are not fonts, for which GetObject does not fill a whole
    // LOGFONTA.
    if (!font || ::GetObject(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) {
        SetStatus(InvalidParameter);
        return;
    }
    // The LOGFONT constructor does the work on a temporary, and the FontObject it made is then
    // shared, so it outlives the temporary.
    Font tmp(hdc, &lf);
    m_font = tmp.m_font;
    m_size = tmp.m_size;
    m_unit = tmp.m_unit;
    m_style = tmp.m_style;
}

// Takes whatever font is selected in the context at this moment; a later SelectObject does not
// affect this object.
Font::Font(HDC hdc) : Font(hdc, static_cast<HFONT>(::GetCurrentObject(hdc, OBJ_FONT))) {}

Font::~Font() = default;

Status Font::GetFamily(FontFamily* family) const {
    if (!family || !m_font) return SetStatus(InvalidParameter);
    *family = FontFamily(platform::GbkToUtf16(m_font->lf.lfFaceName).c_str());
    return Ok;
}

REAL Font::GetHeight(REAL) const {
    // The comma records the error and still returns 0 as the height.
    if (!m_font) return SetStatus(InvalidParameter), 0.0f;
    // The height is the text metric in pixels, whatever unit the font was created with.
    return REAL(platform::gdi::Resolve(*m_font).tm.tmHeight);
}

REAL Font::GetHeight(const Graphics*) const {
    return GetHeight(96.0f);
}

Status Font::GetLogFontA(const Graphics*, LOGFONTA* logFont) const {
    if (!logFont || !m_font) return SetStatus(InvalidParameter);
    *logFont = m_font->lf;
    return Ok;
}

// The clone shares the FontObject, so a face that is already resolved need not be looked up again.
// A change to its lf would therefore show in every clone. The caller owns the new Font.
Font* Font::Clone() const {
    auto* f = new Font();
    f->m_font = m_font;
    f->m_size = m_size;
    f->m_style = m_style;
    f->m_unit = m_unit;
    return f;
}

// ---- String formats ----------------------------------------------------------------------------

Status StringFormat::SetAlignment(StringAlignment align) {
    m_align = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
    m_lineAlign = align;
    return Ok;
}

Status StringFormat::SetFormatFlags(INT flags) {
    m_flags = flags;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming) {
    m_trimming = trimming;
    return Ok;
}

// One shared, unmodified format for the whole process, built on first use and not to be deleted by
// callers.
const StringFormat* StringFormat::GenericDefault() {
    static StringFormat f;
    return &f;
}

const StringFormat* StringFormat::GenericTypographic() {
    static StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                          StringFormatFlagsNoClip);
    return &f;
}

// ---- Paths ---------------------------------------------------------------------------------------

GraphicsPath::GraphicsPath(FillMode mode) : m_fillMode(mode) {
    // The surface is never drawn on. It exists because a cairo context needs a target, and the
    // context's current path is where all the figures are stored.
    m_scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    m_scratch = cairo_create(m_scratchSurface);
}

GraphicsPath::~GraphicsPath() {
    cairo_destroy(m_scratch);
    cairo_surface_destroy(m_scratchSurface);
}

// Continues the open figure with a joining line, or begins a new one when m_newFigure is set or
// nothing has been added yet. After AddLine to (10,0), an AddLine from (10,5) first draws the link
// from (10,0) to (10,5).
void GraphicsPath::LineOrMove(double x, double y) {
    if (m_newFigure || !cairo_has_current_point(m_scratch)) {
        cairo_move_to(m_scratch, x, y);
        m_newFigure = false;
    } else {
        cairo_line_to(m_scratch, x, y);
    }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    LineOrMove(x1, y1);
    cairo_line_to(m_scratch, x2, y2);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
    // A single point makes no line, so at least two are required, and the path is untouched on
    // failure.
    if (!points || count < 2) return SetStatus(InvalidParameter);
    LineOrMove(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) cairo_line_to(m_scratch, points[i].X, points[i].Y);
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    LineOrMove(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) cairo_line_to(m_scratch, points[i].X, points[i].Y);
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    cairo_new_sub_path(m_scratch);
    cairo_rectangle(m_scratch, r.X, r.Y, r.Width, r.Height);
    // cairo leaves a current point behind after a closed shape. Without this flag the next line
    // would be joined to the rectangle's corner.
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::AddRectangle(const Rect& r) {
    return AddRectangle(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
}

namespace {

// An elliptical arc in GDI+ angles (degrees, clockwise from the x axis) as cairo segments.
void EllipseArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep,
                bool connect) {
    // An empty box adds nothing. Scaling by zero would also put the cairo context into an error
    // state that lasts.
    if (w <= 0 || h <= 0) return;
    // The box is mapped to a unit circle only while the arc is added. The path is not part of the
    // saved state, so the restore keeps the new segments and returns later coordinates to normal
    // scale.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    // For a 40 by 20 box at the origin, start 0 and sweep 90 run from (40,10) to (20,20), which is
    // clockwise because y grows downwards.
    double a0 = start * kPi / 180, a1 = (start + sweep) * kPi / 180;
    if (!connect) {
        // Drops the current point, since cairo_arc otherwise draws a line from it to the start of
        // the arc.
        cairo_new_sub_path(cr);
    }
    // cairo_arc raises the end angle by full turns until it is past the start, so a sweep of -90
    // would be drawn as 270 the other way. Negative sweeps need the other call.
    if (sweep >= 0)
        cairo_arc(cr, 0, 0, 1, a0, a1);
    else
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
}

}  // namespace

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
    EllipseArc(m_scratch, x, y, w, h, 0, 360, false);
    cairo_close_path(m_scratch);
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    // The arc is linked to the previous point only while a figure is open; otherwise it starts its
    // own. It leaves the figure open, so following lines connect to its end.
    EllipseArc(m_scratch, x, y, w, h, start, sweep, !m_newFigure && cairo_has_current_point(m_scratch));
    m_newFigure = false;
    return Ok;
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
    cairo_new_sub_path(m_scratch);
    // Starting at the centre makes the connected arc draw the first straight edge, and closing the
    // path draws the second.
    cairo_move_to(m_scratch, x + w / 2.0, y + h / 2.0);
    EllipseArc(m_scratch, x, y, w, h, start, sweep, true);
    cairo_close_path(m_scratch);
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (!points || count < 3) return SetStatus(InvalidParameter);
    cairo_new_sub_path(m_scratch);
    cairo_move_to(m_scratch, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) cairo_line_to(m_scratch, points[i].X, points[i].Y);
    cairo_close_path(m_scratch);
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
    if (!points || count < 3) return SetStatus(InvalidParameter);
    // The points are widened to floats so that both overloads build the polygon in one place.
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i) f.emplace_back(REAL(points[i].X), REAL(points[i].Y));
    return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4) {
    // The curve starts at the current point in cairo, so p1 must be reached first, by a joining
    // line if a figure is open.
    LineOrMove(p1.X, p1.Y);
    cairo_curve_to(m_scratch, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    return Ok;
}

Status GraphicsPath::StartFigure() {
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    if (cairo_has_current_point(m_scratch)) cairo_close_path(m_scratch);
    // Closing leaves the current point at the figure's start, so the flag is needed to keep the
    // next segment from attaching there.
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    return CloseFigure();
}

Status GraphicsPath::Reset() {
    cairo_new_path(m_scratch);
    m_newFigure = true;
    // A reset also returns the fill mode to alternate, even when the path was constructed with
    // another mode.
    m_fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    m_fillMode = mode;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds) const {
    if (!bounds) return SetStatus(InvalidParameter);
    double x1, y1, x2, y2;
    // These are the extents of the geometry alone, without any pen width. An empty path gives all
    // zeros.
    cairo_path_extents(m_scratch, &x1, &y1, &x2, &y2);
    *bounds = RectF(REAL(x1), REAL(y1), REAL(x2 - x1), REAL(y2 - y1));
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds) const {
    if (!bounds) return SetStatus(InvalidParameter);
    RectF f;
    GetBounds(&f);
    // Rounds outwards so that the integer box covers the whole path: an extent from 1.2 to 4.5
    // gives x 1 and width 5 - 1 = 4.
    INT x = INT(std::floor(f.X)), y = INT(std::floor(f.Y));
    *bounds = Rect(x, y, INT(std::ceil(f.X + f.Width)) - x, INT(std::ceil(f.Y + f.Height)) - y);
    return Ok;
}

BOOL GraphicsPath::IsVisible(REAL x, REAL y) const {
    // SetFillMode only stores the mode, so the rule is applied to the context just before the
    // test. It decides whether overlapping figures cut holes.
    cairo_set_fill_rule(m_scratch,
                        m_fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    return cairo_in_fill(m_scratch, x, y) ? TRUE : FALSE;
}

// The copied coordinates are appended in the target's user space, so its current transform applies
// to them. A cairo path carries no fill rule; the caller has to set that on the target.
void GraphicsPath::AppendTo(cairo_t* cr) const {
    cairo_path_t* p = cairo_copy_path(m_scratch);
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
}

// ---- Images ------------------------------------------------------------------------------------

void Image::LoadFile(const std::u16string& name) {
    std::string gbk = platform::Utf16ToGbk(name);
    if (gbk.empty()) {
        SetStatus(InvalidParameter);
        return;
    }
    // A null result is the sign of failure that the other image methods test before touching
    // pixels.
    m_bitmap = platform::DecodeImageFile(gbk);
    if (!m_bitmap) {
        // Tell a missing file from one that is not a readable image.
        std::string native = platform::ToNativePath(gbk);
        FILE* f = std::fopen(native.c_str(), "rb");
        // The file is opened merely to choose the status, and closed again at once.
        if (f) std::fclose(f);
        SetStatus(f ? UnknownImageFormat : FileNotFound);
    }
}

Image::Image(const WCHAR* filename, BOOL) {
    LoadFile(detail::ToU16(filename));
}

Image::Image(const wchar_t* filename, BOOL) {
    LoadFile(detail::ToU16(filename));
}

Image::~Image() = default;

// The returned pointer is not null even when loading fails; the failure is in the object's status.
// The caller owns the image.
Image* Image::FromFile(const WCHAR* filename, BOOL useEmbedded) {
    return new Image(filename, useEmbedded);
}

Image* Image::FromFile(const wchar_t* filename, BOOL useEmbedded) {
    return new Image(filename, useEmbedded);
}

UINT Image::GetWidth() const {
    if (!m_bitmap) return SetStatus(InvalidParameter), 0u;
    return static_cast<UINT>(m_bitmap->width);
}

UINT Image::GetHeight() const {
    if (!m_bitmap) return SetStatus(InvalidParameter), 0u;
    return static_cast<UINT>(m_bitmap->height);
}

PixelFormat Image::GetPixelFormat() const {
    if (!m_bitmap) return SetStatus(InvalidParameter), 0;
    // Storage is 32 bits per pixel either way, so hasAlpha alone decides the reported format.
    return m_bitmap->hasAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

// Makes a deep copy, so drawing on either image leaves the other unchanged. The caller owns the
// result.
Image* Image::Clone() const {
    auto* copy = new Image();
    if (!m_bitmap) {
        copy->SetStatus(InvalidParameter);
        return copy;
    }
    auto b = platform::gdi::NewBitmap(m_bitmap->width, m_bitmap->height, 0);
    if (b) {
        // Pending cairo drawing must reach memory before the pixels are read directly.
        cairo_surface_flush(m_bitmap->surface);
        // Rows are copied one at a time because the two surfaces may have different strides. Only
        // width * 4 bytes of each row are pixels.
        for (int y = 0; y < b->height; ++y)
            std::memcpy(b->Pixels() + static_cast<ptrdiff_t>(y) * b->StridePixels(),
                        m_bitmap->Pixels() + static_cast<ptrdiff_t>(y) * m_bitmap->StridePixels(),
                        static_cast<size_t>(b->width) * 4);
        // Tells cairo that the memory changed behind its back, so it does not use stale cached
        // contents.
        cairo_surface_mark_dirty(b->surface);
        b->hasAlpha = m_bitmap->hasAlpha;
    }
    copy->m_bitmap = b;
    return copy;
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
    LoadFile(detail::ToU16(filename));
}

Bitmap::Bitmap(const wchar_t* filename, BOOL) {
    LoadFile(detail::ToU16(filename));
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    // The two RGB formats start out opaque; every other format starts with all pixels zero, which
    // is fully transparent.
    m_bitmap = platform::gdi::NewBitmap(
        width, height,
        format == PixelFormat32bppRGB || format == PixelFormat24bppRGB ? platform::kOpaque : 0);
    if (!m_bitmap) {
        SetStatus(InvalidParameter);
        return;
    }
    m_bitmap->hasAlpha = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE) {
    // A handle of another kind, such as a pen, gives null here just like an unknown one.
    auto src = platform::gdi::LookupAs<platform::gdi::BitmapObject>(hbm, platform::gdi::Kind::Bitmap);
    if (!src) {
        SetStatus(InvalidParameter);
        return;
    }
    // The pixels are copied, not shared, so later GDI drawing on the source does not appear in
    // this bitmap.
    m_bitmap = platform::gdi::NewBitmap(src->width, src->height, 0);
    if (!m_bitmap) return;
    cairo_surface_flush(src->surface);
    // A GDI bitmap has no alpha: its pixels are taken as opaque.
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x)
            m_bitmap->Pixels()[static_cast<ptrdiff_t>(y) * m_bitmap->StridePixels() + x] =
                platform::kOpaque | src->Pixels()[static_cast<ptrdiff_t>(y) * src->StridePixels() + x];
    cairo_surface_mark_dirty(m_bitmap->surface);
}

Bitmap::Bitmap(const void* data, size_t size) {
    m_bitmap = platform::DecodeImageBytes(data, size);
    if (!m_bitmap) SetStatus(UnknownImageFormat);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbedded) {
    return new Bitmap(filename, useEmbedded);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) {
    return new Bitmap(hbm, hpal);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!m_bitmap || !color || x < 0 || y < 0 || x >= m_bitmap->width || y >= m_bitmap->height)
        return SetStatus(InvalidParameter);
    cairo_surface_flush(m_bitmap->surface);
    uint32_t v = m_bitmap->Pixels()[static_cast<ptrdiff_t>(y) * m_bitmap->StridePixels() + x];
    // Pixels are stored with the colour already multiplied by alpha. The colour is converted back,
    // while alpha is read unchanged from the top byte.
    COLORREF c = platform::ColorFromPremultiplied(v);
    *color = Color(static_cast<BYTE>(v >> 24), GetRValue(c), GetGValue(c), GetBValue(c));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (!m_bitmap || x < 0 || y < 0 || x >= m_bitmap->width || y >= m_bitmap->height)
        return SetStatus(InvalidParameter);
    cairo_surface_flush(m_bitmap->surface);
    uint32_t a = color.GetA();
    // Multiplies a channel by alpha, rounding to nearest: 200 at alpha 128 gives (25600 + 127) /
    // 255 = 100. At alpha 255 the channel is unchanged.
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    m_bitmap->Pixels()[static_cast<ptrdiff_t>(y) * m_bitmap->StridePixels() + x] =
        (a << 24) | (pm(color.GetR()) << 16) | (pm(color.GetG()) << 8) | pm(color.GetB());
    cairo_surface_mark_dirty(m_bitmap->surface);
    // One translucent pixel marks the whole bitmap as having alpha. Writing opaque pixels later
    // does not clear the mark.
    if (a < 255) m_bitmap->hasAlpha = true;
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const {
    if (!out) return SetStatus(InvalidParameter);
    *out = nullptr;
    // The output handle is already null at this point, so a caller sees null on each failure after
    // the first check.
    if (!m_bitmap) return SetStatus(InvalidParameter);
    auto b = platform::gdi::NewBitmap(m_bitmap->width, m_bitmap->height, 0);
    if (!b) return SetStatus(OutOfMemory);
    cairo_t* cr = cairo_create(b->surface);
    // The new bitmap starts transparent, so this paint leaves exactly the background, and the
    // image is then blended over it.
    cairo_set_source_rgba(cr, background.GetR() / 255.0, background.GetG() / 255.0, background.GetB() / 255.0,
                          background.GetA() / 255.0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, m_bitmap->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(b->surface);
    // An opaque background fills every translucent spot, so alpha remains only if both the image
    // and the background had some.
    b->hasAlpha = m_bitmap->hasAlpha && background.GetA() < 255;
    *out = reinterpret_cast<HBITMAP>(platform::gdi::Register(b));
    return Ok;
}

Status Bitmap::GetHICON(HICON* out) const {
    if (!out) return SetStatus(InvalidParameter);
    *out = nullptr;
    if (!m_bitmap) return SetStatus(InvalidParameter);
    // The hot spot and the icon flag keep their defaults, so the result is an icon with its hot
    // spot at (0,0).
    auto icon = std::make_shared<platform::gdi::IconObject>();
    icon->image = std::static_pointer_cast<platform::gdi::BitmapObject>(m_bitmap);
    // The icon keeps its own copy so that later SetPixel calls on the bitmap do not change it.
    Image* copy = Clone();
    // The icon takes a shared reference to the clone's bitmap before the wrapper is deleted, which
    // keeps the pixels alive.
    icon->image = copy->Pixels();
    delete copy;
    *out = reinterpret_cast<HICON>(platform::gdi::Register(icon));
    return Ok;
}

}  // namespace Gdiplus
