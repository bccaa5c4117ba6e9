#pragma once
// The packet-body codec: fixed-width fields of quote-server request and reply bodies.
//
// Integers are 2 or 4 bytes, most significant byte first. Text fields are exactly `width`
// GBK bytes: written as the text padded with spaces (no NUL), read up to the first NUL or
// the field's end. Every function returns the width it was given, so callers advance their
// buffer position by the return value.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

// Reads a big-endian integer at `field` into `value`: a 32-bit value for width 4, a 16-bit
// value for any other width (2 bytes are read). Returns `width`.
LONG g_MyBuf2Int(void* value, const char* field, int width);

// Writes `value` at `field` big-endian: the 32-bit value as 4 bytes for width 4, the 16-bit
// value as 2 bytes for any other width. Returns `width`.
LONG g_MyInt2Buf(char* field, const void* value, int width);

// Decodes a text field of `width` bytes into `text`. Spaces and apostrophes are dropped; a
// GBK character is kept whole (its trail byte may be an ASCII-range byte, 0x40-0x7E); a lead
// byte with no trail byte before the field's end, a NUL or a control byte is dropped.
// Returns `width`.
LONG g_MyBuf2String(CString& text, const char* field, int width);
CString g_MyBuf2String(const char* field, int width);

// Copies the first min(length, width) bytes of `text` to `field` and pads the rest of the
// field with spaces; a two-byte character that would be cut by the field's end is left out.
// Writes no NUL. Returns `width`.
LONG g_MyString2Buf(char* field, const CString& text, int width);

namespace appstate {

// The decoding of g_MyBuf2String into a caller's buffer of at least `width` bytes (no NUL
// is added). Returns the number of bytes written.
int DecodeTextField(const char* field, int width, char* out);

}  // namespace appstate
