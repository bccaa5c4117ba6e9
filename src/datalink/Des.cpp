/*
 * Enciphers and deciphers buffers in 8-byte blocks with DES, or with two-key triple DES when the
 * key is longer than 8 bytes. DES::Run builds the key schedules, then passes each block through
 * ProcessBlock on its own, so equal blocks give equal output. Bits are numbered from the low end
 * of each byte and the halves are not exchanged at the end; the results therefore differ from
 * standard DES, and a library routine cannot replace this one. Both directions share the same code
 * and must be changed together.
 */
#include "src/datalink/Des.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Bit strings are kept one bit per byte, index 0 holding bit 1 of the numbering above.
using Bit = unsigned char;

// FIPS 46-3 tables (1-based bit positions).
constexpr unsigned char kInitialPerm[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7,
};
// The inverse of kInitialPerm: that table puts bit 58 in place 1, and place 58 here takes bit 1
// back. Deciphering depends on the pair matching.
constexpr unsigned char kFinalPerm[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25,
};
// Widens 32 bits to 48 by using the bits at the edges of each group of four twice, wrapping round
// from 32 to 1.
constexpr unsigned char kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};
constexpr unsigned char kPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};
// Picks 56 of the 64 key bits. The multiples of 8 are absent, and with the low bit first these are
// the top bits of the key bytes, so 0x41 and 0xC1 in a key act alike.
constexpr unsigned char kKeyPerm1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};
constexpr unsigned char kKeyPerm2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};
// The shifts add up to 28, the width of a half, so C and D are back at their starting position
// after the last round.
constexpr unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr unsigned char kSBox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

constexpr int kBlockBytes = 8;
constexpr int kMaxKeyBytes = 16;

// The low bit comes first: a byte of 0x01 sets bits[0], and 0x80 sets bits[7].
void BytesToBits(Bit* bits, const unsigned char* bytes, int count) {
    for (int k = 0; k < count; ++k) bits[k] = (bytes[k / 8] >> (k % 8)) & 1;
}

void BitsToBytes(unsigned char* bytes, const Bit* bits, int count) {
    // The bytes must start at zero because the bits are only ORed in.
    std::memset(bytes, 0, static_cast<size_t>((count + 7) / 8));
    for (int k = 0; k < count; ++k) bytes[k / 8] |= static_cast<unsigned char>(bits[k] << (k % 8));
}

// out[i] = in[table[i]] for the n entries of the table.
void Permute(Bit* out, const Bit* in, const unsigned char* table, int n) {
    // The tables count from 1, hence the minus one. out and in must be different arrays, since an
    // entry may be read after its place has been written.
    for (int i = 0; i < n; ++i) out[i] = in[table[i] - 1];
}

// The 16 round keys of one 8-byte key, each 48 bits.
struct KeySchedule {
    Bit round[16][48];

    explicit KeySchedule(const unsigned char key[8]) {
        Bit keyBits[64];
        BytesToBits(keyBits, key, 64);
        Bit cd[56];  // C (28 bits) followed by D (28 bits)
        Permute(cd, keyBits, kKeyPerm1, 56);
        for (int i = 0; i < 16; ++i) {
            // C and D rotate left separately, and the rotations add up from round to round, so the
            // keys have to be made in this order even for deciphering.
            std::rotate(cd, cd + kShifts[i], cd + 28);
            std::rotate(cd + 28, cd + 28 + kShifts[i], cd + 56);
            Permute(round[i], cd, kKeyPerm2, 48);
        }
    }
};

// f(R, K) = P(S(E(R) xor K)), with the S-box values placed least significant bit first.
void RoundFunction(Bit out[32], const Bit r[32], const Bit k[48]) {
    Bit mixed[48];
    Permute(mixed, r, kExpansion, 48);
    for (int i = 0; i < 48; ++i) mixed[i] ^= k[i];
    Bit substituted[32];
    for (int box = 0; box < 8; ++box) {
        const Bit* b = mixed + 6 * box;
        // The outer two of the six bits choose the row and the inner four the column. Bits 1 0 1 1
        // 0 1 give row 3 and column 6; in the first box that is 1, stored as 1 0 0 0.
        const int row = 2 * b[0] + b[5];
        const int column = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
        const int value = kSBox[box][row][column];
        for (int bit = 0; bit < 4; ++bit) substituted[4 * box + bit] = (value >> bit) & 1;
    }
    Permute(out, substituted, kPermutation, 32);
}

