#include "tools/skinart/SkinArt.h"

namespace skinart {

std::vector<ImageSpec> ImagesOf(const std::string& set) {
    std::vector<ImageSpec> all;
    AddSkinshellImages(all);
    AddLegacyctlImages(all);
    std::vector<ImageSpec> chosen;
    for (const ImageSpec& spec : all)
        if (set == spec.set) chosen.push_back(spec);
    return chosen;
}

bool IsPng(const ImageSpec& spec) {
    const std::string path = spec.relativePath;
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

std::vector<std::string> AllSets() {
    return {"skinshell", "legacyctl"};
}

}  // namespace skinart
