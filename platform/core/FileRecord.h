#pragma once
// The program's binary files are little-endian, and their records are read and written whole,
// as the bytes of the structures (or numbers) that hold them in memory. That is right only on a
// little-endian machine and only for plain data, so every such record type states it where it
// is defined, and a build for any other machine stops there instead of misreading every file:
//
//     static_assert(platform::LittleEndianFileRecord<CHisDay>, "day files are little-endian");

#include <bit>
#include <type_traits>

namespace platform {

template <class T>
concept LittleEndianFileRecord =
    std::endian::native ==
    std::endian::little&& std::is_trivially_copyable_v<T>&& std::is_standard_layout_v<T>;

}  // namespace platform
