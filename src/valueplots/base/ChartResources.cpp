#include "src/valueplots/base/ChartResources.h"

#include "platform/afx/App.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <set>
#include <string>

namespace chartpack {

HINSTANCE ResourceModule(const char* library, const char* folder, std::initializer_list<ImageFile> files) {
    static std::mutex lock;
    static std::set<std::string> registered;
    HINSTANCE module = platform::ui::ResourceLibrary(library);
    std::lock_guard<std::mutex> guard(lock);
    if (registered.insert(library).second) {
        const std::string path = platform::ProgramFolder() + "\\definesys\\" + folder + "\\";
        for (const ImageFile& f : files)
            platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(f.id), path + f.file);
    }
    return module;
}

void LoadModuleBitmaps(const char* library, std::initializer_list<std::pair<CBitmap*, UINT>> bitmaps) {
    // The module is found by its file name, as a client's process would find the library.
    HINSTANCE previous = AfxGetResourceHandle();
    if (HMODULE own = ::GetModuleHandleA(library)) AfxSetResourceHandle(own);
    for (const auto& [bitmap, id] : bitmaps) {
        if (AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP)) bitmap->LoadBitmap(id);
    }
    AfxSetResourceHandle(previous);
}

void CreateChartFont(CFont& font, int height, int escapement, const char* face, BYTE quality) {
    font.CreateFont(height, 0, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, face);
}

void SelectChartFont(CDC* dc, CFont& font) {
    if (font.GetSafeHandle()) dc->SelectObject(&font);
}

}  // namespace chartpack
