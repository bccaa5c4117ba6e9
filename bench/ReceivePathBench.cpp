// The quote session's receive path: bytes as reads deliver them (8192 at a time) are cut into
// frames in the socket's buffer, compressed bodies are inflated, and each reply is looked up
// among 64 registered slots and copied into its slot. Frames per second for 100-byte and
// 8-KB replies, plain and compressed, beside a plain memcpy of the same frame bytes (the
// physical bound of a path that must copy every byte at least once).

#include "src/appstate/PacketCodec.h"
#include "src/datalink/DataSocket.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSlots = 64;
constexpr size_t kStreamFrames = 512;
constexpr WORD kReplyType = 2004;

// A reply body that looks like quote data: records of a few slowly changing 32-bit numbers.
std::string ReplyBody(size_t size, uint32_t seed) {
    std::string body(size, '\0');
    uint32_t value = seed * 2654435761u;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        value = value * 1103515245u + 12345u;
        const uint32_t field = 100000 + (value >> 20);  // prices and volumes of similar size
        g_MyInt2Buf(&body[i], &field, 4);
    }
    return body;
}

std::string Frame(DWORD dataId, const std::string& body, bool compressed) {
    tagDataHead head;
    g_MyInitHead(&head);
    head.dwDataID = dataId;
    head.wType = kReplyType;
    std::string payload = body;
    if (compressed) {
        uLongf size = compressBound(static_cast<uLong>(body.size()));
        payload.assign(size, '\0');
        compress(reinterpret_cast<Bytef*>(payload.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                 static_cast<uLong>(body.size()));
        payload.resize(size);
        head.wCompress = 1;
        head.dwOrgLength = static_cast<DWORD>(body.size());
    }
    head.dwLength = static_cast<DWORD>(payload.size());
    std::string frame(datalink::kHeadSize, '\0');
    g_MyHead2Buf(frame.data(), &head);
    return frame + payload;
}

// A quote session with registered slots and a stream of replies to them.
struct Rig {
    Rig(size_t replySize, bool compressed) {
        socket.Create();  // a handle, so that slots can be registered; never connected
        for (int i = 0; i < kSlots; ++i) {
            auto* slot = new CCommData;
            slot->SetHead(static_cast<DWORD>(1000 + i), kReplyType);
            socket.AddCommData(slot);
        }
        for (size_t f = 0; f < kStreamFrames; ++f) {
            const std::string body = ReplyBody(replySize, static_cast<uint32_t>(f));
            stream += Frame(static_cast<DWORD>(1000 + f % kSlots), body, compressed);
            replyBytes += body.size();
        }
    }

    // Feeds the stream as reads of at most 8192 bytes.
    void FeedAll() {
        for (size_t at = 0; at < stream.size(); at += CClientSocket::kMaxRead) {
            const size_t n = std::min<size_t>(CClientSocket::kMaxRead, stream.size() - at);
            socket.FeedReceived(stream.data() + at, static_cast<int>(n));
        }
    }

    CDataSocket socket;
    std::string stream;
    size_t replyBytes = 0;
};

void BM_ReceivePath(benchmark::State& state) {
    const auto replySize = static_cast<size_t>(state.range(0));
    const bool compressed = state.range(1) != 0;
    Rig rig(replySize, compressed);
    const DWORD before = rig.socket.m_nRecvPacks;
    for (auto _ : state) rig.FeedAll();
    if (rig.socket.m_nRecvPacks - before != state.iterations() * kStreamFrames)
        state.SkipWithError("frames lost");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStreamFrames));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rig.replyBytes));
    state.counters["wire_bytes_per_frame"] = static_cast<double>(rig.stream.size()) / kStreamFrames;
}

// The same frames, copied once with memcpy in 8192-byte pieces.
void BM_MemcpyBound(benchmark::State& state) {
    const auto replySize = static_cast<size_t>(state.range(0));
    std::string stream;
    for (size_t f = 0; f < kStreamFrames; ++f)
        stream += Frame(1000, ReplyBody(replySize, static_cast<uint32_t>(f)), false);
    std::vector<char> target(stream.size());
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += CClientSocket::kMaxRead) {
            const size_t n = std::min<size_t>(CClientSocket::kMaxRead, stream.size() - at);
            std::memcpy(target.data() + at, stream.data() + at, n);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStreamFrames));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamFrames * replySize));
}

}  // namespace

BENCHMARK(BM_ReceivePath)
    ->ArgNames({"reply_bytes", "compressed"})
    ->Args({100, 0})
    ->Args({8192, 0})
    ->Args({100, 1})
    ->Args({8192, 1});
BENCHMARK(BM_MemcpyBound)->ArgName("reply_bytes")->Arg(100)->Arg(8192);

BENCHMARK_MAIN();