// in and out may be the same block, because the input is fully unpacked before the output is
// written.
void ProcessBlock(unsigned char out[8], const unsigned char in[8], const KeySchedule& keys, bool decipher) {
    Bit block[64];
    Bit lr[64];  // L (32 bits) followed by R (32 bits)
    BytesToBits(block, in, 64);
    Permute(lr, block, kInitialPerm, 64);
    Bit* l = lr;
    Bit* r = lr + 32;
    // Enciphering: L(i) = R(i-1), R(i) = L(i-1) xor f(R(i-1), K(i)) for i from 1 to 16.
    // Deciphering runs the same round with the halves' roles exchanged and the keys reversed:
    // (L, R) := (f(L, K(i)) xor R, L) for i from 16 down to 1.
    Bit* kept = decipher ? r : l;     // the half the round function does not read
    Bit* entered = decipher ? l : r;  // the half it reads
    Bit f[32];
    for (int n = 0; n < 16; ++n) {
        RoundFunction(f, entered, keys.round[decipher ? 15 - n : n]);
        for (int j = 0; j < 32; ++j) {
            // f was computed from the whole half before this loop, so the halves can be swapped in
            // place, bit by bit; next holds the new value until the old one has moved to kept.
            const Bit next = kept[j] ^ f[j];
            kept[j] = entered[j];
            entered[j] = next;
        }
    }
    // No exchange of the halves before the final permutation.
    Permute(block, lr, kFinalPerm, 64);
    BitsToBytes(out, block, 64);
}

}  // namespace

DES::~DES() = default;

bool DES::Run(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
              int32_t keyLength, bool decipher) {
    if (!out || !in || !key) return false;
    // Rounds up to whole blocks, in 64 bits so that a length near the int32 limit cannot overflow.
    // A length of 9 gives 2 blocks, so both buffers must then hold 16 bytes; zero and negative
    // lengths end in the false return below.
    const int64_t blocks = (static_cast<int64_t>(length) + 7) / 8;
    if (blocks <= 0) return false;

    unsigned char keyBytes[kMaxKeyBytes] = {};
    // Shorter keys are filled up with zeros and bytes past the 16th are ignored.
    const int32_t used = std::clamp<int32_t>(keyLength, 0, kMaxKeyBytes);
    std::memcpy(keyBytes, key, static_cast<size_t>(used));
    const KeySchedule k1(keyBytes);
    // Triple DES runs E(K1) D(K2) E(K1) (deciphering D(K1) E(K2) D(K1)) on each block.
    std::optional<KeySchedule> k2;
    // A 12-byte key gives a K2 of its last four bytes followed by four zeros. Up to 8 bytes, K2
    // stays empty and one pass is made.
    if (keyLength > kBlockBytes) k2.emplace(keyBytes + kBlockBytes);

    unsigned char block[kBlockBytes];
    for (int64_t i = 0; i < blocks; ++i) {
        // Working on a copy lets out and in be the same buffer.
        std::memcpy(block, in + i * kBlockBytes, kBlockBytes);
        if (k2) {
            ProcessBlock(block, block, k1, decipher);
            // The middle step runs in the opposite direction, so with K1 equal to K2 it cancels
            // the first and the result is that of a single pass.
            ProcessBlock(block, block, *k2, !decipher);
        }
        ProcessBlock(out + i * kBlockBytes, block, k1, decipher);
    }
    return true;
}

// Stricter than Run in that it also refuses a key length of zero or less. A refused call leaves
// out untouched and reports nothing.
void DesEncrypt(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
                int32_t keyLength) {
    if (!out || !in || !key || length <= 0 || keyLength <= 0) return;
    DES().Run(out, in, length, key, keyLength, false);
}

// Writes whole blocks and does not strip padding, so the caller has to keep the original length
// itself.
void DesDecrypt(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
                int32_t keyLength) {
    if (!out || !in || !key || length <= 0 || keyLength <= 0) return;
    DES().Run(out, in, length, key, keyLength, true);
}
