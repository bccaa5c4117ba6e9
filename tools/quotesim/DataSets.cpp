#include "tools/quotesim/DataSets.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace quotesim {

namespace {

constexpr uint32_t kAShareBits = 0x2 | 0x2000;

std::map<uint32_t, std::string> Industries(const Market& market) {
    std::map<uint32_t, std::string> out;
    for (const NamedBlock& block : NamedBlocks(market)) {
        if (block.className != "行业") continue;
        for (uint32_t id : block.ids) out.emplace(id, block.name);
    }
    return out;
}

float MarketValue(const SimStock& s, float shares) {
    return shares * SnapshotValue(s, 2) / 10000.0f;  // 10,000 shares x yuan: 亿 yuan
}

DataSet StockInfo(const Market& market) {
    DataSet set;
    set.title = "沪深个股基本信息";
    set.columns = {
        {"现价", DataSetKind::Price, 2},        {"涨幅%", DataSetKind::Percent, 2},
        {"总市值(亿)", DataSetKind::Number, 2}, {"流通市值(亿)", DataSetKind::Number, 2},
        {"总股本(万)", DataSetKind::Number, 0}, {"流通股(万)", DataSetKind::Number, 0},
        {"每股收益", DataSetKind::Number, 3},   {"每股净资产", DataSetKind::Number, 2},
        {"市盈率", DataSetKind::Number, 2},     {"换手%", DataSetKind::Number, 2},
        {"所属行业", DataSetKind::Text, 0},
    };
    std::vector<const SimStock*> shares;
    for (const SimStock& s : market.Stocks())
        if (!s.isIndex && (SnapshotTypeBits(s) & kAShareBits) && FinanceValue(s, 90) > 0)
            shares.push_back(&s);
    // Largest total market value first; the code decides between equals.
    std::stable_sort(shares.begin(), shares.end(), [](const SimStock* a, const SimStock* b) {
        const float va = MarketValue(*a, FinanceValue(*a, 90));
        const float vb = MarketValue(*b, FinanceValue(*b, 90));
        if (va != vb) return va > vb;
        return a->id < b->id;
    });
    if (shares.size() > kStockInfoRows) shares.resize(kStockInfoRows);
    const std::map<uint32_t, std::string> industries = Industries(market);
    for (const SimStock* s : shares) {
        DataSetRow row;
        row.stockId = s->id;
        const float total = FinanceValue(*s, 90);
        const float tradable = FinanceValue(*s, 94);
        const auto industry = industries.find(s->id);
        const float values[] = {SnapshotValue(*s, 2),
                                SnapshotValue(*s, 63),
                                MarketValue(*s, total),
                                MarketValue(*s, tradable),
                                total,
                                tradable,
                                FinanceValue(*s, 101),
                                FinanceValue(*s, 96),
                                SnapshotValue(*s, 70),
                                SnapshotValue(*s, 71)};
        for (float v : values) row.cells.push_back({v, {}});
        row.cells.push_back({0, industry != industries.end() ? industry->second : std::string()});
        set.rows.push_back(std::move(row));
    }
    return set;
}

}  // namespace

std::string IndustryOf(const Market& market, const SimStock& stock) {
    const std::map<uint32_t, std::string> industries = Industries(market);
    const auto it = industries.find(stock.id);
    return it != industries.end() ? it->second : std::string();
}

std::optional<DataSet> MakeDataSet(const Market& market, const std::string& id) {
    if (id == kStockInfoDataSet) return StockInfo(market);
    return std::nullopt;
}

std::optional<std::string> DataSetReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Big);
    std::string id;
    if (!r.FixedText(kDataSetIdBytes, id)) return std::nullopt;
    BodyWriter w(ByteOrder::Big);
    w.FixedText(id, kDataSetIdBytes);
    const std::optional<DataSet> set = MakeDataSet(market, id);
    if (!set) {
        w.U8(1);
        return w.Take();
    }
    w.U8(0).FixedText(set->title, kDataSetTitleBytes).U8(static_cast<uint8_t>(set->columns.size()));
    for (const DataSetColumn& c : set->columns)
        w.FixedText(c.title, kDataSetColumnTitleBytes).U8(static_cast<uint8_t>(c.kind)).U8(c.decimals);
    w.U16(static_cast<uint16_t>(set->rows.size()));
    for (const DataSetRow& row : set->rows) {
        w.U32(row.stockId);
        for (size_t k = 0; k < set->columns.size(); ++k) {
            const DataSetCell& cell = row.cells[k];
            if (set->columns[k].kind == DataSetKind::Text)
                w.FixedText(cell.text, kDataSetTextBytes);
            else
                w.F32(cell.value);
        }
    }
    return w.Take();
}

void InstallDataSets(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kDataSetType, &DataSetReply);
}

void InstallStockInfoPages(HttpServer& server, Market& market) {
    server.RoutePrefix("/sstock/ggcx/", [&market](const HttpRequestInfo& request) {
        const std::string prefix = "/sstock/ggcx/";
        const std::string file = request.path.substr(std::min(prefix.size(), request.path.size()));
        HttpReply reply;
        reply.contentType = "text/html; charset=gbk";
        std::lock_guard<std::mutex> lock(market.Mutex());
        const SimStock* stock = nullptr;
        if (file.size() == 6 + 6 && file.compare(6, 6, ".shtml") == 0) {
            for (const SimStock& s : market.Stocks())
                if (!s.isIndex && s.codeText == file.substr(0, 6)) {
                    stock = &s;
                    break;
                }
        }
        if (!stock) {
            reply.status = 404;
            reply.body = "<html><body>无此股票</body></html>";
            return reply;
        }
        char figures[512];
        std::snprintf(figures, sizeof figures,
                      "<tr><td>现价</td><td id=\"price\">%.2f</td></tr>"
                      "<tr><td>涨幅</td><td id=\"change\">%.2f%%</td></tr>"
                      "<tr><td>总股本(万股)</td><td>%.0f</td></tr>"
                      "<tr><td>流通股(万股)</td><td>%.0f</td></tr>",
                      SnapshotValue(*stock, 2), SnapshotValue(*stock, 63), FinanceValue(*stock, 90),
                      FinanceValue(*stock, 94));
        reply.body = "<html><head><meta charset=\"gbk\"><title>" + stock->name + " " + stock->codeText +
                     "</title></head><body style=\"background:#000;color:#ddd;font-size:14px\">"
                     "<h3 style=\"color:#ff0\">" +
                     stock->name + " (" + stock->codeText +
                     ")</h3><p>所属行业: " + IndustryOf(market, *stock) + "</p><table>" + figures +
                     "</table></body></html>";
        return reply;
    });
}

}  // namespace quotesim
