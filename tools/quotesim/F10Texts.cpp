#include "tools/quotesim/F10Texts.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/PeriodBars.h"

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
    uint32_t today;  // the trade date: every date the texts give lies before it
    SimCompany record;
    std::vector<SimExRights> events;  // the capital changes and distributions, oldest first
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
    c.today = today;
    c.events = ExRightsEvents(s);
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

// A table of the texts, read in a font of fixed width where a GBK character takes two columns
// (its two bytes) and an ASCII one one: each column is as wide as its width or its title, the
// first begins two blanks in and two blanks part the others; text columns are left-aligned,
// numbers right-aligned under the right end of their title.
class TextTable {
public:
    struct Column {
        const char* title;
        size_t width;
        bool left;
    };
    explicit TextTable(std::vector<Column> columns) : m_columns(std::move(columns)) {
        for (Column& c : m_columns) c.width = std::max(c.width, std::strlen(c.title));
    }
    std::string Header() const {
        std::vector<std::string> titles;
        for (const Column& c : m_columns) titles.emplace_back(c.title);
        return Row(titles);
    }
    std::string Row(const std::vector<std::string>& cells) const {
        std::string line = "  ";
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            const std::string pad(c.width > cell.size() ? c.width - cell.size() : 0, ' ');
            if (i > 0) line += "  ";
            line += c.left ? cell + pad : pad + cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line + "\r\n";
    }

private:
    std::vector<Column> m_columns;
};

// "10" and "5" shares, "2.5" shares: an amount per 10 shares with the fewest decimals.
std::string PerTen(float v) {
    return Format("%g", static_cast<double>(v));
}

bool ChangesCapital(const SimExRights& e) {
    return e.bonus > 0 || e.rights > 0 || e.cash == 0;
}

// The last trading day before an event's date: holders on the register that evening share in it.
uint32_t RegisterDate(const SimExRights& e) {
    return TradingDayOnOrBefore(CalendarDaysAfter(static_cast<uint32_t>(e.date), -1));
}

std::string PlanText(const SimExRights& e) {
    if (e.bonus > 0 && e.cash > 0) return Format("10送%s股派%.2f元", PerTen(e.bonus).c_str(), e.cash);
    if (e.bonus > 0) return Format("10送%s股", PerTen(e.bonus).c_str());
    return Format("10派%.2f元(含税)", static_cast<double>(e.cash));
}

// What the company announced, newest first, all before the trade date: its reports as they came
// out, its distributions, rights issue and listed restricted shares on the eve of their register
// or listing, and `others` further notices of the last months.
std::vector<std::pair<uint32_t, std::string>> Notices(const Company& c, RandomDraw& d, int others) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const SimReport& r : c.record.reports) out.emplace_back(r.published, "披露" + ReportName(r));
    for (const SimExRights& e : c.events) {
        const uint32_t eve = TradingDayOnOrBefore(CalendarDaysAfter(RegisterDate(e), -1));
        if (e.rights > 0)
            out.emplace_back(eve, Format("配股说明书: 10配%s股, 配股价%.2f元", PerTen(e.rights).c_str(),
                                         static_cast<double>(e.rightsPrice) / 10));
        else if (e.bonus > 0 || e.cash > 0)
            out.emplace_back(eve, "权益分派实施公告: " + PlanText(e));
        else
            out.emplace_back(eve, "限售股份上市流通提示性公告");
    }
    for (int i = 0; i < others; ++i)
        out.emplace_back(TradingDayOnOrBefore(CalendarDaysAfter(c.today, -d.Between(2, 150))),
                         d.Pick(kEvents));
    std::erase_if(out, [&c](const auto& notice) { return notice.first >= c.today; });
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return out;
}

