#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Resources.h"

#include <mutex>
#include <string>

namespace valueplots {

namespace {

struct ImageFile {
    UINT id;
    const char* file;
};

constexpr ImageFile kFiles[] = {
    {IDB_STAR_ON, "star_on.bmp"},
    {IDB_STAR_OFF, "star_off.bmp"},
    {IDB_ZOOM_OUT, "zoom_out.bmp"},
    {IDB_ZOOM_IN, "zoom_in.bmp"},
    {IDB_HAND, "hand.bmp"},
    {IDB_MARKET_BUTTON, "market.bmp"},
    {IDB_MARKET_BUTTON_SELECTED, "market_selected.bmp"},
    {IDB_INDUSTRY_BUTTON, "industry.bmp"},
    {IDB_INDUSTRY_BUTTON_SELECTED, "industry_selected.bmp"},
    {IDB_STOCK_BUTTON, "stock.bmp"},
    {IDB_STOCK_BUTTON_SELECTED, "stock_selected.bmp"},
    {IDB_HAND_ON, "hand_on.bmp"},
};

}  // namespace

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary(kLibraryName);
    std::call_once(once, [module] {
        const std::string folder = platform::ProgramFolder() + "\\definesys\\valueplots\\";
        for (const ImageFile& f : kFiles)
            platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(f.id), folder + f.file);
    });
    return module;
}

void LoadLibraryBitmaps(std::initializer_list<std::pair<CBitmap*, UINT>> bitmaps) {
    ResourceModule();
    // The module is found by its file name, as a client's process would find the library.
    HINSTANCE previous = AfxGetResourceHandle();
    if (HMODULE own = ::GetModuleHandleA(kLibraryName)) AfxSetResourceHandle(own);
    for (const auto& [bitmap, id] : bitmaps) {
        if (AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP)) bitmap->LoadBitmap(id);
    }
    AfxSetResourceHandle(previous);
}

void CreateChartFont(CFont& font, int height) {
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kChartFontFace);
}

void SelectChartFont(CDC* dc, CFont& font) {
    if (font.GetSafeHandle()) dc->SelectObject(&font);
}

}  // namespace valueplots
