#pragma once
// The block cipher of the remembered-login file: DES (FIPS 46-3 tables and key schedule) with the
// file format's own bit conventions, on which every stored file depends:
//   1. bit k (from 1) of a byte string is bit (k - 1) mod 8 of byte (k - 1) div 8, counting the
//      bits of a byte from the least significant one; every table selects bits in this
//      numbering and results are packed back the same way;
//   2. an S-box value enters the round function's output least significant bit first;
//   3. there is no exchange of the halves before the final permutation.
// The cipher text therefore differs from that of a FIPS 46-3 implementation with the same key.
// Blocks are enciphered independently (electronic code book). Nothing else uses this cipher.

#include <cstdint>

class DES {
public:
    DES() = default;
    virtual ~DES();

    // Processes (length + 7) div 8 blocks of 8 bytes from in to out (which may be the same
    // buffer). The first keyLength key bytes (at most 16) go into a zero-filled 16-byte key:
    // with keyLength above 8 the cipher is triple DES with K1 = bytes 1-8 and K2 = bytes 9-16
    // (enciphering E(K1) D(K2) E(K1), deciphering D(K1) E(K2) D(K1)), else single DES with K1.
    // False, doing nothing, when a pointer is null or there is no whole block to process.
    bool Run(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
             int32_t keyLength, bool decipher);
};

// Do nothing when a pointer is null or length or keyLength is not positive; otherwise process
// exactly (length + 7) div 8 whole blocks, so a partial last block is processed together with the
// bytes that follow it in the buffer (callers pass zero-padded buffers).
void DesEncrypt(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
                int32_t keyLength);
void DesDecrypt(unsigned char* out, const unsigned char* in, int32_t length, const unsigned char* key,
                int32_t keyLength);
