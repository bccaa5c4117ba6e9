// The commodity ranking of the precious-metals server (2004/804) as the ranking list reads it:
// an accepted reply holds every record it gives inside the body, and a record's texts are
// whole characters of at most their field's width.
//
// Input: the reply body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/pricegrid/RankData.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

// Whether text is whole GBK characters (every lead byte has its trail byte).
bool WholeCharacters(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x81 && byte <= 0xFE && ++i >= text.size()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = pricegrid::DecodeRankReply(reinterpret_cast<const char*>(data), size);
    if (!reply) return 0;
    fuzz::Require(pricegrid::kRankReplyHeadSize + reply->records.size() * pricegrid::kRankRecordSize <= size,
                  "the records lie inside the body");
    for (const pricegrid::RankRecord& record : reply->records) {
        fuzz::Require(record.code.size() <= pricegrid::kRankCodeWidth && WholeCharacters(record.code),
                      "a code is whole characters inside its field");
        fuzz::Require(record.name.size() <= pricegrid::kRankNameWidth && WholeCharacters(record.name),
                      "a name is whole characters inside its field");
        for (int field = 0; field <= pricegrid::kRankLastFloatField + 1; ++field) (void)record.Field(field);
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const std::vector<quotesim::GjsContract> contracts = quotesim::RankingGjsContracts();
    std::vector<std::string> seeds;
    for (uint16_t market3or4 : {3, 4}) {
        pricegrid::RankRequest request;
        request.market = market3or4;
        request.first = 0;
        request.count = 20;
        request.sortField = 11;
        if (const auto reply =
                quotesim::RankingReply(contracts, market, pricegrid::EncodeRankRequest(request)))
            seeds.push_back(*reply);
    }
    pricegrid::RankRequest tail{4, 5, 3, 1, 1};
    if (const auto reply = quotesim::RankingReply(contracts, market, pricegrid::EncodeRankRequest(tail)))
        seeds.push_back(reply->substr(0, reply->size() - 100));  // the last record cut short
    return seeds;
}
