/*
 * Declares value types, drawing tools and a canvas class whose calls end in cairo. A Graphics is
 * bound to a device context or to an Image and takes pens, brushes, paths, fonts and formats by
 * pointer for the length of a call. At drawing time the tools turn themselves into cairo state: a
 * brush makes a pattern, a pen applies its stroke settings and a path appends its outline to the
 * context. Integer, point and rectangle overloads forward to a REAL version or have their own
 * declaration. Images and fonts hold their platform objects through shared pointers, and a null
 * pointer there marks an object that has nothing to draw with.
 */
#pragma once
// The GDI+ subset the system uses, in namespace Gdiplus: Graphics on a device context or an
// image, pens and brushes (solid, linear gradient), paths, images and bitmaps decoded from PNG,
// BMP, JPEG and GIF files with per-pixel alpha, fonts and string layout. Drawing goes through
// cairo; SetSmoothingMode(SmoothingModeAntiAlias) turns anti-aliasing on, as in GDI+ (the
// default is aliased). Text goes through Pango.
//
// Coordinates are pixels (UnitPixel page unit). One-pixel-wide lines on integer coordinates
// cover whole pixels; fills cover [x, x + width) like GDI rectangles.
//
// Errors follow GDI+: a failing call returns its Status and also leaves it as the object's
// last status, which GetLastStatus reports once and then forgets.
//
// Strings are UTF-16 (WCHAR, char16_t) as the system converts them with MultiByteToWideChar;
// wchar_t overloads accept L"" literals.

#include "platform/gdi/GdiDefs.h"

#include <memory>
#include <string>
#include <vector>

// Repeating cairo's own typedefs is legal C++, so code that includes this header can name the
// pointer types without pulling in the cairo headers.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::gdi {
// Forward declarations are enough here because the classes below hold these types through
// shared_ptr, which accepts an incomplete type. Code that creates or looks inside one needs the
// full definition.
class BitmapObject;
class FontObject;
}  // namespace platform::gdi

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using GraphicsState = UINT;

// Ok is zero and the enum is unscoped, so a status used as a condition is true on failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Fonts default to UnitPoint, while Graphics reports UnitPixel as its page unit, so a bare number
// means different lengths in the two places.
enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Shares the value 4 with SmoothingModeAntiAlias, so a switch can't have a case label for both
    // names.
    SmoothingModeAntiAlias8x4 = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

// Source-over blends by alpha with what is already there; source-copy replaces it, alpha included,
// so a half-transparent colour then leaves half-transparent pixels.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

// The two rules differ where an outline overlaps itself. In the middle of a five-pointed star
// drawn in one stroke the outline winds round twice: alternate (even-odd) leaves it empty since 2
// is even, winding fills it since 2 is not zero.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};
// Cairo has butt, square and round caps, so the triangle has no direct counterpart there.
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};
// Tile repeats the pattern from its start, the flip modes mirror every other repeat, and clamp
// doesn't repeat at all.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};
// Bit flags, passed around as INT because most combinations have no enumerator: bold plus
// underline is 1 | 4 = 5. FontStyleBoldItalic is just 1 | 2.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};
// Near and far follow the reading direction: near is the left edge for left-to-right text and the
// right edge for right-to-left text. For line alignment they mean top and bottom.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};
// Single bits to be joined with OR, which is why StringFormat takes and keeps an INT: no wrapping
// plus no clipping is 0x1000 | 0x4000 = 0x5000.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};
enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };
// Tells whether a new transform acts on points before (prepend) or after (append) the one already
// set.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

// The second-lowest byte of a GDI+ pixel format is its bits per pixel: 0x18 is 24 and 0x20 is 32.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

namespace detail {
// UTF-16 text from WCHAR or wchar_t strings; length -1: NUL-terminated.
std::u16string ToU16(const WCHAR* text, INT length = -1);
// wchar_t and char16_t are distinct types in C++, so this is a real overload even where both are
// 16 bits wide. The result is a string of its own and doesn't depend on the caller's buffer
// afterwards.
std::u16string ToU16(const wchar_t* text, INT length = -1);
}  // namespace detail

// ---- Values --------------------------------------------------------------------------------------

