/*
 * Computes MD5 digests of strings and files, and HMAC-MD5 codes, as hexadecimal text. Each
 * computation keeps its state in an MD5_CTX on the stack and follows one order: MD5Init, then
 * MD5Update for each piece of input, then MD5Final. MD5Update gathers input into 64-byte blocks
 * and passes each full one to MD5Transform, which mixes it into the four state words. MD5Final
 * pads the input and gives 16 raw bytes, which ToHex writes into one of the static result buffers,
 * the only state that calls share.
 */
#include "src/basekit/Md5.h"

#include "platform/core/File.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <cstring>

namespace {

// The result buffers shared by every caller in the process (32 hex characters and a NUL).
char g_stringResult[33];
char g_fileResult[33];
char g_hmacResult[33];

constexpr unsigned int kBlockBytes = 64;
constexpr unsigned int kFileChunk = 1024;

// The high half of each byte comes first, so 0xd4 becomes "d4"; out needs room for 33 characters.
void ToHex(const unsigned char digest[16], char out[33]) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    out[32] = '\0';
}

// n must lie between 1 and 31, because a shift by 32 is undefined; the amounts in kShift run from
// 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// The four auxiliary functions of the rounds.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
    // Each bit of x selects: 1 takes the bit of y, 0 that of z. G does the same with z as the
    // selector.
    return (x & y) | (~x & z);
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & z) | (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

// Per-step shift amounts of the four rounds (four per round, repeated).
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|), the additive constants of the 64 steps.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The padding: one 0x80 byte, then zeros.
const unsigned char kPadding[kBlockBytes] = {0x80};

}  // namespace

CMd5A::~CMd5A() = default;

void CMd5A::MD5Init(MD5_CTX* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

// Input may arrive in pieces of any length; the digest depends only on the joined bytes. Fewer
// than 64 bytes stay in the buffer between calls.
void CMd5A::MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen) {
    // Bytes already waiting in the buffer.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    // The shift turns bytes into bits and loses the top three bits of inputLen; the shift by 29
    // below adds them to the high word.
    const uint32_t addedBits = static_cast<uint32_t>(inputLen) << 3;
    context->count[0] += addedBits;
    // A sum that wrapped is smaller than what was added: 0xFFFFFFF8 plus 16 gives 8, which is
    // below 16.
    if (context->count[0] < addedBits) ++context->count[1];  // carry into the high word
    context->count[1] += static_cast<uint32_t>(inputLen) >> 29;

    const unsigned int partLen = kBlockBytes - index;
    unsigned int i = 0;
    // Example: with 60 bytes waiting and 100 arriving, 4 complete the buffered block, the next 64
    // are hashed straight from the input, and the last 32 go to the start of the buffer.
    if (inputLen >= partLen) {
        MD5_memcpy(&context->buffer[index], input, partLen);
        MD5Transform(context->state, context->buffer);
        for (i = partLen; i + kBlockBytes - 1 < inputLen; i += kBlockBytes)
            MD5Transform(context->state, &input[i]);
        index = 0;
    }
    MD5_memcpy(&context->buffer[index], &input[i], inputLen - i);
}

void CMd5A::MD5Final(unsigned char digest[16], MD5_CTX* context) {
    unsigned char bits[8];
    Encode(bits, context->count, 8);  // the length is taken before the padding changes it
    const unsigned int index = (context->count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving 8 for the length. An index of 3 gives 53 and an index of
    // 60 gives 60, running into a further block. An index of 56 gives 64, since at least the 0x80
    // byte must be added; kPadding is just long enough for that.
    const unsigned int padLen = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLen);
    // These 8 bytes fill the block exactly, so this call runs the last transform and the state is
    // final.
    MD5Update(context, bits, 8);
    Encode(digest, context->state, 16);
    // The wipe also clears the start state, so the context needs MD5Init before it is used again.
    MD5_memset(reinterpret_cast<unsigned char*>(context), 0, sizeof(*context));  // leave nothing behind
}

void CMd5A::MD5Transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t x[16];
    Decode(x, block, kBlockBytes);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t f;
        int k;
        // Each round reads all 16 words once, in its own order: round 1 starts with words 1, 6,
        // 11, round 2 with 5, 8, 11 and round 3 with 0, 7, 14.
        switch (round) {
            case 0:
                f = F(b, c, d);
                k = step;
                break;
            case 1:
                f = G(b, c, d);
                k = (5 * step + 1) % 16;
                break;
            case 2:
                f = H(b, c, d);
                k = (3 * step + 5) % 16;
                break;
            default:
                f = I(b, c, d);
                k = (7 * step) % 16;
                break;
        }
        // Must be computed before the variables rotate, as it needs the old a; the additions wrap
        // modulo 2^32 as MD5 requires.
        const uint32_t sum = a + f + x[k] + kSine[step];
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft(sum, kShift[round][step % 4]);
    }

    // The block's result is added to the state it started from, which chains each block to those
    // before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    MD5_memset(reinterpret_cast<unsigned char*>(x), 0, sizeof x);
}

