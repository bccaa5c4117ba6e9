#include "tools/quotesim/F10Texts.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <mutex>

namespace quotesim {

namespace {

void PutLe32At(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The figures of one company, drawn from its code so that every start serves the same texts.
class RandomDraw {
public:
    explicit RandomDraw(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
    }
    double Between(double low, double high) { return low + (high - low) * (Next() % 10001) / 10000.0; }
    template <size_t N>
    const char* Pick(const char* const (&choices)[N]) {
        return choices[Next() % N];
    }

private:
    uint32_t m_state;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

constexpr const char* kProducts[] = {"核心产品", "工业配套产品", "消费类产品", "技术服务",
                                     "系统集成", "工程承包",     "原材料",     "运营服务"};
// The seat of a company in a region of the blocks (a region the table lacks: its name's city).
struct RegionSeat {
    const char* region;
    const char* city;
};
constexpr RegionSeat kSeats[] = {{"北京", "北京市"}, {"上海", "上海市"}, {"广东", "广州市"},
                                 {"深圳", "深圳市"}, {"浙江", "杭州市"}, {"江苏", "南京市"},
                                 {"山东", "济南市"}, {"四川", "成都市"}, {"湖北", "武汉市"},
                                 {"福建", "福州市"}, {"安徽", "合肥市"}};
constexpr const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
constexpr const char* kGivenNames[] = {"建国", "志强", "海峰", "晓明", "丽华", "卫东", "国平", "文涛",
                                       "红梅", "永新", "振宇", "秀英", "立军", "春生", "静怡", "德华"};
constexpr const char* kHolderKinds[] = {"集团有限公司",     "投资控股有限公司", "资产管理有限公司",
                                        "证券投资基金",     "社保基金组合",     "保险股份有限公司-分红",
                                        "实业发展有限公司", "信托有限责任公司"};
constexpr const char* kHolderPlaces[] = {"中原", "华信", "东方", "长江", "海天",
                                         "金盛", "国联", "鼎泰", "安和", "远航"};
constexpr const char* kPosts[] = {"董事长",        "副董事长,总经理", "董事,副总经理",
                                  "董事,财务总监", "董事会秘书",      "独立董事",
                                  "独立董事",      "监事会主席",      "职工监事"};
constexpr const char* kEvents[] = {"召开年度股东大会, 审议通过全部议案",
                                   "披露季度报告",
                                   "与地方政府签订战略合作协议",
                                   "控股子公司取得高新技术企业证书",
                                   "完成董事会换届选举",
                                   "获得政府补助",
                                   "回购股份实施完毕",
                                   "对外投资设立全资子公司",
                                   "中标重大工程项目",
                                   "公司债券按期付息"};

struct Company {
    std::string who;       // "名称(代码)"
    std::string exchange;  // 上海证券交易所 / 深圳证券交易所
    std::string industry;
    std::string region;
    std::string city;
    std::string chairman;
    int foundedYear, listedYear, listedMonth, listedDay;
    SimCompany record;
};

std::string Person(RandomDraw& d) {
    std::string name = d.Pick(kSurnames);
    name += d.Pick(kGivenNames);
    return name;
}

Company MakeCompany(const SimStock& s, const SimPlacement& place, RandomDraw& d) {
    Company c;
    c.who = s.name + "(" + s.codeText + ")";
    c.exchange = s.market == Exchange::Shanghai ? "上海证券交易所" : "深圳证券交易所";
    c.record = CompanyOf(s);
    c.industry = place.industry.empty() ? std::string("综合") : place.industry;
    c.region =
        place.region.empty() ? std::string(s.market == Exchange::Shanghai ? "上海" : "深圳") : place.region;
    c.city = c.region + "市";
    for (const RegionSeat& seat : kSeats)
        if (c.region == seat.region) c.city = seat.city;
    c.chairman = Person(d);
    const uint32_t today = s.tradeDate ? s.tradeDate : kDefaultTradeDate;
    const int year = static_cast<int>(today / 10000) - 1;
    c.listedYear = d.Between(1992, year - 2);
    c.listedMonth = d.Between(1, 12);
    c.listedDay = d.Between(1, 28);
    c.foundedYear = c.listedYear - d.Between(1, 8);
    return c;
}

// "2023三季报" of a report.
std::string ReportName(const SimReport& r) {
    static constexpr const char* kNames[4] = {"一季报", "中报", "三季报", "年报"};
    return Format("%u%s", r.period / 10000, kNames[r.Quarter() - 1]);
}

std::string DateTextOf(uint32_t date) {
    return Format("%u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
}

std::string Heading(const Company& c, const char* title) {
    return c.who + "  " + title + "\r\n" + std::string(60, '-') + "\r\n";
}

std::string Latest(const SimStock& s, const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "最新提示");
    const SimCompany& rec = c.record;
    t += Format("【最新简况】\r\n");
    t += Format("  最新股价: %.2f元        所属行业: %s\r\n", static_cast<double>(s.prevClose),
                c.industry.c_str());
    if (!rec.reports.empty()) {
        const SimReport& r = rec.reports.front();
        t += Format("  每股收益: %.3f元(%s)    每股净资产: %.2f元\r\n", static_cast<double>(r.Eps()),
                    ReportName(r).c_str(), static_cast<double>(r.BookPerShare()));
    }
    t += Format("  总股本: %.2f万股        %s: %.2f万股\r\n", static_cast<double>(rec.totalShares),
                rec.tradableB > 0 ? "流通B股" : "流通A股",
                static_cast<double>(rec.tradableB > 0 ? rec.tradableB : rec.tradableA));
    if (!rec.reports.empty()) {
        const SimReport& r = rec.reports.front();
        t += Format("  营业收入: %.2f万元      净利润: %.2f万元\r\n", static_cast<double>(r.revenue),
                    static_cast<double>(r.netProfit));
    }
    t += "\r\n【最新公告】\r\n";
    const int year =
        rec.reports.empty() ? c.listedYear : static_cast<int>(rec.reports.front().published / 10000);
    for (int i = 0; i < 5; ++i)
        t += Format("  %d-%02d-%02d  %s\r\n", year, 12 - i * 2, d.Between(1, 28), d.Pick(kEvents));
    t += "\r\n【投资提示】\r\n";
    if (!rec.reports.empty()) {
        const SimReport& r = rec.reports.front();
        const float growth = ProfitGrowth(rec, 0);
        t += Format("  公司%s每股收益%.3f元, 净利润较上年同期%s%.2f%%。\r\n", ReportName(r).c_str(),
                    static_cast<double>(r.Eps()), growth >= 0 ? "增长" : "下降",
                    std::fabs(static_cast<double>(growth)));
    }
    t += "  本页资料由模拟服务器按代码生成, 仅供测试, 不构成投资建议。\r\n";
    return t;
}

std::string Profile(const SimStock& s, const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "公司概况");
    t += Format("  公司名称: %s%s股份有限公司\r\n", c.region.c_str(), s.name.c_str());
    t += Format("  证券简称: %s              证券代码: %s\r\n", s.name.c_str(), s.codeText.c_str());
    t += Format("  上市地点: %s      上市日期: %d-%02d-%02d\r\n", c.exchange.c_str(), c.listedYear,
                c.listedMonth, c.listedDay);
    t += Format("  成立日期: %d-%02d-%02d            所属行业: %s\r\n", c.foundedYear, d.Between(1, 12),
                d.Between(1, 28), c.industry.c_str());
    t += Format("  所属地区: %s                注册资本: %.2f万元\r\n", c.region.c_str(),
                static_cast<double>(c.record.totalShares));
    t += Format("  法人代表: %s                总 经 理: %s\r\n", c.chairman.c_str(), Person(d).c_str());
    t += Format("  注册地址: %s%s路%d号\r\n", c.city.c_str(), d.Pick(kHolderPlaces), d.Between(1, 999));
    t += Format("  联系电话: 0%d-%08d\r\n", d.Between(10, 99), d.Between(10000000, 89999999));
    t += "\r\n【经营范围】\r\n";
    t += Format("  %s相关业务; %s; %s; 货物及技术进出口业务。\r\n", c.industry.c_str(), d.Pick(kProducts),
                d.Pick(kProducts));
    t += "\r\n【公司简介】\r\n";
    t += Format("  公司于%d年在%s注册成立, %d年在%s挂牌上市, 是%s地区%s行业的\r\n", c.foundedYear,
                c.city.c_str(), c.listedYear, c.exchange.c_str(), c.region.c_str(), c.industry.c_str());
    t += Format("  重要企业之一。公司现有员工%d人, 拥有控股子公司%d家。\r\n", d.Between(300, 60000),
                d.Between(2, 40));
    return t;
}

std::string Finance(const Company& c) {
    std::string t = Heading(c, "财务分析");
    const SimCompany& rec = c.record;
    t += "【主要财务指标】\r\n";
    t += "  报告期            每股收益(元) 营业收入(万元)  净利润(万元)  毛利率  净资产收益率 资产负债率\r\n";
    for (size_t i = 0; i < rec.reports.size() && i < 8; ++i) {
        const SimReport& r = rec.reports[i];
        t += Format("  %s(%s)  %10.3f  %14.2f  %12.2f  %6.2f%%  %10.2f%%  %8.2f%%\r\n",
                    DateTextOf(r.period).c_str(), ReportName(r).c_str() + 4, static_cast<double>(r.Eps()),
                    static_cast<double>(r.revenue), static_cast<double>(r.netProfit),
                    static_cast<double>(r.GrossMargin()), static_cast<double>(r.Roe()),
                    static_cast<double>(r.DebtRatio()));
    }
    if (rec.reports.empty()) return t;
    const SimReport& r = rec.reports.front();
    t += "\r\n【资产负债】  " + DateTextOf(r.period) + "\r\n";
    t += Format("  总资产: %.2f万元\r\n", static_cast<double>(r.assets));
    t += Format("  股东权益: %.2f万元\r\n", static_cast<double>(r.equity));
    t += Format("  资产负债率: %.2f%%\r\n", static_cast<double>(r.DebtRatio()));
    t += Format("  每股净资产: %.2f元      净资产收益率: %.2f%%\r\n", static_cast<double>(r.BookPerShare()),
                static_cast<double>(r.Roe()));
    return t;
}

std::string Holders(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "股东研究");
    const SimCompany& rec = c.record;
    const std::string date = rec.reports.empty() ? std::string() : DateTextOf(rec.reports.front().period);
    const int households = d.Between(8000, 400000);
    const double tradable = static_cast<double>(rec.tradableA + rec.tradableB);
    t += Format("【股东户数】  截至%s: %d户, 户均持股%.0f股\r\n\r\n", date.c_str(), households,
                tradable * 10000 / households);
    t += Format("【十大股东】  截至%s\r\n", date.c_str());
    t += "  名次  股东名称                                持股数(万股)  占总股本\r\n";
    double ratio = d.Between(18.0, 45.0);
    for (int i = 1; i <= 10; ++i) {
        std::string name = std::string(d.Pick(kHolderPlaces)) + d.Pick(kHolderKinds);
        name.resize(40, ' ');
        t += Format("  %2d    %s%12.2f  %6.2f%%\r\n", i, name.c_str(),
                    static_cast<double>(rec.totalShares) * ratio / 100, ratio);
        ratio *= d.Between(0.45, 0.85);
    }
    return t;
}

std::string Shares(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "股本结构");
    const SimCompany& rec = c.record;
    const int year =
        rec.reports.empty() ? c.listedYear : static_cast<int>(rec.reports.front().published / 10000);
    t += Format("  变动日期      总股本(万股)    %s(万股)   限售股(万股)   变动原因\r\n",
                rec.tradableB > 0 ? "流通B股" : "流通A股");
    double total = rec.totalShares, flow = rec.tradableA + rec.tradableB;
    for (int i = 0; i < 5; ++i) {
        t += Format("  %d-%02d-%02d  %13.2f  %14.2f  %13.2f   %s\r\n", year - 1 - i * 2, d.Between(1, 12),
                    d.Between(1, 28), total, flow, total - flow, i == 0 ? "限售股上市" : "送转股");
        total /= d.Between(1.05, 1.4);
        flow = total * d.Between(0.4, 1.0);
    }
    return t;
}

std::string Dividends(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "分红扩股");
    t += "  年度    分配方案                      股权登记日    除权除息日\r\n";
    const SimCompany& rec = c.record;
    const double eps = rec.reports.empty() ? 0.1 : static_cast<double>(TrailingEps(rec, 0));
    const int newest =
        rec.reports.empty() ? c.listedYear : static_cast<int>(rec.reports.front().period / 10000);
    for (int i = 1; i <= 6; ++i) {
        const int year = newest - i;
        const double cash = std::max(0.1, eps * d.Between(1.0, 4.0));
        std::string plan = d.Between(0, 3) == 0 ? Format("10送%d股派%.2f元", d.Between(1, 5), cash)
                                                : Format("10派%.2f元(含税)", cash);
        plan.resize(30, ' ');
        const int month = d.Between(5, 7);
        const int day = d.Between(1, 25);
        t += Format("  %d    %s%d-%02d-%02d    %d-%02d-%02d\r\n", year, plan.c_str(), year + 1, month, day,
                    year + 1, month, day + 1);
    }
    t += "\r\n【增发配股】  近五年无增发与配股。\r\n";
    return t;
}

