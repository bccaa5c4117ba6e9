// Colour scheme files ("defineuser\uic\<name>.uic", 64 little-endian colours) as the terminal
// loads them: the file's bytes fill the slots they cover and nothing past the array, the rest
// keep what they held, and the derived slots are set.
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
    // Slots 58 on are derived after the file is read.
    const size_t taken = std::min<size_t>(size, kUiColorFileBytes);
    fuzz::Require(std::memcmp(colours, data, std::min<size_t>(taken, 58 * 4)) == 0,
                  "the file's bytes fill the slots they cover");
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
