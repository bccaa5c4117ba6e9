#pragma once
// CSkinBitmap: a bitmap made from image file bytes (a file, a resource or a buffer), kept with
// those bytes so it can be rebuilt (ModifyHue) and saved (Save, Serialize), and drawn in the
// skin's layouts: tiled, centred, stretched along one or both axes, three-part stretched, each
// opaque or with a transparent key colour. It also turns into a window region (every pixel that
// is not the key colour).
//
// Stream form (Save, Load, Serialize), little-endian: a 256-byte NUL-terminated name, a 32-bit
// length n, then n bytes of the image file. Loading reads through a bounded cursor: a length
// below 0, beyond the bytes left or above kMaxStreamImageBytes fails and changes nothing.
//
// Results are 1 for success and 0 for failure. Every draw returns 0 for a null context or
// destination; a null source rectangle means the whole bitmap.

#include "src/basekit/GtkMemDC.h"

#include <vector>

class CArchive;
class CFile;

class CSkinBitmap : public CgtkBuffBmp {
public:
    // The largest image a stream may carry.
    static constexpr int kMaxStreamImageBytes = 64 * 1024 * 1024;
    static constexpr int kNameBytes = 256;

    CSkinBitmap();
    ~CSkinBitmap() override;
    CSkinBitmap(const CSkinBitmap&) = delete;
    CSkinBitmap& operator=(const CSkinBitmap& other);

    // Loading fails (0) without touching anything when a bitmap is already held.
    int LoadImageA(const char* path, unsigned long fillColour = 0);
    int LoadImageA(unsigned int resourceId, const char* resourceType, HINSTANCE module,
                   unsigned long fillColour = 0);
    int LoadImageA(unsigned char* data, int length, unsigned long fillColour = 0);

    // The picture decoded from image file bytes (a bitmap handle the caller owns), or null.
    static HBITMAP LoadFromBuffer(unsigned char* data, int length);
    // Null buffer: length receives the resource's size. Otherwise copies the resource when
    // length is at least its size. 0 when the resource is missing or the buffer too small.
    static int GetResource(const char* name, const char* type, HINSTANCE module, void* buffer, int& length);

    using CBitmap::Attach;
    BOOL DeleteObject();

    int GetWidth();
    int GetHeight();
    // The top-left pixel's colour; 0xFFFFFFFF without a bitmap.
    unsigned long GetTransparentColor() const;

    int Draw(CDC* dc, RECT* dest, RECT* src);
    int TitleDraw(CDC* dc, RECT* dest, RECT* src);
    int CenterDraw(CDC* dc, RECT* dest, RECT* src);
    int WidthStretchDraw(CDC* dc, RECT* dest, RECT* src);
    int HeightStretchDraw(CDC* dc, RECT* dest, RECT* src);
    int AllStretchDraw(CDC* dc, RECT* dest, RECT* src);
    int TitleTransDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src);
    int CenterTransDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src);
    int WidthStretchTransDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src);
    int HeightStretchTransDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src);
    int AllStretchTransDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src);
    // One stretched copy leaving out key-coloured pixels (invert: drawing only those).
    int TransparentDraw(CDC* dc, unsigned long keyColour, RECT* dest, RECT* src, int invert);
    // Left and right `edge` columns unscaled, the middle stretched.
    int WidthStretchDrawEx(CDC* dc, RECT* dest, RECT* src, int edge);

    // Every pixel that is not the key colour, as a region the caller owns.
    HRGN CreateRgnFromFile(unsigned long keyColour);

    int ModifyHue(int percent);
    int ModifyHue(CDC* dc, int width, int height, int percent);

    int Copy(CSkinBitmap* other);
    int Save(CFile& file);
    int Load(CFile& file);
    virtual void Serialize(CArchive& ar);

    const char* GetName() const { return m_szName; }
    void SetName(const char* name);
    const unsigned char* GetFileData() const { return m_fileData.data(); }
    int GetFileLength() const { return m_nFileLen; }

protected:
    int Attach(HBITMAP picture, unsigned long fillColour);

private:
    enum class Layout { Tiled, Centred, WidthStretch, HeightStretch, AllStretch };
    // One layout; key is CLR_INVALID for opaque copies.
    int LayoutDraw(CDC* dc, RECT* dest, RECT* src, Layout layout, unsigned long key);
    void CopyTile(CDC* dc, const RECT& to, const RECT& from, unsigned long key);
    // Makes the bitmap from the kept file data.
    int MakeFromFileData(unsigned long fillColour);
    // Takes over image file bytes read from a stream: the name is already set.
    int AdoptStreamData(std::vector<unsigned char> data);
    void WriteStream(std::vector<unsigned char>& out) const;
    void ForgetFileData();

    std::vector<unsigned char> m_fileData;
    int m_nFileLen = 0;
    char m_szName[kNameBytes] = {};
};

// The hue change of one colour (COLORREF in, COLORREF out): hue scaled by percent / 100 through
// hue, saturation and lightness.
COLORREF SkinHueShift(COLORREF colour, int percent);
