#pragma once
// CSkinIcon: one owned icon handle with loading (resources, files, image bytes), drawing and
// its size. Not copied: the handle has one owner.

#include "platform/core/Geometry.h"
#include "platform/gdi/GdiDefs.h"

class CSkinIcon {
public:
    CSkinIcon() = default;
    ~CSkinIcon();
    CSkinIcon(const CSkinIcon&) = delete;
    CSkinIcon& operator=(const CSkinIcon&) = delete;

    // Each releases the held icon first; 0 when nothing could be loaded.
    int LoadIconA(HICON icon);
    int LoadIconA(HINSTANCE module, unsigned int id, int cx, int cy);
    int LoadIconA(unsigned int id, int cx, int cy);
    int LoadIconA(const char* path, int cx, int cy);
    // An icon made from image file bytes (the caller owns it), or null.
    static HICON LoadIconEx(void* data, unsigned long length);

    int Attach(HICON icon);
    HICON Detach();
    void DestroyIcon();
    HICON GetIconHandle() const { return m_hIcon; }

    void DrawIcon(HDC dc, int x, int y);
    // Measures the icon (twice its hot spot each way) when asked to or when no size is known
    // yet, and keeps the result.
    CSize GetIconSize(int remeasure);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

protected:
    BOOL GetIconInfo(ICONINFO* info) const;

private:
    HICON m_hIcon = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
