/*
 * Keeps one icon handle at a time, taken from a caller, a resource or a file, and draws and
 * measures it. The member loaders and Attach release the held handle before storing the next one,
 * and the destructor releases the last, so a handle given in belongs to the object until Detach
 * hands it back. LoadIconEx stands apart: it leaves the object alone and gives its new icon to the
 * caller.
 */
#include "src/basekit/SkinIcon.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

CSkinIcon::~CSkinIcon() {
    DestroyIcon();
}

void CSkinIcon::DestroyIcon() {
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
}

int CSkinIcon::LoadIconA(HICON icon) {
    DestroyIcon();
    if (!icon) return 0;
    m_hIcon = icon;
    return 1;
}

int CSkinIcon::LoadIconA(HINSTANCE module, unsigned int id, int cx, int cy) {
    DestroyIcon();
    // A null module means MFC's current resource handle; the overload without a module relies on
    // this.
    if (!module) module = AfxGetResourceHandle();
    m_hIcon =
        static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    return m_hIcon ? 1 : 0;
}

int CSkinIcon::LoadIconA(unsigned int id, int cx, int cy) {
    return LoadIconA(nullptr, id, cx, cy);
}

int CSkinIcon::LoadIconA(const char* path, int cx, int cy) {
    DestroyIcon();
    if (!path) return 0;
    if (cx == 0 || cy == 0) cx = cy = 0;  // the file's own size
    m_hIcon = static_cast<HICON>(::LoadImage(nullptr, path, IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
    return m_hIcon ? 1 : 0;
}

HICON CSkinIcon::LoadIconEx(void* data, unsigned long length) {
    if (!data || length == 0) return nullptr;
    Gdiplus::Bitmap bitmap(data, static_cast<size_t>(length));
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return nullptr;
    HICON icon = nullptr;
    if (bitmap.GetHICON(&icon) != Gdiplus::Ok) return nullptr;
    return icon;
}

// Unlike LoadIconA, this accepts a null icon and still returns 1, leaving the object empty.
int CSkinIcon::Attach(HICON icon) {
    DestroyIcon();
    m_hIcon = icon;
    return 1;
}

HICON CSkinIcon::Detach() {
    HICON icon = m_hIcon;
    m_hIcon = nullptr;
    return icon;
}

void CSkinIcon::DrawIcon(HDC dc, int x, int y) {
    // Zero width and height without DI_DEFAULTSIZE make DrawIconEx use the icon's own size.
    if (!dc || !m_hIcon) return;
    ::DrawIconEx(dc, x, y, m_hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}

// On success the bitmap handles left in info are already deleted, so a caller may use only the
// other fields.
BOOL CSkinIcon::GetIconInfo(ICONINFO* info) const {
    if (!m_hIcon || !info || !::GetIconInfo(m_hIcon, info)) return FALSE;
    // Only the hot spot is wanted; the two bitmaps the call made go at once.
    if (info->hbmMask) ::DeleteObject(info->hbmMask);
    if (info->hbmColor) ::DeleteObject(info->hbmColor);
    return TRUE;
}

CSize CSkinIcon::GetIconSize(int remeasure) {
    if (remeasure || m_nWidth == 0) {
        ICONINFO info{};
        // The global call is needed here: the member deletes the colour bitmap that the fallback
        // below reads. A hot spot of (16, 16) gives 32 by 32.
        if (m_hIcon && ::GetIconInfo(m_hIcon, &info)) {
            m_nWidth = static_cast<int>(info.xHotspot) * 2;
            m_nHeight = static_cast<int>(info.yHotspot) * 2;
            // Icons loaded from files here carry no hot spot (Windows puts it in the middle of
            // an icon); their colour bitmap gives the same size then.
            if (info.fIcon && m_nWidth == 0 && m_nHeight == 0 && info.hbmColor) {
                BITMAP bm{};
                if (::GetObject(info.hbmColor, sizeof bm, &bm)) {
                    m_nWidth = bm.bmWidth;
                    m_nHeight = bm.bmHeight;
                }
            }
            if (info.hbmMask) ::DeleteObject(info.hbmMask);
            if (info.hbmColor) ::DeleteObject(info.hbmColor);
        }
    }
    return CSize(m_nWidth, m_nHeight);
}