std::string Managers(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "高管治理");
    t += "  姓名      职务                  性别  年龄  持股(万股)\r\n";
    for (size_t i = 0; i < sizeof kPosts / sizeof kPosts[0]; ++i) {
        std::string name = i == 0 ? c.chairman : Person(d);
        name.resize(8, ' ');
        std::string post = kPosts[i];
        post.resize(20, ' ');
        t += Format("  %s  %s  %s    %d    %.2f\r\n", name.c_str(), post.c_str(),
                    d.Between(0, 3) ? "男" : "女", d.Between(38, 66), i < 4 ? d.Between(0.0, 500.0) : 0.0);
    }
    return t;
}

std::string Business(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "经营分析");
    const SimCompany& rec = c.record;
    if (rec.reports.empty()) return t;
    const SimReport& r = rec.reports.front();
    t += Format("【主营构成】  %s\r\n", ReportName(r).c_str());
    t += "  项目            营业收入(万元)   占比      毛利率\r\n";
    double left = 100;
    for (int i = 0; i < 4; ++i) {
        const double part = i == 3 ? left : left * d.Between(0.3, 0.7);
        left -= part;
        std::string item = kProducts[(d.Next() % 8)];
        item.resize(14, ' ');
        t += Format("  %s  %15.2f  %6.2f%%  %6.2f%%\r\n", item.c_str(),
                    static_cast<double>(r.revenue) * part / 100, part,
                    static_cast<double>(r.GrossMargin()) * d.Between(0.8, 1.2));
    }
    t += "\r\n【经营评述】\r\n";
    t += Format("  报告期内公司实现营业收入%.2f万元, 主营业务保持稳定; 公司将继续在%s\r\n",
                static_cast<double>(r.revenue), c.region.c_str());
    t += Format("  及周边市场拓展%s业务。\r\n", c.industry.c_str());
    return t;
}

