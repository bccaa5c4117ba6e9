// The quote snapshot (2004) as the quote table reads it, and its request as the loopback server
// reads it: an accepted reply holds its rows inside the body, at most the rows a page takes,
// each with a value for every column; what is accepted encodes again to a body that reads back
// the same.
//
// Input: byte 0 bit 0 chooses the request (set) or the reply, the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/pricegrid/QuoteSnapshot.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

using namespace pricegrid;

bool SameFloat(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void Reply(const char* body, size_t length) {
    QuoteSnapshotReply reply;
    if (!QuoteSnapshotReply::Read(body, length, reply)) return;
    fuzz::Require(reply.lines.size() <= static_cast<size_t>(kMaxReplyRows), "a page holds at most its rows");
    for (const QuoteSnapshotRow& line : reply.lines)
        fuzz::Require(line.values.size() == static_cast<size_t>(reply.columnCount), "a row has every column");
    const size_t group = reply.kind == kSystemGroupKind ? 4 : kGroupNameBytes;
    fuzz::Require(
        2 + group + 14 + reply.lines.size() * (4 + 4 * static_cast<size_t>(reply.columnCount)) <= length,
        "the rows lie inside the body");

    const std::string again = reply.Bytes();
    QuoteSnapshotReply back;
    fuzz::Require(QuoteSnapshotReply::Read(again.data(), again.size(), back), "an encoded reply reads back");
    fuzz::Require(back.kind == reply.kind && back.groupId == reply.groupId &&
                      back.groupName == reply.groupName && back.sortField == reply.sortField &&
                      back.direction == reply.direction && back.rows == reply.rows &&
                      back.firstRow == reply.firstRow && back.columnCount == reply.columnCount &&
                      back.total == reply.total && back.update == reply.update &&
                      back.lines.size() == reply.lines.size(),
                  "an encoded reply keeps its head");
    for (size_t i = 0; i < reply.lines.size(); ++i) {
        fuzz::Require(back.lines[i].stockId == reply.lines[i].stockId, "an encoded reply keeps its rows");
        for (size_t k = 0; k < reply.lines[i].values.size(); ++k)
            fuzz::Require(SameFloat(back.lines[i].values[k], reply.lines[i].values[k]),
                          "an encoded reply keeps its values");
    }
}

void Request(const char* body, size_t length) {
    QuoteSnapshotRequest request;
    if (!QuoteSnapshotRequest::Read(body, length, request)) return;
    fuzz::Require(request.ids.size() <= static_cast<size_t>(kMaxListIds), "a list carries at most its ids");
    fuzz::Require(request.Size() <= length, "an accepted request lies inside the body");
    std::vector<char> buffer(request.Size());
    fuzz::Require(request.Write(buffer.data(), buffer.size()) == static_cast<int>(buffer.size()),
                  "a request fits the bytes it says it takes");
    fuzz::Require(request.Write(buffer.data(), buffer.size() - 1) == -1,
                  "a request refuses a buffer one byte short");
    QuoteSnapshotRequest back;
    fuzz::Require(QuoteSnapshotRequest::Read(buffer.data(), buffer.size(), back),
                  "an encoded request reads back");
    fuzz::Require(back.formulaSort == request.formulaSort && back.kind == request.kind &&
                      back.groupId == request.groupId && back.groupName == request.groupName &&
                      back.ids == request.ids && back.sortField == request.sortField &&
                      back.direction == request.direction && back.rows == request.rows &&
                      back.firstRow == request.firstRow && back.fieldIds == request.fieldIds,
                  "an encoded request keeps its fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* body = reinterpret_cast<const char*>(data + 1);
    if (data[0] & 1)
        Request(body, size - 1);
    else
        Reply(body, size - 1);
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const auto answer = quotesim::MakeSnapshotAnswer();
    std::vector<QuoteSnapshotRequest> requests;
    QuoteSnapshotRequest all;
    all.kind = kSystemGroupKind;
    all.groupId = 0x0001;
    all.sortField = 7;
    all.direction = 1;
    all.rows = 20;
    all.fieldIds = {1, 2, 3, 7, 63, 150};
    requests.push_back(all);
    QuoteSnapshotRequest list = all;
    list.kind = kExplicitListKind;
    list.groupName = MakeGroupName("自选股");
    list.ids = {600000, 600036, 1000001, 1};
    list.sortField = kFormulaSort;
    requests.push_back(list);
    QuoteSnapshotRequest formula;
    formula.formulaSort = true;
    formula.sortField = kFormulaSort;
    formula.rows = 10;
    formula.fieldIds = {1};
    requests.push_back(formula);
    QuoteSnapshotRequest block = all;
    block.kind = kNamedBlockKind;
    block.groupName = MakeGroupName("银行");
    requests.push_back(block);

    std::vector<std::string> seeds;
    for (const QuoteSnapshotRequest& request : requests) {
        seeds.push_back("\x01" + request.Bytes());
        if (const auto reply = answer(market, request.Bytes()))
            seeds.push_back(std::string(1, '\0') + *reply);
    }
    return seeds;
}
