#pragma once
// The field-value request of the quote server (type 2003), a standing request of the
// subscription table: request u32 stock id, u16 n, n x i16 field ids; reply u32 stock id,
// u16 n, n x f32 in the order asked (big-endian). Fields: 0 previous close, 1 open, 2 last,
// 3 high, 4 low, 5 volume, 6 amount, 62 change, 63 change in percent, and -3/-4/-5 the numbers
// of rising, falling and unchanged stocks of the stock's exchange; any other id, and every id
// of an unknown stock, is 0. A request shorter than its head is not answered; ids beyond the
// bytes held or beyond kMaxFields are left out (the reply's count says how many came).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quotesim {

class FrameServer;
class Market;

constexpr uint16_t kFieldValueType = 2003;
constexpr size_t kMaxFieldValueFields = 256;

// The value of one field of a stock (0 when the stock or the field is unknown).
float FieldValue(const Market& market, uint32_t stockId, int16_t field);
// The reply body of a request body, or nothing for a request shorter than its head.
std::optional<std::string> FieldValuesReply(const Market& market, const std::string& requestBody);
// Answers 2003 on the server and keeps it as a standing request.
void InstallFieldValues(FrameServer& server, Market& market);

}  // namespace quotesim
