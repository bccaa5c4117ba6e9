#pragma once
// The catalogue of the skin images the build draws: one drawing function per image, with the
// file it becomes under the program folder and the size and depth the loading code expects.
// Bitmaps are drawn opaque, PNG images on a transparent surface; a key colour, where the loading code names
// one, is painted exactly (no anti-aliasing touches it) so transparent blits leave it out.

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace skinart {

// A colour for Cairo from 0xRRGGBB.
struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

struct ImageSpec {
    const char* set;           // which library's images ("skinshell", ...)
    const char* relativePath;  // under the program folder, '/' separated
    int width;
    int height;
    int bitsPerPixel;  // 24 or 32 for a ".bmp" path; ".png" and ".cur" paths are written with alpha
    void (*draw)(cairo_t* cr, int width, int height);
    int hotX = -1;  // a cursor's hot spot; -1: the middle
    int hotY = -1;
};

// Every image of a set; an unknown set gives none.
std::vector<ImageSpec> ImagesOf(const std::string& set);
// Whether the image is written as PNG (its path ends in ".png") rather than as a bitmap.
bool IsPng(const ImageSpec& spec);
// Whether the image is written as a cursor (its path ends in ".cur"), its hot spot where the image
// entry puts it, else in the middle.
bool IsCursor(const ImageSpec& spec);
// Whether the image is written as a JPEG picture (its path ends in ".jpg").
bool IsJpeg(const ImageSpec& spec);
// Whether the image is written as a one-frame GIF (its path ends in ".gif").
bool IsGif(const ImageSpec& spec);
// Every registered set, in name order.
std::vector<std::string> AllSets();

// A library's images: each <Library>Art.cpp registers its set with one object at namespace scope,
// whose function appends the set's images.
struct ImageSet {
    ImageSet(const char* name, void (*add)(std::vector<ImageSpec>& out));
};

}  // namespace skinart
