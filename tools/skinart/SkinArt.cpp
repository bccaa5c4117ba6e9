#include "tools/skinart/SkinArt.h"

namespace skinart {

std::vector<ImageSpec> ImagesOf(const std::string& set) {
    std::vector<ImageSpec> all;
    AddSkinshellImages(all);
    std::vector<ImageSpec> chosen;
    for (const ImageSpec& spec : all)
        if (set == spec.set) chosen.push_back(spec);
    return chosen;
}

std::vector<std::string> AllSets() {
    return {"skinshell"};
}

}  // namespace skinart