class Color {
public:
    // The default is opaque black, not a zero value, which would be fully transparent.
    Color() : m_argb(0xFF000000) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    // Alpha comes first here, so adding an opacity to a three-channel call means putting it in
    // front, not at the end.
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    // Left implicit so that an ARGB constant such as Color::Red can be passed where a Color is
    // expected. A COLORREF is a plain number too but has red in its low byte and no alpha, so it
    // must go through SetFromCOLORREF.
    Color(ARGB argb) : m_argb(argb) {}

    // Each getter shifts its channel to the bottom and lets the cast drop the bits above. For
    // 0xFF008000, GetG shifts by 8 to get 0xFF0080 and keeps 0x80, which is 128.
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // Reorders the channels and makes the colour opaque, as a COLORREF has no alpha. RGB(255, 128,
    // 0) is 0x000080FF as a COLORREF and becomes 0xFFFF8000.
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    // Alpha is dropped, not blended, so a round trip through COLORREF turns a translucent colour
    // opaque.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // The casts come before the shifts because a BYTE would otherwise be promoted to a signed
        // int, where 255 << 24 doesn't fit. MakeARGB(255, 0, 128, 0) gives 0xFF008000.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

    // These are raw ARGB numbers, not Color objects; they become a Color through the implicit
    // constructor. Green has 0x80 in its channel, not full intensity.
    static constexpr ARGB Black = 0xFF000000;
    static constexpr ARGB White = 0xFFFFFFFF;
    static constexpr ARGB Red = 0xFFFF0000;
    static constexpr ARGB Green = 0xFF008000;
    static constexpr ARGB Blue = 0xFF0000FF;
    static constexpr ARGB Yellow = 0xFFFFFF00;
    static constexpr ARGB Gray = 0xFF808080;
    // Alpha is zero but the colour channels are white, so the value isn't 0; test GetA() rather
    // than comparing the whole number with zero.
    static constexpr ARGB Transparent = 0x00FFFFFF;

private:
    ARGB m_argb;
};

