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
    int bitsPerPixel;  // 24 or 32 for a ".bmp" path; a ".png" path is written with alpha
    void (*draw)(cairo_t* cr, int width, int height);
};

// Every image of a set; an unknown set gives none.
std::vector<ImageSpec> ImagesOf(const std::string& set);
// Whether the image is written as PNG (its path ends in ".png") rather than as a bitmap.
bool IsPng(const ImageSpec& spec);
// The sets drawn by default.
std::vector<std::string> AllSets();

// Images of the skinned frame library.
void AddSkinshellImages(std::vector<ImageSpec>& out);
// Images of the older controls library.
void AddLegacyctlImages(std::vector<ImageSpec>& out);

}  // namespace skinart
