#include "tools/quotesim/F10Texts.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <cstdarg>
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

// The figures of one company, drawn from its code so that every start serves the same texts.
class Draw {
public:
    explicit Draw(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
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

constexpr const char* kIndustries[] = {
    "银行",     "房地产开发", "医药制造", "电力",     "汽车整车", "计算机应用", "通信设备", "食品饮料",
    "化工原料", "机械设备",   "钢铁",     "有色金属", "建筑装饰", "交通运输",   "家用电器", "电子元件"};
constexpr const char* kProducts[] = {"核心产品", "工业配套产品", "消费类产品", "技术服务",
                                     "系统集成", "工程承包",     "原材料",     "运营服务"};
constexpr const char* kRegions[] = {"北京", "上海", "广东", "浙江", "江苏",
                                    "山东", "四川", "湖北", "福建", "安徽"};
constexpr const char* kCities[] = {"北京市", "上海市", "深圳市", "杭州市", "南京市",
                                   "济南市", "成都市", "武汉市", "厦门市", "合肥市"};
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
    const char* industry;
    const char* region;
    const char* city;
    std::string chairman;
    int foundedYear, listedYear, listedMonth, listedDay;
    double totalShares;  // 万股
    double floatShare;   // share of the total that trades
    double eps[4];       // per share, the last four reports, newest first
    double bookPerShare;
    double revenue[4];  // 万元
    double margin;      // net profit / revenue
    int year;           // the year of the newest annual report
};

std::string Person(Draw& d) {
    std::string name = d.Pick(kSurnames);
    name += d.Pick(kGivenNames);
    return name;
}

Company MakeCompany(const SimStock& s, Draw& d) {
    Company c;
    c.who = s.name + "(" + s.codeText + ")";
    c.exchange = s.market == Exchange::Shanghai ? "上海证券交易所" : "深圳证券交易所";
    c.industry = d.Pick(kIndustries);
    const int region = d.Between(0, 9);
    c.region = kRegions[region];
    c.city = kCities[region];
    c.chairman = Person(d);
    const uint32_t today = s.tradeDate ? s.tradeDate : kDefaultTradeDate;
    c.year = static_cast<int>(today / 10000) - 1;
    c.listedYear = d.Between(1992, c.year - 2);
    c.listedMonth = d.Between(1, 12);
    c.listedDay = d.Between(1, 28);
    c.foundedYear = c.listedYear - d.Between(1, 8);
    c.totalShares = d.Between(20000, 900000);
    c.floatShare = d.Between(0.45, 1.0);
    const double price = s.prevClose > 0 ? s.prevClose : 10.0;
    const double annualEps = price / d.Between(8.0, 60.0);
    // Annual, third quarter, half year, first quarter: the year's figures build up.
    c.eps[0] = annualEps;
    c.eps[1] = annualEps * d.Between(0.68, 0.80);
    c.eps[2] = annualEps * d.Between(0.42, 0.55);
    c.eps[3] = annualEps * d.Between(0.18, 0.28);
    c.bookPerShare = price / d.Between(0.9, 6.0);
    c.margin = d.Between(0.04, 0.30);
    for (int i = 0; i < 4; ++i) c.revenue[i] = c.eps[i] * c.totalShares / c.margin;
    return c;
}

std::string Heading(const Company& c, const char* title) {
    return c.who + "  " + title + "\r\n" + std::string(60, '-') + "\r\n";
}

const char* const kReportNames[4] = {"年报", "三季报", "中报", "一季报"};
const char* const kReportDays[4] = {"12-31", "09-30", "06-30", "03-31"};

std::string Latest(const SimStock& s, const Company& c, Draw& d) {
    std::string t = Heading(c, "最新提示");
    t += Format("【最新简况】\r\n");
    t += Format("  最新股价: %.2f元        所属行业: %s\r\n", static_cast<double>(s.prevClose), c.industry);
    t += Format("  每股收益: %.3f元(%d年报)    每股净资产: %.2f元\r\n", c.eps[0], c.year, c.bookPerShare);
    t += Format("  总股本: %.2f万股        流通A股: %.2f万股\r\n", c.totalShares,
                c.totalShares * c.floatShare);
    t += Format("  营业收入: %.2f万元      净利润: %.2f万元\r\n", c.revenue[0], c.revenue[0] * c.margin);
    t += "\r\n【最新公告】\r\n";
    for (int i = 0; i < 5; ++i)
        t += Format("  %d-%02d-%02d  %s\r\n", c.year, 12 - i * 2, d.Between(1, 28), d.Pick(kEvents));
    t += "\r\n【投资提示】\r\n";
    t += Format("  公司%d年每股收益%.3f元, 较上年%s%.2f%%。\r\n", c.year, c.eps[0],
                d.Between(0, 1) ? "增长" : "下降", d.Between(1.0, 45.0));
    t += "  本页资料由模拟服务器按代码生成, 仅供测试, 不构成投资建议。\r\n";
    return t;
}

std::string Profile(const SimStock& s, const Company& c, Draw& d) {
    std::string t = Heading(c, "公司概况");
    t += Format("  公司名称: %s%s股份有限公司\r\n", c.region, s.name.c_str());
    t += Format("  证券简称: %s              证券代码: %s\r\n", s.name.c_str(), s.codeText.c_str());
    t += Format("  上市地点: %s      上市日期: %d-%02d-%02d\r\n", c.exchange.c_str(), c.listedYear,
                c.listedMonth, c.listedDay);
    t += Format("  成立日期: %d-%02d-%02d            所属行业: %s\r\n", c.foundedYear, d.Between(1, 12),
                d.Between(1, 28), c.industry);
    t += Format("  注册资本: %.2f万元\r\n", c.totalShares);
    t += Format("  法人代表: %s                总 经 理: %s\r\n", c.chairman.c_str(), Person(d).c_str());
    t += Format("  注册地址: %s%s路%d号\r\n", c.city, d.Pick(kHolderPlaces), d.Between(1, 999));
    t += Format("  联系电话: 0%d-%08d\r\n", d.Between(10, 99), d.Between(10000000, 89999999));
    t += "\r\n【经营范围】\r\n";
    t += Format("  %s相关产品的研发、生产与销售; %s; %s; 货物及技术进出口业务。\r\n", c.industry,
                d.Pick(kProducts), d.Pick(kProducts));
    t += "\r\n【公司简介】\r\n";
    t += Format("  公司于%d年在%s注册成立, %d年在%s挂牌上市, 是%s地区%s行业的\r\n", c.foundedYear, c.city,
                c.listedYear, c.exchange.c_str(), c.region, c.industry);
    t += Format("  重要企业之一。公司现有员工%d人, 拥有控股子公司%d家。\r\n", d.Between(300, 60000),
                d.Between(2, 40));
    return t;
}

std::string Finance(const Company& c) {
    std::string t = Heading(c, "财务分析");
    t += "【主要财务指标】\r\n";
    t += "  报告期            每股收益(元)  营业收入(万元)   净利润(万元)   销售净利率\r\n";
    for (int i = 0; i < 4; ++i) {
        t += Format("  %d-%s(%s)  %10.3f  %15.2f  %13.2f  %8.2f%%\r\n", c.year, kReportDays[i],
                    kReportNames[i], c.eps[i], c.revenue[i], c.revenue[i] * c.margin, c.margin * 100);
    }
    t += "\r\n【资产负债】\r\n";
    const double assets = c.bookPerShare * c.totalShares / 0.45;
    t += Format("  总资产: %.2f万元\r\n", assets);
    t += Format("  股东权益: %.2f万元\r\n", c.bookPerShare * c.totalShares);
    t += Format("  资产负债率: %.2f%%\r\n", 55.0);
    t += Format("  每股净资产: %.2f元      净资产收益率: %.2f%%\r\n", c.bookPerShare,
                c.eps[0] / c.bookPerShare * 100);
    return t;
}

std::string Holders(const Company& c, Draw& d) {
    std::string t = Heading(c, "股东研究");
    const int households = d.Between(8000, 400000);
    t += Format("【股东户数】  截至%d-12-31: %d户, 户均持股%.0f股\r\n\r\n", c.year, households,
                c.totalShares * 10000 * c.floatShare / households);
    t += Format("【十大股东】  截至%d-12-31\r\n", c.year);
    t += "  名次  股东名称                                持股数(万股)  占总股本\r\n";
    double ratio = d.Between(18.0, 45.0);
    for (int i = 1; i <= 10; ++i) {
        std::string name = std::string(d.Pick(kHolderPlaces)) + d.Pick(kHolderKinds);
        name.resize(40, ' ');
        t += Format("  %2d    %s%12.2f  %6.2f%%\r\n", i, name.c_str(), c.totalShares * ratio / 100, ratio);
        ratio *= d.Between(0.45, 0.85);
    }
    return t;
}

std::string Shares(const Company& c, Draw& d) {
    std::string t = Heading(c, "股本结构");
    const double floating = c.totalShares * c.floatShare;
    t += "  变动日期      总股本(万股)    流通A股(万股)   限售股(万股)   变动原因\r\n";
    double total = c.totalShares, flow = floating;
    for (int i = 0; i < 5; ++i) {
        t += Format("  %d-%02d-%02d  %13.2f  %14.2f  %13.2f   %s\r\n", c.year - i * 2, d.Between(1, 12),
                    d.Between(1, 28), total, flow, total - flow, i == 0 ? "限售股上市" : "送转股");
        total /= d.Between(1.05, 1.4);
        flow = total * d.Between(0.4, 1.0);
    }
    return t;
}

std::string Dividends(const Company& c, Draw& d) {
    std::string t = Heading(c, "分红扩股");
    t += "  年度    分配方案                      股权登记日    除权除息日\r\n";
    for (int i = 1; i <= 6; ++i) {
        const int year = c.year - i;
        const double cash = c.eps[0] * d.Between(1.0, 4.0);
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

std::string Managers(const Company& c, Draw& d) {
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

std::string Business(const Company& c, Draw& d) {
    std::string t = Heading(c, "经营分析");
    t += Format("【主营构成】  %d年度\r\n", c.year);
    t += "  项目            营业收入(万元)   占比      毛利率\r\n";
    double left = 100;
    for (int i = 0; i < 4; ++i) {
        const double part = i == 3 ? left : left * d.Between(0.3, 0.7);
        left -= part;
        std::string item = kProducts[(d.Next() % 8)];
        item.resize(14, ' ');
        t += Format("  %s  %15.2f  %6.2f%%  %6.2f%%\r\n", item.c_str(), c.revenue[0] * part / 100, part,
                    d.Between(8.0, 60.0));
    }
    t += "\r\n【经营评述】\r\n";
    t += Format("  报告期内公司实现营业收入%.2f万元, 主营业务保持稳定; 公司将继续在%s\r\n", c.revenue[0],
                c.region);
    t += Format("  及周边市场拓展%s业务。\r\n", c.industry);
    return t;
}

std::string Industry(const Company& c, Draw& d) {
    std::string t = Heading(c, "行业分析");
    t += Format("  所属行业: %s\r\n", c.industry);
    t += Format("  行业内上市公司: %d家      公司总市值排名: 第%d名\r\n", d.Between(20, 200),
                d.Between(1, 20));
    t += Format("  行业平均市盈率: %.2f    行业平均市净率: %.2f\r\n", d.Between(8.0, 60.0),
                d.Between(0.8, 6.0));
    t += "\r\n【同行业比较】\r\n";
    t += "  公司              每股收益(元)   市盈率    市净率\r\n";
    for (int i = 0; i < 5; ++i) {
        std::string peer = i == 0 ? std::string("本公司") : std::string(d.Pick(kHolderPlaces)) + c.industry;
        peer.resize(16, ' ');
        t += Format("  %s  %12.3f  %8.2f  %8.2f\r\n", peer.c_str(), i == 0 ? c.eps[0] : d.Between(0.05, 3.0),
                    d.Between(8.0, 60.0), d.Between(0.8, 6.0));
    }
    t += "\r\n【行业评述】\r\n";
    t += Format("  %s行业整体运行平稳, 集中度逐步提高, 龙头企业优势明显。\r\n", c.industry);
    return t;
}

std::string Events(const Company& c, Draw& d) {
    std::string t = Heading(c, "公司大事");
    for (int i = 0; i < 8; ++i)
        t += Format("  %d-%02d-%02d  %s\r\n", c.year - i / 4, 12 - (i % 4) * 3, d.Between(1, 28),
                    d.Pick(kEvents));
    return t;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> F10Categories(const SimStock& s) {
    Draw d(s.code + (s.market == Exchange::Shanghai ? 0u : 1000000u));
    const Company c = MakeCompany(s, d);
    return {
        {"最新提示", Latest(s, c, d)}, {"公司概况", Profile(s, c, d)}, {"财务分析", Finance(c)},
        {"股东研究", Holders(c, d)},   {"股本结构", Shares(c, d)},     {"分红扩股", Dividends(c, d)},
        {"高管治理", Managers(c, d)},  {"经营分析", Business(c, d)},   {"行业分析", Industry(c, d)},
        {"公司大事", Events(c, d)},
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
