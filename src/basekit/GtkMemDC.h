#pragma once
// Off-screen drawing surfaces for flicker-free painting.
//
// CgtkBuffBmp is a 32-bit bitmap made for a context; CgtkCompatibleDC selects a bitmap into a
// fresh memory context for one scope; CgtkMemDC is a memory context whose surface uses the
// target's coordinates (its bitmap reaches the rectangle's right and bottom edges) and copies
// the rectangle back in one SRCCOPY blit when it is deleted:
//
//     CgtkMemDC mem(pDC, rcClient);
//     mem->FillSolidRect(&rcClient, 0x393939);
//     ...                                        // copied to pDC at the end of the scope
//
// CgtkAnimationMemDC can show the finished picture with a transition first (Animation).

#include "platform/core/Geometry.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <functional>

class CgtkBuffBmp : public CBitmap {
public:
    CgtkBuffBmp() = default;
    ~CgtkBuffBmp() override;

    // A width x height bitmap of 32 bits a pixel for dc (contents not cleared: the caller paints
    // every pixel); 0 for a null context or handle, a negative size or a failed creation.
    int CreateCompatibleBitmapEx(CDC* dc, int width, int height);

private:
    int CreateCompatibleBitmap(CDC* dc, int width, int height);
};

class CgtkCompatibleDC : public CDC {
public:
    // A memory context compatible with dc (the screen when null) holding bitmap (none when null).
    CgtkCompatibleDC(CDC* dc, CBitmap* bitmap);
    ~CgtkCompatibleDC() override;

private:
    HGDIOBJ m_hOldBitmap = nullptr;
};

class CgtkMemDC : public CDC {
public:
    CgtkMemDC() = default;
    CgtkMemDC(CDC* target, const CRect& rect);
    ~CgtkMemDC() override;

    // Releases any surface held (copying it back first), then makes a surface for target over
    // rect; returns 1. Without a usable target the context exists but has no bitmap.
    int CreateDCEx(CDC* target, const CRect& rect);
    // Copies the rectangle to the target (once) and frees the surface; 1 when there is none.
    int DeleteDCEx();

    CBitmap* GetBitmap() { return m_pBitmap; }
    CgtkMemDC* operator->() { return this; }
    operator CgtkMemDC*() { return this; }

protected:
    CgtkBuffBmp* m_pBitmap = nullptr;  // owned
    CBitmap* m_pOldBitmap = nullptr;
    CDC* m_pDC = nullptr;  // target, not owned
    CRect m_rect;
};

class CgtkAnimationMemDC : public CgtkMemDC {
public:
    // The pause between frames and the random source (rand() in 0..RAND_MAX), replaceable so a
    // transition can be watched frame by frame without waiting.
    using SleepFn = std::function<void(int milliseconds)>;
    using RandomFn = std::function<int()>;

    CgtkAnimationMemDC(CDC* target, CRect* rect);
    ~CgtkAnimationMemDC() override;

    // Shows the surface on the target with transition kind (1-12, or 100 for a random one) in
    // `steps` frames over about totalMs, then copies the whole rectangle.
    void Animation(int kind, int steps, int totalMs);

    void SetSleep(SleepFn sleep) { m_sleep = std::move(sleep); }
    void SetRandom(RandomFn random) { m_random = std::move(random); }

private:
    // Copies w x h from the rectangle's picture at offset (sx, sy) to target (dx, dy).
    void Copy(int dx, int dy, int w, int h, int sx, int sy);
    void Stretch(int dx, int dy, int w, int h);
    void Pause(int ms);
    int Random();
    void CrossFade(int steps, int totalMs);

    SleepFn m_sleep;
    RandomFn m_random;
};
