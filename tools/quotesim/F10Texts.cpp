#include "tools/quotesim/F10Texts.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace quotesim {

namespace {

constexpr int32_t kFileTime = 1700000000;

void PutLe(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> F10Categories(const SimStock& s) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", static_cast<double>(s.prevClose));
    const std::string who = s.name + "(" + s.codeText + ")";
    const std::string exchange = s.market == Exchange::Shanghai ? "上海证券交易所" : "深圳证券交易所";
    return {
        {"最新提示",
         who + "最新提示\r\n\r\n昨收盘: " + price + " 元\r\n本页内容由模拟服务器生成, 仅供测试。"},
        {"公司概况", who + "公司概况\r\n\r\n上市地点: " + exchange + "\r\n证券代码: " + s.codeText +
                         "\r\n证券简称: " + s.name},
        {"财务分析", who + "财务分析\r\n\r\n主要财务指标(模拟): 每股收益 0.50 元, 每股净资产 5.00 元。"},
        {"股东研究", who + "股东研究\r\n\r\n十大股东(模拟): 第一大股东持股 30.00%。"},
        {"分红扩股", who + "分红扩股\r\n\r\n分红方案(模拟): 10 派 1.00 元。"},
    };
}

std::pair<std::string, std::string> BuildF10Files(
    const std::vector<std::pair<std::string, std::string>>& categories) {
    std::string index(16, '\0');
    const auto count = static_cast<int16_t>(categories.size());
    index[10] = static_cast<char>(count & 0xFF);
    index[11] = static_cast<char>((count >> 8) & 0xFF);
    std::string text;
    for (const auto& [title, body] : categories) {
        std::string record(256, '\0');
        std::memcpy(record.data() + 11, title.data(), std::min<size_t>(title.size(), 143));
        PutLe(record, 155, static_cast<int32_t>(text.size()));
        PutLe(record, 159, static_cast<int32_t>(body.size() + 1));
        index += record;
        text += body;
        text += '\0';
    }
    return {index, text};
}

std::string F10ServerPath(const SimStock& stock, const char* extension) {
    const char* folder = stock.market == Exchange::Shanghai ? "shase" : "sznse";
    std::string path = "f10-web/history/";
    path += folder;
    path += "/base/";
    path += stock.codeText;
    path += extension;
    return path;
}

void InstallF10Texts(DataServer& data, const Market& market) {
    std::vector<SimStock> stocks;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        stocks = market.Stocks();
    }
    for (const SimStock& stock : stocks) {
        if (stock.isIndex || stock.market == Exchange::Sector) continue;
        const auto [index, text] = BuildF10Files(F10Categories(stock));
        data.SetFile(F10ServerPath(stock, ".f10"), index, kFileTime);
        data.SetFile(F10ServerPath(stock, ".txt"), text, kFileTime);
    }
}

}  // namespace quotesim
