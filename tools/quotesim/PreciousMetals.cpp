#include "tools/quotesim/PreciousMetals.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace quotesim {
namespace {

constexpr uint16_t kMetalsLogin = 3800;
constexpr uint16_t kMetalsTime = 2000;
constexpr uint16_t kMetalsCodeList = 2003;

}  // namespace

std::vector<GjsContract> DefaultGjsContracts() {
    // The spot contracts of market 4 are those the terminal knows by their letter codes
    // (395001 TJAGOO silver, 395002 TJNIOO nickel, 395003 TJPGOO palladium, 395004 TJWGOO
    // tungsten, 395005 TJCUOO copper): the code each record carries is that one.
    return {
        {4395001, "TJAGOO", "现货白银", 452.30f}, {4395002, "TJNIOO", "现货镍", 5.62f},
        {4395003, "TJPGOO", "现货钯金", 451.80f}, {4395004, "TJWGOO", "现货钨", 5.60f},
        {4395005, "TJCUOO", "现货铜", 210.50f},   {3400001, "CL", "美原油连续", 78.25f},
        {3400002, "GC", "美黄金连续", 2045.10f},  {3400003, "SI", "美白银连续", 23.15f},
    };
}

std::vector<GjsContract> RankingGjsContracts() {
    std::vector<GjsContract> list = DefaultGjsContracts();
    // Monthly contracts of the two ranked markets: market 3 crude oil, market 4 COMEX metals.
    static const char* const kMonths[] = {"01", "02", "03", "04", "05", "06",
                                          "07", "08", "09", "10", "11", "12"};
    for (int i = 0; i < 24; ++i) {
        const std::string month = std::string(i < 12 ? "25" : "26") + kMonths[i % 12];
        list.push_back({3400100 + i, "CL" + month, "美原油" + month, 76.0f + 0.35f * static_cast<float>(i)});
    }
    for (int i = 0; i < 12; ++i) {
        const std::string month = std::string("25") + kMonths[i];
        list.push_back({4400100 + i, "GC" + month, "美黄金" + month, 2030.0f + 4.5f * static_cast<float>(i)});
        list.push_back({4400200 + i, "SI" + month, "美白银" + month, 22.8f + 0.07f * static_cast<float>(i)});
    }
    return list;
}

std::vector<std::string> GjsCodeListBodies(const std::vector<GjsContract>& contracts, uint16_t perFrame) {
    std::vector<std::string> bodies;
    if (perFrame == 0) perFrame = 1;
    const uint16_t total = static_cast<uint16_t>(contracts.size());
    size_t first = 0;
    do {
        const size_t count = std::min<size_t>(perFrame, contracts.size() - first);
        BodyWriter w(ByteOrder::Little);
        w.U16(total).U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(count)).U8(0);
        for (size_t i = first; i < first + count; ++i) {
            const GjsContract& c = contracts[i];
            w.I32(c.id).FixedText(c.code, 12).FixedText(c.name, 16).F32(c.prevClose);
        }
        bodies.push_back(w.Take());
        first += count;
    } while (first < contracts.size());
    return bodies;
}

std::string GjsLoginReplyBody(bool refused, std::string_view notice) {
    return BodyWriter(ByteOrder::Little).U8(refused ? 1 : 0).FixedText("", 512).FixedText(notice, 256).Take();
}

void InstallPreciousMetalsSession(FrameServer& server, PreciousMetalsOptions options, const Market* market) {
    if (options.contracts.empty()) options.contracts = RankingGjsContracts();
    auto shared = std::make_shared<const PreciousMetalsOptions>(std::move(options));

    server.OnMessage(kMetalsLogin, [shared](Session& s, const Frame& request) {
        // The request is big-endian (its own byte order); its texts are plain bytes.
        BodyReader r(request.body, ByteOrder::Big);
        std::string user;
        std::string password;
        const bool wellFormed = r.FixedText(32, user) && r.FixedText(64, password);
        bool refused = !wellFormed || s.TakeFault(FaultKind::Refuse, kMetalsLogin);
        if (!shared->user.empty() && (user != shared->user || password != shared->password)) refused = true;
        s.Reply(request, GjsLoginReplyBody(refused, refused ? shared->refusal : shared->notice));
    });

    server.OnMessage(kMetalsCodeList, [shared](Session& s, const Frame& request) {
        for (const std::string& body : GjsCodeListBodies(shared->contracts, shared->codeListFrameRecords))
            s.Send(kMetalsCodeList, request.head.dataId, body);
    });

    server.OnMessage(kMetalsTime, [shared, market](Session& s, const Frame& request) {
        uint32_t now = shared->serverSeconds;
        if (now == 0 && market) {
            std::lock_guard<std::mutex> lock(market->Mutex());
            now = market->ClockSeconds();
        }
        if (now == 0) now = 8 * 3600;
        s.Reply(request, BodyWriter(ByteOrder::Little).U32(now).U32(shared->dayStartSeconds).U32(0).Take());
    });
}

}  // namespace quotesim
