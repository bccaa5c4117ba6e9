#include "src/basekit/SkinBitmap.h"

#include "platform/core/File.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned long kNoColour = 0xFFFFFFFFul;
constexpr size_t kStreamHeaderBytes = CSkinBitmap::kNameBytes + 4;

RECT Normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Reads a whole file through the platform's file layer; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    try {
        const ULONGLONG length = file.GetLength();
        if (length > static_cast<ULONGLONG>(CSkinBitmap::kMaxStreamImageBytes)) return false;
        out.resize(static_cast<size_t>(length));
        if (length && file.Read(out.data(), static_cast<UINT>(length)) != length) return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

CSkinBitmap::CSkinBitmap() = default;

CSkinBitmap::~CSkinBitmap() {
    DeleteObject();
}

CSkinBitmap& CSkinBitmap::operator=(const CSkinBitmap& other) {
    if (this != &other) Copy(const_cast<CSkinBitmap*>(&other));
    return *this;
}

void CSkinBitmap::SetName(const char* name) {
    std::memset(m_szName, 0, sizeof m_szName);
    if (name) std::strncpy(m_szName, name, sizeof m_szName - 1);
}

void CSkinBitmap::ForgetFileData() {
    m_fileData.clear();
    m_fileData.shrink_to_fit();
    m_nFileLen = 0;
}

BOOL CSkinBitmap::DeleteObject() {
    ForgetFileData();
    return CBitmap::DeleteObject();
}

// ---- Loading ------------------------------------------------------------------------------------

HBITMAP CSkinBitmap::LoadFromBuffer(unsigned char* data, int length) {
    if (!data || length <= 0) return nullptr;
    auto picture = platform::DecodeImageBytes(data, static_cast<size_t>(length));
    if (!picture) return nullptr;
    return reinterpret_cast<HBITMAP>(platform::gdi::Register(picture));
}

int CSkinBitmap::Attach(HBITMAP picture, unsigned long fillColour) {
    if (m_hObject || !picture) return 0;
    BITMAP info{};
    if (!::GetObject(picture, sizeof info, &info)) return 0;
    // Decoded pictures are measured in pixels already, so the screen's pixels per inch do not
    // enter: a picture renders at its own size.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CgtkBuffBmp bitmap;
    if (!bitmap.CreateCompatibleBitmapEx(&screen, info.bmWidth, info.bmHeight)) return 0;
    CBitmap* old = screen.SelectObject(&bitmap);
    if (fillColour != kNoColour) screen.FillSolidRect(0, 0, info.bmWidth, info.bmHeight, fillColour);
    HDC pictureDc = ::CreateCompatibleDC(screen.GetSafeHdc());
    HGDIOBJ oldPicture = ::SelectObject(pictureDc, picture);
    const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL rendered = ::AlphaBlend(screen.GetSafeHdc(), 0, 0, info.bmWidth, info.bmHeight, pictureDc, 0,
                                       0, info.bmWidth, info.bmHeight, over);
    ::SelectObject(pictureDc, oldPicture);
    ::DeleteDC(pictureDc);
    screen.SelectObject(old);
    if (!rendered) return 0;
    return CBitmap::Attach(bitmap.Detach());
}

int CSkinBitmap::MakeFromFileData(unsigned long fillColour) {
    HBITMAP picture = LoadFromBuffer(m_fileData.data(), m_nFileLen);
    const int ok = Attach(picture, fillColour);
    if (picture) ::DeleteObject(picture);
    return ok;
}

int CSkinBitmap::LoadImageA(const char* path, unsigned long fillColour) {
    if (m_hObject) return 0;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        ForgetFileData();
        return 0;
    }
    m_fileData = std::move(bytes);
    m_nFileLen = static_cast<int>(m_fileData.size());
    if (MakeFromFileData(fillColour)) return 1;
    ForgetFileData();
    return 0;
}

