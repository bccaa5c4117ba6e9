/*
 * Zeroes a string's characters in place before emptying it.
 */
#include "platform/core/WipeString.h"

namespace platform {

void WipeString(CString& text) {
    const int n = text.GetLength();
    if (n == 0) return;
    volatile char* p = text.GetBuffer(n);
    for (int i = 0; i < n; ++i) p[i] = '\0';
    // Length 0 drops the n zeroed characters.
    text.ReleaseBuffer(0);
}

}  // namespace platform
