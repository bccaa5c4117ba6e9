// Colour scheme files ("defineuser\uic\<name>.uic", 64 little-endian colours) as the terminal
// loads them: the file's colours fill the slots they cover (a slot holding no colour takes a
// colour of its own, and so does every slot of a file most of whose slots hold none) and nothing
// past the array, the rest keep what they held, and the derived slots are set.
//
// Input: the file's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = CString(g_MyExePath) + "defineuser\\uic\\fuzz.uic";
    fuzz::WriteNativeFile(fuzz::Native(path), fuzz::Bytes(data, size));
    // The scheme between two guard slots, every slot holding a mark first.
    constexpr DWORD kMark = 0xA5A5A5A5;
    std::array<DWORD, kUiColorSlots + 2> slots;
    slots.fill(kMark);
    DWORD* colours = slots.data() + 1;
    g_MyLoadUIColor("fuzz", colours);
    fuzz::Require(slots.front() == kMark && slots.back() == kMark, "nothing is written past the scheme");
    // Slots 58 on are derived after the file is read. A whole slot holding no colour (a set top
    // byte) takes its default instead of the file's bytes.
    const size_t taken = std::min<size_t>(size, kUiColorFileBytes);
    const size_t whole = std::min<size_t>(taken / 4, 58);
    size_t notColours = 0;
    for (size_t slot = 0; slot < whole; ++slot) {
        DWORD stored = 0;
        std::memcpy(&stored, data + 4 * slot, 4);
        notColours += (stored & 0xFF000000u) != 0;
    }
    const bool noise = notColours * 2 > whole;
    for (size_t slot = 0; slot < whole; ++slot) {
        DWORD stored = 0;
        std::memcpy(&stored, data + 4 * slot, 4);
        if ((stored & 0xFF000000u) == 0 && !noise)
            fuzz::Require(colours[slot] == stored, "the file's colours fill the slots they cover");
        else
            fuzz::Require((colours[slot] & 0xFF000000u) == 0,
                          "a slot the file gives no colour takes a colour");
    }
    if (taken % 4 != 0 && taken / 4 < 58)
        fuzz::Require(std::memcmp(reinterpret_cast<const unsigned char*>(colours + taken / 4),
                                  data + taken / 4 * 4, taken % 4) == 0,
                      "a slot the file covers in part takes the bytes it has");
    for (size_t slot = (taken + 3) / 4; slot < 58; ++slot)
        fuzz::Require(colours[slot] == kMark, "slots past the file keep what they held");
    fuzz::Require(colours[58] == 55 && colours[62] == colours[18] && colours[63] == colours[17],
                  "the derived slots are set");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    std::string scheme;
    for (int slot = 0; slot < kUiColorSlots; ++slot) fuzz::PutLe(scheme, 0x00101010u * (slot % 16), 4);
    return {scheme, scheme.substr(0, 100), scheme.substr(0, 7), scheme + "extra", ""};
}