int CSkinBitmap::LoadImageA(unsigned int resourceId, const char* resourceType, HINSTANCE module,
                            unsigned long fillColour) {
    if (m_hObject) return 0;
    const char* name = MAKEINTRESOURCE(resourceId);
    int length = 0;
    if (!GetResource(name, resourceType, module, nullptr, length) || length <= 0) {
        ForgetFileData();
        return 0;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (!GetResource(name, resourceType, module, bytes.data(), length)) {
        ForgetFileData();
        return 0;
    }
    m_fileData = std::move(bytes);
    m_nFileLen = length;
    if (MakeFromFileData(fillColour)) return 1;
    ForgetFileData();
    return 0;
}

int CSkinBitmap::LoadImageA(unsigned char* data, int length, unsigned long fillColour) {
    if (!data || m_hObject) return 0;
    HBITMAP picture = LoadFromBuffer(data, length);
    const int ok = Attach(picture, fillColour);
    if (picture) ::DeleteObject(picture);
    return ok;
}

int CSkinBitmap::GetResource(const char* name, const char* type, HINSTANCE module, void* buffer,
                             int& length) {
    HRSRC found = ::FindResource(module, name, type);
    if (!found) return 0;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return 0;
    if (!buffer) {
        length = static_cast<int>(size);
        return 1;
    }
    if (length < 0 || static_cast<DWORD>(length) < size) return 0;
    std::memcpy(buffer, bytes, size);
    return 1;
}

// ---- Size and colour ----------------------------------------------------------------------------

int CSkinBitmap::GetWidth() {
    BITMAP info{};
    return m_hObject && GetBitmap(&info) ? info.bmWidth : 0;
}

int CSkinBitmap::GetHeight() {
    BITMAP info{};
    return m_hObject && GetBitmap(&info) ? info.bmHeight : 0;
}

unsigned long CSkinBitmap::GetTransparentColor() const {
    if (!m_hObject) return kNoColour;
    CgtkCompatibleDC dc(nullptr, const_cast<CSkinBitmap*>(this));
    return dc.GetPixel(0, 0);
}

// ---- Drawing ------------------------------------------------------------------------------------

int CSkinBitmap::Draw(CDC* dc, RECT* dest, RECT* src) {
    if (!dc || !dest) return 0;
    CgtkCompatibleDC mem(dc, this);
    const RECT d = *dest;
    if (src)
        dc->StretchBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, &mem, src->left, src->top,
                       src->right - src->left, src->bottom - src->top, SRCCOPY);
    else
        dc->BitBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, &mem, 0, 0, SRCCOPY);
    return 1;
}

void CSkinBitmap::CopyTile(CDC* dc, const RECT& to, const RECT& from, unsigned long key) {
    if (key != CLR_INVALID) {
        RECT t = to, f = from;
        TransparentDraw(dc, key, &t, &f, 0);
        return;
    }
    CgtkCompatibleDC mem(dc, this);
    dc->StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &mem, from.left, from.top,
                   from.right - from.left, from.bottom - from.top, SRCCOPY);
}

int CSkinBitmap::LayoutDraw(CDC* dc, RECT* dest, RECT* src, Layout layout, unsigned long key) {
    if (!dc || !dest) return 0;
    const RECT d = Normalised(*dest);
    const RECT tile = src ? *src : RECT{0, 0, GetWidth(), GetHeight()};
    const int tw = tile.right - tile.left, th = tile.bottom - tile.top;
    if (tw <= 0 || th <= 0) return 1;
    const bool clip = !(layout == Layout::AllStretch && key == CLR_INVALID);
    int saved = 0;
    if (clip) {
        saved = dc->SaveDC();
        dc->IntersectClipRect(&d);
    }
    switch (layout) {
        case Layout::Tiled:
            for (int y = d.top; y < d.bottom; y += th)
                for (int x = d.left; x < d.right; x += tw)
                    CopyTile(dc, RECT{x, y, x + tw, y + th}, tile, key);
            break;
        case Layout::Centred: {
            const int cx = (d.left + d.right) / 2, cy = (d.top + d.bottom) / 2;
            CopyTile(dc, RECT{cx - tw / 2, cy - th / 2, cx + tw / 2, cy + th / 2}, tile, key);
            break;
        }
        case Layout::WidthStretch:
            for (int y = d.top; y < d.bottom; y += th)
                CopyTile(dc, RECT{d.left, y, d.right, y + th}, tile, key);
            break;
        case Layout::HeightStretch:
            for (int x = d.left; x < d.right; x += tw)
                CopyTile(dc, RECT{x, d.top, x + tw, d.bottom}, tile, key);
            break;
        case Layout::AllStretch:
            CopyTile(dc, d, tile, key);
            break;
    }
    if (clip) dc->RestoreDC(saved);
    return 1;
}

