/*
 * Collects the image sets that the art files register and looks images up in them. Each ImageSet
 * constructor stores a name and a function in one shared list; ImagesOf runs the matching
 * functions later to build the entries. A lookup made during static initialisation can miss sets
 * not yet registered.
 */
#include "tools/skinart/SkinArt.h"

#include <algorithm>

namespace skinart {
namespace {

struct RegisteredSet {
    const char* name;
    void (*add)(std::vector<ImageSpec>& out);
};

std::vector<RegisteredSet>& Registry() {
    // Created on first use, so an ImageSet in another file can register whatever the
    // initialisation order.
    static std::vector<RegisteredSet> sets;
    return sets;
}

}  // namespace

ImageSet::ImageSet(const char* name, void (*add)(std::vector<ImageSpec>& out)) {
    Registry().push_back({name, add});
}

std::vector<ImageSpec> ImagesOf(const std::string& set) {
    std::vector<ImageSpec> all;
    for (const RegisteredSet& entry : Registry())
        if (set == entry.name) entry.add(all);
    // Entries that a function filed under another set name are dropped here.
    std::vector<ImageSpec> chosen;
    for (const ImageSpec& spec : all)
        if (set == spec.set) chosen.push_back(spec);
    return chosen;
}

bool IsPng(const ImageSpec& spec) {
    const std::string path = spec.relativePath;
    // The length test comes first, as size() - 4 would wrap round for a shorter path.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

bool IsCursor(const ImageSpec& spec) {
    const std::string path = spec.relativePath;
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".cur") == 0;
}

bool IsJpeg(const ImageSpec& spec) {
    const std::string path = spec.relativePath;
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

bool IsGif(const ImageSpec& spec) {
    const std::string path = spec.relativePath;
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".gif") == 0;
}

std::vector<std::string> AllSets() {
    std::vector<std::string> names;
    for (const RegisteredSet& entry : Registry()) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace skinart
