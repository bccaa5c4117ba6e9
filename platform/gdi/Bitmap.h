#pragma once
// Bitmaps from image files and from the resource registry.
//
// Files are decoded with gdk-pixbuf (BMP, PNG, JPEG, GIF, ICO). Paths are Windows-style, built
// from the program folder by the system's code, and mapped to native paths by the platform
// layer. Pixels with transparency keep it (premultiplied, as AlphaBlend expects); opaque images
// are stored opaque.

#include "platform/gdi/GdiObject.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Decodes an image file; null when the file is missing or not a readable image. A width and
// height other than 0 scale the image to that size; hotSpot receives a cursor file's hot spot.
// Pixels are premultiplied unless `straightAlpha` asks for the colours as stored in the file.
std::shared_ptr<gdi::BitmapObject> DecodeImageFile(std::string_view windowsPath, int width = 0,
                                                   int height = 0, POINT* hotSpot = nullptr,
                                                   bool straightAlpha = false);
// Decodes image bytes held in memory; null on bad data.
std::shared_ptr<gdi::BitmapObject> DecodeImageBytes(const void* data, size_t size, int width = 0,
                                                    int height = 0, POINT* hotSpot = nullptr);

// A new bitmap handle for an image file, or null.
HBITMAP LoadBitmapFile(std::string_view windowsPath);

// Resolves a bitmap resource of a module (name is a string, or an integer id made with
// MAKEINTRESOURCE) to image bytes or to the path of an image file. Installed by the resource
// registry; without one, only names that are file paths load.
struct ResourceImage {
    std::string bytes;
    std::string path;  // Windows-style path, used when bytes is empty
};
using ResourceImageResolver =
    std::function<bool(HINSTANCE module, LPCSTR name, UINT type, ResourceImage& out)>;
void SetResourceImageResolver(ResourceImageResolver resolver);
bool ResolveResourceImage(HINSTANCE module, LPCSTR name, UINT type, ResourceImage& out);

// LoadBitmap: a resource bitmap, or null.
HBITMAP LoadResourceBitmap(HINSTANCE module, LPCSTR name);

// True when `name` is an integer resource id (MAKEINTRESOURCE) rather than a string.
inline bool IsIntResource(LPCSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

}  // namespace platform

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
