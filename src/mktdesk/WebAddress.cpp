/*
 * Accepts a C string as a web address by its scheme, the character where the host starts and the
 * bytes it holds.
 */
#include "src/mktdesk/WebAddress.h"

#include <cstring>

#include <strings.h>

namespace mktdesk {

bool IsWebAddress(const char* text, size_t maxLength) {
    if (!text) return false;
    // Counting stops one byte past the limit: a text of exactly maxLength passes, a longer one is
    // refused unread.
    const size_t length = strnlen(text, maxLength + 1);
    if (length > maxLength) return false;
    size_t host = 0;
    if (strncasecmp(text, "https://", 8) == 0)
        host = 8;
    else if (strncasecmp(text, "http://", 7) == 0)
        host = 7;
    else
        return false;
    if (length == host || text[host] == '/') return false;
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F) return false;
    return true;
}

}  // namespace mktdesk