int CSkinBitmap::TitleDraw(CDC* dc, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::Tiled, CLR_INVALID);
}
int CSkinBitmap::CenterDraw(CDC* dc, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::Centred, CLR_INVALID);
}
int CSkinBitmap::WidthStretchDraw(CDC* dc, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::WidthStretch, CLR_INVALID);
}
int CSkinBitmap::HeightStretchDraw(CDC* dc, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::HeightStretch, CLR_INVALID);
}
int CSkinBitmap::AllStretchDraw(CDC* dc, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::AllStretch, CLR_INVALID);
}
int CSkinBitmap::TitleTransDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::Tiled, key);
}
int CSkinBitmap::CenterTransDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::Centred, key);
}
int CSkinBitmap::WidthStretchTransDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::WidthStretch, key);
}
int CSkinBitmap::HeightStretchTransDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::HeightStretch, key);
}
int CSkinBitmap::AllStretchTransDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src) {
    return LayoutDraw(dc, dest, src, Layout::AllStretch, key);
}

// The classic masked blit: XOR the picture on, AND a mask that is black where the picture is
// drawn, XOR the picture again; where the mask is white the two XORs cancel.
int CSkinBitmap::TransparentDraw(CDC* dc, unsigned long key, RECT* dest, RECT* src, int invert) {
    if (!dc || !dest) return 0;
    const RECT s = src ? *src : RECT{0, 0, GetWidth(), GetHeight()};
    const RECT d = Normalised(*dest);
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0) return 1;
    const COLORREF oldBk = dc->SetBkColor(invert ? RGB(0, 0, 0) : RGB(255, 255, 255));
    const COLORREF oldText = dc->SetTextColor(invert ? RGB(255, 255, 255) : RGB(0, 0, 0));

    CgtkCompatibleDC picture(dc, this);
    CBitmap mask;
    mask.CreateBitmap(dw, dh, 1, 1, nullptr);
    CgtkCompatibleDC maskDc(dc, &mask);
    const COLORREF oldPictureBk = picture.SetBkColor(key);
    maskDc.StretchBlt(0, 0, dw, dh, &picture, s.left, s.top, sw, sh, SRCCOPY);
    picture.SetBkColor(oldPictureBk);

    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(d.left, d.top, dw, dh, &picture, s.left, s.top, sw, sh, SRCINVERT);
    dc->StretchBlt(d.left, d.top, dw, dh, &maskDc, 0, 0, dw, dh, SRCAND);
    dc->StretchBlt(d.left, d.top, dw, dh, &picture, s.left, s.top, sw, sh, SRCINVERT);
    dc->SetStretchBltMode(oldMode);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    return 1;
}

int CSkinBitmap::WidthStretchDrawEx(CDC* dc, RECT* dest, RECT* src, int edge) {
    if (!dc || !dest) return 0;
    const int bw = GetWidth(), bh = GetHeight();
    const RECT s = src ? *src : RECT{0, 0, bw, bh};
    const RECT d = *dest;
    const int dh = d.bottom - d.top;
    CgtkCompatibleDC mem(dc, this);
    dc->StretchBlt(d.left, d.top, edge, dh, &mem, 0, 0, edge, dh, SRCCOPY);
    dc->StretchBlt(d.left + edge, d.top, (d.right - d.left) - 2 * edge, dh, &mem, edge, 0, bw - 2 * edge, dh,
                   SRCCOPY);
    dc->StretchBlt(d.right - edge, d.top, edge, dh, &mem, s.right - edge, 0, edge, dh, SRCCOPY);
    return 1;
}