void CMd5A::Encode(unsigned char* output, const uint32_t* input, unsigned int len) {
    // Words to bytes, least significant byte first.
    for (unsigned int i = 0, j = 0; j < len; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xFF);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xFF);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xFF);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xFF);
    }
}

// The inverse of Encode: bytes 01 23 45 67 give 0x67452301. Reading byte by byte makes the result
// independent of the machine's byte order and lets input start at any address. len must be a
// multiple of 4.
void CMd5A::Decode(uint32_t* output, const unsigned char* input, unsigned int len) {
    for (unsigned int i = 0, j = 0; j < len; ++i, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) | (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}

void CMd5A::MD5_memcpy(unsigned char* output, const unsigned char* input, unsigned int len) {
    if (len) std::memcpy(output, input, len);
}

void CMd5A::MD5_memset(unsigned char* output, int value, unsigned int len) {
    // Through a volatile pointer, so that wiping state that is about to die is not optimised away.
    volatile unsigned char* p = output;
    for (unsigned int i = 0; i < len; ++i) p[i] = static_cast<unsigned char>(value);
}

char* CMd5A::MDString(const char* text) {
    const char* input = text ? text : "";
    MD5_CTX context;
    unsigned char digest[16];
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(input),
              static_cast<unsigned int>(std::strlen(input)));
    MD5Final(digest, &context);
    ToHex(digest, g_stringResult);
    return g_stringResult;
}

CString CMd5A::MDFile(CString path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        // The UI layer's message box when it is there, else the debug output.
        if (platform::g_exceptionReporter)
            platform::g_exceptionReporter("open file error", 0 /*MB_OK*/);
        else
            OutputDebugString("open file error\n");
        // An empty file still gives 32 characters, so an empty result tells the caller that
        // opening failed.
        return CString();
    }
    MD5_CTX context;
    MD5Init(&context);
    unsigned char chunk[kFileChunk];
    try {
        for (;;) {
            const UINT got = file.Read(chunk, kFileChunk);
            if (got == 0) break;
            MD5Update(&context, chunk, got);
        }
    } catch (CFileException* error) {
        // A read error ends the input as the end of the file would.
        error->Delete();
    }
    // Closes the file without throwing, unlike Close.
    file.Abort();
    unsigned char digest[16];
    MD5Final(digest, &context);
    ToHex(digest, g_fileResult);
    return CString(g_fileResult);
}

// Computes MD5(outerPad + MD5(innerPad + text)), where the pads are the key filled up to 64 bytes
// and XORed with two different constants.
char* CMd5A::hmac_md5(const char* text, const char* key) {
    const unsigned char* textBytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    const unsigned char* keyBytes = reinterpret_cast<const unsigned char*>(key ? key : "");
    const unsigned int textLen =
        static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(textBytes)));
    unsigned int keyLen = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(keyBytes)));

    MD5_CTX context;
    unsigned char keyDigest[16];
    // A key of exactly 64 bytes is used as it is; one of 65 is replaced by its 16-byte digest, so
    // the copies below always fit the pads.
    if (keyLen > kBlockBytes) {
        MD5Init(&context);
        MD5Update(&context, keyBytes, keyLen);
        MD5Final(keyDigest, &context);
        keyBytes = keyDigest;
        keyLen = 16;
    }

    // The zeros extend a short key to a full block. For the key "a" (0x61) the inner pad becomes
    // 0x57 followed by 63 bytes of 0x36, the outer 0x3D followed by 0x5C.
    unsigned char innerPad[kBlockBytes + 1] = {};
    unsigned char outerPad[kBlockBytes + 1] = {};
    MD5_memcpy(innerPad, keyBytes, keyLen);
    MD5_memcpy(outerPad, keyBytes, keyLen);
    for (unsigned int i = 0; i < kBlockBytes; ++i) {
        innerPad[i] ^= 0x36;
        outerPad[i] ^= 0x5C;
    }

    unsigned char digest[16];
    MD5Init(&context);
    MD5Update(&context, innerPad, kBlockBytes);
    MD5Update(&context, textBytes, textLen);
    MD5Final(digest, &context);

    MD5Init(&context);
    MD5Update(&context, outerPad, kBlockBytes);
    MD5Update(&context, digest, 16);
    // digest can be input and output here, because MD5Update has already copied its 16 bytes into
    // the context.
    MD5Final(digest, &context);

    // The pads would give the key back by a simple XOR, so they are cleared before the stack is
    // released.
    MD5_memset(innerPad, 0, sizeof innerPad);
    MD5_memset(outerPad, 0, sizeof outerPad);
    ToHex(digest, g_hmacResult);
    return g_hmacResult;
}
