#pragma once
// The field-value request of the quote server (type 2003), a standing request of the
// subscription table: request u32 stock id, u16 n, n x i16 field ids; reply u32 stock id,
// u16 n, then per id in the order asked its value as f32 (big-endian), except the name (id
// -1), which takes the 22-byte name field. Every id 0 to 199 is answered from the market: the
// prices, volume and amount as they stand, the ten order-book levels around the last price
// (ask 1 to 5: 18/19 ... 26/27, bid 1 to 5: 8/9 ... 16/17), the last trade's volume (48) and
// the snapshot's values for the rest; -3/-4/-5 are the numbers of rising, falling and
// unchanged stocks of the stock's exchange; a request of 34 ids 131 gets the fund statistics of
// FundFlow.h. Any other id, and every id of an unknown stock, is
// 0 (an empty name). A request shorter than its head is not answered; ids beyond the bytes
// held or beyond kMaxFields are left out (the reply's count says how many came).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quotesim {

class FrameServer;
class Market;

constexpr uint16_t kFieldValueType = 2003;
constexpr size_t kMaxFieldValueFields = 256;
constexpr int16_t kNameField = -1;
constexpr size_t kNameFieldBytes = 22;

// The value of one field of a stock (0 when the stock or the field is unknown).
float FieldValue(const Market& market, uint32_t stockId, int16_t field);
// The reply body of a request body, or nothing for a request shorter than its head.
std::optional<std::string> FieldValuesReply(const Market& market, const std::string& requestBody);
// Answers 2003 on the server and keeps it as a standing request.
void InstallFieldValues(FrameServer& server, Market& market);

}  // namespace quotesim
