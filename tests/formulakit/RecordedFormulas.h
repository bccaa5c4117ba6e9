#pragma once
// Formulas and synthetic markets shared by the recorded-outputs test and the formula benchmark:
// eleven common indicators, a table of formulas over every function family that needs nothing
// but the bars, and a deterministic market generator (its own generator, so that the bars are
// the same with every standard library).

#include "src/formulakit/Indicator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace formulatest {

struct NamedFormula {
    const char* name;
    const char* source;  // "NAME:EXPR;" and "NAME:=EXPR;" statements
};

// The eleven formulas a user runs most: MA5; EMA12; MACD; KDJ(9,3,3); RSI6; BOLL(20,2); HHV/LLV
// of 20 bars; REF 1 and 5; the cross of MA5 and MA10; counts of up days and of crosses; a mix
// of SUM, IF, MAX and MA.
inline const std::vector<NamedFormula>& ElevenFormulas() {
    static const std::vector<NamedFormula> formulas = {
        {"MA5", "MA5:MA(CLOSE,5);"},
        {"EMA12", "EMA12:EMA(CLOSE,12);"},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;"},
        {"KDJ",
         "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;"},
        {"RSI6", "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"},
        {"BOLL", "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);"},
        {"HHVLLV", "HH:HHV(HIGH,20);LL:LLV(LOW,20);"},
        {"REF", "R1:REF(CLOSE,1);R5:REF(CLOSE,5);"},
        {"CROSS", "X:CROSS(MA(CLOSE,5),MA(CLOSE,10));"},
        {"COUNT", "UP:COUNT(CLOSE>REF(CLOSE,1),10);XC:COUNT(CROSS(MA(CLOSE,5),MA(CLOSE,10)),20);"},
        {"MIX", "S:SUM(IF(CLOSE>OPEN,VOL,0),10)/MAX(MA(VOL,10),1);"},
    };
    return formulas;
}

