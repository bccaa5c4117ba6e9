#pragma once
// Helpers of the sessions' reply readers: inflating compressed bodies and copying text fields
// from outside bytes.

#include "platform/core/WinDef.h"

#include <cstddef>

namespace datalink {

// Inflates a zlib body of `length` bytes that announces `orgLength` inflated bytes into the
// inflation buffer of the calling thread, which is kept and grows as needed: 20 bytes of room
// for a header, then the body. Returns the buffer, or null (with a debug trace) when orgLength
// exceeds a slot's buffer (0x1A000), the stream does not inflate, or it inflates to another
// length than announced.
char* InflateBody(const char* body, DWORD length, DWORD orgLength);

// The length of the text in a field of `width` bytes: up to its first zero byte.
size_t FieldTextLength(const char* field, size_t width);

// How many of the first `length` bytes of GBK text to keep so that at most `limit` bytes
// remain and no double-byte character is cut in two.
size_t CutOnCharBoundary(const char* text, size_t length, size_t limit);

// Copies the text of a field of `width` bytes (up to its first zero byte) into dst, which
// holds dstSize bytes: cut on a character boundary to dstSize - 1 bytes and always terminated.
// Returns the number of text bytes copied.
size_t CopyFieldText(char* dst, size_t dstSize, const char* field, size_t width);

}  // namespace datalink