std::string Latest(const SimStock& s, const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "最新提示");
    const SimCompany& rec = c.record;
    t += Format("【最新简况】\r\n");
    // The text is written before the day's trading: the price it gives is the last close.
    t += Format("  前收盘价: %.2f元(%s)  所属行业: %s\r\n", static_cast<double>(s.prevClose),
                DateTextOf(TradingDaysBack(c.today, 1)).c_str(), c.industry.c_str());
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
    const auto notices = Notices(c, d, 2);
    for (size_t i = 0; i < notices.size() && i < 5; ++i)
        t += Format("  %s  %s\r\n", DateTextOf(notices[i].first).c_str(), notices[i].second.c_str());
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
    const TextTable table({{"报告期", 18, true},
                           {"每股收益(元)", 0, false},
                           {"营业收入(万元)", 0, false},
                           {"净利润(万元)", 0, false},
                           {"毛利率", 8, false},
                           {"净资产收益率", 0, false},
                           {"资产负债率", 0, false}});
    t += table.Header();
    for (size_t i = 0; i < rec.reports.size() && i < 8; ++i) {
        const SimReport& r = rec.reports[i];
        t += table.Row({DateTextOf(r.period) + "(" + (ReportName(r).c_str() + 4) + ")",
                        Format("%.3f", static_cast<double>(r.Eps())),
                        Format("%.2f", static_cast<double>(r.revenue)),
                        Format("%.2f", static_cast<double>(r.netProfit)),
                        Format("%.2f%%", static_cast<double>(r.GrossMargin())),
                        Format("%.2f%%", static_cast<double>(r.Roe())),
                        Format("%.2f%%", static_cast<double>(r.DebtRatio()))});
    }
    if (rec.reports.empty()) return t;
    const SimReport& r = rec.reports.front();
    // The figures of the finance file, and so of the quote table's finance columns.
    t += "\r\n【利润构成】  " + ReportName(r) + "\r\n";
    t += Format("  营业收入: %.2f万元\r\n", static_cast<double>(r.revenue));
    t += Format("  主营利润: %.2f万元\r\n", static_cast<double>(r.mainProfit));
    t += Format("  利润总额: %.2f万元\r\n", static_cast<double>(r.totalProfit));
    t += Format("  净利润: %.2f万元\r\n", static_cast<double>(r.netProfit));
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
    const TextTable table(
        {{"名次", 0, false}, {"股东名称", 36, true}, {"持股数(万股)", 0, false}, {"占总股本", 0, false}});
    t += table.Header();
    // Each holder a part of the one before, the ten together holding 45 to 80 per cent.
    std::vector<double> ratios;
    double ratio = d.Between(18.0, 45.0);
    for (int i = 1; i <= 10; ++i) {
        ratios.push_back(ratio);
        ratio *= d.Between(0.45, 0.85);
    }
    double sum = 0;
    for (double r : ratios) sum += r;
    const double scale = d.Between(45.0, 80.0) / sum;
    for (int i = 1; i <= 10; ++i) {
        const std::string name = std::string(d.Pick(kHolderPlaces)) + d.Pick(kHolderKinds);
        const double held = ratios[static_cast<size_t>(i - 1)] * scale;
        t += table.Row({Format("%d", i), name,
                        Format("%.2f", static_cast<double>(rec.totalShares) * held / 100),
                        Format("%.2f%%", held)});
    }
    return t;
}

// The capital after each change, newest first, back to the listing: the ex-rights events' (the
// K-line chart's records and the finance file's capital, the newest being today's).
std::string Shares(const Company& c) {
    std::string t = Heading(c, "股本结构");
    const SimCompany& rec = c.record;
    const TextTable table({{"变动日期", 10, true},
                           {"总股本(万股)", 14, false},
                           {rec.tradableB > 0 ? "流通B股(万股)" : "流通A股(万股)", 14, false},
                           {"限售股(万股)", 14, false},
                           {"变动原因", 0, true}});
    t += table.Header();
    auto row = [&](uint32_t date, double total, double tradable, const char* reason) {
        t += table.Row({DateTextOf(date), Format("%.2f", total), Format("%.2f", tradable),
                        Format("%.2f", total - tradable), reason});
    };
    if (c.events.empty()) {
        row(c.today, rec.totalShares, rec.tradableA + rec.tradableB, "首发上市");
        return t;
    }
    for (size_t k = c.events.size(); k > 0; --k) {
        const SimExRights& e = c.events[k - 1];
        if (!ChangesCapital(e)) continue;
        row(static_cast<uint32_t>(e.date), e.totalShares, e.floatShares,
            e.rights > 0 ? "配股" : (e.bonus > 0 ? "送股" : "限售股上市"));
    }
    // The capital the shares listed with: the oldest event's, its bonus or rights taken back.
    const SimExRights& first = c.events.front();
    const double grown = 1.0 + (first.bonus + first.rights) / 10.0;
    row(static_cast<uint32_t>(c.listedYear * 10000 + c.listedMonth * 100 + c.listedDay),
        std::round(first.totalShares / grown * 100) / 100, std::round(first.floatShares / grown * 100) / 100,
        "首发上市");
    return t;
}

