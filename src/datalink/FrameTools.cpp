#include "src/datalink/FrameTools.h"

#include "src/datalink/DataHead.h"

#include "outside/utilset/Utilset.h"
#include "platform/core/Process.h"

#include <cstring>
#include <vector>

namespace datalink {

char* InflateBody(const char* body, DWORD length, DWORD orgLength) {
    if (orgLength > static_cast<DWORD>(kPacketBufferSize)) {
        OutputDebugString("datalink: compressed reply announcing more than a slot holds dropped");
        return nullptr;
    }
    // One buffer per thread, kept for the life of the thread; it only grows.
    thread_local std::vector<char> buffer;
    const size_t needed = static_cast<size_t>(orgLength) + kHeadSize;
    if (buffer.size() < needed) buffer.resize(needed);
    ULONG produced = orgLength;
    if (!myZipUnCompress(reinterpret_cast<unsigned char*>(buffer.data() + kHeadSize), &produced,
                         reinterpret_cast<const unsigned char*>(body), length) ||
        produced != orgLength) {
        OutputDebugString("datalink: compressed reply that does not inflate to its announced length dropped");
        return nullptr;
    }
    return buffer.data();
}

size_t FieldTextLength(const char* field, size_t width) {
    if (!field) return 0;
    const void* zero = std::memchr(field, 0, width);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : width;
}

size_t CutOnCharBoundary(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    // Walk characters from the start: a lead byte (0x81-0xFE) takes the next byte with it.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < limit) {
        const size_t step = (p[i] >= 0x81 && p[i] <= 0xFE) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

size_t CopyFieldText(char* dst, size_t dstSize, const char* field, size_t width) {
    if (!dst || dstSize == 0) return 0;
    const size_t length = CutOnCharBoundary(field, FieldTextLength(field, width), dstSize - 1);
    if (length > 0) std::memcpy(dst, field, length);
    dst[length] = '\0';
    return length;
}

}  // namespace datalink
