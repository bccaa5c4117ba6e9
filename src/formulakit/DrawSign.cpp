// DRAWSIGN(ShowLtopText, ShowBOrLSing, ShowBOrLFlag): the verdict of the SAR expert system on
// the period chart. The system's kind and step come from the stock's optimisation file; the
// reader records a summary text and turn price, a tip and a mark per trade bar, and the
// last-bar flag in the output line (style 29) and the indicator's tip list.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/SarExpert.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace formulakit;

namespace {

constexpr short kStyleSign = 29;
// The optimisation file: code (4 bytes), then a 33-byte record with the kind at offset 4 and
// the unaligned float step at offset 5.
constexpr size_t kOptMinimum = 33;
constexpr size_t kOptRecord = 4 + 33;

// The system of one call; it owns its object whatever the kind.
struct SysExpertHolder {
    BYTE kind = 0;
    float step = 0;
    std::unique_ptr<CSysExpert_SAR> system;

    void Init(BYTE k, float s, const CStock* stock) {
        kind = k;
        step = s;
        system = std::make_unique<CSysExpert_SAR>(s, stock);
    }
    bool Reports() const { return system && (kind == 0 || kind == 3 || kind == 4 || kind == 6); }
};

void AddTip(CIndicator& ind, int serial, const CString& text) {
    tagHisTechInfoFile tip{};
    tip.nSerial = serial;
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof tip.szText - 1);
    std::memcpy(tip.szText, text.GetString(), n);
    ind.m_arTechInfo.Add(tip);
}

// An argument whose status does not count, read as ending at "," (the last at ")"); the
// cursor is put behind it by its own parentheses.
void LooseArg(CIndicator& ind, float* out, short& f, short& l, bool last) {
    char* const start = ind.m_pCur;
    BYTE t = kModeSeries;
    BYTE code;
    {
        const IgnoredErrors ignored(ind);
        code = EvalArg(ind, out, f, l, t, last);
    }
    if (code == kOk && !t) Spread(out, t, std::max<int>(f, 0), l);
    ind.m_pCur = start;
    if (last)
        SkipRestOfCall(ind);
    else
        SkipArg(ind);
}

}  // namespace

BYTE CIndicator::ReadDrawSign(float*, short& first, short& last, CExpression* line) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    const int cells = Cells(*this);
    FloatArray a(*this);
    short fT = first, lT = last, fM = first, lM = last, fF = first, lF = last;
    LooseArg(*this, a, fT, lT, false);
    const int at = std::clamp<int>(fT, 0, cells - 1);
    const int showText = TruncArg(a[at]);
    std::memset(a.get(), 0, sizeof(float) * cells);
    LooseArg(*this, a, fM, lM, false);
    const int showMarks = TruncArg(a[at]);
    std::memset(a.get(), 0, sizeof(float) * cells);
    LooseArg(*this, a, fF, lF, true);
    const int showFlag = TruncArg(a[at]);

    const CStock* stock = g_MyGetStock(m_nStockId);
    BYTE record[kOptRecord] = {};
    if (stock) {
        if (std::optional<std::string> bytes =
                stockdb::detail::ReadFileBytes(stock->GetOptInfoFilePathLocal().GetString())) {
            if (bytes->size() < kOptMinimum) {
                line->m_strText = "该股不适合本系统的的优化模型.";
                return kOk;
            }
            std::memcpy(record, bytes->data(), std::min(bytes->size(), kOptRecord));
            int32_t fileCode;
            std::memcpy(&fileCode, record, 4);
            if (fileCode != stock->m_lCode) {
                line->m_fExtra[0] = 1.0f;
                line->m_strText = "该股不适合本系统的的优化模型。";
                return kOk;
            }
        }
    }
    SysExpertHolder holder;
    float step;
    std::memcpy(&step, record + 9, sizeof step);
    if (stock) holder.Init(record[8], step, stock);

    if (showText > 0) {
        line->m_fExtra[0] = 1.0f;
        line->m_strText = "该股不适合本系统的的优化模型!";
        if (holder.Reports() && !holder.system->m_arSide.empty() && !holder.system->m_arSignal.empty()) {
            // The latest signal: the texts speak of the next trading day.
            const tagSIGNAL& signal = holder.system->m_arSignal.back();
            line->m_fExtra[3] = signal.price;
            const int serial = m_nTipSeq++;
            CString tip;
            if (signal.kind == CTradeS_SAR::kBuy) {
                line->m_strText.Format("看多, 明天开盘价在%.2f以下看空", signal.price);
                tip.Format("看多,多转空转价位:%.002f", signal.price);
            } else {
                line->m_strText.Format("看空, 明天收盘价在%.2f以上看多", signal.price);
                tip.Format("看空,空转多转价位:%.002f", signal.price);
            }
            AddTip(*this, serial, tip);
        }
    }
    if (showMarks > 0 && holder.Reports() && m_pBars && first >= 0 && first < m_nBars) {
        const int u = holder.system->FindBarByDate(m_pBars[first].m_lDate);
        if (u >= 0) {
            line->m_fExtra[1] = 1.0f;
            for (const tagSYSEXPERTUNIT& trade : holder.system->m_arTrade) {
                // Chart bar of the trade; the chart's last bar gets no mark.
                const int bar = first + (trade.index - u);
                if (trade.index < u || bar >= last) continue;
                const int serial = m_nTipSeq;
                CString tip;
                tip.Format(trade.side == 1 ? "入场价位:%.02f %.08d %d个bar" : "出场价位:%.02f %.08d %d个bar",
                           trade.price, trade.date, trade.bars);
                AddTip(*this, serial, tip);
                if (line->m_pDrawRec && bar < line->m_nLen) {
                    line->m_pDrawRec[bar].valA = static_cast<float>(serial);
                    line->m_pDrawRec[bar].valB = static_cast<float>(trade.side);
                }
                ++m_nTipSeq;
            }
        }
    }
    if (showFlag > 0) {
        line->m_fExtra[2] = 1.0f;
        const int16_t one = 1;
        std::memcpy(line->m_DrawParam, &one, sizeof one);
    }
    MergeRange(first, last, fT, lT);
    MergeRange(first, last, fF, lF);
    line->m_nStyle = kStyleSign;
    return kOk;
}