// The distributions and the rights issue: the ex-rights events' (the K-line chart's records).
std::string Dividends(const Company& c) {
    std::string t = Heading(c, "分红扩股");
    const TextTable table(
        {{"年度", 0, true}, {"分配方案", 22, true}, {"股权登记日", 0, true}, {"除权除息日", 0, true}});
    t += table.Header();
    int paid = 0;
    for (size_t k = c.events.size(); k > 0; --k) {
        const SimExRights& e = c.events[k - 1];
        if (e.rights > 0 || (e.bonus == 0 && e.cash == 0)) continue;
        t += table.Row({Format("%d", e.date / 10000 - 1), PlanText(e), DateTextOf(RegisterDate(e)),
                        DateTextOf(static_cast<uint32_t>(e.date))});
        ++paid;
    }
    if (paid == 0) t += "  近年未分配。\r\n";
    t += "\r\n【增发配股】\r\n";
    int issued = 0;
    for (const SimExRights& e : c.events) {
        if (e.rights <= 0) continue;
        t += Format("  %s  10配%s股, 配股价%.2f元, 股权登记日%s\r\n",
                    DateTextOf(static_cast<uint32_t>(e.date)).c_str(), PerTen(e.rights).c_str(),
                    static_cast<double>(e.rightsPrice) / 10, DateTextOf(RegisterDate(e)).c_str());
        ++issued;
    }
    if (issued == 0) t += "  近五年无增发与配股。\r\n";
    return t;
}

std::string Managers(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "高管治理");
    const TextTable table({{"姓名", 8, true},
                           {"职务", 18, true},
                           {"性别", 0, true},
                           {"年龄", 0, false},
                           {"持股(万股)", 0, false}});
    t += table.Header();
    for (size_t i = 0; i < sizeof kPosts / sizeof kPosts[0]; ++i) {
        const std::string name = i == 0 ? c.chairman : Person(d);
        const char* sex = d.Between(0, 3) ? "男" : "女";
        const int age = d.Between(38, 66);
        const double held = i < 4 ? d.Between(0.0, 500.0) : 0.0;
        t += table.Row({name, kPosts[i], sex, Format("%d", age), Format("%.2f", held)});
    }
    return t;
}

std::string Business(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "经营分析");
    const SimCompany& rec = c.record;
    if (rec.reports.empty()) return t;
    const SimReport& r = rec.reports.front();
    t += Format("【主营构成】  %s\r\n", ReportName(r).c_str());
    const TextTable table(
        {{"项目", 12, true}, {"营业收入(万元)", 0, false}, {"占比", 8, false}, {"毛利率", 8, false}});
    t += table.Header();
    double left = 100;
    for (int i = 0; i < 4; ++i) {
        const double part = i == 3 ? left : left * d.Between(0.3, 0.7);
        left -= part;
        const std::string item = kProducts[(d.Next() % 8)];
        t += table.Row({item, Format("%.2f", static_cast<double>(r.revenue) * part / 100),
                        Format("%.2f%%", part),
                        Format("%.2f%%", static_cast<double>(r.GrossMargin()) * d.Between(0.8, 1.2))});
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
    const TextTable table({{"公司", 16, true}, {"每股收益(元)", 0, false}, {"净利润增长率", 0, false}});
    t += table.Header();
    for (int i = 0; i < 5; ++i) {
        const std::string peer =
            i == 0 ? std::string("本公司") : std::string(d.Pick(kHolderPlaces)) + c.industry;
        const double eps = i == 0 && !rec.reports.empty() ? static_cast<double>(rec.reports.front().Eps())
                                                          : d.Between(0.05, 3.0);
        const double growth = i == 0 ? static_cast<double>(ProfitGrowth(rec, 0)) : d.Between(-20.0, 40.0);
        t += table.Row({peer, Format("%.3f", eps), Format("%.2f%%", growth)});
    }
    t += "\r\n【行业评述】\r\n";
    t += Format("  %s行业整体运行平稳, 集中度逐步提高, 龙头企业优势明显。\r\n", c.industry.c_str());
    return t;
}

std::string Events(const Company& c, RandomDraw& d) {
    std::string t = Heading(c, "公司大事");
    const auto notices = Notices(c, d, 4);
    for (size_t i = 0; i < notices.size() && i < 8; ++i)
        t += Format("  %s  %s\r\n", DateTextOf(notices[i].first).c_str(), notices[i].second.c_str());
    return t;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> F10Categories(const SimStock& s, const SimPlacement& place) {
    RandomDraw d(s.code + (s.market == Exchange::Shanghai ? 0u : 1000000u));
    const Company c = MakeCompany(s, place, d);
    return {
        {"最新提示", Latest(s, c, d)}, {"公司概况", Profile(s, c, d)}, {"财务分析", Finance(c)},
        {"股东研究", Holders(c, d)},   {"股本结构", Shares(c)},        {"分红扩股", Dividends(c)},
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
