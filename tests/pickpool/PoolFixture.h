#pragma once
// The stock pool's fixture: a child view (the pool windows read its fonts and quote session), a
// small stock table with shares, an index, a fund and industry and concept block indexes, the
// program folder's pool and filter files, and builders of pool files and 2118 replies.

#include "ChildViewFixture.h"

#include "src/pickpool/PoolStockFile.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CStock;

namespace pooltest {

// Stocks of the table.
constexpr int32_t kBank = 600036;          // 招商银行, industry 银行, concepts 金融改革 沪股通
constexpr int32_t kSteel = 600019;         // 宝钢股份, industry 钢铁
constexpr int32_t kMotor = 1000625;        // 长安汽车, industry 汽车
constexpr int32_t kUnknownStock = 600999;  // in no table
constexpr int32_t kIndex = 1;              // 上证指数
constexpr int32_t kFund = 510050;          // 50ETF
constexpr int32_t kBankBlock = 9393001;    // industry block 银行
constexpr int32_t kSteelBlock = 9393002;   // industry block 钢铁
constexpr int32_t kReformBlock = 9392001;  // concept block 金融改革
constexpr int32_t kNewEnergy = 9392002;    // concept block 新能源
constexpr int32_t kTradeDate = 20140310;

CStock* AddStock(int32_t id, const char* name, DWORD type);

// One record of the pool file.
PoolStockRecord Record(int32_t id, int32_t date, int32_t time = 93500, float longShort = 1.0f);
// The file bytes: header then records.
std::string PoolFileBytes(int32_t date, int32_t time, const std::vector<PoolStockRecord>& records);
// Writes the bytes as the local pool file.
void WritePoolFile(const std::string& bytes);
void RemovePoolFile();

// Big-endian bytes.
std::string Be(int64_t v, int width);
std::string BeF(float v);
// A 2118 reply page: selector byte 0, total, first, count, field count, then the rows.
struct ReplyRow {
    int32_t id;
    std::vector<float> values;
};
std::string ValuesReply(const std::vector<ReplyRow>& rows, int fields);

// Writes a block file of class/group with the ids.
void WriteBlock(const char* className, const char* groupName, const std::vector<int32_t>& ids);

class PoolFixture : public shelltest::ChildViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace pooltest
