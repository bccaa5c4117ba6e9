#pragma once
// Overwriting a typed secret (a password, a key) before its buffer goes back to the heap: the
// bytes are cleared through a volatile pointer, so the compiler cannot drop the stores as
// dead, and the text is left empty.

#include "platform/core/CString.h"

namespace platform {

void WipeString(CString& text);

}  // namespace platform