// No conversion exists between the REAL and INT point types, so each picks its own overload in the
// classes below.
struct PointF {
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X, Y;
};
struct Point {
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X, Y;
};
struct SizeF {
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width, Height;
};
struct Size {
    Size() : Width(0), Height(0) {}
    Size(INT w, INT h) : Width(w), Height(h) {}
    INT Width, Height;
};
// Stored as corner and size, so moving X also moves the right edge. The right and bottom edges lie
// outside: with X = 10 and Width = 5, GetRight() is 15 and Contains accepts x from 10 up to but
// not including 15.
struct RectF {
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    // A negative size counts as empty too, which is what Inflate can leave behind when it shrinks
    // a rectangle past its middle.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    // Grows the rectangle by dx and dy on each side, hence twice that in size. (10, 10, 20, 20)
    // inflated by (3, 2) becomes (7, 8, 26, 24). Negative amounts shrink it and the size isn't
    // clamped: a width of 4 with dx = -3 ends at -2.
    void Inflate(REAL dx, REAL dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(REAL dx, REAL dy) {
        X += dx;
        Y += dy;
    }
    REAL X, Y, Width, Height;
};
// Follows the same edge rules as RectF in whole pixels: X = 10 and Width = 5 cover columns 10 to
// 14.
struct Rect {
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    // With a zero or negative size no point passes, since x can't be at least X and below X +
    // Width at once.
    BOOL Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    void Inflate(INT dx, INT dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(INT dx, INT dy) {
        X += dx;
        Y += dy;
    }
    INT X, Y, Width, Height;
};

// ---- Start-up ----------------------------------------------------------------------------------

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// Counted: drawing works between a start-up and its shut-down (and, being cairo, before too).
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Takes the token belonging to the start-up it ends. Since start-ups are counted, pair each one
// with a single shut-down.
void GdiplusShutdown(ULONG_PTR token);

// ---- Objects -------------------------------------------------------------------------------------

// Base of every object: the last-status rule.
class GdiplusBase {
public:
    // The status of the last failing call, then Ok until another call fails.
    Status GetLastStatus() const {
        // Copied before the reset because reading clears the value. A second call straight after
        // returns Ok, so keep the result in a variable when it is needed twice.
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

protected:
    // Returns its argument so that a method can record and return a status in one statement. Being
    // const, it can also be called from const methods such as the measuring ones.
    Status SetStatus(Status s) const {
        // A success doesn't erase an earlier failure: InvalidParameter followed by a successful
        // call is still reported as InvalidParameter, until GetLastStatus reads it.
        if (s != Ok) m_lastStatus = s;
        return s;
    }
    // Mutable because const methods record failures and GetLastStatus clears them, so even a const
    // call can write to the object.
    mutable Status m_lastStatus = Ok;
};

// Code that draws sees this interface alone: it asks for a pattern without knowing which kind of
// brush it has.
class Brush : public GdiplusBase {
public:
    // Virtual because brushes are deleted through a Brush pointer, as Pen's unique_ptr does.
    virtual ~Brush();
    // A new cairo pattern for this brush (the caller owns it).
    virtual cairo_pattern_t* MakePattern() const = 0;
    // Copies a brush without knowing its concrete class. Both subclasses return an object made
    // with new, which the caller must delete.
    virtual Brush* Clone() const = 0;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : m_color(color) {}
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    cairo_pattern_t* MakePattern() const override;
    // Builds the copy from the colour alone, so it starts with an Ok status even if this brush has
    // a failure waiting to be read.
    Brush* Clone() const override { return new SolidBrush(m_color); }

private:
    Color m_color;
};

// Whatever the constructor, the brush keeps two points, two colours and a wrap mode. The rectangle
// and the gradient mode have no field of their own, so they have to be turned into end points on
// construction.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    Status SetLinearColors(const Color& c1, const Color& c2);
    // The caller passes an array with room for two colours, the start and the end one.
    Status GetLinearColors(Color* colors) const;
    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return m_wrap; }
    cairo_pattern_t* MakePattern() const override;
    // Uses the implicit copy constructor, so the copy takes over points, colours and wrap mode,
    // and also a last status not yet read.
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

private:
    PointF m_p1, m_p2;
    Color m_c1, m_c2;
    // Tiling is the default, so past its end point the gradient starts over unless SetWrapMode
    // changes this.
    WrapMode m_wrap = WrapModeTile;
};

// Holds stroke settings that Apply hands to a cairo context in one go. Copying is explicit,
// through the copy constructor or Clone; assignment is ruled out.
class Pen : public GdiplusBase {
public:
    Pen(const Color& color, REAL width = 1.0f);
    Pen(const Brush* brush, REAL width = 1.0f);
    // Written by hand because m_brush is a unique_ptr, which the compiler can't copy; Brush::Clone
    // is the way to duplicate a brush of unknown class.
    Pen(const Pen& other);
    Pen& operator=(const Pen&) = delete;
    ~Pen();

    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return m_dash; }
    Status SetDashPattern(const REAL* pattern, INT count);
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    // dashCap is a plain INT because this header declares no enum for dash caps.
    Status SetLineCap(LineCap start, LineCap end, INT dashCap);
    Status SetLineJoin(LineJoin join);
    Pen* Clone() const { return new Pen(*this); }

    // Applies width, dashes, caps and join to a cairo context and sets its source.
    void Apply(cairo_t* cr) const;

private:
    Color m_color;
    std::unique_ptr<Brush> m_brush;  // overrides the colour when set
    REAL m_width;
    DashStyle m_dash = DashStyleSolid;
    // Kept as REAL, whereas cairo takes dash lengths as doubles, so the values need converting
    // before they reach it.
    std::vector<REAL> m_pattern;
    // One field serves both ends, matching cairo, which has a single cap setting per stroke. A
    // line with different start and end caps can't be represented here.
    LineCap m_cap = LineCapFlat;
    LineJoin m_join = LineJoinMiter;
};

// A family is just its face name, and an empty name means that no family is available. A
// default-constructed object is therefore unavailable until something such as Font::GetFamily
// fills it in.
class FontFamily : public GdiplusBase {
public:
    FontFamily() = default;
    FontFamily(const WCHAR* name, void* collection = nullptr);
    FontFamily(const wchar_t* name, void* collection = nullptr);
    Status GetFamilyName(WCHAR* name, WCHAR language = 0) const;  // name holds LF_FACESIZE characters
    BOOL IsAvailable() const { return !m_nameGbk.empty(); }
    const std::string& NameGbk() const { return m_nameGbk; }
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

private:
    std::string m_nameGbk;
};