// ---- Region -------------------------------------------------------------------------------------

HRGN CSkinBitmap::CreateRgnFromFile(unsigned long keyColour) {
    HRGN none = ::CreateRectRgn(0, 0, 0, 0);
    if (!m_hObject) return none;
    HDC display = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int bpp = ::GetDeviceCaps(display, BITSPIXEL);
    const int width = GetWidth(), height = GetHeight();

    // Room for the header and a 256-entry colour table (8-bit displays).
    std::vector<unsigned char> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info->bmiHeader.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
    const size_t rowBytes = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
    std::vector<unsigned char> bits(rowBytes * static_cast<size_t>(height));
    const int rows = ::GetDIBits(display, static_cast<HBITMAP>(m_hObject), 0, static_cast<UINT>(height),
                                 bits.data(), info, DIB_RGB_COLORS);
    ::DeleteDC(display);
    if (rows != height || (bpp != 16 && bpp != 24 && bpp != 32)) return none;

    const uint32_t r = keyColour & 0xFF, g = (keyColour >> 8) & 0xFF, b = (keyColour >> 16) & 0xFF;
    const uint32_t key =
        bpp == 16 ? ((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11)) : ((r << 16) | (g << 8) | b);
    auto pixelAt = [&](const unsigned char* row, int x) -> uint32_t {
        switch (bpp) {
            case 16:
                return static_cast<uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8));
            case 24:
                return static_cast<uint32_t>(row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16));
            default: {
                uint32_t v;
                std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
                return v;
            }
        }
    };

    // Region data grows by 40 rectangles when full, starting at one rectangle a row.
    size_t capacity = static_cast<size_t>(std::max(height, 1));
    std::vector<RECT> rects;
    rects.reserve(capacity);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bits.data() + static_cast<size_t>(height - 1 - y) * rowBytes;  // bottom-up
        int x = 0;
        while (x < width) {
            while (x < width && pixelAt(row, x) == key) ++x;
            if (x >= width) break;
            const int start = x;
            while (x < width && pixelAt(row, x) != key) ++x;
            if (rects.size() == capacity) {
                capacity += 40;
                rects.reserve(capacity);
            }
            rects.push_back(RECT{start, y, x, y + 1});
        }
    }
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(rects.size());
    region->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    region->rdh.rcBound = RECT{0, 0, width, height};
    if (!rects.empty()) std::memcpy(region->Buffer, rects.data(), rects.size() * sizeof(RECT));
    HRGN made = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
    if (!made) return none;
    ::DeleteObject(none);
    return made;
}

// ---- Hue ----------------------------------------------------------------------------------------

namespace {

double HueToChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

int ToByte(double v) {
    return std::clamp(static_cast<int>(v * 255), 0, 255);
}

}  // namespace

COLORREF SkinHueShift(COLORREF colour, int percent) {
    const double r = GetRValue(colour) / 255.0, g = GetGValue(colour) / 255.0, b = GetBValue(colour) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        if (h < 0) h += 1;
    }
    if (percent != 100) h = h * percent / 100;
    if (s == 0) return RGB(ToByte(l), ToByte(l), ToByte(l));
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return RGB(ToByte(HueToChannel(p, q, h + 1.0 / 3)), ToByte(HueToChannel(p, q, h)),
               ToByte(HueToChannel(p, q, h - 1.0 / 3)));
}

int CSkinBitmap::ModifyHue(CDC* dc, int width, int height, int percent) {
    if (!dc) return 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dc->SetPixel(x, y, SkinHueShift(dc->GetPixel(x, y), percent));
    return 1;
}

int CSkinBitmap::ModifyHue(int percent) {
    if (m_fileData.empty()) return 0;
    CBitmap::DeleteObject();  // the file data stays: the picture is rebuilt from it
    if (!MakeFromFileData(0)) return 0;
    CgtkCompatibleDC dc(nullptr, this);
    return ModifyHue(&dc, GetWidth(), GetHeight(), percent);
}

