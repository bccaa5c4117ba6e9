#include "src/appstate/UiColor.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/core/File.h"
#include "platform/core/FileRecord.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/UserFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

static_assert(platform::LittleEndianFileRecord<COLORREF>, "scheme files hold the array's bytes as they are");

namespace {

constexpr DWORD kDefaultPalette[kDefaultUiColors] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x008080,
    0x808080, 0x800080, 0x808000, 0x800000, 0x008000, 0x000080, 0xC0C0C0, 0xFF0080,
    0x8000FF, 0xFF8000, 0x00FF80, 0x0080FF, 0x00C080, 0x80C000, 0xC08000, 0xFFFF00,
};

// The first of the slots set on every load, and what a slot past the shipped scheme's named
// slots falls back to when the file holds no colour there.
constexpr int kDerivedFirstSlot = 58;
constexpr DWORD kFallbackColour = 0xC0C0C0;

// A scheme file is read up to this many bytes: a longer one is damaged all the same, and what
// is behind its first 256 bytes is never used.
constexpr size_t kMaxSchemeFileBytes = 64 * 1024;

// The named slots (0-28) of the scheme the program ships (传统配色): what a slot of a damaged
// scheme falls back to. The default palette above is the colour page's set of bright choices
// (magenta axis lines, a purple status bar); taken for a damaged scheme it leaves index names
// unreadable, where these are the terminal's usual colours.
constexpr DWORD kShippedScheme[] = {
    0x000000, 0x3232FF, 0xFFFF54, 0x3232FF, 0x00E600, 0xE6E6E6, 0x000080, 0xC0C0C0, 0x00FFFF, 0xFFFFFF,
    0xC0C0C0, 0x800000, 0x00FFFF, 0xFF3C3C, 0x00FFFF, 0x0080FF, 0x181818, 0x000000, 0xDCDCDC, 0x282828,
    0x000078, 0xC8C8C8, 0xFFFFFF, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xFF00FF,
};

DWORD SoundColour(int slot) {
    return slot < static_cast<int>(std::size(kShippedScheme)) ? kShippedScheme[slot] : kFallbackColour;
}

// The scheme file of a name, or empty (with a debug trace) when the name may not be used in
// a path.
CString SchemeFilePath(std::string_view name) {
    if (!platform::IsSafeName(name)) {
        TRACE("colour scheme: the name \"%.*s\" cannot be a file name\n", static_cast<int>(name.size()),
              name.data());
        return CString();
    }
    CString path;
    path.Format("%sdefineuser\\uic\\%s.uic", g_MyExePath, std::string(name).c_str());
    return path;
}

// Sets the slots every load derives.
void SetDerivedSlots(DWORD* colours) {
    colours[58] = 55;  // a number some views read, not a colour
    colours[59] = 0x0000FF;
    colours[60] = 0x404000;
    colours[61] = 0xBFBF00;
    colours[62] = colours[18];
    colours[63] = colours[17];
}

}  // namespace

void g_MyGetDefaultUiColor(DWORD* colours) {
    if (!colours) return;
    std::memcpy(colours, kDefaultPalette, sizeof kDefaultPalette);
}

void g_MySetDefaultUiColor(DWORD* colours) {
    g_MyGetDefaultUiColor(colours);
}

void g_MyLoadUIColor(const char* name, DWORD* colours) {
    appstate::LoadUIColorCounted(name, colours);
}

namespace appstate {

CString SchemeFile(const char* name) {
    return name ? SchemeFilePath(name) : CString();
}

int LoadUIColorCounted(const char* name, DWORD* colours) {
    if (!name || !colours) return 0;
    const CString path = SchemeFilePath(name);
    int damaged = 0;
    char whenDamaged[128] = {};
    platform::UserFileKind kind{"配色方案文件", whenDamaged, "已使用缺省颜色。", "这次的配色修改没有保存。"};
    const auto take = [&](std::string_view bytes) {
        // Read into a copy first, so that the array is changed whole or not at all. A short
        // file fills only its own bytes; the rest keeps what it held.
        DWORD slots[kUiColorSlots];
        std::memcpy(slots, colours, sizeof slots);
        std::memcpy(slots, bytes.data(), std::min(bytes.size(), sizeof slots));
        // A colour has a zero top byte; anything else is not one, whatever else it holds. A slot
        // the file only partly covers keeps the byte-wise mix it has always been given.
        const int touched = std::min(static_cast<int>(bytes.size() / 4), kDerivedFirstSlot);
        for (int slot = 0; slot < touched; ++slot) damaged += (slots[slot] & 0xFF000000u) != 0;
        // A file most of whose slots hold no colour is not a scheme with a few damaged slots but
        // noise: the few slots that happen to read as colours are not the person's colours
        // either, and none of them is taken.
        const bool noise = damaged * 2 > touched;
        for (int slot = 0; slot < touched; ++slot)
            if (noise || (slots[slot] & 0xFF000000u) != 0) slots[slot] = SoundColour(slot);
        if (noise) damaged = touched;
        SetDerivedSlots(slots);
        std::memcpy(colours, slots, sizeof slots);
        platform::UserFileCheck check;
        check.damaged = damaged > 0 || bytes.size() != static_cast<size_t>(kUiColorFileBytes);
        if (damaged > 0)
            std::snprintf(whenDamaged, sizeof whenDamaged,
                          "其中%d种颜色无法读取，已用程序所带配色方案的颜色代替。", damaged);
        else
            std::snprintf(whenDamaged, sizeof whenDamaged, "其中能读取的颜色照常使用。");
        // The scheme as it is now in use takes the damaged file's place.
        if (check.damaged) check.mended = std::string(reinterpret_cast<const char*>(slots), sizeof slots);
        return check;
    };
    const platform::UserFileState state = path.IsEmpty()
                                              ? platform::UserFileState::Missing
                                              : platform::ReadUserFile(path, kMaxSchemeFileBytes, kind, take);
    if (state == platform::UserFileState::Missing || state == platform::UserFileState::Unreadable)
        g_MyGetDefaultUiColor(colours);
    if (damaged > 0)
        TRACE("colour scheme: %d slots of %s are not colours\n", damaged,
              platform::ShownPath(path.GetString()).c_str());
    SetDerivedSlots(colours);
    return damaged;
}

}  // namespace appstate

BOOL g_MySaveUIColor(int writeFile, CString name, DWORD* colours) {
    const CString path = SchemeFilePath(name.View());
    if (path.IsEmpty()) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (writeFile && colours) {
        // Replaced whole or not at all, so a failed write never leaves a cut scheme behind.
        const std::string_view bytes(reinterpret_cast<const char*>(colours), kUiColorFileBytes);
        const platform::UserFileKind kind{"配色方案文件", "", "", "这次的配色修改没有保存。"};
        platform::WriteUserFile(path, bytes, kind);
    }
    CString ini(g_MyExePath);
    ini += "\\config_custom.ini";
    CINIOperater(ini).WriteString("用户自定义", "配色方案", name);
    return TRUE;
}