// One or two statements per function family (mathematics, moving windows, references, counts
// and crosses, positions, dates, turning points, costs, drawing and text), plus operator mixes
// and the valid-range cases of window functions over shorter arguments.
inline const std::vector<NamedFormula>& FamilyFormulas() {
    static const std::vector<NamedFormula> formulas = {
        {"math1", "A:ABS(C-O);B:SQRT(V);S:SIGN(C-O);N:NOT(C>O);R:REVERSE(C);"},
        {"trig", "A:SIN(C);B:COS(C);T:TAN(C/100);AS:ASIN(C/100);AC:ACOS(O/100);AT:ATAN(C);"},
        {"logs", "A:LN(C);B:LOG(V);E:EXP(C/50);"},
        {"rounding", "A:CEILING(C);B:FLOOR(C);I:INTPART(C*3);F:FRACPART(C);R:ROUND(C*10)/10;"},
        {"math2", "P:POW(C,2);M:MOD(V,7);X:MAX(O,C);N:MIN(O,C);B:BETWEEN(C,L,H);G:RGB(1,2,3);"},
        {"choice", "A:IF(C>O,H,L);B:IFF(C>O,H,L);N:IFN(C>O,H,L);"},
        {"operators", "A:(H+L)/2-C*O/(V+1);B:C>O AND V>REF(V,1) OR C<L+0.01;E:C=O;D:C!=O;"},
        {"compare", "A:C>=O;B:C<=O;L:H<L;G:H>L;"},
        {"ma", "A:MA(C,1);B:MA(H,7);S:SUM(V,5);T:SUM(V,0);"},
        {"ema", "A:EMA(C,5);B:EXPMA(C,7);M:MEMA(C,6);X:EXPMEMA(C,8);D:DMA(C,0.25);"},
        {"sma", "A:SMA(C,5,2);B:SMA(V,9,1);"},
        {"xma", "A:XMA(C,5);"},
        {"windows", "A:HHV(C,10);B:LLV(C,10);HB:HHVBARS(H,10);LB:LLVBARS(L,10);HA:HHV(C,0);"},
        {"stats", "A:STD(C,10);B:STDP(C,10);V:VAR(C,10);P:VARP(C,10);"},
        {"stats2", "A:AVEDEV(C,10);D:DEVSQ(C,10);S:SLOPE(C,10);F:FORCAST(C,10);"},
        {"ndays", "U:UPNDAY(C,3);D:DOWNNDAY(C,3);N:NDAY(C,O,3);"},
        {"sumbars", "A:SUMBARS(V,2000000);"},
        {"ref", "A:REF(C,3);B:REF(MA(C,5),2);Z:REF(C,0);"},
        {"cross", "A:CROSS(C,MA(C,10));L:LONGCROSS(C,MA(C,10),3);"},
        {"counts", "A:COUNT(C>O,5);E:EXIST(C>O,3);V:EVERY(C>O,3);T:COUNT(C>O,0);"},
        {"last", "A:LAST(C>O,5,1);"},
        {"barslast", "A:BARSLAST(C>O);B:BARSSINCE(C>H*0.99);N:BARSLASTCOUNT(C>O);S:BARSSINCEN(C>O,5);"},
        {"backset", "A:BACKSET(C>H*0.995,3);F:FILTER(C>O,3);"},
        {"positions", "A:BARSCOUNT(C);K:CONST(C);T:TOPRANGE(C);L:LOWRANGE(C);"},
        {"findhigh", "A:FINDHIGH(C,0,10,2);B:FINDLOW(C,2,8,1);"},
        {"covar", "A:COVAR(C,O,10);R:RELATE(C,O,10);B:BETAEX(C,O,10);"},
        {"dates", "D:DATE;Y:YEAR;M:MONTH;DD:DAY;W:WEEKDAY;P:PERIOD;"},
        {"barcount", "L:ISLASTBAR;C1:CURRBARSCOUNT;T:TOTALBARSCOUNT;"},
        {"datetoday", "A:DATETODAY(DATE);"},
        {"zig", "A:ZIG(3,5);B:ZIG(0,8);"},
        {"peak", "P:PEAK(1,5,1);PB:PEAKBARS(3,5,1);T:TROUGH(2,5,2);TB:TROUGHBARS(3,5,1);"},
        {"sar", "S:SAR(10,2,20);T:SARTURN(10,2,20);"},
        {"winner", "W:WINNER(C);K:COST(50);"},
        {"stickline", "S:STICKLINE(C>O,O,C,0.8,0);"},
        {"icon", "I:DRAWICON(CROSS(C,MA(C,5)),L,1);"},
        {"ployline", "P:PLOYLINE(C>O,H);"},
        {"drawline", "D:DRAWLINE(C>O,H,C<O,L,1);"},
        {"kline", "K:DRAWKLINE(H,O,L,C);"},
        {"band", "B:DRAWBAND(MA(C,5),RGB(255,0,0),MA(C,10),RGB(0,255,0));"},
        {"fillrgn", "F:FILLRGN(C>O,H,L,RGB(0,0,255));"},
        {"number", "N:DRAWNUMBER(C>O*1.01,L,C);"},
        {"text", "T:DRAWTEXT(CROSS(C,MA(C,5)),L,'UP');"},
        {"textfix", "T:DRAWTEXT_FIX(C>O,0.1,0.2,0,'FIX');"},
        {"drawnull", "A:IF(C>O,C,DRAWNULL);"},
        {"strings", "S:CON2STR(C,2);T:STRCAT('A','B');"},
        {"mixranges", "A:MA(CLOSE,5)+REF(CLOSE,1);B:REF(CLOSE,1)+MA(CLOSE,5);"},
        // BOLL's bands with the window function first: the same bits, and a range no function
        // widens.
        {"boll twins", "UPPER:2*STD(CLOSE,20)+MA(CLOSE,20);LOWER:-2*STD(CLOSE,20)+MA(CLOSE,20);"},
        {"nested", "A:MA(MA(C,5),5);B:STD(MA(C,3),5);E:EMA(REF(C,3),4);"},
        {"windowed", "A:SUM(REF(C,2),3);B:HHV(MA(C,4),3);C1:COUNT(REF(C,1)>C,4);"},
        {"series args", "A:MA(C,BARSCOUNT(C)-BARSCOUNT(C)+3);B:REF(C,IF(C>O,1,2));"},
        {"deep", "A:((C+O)*(H-L)/(V+1)+SQRT(ABS(C-REF(C,1))))*100;"},
        {"assigned", "X:=MA(C,5);Y:=STD(C,5);U:X+2*Y;D:X-2*Y;"},
        {"repeated", "A:MA(C,5)+MA(C,5)*2-MA(C,5)/3;"},
        {"constants", "A:3;B:1+2*3;C1:C*0+7;"},
        {"sign quirks", "A:2*-3;B:0-C;C1:C+;"},
        {"dma series", "D:DMA(C,V/(V+1000000));"},
        {"sma nested", "A:SMA(SMA(C,3,1),3,1);"},
        {"slow ema", "A:EMA(C,60);B:MA(C,60);"},
        {"volume", "A:V/100;B:AMOUNT/V;"},
        {"errors", "A:MA(C,0);B:REF(C,-1);D:C/0;"},
    };
    return formulas;
}