// Pairs a shared GDI font object with the size, style and unit it was asked for. Copying is
// deleted; Clone is the way to duplicate a font.
class Font : public GdiplusBase {
public:
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         void* collection = nullptr);
    Font(const wchar_t* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         void* collection = nullptr);
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(HDC hdc, const LOGFONTA* logFont);
    Font(HDC hdc, HFONT font);
    explicit Font(HDC hdc);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // The number is in the unit that GetUnit returns, so the two must be read together. At 96 dpi,
    // 12 points are 12 * 96 / 72 = 16 pixels.
    REAL GetSize() const { return m_size; }
    INT GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    Status GetFamily(FontFamily* family) const;
    // Line spacing in pixels.
    REAL GetHeight(REAL dpi) const;
    // The word class in the parameter also declares Graphics in this namespace, which is needed
    // because its definition comes much further down.
    REAL GetHeight(const class Graphics* graphics) const;
    Status GetLogFontA(const class Graphics* graphics, LOGFONTA* logFont) const;
    // A constructor can't return a status, so test this after creating a font.
    BOOL IsAvailable() const { return m_font != nullptr; }
    Font* Clone() const;

    // The GDI font object that carries face, pixel size and style.
    const std::shared_ptr<platform::gdi::FontObject>& Object() const { return m_font; }

private:
    // Private, as it leaves m_font null; a member such as Clone can use it to get a blank object
    // and fill in the fields.
    Font() = default;
    // Takes the face name as a byte string, the form in which FontFamily::NameGbk returns it.
    void Make(const std::string& faceGbk, REAL emSize, INT style, Unit unit);

    std::shared_ptr<platform::gdi::FontObject> m_font;
    REAL m_size = 0;
    INT m_style = FontStyleRegular;
    Unit m_unit = UnitPoint;
};

// Layout options that keep their own copy of every setting, so one object can serve many
// DrawString and MeasureString calls.
class StringFormat : public GdiplusBase {
public:
    // The language is accepted for compatibility and ignored; the cast to void silences the
    // unused-parameter warning.
    StringFormat(INT flags = 0, WORD language = 0) : m_flags(flags) { (void)language; }
    StringFormat(const StringFormat& other) = default;
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_align; }
    // Places the block of lines between the top and bottom of the layout rectangle, whereas
    // SetAlignment places the text along the line.
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return m_flags; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return m_trimming; }
    StringFormat* Clone() const { return new StringFormat(*this); }
    // Both results point to const, so the setters can't be called through them. Clone one to get a
    // format that can be changed.
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

private:
    INT m_flags = 0;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
};

// Collects figures in a private cairo context and replays them onto a target in AppendTo. The
// object holds raw cairo pointers, so copying is deleted: two owners would release the same
// context.
class GraphicsPath : public GdiplusBase {
public:
    explicit GraphicsPath(FillMode mode = FillModeAlternate);
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;
    ~GraphicsPath();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    // The casts select the REAL overload, so this doesn't call itself. Mixing int and float
    // arguments in one call is ambiguous between the two.
    Status AddLine(INT x1, INT y1, INT x2, INT y2) { return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2)); }
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    // The coordinates are INT, so this goes through the INT overload above and from there to the
    // REAL one.
    Status AddLine(const Point& a, const Point& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect);
    // The arguments are the bounding box, not centre and radii: (10, 10, 20, 40) has its centre at
    // (20, 30).
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
    Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
    Status AddEllipse(const Rect& rect) {
        return AddEllipse(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
    }
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
        return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    // Begins a new figure without closing the current one; CloseFigure also draws the line back to
    // the figure's start.
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();
    Status Reset();
    Status SetFillMode(FillMode mode);
    FillMode GetFillMode() const { return m_fillMode; }
    Status GetBounds(RectF* bounds) const;
    Status GetBounds(Rect* bounds) const;
    BOOL IsVisible(REAL x, REAL y) const;

    // Appends the path to a cairo context's current path.
    void AppendTo(cairo_t* cr) const;

private:
    void LineOrMove(double x, double y);
    // Cairo can't create a context without a target surface, even when the context serves just to
    // hold a path.
    cairo_surface_t* m_scratchSurface = nullptr;
    cairo_t* m_scratch = nullptr;  // holds the path being built
    // Has no default initialiser, so a constructor added later must set it.
    FillMode m_fillMode;
    // True at first because an empty path has no current point that a line could continue from.
    bool m_newFigure = true;
};

