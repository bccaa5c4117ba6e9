/*
 * Turns a compressed reply into a plain frame in a buffer of the calling thread, which the next
 * inflation on that thread overwrites.
 */
#include "src/datalink/FrameTools.h"

#include "src/datalink/DataHead.h"

#include "outside/utilset/Utilset.h"
#include "platform/core/Process.h"

#include <vector>

namespace datalink {

char* InflateBody(const char* body, DWORD length, DWORD orgLength) {
    // Checked before the buffer grows, so an announced length cannot demand more memory than a
    // slot holds.
    if (orgLength > static_cast<DWORD>(kPacketBufferSize)) {
        OutputDebugString("datalink: compressed reply announcing more than a slot holds dropped");
        return nullptr;
    }
    // One buffer per thread, kept for the life of the thread; it only grows.
    thread_local std::vector<char> buffer;
    const size_t needed = static_cast<size_t>(orgLength) + kHeadSize;
    if (buffer.size() < needed) buffer.resize(needed);
    // Goes in as the room available and comes back as the bytes written.
    ULONG produced = orgLength;
    if (!myZipUnCompress(reinterpret_cast<unsigned char*>(buffer.data() + kHeadSize), &produced,
                         reinterpret_cast<const unsigned char*>(body), length) ||
        produced != orgLength) {
        OutputDebugString("datalink: compressed reply that does not inflate to its announced length dropped");
        return nullptr;
    }
    return buffer.data();
}

char* InflateFrame(tagDataHead& head, const char* body, void (*encode)(char* to, const tagDataHead& head)) {
    char* inflated = InflateBody(body, head.dwLength, head.dwOrgLength);
    if (!inflated) return nullptr;
    // The length is taken over before dwOrgLength is cleared, and head stays unchanged when
    // inflation fails.
    head.dwLength = head.dwOrgLength;
    head.wCompress = 0;
    head.dwOrgLength = 0;
    encode(inflated, head);
    return inflated;
}

}  // namespace datalink
