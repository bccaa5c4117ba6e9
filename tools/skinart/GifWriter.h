#pragma once
// Writes a Cairo image surface as a one-frame GIF with four colours: black and three shades of
// the spinner red, chosen by each pixel's brightness. The LZW stream restarts its code table
// every two pixels, so every code stays three bits wide (larger files, simplest valid stream).

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace skinart {

bool WriteGif(cairo_surface_t* surface, const std::string& nativePath);

}  // namespace skinart
