/*
 * Converts text between GBK, UTF-8 and UTF-16LE through iconv, behind the Win32 conversion pair
 * and a set of string helpers. Calls that involve UTF-16 go through Decode or Encode, and
 * narrow-to-narrow calls through Narrow; these copy pure ASCII directly and leave the rest to
 * Convert. Convert runs iconv in a loop and asks ClassifyBad how much input to skip whenever iconv
 * stops. The Win32 functions build the whole result in a temporary string first, because its size
 * is known only then. The only lasting state is the thread-local descriptor cache, so concurrent
 * calls need no lock.
 */
#include "platform/core/CodePage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

// Decode copies iconv's output bytes straight into char16_t units and Encode reads units as bytes,
// so the host byte order has to match the UTF-16LE named to iconv.
static_assert(std::endian::native == std::endian::little, "UTF-16 text is converted as UTF-16LE");

namespace {

// The values index both dimensions of IconvCache::m_cd, so they must run from 0 without gaps and
// stay below kEncCount.
enum class Enc { Gbk = 0, Utf8 = 1, Utf16 = 2 };
constexpr int kEncCount = 3;

const char* IconvName(Enc e) {
    switch (e) {
        case Enc::Gbk:
            return "GBK";
        case Enc::Utf8:
            return "UTF-8";
        case Enc::Utf16:
            // The explicit byte order keeps iconv from writing a byte order mark or looking for
            // one.
            return "UTF-16LE";
    }
    return "UTF-8";
}

// The value iconv_open returns on failure also marks a slot not opened yet, so a failed open is
// simply tried again at the next Get.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));

// iconv descriptors carry shift state and may not be shared between threads: each thread
// opens the ones it uses on first need and closes them when it ends.
class IconvCache {
public:
    IconvCache() {
        for (auto& row : m_cd)
            for (auto& cd : row) cd = kNoIconv;
    }
    ~IconvCache() {
        for (auto& row : m_cd)
            for (auto& cd : row)
                if (cd != kNoIconv) iconv_close(cd);
    }
    IconvCache(const IconvCache&) = delete;
    IconvCache& operator=(const IconvCache&) = delete;

