#include "src/appstate/UiColor.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/core/File.h"
#include "platform/core/FileRecord.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <algorithm>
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

// Reads at most `capacity` bytes of the file into `buffer`; -1 when it cannot be opened.
int ReadFileHead(const CString& path, void* buffer, UINT capacity) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return -1;
    int got = -1;
    try {
        got = static_cast<int>(file.Read(buffer, capacity));
    } catch (CException* e) {
        e->Delete();
    }
    file.Abort();
    return got;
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
    // Read into a copy first: a read that fails half-way must not leave part of the array
    // changed and part not.
    unsigned char bytes[kUiColorFileBytes];
    const int got = path.IsEmpty() ? -1 : ReadFileHead(path, bytes, sizeof bytes);
    int damaged = 0;
    if (got >= 0) {
        std::memcpy(colours, bytes, static_cast<size_t>(got));
        // A colour has a zero top byte; anything else is not one, whatever else it holds. A slot
        // the file only partly covers keeps the byte-wise mix it has always been given.
        const int touched = std::min(got / 4, kDerivedFirstSlot);
        for (int slot = 0; slot < touched; ++slot) damaged += (colours[slot] & 0xFF000000u) != 0;
        // A file most of whose slots hold no colour is not a scheme with a few damaged slots but
        // noise: the few slots that happen to read as colours are not the person's colours
        // either, and none of them is taken.
        const bool noise = damaged * 2 > touched;
        for (int slot = 0; slot < touched; ++slot)
            if (noise || (colours[slot] & 0xFF000000u) != 0) colours[slot] = SoundColour(slot);
        if (noise) damaged = touched;
        if (damaged > 0) TRACE("colour scheme: %d slots of %s are not colours\n", damaged, path.GetString());
    } else {
        g_MyGetDefaultUiColor(colours);
    }
    colours[58] = 55;  // a number some views read, not a colour
    colours[59] = 0x0000FF;
    colours[60] = 0x404000;
    colours[61] = 0xBFBF00;
    colours[62] = colours[18];
    colours[63] = colours[17];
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
        if (!platform::WriteFileAtomically(path, bytes)) {
            TRACE("colour scheme: %s could not be written\n", path.GetString());
        }
    }
    CString ini(g_MyExePath);
    ini += "\\config_custom.ini";
    CINIOperater(ini).WriteString("用户自定义", "配色方案", name);
    return TRUE;
}
