#include "outside/utilset/Utilset.h"

#include <zlib.h>

#include <climits>

bool myZipUnCompress(unsigned char* dest, ULONG* destLen, const unsigned char* source, ULONG sourceLen) {
    if (!dest || !destLen || !source || sourceLen == 0 || *destLen == 0) return false;

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = static_cast<uInt>(sourceLen);
    stream.next_out = dest;
    stream.avail_out = static_cast<uInt>(*destLen);
    if (inflateInit(&stream) != Z_OK) return false;
    // One call with the whole input and the whole buffer: Z_STREAM_END means the stream is
    // complete and fitted; Z_BUF_ERROR or Z_OK means it was cut short or needs more room.
    int rc = inflate(&stream, Z_FINISH);
    ULONG produced = static_cast<ULONG>(stream.total_out);
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) return false;
    *destLen = produced;
    return true;
}
