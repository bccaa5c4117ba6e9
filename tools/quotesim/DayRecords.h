#pragma once
// The data server's day history ("GetHisDayByDate") of the simulated market, and its scripted
// broken answers.
//
// The day records agree with the quote server's day bars (type 2012) as traded: the same dates,
// prices with the ex-rights gaps, amounts and volumes; the previous close is the close of the
// bar before (the first bar's own open). Records are the 40-byte little-endian day records of
// the local day files.

#include <cstdint>
#include <string>

namespace quotesim {

class DataServer;
class HttpServer;
class Market;
struct SimStock;

// All day records of the stock, oldest first.
std::string TradedDayRecords(const SimStock& stock);
// Answers the day requests of every stock of the market with its records (made per request;
// stored records and scripted answers still come first). The market must outlive the server.
void InstallDayRecords(DataServer& data, Market& market);

enum class BrokenDayAnswer {
    ServerError,    // status 500
    ShortBody,      // fewer compressed bytes than announced
    NothingNew,     // compressed and raw size 0
    PartialRecord,  // raw size not a multiple of 40
    Oversized,      // sizes above 50,000,000
    SlowBody,       // the body in 64-byte pieces 200 ms apart
};
// Makes the day requests of one stock (stock field: market digit * 1000000 + code) answer so.
// ShortBody and SlowBody are faults of the transfer and hold for every request of the path.
void ScriptBrokenDayAnswer(DataServer& data, HttpServer& http, int stockField, BrokenDayAnswer kind,
                           const std::string& records);

}  // namespace quotesim