std::string Industry(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "行业分析");
    const SimCompany& rec = c.record;
    t += Format("  所属行业: %s\r\n", c.industry.c_str());
    t += Format("  行业内上市公司: %d家      公司总市值排名: 第%d名\r\n", d.Between(20, 200),
                d.Between(1, 20));
    t += "\r\n【同行业比较】\r\n";
    t += "  公司              每股收益(元)   净利润增长率\r\n";
    for (int i = 0; i < 5; ++i) {
        std::string peer = i == 0 ? std::string("本公司") : std::string(d.Pick(kHolderPlaces)) + c.industry;
        peer.resize(16, ' ');
        const double eps = i == 0 && !rec.reports.empty() ? static_cast<double>(rec.reports.front().Eps())
                                                          : d.Between(0.05, 3.0);
        const double growth = i == 0 ? static_cast<double>(ProfitGrowth(rec, 0)) : d.Between(-20.0, 40.0);
        t += Format("  %s  %12.3f  %11.2f%%\r\n", peer.c_str(), eps, growth);
    }
    t += "\r\n【行业评述】\r\n";
    t += Format("  %s行业整体运行平稳, 集中度逐步提高, 龙头企业优势明显。\r\n", c.industry.c_str());
    return t;
}

std::string Events(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "公司大事");
    const SimCompany& rec = c.record;
    const int year =
        rec.reports.empty() ? c.listedYear : static_cast<int>(rec.reports.front().published / 10000);
    for (int i = 0; i < 8; ++i)
        t += Format("  %d-%02d-%02d  %s\r\n", year - i / 4, 12 - (i % 4) * 3, d.Between(1, 28),
                    d.Pick(kEvents));
    return t;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> F10Categories(const SimStock& s, const SimPlacement& place) {
    RandomDraw d(s.code + (s.market == Exchange::Shanghai ? 0u : 1000000u));
    const Company c = MakeCompany(s, place, d);
    return {
        {"最新提示", Latest(s, c, d)}, {"公司概况", Profile(s, c, d)}, {"财务分析", Finance(c)},
        {"股东研究", Holders(c, d)},   {"股本结构", Shares(c, d)},     {"分红扩股", Dividends(c, d)},
        {"高管治理", Managers(c, d)},  {"经营分析", Business(c, d)},   {"行业分析", Industry(c, d)},
        {"公司大事", Events(c, d)},
    };
}

std::vector<std::pair<std::string, std::string>> F10Categories(const Market& market, const SimStock& s) {
    return F10Categories(s, PlacementOf(market, s.id));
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
        PutLe32At(record, 155, static_cast<int32_t>(text.size()));
        PutLe32At(record, 159, static_cast<int32_t>(body.size() + 1));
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
    std::unordered_map<uint32_t, SimPlacement> places;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        stocks = market.Stocks();
        places = Placements(market);
    }
    for (const SimStock& stock : stocks) {
        if (stock.isIndex || stock.market == Exchange::Sector) continue;
        const auto place = places.find(stock.id);
        const auto [index, text] =
            BuildF10Files(F10Categories(stock, place == places.end() ? SimPlacement{} : place->second));
        data.SetFile(F10ServerPath(stock, ".f10"), index, kF10FileTime);
        data.SetFile(F10ServerPath(stock, ".txt"), text, kF10FileTime);
    }
}

}  // namespace quotesim
