#pragma once
// CMd5A: MD5 digests (RFC 1321) of texts and files and HMAC-MD5 codes (RFC 2104), delivered as
// 32 lower-case hexadecimal characters.
//
// Each function writes into its own process-wide 33-byte result buffer and returns it: the next
// call of the same function overwrites it, so a caller copies the text at once. The functions
// are meant for one thread at a time (the user-interface thread).

#include "platform/core/CString.h"

#include <cstdint>

class CMd5A {
public:
    // The digest state of one computation; it lives on the caller's stack.
    struct MD5_CTX {
        uint32_t state[4];  // A, B, C, D
        uint32_t count[2];  // number of bits fed in, modulo 2^64, low word first
        unsigned char buffer[64];
    };

    CMd5A() = default;
    // Copying copies nothing (there is nothing to copy).
    CMd5A(const CMd5A&) {}
    CMd5A& operator=(const CMd5A&) { return *this; }
    virtual ~CMd5A();

    // MD5 of the bytes of the NUL-terminated text (a null text counts as empty).
    char* MDString(const char* text);
    // MD5 of the file's content, read in 1024-byte chunks; "" when the file cannot be opened.
    CString MDFile(CString path);
    // HMAC-MD5 of the NUL-terminated text under the NUL-terminated key (null counts as empty);
    // a key longer than 64 bytes is replaced by its digest.
    char* hmac_md5(const char* text, const char* key);

private:
    void MD5Init(MD5_CTX* context);
    void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen);
    void MD5Final(unsigned char digest[16], MD5_CTX* context);
    void MD5Transform(uint32_t state[4], const unsigned char block[64]);
    void Encode(unsigned char* output, const uint32_t* input, unsigned int len);
    void Decode(uint32_t* output, const unsigned char* input, unsigned int len);
    void MD5_memcpy(unsigned char* output, const unsigned char* input, unsigned int len);
    void MD5_memset(unsigned char* output, int value, unsigned int len);
};
