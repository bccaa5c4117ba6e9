#pragma once
// Writes a Cairo image surface as an uncompressed Windows bitmap file (BI_RGB, bottom-up rows
// padded to four bytes), 24 or 32 bits a pixel. The 32-bit form stores every pixel opaque.

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace skinart {

bool WriteBmp(cairo_surface_t* surface, int bitsPerPixel, const std::string& nativePath);

}  // namespace skinart
