#pragma once
// Writes a Cairo image surface as an uncompressed Windows bitmap file (BI_RGB, bottom-up rows
// padded to four bytes), 24 or 32 bits a pixel. The 32-bit form stores every pixel opaque.
// Cursors are written in the same device-independent form, inside a cursor file.

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace skinart {

bool WriteBmp(cairo_surface_t* surface, int bitsPerPixel, const std::string& nativePath);

// Writes an ARGB32 surface (at most 255 pixels a side) as a Windows cursor file with one 32-bit
// image and its transparency mask; the hot spot is at (hotX, hotY).
bool WriteCursor(cairo_surface_t* surface, int hotX, int hotY, const std::string& nativePath);

// Writes an RGB24 surface as a JPEG picture (best quality).
bool WriteJpeg(cairo_surface_t* surface, const std::string& nativePath);

}  // namespace skinart
