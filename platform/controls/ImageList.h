#pragma once
// Image lists: rows of same-sized small images (list, tree and tab items, tool buttons, menus)
// drawn by index.
//
// An image list keeps its images as 32-bit pixels with alpha. With ILC_MASK, each image has a
// mask: pixels a mask bitmap marks white, pixels of the mask colour (AddMasked, Create from a
// bitmap resource with a mask colour) and transparent icon pixels are left out when drawn
// transparently; a list made without ILC_MASK draws every pixel. ILC_COLOR32 keeps the alpha of
// 32-bit sources; other colour depths take colours as they are.
//
// Draw styles: ILD_NORMAL (masked images over the list's background colour, or transparent when
// that is CLR_NONE), ILD_TRANSPARENT, ILD_MASK (the mask in black and white), ILD_BLEND25 and
// ILD_BLEND50 / ILD_SELECTED (mixed with the highlight colour).

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/user/Msg.h"

class CBitmap;
class CDC;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT i) {
    return i << 8;
}

// ImageList_LoadImage flags (the LR_ values of LoadImage).
constexpr UINT IMAGE_BITMAP_IL = 0;

struct IMAGEINFO {
    HBITMAP hbmImage;  // the list's images side by side (owned by the list)
    HBITMAP hbmMask;   // their masks (null without ILC_MASK)
    int Unused1;
    int Unused2;
    RECT rcImage;  // the image's place in both bitmaps
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);  // removes every image, as Windows does
// Adds the images of a bitmap (its width cut into cx-wide images); returns the first new index
// or -1. mask: white pixels are transparent (ILC_MASK lists only).
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with pixels of `maskColor` transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 adds; returns the index or -1. The icon is scaled to the list's size.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) {
    return ImageList_Remove(list, -1);
}
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx, dy: the part drawn (0: the whole image). bk: CLR_DEFAULT the list's colour, CLR_NONE
// transparent. fg: the blend colour of ILD_BLEND styles (CLR_DEFAULT the highlight colour).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style);
// A new icon of one image (the caller destroys it), or null.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
inline HICON ImageList_ExtractIcon(HINSTANCE, HIMAGELIST list, int index) {
    return ImageList_GetIcon(list, index, 0);
}
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
// A list made from a bitmap resource (or file path) cut into cx-wide images; mask colour
// CLR_NONE: no mask. null when the bitmap does not load.
HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask, UINT type,
                               UINT flags);
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask) {
    return ImageList_LoadImage(instance, name, cx, grow, mask, IMAGE_BITMAP_IL, 0);
}

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)

public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList() override;  // destroys a list still attached

    HIMAGELIST m_hImageList = nullptr;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const {
        const CImageList* self = this;
        asm("" : "+r"(self));  // safe on a null pointer, as MFC code relies on
        return self ? self->m_hImageList : nullptr;
    }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource of the library that holds it (AfxFindResourceHandle); crMask is
    // the transparent colour (CLR_NONE: none).
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    // A copy of another list.
    BOOL Create(CImageList* pImageList);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // The permanent object of a list, or a temporary wrapper kept until the list is destroyed.
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);

    int GetImageCount() const;
    BOOL SetImageCount(UINT uNewCount);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    BOOL GetIconSize(int* cx, int* cy) const;

    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    BOOL Remove(int nImage);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon);
    HICON ExtractIcon(int nImage);

    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
};
