#pragma once
// Inflation of the compressed reply bodies of the quote and precious-metals sessions. The
// bodies themselves are read through platform::ByteReader.

#include "src/datalink/DataHead.h"

#include "platform/core/WinDef.h"

#include <cstddef>

namespace datalink {

// Inflates a zlib body of `length` bytes that announces `orgLength` inflated bytes into the
// inflation buffer of the calling thread, which is kept and grows as needed: 20 bytes of room
// for a header, then the body. Returns the buffer, or null (with a debug trace) when orgLength
// exceeds a slot's buffer (0x1A000), the stream does not inflate, or it inflates to another
// length than announced.
char* InflateBody(const char* body, DWORD length, DWORD orgLength);

// A compressed frame made plain: inflates the body that follows the header head describes, then
// makes head describe the inflated body (its length, not compressed) and writes it with encode
// in front of the body. Returns the inflated frame, or null when InflateBody failed.
char* InflateFrame(tagDataHead& head, const char* body, void (*encode)(char* to, const tagDataHead& head));

}  // namespace datalink