// A small linear congruential generator (the same numbers everywhere).
class MarketRandom {
public:
    explicit MarketRandom(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65536.0f; }

private:
    uint32_t m_state;
};

// Random-walk day bars: stocks x bars, the same for every run.
inline std::vector<std::vector<CHisDay>> SyntheticMarket(int stocks, int bars, uint32_t seed = 20240101) {
    MarketRandom rng(seed);
    std::vector<std::vector<CHisDay>> all(static_cast<size_t>(stocks),
                                          std::vector<CHisDay>(static_cast<size_t>(bars)));
    for (auto& series : all) {
        float close = 5.0f + static_cast<float>(rng.Next() % 5000) / 100.0f;
        int32_t date = 20200102;
        for (CHisDay& b : series) {
            b = CHisDay{};
            const float open = close;
            const float step = (rng.Unit() + rng.Unit() + rng.Unit() - 1.5f) * 0.03f;
            close = std::max(0.5f, close * (1.0f + step));
            b.m_lDate = date;
            b.m_fOpen = open;
            b.m_fClose = close;
            b.m_fHigh = std::max(open, close) * (1.0f + rng.Unit() * 0.02f);
            b.m_fLow = std::min(open, close) * (1.0f - rng.Unit() * 0.02f);
            b.m_fVolume = 100000.0f + static_cast<float>(rng.Next() % 900000);
            b.m_fAmount = b.m_fVolume * close;
            // Day numbers walk through the month; every date is a real calendar day.
            date = (date % 100) >= 28
                       ? (date / 100 % 100 == 12 ? (date / 10000 + 1) * 10000 + 101 : date - date % 100 + 101)
                       : date + 1;
        }
    }
    return all;
}

// "NAME:EXPR;" and "NAME:=EXPR;" statements as the formula editor splits them.
inline void AddStatements(CIndicator& indicator, const std::string& source) {
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find(';', pos);
        if (end == std::string::npos) end = source.size();
        const std::string statement = source.substr(pos, end - pos);
        pos = end + 1;
        const size_t colon = statement.find(':');
        if (colon == std::string::npos) continue;
        size_t body = colon + 1;
        if (body < statement.size() && statement[body] == '=') ++body;
        indicator.m_arExp.Add(
            new CExpression(statement.substr(0, colon).c_str(), statement.substr(body).c_str()));
    }
}

}  // namespace formulatest
