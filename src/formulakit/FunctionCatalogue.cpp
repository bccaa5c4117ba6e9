#include "src/formulakit/FunctionCatalogue.h"

#include <cstring>
#include <string>

// One row of the catalogue as written below: texts, argument count, argument order ("1,0",
// null for 0, 1, 2, ...), modifier kind and value. A non-empty template means translation
// mode 2.
struct CatalogueRow {
    int8_t category;
    int32_t specialCode;
    const char* name;
    const char* title;
    const char* brief;
    const char* usage;
    const char* example;
    const char* translation;
    int8_t argCount;
    const char* argOrder;
    int8_t modifierKind;
    int32_t modifierValue;
};

CFunctionManager g_MyFunsMng;

namespace {

const CatalogueRow kCategory1[] = {
    {1, 0, "HIGH", "最高价", "返回该周期最高价.", "HIGH", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "H", "最高价", "返回该周期最高价.", "H", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "LOW", "最低价", "返回该周期最低价.", "LOW", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "L", "最低价", "返回该周期最低价.", "L", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "CLOSE", "收盘价", "返回该周期收盘价.", "CLOSE", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "C", "收盘价", "返回该周期收盘价.", "C", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "OPEN", "今开价", "返回该周期今开价.", "OPEN", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "O", "今开价", "返回该周期今开价.", "O", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "VOL", "成交量(手)", "返回该周期成交量，单位手.", "VOL", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "V", "成交量(手)", "返回该周期成交量，单位手.", "V", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "ADVANCE", "上涨家数", "返回该周期上涨家数.", "ADVANCE(仅对大盘有效)", "", "", 0, nullptr, 0,
     0x000000},
    {1, 0, "DECLINE", "下跌家数", "返回该周期下跌家数.", "DECLINE(仅对大盘有效)", "", "", 0, nullptr, 0,
     0x000000},
    {1, 0, "AMOUNT", "成交额(元)", "返回该周期成交额，单位元.", "AMOUNT", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "BUYVOL", "外盘(手)", "返回主动性买盘,即外盘。单位手.", "BUYVOL", "", "", 0, nullptr, 0, 0x000000},
    {1, 0, "SELLVOL", "内盘(手)", "返回主动性卖盘,即内盘。单位手.", "SELLVOL", "", "", 0, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory2[] = {
    {2, 0, "PERIOD", "周期", "返回周期类型.",
     "PERIOD\r\n返回当前K线的周期类型:0为1分钟,1为5分钟,2为15分钟,3为30分钟,4为60分钟,\r\n5为日线,6为周线,"
     "7为月线,8为季线,9为年线.",
     "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "DATE", "日期", "返回该周期的日期.",
     "DATE\r\n返回该周期的日期,取值为(年-1900)*10000+月*100+日,2000年1月1日为1000101.",
     "DATE>=1240101表示2024年1月1日及以后的周期", "", 0, nullptr, 0, 0x000000},
    {2, 0, "TIME", "时间", "返回该周期的时间.",
     "TIME\r\n分钟周期返回该周期的时分,取值为HHMM(10:30为1030);日线及以上周期返回0.",
     "TIME>=1430表示14:30及以后的分钟周期", "", 0, nullptr, 0, 0x000000},
    {2, 0, "YEAR", "年份", "返回该周期的年份.", "YEAR\r\n返回该周期的年份,如2024.", "", "", 0, nullptr, 0,
     0x000000},
    {2, 0, "MONTH", "月份", "返回该周期的月份.", "MONTH\r\n返回该周期的月份,取值为1到12.", "", "", 0, nullptr,
     0, 0x000000},
    {2, 0, "WEEKDAY", "星期", "返回该周期是星期几.",
     "WEEKDAY\r\n返回该周期的星期数,0为星期日,1到6为星期一到星期六.", "WEEKDAY=5表示该周期在星期五", "", 0,
     nullptr, 0, 0x000000},
    {2, 0, "DAY", "日期", "返回该周期的日.", "DAY\r\n返回该周期是当月的第几日,取值为1到31.", "", "", 0,
     nullptr, 0, 0x000000},
    {2, 0, "HOUR", "小时", "返回该周期的小时数.",
     "HOUR\r\n分钟周期返回该周期的小时数,取值为0到23;日线及以上周期返回0.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "MINUTE", "分钟", "返回该周期的分钟数.",
     "MINUTE\r\n分钟周期返回该周期的分钟数,取值为0到59;日线及以上周期返回0.", "", "", 0, nullptr, 0,
     0x000000},
    {2, 0, "FROMOPEN", "分钟", "返回距开盘的分钟数.",
     "FROMOPEN\r\n用于分钟周期,表示该周期距当日开盘的分钟数;本系统计算时各周期都取0.", "", "", 0, nullptr, 0,
     0x000000},
    {2, 0, "TFILT", "分钟", "分钟过滤(保留字).", "TFILT\r\n保留字,公式计算不支持,含有它的语句计算出错.", "",
     "", 0, nullptr, 0, 0x000000},
    {2, 0, "DATETODAY", "上指纪元", "求日期对应的上指纪元值.",
     "DATETODAY(D)\r\n返回日期D(格式同DATE)减去上证指数基日1990年12月19日(901219)的差值.\r\n按日期数值相减,"
     "不是相隔的自然日数;D只取第一个周期的值,各周期结果相同.\r\nD须在901219到1341231之间,"
     "否则只有最后一个周期有效且为0.",
     "DATETODAY(1000101)表示2000年1月1日的上指纪元值,为98882", "?对应的上指纪元", 1, nullptr, 0, 0x000000},
    {2, 0, "DAYTODATE", "转换日期", "求上指纪元值对应的日期.",
     "DAYTODATE(N)\r\n返回上指纪元值N对应的日期(格式同DATE),即N+901219,与DATETODAY互逆."
     "\r\nN只取第一个周期的值;N须在0到20000之间,否则只有最后一个周期有效且为0.",
     "", "?对应的转换日期", 1, nullptr, 0, 0x000000},
    {2, 0, "TIMETOSEC", "当日秒数", "求时间对应的当日秒数.",
     "TIMETOSEC(T)\r\n返回时间T(格式为HHMMSS)从零点起的秒数.\r\nT只取第一个周期的值;T须在0到235959之间,"
     "否则只有最后一个周期有效且为0.",
     "TIMETOSEC(93000)表示9:30:00的当日秒数,为34200", "?对应的当日秒数", 1, nullptr, 0, 0x000000},
    {2, 0, "SECTOTIME", "转换时间", "求当日秒数对应的时间.",
     "SECTOTIME(N)\r\n返回从零点起第N秒对应的时间,格式为HHMMSS.\r\nN只取第一个周期的值;N须在0到86399之间,"
     "否则只有最后一个周期有效且为0.",
     "SECTOTIME(34200)表示当日第34200秒,为93000,即9:30:00", "?对应的转换时间", 1, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory3[] = {
    {3, 0, "DRAWNULL", "无效数", "返回无效数.", "DRAWNULL\r\n返回无效数,该周期不画线,常用在IF中.",
     "IF(CLOSE>REF(CLOSE,1),CLOSE,DRAWNULL)表示只在收盘价上涨的周期画出收盘价", "", 0, nullptr, 0, 0x000000},
    {3, 0, "BACKSET", "向前赋值", "将当前位置到若干周期前的数据设为1.",
     "BACKSET(X,N)\r\n若X非0,则将当前位置到N周期前的数值设为1;\r\nN按各周期的值取整,小于1按1计.",
     "BACKSET(CLOSE>OPEN,2)表示收阳的周期和它的前一周期都设为1", "若?则将最近?周期置为1", 2, nullptr, 0,
     0x000000},
    {3, 0, "BARSCOUNT", "周期数", "求周期的位置.",
     "BARSCOUNT(X)\r\n返回该周期在全部K线中的序号,第一根K线为0;X决定有效范围.", "", "?到当前的天数", 1,
     nullptr, 0, 0x000000},
    {3, 0, "CURRBARSCOUNT", "到最后交易日的周期数", "求到最后交易日的周期数.",
     "CURRBARSCOUNT\r\n返回该周期到最后一个周期的周期数,最后一个周期为1.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "TOTALBARSCOUNT", "总的周期数", "求总的周期数.",
     "TOTALBARSCOUNT\r\n返回参与计算的K线总数,各周期相同.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "INLASTBAR", "是否为最后一个周期", "判断是否为最后一个周期.",
     "INLASTBAR\r\n最后一个周期返回1,其余周期返回0.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "ISLASTBAR", "是否为最后一个周期", "判断是否为最后一个周期.",
     "ISLASTBAR\r\n最后一个周期返回1,其余周期返回0,与INLASTBAR相同.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "BARSLAST", "上一次条件成立位置", "求上一次条件成立到当前的周期数.",
     "BARSLAST(X)\r\n返回上一次X成立到当前的周期数,X成立的周期返回0.",
     "BARSLAST(CLOSE>OPEN)表示上一根阳线到当前的周期数", "上次?距今天数", 1, nullptr, 0, 0x000000},
    {3, 0, "BARSSINCE", "第一个条件成立位置", "求第一个条件成立到当前的周期数.",
     "BARSSINCE(X)\r\n返回第一次X成立到当前的周期数,第一次成立的周期返回0;"
     "\r\nX从未成立时只有最后一个周期有效.",
     "", "首次?距今天数", 1, nullptr, 0, 0x000000},
    {3, 0, "BARSSINCEN", "N周期内第一个条件成立位置", "求N周期内第一个条件成立到当前的周期数.",
     "BARSSINCEN(X,N)\r\n在最近N个周期中(当前周期不参与判断)找第一次X成立的周期,返回它到当前的周期数;"
     "\r\n没有成立的周期时返回0.",
     "", "首次?距今天数", 2, nullptr, 0, 0x000000},
    {3, 0, "COUNT", "统计", "统计满足条件的周期数.",
     "COUNT(X,N)\r\n统计N周期中满足X条件的周期数;N为0时从第一个有效周期开始统计.\r\nN可以是变量,"
     "按各周期的值计算.",
     "COUNT(CLOSE>OPEN,20)表示统计20周期内收阳的周期数", "统计?日中满足?的天数", 2, nullptr, 0, 0x000000},
    {3, 0, "BARSLASTCOUNT", "统计连续满足条件的次数", "统计连续满足条件的周期数.",
     "BARSLASTCOUNT(X)\r\n统计到当前周期为止连续满足X条件的周期数,当前周期不满足时为0.", "", "", 0, nullptr,
     0, 0x000000},
    {3, 0, "DMA", "动态移动平均", "求动态移动平均.",
     "DMA(X,A)\r\n求X的动态移动平均,A为平滑因子,小于0按0计,大于1按1计.\r\n算法:Y=A*X+(1-A)*Y',其中Y'"
     "表示上一周期Y值.",
     "DMA(CLOSE,0.2)表示收盘价以0.2为平滑因子的动态移动平均", "以?为权重?的动态移动平均", 2, nullptr, 0,
     0x000000},
    {3, 0, "HHV", "最高值", "求最高值.", "HHV(X,N)\r\n求N周期内X的最高值,N为0时从第一个周期算起.",
     "HHV(HIGH,30)表示求30日最高价", "?日内?的最高值", 2, "1,0", 0, 0x000000},
    {3, 0, "HHVBARS", "上一高点位置", "求上一高点到当前的周期数.",
     "HHVBARS(X,N)\r\n求N周期内X最高值所在周期到当前的周期数,N为0时从第一个周期算起;"
     "\r\n最高值相同时取最近的一个.",
     "HHVBARS(HIGH,0)表示求历史最高价到当前的周期数", "?日内?距今天数", 2, "1,0", 0, 0x000000},
    {3, 0, "LLV", "最低值", "求最低值.", "LLV(X,N)\r\n求N周期内X的最低值,N为0时从第一个周期算起.",
     "LLV(LOW,0)表示求历史最低价", "?日内?的最低值", 2, "1,0", 0, 0x000000},
    {3, 0, "LLVBARS", "求上一低点位置", "求上一低点到当前的周期数.",
     "LLVBARS(X,N)\r\n求N周期内X最低值所在周期到当前的周期数,N为0时从第一个有效周期算起;"
     "\r\n最低值相同时取最近的一个.",
     "", "?日内?距今天数", 2, "1,0", 0, 0x000000},
    {3, 0, "REVERSE", "相反数", "求相反数.", "REVERSE(X)\r\n返回-X.", "", "?的相反数", 1, nullptr, 0,
     0x000000},
    {3, 0, "REF", "日前的", "引用若干周期前的数据.",
     "REF(X,A)\r\n引用A周期前的X值.\r\nREF(CLOSE,1) 表示上一周期的收盘价,在日线上就是昨收", "", "?日前的?", 2,
     "1,0", 0, 0x000000},
    {3, 0, "REFDATE", "日", "引用指定日期的数据.",
     "REFDATE(X,D)\r\n返回日期D那一周期X的值,各周期都取该值;D的格式同DATE(2001年12月8日为1011208)."
     "\r\n只用于日线;K线中没有该日期时计算出错.",
     "REFDATE(CLOSE,1240110)表示2024年1月10日的收盘价", "?日?", 2, "1,0", 0, 0x000000},
    {3, 0, "SUM", "累和", "求总和.",
     "SUM(X,N)\r\n统计N周期中X的总和,N为0时从第一个有效周期开始累加.\r\nN不能超过K线的个数.",
     "SUM(VOL,0)表示统计从上市第一天以来的总成交量", "?的?日累和", 2, nullptr, 0, 0x000000},
    {3, 0, "FILTER", "过滤", "过滤连续出现的信号.", "FILTER(X,N)\r\nX满足条件后,将其后N周期内的数据置为0.",
     "FILTER(CLOSE>OPEN,5)表示查找阳线,5天内再次出现的阳线不被记录在内", "?的?日过滤", 2, nullptr, 0,
     0x000000},
    {3, 0, "SUMBARS", "累加到指定值到现在的周期数", "求累加到指定值的周期数.",
     "SUMBARS(X,A)\r\n将X从当前周期向前累加,直到大于等于A,返回所经过的周期数(含当前周期);"
     "\r\n累加到第一个有效周期仍不足A时返回99999.A须不小于1.",
     "SUMBARS(VOL,5000)表示成交量从当前周期向前累加到5000手所经过的周期数", "?累加至?的天数", 2, nullptr, 0,
     0x000000},
    {3, 0, "SMA", "移动平均", "求移动平均.",
     "SMA(X,N,M)\r\n求X的N日移动平均,M为权重,M须为整数常数,N须小于K线的个数.\r\n算法:Y=(M*X+(N-M)*Y')/"
     "N,其中Y'表示上一周期Y值.",
     "SMA(CLOSE,10,1)表示求10日移动平均价,当日收盘价的权重为1/10", "?的?日[?日权重]移动平均", 3, nullptr, 0,
     0x000000},
    {3, 0, "MA", "简单移动平均", "返回简单移动平均", "MA(X,M): X的M日简单移动平均.", "", "?的?日简单移动平均",
     2, nullptr, 0, 0x000000},
    {3, 0, "EMA", "指数移动平均", "求指数平滑移动平均.",
     "EMA(X,N)\r\n求X的N日指数平滑移动平均.\r\n算法:Y=(2*X+(N-1)*Y')/(N+1),其中Y'表示上一周期Y值.",
     "EMA(CLOSE,30)表示求30日指数平滑均价", "?的?日指数移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "XMA", "偏移移动平均", "求偏移移动平均.",
     "XMA(X,N)\r\n求X的N日偏移移动平均:以当前周期为中心,取前后共N个周期的平均值.\r\n用到了当前周期之后的数据,"
     "N不能超过K线的个数.",
     "", "?的?日偏移移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "EXPMA", "指数移动平均", "求指数平滑移动平均.",
     "EXPMA(X,N)\r\n求X的N日指数平滑移动平均,与EMA相同.\r\n算法:Y=(2*X+(N-1)*Y')/"
     "(N+1),其中Y'表示上一周期Y值.",
     "", "?的?日指数移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "MEMA", "平滑移动平均", "求平滑移动平均.",
     "MEMA(X,N)\r\n求X的N日平滑移动平均.\r\n算法:Y=(X+(N-1)*Y')/"
     "N,其中Y'表示上一周期Y值,第一个有效周期的Y'按0计.",
     "", "?的?日平滑移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "EXPMEMA", "指数平滑移动平均", "求指数平滑移动平均.",
     "EXPMEMA(X,N)\r\n求X的N日指数平滑移动平均,算法与MEMA相同:\r\nY=(X+(N-1)*Y')/N,其中Y'表示上一周期Y值.",
     "", "?的?日指数平滑移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "RANGE", "介于某个范围之间", "判断是否介于某个范围之间.",
     "RANGE(X,A,B)\r\nX大于A并且小于B时返回1,否则返回0.\r\nA和B按四舍五入取整,B须为整数常数.", "",
     "?位于?和?之间", 3, nullptr, 0, 0x000000},
    {3, 0, "CONST", "取值设为常数", "取值设为常数.",
     "CONST(X)\r\n返回X在最后一个有效周期的值,各周期都取该值.", "CONST(CLOSE)表示各周期都取最新的收盘价",
     "?的取值设为常数", 1, nullptr, 0, 0x000000},
    {3, 0, "TOPRANGE", "当前值是近多少周期内的最大值", "当前值是近多少周期内的最大值.",
     "TOPRANGE(X)\r\n从前一周期向前数,返回遇到第一个不低于当前X值的周期之前经过的周期数,"
     "\r\n即当前值是近多少周期内的最大值.",
     "", "当前值是近?周期的最大值", 1, nullptr, 0, 0x000000},
    {3, 0, "LOWRANGE", "当前值是近多少周期内的最小值", "当前值是近多少周期内的最小值.",
     "LOWRANGE(X)\r\n从前一周期向前数,返回遇到第一个不高于当前X值的周期之前经过的周期数,"
     "\r\n即当前值是近多少周期内的最小值.",
     "", "当前值是近?周期的最小值", 1, nullptr, 0, 0x000000},
    {3, 0, "FINDHIGH", "寻找指定周期内的", "求指定区间内的第几个最大值.",
     "FINDHIGH(X,N,M,T)\r\n在前M周期到前N周期之间(含两端,0表示当前周期)找X的第T个最大值.\r\nN、M、T须为整数,"
     "0<=N<=M,M须小于K线的个数;T小于1按1计,大于M按M计.",
     "FINDHIGH(HIGH,0,5,2)表示最近6个周期(含当前周期)最高价中的第二大值", "", 4, nullptr, 0, 0x000000},
    {3, 0, "FINDLOW", "寻找指定周期内的", "求指定区间内的第几个最小值.",
     "FINDLOW(X,N,M,T)\r\n在前M周期到前N周期之间(含两端,0表示当前周期)找X的第T个最小值.\r\nN、M、T须为整数,0<"
     "=N<=M,M须小于K线的个数;T小于1按1计,大于M按M计.",
     "", "", 4, nullptr, 0, 0x000000},
    {3, 0, "FORCAL", "4个参数for循环运算贵金属专用", "四条输出线的循环平滑运算(贵金属专用).",
     "FORCAL(A,B,C,D)\r\nA、B、C、D是本公式前面已经算出的四条输出线的名称,逐周期改写(第一个周期只改写D):\r\n"
     "A=(上一周期A+上一周期D)/2,B取B和A中的较大值,C取C和A中的较小值,D=(2*D+B+C)/4.\r\n"
     "该语句本身不产生输出线,语句中FORCAL之后的内容不再计算;名称不存在时不作改动.",
     "VAR17:C;VAR18:H;VAR19:L;VAR20:O;FORCAL(VAR17,VAR18,VAR19,VAR20);表示对VAR17到VAR20四条线作循环平滑", "",
     4, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory4[] = {
    {4, 0, "CROSS", "上穿", "两条线交叉.", "CROSS(A,B)\r\n表示当A从下方向上穿过B时返回1,否则返回0.",
     "CROSS(MA(CLOSE,5),MA(CLOSE,10))表示5日均线上穿10日均线", "?上穿?", 2, nullptr, 0, 0x000000},
    {4, 0, "LONGCROSS", "持续周期后上穿", "两条线维持一定周期后交叉.",
     "LONGCROSS(A,B,N)\r\n表示A在前N个周期都小于B,本周期A大于等于B时返回1,否则返回0.\r\nN须为不小于1的整数.",
     "LONGCROSS(MA(CLOSE,5),MA(CLOSE,10),5)表示5日均线维持5周期在10日均线之下后向上穿越10日均线",
     "?小于?保持?个交易日后交叉上穿", 3, nullptr, 0, 0x000000},
    {4, 0, "UPNDAY", "连涨", "返回是否连涨.",
     "UPNDAY(X,M)\r\n表示最近M个周期X一直上涨(每个周期都不低于前一周期)时返回1,否则返回0.",
     "UPNDAY(CLOSE,3)表示连续3日收盘价上涨", "最近?日?连涨", 2, nullptr, 0, 0x000000},
    {4, 0, "DOWNNDAY", "连跌", "返回是否连跌.",
     "DOWNNDAY(X,M)\r\n表示最近M个周期X一直下跌(每个周期都不高于前一周期)时返回1,否则返回0.", "",
     "最近?日?连跌", 2, nullptr, 0, 0x000000},
    {4, 0, "NDAY", "连大", "返回是否一直大于.",
     "NDAY(X,Y,N)\r\n表示最近N个周期(含当前周期)X都大于等于Y时返回1,否则返回0.\r\nN须为不小于1的整数.",
     "NDAY(CLOSE,OPEN,3)表示连续3日收盘价不低于开盘价", "最近?日?一直大于?", 3, "2,1,0", 0, 0x000000},
    {4, 0, "EXIST", "存在", "是否存在.",
     "EXIST(X,N)\r\n表示最近N个周期(含当前周期)至少有一个周期满足X条件时返回1,否则返回0;\r\nN小于1按1计.",
     "EXIST(CLOSE>REF(HIGH,1),10)表示10日内存在收盘价大于前一日最高价", "最近?日存在?", 2, "1,0", 0,
     0x000000},
    {4, 0, "EVERY", "一直存在", "一直存在.",
     "EVERY(X,N)\r\n表示最近N个周期(含当前周期)都满足X条件时返回1,否则返回0;\r\nN小于1按1计.",
     "EVERY(CLOSE>OPEN,5)表示5日内一直收阳线", "最近?日一直存在?", 2, "1,0", 0, 0x000000},
    {4, 0, "LAST", "持续存在", "持续存在.",
     "LAST(X,A,B)\r\n表示从前A日到前B日一直满足X条件时返回1,否则返回0.\r\nA、B须为不小于0的整数;"
     "A为0表示从第一个有效周期开始,B为0表示到当前周期为止.",
     "LAST(CLOSE>OPEN,10,5)表示从前10日到前5日内一直收阳线", "从前?日到前?日持续?", 3, "2,0,1", 0, 0x000000},
};

const CatalogueRow kCategory5[] = {
    {5, 0, "NOT", "取反", "求逻辑非.", "NOT(X)\r\n当X为0时返回1,否则返回0.", "", "", 0, nullptr, 0, 0x000000},
    {5, 0, "IF", "逻辑判断", "根据条件求不同的值.", "IF(X,A,B)若X不为0则返回A,否则返回B",
     "IF(CLOSE>OPEN,HIGH,LOW)表示该周期收阳则返回最高值,否则返回最\r\n低值", "如果是?,返回?,否则返回?", 3,
     nullptr, 0, 0x000000},
    {5, 0, "IFF", "逻辑判断", "根据条件求不同的值.", "IFF(X,A,B)\r\n若X不为0则返回A,否则返回B,与IF相同.", "",
     "如果是?,返回?,否则返回?", 3, nullptr, 0, 0x000000},
    {5, 0, "IFN", "逻辑判断", "根据条件求不同的值(与IF相反).", "IFN(X,A,B)\r\n若X不为0则返回B,否则返回A.",
     "IFN(CLOSE>OPEN,HIGH,LOW)表示该周期收阳则返回最低值,否则返回最高值", "如果是?,返回?,否则返回?", 3,
     "0,2,1", 0, 0x000000},
    {5, 0, "MAX", "最大值", "求最大值.", "MAX(A,B)\r\n返回A和B中的较大值.",
     "MAX(CLOSE-OPEN,0)表示若收盘价大于开盘价返回它们的差值,否则返回0", "?和?的较大值", 2, nullptr, 0,
     0x000000},
    {5, 0, "MIN", "最小值", "求最小值.", "MIN(A,B)\r\n返回A和B中的较小值.", "", "?和?的较小值", 2, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory6[] = {
    {6, 0, "ACOS", "反余弦", "求反余弦值.", "ACOS(X)\r\n返回X的反余弦值(弧度),X须在-1到1之间.", "",
     "?的反余弦", 1, nullptr, 0, 0x000000},
    {6, 0, "ASIN", "反正弦", "求反正弦值.", "ASIN(X)\r\n返回X的反正弦值(弧度),X须在-1到1之间.", "",
     "?的反正弦", 1, nullptr, 0, 0x000000},
    {6, 0, "ATAN", "反正切", "求反正切值.", "ATAN(X)\r\n返回X的反正切值(弧度).", "", "?的反正切", 1, nullptr,
     0, 0x000000},
    {6, 0, "COS", "余弦", "求余弦值.", "COS(X)\r\n返回X的余弦值,X以弧度计.", "", "?的余弦", 1, nullptr, 0,
     0x000000},
    {6, 0, "SIN", "正弦", "求正弦值.", "SIN(X)\r\n返回X的正弦值,X以弧度计.", "", "?的正弦", 1, nullptr, 0,
     0x000000},
    {6, 0, "TAN", "正切", "求正切值.", "TAN(X)\r\n返回X的正切值,X以弧度计.", "", "?的正切", 1, nullptr, 0,
     0x000000},
    {6, 0, "EXP", "指数", "求指数.", "EXP(X)\r\n返回e的X次幂.", "", "?的指数", 1, nullptr, 0, 0x000000},
    {6, 0, "LN", "自然对数", "求自然对数.", "LN(X)\r\n返回X以e为底的对数,X须大于0.", "", "?的自然对数", 1,
     nullptr, 0, 0x000000},
    {6, 0, "LOG", "对数", "求常用对数.", "LOG(X)\r\n返回X以10为底的对数,X须大于0.", "", "?的对数", 1, nullptr,
     0, 0x000000},
    {6, 0, "SQRT", "开方", "求平方根.",
     "SQRT(X)\r\n返回X的平方根;X不大于0时,序列取上一周期的结果(第一个周期为0),单个数值计算出错.", "",
     "?的开方", 1, nullptr, 0, 0x000000},
    {6, 0, "ABS", "绝对值", "求绝对值.", "ABS(X)\r\n返回X的绝对值.",
     "ABS(CLOSE-OPEN)表示收盘价与开盘价之差的绝对值", "?的绝对值", 1, nullptr, 0, 0x000000},
    {6, 0, "POW", "乘幂", "求乘幂.", "POW(A,B)\r\n返回A的B次幂.", "", "?的?乘幂", 2, nullptr, 0, 0x000000},
    {6, 0, "CEILING", "向上舍入", "向上舍入.",
     "CEILING(X)\r\n返回X向0方向取整后加1的值,整数也加1:\r\nCEILING(2.3)为3,CEILING(2)为3,CEILING(-3.5)为-2.",
     "CEILING(12.3)表示返回13", "?的向上舍入", 1, nullptr, 0, 0x000000},
    {6, 0, "FLOOR", "向下舍入", "向下舍入.",
     "FLOOR(X)\r\n返回X向0方向取整后减1的值,整数也减1:\r\nFLOOR(12.3)为11,FLOOR(2)为1,FLOOR(-3.5)为-4.",
     "FLOOR(12.3)表示返回11", "?的向下舍入", 1, nullptr, 0, 0x000000},
    {6, 0, "INTPART", "整数部分", "求整数部分.",
     "INTPART(X)\r\n返回X向0方向取整的值:INTPART(12.3)为12,INTPART(-3.5)为-3.", "", "?的整数部分", 1, nullptr,
     0, 0x000000},
    {6, 0, "BETWEEN", "介于", "判断是否介于两个数之间.",
     "BETWEEN(A,B,C)\r\n表示A处于B和C之间(含B和C,B和C不分大小)时返回1,否则返回0.",
     "BETWEEN(CLOSE,MA(CLOSE,10),MA(CLOSE,5))表示收盘价介于5日均线与10日均线之间", "?位于?和?之间", 3,
     nullptr, 0, 0x000000},
    {6, 0, "FRACPART", "小数部分", "求小数部分.",
     "FRACPART(X)\r\n返回X的小数部分,符号与X相同:FRACPART(12.3)为0.3,FRACPART(-3.5)为-0.5.", "",
     "?的小数部分", 1, nullptr, 0, 0x000000},
    {6, 0, "ROUND", "四舍五入", "四舍五入.",
     "ROUND(X)\r\n返回X加0.5后向0方向取整的值;负数与通常的四舍五入不同:\r\nROUND(2.5)为3,ROUND(-1.2)为0,"
     "ROUND(-1.7)为-1.",
     "ROUND(12.5)表示返回13", "对?(进行)四舍五入", 1, nullptr, 0, 0x000000},
    {6, 0, "SIGN", "符号", "求符号值.", "SIGN(X)\r\nX大于0返回1,小于0返回-1,等于0返回0.", "", "?的符号", 1,
     nullptr, 0, 0x000000},
    {6, 0, "MOD", "模", "求模运算.",
     "MOD(A,B)\r\n返回A除以B的余数,符号与A相同.\r\nB为0时计算出错;B为序列时,B为0的周期取上一周期的结果.",
     "MOD(26,10)表示返回6", "?关于?的模", 2, nullptr, 0, 0x000000},
    {6, 0, "RAND", "随机正整数", "返回随机正整数.",
     "RAND(N)\r\n返回1到N-1之间的一个随机整数;每次计算取一个值,各周期相同.", "", "", 0, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory7[] = {
    {7, 0, "AVEDEV", "平均绝对方差", "求平均绝对偏差.",
     "AVEDEV(X,N)\r\n返回X在N周期内的平均绝对偏差:各值与平均值之差的绝对值的平均数.", "",
     "?的?日平均绝对方差", 2, nullptr, 0, 0x000000},
    {7, 0, "DEVSQ", "数据偏差平方和", "求数据偏差平方和.",
     "DEVSQ(X,N)\r\n返回X在N周期内的数据偏差平方和:各值与平均值之差的平方和.", "", "?的?日数据偏差平方和", 2,
     nullptr, 0, 0x000000},
    {7, 0, "FORCAST", "线性回归预测值", "求线性回归预测值.",
     "FORCAST(X,N)\r\n返回X在N周期内的线性回归预测值,即回归直线在当前周期的值;\r\nN不大于2时返回X本身.", "",
     "?的?日线性回归预测值", 2, nullptr, 0, 0x000000},
    {7, 0, "SLOPE", "线性回归斜率", "求线性回归斜率.", "SLOPE(X,N)\r\n返回X在N周期内线性回归直线的斜率.",
     "SLOPE(CLOSE,10)表示求10周期收盘价线性回归线的斜率", "?的?日线性回归斜率", 2, nullptr, 0, 0x000000},
    {7, 0, "STD", "估算标准差", "求估算标准差.",
     "STD(X,N)\r\n返回X在N周期内的估算标准差(样本标准差,除以N-1).",
     "STD(CLOSE,10)表示求收盘价的10日估算标准差", "?的?日估算标准差", 2, nullptr, 0, 0x000000},
    {7, 0, "STDP", "总体标准差", "求总体标准差.", "STDP(X,N)\r\n返回X在N周期内的总体标准差(除以N).", "",
     "?的?日总体标准差", 2, nullptr, 0, 0x000000},
    {7, 0, "VAR", "估算样本方差", "求估算样本方差.", "VAR(X,N)\r\n返回X在N周期内的估算样本方差(除以N-1).", "",
     "?的?日估算样本方差", 2, nullptr, 0, 0x000000},
    {7, 0, "VARP", "总体样本方差", "求总体样本方差.", "VARP(X,N)\r\n返回X在N周期内的总体样本方差(除以N).", "",
     "?的?日总体样本方差", 2, nullptr, 0, 0x000000},
    {7, 0, "COVAR", "协方差", "求协方差.",
     "COVAR(A,B,N)\r\n返回A和B在N周期内的协方差.\r\nN须为不小于1的整数.", "", "?和?的?周期协方差", 3, nullptr,
     0, 0x000000},
    {7, 0, "RELATE", "相关系数", "求相关系数.",
     "RELATE(A,B,N)\r\n返回A和B在N周期内的相关系数,取值在-1到1之间;\r\n任一方的标准差为0时返回0."
     "N须为不小于1的整数.",
     "RELATE(CLOSE,VOL,10)表示收盘价与成交量的10周期相关系数", "?和?的?周期相关系数", 3, nullptr, 0,
     0x000000},
    {7, 0, "BETA", "β(Beta)系数", "求β(Beta)系数.",
     "BETA(N)\r\n求N周期的β系数,大盘取上证指数(深市股票取深证指数)的收盘价."
     "\r\n本系统计算时证券一方取参数本身,结果各周期都为0.",
     "", "", 0, nullptr, 0, 0x000000},
    {7, 0, "BETAEX", "相关放大系数", "求相关放大系数.",
     "BETAEX(A,B,N)\r\n返回A相对于B在N周期内的相关放大系数:A和B的协方差除以B的方差;\r\nB的方差为0时返回0."
     "N须为不小于1的整数.",
     "", "?相对于?的?周期相关放大系数", 3, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory8[] = {
    {8, 0, "MODULESETNUM", "板块股个数", "返回板块的股票个数.",
     "MODULESETNUM('分类','板块')\r\n返回指定分类中指定板块的股票个数,板块不存在时返回0.", "", "", 0, nullptr,
     0, 0x000000},
    {8, 0, "INMODULE", "是否板块成员", "判断是否板块成员.",
     "INMODULE('分类','板块')\r\n当前股票属于指定分类中的指定板块时返回1,否则返回0.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "MODULESORT", "板块排序选股", "返回在板块中的排名.",
     "MODULESORT('分类','板块',N,D)\r\n返回当前股票在板块中按即时行情字段N(编号同DYNAINFO)排序后的名次,"
     "第一名为0;\r\nD为0时从大到小排序,非0时从小到大排序.板块为''时,在该分类中第一个含有当前股票的板块里排名;"
     "\r\n股票不在板块中或字段编号不对时计算出错.",
     "", "", 4, nullptr, 0, 0x000000},
    {8, 0, "HYBLOCK", "所属行业", "返回所属行业.",
     "HYBLOCK\r\n以文字输出当前股票所属的第一个行业板块的名称;不属于任何行业板块时计算出错.", "", "", 0,
     nullptr, 0, 0x000000},
    {8, 0, "DYBLOCK", "所属地区", "返回所属地区.",
     "DYBLOCK\r\n以文字输出当前股票所属的第一个地区板块的名称;不属于任何地区板块时计算出错.", "", "", 0,
     nullptr, 0, 0x000000},
    {8, 0, "FGBLOCK", "所属风格", "返回所属风格.",
     "FGBLOCK\r\n以文字输出当前股票所属的全部风格板块的名称,以空格分隔.", "", "", 0, nullptr, 0, 0x000000},
    {8, 0, "GNBLOCK", "所属概念", "返回所属概念.",
     "GNBLOCK\r\n以文字输出当前股票所属的全部概念板块的名称,以空格分隔.", "", "", 0, nullptr, 0, 0x000000},
    {8, 0, "SETCODE", "所属市场", "返回所属市场.", "SETCODE\r\n返回当前股票所属的市场:0为上海,1为深圳.", "",
     "", 0, nullptr, 0, 0x000000},
    {8, 0, "STRING", "字符串值", "按条件返回字符串.",
     "STRING(X,'S1','S2')\r\n最后一个周期满足X条件时输出文字S1,否则输出文字S2.",
     "STRING(CLOSE>OPEN,'阳线','阴线')表示最后一根K线收阳时显示阳线,否则显示阴线", "", 3, nullptr, 0,
     0x000000},
    {8, 0, "STRCAT", "字符串相加", "字符串相加.",
     "STRCAT(A,B)\r\n把A和B两段文字连起来输出;"
     "A、B可以是引号中的文字、输出文字的函数\r\n或前面输出文字的输出线的名称.",
     "STRCAT('多头','开仓')表示显示多头开仓", "", 2, nullptr, 0, 0x000000},
    {8, 0, "CON2STR", "数值转字符串", "数值转字符串.",
     "CON2STR(X,N)\r\n把X在最后一个有效周期的值保留N位小数(0到8)转为文字输出.",
     "CON2STR(CLOSE,2)表示以两位小数显示最新收盘价", "", 2, nullptr, 0, 0x000000},
    {8, 0, "INFOFILE", "读取本地文件数据信息,本地文件夹(data\\infofile)", "读取本地信息文件的数据.",
     "INFOFILE('类别',ID)\r\n读取程序目录下data\\infofile\\类别\\中股票ID的信息文件,每行为\r\n日期|文字|"
     "数值1|数值2|,标出有信息的周期,供DRAWHITTIP使用;ID为-1表示当前股票.\r\n文件不存在或为空时计算出错.",
     "", "", 2, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory9[] = {
    {9, 101, "PEAK", "波峰值", "PEAK(K,N,M)前M个ZIG转向波峰值.",
     "PEAK(K,N,M)表示之字转向ZIG(K,N)的前M个波峰的数值,M必须大于等于1",
     "PEAK(1,5,1)表示%5最高价ZIG转向的上一个波峰的数值", "??%之字转向的前?个波峰值", 3, nullptr, 0, 0x000000},
    {9, 102, "PEAKBARS", "波峰位置", "PEAKBARS(K,N,M)前M个ZIG转向波峰到当前的周期数.",
     "PEAKBARS(K,N,M)表示之字转向ZIG(K,N)的前M个波峰到当前的周期数,M必须大于等于1", "",
     "??%之字转向的前?个波峰位置", 3, nullptr, 0, 0x000000},
    {9, 0, "SAR", "抛物转向", "求抛物转向.",
     "SAR(N,S,M)\r\n求N周期的抛物转向值,S为步长,M为极限值,S和M都以百分数计.\r\nN须大于1,S不小于0,M不小于S;"
     "K线不足N个时计算出错.",
     "SAR(10,2,20)表示计算10日抛物转向,步长为2%,极限值为20%", "步长为?极限值为?的?日抛物转向", 3, nullptr, 0,
     0x000000},
    {9, 0, "SARTURN", "抛物转向点", "求抛物转向点.",
     "SARTURN(N,S,M)\r\n求抛物转向点:由空转多的周期返回1,由多转空的周期返回-1,其余周期返回0;\r\n参数同SAR.",
     "", "步长为?极限值为?的?日抛物转向点", 3, nullptr, 0, 0x000000},
    {9, 103, "TROUGH", "波谷值", "TROUGH(K,N,M)前M个ZIG转向波谷值.",
     "TROUGH(K,N,M)表示之字转向ZIG(K,N)的前M个波谷的数值,M必须大于等于1",
     "TROUGH(2,5,1)表示%5最低价ZIG转向的上一个波谷的数值", "??%之字转向的前?个波谷值", 3, nullptr, 0,
     0x000000},
    {9, 104, "TROUGHBARS", "波谷位置", "TROUGHBARS(K,N,M)前M个ZIG转向波谷到当前的周期数.",
     "TROUGHBARS(K,N,M)表示之字转向ZIG(K,N)的前M个波谷到当前的周期数,M必须大于等于1", "",
     "??%之字转向的前?个波谷位置", 3, nullptr, 0, 0x000000},
    {9, 0, "WINNER", "获利盘比例", "求获利盘比例.",
     "WINNER(X)\r\n返回以价格X计算的获利盘比例(0到1),即成本低于X的筹码占全部筹码的比例."
     "\r\nX只取第一个周期的值.",
     "", "以?计算的获利盘比例", 1, nullptr, 0, 0x000000},
    {9, 0, "COST", "成本分布情况", "求成本分布情况.",
     "COST(X)\r\n返回一个价格,全部筹码中有X%的成本在该价格以下;X为0到100.\r\nX只取第一个周期的值.", "",
     "以?%比例计算的获利盘价格", 1, nullptr, 0, 0x000000},
    {9, 105, "ZIG", "之字转向", "求之字转向.",
     "ZIG(K,N)\r\n当价格变化量超过N%时转向,K为0表示开盘价,1为最高价,2为最低价,3为收盘价.",
     "ZIG(3,5)表示收盘价的5%的ZIG转向", "??%的之字转向", 2, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory10[] = {
    {10, 0, "INDEXA", "大盘成交额", "大盘成交额", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXADV", "上涨家数", "上涨家数.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXDEC", "下跌家数", "下跌家数.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXC", "大盘收盘价", "大盘收盘价.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXH", "大盘最高价", "大盘最高价.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXL", "大盘最低价", "大盘最低价.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXO", "大盘今开价", "大盘今开价.", "", "", "", 0, nullptr, 0, 0x000000},
    {10, 0, "INDEXV", "大盘成交量", "大盘成交量.", "", "", "", 0, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory11[] = {
    {11, 0, "PLOYLINE", "折线段", "画折线.",
     "PLOYLINE(COND,PRICE)\r\n当满足条件COND时,以PRICE位置为顶点画折线连接.",
     "PLOYLINE(HIGH>=HHV(HIGH,20),HIGH)表示在创20天新高点之间画折线", "当满足条件?时以?位置为顶点画折线连接",
     2, nullptr, 0, 0x000000},
    {11, 0, "DRAWLINE", "直线段", "画直线段.",
     "DRAWLINE(COND1,PRICE1,COND2,PRICE2,EXPAND)\r\n当满足条件COND1时,在PRICE1位置画直线起点,"
     "当满足条件COND2时,在PRICE2位置画直线终点;\r\nEXPAND为1时直线向右延长,为0时不延长,须为不小于0的整数.",
     "DRAWLINE(HIGH>=HHV(HIGH,20),HIGH,LOW<=LLV(LOW,20),LOW,1)"
     "表示在创20天新高与创20天新低之间画直线并且向右延长",
     "当满足条件?时,在?位置画直线起点，当满足条件?时,在?位置画直线终点,?表示是否延长.", 5, nullptr, 0,
     0x000000},
    {11, 0, "DRAWKLINE", "K线", "画K线.",
     "DRAWKLINE(HIGH,OPEN,LOW,CLOSE)\r\n以HIGH为最高价,OPEN为开盘价,LOW为最低价,CLOSE为收盘价画K线.", "", "",
     4, nullptr, 0, 0x000000},
    {11, 0, "STICKLINE", "柱状线", "画柱状线.",
     "STICKLINE(COND,PRICE1,PRICE2,WIDTH,EMPTY)\r\n当满足条件COND时,在PRICE1和PRICE2位置之间画柱状线,"
     "宽度为WIDTH;\r\nEMPTY为0画实心柱,为-1画虚线空心柱,为其他值画空心柱.",
     "STICKLINE(CLOSE>OPEN,CLOSE,OPEN,0.8,1)表示画K线中阳线的空心柱体部分",
     "当满足条件?时,在?和?位置之间画柱状线,宽度为?,?不为0则画空心柱.", 5, nullptr, 0, 0x000000},
    {11, 0, "DRAWICON", "图标", "画图标.",
     "DRAWICON(COND,PRICE,TYPE)\r\n当满足条件COND时,在PRICE位置画TYPE号图标(1到27),TYPE须为整数.",
     "DRAWICON(CLOSE>OPEN,LOW,1)表示当收阳时在最低价位置画1号图标", "当满足条件?时,在?位置画?号图标", 3,
     nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT", "文字", "显示文字.",
     "DRAWTEXT(COND,PRICE,TEXT)\r\n当满足条件COND时,在PRICE位置书写文字TEXT;TEXT是引号中的文字(最多127个字节)"
     "、\r\n输出文字的函数或前面输出文字的输出线的名称.",
     "DRAWTEXT(CLOSE/OPEN>1.08,LOW,'大阳线')表示当日涨幅大于8%时在最低价位置显示大阳线字样",
     "当满足条件?时,在?位置书写文字", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT_OFFSET", "文字", "显示文字(可下移).",
     "DRAWTEXT_OFFSET(COND,PRICE,OFFSET,TEXT)\r\n当满足条件COND时,在PRICE位置向下移OFFSET个像素书写文字TEXT,"
     "\r\nTEXT同DRAWTEXT.",
     "", "当满足条件?时,在?位置书写文字", 4, nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT_FIX", "固定文字", "在固定位置显示文字.",
     "DRAWTEXT_FIX(COND,X,Y,TYPE,TEXT)\r\n当COND成立时在图形的固定位置书写文字TEXT:"
     "X、Y为该位置离左上角的距离占图形宽度和\r\n高度的比例(0到1),TYPE为0左对齐,为1右对齐;"
     "COND只取第一个周期的值,TEXT同DRAWTEXT.",
     "", "当满足条件?时,在?位置?位置书写文字", 5, nullptr, 0, 0x000000},
    {11, 0, "DRAWNUMBER", "数字", "画出数字.",
     "DRAWNUMBER(COND,PRICE,NUMBER)\r\n当满足条件COND时,在PRICE位置以两位小数书写数字NUMBER;"
     "\r\n语句中该函数之后的内容不再计算.",
     "", "当满足条件?时,在?位置?位置书写文字", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWHITTIP", "绘制文件信息", "绘制文件信息.",
     "DRAWHITTIP(X,TYPE,VALUE)\r\n把信息文件函数X(INFOFILE)读到的信息标在图上,鼠标指向标记时显示该条信息;"
     "\r\nTYPE为标记的样式:0线,1柱,2数值,3图标;VALUE为参考数值.",
     "", "绘制文件信息", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWSIGN", "画多空信号", "画多空信号.",
     "DRAWSIGN(T,M,F)\r\n按该股的优化参数运行抛物转向(SAR)交易系统:T大于0时在左上角显示多空判断和转向价位,"
     "\r\nM大于0时在每笔交易的K线上标出进出场点,F大于0时在最后一根K线上标出多空状态.",
     "", "画多空信号", 3, nullptr, 0, 0x000000},
    {11, 0, "RGB", "自定色", "自定义颜色.", "RGB(R,G,B)\r\n返回由红R、绿G、蓝B(各为0到255)合成的颜色值.", "",
     "", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWBAND", "画带状线", "画带状线.",
     "DRAWBAND(VAL1,COLOR1,VAL2,COLOR2)\r\n当VAL1大于VAL2时,在VAL1和VAL2之间填充COLOR1颜色,"
     "否则填充COLOR2颜色.",
     "DRAWBAND(OPEN,RGB(0,224,224),CLOSE,RGB(255,96,96))表示开盘价大于收盘价时填充青色,否则填充红色", "", 4,
     nullptr, 0, 0x000000},
    {11, 0, "FILLRGN", "画区间带状线", "画区间带状线.",
     "FILLRGN(COND,VAL1,VAL2,COLOR)\r\n当COND大于0时,在VAL1和VAL2之间填充COLOR颜色.", "", "", 4, nullptr, 0,
     0x000000},
    {11, 0, "DRAWBMP", "画出图片", "画出图片.",
     "DRAWBMP(COND,PRICE,'名称')\r\n当满足条件COND时,在PRICE位置画出程序目录下defineuser\\picture中的图片'"
     "名称'.bmp.",
     "", "", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWGBK", "画出背景图", "画出背景.",
     "DRAWGBK(COND,COLOR1,COLOR2,HORIZONTAL,'名称',STRETCH)\r\nCOND成立时画出图形背景:"
     "COLOR1或COLOR2不为0时画从COLOR1到COLOR2的渐变色,\r\nHORIZONTAL大于0时换为另一方向;"
     "否则画出defineuser\\picture中的图片'名称'.bmp,\r\nSTRETCH大于0时拉伸铺满,否则居中."
     "COND、HORIZONTAL、STRETCH只取第一个周期的值.",
     "", "", 6, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory12[] = {
    {12, 0, "FINANCE(1)", "总股本(股)", "FINANCE(1) 总股本(随时间可能有变化)", "", "", "", 0, nullptr, 0,
     0x000000},
    {12, 0, "FINANCE(7)", "流通股本(万股)", "FINANCE(7) 流通股本(随时间可能有变化)", "", "", "", 0, nullptr,
     0, 0x000000},
    {12, 0, "CAPITAL", "当前流通股本(手)", "CAPITAL  当前流通股本", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(17)", "资本公积金(元)", "FINANCE(17) 资本公积金", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(18)", "每股公积金(元)", "FINANCE(18) 每股公积金", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(19)", "股东权益(元)", "FINANCE(19) 股东权益", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(21)", "主营利益(元)", "FINANCE(21) 主营利益", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(28)", "利益总额", "FINANCE(28) 利益总额", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(30)", "净利益(元)", "FINANCE(30) 净利益", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(31)", "未分配利益(元)", "FINANCE(31) 未分配利益", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(32)", "每股未分配利润(元)", "FINANCE(32) 每股未分配利润", "", "", "", 0, nullptr, 0,
     0x000000},
    {12, 0, "FINANCE(33)", "每股收益(元)", "FINANCE(33) 每股收益", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(34)", "每股净资产(元)", "FINANCE(34) 每股净资产", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(40)", "流通市值(元)", "FINANCE(40) 流通市值", "", "", "", 0, nullptr, 0, 0x000000},
    {12, 0, "FINANCE(41)", "总市值(元)", "FINANCE(41) 总市值", "", "", "", 0, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory13[] = {
    {13, 0, "MFLOW(1)", "小买单量", "MFLOW(1)小买单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(2)", "中买单量", "MFLOW(2)中买单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(3)", "大买单量", "MFLOW(3)大买单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(4)", "特大买单量", "MFLOW(4)特大买单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(5)", "小卖单量", "MFLOW(5)小卖单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(6)", "中卖单量", "MFLOW(6)中卖单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(7)", "大卖单量", "MFLOW(7)大卖单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(8)", "特大卖单量", "MFLOW(8)特大卖单量", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(9)", "小买单额", "MFLOW(9)小买单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(10)", "中买单额", "MFLOW(10)中买单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(11)", "大买单额", "MFLOW(11)大买单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(12)", "特大买单额", "MFLOW(12)特大买单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(13)", "小卖单额", "MFLOW(13)小卖单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(14)", "中卖单额", "MFLOW(14)中卖单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(15)", "大卖单额", "MFLOW(15)大卖单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(16)", "特大卖单额", "MFLOW(16)特大卖单额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(17)", "小买单数", "MFLOW(17)小买单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(18)", "中买单数", "MFLOW(18)中买单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(19)", "大买单数", "MFLOW(19)大买单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(20)", "特大买单数", "MFLOW(20)特大买单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(21)", "小卖单数", "MFLOW(21)小卖单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(22)", "中卖单数", "MFLOW(22)中卖单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(23)", "大卖单数", "MFLOW(23)大卖单数", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(24)", "特大卖单", "MFLOW(24)特大卖单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(26)", "主力总买额", "MFLOW(26)主力总买额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(27)", "散户总买额", "MFLOW(27)散户总买额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(29)", "主力总卖额", "MFLOW(29)主力总卖额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(30)", "散户总卖额", "MFLOW(30)散户总卖额", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(31)", "总买单", "MFLOW(31)总买单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(32)", "主力总买单", "MFLOW(32)主力总买单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(33)", "散户总买单", "MFLOW(33)散户总买单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(34)", "总卖单", "MFLOW(34)总卖单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(35)", "主力总卖单", "MFLOW(35)主力总卖单", "", "", "", 0, nullptr, 0, 0x000000},
    {13, 0, "MFLOW(36)", "散户总卖单", "MFLOW(36)散户总卖单", "", "", "", 0, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory14[] = {
    {14, 0, "DYNAINFO(3)", "前收盘价", "DYNAINFO(3) 前收盘价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(4)", "今开", "DYNAINFO(4) 今开 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(5)", "最高", "DYNAINFO(5) 最高 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(6)", "最低", "DYNAINFO(6) 最低 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(7)", "现价", "DYNAINFO(7) 现价 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(8)", "总量", "DYNAINFO(8) 总量 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(9)", "现手", "DYNAINFO(9) 现手 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(10)", "总成交金额", "DYNAINFO(10) 总成交金额 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(11)", "均价", "DYNAINFO(11) 均价 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(12)", "日升跌", "DYNAINFO(12) 日升跌 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(13)", "振幅度", "DYNAINFO(13) 振幅度 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(14)", "涨幅度", "DYNAINFO(14) 涨幅度 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(15)", "委托比", "DYNAINFO(15) 委托比 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(16)", "委量差", "DYNAINFO(16) 委量差 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(17)", "量比", "DYNAINFO(17) 量比 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(20)", "最新叫买价", "DYNAINFO(20) 最新叫买价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(21)", "最新叫卖价", "DYNAINFO(21) 最新叫卖价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(22)", "内盘", "DYNAINFO(22) 内盘 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(23)", "外盘", "DYNAINFO(23) 外盘 即时行情数据", "", "", "", 0, nullptr, 0, 0x000000},
    {14, 0, "DYNAINFO(25)", "买一量", "DYNAINFO(25) 买一量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(26)", "买二量", "DYNAINFO(26) 买二量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(27)", "买三量", "DYNAINFO(27) 买三量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(28)", "买一价", "DYNAINFO(28) 买一价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(29)", "买二价", "DYNAINFO(29) 买二价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(30)", "买三价", "DYNAINFO(30) 买三价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(31)", "卖一量", "DYNAINFO(31) 卖一量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(32)", "卖二量", "DYNAINFO(32) 卖二量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(33)", "卖三量", "DYNAINFO(33) 卖三量 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(34)", "卖一价", "DYNAINFO(34) 卖一价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(35)", "卖二价", "DYNAINFO(35) 卖二价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(36)", "卖三价", "DYNAINFO(36) 卖三价 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(37)", "换手率", "DYNAINFO(37) 换手率 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
    {14, 0, "DYNAINFO(39)", "市盈率", "DYNAINFO(39) 市盈率 即时行情数据", "", "", "", 0, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory15[] = {
    {15, 0, "COLORBACK", "黑色", "画黑色", "", "", "", 0, nullptr, 1, 0x000000},
    {15, 0, "COLORBLUE", "蓝色", "画蓝色", "", "", "", 0, nullptr, 1, 0xFF0000},
    {15, 0, "COLORGREEN", "绿色", "画绿色", "", "", "", 0, nullptr, 1, 0x00FF00},
    {15, 0, "COLORCYAN", "青色", "画青色", "", "", "", 0, nullptr, 1, 0xFFFF00},
    {15, 0, "COLORRED", "红色", "画红色", "", "", "", 0, nullptr, 1, 0x0000FF},
    {15, 0, "COLORMAGENTA", "洋红色", "画洋红色", "", "", "", 0, nullptr, 1, 0x000080},
    {15, 0, "COLORBROWN", "棕色", "画棕色", "", "", "", 0, nullptr, 1, 0x000000},
    {15, 0, "COLORLIGRAY", "淡灰色", "画淡灰色", "", "", "", 0, nullptr, 1, 0x808080},
    {15, 0, "COLORGRAY", "深灰色", "画深灰色", "", "", "", 0, nullptr, 1, 0xC0C0C0},
    {15, 0, "COLORLIBLUE", "淡蓝色", "画淡蓝色", "", "", "", 0, nullptr, 1, 0x800000},
    {15, 0, "COLORLIGREEN", "淡绿色", "画淡绿色", "", "", "", 0, nullptr, 1, 0x800000},
    {15, 0, "COLORLICYAN", "淡青色", "画淡青色", "", "", "", 0, nullptr, 1, 0x808000},
    {15, 0, "COLORLIRED", "淡红色", "画淡红色", "", "", "", 0, nullptr, 1, 0x000040},
    {15, 0, "COLORLIMAGENTA", "淡洋红色", "画淡洋红色", "", "", "", 0, nullptr, 1, 0x00005C},
    {15, 0, "COLORYELLOW", "黄色", "画黄色", "", "", "", 0, nullptr, 1, 0x00FFFF},
    {15, 0, "COLORWHITE", "白色", "画白色", "", "", "", 0, nullptr, 1, 0xFFFFFF},
    {15, 0, "COLORBLACK", "黑色", "画黑色", "", "", "", 0, nullptr, 1, 0x000000},
    {15, 0, "LINETHICK", "线型粗细",
     "格式：LINETHICK+(1-9)参数的取值范围在1-9之间,\r\nLINETHICK1表示最细的线，而LINETHICK9表示最粗的线", "",
     "", "", 0, nullptr, 2, 0x000000},
    {15, 0, "STICK", "柱状线", "画柱状线", "", "", "", 0, nullptr, 3, 0x000004},
    {15, 0, "COLORSTICK", "彩色柱状线", "画彩色柱状线", "", "", "", 0, nullptr, 3, 0x000003},
    {15, 0, "VOLSTICK", "彩色柱状线", "成交量柱状线，当股价上涨时显示红色空心柱，否则显示绿色实心柱", "", "",
     "", 0, nullptr, 3, 0x000002},
    {15, 0, "COLORBAR", "涨跌柱线", "宽度可变的涨跌柱线,显示红色空心柱，否则显示绿色实心柱", "", "", "", 0,
     nullptr, 3, 0x00000B},
    {15, 0, "LINESTICK", "同时画出柱状线和指标线", "同时画出柱状线和指标线", "", "", "", 0, nullptr, 3,
     0x000009},
    {15, 0, "CROSSDOT", "小叉线", "画小叉线", "", "", "", 0, nullptr, 3, 0x000007},
    {15, 0, "CIRCLEDOT", "小圆圈线", "画小圆圈线", "", "", "", 0, nullptr, 3, 0x000006},
    {15, 0, "POINTDOT", "小圆点线", "画小圆点线", "", "", "", 0, nullptr, 3, 0x000008},
    {15, 0, "DOTLINE", "虚线", "画虚线", "", "", "", 0, nullptr, 3, 0x00000D},
    {15, 0, "NODRAW", "不画该线", "不画该线", "", "", "", 0, nullptr, 3, 0x000020},
    {15, 0, "PXDN", "偏移量", "画线偏移量", "", "", "", 0, nullptr, 1, 0x0000FF},
};

constexpr const char* kCategoryTitles[CFunctionManager::kCategoryCount] = {
    "全部函数", "行情函数",     "时间函数",     "引用函数",      "逻辑函数", "算术函数",
    "数学函数", "统计函数",     "横向统计函数", "形态函数",      "大盘函数", "绘制函数",
    "财务函数", "资金流向函数", "动态函数",     "线形和颜色函数"};

// ASCII upper case; trail bytes of double-byte characters stay as they are.
void UpperAscii(std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < s.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            s[i] = static_cast<char>(c - 'a' + 'A');
    }
}

}  // namespace

CFunctionManager::~CFunctionManager() {
    for (FUN_ITEM* item : m_items) delete item;
}

void CFunctionManager::AddRow(const CatalogueRow& row) {
    auto* item = new FUN_ITEM;
    item->category = row.category;
    item->specialCode = row.specialCode;
    item->name = row.name;
    item->title = row.title;
    item->brief = row.brief;
    item->usage = row.usage;
    item->example = row.example;
    item->translation = row.translation;
    item->argCount = row.argCount;
    if (row.argOrder) {
        int slot = 0;
        for (const char* p = row.argOrder; *p && slot < 10; ++p) {
            if (*p >= '0' && *p <= '9') item->argOrder[slot++] = *p - '0';
        }
    }
    item->translateMode = row.translation[0] ? 2 : 0;
    item->modifierKind = row.modifierKind;
    item->modifierValue = row.modifierValue;
    m_items.push_back(item);
}

template <size_t N>
void CFunctionManager::AddRows(const CatalogueRow (&rows)[N]) {
    for (const CatalogueRow& row : rows) AddRow(row);
}

void CFunctionManager::LoadFun() {
    LoadHQFun();
    LoadTimeFun();
    LoadRefFun();
    LoadLogicFun();
    LoadAlogFun();
    LoadMathFun();
    LoadStateFun();
    LoadHStateFun();
    LoadModeFun();
    LoadDaPanFun();
    LoadDrawFun();
    LoadFianceFun();
    LoadFundFun();
    LoadDymaicFun();
    LoadLineColor();
}

void CFunctionManager::LoadHQFun() {
    AddRows(kCategory1);
}
void CFunctionManager::LoadTimeFun() {
    AddRows(kCategory2);
}
void CFunctionManager::LoadRefFun() {
    AddRows(kCategory3);
}
void CFunctionManager::LoadLogicFun() {
    AddRows(kCategory4);
}
void CFunctionManager::LoadAlogFun() {
    AddRows(kCategory5);
}
void CFunctionManager::LoadMathFun() {
    AddRows(kCategory6);
}
void CFunctionManager::LoadStateFun() {
    AddRows(kCategory7);
}
void CFunctionManager::LoadHStateFun() {
    AddRows(kCategory8);
}
void CFunctionManager::LoadModeFun() {
    AddRows(kCategory9);
}
void CFunctionManager::LoadDaPanFun() {
    AddRows(kCategory10);
}
void CFunctionManager::LoadDrawFun() {
    AddRows(kCategory11);
}
void CFunctionManager::LoadFianceFun() {
    AddRows(kCategory12);
}
void CFunctionManager::LoadFundFun() {
    AddRows(kCategory13);
}
void CFunctionManager::LoadDymaicFun() {
    AddRows(kCategory14);
}
void CFunctionManager::LoadLineColor() {
    AddRows(kCategory15);
}

FUN_ITEM* CFunctionManager::GetFun(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

FUN_ITEM* CFunctionManager::FindFun(const char* name, int familyMatch) const {
    if (!name) return nullptr;
    while (*name == ' ' || *name == '\t' || *name == '\r' || *name == '\n' || *name == '\v' || *name == '\f')
        ++name;
    std::string key(name);
    UpperAscii(key);
    if (key.size() > 9 && key.compare(0, 9, "LINETHICK") == 0) key.resize(9);
    for (FUN_ITEM* item : m_items) {
        const char* itemName = item->name.GetString();
        size_t length = static_cast<size_t>(item->name.GetLength());
        if (familyMatch) {
            size_t cut = item->category == 12   ? 7
                         : item->category == 14 ? 8
                         : item->category == 13 ? 5
                                                : length;
            if (cut < length) length = cut;
        }
        if (key.size() == length && std::memcmp(key.data(), itemName, length) == 0) return item;
    }
    return nullptr;
}

const char* CFunctionManager::CategoryTitle(int category) {
    if (category < 0 || category >= kCategoryCount) return "";
    return kCategoryTitles[category];
}