// Wraps a shared bitmap that stays null when loading fails. Since a constructor returns no status,
// check GetType, Pixels or GetLastStatus before relying on the image.
class Image : public GdiplusBase {
public:
    Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Image(const wchar_t* filename, BOOL useEmbeddedColorManagement = FALSE);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const wchar_t* filename, BOOL useEmbeddedColorManagement = FALSE);

    UINT GetWidth() const;
    UINT GetHeight() const;
    // Derived from the presence of pixels, so unknown is the sign of a failed load and the
    // metafile type is not returned.
    ImageType GetType() const { return m_bitmap ? ImageTypeBitmap : ImageTypeUnknown; }
    PixelFormat GetPixelFormat() const;
    // Not virtual and typed as Image, so cloning through a Bitmap still yields an Image pointer
    // without Bitmap's own methods.
    Image* Clone() const;

    // The decoded pixels (premultiplied ARGB32), or null when loading failed.
    const std::shared_ptr<platform::gdi::BitmapObject>& Pixels() const { return m_bitmap; }

protected:
    // For subclasses that get their pixels from something other than a file name, such as a size,
    // an HBITMAP or bytes in memory.
    Image() = default;
    void LoadFile(const std::u16string& name);
    // Shared ownership lets a holder of the pointer from Pixels() keep the pixels alive after the
    // image is gone.
    std::shared_ptr<platform::gdi::BitmapObject> m_bitmap;
};

class Bitmap : public Image {
public:
    Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(const wchar_t* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    Bitmap(HBITMAP hbm, HPALETTE hpal);
    // Decodes image file bytes held in memory (the system's stream-over-bytes loading).
    Bitmap(const void* data, size_t size);

    // Hides Image::FromFile so that a call through Bitmap gives a Bitmap pointer without a cast.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);

    // Color holds plain channels while the pixels are premultiplied: red 255 at alpha 128 is
    // stored as red 128. At alpha 0 the stored channels are all zero, so the original colour can't
    // be read back.
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // A new GDI bitmap of the image over the background colour; the caller owns it.
    Status GetHBITMAP(const Color& background, HBITMAP* out) const;
    // A new icon of the image with its alpha; the caller owns it.
    Status GetHICON(HICON* out) const;
};

// ---- Graphics -----------------------------------------------------------------------------------

class Graphics : public GdiplusBase {
public:
    // Draws on the context's surface through its origins and clip, as they are now.
    explicit Graphics(HDC hdc);
    // Draws on the image's pixels.
    explicit Graphics(Image* image);
    // Copying is deleted because the object holds raw handles and a cairo context that must have
    // one owner.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // Both factories return an object made with new, never null, so the caller must delete it and
    // should look at GetLastStatus rather than test the pointer.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_pixelOffset; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    Status SetPageUnit(Unit unit);
    // Fixed, so it reports pixels whatever was passed to SetPageUnit.
    Unit GetPageUnit() const { return UnitPixel; }
    // A constant 96 dpi for every target, which makes one point 96 / 72, or about 1.33 pixels.
    REAL GetDpiX() const { return 96.0f; }
    REAL GetDpiY() const { return 96.0f; }

    // With the default prepend order the latest call acts on points first. After a translation by
    // (10, 0) and then a scaling by 2, x = 1 becomes 1 * 2 + 10 = 12; with append for the scaling
    // it becomes (1 + 10) * 2 = 22.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();
    // Keep the returned value: it is what Restore needs to find the saved state again.
    GraphicsState Save();
    Status Restore(GraphicsState state);

