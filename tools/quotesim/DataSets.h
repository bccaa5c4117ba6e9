#pragma once
// The data sets of the general data viewer (type 2160), a standing request: tables of the
// market's stocks named by an id, answered again after every market step.
//
// Request: the data set's id in a 36-byte GBK field (zero-padded). Reply, big-endian: the id as
// asked (36 bytes), u8 status (0 the set follows, 1 no set of that id: nothing follows), the
// title (32 bytes GBK), u8 column count, per column its title (16 bytes GBK), u8 kind (0 text,
// 1 price, 2 signed percentage, 3 number) and u8 decimals; u16 row count, then per row the i32
// stock id and its cells in column order: a text cell 16 bytes of GBK, every other cell an f32
// (0 where the stock has no such figure). A request shorter than the id field is not answered.
//
// "ID_23248938" is the stocks' key figures: the market's A shares with a share capital, largest
// total market value first (at most kStockInfoRows), with price, change, market values, shares,
// earnings and net assets per share, price-earnings ratio, turnover and industry. Every figure
// is the one the quote table shows for the stock (SnapshotValue) or that the finance file gives
// (FinanceValue, TotalShares, TradableShares), so the tables agree.
//
// The stock-information pages the viewer's address names are served as well:
// "/sstock/ggcx/<six-digit code>.shtml" is a GBK page of the stock's name, code, price, change,
// shares and industry; an unknown code gets 404.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class HttpServer;
class Market;
struct SimStock;

constexpr uint16_t kDataSetType = 2160;
constexpr size_t kDataSetIdBytes = 36;
constexpr size_t kDataSetTitleBytes = 32;
constexpr size_t kDataSetColumnTitleBytes = 16;
constexpr size_t kDataSetTextBytes = 16;
constexpr const char* kStockInfoDataSet = "ID_23248938";
constexpr size_t kStockInfoRows = 100;

enum class DataSetKind : uint8_t { Text = 0, Price = 1, Percent = 2, Number = 3 };

struct DataSetColumn {
    std::string title;  // GBK
    DataSetKind kind;
    uint8_t decimals;
};

struct DataSetCell {
    float value = 0;
    std::string text;  // GBK, text columns
};

struct DataSetRow {
    uint32_t stockId = 0;
    std::vector<DataSetCell> cells;
};

struct DataSet {
    std::string title;  // GBK
    std::vector<DataSetColumn> columns;
    std::vector<DataSetRow> rows;
};

// The data set of an id as the market stands now; nothing for an unknown id.
std::optional<DataSet> MakeDataSet(const Market& market, const std::string& id);
// The reply body of a request body; nothing for a request shorter than the id field.
std::optional<std::string> DataSetReply(const Market& market, const std::string& requestBody);
// The industry block a stock belongs to (GBK), empty when none.
std::string IndustryOf(const Market& market, const SimStock& stock);
// Answers 2160 on the server and keeps it as a standing request.
void InstallDataSets(FrameServer& server, Market& market);
// Serves the stock-information pages.
void InstallStockInfoPages(HttpServer& server, Market& market);

}  // namespace quotesim
