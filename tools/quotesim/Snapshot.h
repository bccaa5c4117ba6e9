#pragma once
// The quote snapshot request of the quote server (type 2004), a standing request: one page of
// a stock list, sorted by the server, one value per requested field for every row.
//
// Group part: kind 1 and a type mask (the stocks of the market whose code classes meet the
// mask, classified as the terminal's stock table does), kind 256 with the 36 name bytes and an
// explicit id list, or the formula sort's four zero bytes (answered with total 0 and no rows).
// Kind 16 names a block of NamedBlocks by its name.
//
// A kind-1 list and a kind-256 list with a server sort field are sorted by that field (ties
// by stock id) in the request's direction and paged from the first row; a kind-256 list with
// sort field -100 is answered as sent (the page-only list of a local sort). The reply echoes
// the group part, sort, direction, rows, first row and field count, and carries the list's
// total.
//
// After every market step the page is answered again as an update (flag 1) holding only the
// rows whose values changed; no frame when nothing changed.

#include "tools/quotesim/Subscriptions.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

struct PackageEntry;
class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kSnapshotType = 2004;

// The type bits of a code, as the terminal's stock table gives them (0 Shanghai, 1 Shenzhen).
uint32_t SnapshotTypeBits(const SimStock& stock);
// The bits of the share kinds the indices and blocks count.
constexpr uint32_t kShanghaiA = 0x2;
constexpr uint32_t kShanghaiB = 0x4;
constexpr uint32_t kShenzhenA = 0x2000;
constexpr uint32_t kShenzhenB = 0x4000;
constexpr uint32_t kSmallAndMedium = 0x400000;
constexpr uint32_t kGrowth = 0x1000000;
// The value of a field id 0-199 for a stock, the one definition both the snapshot and the
// field-value replies use: the prices, volume and amount as the market holds them, the time of
// the last trade (field 7, hhmmss), the order
// book around the last price, fields derived from them (inner and outer volume, volume ratio,
// order imbalance, five-minute rise, turnover, price-earnings ratio over the company's trailing
// earnings (Company.h), the stock pool's long/short state and pattern stage, the day's fund flow
// of fields 140 to 145 (FundFlow.h)), the company's finance figures (90 to 113), and a fixed
// value for every other id.
float SnapshotValue(const SimStock& stock, int16_t field);
// A field as the market answers it: a sector index's turnover (71) and price-earnings ratio (70)
// are its members' taken together (their day's shares over their tradable shares, their market
// value over their earnings); every other field as SnapshotValue.
class Market;
float MarketValue(const Market& market, const SimStock& stock, int16_t field);
// An order-book value (ids 8 to 47) of the stock at a last price and a day's volume (in the
// wire unit): what the snapshot and the field values give live, and what the replay's snapshots
// of the day give at their times.
float BookLevel(const SimStock& stock, float last, double wireVolume, int16_t field);
// A named block: the shares of one industry, region or concept index. Each A share of the
// market is in one block of 行业 (the one its name ends with, when the market has it) and one
// of 地区 (a region of its exchange), every third one also in one of 概念.
struct NamedBlock {
    std::string className;  // GBK: 行业, 地区 or 概念
    std::string name;       // GBK: the name of its sector index
    std::vector<uint32_t> ids;
    uint32_t indexId = 0;  // the sector index
};
std::vector<NamedBlock> NamedBlocks(const Market& market);
// The constituents of each concept index, the blocks of the class 概念指数: its concept's
// shares, the largest by total shares first, named as the index. A block is asked for by its
// name alone, so the index and its concept list the same shares.
std::vector<NamedBlock> ConceptIndexBlocks(const Market& market);
// The market's industry indices (the class the terminal lists as Talmere行业指数).
std::vector<uint32_t> IndustryIndexIds(const Market& market);
// The block files of the market in the base-data package: group/<class>/<name>.blk of every
// named block, of every concept index's constituents (group/概念指数/<name>.blk), of the style
// and index-board blocks (StyleBlocks.h), and group/Talmere指数/Talmere行业指数.blk of the
// industry indices, replacing entries of the same names (folders added as needed).
void AddBlockFiles(std::vector<PackageEntry>& package, const Market& market);
// The block file of a block as the terminal stores it: the 84-byte header ("myok", class and
// group names in 36-byte zero-padded fields, two zero words), then the ids, little-endian.
std::string BlockFileBytes(const NamedBlock& block);
// Writes <groupFolder>/<class>/<name>.blk for every block (names as UTF-8 file names);
// false when one could not be written.
bool WriteBlockFiles(const Market& market, const std::filesystem::path& groupFolder);

// An answer that remembers the last page it sent: the first call gives the full page, later
// calls the update of the rows that changed since.
Subscriptions::Answer MakeSnapshotAnswer();
// Answers 2004 on the server and keeps it as a standing request; also registers the cancel.
void InstallSnapshot(FrameServer& server, Market& market);

}  // namespace quotesim
