#include "tools/quotesim/KeyboardWords.h"

namespace quotesim {

namespace {

// Characters of the level-1 set whose readings begin with different letters. The level-1 blocks
// give each of them one letter only; the initials here are all of its readings.
const char* const kPolyphones[] = {
    "XH行", "ZC重", "CZ长", "LY乐", "XS厦", "CZ藏", "HK会", "DSC单", "CZ朝", "ZC曾", "TD调", "CZ传", "JX降",
    "XJ系", "JX解", "QO区", "CQ仇", "BP便", "CS参", "SX省", "SD石",  "GJ给", "KQ卡", "LS率", "MB秘", "PB屏",
    "QJ奇", "QJ强", "SZ属", "SY说", "SX宿", "TD提", "XH吓", "XJ校",  "YX叶", "WY尾", "ZC种", "CJ车", "CS乘",
    "CX臭", "CX畜", "DT弹", "FP番", "FP否", "HG合", "QY铅", "WM万",  "WY尉", "CZ查", "ZD翟", "SC盛", "SC沈",
    "YS俞", "QT覃", "ZS折", "BP堡", "BP曝", "BP泊", "BP扁", "QJ圈",  "QJ茄", "QJ期", "SZ识", "TS汤", "YS约",
    "JX见", "XH巷", "SX莘", "SZ术", "WY蔚", "GY谷", "ZN粘", "JG颈",  "QJ骑", "ZC椎", "BP扒", "BP耙", "SC伺",
    "BP刨", "HG鹄", "HG红", "FP冯", "FP繁", "CD澄", "JG夹", "QG乾",  "AE阿", "XH戏",
};

}  // namespace

std::string PolyphoneWordList() {
    std::string text;
    for (const char* line : kPolyphones) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace quotesim
