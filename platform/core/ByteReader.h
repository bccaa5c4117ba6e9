#pragma once
// ByteReader: the one cursor over bytes that come from outside (packet bodies, frame headers,
// store files). Every read checks the bytes left before it touches them.
//
// Failure is sticky: a read that does not fit fails, leaves the position and its output
// untouched and marks the reader failed; from then on every read fails, so a parser may read
// a run of fields and test Ok() once. Integers and floats come in the byte order given at
// construction. Text fields are GBK bytes: a fixed-width field holds its text up to the first
// zero byte, and a copy into a caller's buffer is cut on a character boundary (a lead byte,
// 0x81-0xFE, always keeps its trail byte) and terminated.
//
// Everything is inline: the receive path parses every frame header through it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

enum class ByteOrder { Big, Little };

// The length of the text in a field: up to its first zero byte.
inline size_t FieldTextLength(const char* field, size_t width) {
    if (!field) return 0;
    const void* zero = std::memchr(field, 0, width);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : width;
}

// How many of the first `length` bytes of GBK text are whole characters: a lead byte at the
// end whose trail byte is missing (a character cut in two) is left out.
inline size_t WholeGbkLength(const char* text, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const size_t step = (p[i] >= 0x81 && p[i] <= 0xFE) ? 2 : 1;
        if (i + step > length) break;
        i += step;
    }
    return i;
}

// How many of the first `length` bytes of GBK text to keep so that at most `limit` bytes
// remain and no double-byte character is cut in two.
inline size_t CutOnGbkBoundary(const char* text, size_t length, size_t limit) {
    return length <= limit ? length : WholeGbkLength(text, limit);
}

// Copies the text of a field of `width` bytes (up to its first zero byte) into dst, which
// holds dstSize bytes: cut on a character boundary to dstSize - 1 bytes and always
// terminated. Returns the number of text bytes copied.
inline size_t CopyGbkFieldText(char* dst, size_t dstSize, const char* field, size_t width) {
    if (!dst || dstSize == 0) return 0;
    const size_t length = CutOnGbkBoundary(field, FieldTextLength(field, width), dstSize - 1);
    if (length > 0) std::memcpy(dst, field, length);
    dst[length] = '\0';
    return length;
}

