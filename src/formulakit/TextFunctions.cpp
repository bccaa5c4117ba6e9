// Text, industry and information-file functions: STRCAT, CON2STR, STRING, the block names
// (HYBLOCK, GNBLOCK, FGBLOCK, DYBLOCK) and INFOFILE. They write the output line's text, draw
// kind and draw records; without an output line (inside parentheses or an argument) they do
// nothing and leave the cursor where it is, so the statement is then rejected.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"
#include "src/formulakit/SeriesArg.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/stockdb/FileBytes.h"

#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace formulakit;

namespace {

constexpr short kTextLineStyle = 101;
constexpr short kGroupNameStyle = 100;
// Information files are read whole; a larger file is read up to this size.
constexpr size_t kMaxInfoFileBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxTipText = 63;

// One dated entry of an information file.
struct InfoEntry {
    int date = 0;
    std::string text;  // at most kMaxTipText bytes, never ending inside a character
    float value2 = 0;
};

// Cuts a GBK text to at most `limit` bytes on a character boundary.
std::string CutText(std::string_view s, size_t limit) {
    size_t end = 0;
    while (end < s.size()) {
        const size_t next = end + platform::GbkCharLen(s, end);
        if (next > limit) break;
        end = next;
    }
    return std::string(s.substr(0, end));
}

// Lines "date|text|value1|value2|[value3|]" in file order; the first line with fewer than
// four "|" ends the list.
std::vector<InfoEntry> ParseInfoFile(std::string_view bytes) {
    std::vector<InfoEntry> entries;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;
        size_t bars[5];
        int found = 0;
        for (size_t i = 0; i < line.size() && found < 5; ++i) {
            if (line[i] == '|') bars[found++] = i;
        }
        if (found < 4) break;
        InfoEntry entry;
        entry.date = std::atoi(std::string(platform::TrimBlanks(line.substr(0, bars[0]))).c_str());
        entry.text =
            CutText(platform::TrimBlanks(line.substr(bars[0] + 1, bars[1] - bars[0] - 1)), kMaxTipText);
        entry.value2 = static_cast<float>(std::atof(
            std::string(platform::TrimBlanks(line.substr(bars[2] + 1, bars[3] - bars[2] - 1))).c_str()));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Moves the cursor over at most `limit` characters to the next ")" and behind it (behind the
// last of them when no ")" comes first). It stops at the end of the text: whatever lies behind
// it, the statement then ends there without a terminator and is rejected all the same.
void AdvanceToClose(CIndicator& ind, int limit) {
    for (int i = 0; i < limit && *ind.m_pCur; ++i) {
        if (*ind.m_pCur++ == ')') return;
    }
}

}  // namespace

// StrCat ::= "STRCAT" "(" piece "," piece ")"   piece ::= literal | text call | line name
BYTE CIndicator::ReadSTRCAT(int, float*, short& first, short& last, BYTE, BYTE&, CExpression* line) {
    if (!line) return kOk;
    line->m_nStyle = kTextLineStyle;
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;

    // The text of the output line named by the raw text from its first non-blank character up
    // to the stop character (blanks included); the cursor then goes behind the stop character.
    const auto appendLine = [&](const char* from, char stop) -> BYTE {
        while (*from == ' ') ++from;
        const char* to = from;
        while (*to && *to != stop) ++to;
        const CString name(from, std::min(static_cast<int>(to - from), kMaxLiteral));
        const CExpression* named = Find(name);
        if (!named) return kErrNotLine;
        if (!named->m_bValid) return kErrUndefined;
        line->m_strText += named->m_strText;
        m_pCur = const_cast<char*>(*to ? to + 1 : to);
        return kOk;
    };
    // Evaluates a piece with the line; it is a text call when the line's text changed (its
    // own result code is not looked at).
    const auto textCall = [&](bool closing) -> bool {
        const CString before = line->m_strText;
        FloatArray value(*this);
        short f = first, l = last;
        BYTE t = static_cast<BYTE>(kModeSeries | (closing ? kModeClosed : 0));
        ReadExp(value, f, l, t, line);
        return line->m_strText != before;
    };
    const auto appendLiteral = [&]() -> BYTE {
        CString text;
        if (!ReadQuoted(*this, text)) return kErrUndefined;
        line->m_strText += text;
        return kOk;
    };
    // The literal that ends the call: the cursor goes behind the ")".
    const auto appendLastLiteral = [&]() -> BYTE {
        const BYTE literalCode = appendLiteral();
        if (literalCode) return literalCode;
        SkipPastClose(*this);
        return kOk;
    };

    SkipBlanks(*this);
    if (*m_pCur == '\'') {
        code = appendLiteral();
        if (code) return code;
        SkipBlanks(*this);
        if (*m_pCur == ',') ++m_pCur;
        if (*m_pCur == '\'') return appendLastLiteral();
        char* const bStart = m_pCur;
        // A text call leaves the cursor on STRCAT's ")" for the caller.
        if (textCall(false)) return kOk;
        return appendLine(bStart, ')');
    }

    char* const aStart = m_pCur;
    if (!textCall(false)) {
        code = appendLine(aStart, ',');
        if (code) return code;
    }
    SkipBlanks(*this);
    if (*m_pCur == '\'') return appendLastLiteral();
    char* const bStart = m_pCur;
    if (!textCall(true)) {
        code = appendLine(bStart, ')');
        if (code) return code;
    }
    AdvanceToClose(*this, 10);
    return kOk;
}

// Con2Str ::= "CON2STR" "(" exp "," exp ")"
BYTE CIndicator::ReadCON2STR(int, float* result, short& first, short& last, BYTE mode, BYTE& shape,
                             CExpression* line) {
    if (!line) return kOk;
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    SeriesArg x(*this, first, last);
    code = x.Eval(false);
    if (code) return code;
    if (!(mode & kModeSeries) && x[0] == 0) return kErrNotLine;
    SeriesArg digits(*this, 0, last);
    code = digits.Eval(true);
    if (code) return code;
    const int d = RoundArg(digits[0]);

    const int cells = Cells(*this);
    const float value = x.shape ? ((x.last >= 0 && x.last < cells) ? x[x.last] : 0.0f) : x[0];
    static const char* const kFormats[] = {"%.0f",  "%.01f", "%.02f", "%.03f", "%.04f",
                                           "%.05f", "%.06f", "%.07f", "%.08f"};
    const char* format = d < 0 ? kFormats[2] : kFormats[std::min(d, 8)];
    char text[400];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    line->m_strText += text;
    line->m_nStyle = kTextLineStyle;

    // The numeric result is one number: X at cell 0 when cell 0 lies in X's range.
    result[0] = (x.shape == 0 || (x.first <= 0 && x.last >= 0)) ? x[0] : 0.0f;
    shape = 0;
    return kOk;
}

// String ::= "STRING" "(" condition "," literal "," literal ")"
BYTE CIndicator::ReadSTRING(int, float*, short& first, short& last, BYTE mode, BYTE&, CExpression* line) {
    if (!line) return kOk;
    line->m_nStyle = kTextLineStyle;
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    ByteArray condition(*this);
    short f = first, l = last;
    BYTE t = mode & kModeSeries;
    code = ReadLogical(condition, f, l, t);
    if (code) return code;
    SkipBlanks(*this);
    if (*m_pCur != '\'') return kErrUndefined;
    CString yes, no;
    if (!ReadQuoted(*this, yes)) return kErrUndefined;
    while (*m_pCur && *m_pCur != '\'') ++m_pCur;
    if (*m_pCur != '\'' || !ReadQuoted(*this, no)) return kErrUndefined;
    SkipPastClose(*this);
    const int cells = Cells(*this);
    const BYTE value = t ? ((l >= 0 && l < cells) ? condition[l] : 0) : condition[0];
    line->m_strText += value ? yes : no;
    return kOk;
}

// Industry ::= "HYBLOCK" | "GNBLOCK" | "FGBLOCK" | "DYBLOCK"   (no argument list)
BYTE CIndicator::ReadINDUSTRY(int func, float*, short&, short&, BYTE, BYTE&, CExpression* line) {
    if (!line) return kOk;
    line->m_nStyle = kGroupNameStyle;
    const char* className = func == F_HYBLOCK   ? "行业"
                            : func == F_GNBLOCK ? "概念"
                            : func == F_FGBLOCK ? "风格"
                                                : "地区";
    const bool firstOnly = func == F_HYBLOCK || func == F_DYBLOCK;
    CStringArray groups;
    CGroup::GetGroup(className, groups);
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        CGroup group;
        group.m_strClassName = className;
        group.m_strGroupName = groups[i];
        group.init();
        if (group.ID2Pos(m_nStockId) < 0) continue;
        line->m_strText += groups[i];
        line->m_strText += " ";
        if (firstOnly) return kOk;
    }
    return firstOnly ? kErrNotFound : kOk;
}

// InfoFile ::= "INFOFILE" "(" literal "," exp ")"
BYTE CIndicator::ReadINFOFILE(int, float*, short& first, short& last, BYTE mode, BYTE&, CExpression* line) {
    if (!line) return kOk;
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    SkipBlanks(*this);
    if (*m_pCur != '\'') return kErrUndefined;
    CString category;
    if (!ReadQuoted(*this, category)) return kErrUndefined;
    if (*m_pCur) ++m_pCur;  // the comma that follows the closing quote

    // The id is read up to the call's ")", which the reader refuses (3): that code counts only
    // when the id is not usable.
    FloatArray id(*this);
    short fI = first, lI = last;
    BYTE tI = kModeSeries;
    const BYTE idCode = ReadExp(id, fI, lI, tI, nullptr);
    const int cells = Cells(*this);
    const int at = tI ? std::clamp<int>(fI, 0, cells - 1) : 0;
    const int idValue = TruncArg(id[at]);
    if (!(mode & kModeSeries) && tI == 0 && idValue == 0) return kErrNotLine;
    if (!(idValue > 0 || idValue == -1)) return idCode ? idCode : static_cast<BYTE>(kErrParen);
    const LONG stockId = idValue == -1 ? m_nStockId : idValue;

    // The category becomes a folder name: it must be one safe name component.
    if (!platform::IsSafeName(category.View())) return kErrUndefined;
    CString path;
    path.Format("%sdata\\infofile\\%s\\%s\\%.06d.dat", g_MyExePath, category.GetString(),
                stockId / 1000000 == 1 ? "sz" : "sh", static_cast<int>(stockId % 1000000));
    std::optional<std::string> bytes = stockdb::detail::ReadFileBytes(path);
    if (!bytes || bytes->empty()) return kErrUndefined;
    if (bytes->size() > kMaxInfoFileBytes) bytes->resize(kMaxInfoFileBytes);
    const std::vector<InfoEntry> entries = ParseInfoFile(*bytes);

    DrawRecord* records = (line->m_pDrawRec && line->m_nLen >= m_nBars) ? line->m_pDrawRec : nullptr;
    int cursor = std::max<int>(first, 0);
    const int end = std::min<int>(last, m_nBars - 1);
    for (const InfoEntry& entry : entries) {
        const int serial = m_nTipSeq++;
        for (int k = cursor; k <= end; ++k) {
            if (static_cast<int>(BarDate(m_pBars[k])) != entry.date) {
                if (records) {
                    records[k].valA = -1;
                    records[k].valB = kNoValue;
                }
                continue;
            }
            if (records) {
                records[k].valA = static_cast<float>(serial);
                records[k].valB = entry.value2;
            }
            cursor = k + 1;
            if (!entry.text.empty()) {
                tagHisTechInfoFile tip{};
                tip.nSerial = serial;
                std::memcpy(tip.szText, entry.text.data(), entry.text.size());
                m_arTechInfo.Add(tip);
            }
            break;
        }
    }
    SkipPastClose(*this);
    return kOk;
}
