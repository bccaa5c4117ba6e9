/*
 * Serialises Cairo image surfaces into bitmap, cursor and JPEG files. Each writer flushes the
 * surface first, so that pending drawing reaches the pixel memory, then reads its size, stride and
 * data and returns false if there is nothing usable. The bitmap and cursor writers build the whole
 * file in a byte vector with the little-endian helpers and hand it to one common file routine. The
 * JPEG writer repacks the pixels and leaves encoding and saving to gdk-pixbuf. A false result also
 * covers a failed save.
 */
#include "tools/skinart/BmpWriter.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace skinart {
namespace {

// Appends the low 16 bits, low byte first whatever the host's byte order; higher bits are dropped.
// 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Opening with "wb" empties an existing file, so a failed write leaves a short file behind rather
// than the old one.
bool WriteFile(const std::vector<uint8_t>& bytes, const std::string& nativePath) {
    FILE* f = std::fopen(nativePath.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteBmp(cairo_surface_t* surface, int bitsPerPixel, const std::string& nativePath) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return false;

    const int bytesPerPixel = bitsPerPixel / 8;
    // Rounds each row up to a multiple of four bytes, as the format demands. 33 pixels at 24 bits
    // take 99 bytes and become 100; at 32 bits nothing is added.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * bytesPerPixel + 3u) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    const uint32_t offset = 14 + 40;

    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offset + imageBytes);
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));  // positive: bottom-up rows
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(bitsPerPixel));
    PutU32(out, 0);  // BI_RGB
    PutU32(out, imageBytes);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);

    // The positive height in the header promises the bottom row first, so the surface is walked
    // upwards. Rows are found through the stride, which may exceed the width in bytes.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        size_t written = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];  // opaque surfaces: 0x??RRGGBB
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
            // The surface's own top byte is ignored, since it is undefined in an RGB24 surface.
            if (bytesPerPixel == 4) out.push_back(0xFF);
            written += bytesPerPixel;
        }
        for (; written < rowBytes; ++written) out.push_back(0);
    }

    return WriteFile(out, nativePath);
}

bool WriteCursor(cairo_surface_t* surface, int hotX, int hotY, const std::string& nativePath) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The directory entry holds width and height in one byte each, hence the limit of 255. Other
    // pixel formats are refused because the alpha byte is needed for the mask.
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || width <= 0 ||
        height <= 0 || width > 255 || height > 255)
        return false;

    const uint32_t colourBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
    // One mask bit per pixel, with rows padded to 32 bits: 32 pixels take 4 bytes, 33 take 8.
    const uint32_t maskRow = ((static_cast<uint32_t>(width) + 31u) / 32u) * 4u;
    const uint32_t maskBytes = maskRow * static_cast<uint32_t>(height);
    const uint32_t imageBytes = 40 + colourBytes + maskBytes;
    const uint32_t offset = 6 + 16;

    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    PutU16(out, 0);
    PutU16(out, 2);  // a cursor file
    PutU16(out, 1);  // one image
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(0);  // no palette
    out.push_back(0);
    PutU16(out, static_cast<uint32_t>(hotX));
    PutU16(out, static_cast<uint32_t>(hotY));
    PutU32(out, imageBytes);
    PutU32(out, offset);
    // The image header counts the colour rows and the mask rows together.
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height) * 2);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, colourBytes + maskBytes);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);

    std::vector<uint8_t> mask(maskBytes, 0);
    // The row index counts up while y counts down, so the mask is stored bottom-up like the colour
    // rows.
    for (int y = height - 1, row = 0; y >= 0; --y, ++row) {
        const auto* line = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = line[x];  // premultiplied ARGB
            const uint32_t a = p >> 24;
            // Undoes Cairo's premultiplication, rounding to nearest: alpha 128 with a stored 64
            // gives (16320 + 64) / 128 = 128. Alpha 0 yields 0 and avoids the division.
            auto straight = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
            out.push_back(straight(p & 0xFF));
            out.push_back(straight((p >> 8) & 0xFF));
            out.push_back(straight((p >> 16) & 0xFF));
            out.push_back(static_cast<uint8_t>(a));
            // Only fully transparent pixels set their mask bit, leftmost pixel in the highest bit:
            // x = 10 sets 0x20 in byte 1 of the row.
            if (a == 0)
                mask[static_cast<size_t>(row) * maskRow + static_cast<size_t>(x / 8)] |= 0x80u >> (x % 8);
        }
    }
    out.insert(out.end(), mask.begin(), mask.end());
    return WriteFile(out, nativePath);
}

bool WriteJpeg(cairo_surface_t* surface, const std::string& nativePath) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return false;
    // Cairo keeps native-endian 0x00RRGGBB words; the picture wants R, G, B bytes.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            unsigned char* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>(row[x] >> 16);
            out[1] = static_cast<unsigned char>(row[x] >> 8);
            out[2] = static_cast<unsigned char>(row[x]);
        }
    }
    // The pixbuf borrows the vector's memory without copying and gets no release function, so the
    // vector must outlive it. Rows are packed without padding, hence a row stride of width * 3.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height,
                                                 width * 3, nullptr, nullptr);
    if (!pixbuf) return false;
    GError* error = nullptr;
    const gboolean saved =
        gdk_pixbuf_save(pixbuf, nativePath.c_str(), "jpeg", &error, "quality", "95", nullptr);
    if (error) g_error_free(error);
    g_object_unref(pixbuf);
    return saved != FALSE;
}

}  // namespace skinart
