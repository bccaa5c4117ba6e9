// skinart: draws the skin images into a program folder.
//
//     skinart <program folder> [set ...]
//
// Without sets every set is drawn. Each image is written to its path under the folder (folders
// are made as needed), as PNG when the path ends in ".png", as a cursor when it ends in ".cur",
// as JPEG when it ends in ".jpg", as a one-frame GIF when it ends in ".gif" and as a Windows bitmap
// otherwise; the exit status is non-zero when any image could not be written.
#include "tools/skinart/BmpWriter.h"
#include "tools/skinart/GifWriter.h"
#include "tools/skinart/SkinArt.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skinart <program folder> [set ...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::string> sets(argv + 2, argv + argc);
    if (sets.empty()) sets = skinart::AllSets();

    int failures = 0;
    for (const std::string& set : sets) {
        const auto images = skinart::ImagesOf(set);
        if (images.empty()) {
            std::fprintf(stderr, "skinart: no images in set '%s'\n", set.c_str());
            ++failures;
        }
        for (const skinart::ImageSpec& spec : images) {
            const std::filesystem::path path = folder / spec.relativePath;
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            const bool png = skinart::IsPng(spec);
            const bool cursor = skinart::IsCursor(spec);
            const bool gif = skinart::IsGif(spec);
            cairo_surface_t* surface = cairo_image_surface_create(
                png || cursor ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, spec.width, spec.height);
            cairo_t* cr = cairo_create(surface);
            spec.draw(cr, spec.width, spec.height);
            cairo_destroy(cr);
            const int hotX = spec.hotX >= 0 ? spec.hotX : spec.width / 2;
            const int hotY = spec.hotY >= 0 ? spec.hotY : spec.height / 2;
            const bool written =
                png      ? cairo_surface_write_to_png(surface, path.string().c_str()) == CAIRO_STATUS_SUCCESS
                : cursor ? skinart::WriteCursor(surface, hotX, hotY, path.string())
                : gif    ? skinart::WriteGif(surface, path.string())
                : skinart::IsJpeg(spec) ? skinart::WriteJpeg(surface, path.string())
                                        : skinart::WriteBmp(surface, spec.bitsPerPixel, path.string());
            if (!written) {
                std::fprintf(stderr, "skinart: cannot write %s\n", path.string().c_str());
                ++failures;
            }
            cairo_surface_destroy(surface);
        }
    }
    return failures ? 1 : 0;
}