// ---- Copies and streams -------------------------------------------------------------------------

int CSkinBitmap::Copy(CSkinBitmap* other) {
    if (!other) return 0;
    if (other == this) return 1;
    std::vector<unsigned char> data = other->m_fileData;
    char name[kNameBytes];
    std::memcpy(name, other->m_szName, sizeof name);
    DeleteObject();
    std::memcpy(m_szName, name, sizeof name);
    m_szName[kNameBytes - 1] = '\0';
    m_fileData = std::move(data);
    m_nFileLen = static_cast<int>(m_fileData.size());
    if (m_nFileLen) MakeFromFileData(0);
    return 1;
}

void CSkinBitmap::WriteStream(std::vector<unsigned char>& out) const {
    out.assign(kStreamHeaderBytes + m_fileData.size(), 0);
    std::memcpy(out.data(), m_szName, kNameBytes);
    out[kNameBytes - 1] = 0;
    const uint32_t n = static_cast<uint32_t>(m_nFileLen);
    for (int i = 0; i < 4; ++i) out[kNameBytes + i] = static_cast<unsigned char>(n >> (8 * i));
    if (!m_fileData.empty())
        std::memcpy(out.data() + kStreamHeaderBytes, m_fileData.data(), m_fileData.size());
}

int CSkinBitmap::AdoptStreamData(std::vector<unsigned char> data) {
    DeleteObject();
    m_fileData = std::move(data);
    m_nFileLen = static_cast<int>(m_fileData.size());
    if (m_nFileLen && !MakeFromFileData(0)) ForgetFileData();
    return 1;
}

namespace {

// Reads one stream record through `read` (which returns the bytes it could give); `left` is
// what the source still holds, or -1 when it cannot tell. Nothing is kept unless the whole
// record is there and within the limits.
template <typename Read>
bool ReadStreamRecord(Read&& read, long long left, char (&name)[CSkinBitmap::kNameBytes],
                      std::vector<unsigned char>& data) {
    unsigned char header[kStreamHeaderBytes];
    if (read(header, static_cast<UINT>(sizeof header)) != sizeof header) return false;
    int32_t length = 0;
    std::memcpy(&length, header + CSkinBitmap::kNameBytes, 4);
    if (length < 0 || length > CSkinBitmap::kMaxStreamImageBytes) return false;
    if (left >= 0 && static_cast<long long>(length) > left - static_cast<long long>(sizeof header))
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (length && read(bytes.data(), static_cast<UINT>(length)) != static_cast<UINT>(length)) return false;
    std::memcpy(name, header, CSkinBitmap::kNameBytes);
    name[CSkinBitmap::kNameBytes - 1] = '\0';
    data = std::move(bytes);
    return true;
}

}  // namespace

int CSkinBitmap::Save(CFile& file) {
    std::vector<unsigned char> out;
    WriteStream(out);
    file.Write(out.data(), static_cast<UINT>(out.size()));
    return 1;
}

int CSkinBitmap::Load(CFile& file) {
    const long long left =
        static_cast<long long>(file.GetLength()) - static_cast<long long>(file.GetPosition());
    char name[kNameBytes];
    std::vector<unsigned char> data;
    const ULONGLONG start = file.GetPosition();
    auto read = [&file](void* p, UINT n) { return file.Read(p, n); };
    if (!ReadStreamRecord(read, left, name, data)) {
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        return 0;
    }
    std::memcpy(m_szName, name, sizeof name);
    return AdoptStreamData(std::move(data));
}

void CSkinBitmap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::vector<unsigned char> out;
        WriteStream(out);
        ar.Write(out.data(), static_cast<UINT>(out.size()));
        return;
    }
    char name[kNameBytes];
    std::vector<unsigned char> data;
    auto read = [&ar](void* p, UINT n) { return ar.Read(p, n); };
    if (!ReadStreamRecord(read, -1, name, data)) return;
    std::memcpy(m_szName, name, sizeof name);
    AdoptStreamData(std::move(data));
}