class ByteReader {
public:
    ByteReader(const void* data, size_t size, ByteOrder order)
        : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0), m_order(order) {}
    ByteReader(std::string_view bytes, ByteOrder order) : ByteReader(bytes.data(), bytes.size(), order) {}
    // The reader keeps no copy: a temporary string would be gone before the first read.
    ByteReader(std::string&&, ByteOrder) = delete;

    // ---- numbers ----
    bool U8(uint8_t& v) { return Int(v); }
    bool U16(uint16_t& v) { return Int(v); }
    bool U32(uint32_t& v) { return Int(v); }
    bool U64(uint64_t& v) { return Int(v); }
    bool I8(int8_t& v) { return Int(v); }
    bool I16(int16_t& v) { return Int(v); }
    bool I32(int32_t& v) { return Int(v); }
    bool I64(int64_t& v) { return Int(v); }
    // IEEE 754 values stored as their bits in the reader's byte order.
    bool F32(float& v) { return Float<uint32_t>(v); }
    bool F64(double& v) { return Float<uint64_t>(v); }

    // Any integer type of 1, 2, 4 or 8 bytes (the Windows-shaped WORD, DWORD, LONG, ...).
    template <typename T>
    bool Int(T& v) {
        static_assert(std::is_integral_v<T> &&
                      (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
        const unsigned char* at = Take(sizeof(T));
        if (!at) return false;
        // One load and at most one byte swap: the receive path reads every header this way.
        using Bits = std::make_unsigned_t<T>;
        Bits bits;
        std::memcpy(&bits, at, sizeof bits);
        if ((m_order == ByteOrder::Big) != (std::endian::native == std::endian::big)) bits = Swapped(bits);
        v = static_cast<T>(bits);
        return true;
    }

    // ---- bytes and text ----
    // `count` raw bytes; the view points into the reader's bytes.
    bool Bytes(size_t count, std::string_view& bytes) {
        const unsigned char* at = Take(count);
        if (!at) return false;
        bytes = std::string_view(reinterpret_cast<const char*>(at), count);
        return true;
    }
    bool Bytes(size_t count, std::string& bytes) {
        std::string_view view;
        if (!Bytes(count, view)) return false;
        bytes.assign(view);
        return true;
    }
    // A text field of exactly `width` bytes; the text ends at the first zero byte inside it.
    bool FixedText(size_t width, std::string_view& text) {
        std::string_view field;
        if (!Bytes(width, field)) return false;
        text = field.substr(0, FieldTextLength(field.data(), width));
        return true;
    }
    bool FixedText(size_t width, std::string& text) {
        std::string_view view;
        if (!FixedText(width, view)) return false;
        text.assign(view);
        return true;
    }
    // The same field copied into dst (dstSize bytes), cut on a character boundary to
    // dstSize - 1 bytes and terminated. A failed read leaves dst an empty string.
    bool FixedText(size_t width, char* dst, size_t dstSize) {
        std::string_view field;
        if (!Bytes(width, field)) {
            if (dst && dstSize) dst[0] = '\0';
            return false;
        }
        CopyGbkFieldText(dst, dstSize, field.data(), width);
        return true;
    }
    // A trailing text field that the sender may cut short: takes min(width, Remaining())
    // bytes and copies their text as FixedText does. Fails (dst empty) only on a failed reader.
    bool FixedTextUpTo(size_t width, char* dst, size_t dstSize) {
        return FixedText(width < Remaining() ? width : Remaining(), dst, dstSize);
    }
    bool Skip(size_t count) { return Take(count) != nullptr; }
    // Skips a field the sender may cut short: min(count, Remaining()) bytes.
    bool SkipUpTo(size_t count) { return Skip(count < Remaining() ? count : Remaining()); }
    // The next bytes equal `expected` (a file's magic); they are consumed.
    bool Expect(std::string_view expected) {
        std::string_view field;
        if (!Peek(expected.size(), field) || field != expected) return Fail();
        m_pos += expected.size();
        return true;
    }
    // Everything left; the reader ends at the end.
    std::string_view Rest() {
        std::string_view rest;
        Bytes(Remaining(), rest);
        return rest;
    }

    // ---- counted arrays ----
    // `count` elements of at least `elementBytes` bytes each fit in the bytes left. A count
    // beyond them fails before anything is reserved or read. elementBytes 0 is taken as 1.
    bool Fits(size_t count, size_t elementBytes) {
        if (m_failed) return false;
        if (count > Remaining() / (elementBytes ? elementBytes : 1)) return Fail();
        return true;
    }
    // Reads a count of type T, then checks that many elements fit as Fits does.
    template <typename T>
    bool Count(T& count, size_t elementBytes) {
        static_assert(std::is_unsigned_v<T>);
        T value = 0;
        if (!Int(value) || !Fits(value, elementBytes)) return false;
        count = value;
        return true;
    }
    // A byte string preceded by its length as a T; fails when the length exceeds `limit` or
    // the bytes left.
    template <typename T>
    bool CountedBytes(std::string& bytes, size_t limit) {
        T length = 0;
        if (!Count(length, 1)) return false;
        if (length > limit) return Fail();
        return Bytes(length, bytes);
    }

    // ---- state ----
    bool Ok() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    // Marks the reader failed, for a value the caller finds out of range. Returns false.
    bool Fail() {
        m_failed = true;
        return false;
    }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const unsigned char* Take(size_t count) {
        if (m_failed || count > m_size - m_pos) {
            m_failed = true;
            return nullptr;
        }
        const unsigned char* at = m_data + m_pos;
        m_pos += count;
        return at;
    }
    bool Peek(size_t count, std::string_view& bytes) {
        if (m_failed || count > m_size - m_pos) return Fail();
        bytes = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), count);
        return true;
    }
    template <typename Bits>
    static Bits Swapped(Bits bits) {
        if constexpr (sizeof(Bits) == 1) {
            return bits;
        } else if constexpr (sizeof(Bits) == 2) {
            return __builtin_bswap16(bits);
        } else if constexpr (sizeof(Bits) == 4) {
            return __builtin_bswap32(bits);
        } else {
            return __builtin_bswap64(bits);
        }
    }
    template <typename Bits, typename F>
    bool Float(F& v) {
        Bits bits = 0;
        if (!Int(bits)) return false;
        v = std::bit_cast<F>(bits);
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    ByteOrder m_order;
    bool m_failed = false;
};

}  // namespace platform