    // Rows are the source and columns the target, while iconv_open takes the target first. The
    // cache keeps ownership, so callers must not close the result. A reused descriptor is reset
    // because an earlier strict conversion may have stopped halfway through its input.
    iconv_t Get(Enc from, Enc to) {
        iconv_t& cd = m_cd[static_cast<int>(from)][static_cast<int>(to)];
        if (cd == kNoIconv)
            cd = iconv_open(IconvName(to), IconvName(from));
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd;
    }

private:
    iconv_t m_cd[kEncCount][kEncCount];
};

thread_local IconvCache t_iconv;

// Length of the well-formed UTF-8 sequence at p (0 when it is not one).
size_t Utf8SeqLen(const unsigned char* p, size_t left) {
    // The first byte is read before left is looked at, so left must be at least 1.
    const unsigned char b = p[0];
    size_t n;
    uint32_t min;
    if (b < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so
    // neither is accepted.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else
        return 0;
    if (left < n) return 0;
    // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For E4 B8 AD, cp goes 0x4, 0x138, 0x4E2D.
    uint32_t cp = b & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects what has the right shape but no valid value: E0 80 80 gives 0, below the three-byte
    // minimum, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

struct BadInput {
    size_t length;  // input bytes to drop (at least 1)
    bool invalid;   // malformed input, as opposed to a character the target cannot hold
};

// What to drop when iconv stops at p: one malformed unit, or one whole character that the
// target encoding cannot represent.
BadInput ClassifyBad(Enc from, const unsigned char* p, size_t left) {
    switch (from) {
        case Enc::Gbk:
            // A lead byte takes its trail with it only when the trail is in range, so that a
            // following ASCII character survives a broken lead byte.
            if (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F)
                return {2, true};
            // In 81 31 only the 81 is dropped, and '1' is converted on the next turn.
            return {1, true};
        case Enc::Utf8: {
            const size_t n = Utf8SeqLen(p, left);
            // A well-formed sequence that iconv refused is a character missing from the target.
            // Dropping all of it gives one replacement: F0 9F 98 80 becomes a single '?' in GBK,
            // not four.
            return n ? BadInput{n, false} : BadInput{1, true};
        }
        case Enc::Utf16: {
            // An odd byte at the end cannot form a unit.
            if (left < 2) return {left, true};
            const unsigned unit = p[0] | (p[1] << 8);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (left >= 4) {
                    const unsigned next = p[2] | (p[3] << 8);
                    // A complete surrogate pair is one character, so both units go together and
                    // count as unmappable, not malformed.
                    if (next >= 0xDC00 && next <= 0xDFFF) return {4, false};
                }
                // Only the high surrogate is dropped; the unit after it may be an ordinary
                // character and is converted by itself.
                return {2, true};
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) return {2, true};
            return {2, false};
        }
    }
    return {1, true};
}

// These bytes are appended to the output without passing through iconv, so each must already be in
// the target encoding. The UTF-8 and UTF-16LE forms are both U+FFFD.
std::string_view Replacement(Enc to) {
    switch (to) {
        case Enc::Gbk:
            return "?";
        case Enc::Utf8:
            return "\xEF\xBF\xBD";
        case Enc::Utf16:
            return std::string_view("\xFD\xFF", 2);
    }
    return "?";
}

struct ConvertResult {
    bool ok = true;         // false: strict conversion met invalid input
    bool replaced = false;  // a replacement character was written
};

// Converts bytes between encodings. Malformed input fails when strict, otherwise it and
// any character the target lacks become `replacement` (the target's default when empty).
ConvertResult Convert(Enc from, Enc to, const char* in, size_t inLen, std::string& out, bool strict,
                      std::string_view replacement = {}) {
    // After a strict failure, out still holds the text converted before the bad input.
    ConvertResult result;
    out.clear();
    if (inLen == 0) return result;
    if (replacement.empty()) replacement = Replacement(to);

    iconv_t cd = t_iconv.Get(from, to);
    if (cd == kNoIconv) {
        // When iconv cannot open the pair, the call fails even if it is not strict, and out stays
        // empty.
        result.ok = false;
        return result;
    }
    // Only an estimate to save reallocations; append still grows the string when needed. Five
    // UTF-16 units to UTF-8 are 10 input bytes, so 10 * 3 / 2 + 4 = 19 bytes are reserved.
    out.reserve(inLen * (to == Enc::Utf16 ? 2 : (to == Enc::Utf8 ? 3 : 1)) / (from == Enc::Utf16 ? 2 : 1) +
                4);

    char* inp = const_cast<char*>(in);
    size_t inLeft = inLen;
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof(buf);
        const size_t r = iconv(cd, &inp, &inLeft, &o, &oLeft);
        // Read errno at once, since the append below may allocate and change it.
        const int err = errno;
        // iconv has moved inp and o past everything it converted, so this output is kept even when
        // the call reports an error.
        out.append(buf, static_cast<size_t>(o - buf));
        if (r != static_cast<size_t>(-1) || inLeft == 0) continue;
        // Only buf was full; the next turn continues from inp with an empty buffer.
        if (err == E2BIG) continue;
        BadInput bad = ClassifyBad(from, reinterpret_cast<const unsigned char*>(inp), inLeft);
        // In UTF-8 a final E4 B8 is dropped one byte per turn and so gives two replacements.
        if (err != EILSEQ) bad.invalid = true;  // EINVAL: a sequence cut off at the end
        // Keeps the drop between 1 and inLeft, so the loop always advances and inLeft cannot wrap
        // below zero.
        if (bad.length == 0 || bad.length > inLeft) bad.length = inLeft;
        // Strict mode rejects malformed input only; a valid character the target lacks is still
        // replaced.
        if (strict && bad.invalid) {
            result.ok = false;
            return result;
        }
        out.append(replacement);
        result.replaced = true;
        inp += bad.length;
        inLeft -= bad.length;
        // Resets the descriptor so that the skipped bytes have no influence on what follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* o = buf;
    size_t oLeft = sizeof(buf);
    // A null input with an output buffer makes iconv write out what it still holds back, so this
    // must come after the last input.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    return result;
}

// Bytes below 0x80 mean the same in all three encodings, which is what lets callers skip iconv. A
// GBK trail byte can be below 0x80, but its lead byte is not, so the test still fails. Empty input
// counts as ASCII, and s is then not read.
bool IsAscii(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

bool IsAscii(const char16_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] >= 0x80) return false;
    return true;
}

// Narrow text to UTF-16.
ConvertResult Decode(Enc from, const char* in, size_t inLen, std::u16string& out, bool strict) {
    out.clear();
    if (IsAscii(in, inLen)) {
        out.assign(in, in + inLen);
        return {};
    }
    std::string bytes;
    const ConvertResult r = Convert(from, Enc::Utf16, in, inLen, bytes, strict);
    // Unlike Encode, a failed Decode leaves out empty, because the partial bytes are not copied.
    if (r.ok) {
        out.resize(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
    }
    return r;
}

// UTF-16 to narrow text.
ConvertResult Encode(Enc to, const char16_t* in, size_t inLen, std::string& out, bool strict,
                     std::string_view replacement = {}) {
    out.clear();
    if (IsAscii(in, inLen)) {
        out.assign(in, in + inLen);
        return {};
    }
    // Convert counts bytes, so three units are passed as a length of 6.
    return Convert(Enc::Utf16, to, reinterpret_cast<const char*>(in), inLen * 2, out, strict, replacement);
}

// CP_MACCP and unlisted numbers are refused, and enc is then left unset, so callers must test the
// result first.
bool EncodingOf(UINT codePage, Enc& enc) {
    switch (codePage) {
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
        case CP_GBK:
            enc = Enc::Gbk;
            return true;
        case CP_UTF8:
            enc = Enc::Utf8;
            return true;
        default:
            return false;
    }
}

std::string Narrow(Enc from, Enc to, std::string_view in) {
    if (IsAscii(in.data(), in.size())) return std::string(in);
    std::string out;
    Convert(from, to, in.data(), in.size(), out, false);
    return out;
}

}  // namespace

UINT GetACP() {
    return CP_GBK;
}
UINT GetOEMCP() {
    return CP_GBK;
}

// Of the flags only MB_ERR_INVALID_CHARS has an effect. A size query does the full conversion, and
// a buffer that is too small is left untouched.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
    Enc from;
    if (!EncodingOf(codePage, from) || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the text "ab" gives 3 and a terminated result; with an explicit 2 it gives 2 and no
    // terminator is added.
    const size_t inLen =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::u16string wide;
    if (!Decode(from, lpMultiByteStr, inLen, wide, (flags & MB_ERR_INVALID_CHARS) != 0).ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0) return static_cast<int>(wide.size());
    if (wide.size() > static_cast<size_t>(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int>(wide.size());
}

// Follows the same steps as MultiByteToWideChar, in the other direction. Of the flags only
// WC_ERR_INVALID_CHARS is used, and only for UTF-8; with GBK an unpaired surrogate is replaced
// instead of failing.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
    Enc to;
    if (!EncodingOf(codePage, to) || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr) ||
        (to == Enc::Utf8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t inLen = static_cast<size_t>(cchWideChar);
    if (cchWideChar == -1) {
        inLen = 0;
        while (lpWideCharStr[inLen]) ++inLen;
        ++inLen;  // the terminator is converted and counted
    }
    // Windows uses one character of lpDefaultChar: a single byte, or a lead byte with its trail.
    std::string_view defaultChar;
    // An empty lpDefaultChar leaves the view empty, and Convert then falls back to '?'.
    if (to == Enc::Gbk && lpDefaultChar && lpDefaultChar[0]) {
        const bool lead = static_cast<unsigned char>(lpDefaultChar[0]) >= 0x81 && lpDefaultChar[1] != '\0';
        defaultChar = std::string_view(lpDefaultChar, lead ? 2 : 1);
    }
    std::string narrow;
    const ConvertResult r = Encode(to, lpWideCharStr, inLen, narrow,
                                   to == Enc::Utf8 && (flags & WC_ERR_INVALID_CHARS), defaultChar);
    // Set before the size checks, so a size query or a buffer that is too small reports it as
    // well. Unpaired surrogates count too, not only characters GBK lacks.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = r.replaced ? TRUE : FALSE;
    if (!r.ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cbMultiByte == 0) return static_cast<int>(narrow.size());
    if (narrow.size() > static_cast<size_t>(cbMultiByte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

namespace platform {

std::string GbkToUtf8(std::string_view gbk) {
    return Narrow(Enc::Gbk, Enc::Utf8, gbk);
}
std::string Utf8ToGbk(std::string_view utf8) {
    return Narrow(Enc::Utf8, Enc::Gbk, utf8);
}

std::u16string GbkToUtf16(std::string_view gbk) {
    std::u16string out;
    Decode(Enc::Gbk, gbk.data(), gbk.size(), out, false);
    return out;
}

// A four-byte sequence becomes a surrogate pair, so the length of the result counts units, not
// characters.
std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    Decode(Enc::Utf8, utf8.data(), utf8.size(), out, false);
    return out;
}

// A surrogate pair that GBK cannot hold gives one '?', and so does an unpaired surrogate.
std::string Utf16ToGbk(std::u16string_view utf16) {
    std::string out;
    Encode(Enc::Gbk, utf16.data(), utf16.size(), out, false);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    Encode(Enc::Utf8, utf16.data(), utf16.size(), out, false);
    return out;
}

}  // namespace platform
