/*
 * Turns a Cairo surface into GIF bytes in memory, then writes them to disk in one go. Each pixel
 * becomes one of four palette indexes by brightness, the indexes and control codes pass through a
 * bit packer, and the packed bytes are cut into length-prefixed blocks. The packer must be
 * finished after the end code, or the last bits would be missing.
 */
#include "tools/skinart/GifWriter.h"

#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace skinart {

namespace {

constexpr int kClear = 4;
constexpr int kEnd = 5;
constexpr int kCodeBits = 3;

// Collects codes LSB first into bytes.
class BitSink {
public:
    // Fewer than 8 bits are left over between calls, so the accumulator never holds more than 10.
    // Codes 4, 0, 3 give the byte 0xC4 with one bit waiting.
    void Put(int code) {
        m_acc |= static_cast<uint32_t>(code) << m_bits;
        m_bits += kCodeBits;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // Unused high bits of the last byte are zero.
    std::vector<uint8_t> Finish() {
        if (m_bits > 0) m_bytes.push_back(static_cast<uint8_t>(m_acc & 0xFF));
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

bool WriteGif(cairo_surface_t* surface, const std::string& nativePath) {
    // Cairo must complete pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The size fields are 16 bits wide.
    if (!data || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return false;

    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, w);
    Put16(out, h);
    out.insert(out.end(), {0x91, 0, 0});  // a global table of four colours
    out.insert(out.end(), {0, 0, 0, 0x5A, 0x1E, 0x14, 0xA8, 0x3C, 0x2A, 0xF2, 0x5A, 0x40});
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.push_back(0);
    out.push_back(2);  // the minimum code size

    BitSink sink;
    int pending = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            // Weights red, green and blue 3:6:1 and ignores alpha. Pure red gives 765 / 10 = 76,
            // hence index 1.
            const int level =
                static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
            // Pixels a, b, c become clear, a, b, clear, c.
            if (pending == 0) sink.Put(kClear);
            sink.Put(level < 40 ? 0 : level < 100 ? 1 : level < 170 ? 2 : 3);
            pending = (pending + 1) % 2;
        }
    }
    sink.Put(kEnd);
    const std::vector<uint8_t> codes = sink.Finish();
    // A block's length must fit one byte: 600 bytes become 255, 255 and 90.
    for (size_t i = 0; i < codes.size(); i += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(i),
                   codes.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    out.push_back(0x3B);

    std::ofstream file(nativePath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace skinart