    // Replaces the current clip by default; pass CombineModeIntersect or call IntersectClip to
    // narrow it instead.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ResetClip();

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    // The casts pick the REAL overload and so keep this from calling itself; the other INT shapes
    // below work the same way.
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
        return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    // Leaves the outline open, whereas DrawPolygon joins the last point to the first.
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
        return DrawRectangle(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawRectangle(const Pen* pen, const RectF& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const Rect& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillRectangle(const Brush* brush, const RectF& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const Rect& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    // As with rectangles, x, y, w and h describe the bounding box, and arcs and pies are cut from
    // the ellipse inside it.
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
        return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawEllipse(const Pen* pen, const RectF& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, const Rect& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
        return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status FillEllipse(const Brush* brush, const RectF& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, const Rect& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    // Angles in degrees, clockwise from the x axis.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    // Adds the two straight sides to the centre, which DrawArc leaves out.
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle) {
        return FillPie(brush, REAL(x), REAL(y), REAL(w), REAL(h), startAngle, sweepAngle);
    }
    Status FillPie(const Brush* brush, const RectF& r, REAL startAngle, REAL sweepAngle) {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    // The fill mode is an argument here because a bare point array carries none; FillPath takes a
    // GraphicsPath, which has its own.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h) {
        return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h));
    }
    Status DrawImage(Image* image, const RectF& dest) {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    Status DrawImage(Image* image, const Rect& dest) {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    // Part of the image at (x, y) in its own size.
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcW, REAL srcH, Unit srcUnit);
    Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcW, INT srcH, Unit srcUnit) {
        return DrawImage(image, REAL(x), REAL(y), REAL(srcX), REAL(srcY), REAL(srcW), REAL(srcH), srcUnit);
    }
    // Part of the image scaled into dest. Image attributes are not supported (pass null).
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcW, REAL srcH,
                     Unit srcUnit, const void* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcW, INT srcH, Unit srcUnit,
                     const void* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);

    // length -1: NUL-terminated. The layout rectangle wraps and aligns the text (an empty
    // rectangle: no wrapping, placed at its corner).
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const wchar_t* text, INT length, const Font* font, const RectF& layout,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const wchar_t* text, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                         const StringFormat* format, RectF* bounds, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         RectF* bounds) const;
    // This overload has no outputs for fitted characters and filled lines; callers that need them
    // must pass WCHAR text.
    Status MeasureString(const wchar_t* text, INT length, const Font* font, const RectF& layout,
                         const StringFormat* format, RectF* bounds) const;

    // A device context on the same pixels; give it back with ReleaseHDC.
    HDC GetHDC();
    void ReleaseHDC(HDC hdc);
    // Does nothing and accepts an argument just so that existing calls compile.
    void Flush(int = 0) {}

    // Defined elsewhere, so the header stays free of their contents. Because m_states holds
    // unique_ptr<StateEntry>, the destructor has to be defined where StateEntry is complete, which
    // is why it is only declared above.
    struct StateEntry;
    struct ClipEntry;

private:
    cairo_t* Begin() const;  // positioned, clipped context for one operation
    // Closes the operation that Begin opened, so each path out of a drawing method after Begin has
    // to reach it.
    void End() const;
    Status Stroke(const Pen* pen, bool closedShape) const;
    // The rule is an int so that this header doesn't need cairo's enum.
    Status Fill(const Brush* brush, int fillRule) const;
    Status Record(const char* operation) const;
    // One routine serves drawing and measuring, told apart by draw and measured, so both can share
    // the same layout. hasLayout tells a real rectangle from a mere origin, since both arrive as a
    // RectF.
    Status ShowString(const std::u16string& text, const Font* font, const RectF& layout, bool hasLayout,
                      const StringFormat* format, const Brush* brush, RectF* measured, bool draw) const;

    // The target is either this context or m_image, depending on the constructor; the other
    // pointer stays null.
    HDC m_hdc = nullptr;
    Image* m_image = nullptr;
    cairo_t* m_imageCairo = nullptr;
    // Mutable because Begin and End are const, as is MeasureString, yet have to track the context
    // in use.
    mutable cairo_t* m_current = nullptr;
    double m_originX = 0, m_originY = 0;              // device position of the context's logical origin
    // Starts as the identity. A point maps to x' = xx * x + xy * y + x0 and y' = yx * x + yy * y +
    // y0, so {2, 0, 0, 2, 10, 0} sends (1, 0) to (12, 0).
    double m_matrix[6] = {1, 0, 0, 1, 0, 0};          // world transform (cairo order: xx yx xy yy x0 y0)
    // Held in device space, so a later change of the world transform doesn't move a clip already
    // set. An empty list means no clip of its own.
    std::vector<std::shared_ptr<ClipEntry>> m_clips;  // device-space paths, intersected
    SmoothingMode m_smoothing = SmoothingModeDefault;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    InterpolationMode m_interpolation = InterpolationModeDefault;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeDefault;
    CompositingMode m_compositing = CompositingModeSourceOver;
    std::vector<std::unique_ptr<StateEntry>> m_states;
    HDC m_imageDc = nullptr;
};

}  // namespace Gdiplus
