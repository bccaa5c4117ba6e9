#pragma once
// Misbehaviour of the frame servers, given as data.
//
// A rule names what goes wrong, for which message type (or any) and how many times. Rules
// about requests act when a request of that type arrives; rules about replies act on every
// frame the server sends with that type. Tests write rules as structs or as text lines:
//
//   split 3               every reply goes out in pieces of 3 bytes, with a pause between
//   split 3 pause=20      ... and 20 ms pauses (default 5)
//   delay 200 type=1800   wait 200 ms before handling a 1800 request
//   drop type=2002        close the connection, without answering, when a 2002 arrives
//   ignore type=2000      read a 2000 request and never answer it
//   garbage 64            answer with 64 bytes that are no frame instead of the reply
//   oversize 106497       answer with a header announcing that many body bytes
//   truncate 30           send the first 30 bytes of the reply, then close
//   close type=1800       close the connection after the reply
//   refuse type=1800      the handler of 1800 answers with a refusal (it asks TakeFault)
//   nodata 600000 type=2012  the handler answers that it holds no data for stock 600000 (0 or no
//                         number: for any stock; it asks TakeFaultFor)
//   ... times=2           the rule acts twice, then is spent (default: always)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quotesim {

enum class FaultKind {
    SplitReplies,
    DelayRequest,
    DropOnRequest,
    IgnoreRequest,
    GarbageReply,
    OversizedReply,
    TruncateReply,
    CloseAfterReply,
    Refuse,
    NoData,
};

struct FaultRule {
    FaultKind kind = FaultKind::SplitReplies;
    int type = -1;         // message type, -1: any
    uint32_t param = 0;    // bytes, milliseconds or a stock id, by kind (0: the kind's default)
    int times = -1;        // how many times it acts, -1: always
    uint32_t pauseMs = 0;  // split: pause between pieces (0: 5 ms)
};

// Parses one text line as above; nothing when it is not understood.
std::optional<FaultRule> ParseFaultRule(std::string_view text);
std::string DescribeFaultRule(const FaultRule& rule);

}  // namespace quotesim
