#pragma once
// The company-information (F10) files of the data server: for every share of the two stock
// exchanges an index "f10-web/history/<shase|sznse>/base/<code>.f10" and its texts ".txt"
// (the layout the terminal's text page reads: 16-byte head with the record count at byte 10,
// then 256-byte records with the title at 11, the text's offset at 155 and its length, with one
// closing byte, at 159). The figures, the industry and the region are those of the company's
// record (Company.h): what the block files and the finance file say of the stock; its changes of
// capital and its distributions (股本结构, 分红扩股) are its ex-rights events (PeriodBars.h). The
// texts are written before the trade date's trading: every date they give lies before it, and the
// price they give is the last close.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quotesim {

class DataServer;
class Market;
struct SimPlacement;
struct SimStock;

// The time every file of the company information carries.
constexpr int32_t kF10FileTime = 1700000000;

// The categories of one stock: (title, text), GBK; its place in the blocks given, or looked up
// in the market's.
std::vector<std::pair<std::string, std::string>> F10Categories(const SimStock& stock,
                                                               const SimPlacement& place);
std::vector<std::pair<std::string, std::string>> F10Categories(const Market& market, const SimStock& stock);
// The index and text file of those categories.
std::pair<std::string, std::string> BuildF10Files(
    const std::vector<std::pair<std::string, std::string>>& categories);
// The server path of a stock's index (".f10") or texts (".txt").
std::string F10ServerPath(const SimStock& stock, const char* extension);
// Stores both files of every share (not the indices) on the data server.
void InstallF10Texts(DataServer& data, const Market& market);

}  // namespace quotesim
