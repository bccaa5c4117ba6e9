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
    {2, 0, "PERIOD", "周期", "返回周期.", "PERIOD\r\n返回周期.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "DATE", "日期", "返回日期.", "DATE\r\n返回日期.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "TIME", "时间", "返回时间.", "TIME\r\n返回时间.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "YEAR", "年份", "返回年份.", "YEAR\r\n返回年份.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "MONTH", "月份", "返回月份.", "MONTH\r\n返回月份.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "WEEKDAY", "星期", "返回星期.", "WEEKDAY\r\n返回星期.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "DAY", "日期", "返回日期.", "DAY\r\n返回日期.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "HOUR", "小时", "返回小时.", "HOUR\r\n返回小时.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "MINUTE", "分钟", "返回分钟.", "MINUTE\r\n返回分钟.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "FROMOPEN", "分钟", "返回分钟.", "FROMOPEN\r\n返回分钟.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "TFILT", "分钟", "返回分钟.", "TFILT\r\n返回分钟.", "", "", 0, nullptr, 0, 0x000000},
    {2, 0, "DATETODAY", "上指纪元", "返回上指纪元.", "DATETODAY(X)\r\n返回X对应的上指纪元.", "",
     "?对应的上指纪元", 1, nullptr, 0, 0x000000},
    {2, 0, "DAYTODATE", "转换日期", "返回转换日期.", "DAYTODATE(X)\r\n返回X对应的转换日期.", "",
     "?对应的转换日期", 1, nullptr, 0, 0x000000},
    {2, 0, "TIMETOSEC", "当日秒数", "返回当日秒数.", "TIMETOSEC(X)\r\n返回X对应的当日秒数.", "",
     "?对应的当日秒数", 1, nullptr, 0, 0x000000},
    {2, 0, "SECTOTIME", "转换时间", "返回转换时间.", "SECTOTIME(X)\r\n返回X对应的转换时间.", "",
     "?对应的转换时间", 1, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory3[] = {
    {3, 0, "DRAWNULL", "无效数", "返回无效数.", "DRAWNULL\r\n返回无效数.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "BACKSET", "向前赋值", "返回向前赋值.", "BACKSET(X,A)\r\n返回若X则将最近A周期置为1.", "",
     "若?则将最近?周期置为1", 2, nullptr, 0, 0x000000},
    {3, 0, "BARSCOUNT", "周期数", "返回周期数.", "BARSCOUNT(X)\r\n返回X到当前的天数.", "", "?到当前的天数", 1,
     nullptr, 0, 0x000000},
    {3, 0, "CURRBARSCOUNT", "到最后交易日的周期数", "返回到最后交易日的周期数.",
     "CURRBARSCOUNT\r\n返回到最后交易日的周期数.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "TOTALBARSCOUNT", "总的周期数", "返回总的周期数.", "TOTALBARSCOUNT\r\n返回总的周期数.", "", "", 0,
     nullptr, 0, 0x000000},
    {3, 0, "INLASTBAR", "是否为最后一个周期", "返回是否为最后一个周期.",
     "INLASTBAR\r\n返回是否为最后一个周期.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "ISLASTBAR", "是否为最后一个周期", "返回是否为最后一个周期.",
     "ISLASTBAR\r\n返回是否为最后一个周期.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "BARSLAST", "上一次条件成立位置", "返回上一次条件成立位置.", "BARSLAST(X)\r\n返回上次X距今天数.",
     "", "上次?距今天数", 1, nullptr, 0, 0x000000},
    {3, 0, "BARSSINCE", "第一个条件成立位置", "返回第一个条件成立位置.", "BARSSINCE(X)\r\n返回首次X距今天数.",
     "", "首次?距今天数", 1, nullptr, 0, 0x000000},
    {3, 0, "BARSSINCEN", "N周期内第一个条件成立位置", "返回N周期内第一个条件成立位置.",
     "BARSSINCEN(X,A)\r\n返回首次X距今天数.", "", "首次?距今天数", 2, nullptr, 0, 0x000000},
    {3, 0, "COUNT", "统计", "返回统计.", "COUNT(X,A)\r\n返回统计X日中满足A的天数.", "",
     "统计?日中满足?的天数", 2, nullptr, 0, 0x000000},
    {3, 0, "BARSLASTCOUNT", "统计连续满足条件的次数", "返回统计连续满足条件的次数.",
     "BARSLASTCOUNT\r\n返回统计连续满足条件的次数.", "", "", 0, nullptr, 0, 0x000000},
    {3, 0, "DMA", "动态移动平均", "返回动态移动平均.", "DMA(X,A)\r\n返回以X为权重A的动态移动平均.", "",
     "以?为权重?的动态移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "HHV", "最高值", "返回最高值.", "HHV(X,A)\r\n返回A日内X的最高值.", "", "?日内?的最高值", 2, "1,0",
     0, 0x000000},
    {3, 0, "HHVBARS", "上一高点位置", "返回上一高点位置.", "HHVBARS(X,A)\r\n返回A日内X距今天数.", "",
     "?日内?距今天数", 2, "1,0", 0, 0x000000},
    {3, 0, "LLV", "最低值", "返回最低值.", "LLV(X,A)\r\n返回A日内X的最低值.", "", "?日内?的最低值", 2, "1,0",
     0, 0x000000},
    {3, 0, "LLVBARS", "求上一低点位置", "返回求上一低点位置.", "LLVBARS(X,A)\r\n返回A日内X距今天数.", "",
     "?日内?距今天数", 2, "1,0", 0, 0x000000},
    {3, 0, "REVERSE", "相反数", "返回相反数.", "REVERSE(X)\r\n返回X的相反数.", "", "?的相反数", 1, nullptr, 0,
     0x000000},
    {3, 0, "REF", "日前的", "引用若干周期前的数据.",
     "REF(X,A)\r\n引用A周期前的X值.\r\nREF(CLOSE,1) 表示上一周期的收盘价,在日线上就是昨收", "", "?日前的?", 2,
     "1,0", 0, 0x000000},
    {3, 0, "REFDATE", "日", "返回日.", "REFDATE(X,A)\r\n返回A日X.", "", "?日?", 2, "1,0", 0, 0x000000},
    {3, 0, "SUM", "累和", "返回累和.", "SUM(X,A)\r\n返回X的A日累和.", "", "?的?日累和", 2, nullptr, 0,
     0x000000},
    {3, 0, "FILTER", "过滤", "返回过滤.", "FILTER(X,A)\r\n返回X的A日过滤.", "", "?的?日过滤", 2, nullptr, 0,
     0x000000},
    {3, 0, "SUMBARS", "累加到指定值到现在的周期数", "返回累加到指定值到现在的周期数.",
     "SUMBARS(X,A)\r\n返回X累加至A的天数.", "", "?累加至?的天数", 2, nullptr, 0, 0x000000},
    {3, 0, "SMA", "移动平均", "返回移动平均.", "SMA(X,A,B)\r\n返回X的A日[B日权重]移动平均.", "",
     "?的?日[?日权重]移动平均", 3, nullptr, 0, 0x000000},
    {3, 0, "MA", "简单移动平均", "返回简单移动平均", "MA(X,M): X的M日简单移动平均.", "", "?的?日简单移动平均",
     2, nullptr, 0, 0x000000},
    {3, 0, "EMA", "指数移动平均", "返回指数移动平均.", "EMA(X,A)\r\n返回X的A日指数移动平均.", "",
     "?的?日指数移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "XMA", "偏移移动平均", "返回偏移移动平均.", "XMA(X,A)\r\n返回X的A日偏移移动平均.", "",
     "?的?日偏移移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "EXPMA", "指数移动平均", "返回指数移动平均.", "EXPMA(X,A)\r\n返回X的A日指数移动平均.", "",
     "?的?日指数移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "MEMA", "平滑移动平均", "返回平滑移动平均.", "MEMA(X,A)\r\n返回X的A日平滑移动平均.", "",
     "?的?日平滑移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "EXPMEMA", "指数平滑移动平均", "返回指数平滑移动平均.",
     "EXPMEMA(X,A)\r\n返回X的A日指数平滑移动平均.", "", "?的?日指数平滑移动平均", 2, nullptr, 0, 0x000000},
    {3, 0, "RANGE", "介于某个范围之间", "返回介于某个范围之间.", "RANGE(X,A,B)\r\n返回X位于A和B之间.", "",
     "?位于?和?之间", 3, nullptr, 0, 0x000000},
    {3, 0, "CONST", "取值设为常数", "返回取值设为常数.", "CONST(X)\r\n返回X的取值设为常数.", "",
     "?的取值设为常数", 1, nullptr, 0, 0x000000},
    {3, 0, "TOPRANGE", "当前值是近多少周期内的最大值", "返回当前值是近多少周期内的最大值.",
     "TOPRANGE(X)\r\n返回当前值是近X周期的最大值.", "", "当前值是近?周期的最大值", 1, nullptr, 0, 0x000000},
    {3, 0, "LOWRANGE", "当前值是近多少周期内的最小值", "返回当前值是近多少周期内的最小值.",
     "LOWRANGE(X)\r\n返回当前值是近X周期的最小值.", "", "当前值是近?周期的最小值", 1, nullptr, 0, 0x000000},
    {3, 0, "FINDHIGH", "寻找指定周期内的", "返回寻找指定周期内的.",
     "FINDHIGH(X,A,B,C)\r\n返回寻找指定周期内的.", "", "", 4, nullptr, 0, 0x000000},
    {3, 0, "FINDLOW", "寻找指定周期内的", "返回寻找指定周期内的.",
     "FINDLOW(X,A,B,C)\r\n返回寻找指定周期内的.", "", "", 4, nullptr, 0, 0x000000},
    {3, 0, "FORCAL", "4个参数for循环运算贵金属专用", "返回4个参数for循环运算贵金属专用.",
     "FORCAL(X,A,B,C)\r\n返回4个参数for循环运算贵金属专用.", "", "", 4, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory4[] = {
    {4, 0, "CROSS", "上穿", "返回上穿.", "CROSS(X,A)\r\n返回X上穿A.", "", "?上穿?", 2, nullptr, 0, 0x000000},
    {4, 0, "LONGCROSS", "持续周期后上穿", "返回持续周期后上穿.",
     "LONGCROSS(X,A,B)\r\n返回X小于A保持B个交易日后交叉上穿.", "", "?小于?保持?个交易日后交叉上穿", 3,
     nullptr, 0, 0x000000},
    {4, 0, "UPNDAY", "连涨", "返回连涨.", "UPNDAY(X,A)\r\n返回最近X日A连涨.", "", "最近?日?连涨", 2, nullptr,
     0, 0x000000},
    {4, 0, "DOWNNDAY", "连跌", "返回连跌.", "DOWNNDAY(X,A)\r\n返回最近X日A连跌.", "", "最近?日?连跌", 2,
     nullptr, 0, 0x000000},
    {4, 0, "NDAY", "连大", "返回连大.", "NDAY(X,A,B)\r\n返回最近B日A一直大于X.", "", "最近?日?一直大于?", 3,
     "2,1,0", 0, 0x000000},
    {4, 0, "EXIST", "存在", "返回存在.", "EXIST(X,A)\r\n返回最近A日存在X.", "", "最近?日存在?", 2, "1,0", 0,
     0x000000},
    {4, 0, "EVERY", "一直存在", "返回一直存在.", "EVERY(X,A)\r\n返回最近A日一直存在X.", "",
     "最近?日一直存在?", 2, "1,0", 0, 0x000000},
    {4, 0, "LAST", "持续存在", "返回持续存在.", "LAST(X,A,B)\r\n返回从前A日到前B日持续X.", "",
     "从前?日到前?日持续?", 3, "2,0,1", 0, 0x000000},
};

const CatalogueRow kCategory5[] = {
    {5, 0, "NOT", "取反", "返回取反.", "NOT\r\n返回取反.", "", "", 0, nullptr, 0, 0x000000},
    {5, 0, "IF", "逻辑判断", "根据条件求不同的值.", "IF(X,A,B)若X不为0则返回A,否则返回B",
     "IF(CLOSE>OPEN,HIGH,LOW)表示该周期收阳则返回最高值,否则返回最\r\n低值", "如果是?,返回?,否则返回?", 3,
     nullptr, 0, 0x000000},
    {5, 0, "IFF", "逻辑判断", "返回逻辑判断.", "IFF(X,A,B)\r\n返回如果是X,返回A,否则返回B.", "",
     "如果是?,返回?,否则返回?", 3, nullptr, 0, 0x000000},
    {5, 0, "IFN", "逻辑判断", "返回逻辑判断.", "IFN(X,A,B)\r\n返回如果是X,返回B,否则返回A.", "",
     "如果是?,返回?,否则返回?", 3, "0,2,1", 0, 0x000000},
    {5, 0, "MAX", "最大值", "返回最大值.", "MAX(X,A)\r\n返回X和A的较大值.", "", "?和?的较大值", 2, nullptr, 0,
     0x000000},
    {5, 0, "MIN", "最小值", "返回最小值.", "MIN(X,A)\r\n返回X和A的较小值.", "", "?和?的较小值", 2, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory6[] = {
    {6, 0, "ACOS", "反余弦", "返回反余弦.", "ACOS(X)\r\n返回X的反余弦.", "", "?的反余弦", 1, nullptr, 0,
     0x000000},
    {6, 0, "ASIN", "反正弦", "返回反正弦.", "ASIN(X)\r\n返回X的反正弦.", "", "?的反正弦", 1, nullptr, 0,
     0x000000},
    {6, 0, "ATAN", "反正切", "返回反正切.", "ATAN(X)\r\n返回X的反正切.", "", "?的反正切", 1, nullptr, 0,
     0x000000},
    {6, 0, "COS", "余弦", "返回余弦.", "COS(X)\r\n返回X的余弦.", "", "?的余弦", 1, nullptr, 0, 0x000000},
    {6, 0, "SIN", "正弦", "返回正弦.", "SIN(X)\r\n返回X的正弦.", "", "?的正弦", 1, nullptr, 0, 0x000000},
    {6, 0, "TAN", "正切", "返回正切.", "TAN(X)\r\n返回X的正切.", "", "?的正切", 1, nullptr, 0, 0x000000},
    {6, 0, "EXP", "指数", "返回指数.", "EXP(X)\r\n返回X的指数.", "", "?的指数", 1, nullptr, 0, 0x000000},
    {6, 0, "LN", "自然对数", "返回自然对数.", "LN(X)\r\n返回X的自然对数.", "", "?的自然对数", 1, nullptr, 0,
     0x000000},
    {6, 0, "LOG", "对数", "返回对数.", "LOG(X)\r\n返回X的对数.", "", "?的对数", 1, nullptr, 0, 0x000000},
    {6, 0, "SQRT", "开方", "返回开方.", "SQRT(X)\r\n返回X的开方.", "", "?的开方", 1, nullptr, 0, 0x000000},
    {6, 0, "ABS", "绝对值", "返回绝对值.", "ABS(X)\r\n返回X的绝对值.", "", "?的绝对值", 1, nullptr, 0,
     0x000000},
    {6, 0, "POW", "乘幂", "返回乘幂.", "POW(X,A)\r\n返回X的A乘幂.", "", "?的?乘幂", 2, nullptr, 0, 0x000000},
    {6, 0, "CEILING", "向上舍入", "返回向上舍入.", "CEILING(X)\r\n返回X的向上舍入.", "", "?的向上舍入", 1,
     nullptr, 0, 0x000000},
    {6, 0, "FLOOR", "向下舍入", "返回向下舍入.", "FLOOR(X)\r\n返回X的向下舍入.", "", "?的向下舍入", 1,
     nullptr, 0, 0x000000},
    {6, 0, "INTPART", "整数部分", "返回整数部分.", "INTPART(X)\r\n返回X的整数部分.", "", "?的整数部分", 1,
     nullptr, 0, 0x000000},
    {6, 0, "BETWEEN", "介于", "返回介于.", "BETWEEN(X,A,B)\r\n返回X位于A和B之间.", "", "?位于?和?之间", 3,
     nullptr, 0, 0x000000},
    {6, 0, "FRACPART", "小数部分", "返回小数部分.", "FRACPART(X)\r\n返回X的小数部分.", "", "?的小数部分", 1,
     nullptr, 0, 0x000000},
    {6, 0, "ROUND", "四舍五入", "返回四舍五入.", "ROUND(X)\r\n返回对X(进行)四舍五入.", "",
     "对?(进行)四舍五入", 1, nullptr, 0, 0x000000},
    {6, 0, "SIGN", "符号", "返回符号.", "SIGN(X)\r\n返回X的符号.", "", "?的符号", 1, nullptr, 0, 0x000000},
    {6, 0, "MOD", "模", "返回模.", "MOD(X,A)\r\n返回X关于A的模.", "", "?关于?的模", 2, nullptr, 0, 0x000000},
    {6, 0, "RAND", "随机正整数", "返回随机正整数.", "RAND\r\n返回随机正整数.", "", "", 0, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory7[] = {
    {7, 0, "AVEDEV", "平均绝对方差", "返回平均绝对方差.", "AVEDEV(X,A)\r\n返回X的A日平均绝对方差.", "",
     "?的?日平均绝对方差", 2, nullptr, 0, 0x000000},
    {7, 0, "DEVSQ", "数据偏差平方和", "返回数据偏差平方和.", "DEVSQ(X,A)\r\n返回X的A日数据偏差平方和.", "",
     "?的?日数据偏差平方和", 2, nullptr, 0, 0x000000},
    {7, 0, "FORCAST", "线性回归预测值", "返回线性回归预测值.", "FORCAST(X,A)\r\n返回X的A日线性回归预测值.",
     "", "?的?日线性回归预测值", 2, nullptr, 0, 0x000000},
    {7, 0, "SLOPE", "线性回归斜率", "返回线性回归斜率.", "SLOPE(X,A)\r\n返回X的A日线性回归斜率.", "",
     "?的?日线性回归斜率", 2, nullptr, 0, 0x000000},
    {7, 0, "STD", "估算标准差", "返回估算标准差.", "STD(X,A)\r\n返回X的A日估算标准差.", "",
     "?的?日估算标准差", 2, nullptr, 0, 0x000000},
    {7, 0, "STDP", "总体标准差", "返回总体标准差.", "STDP(X,A)\r\n返回X的A日总体标准差.", "",
     "?的?日总体标准差", 2, nullptr, 0, 0x000000},
    {7, 0, "VAR", "估算样本方差", "返回估算样本方差.", "VAR(X,A)\r\n返回X的A日估算样本方差.", "",
     "?的?日估算样本方差", 2, nullptr, 0, 0x000000},
    {7, 0, "VARP", "总体样本方差", "返回总体样本方差.", "VARP(X,A)\r\n返回X的A日总体样本方差.", "",
     "?的?日总体样本方差", 2, nullptr, 0, 0x000000},
    {7, 0, "COVAR", "协方差", "返回协方差.", "COVAR(X,A,B)\r\n返回X和A的B周期协方差.", "",
     "?和?的?周期协方差", 3, nullptr, 0, 0x000000},
    {7, 0, "RELATE", "相关系数", "返回相关系数.", "RELATE(X,A,B)\r\n返回X和A的B周期相关系数.", "",
     "?和?的?周期相关系数", 3, nullptr, 0, 0x000000},
    {7, 0, "BETA", "β(Beta)系数", "返回β(Beta)系数.", "BETA\r\n返回β(Beta)系数.", "", "", 0, nullptr, 0,
     0x000000},
    {7, 0, "BETAEX", "相关放大系数", "返回相关放大系数.", "BETAEX(X,A,B)\r\n返回X相对于A的B周期相关放大系数.",
     "", "?相对于?的?周期相关放大系数", 3, nullptr, 0, 0x000000},
};

const CatalogueRow kCategory8[] = {
    {8, 0, "MODULESETNUM", "板块股个数", "返回板块股个数.", "MODULESETNUM\r\n返回板块股个数.", "", "", 0,
     nullptr, 0, 0x000000},
    {8, 0, "INMODULE", "是否板块成员", "返回是否板块成员.", "INMODULE\r\n返回是否板块成员.", "", "", 0,
     nullptr, 0, 0x000000},
    {8, 0, "MODULESORT", "板块排序选股", "返回板块排序选股.", "MODULESORT(X,A,B,C)\r\n返回板块排序选股.", "",
     "", 4, nullptr, 0, 0x000000},
    {8, 0, "HYBLOCK", "所属行业", "返回所属行业.", "HYBLOCK\r\n返回所属行业.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "DYBLOCK", "所属地区", "返回所属地区.", "DYBLOCK\r\n返回所属地区.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "FGBLOCK", "所属风格", "返回所属风格.", "FGBLOCK\r\n返回所属风格.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "GNBLOCK", "所属概念", "返回所属概念.", "GNBLOCK\r\n返回所属概念.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "SETCODE", "所属市场", "返回所属市场.", "SETCODE\r\n返回所属市场.", "", "", 0, nullptr, 0,
     0x000000},
    {8, 0, "STRING", "字符串值", "返回字符串值.", "STRING(X,A,B)\r\n返回字符串值.", "", "", 3, nullptr, 0,
     0x000000},
    {8, 0, "STRCAT", "字符串相加", "返回字符串相加.", "STRCAT(X,A)\r\n返回字符串相加.", "", "", 2, nullptr, 0,
     0x000000},
    {8, 0, "CON2STR", "数值转字符串", "返回数值转字符串.", "CON2STR(X,A)\r\n返回数值转字符串.", "", "", 2,
     nullptr, 0, 0x000000},
    {8, 0, "INFOFILE", "读取本地文件数据信息,本地文件夹(data\\infofile)",
     "返回读取本地文件数据信息,本地文件夹(data\\infofile).",
     "INFOFILE(X,A)\r\n返回读取本地文件数据信息,本地文件夹(data\\infofile).", "", "", 2, nullptr, 0,
     0x000000},
};

const CatalogueRow kCategory9[] = {
    {9, 101, "PEAK", "波峰值", "PEAK(K,N,M)前M个ZIG转向波峰值.",
     "PEAK(K,N,M)表示之字转向ZIG(K,N)的前M个波峰的数值,M必须大于等于1",
     "PEAK(1,5,1)表示%5最高价ZIG转向的上一个波峰的数值", "??%之字转向的前?个波峰值", 3, nullptr, 0, 0x000000},
    {9, 102, "PEAKBARS", "波峰位置", "返回波峰位置.", "PEAKBARS(X,A,B)\r\n返回XA%之字转向的前B个波峰位置.",
     "", "??%之字转向的前?个波峰位置", 3, nullptr, 0, 0x000000},
    {9, 0, "SAR", "抛物转向", "返回抛物转向.", "SAR(X,A,B)\r\n返回步长为X极限值为A的B日抛物转向.", "",
     "步长为?极限值为?的?日抛物转向", 3, nullptr, 0, 0x000000},
    {9, 0, "SARTURN", "抛物转向点", "返回抛物转向点.",
     "SARTURN(X,A,B)\r\n返回步长为X极限值为A的B日抛物转向点.", "", "步长为?极限值为?的?日抛物转向点", 3,
     nullptr, 0, 0x000000},
    {9, 103, "TROUGH", "波谷值", "返回波谷值.", "TROUGH(X,A,B)\r\n返回XA%之字转向的前B个波谷值.", "",
     "??%之字转向的前?个波谷值", 3, nullptr, 0, 0x000000},
    {9, 104, "TROUGHBARS", "波谷位置", "返回波谷位置.",
     "TROUGHBARS(X,A,B)\r\n返回XA%之字转向的前B个波谷位置.", "", "??%之字转向的前?个波谷位置", 3, nullptr, 0,
     0x000000},
    {9, 0, "WINNER", "获利盘比例", "返回获利盘比例.", "WINNER(X)\r\n返回以X计算的获利盘比例.", "",
     "以?计算的获利盘比例", 1, nullptr, 0, 0x000000},
    {9, 0, "COST", "成本分布情况", "返回成本分布情况.", "COST(X)\r\n返回以X%比例计算的获利盘价格.", "",
     "以?%比例计算的获利盘价格", 1, nullptr, 0, 0x000000},
    {9, 105, "ZIG", "之字转向", "返回之字转向.", "ZIG(X,A)\r\n返回XA%的之字转向.", "", "??%的之字转向", 2,
     nullptr, 0, 0x000000},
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
    {11, 0, "PLOYLINE", "折线段", "返回折线段.", "PLOYLINE(X,A)\r\n返回当满足条件X时以A位置为顶点画折线连接.",
     "", "当满足条件?时以?位置为顶点画折线连接", 2, nullptr, 0, 0x000000},
    {11, 0, "DRAWLINE", "直线段", "返回直线段.",
     "DRAWLINE(X,A,B,C,D)\r\n返回当满足条件X时,在A位置画直线起点，当满足条件B时,在C位置画直线终点,"
     "D表示是否延长..",
     "", "当满足条件?时,在?位置画直线起点，当满足条件?时,在?位置画直线终点,?表示是否延长.", 5, nullptr, 0,
     0x000000},
    {11, 0, "DRAWKLINE", "K线", "返回K线.", "DRAWKLINE(X,A,B,C)\r\n返回K线.", "", "", 4, nullptr, 0,
     0x000000},
    {11, 0, "STICKLINE", "柱状线", "返回柱状线.",
     "STICKLINE(X,A,B,C,D)\r\n返回当满足条件X时,在A和B位置之间画柱状线,宽度为C,D不为0则画空心柱..", "",
     "当满足条件?时,在?和?位置之间画柱状线,宽度为?,?不为0则画空心柱.", 5, nullptr, 0, 0x000000},
    {11, 0, "DRAWICON", "图标", "返回图标.", "DRAWICON(X,A,B)\r\n返回当满足条件X时,在A位置画B号图标.", "",
     "当满足条件?时,在?位置画?号图标", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT", "文字", "返回文字.", "DRAWTEXT(X,A,B)\r\n返回当满足条件X时,在A位置书写文字.", "",
     "当满足条件?时,在?位置书写文字", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT_OFFSET", "文字", "返回文字.",
     "DRAWTEXT_OFFSET(X,A,B,C)\r\n返回当满足条件X时,在A位置书写文字.", "", "当满足条件?时,在?位置书写文字", 4,
     nullptr, 0, 0x000000},
    {11, 0, "DRAWTEXT_FIX", "固定文字", "返回固定文字.",
     "DRAWTEXT_FIX(X,A,B,C,D)\r\n返回当满足条件X时,在A位置B位置书写文字.", "",
     "当满足条件?时,在?位置?位置书写文字", 5, nullptr, 0, 0x000000},
    {11, 0, "DRAWNUMBER", "数字", "返回数字.", "DRAWNUMBER(X,A,B)\r\n返回当满足条件X时,在A位置B位置书写文字.",
     "", "当满足条件?时,在?位置?位置书写文字", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWHITTIP", "绘制文件信息", "返回绘制文件信息.", "DRAWHITTIP(X,A,B)\r\n返回绘制文件信息.", "",
     "绘制文件信息", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWSIGN", "画多空信号", "返回画多空信号.", "DRAWSIGN(X,A,B)\r\n返回画多空信号.", "",
     "画多空信号", 3, nullptr, 0, 0x000000},
    {11, 0, "RGB", "自定色", "返回自定色.", "RGB(X,A,B)\r\n返回自定色.", "", "", 3, nullptr, 0, 0x000000},
    {11, 0, "DRAWBAND", "画带状线", "返回画带状线.", "DRAWBAND(X,A,B,C)\r\n返回画带状线.", "", "", 4, nullptr,
     0, 0x000000},
    {11, 0, "FILLRGN", "画区间带状线", "返回画区间带状线.", "FILLRGN(X,A,B,C)\r\n返回画区间带状线.", "", "",
     4, nullptr, 0, 0x000000},
    {11, 0, "DRAWBMP", "画出图片", "返回画出图片.", "DRAWBMP(X,A,B)\r\n返回画出图片.", "", "", 3, nullptr, 0,
     0x000000},
    {11, 0, "DRAWGBK", "画出背景图", "返回画出背景图.", "DRAWGBK(X,A,B,C,D,E)\r\n返回画出背景图.", "", "", 6,
     nullptr, 0, 0x000000},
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
