// The drawing functions: ReadDrawFunc dispatches DRAWNULL, PLOYLINE, DRAWLINE, DRAWKLINE,
// STICKLINE, DRAWBAND, DRAWICON, DRAWTEXT, DRAWTEXT_OFFSET, DRAWTEXT_FIX, DRAWNUMBER, FILLRGN,
// DRAWBMP, DRAWHITTIP and DRAWGBK. Nothing is drawn here: each function records, in its output
// line, the style code, per-bar draw records, the parameter area and texts that the chart panes
// read after Calc.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"
#include "src/formulakit/SeriesArg.h"

#include "platform/core/Path.h"

#include <algorithm>
#include <cstring>

using namespace formulakit;

namespace {

// Style codes the chart draws by.
enum DrawStyle : short {
    kStylePolyline = 20,
    kStyleLine = 21,
    kStyleKLine = 22,
    kStyleStick = 23,
    kStyleBand = 24,
    kStyleIcon = 25,
    kStyleText = 26,
    kStyleTextFix = 27,
    kStyleHitTip = 28,
    kStyleBitmap = 30,
    kStyleBackground = 31,
    kStyleNumber = 33,
    kStyleFillRegion = 40,
};

// Which field of the draw record a series goes to.
enum Field { kA, kB, kC, kD };

// Writes values[f..l] into one field of the line's records (bounded by the record count).
void PutField(CExpression* line, Field field, const float* values, int f, int l) {
    DrawRecord* rec = line->m_pDrawRec;
    if (!rec) return;
    const int from = std::max(f, 0);
    const int to = std::min(l, line->m_nLen - 1);
    for (int k = from; k <= to; ++k) {
        switch (field) {
            case kA:
                rec[k].valA = values[k];
                break;
            case kB:
                rec[k].valB = values[k];
                break;
            case kC:
                rec[k].valC = values[k];
                break;
            case kD:
                rec[k].valD = values[k];
                break;
        }
    }
}

// The value of a series at the first bar of its range (element 0 for a number).
inline float FirstOf(const float* values, short f, const CIndicator& ind) {
    return values[std::clamp<int>(f, 0, Cells(ind) - 1)];
}

// The parameter area holds a text of at most 127 bytes, always terminated.
void SetParamText(CExpression* line, const CString& text) {
    std::memset(line->m_DrawParam, 0, sizeof line->m_DrawParam);
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof line->m_DrawParam - 1);
    std::memcpy(line->m_DrawParam, text.GetString(), n);
}

template <class T>
void PutParam(CExpression* line, size_t offset, T value) {
    static_assert(sizeof(T) <= 8);
    std::memcpy(line->m_DrawParam + offset, &value, sizeof value);
}

// A colour from an argument: truncated toward zero.
inline int32_t ColourOf(float v) {
    const double d = static_cast<double>(v);
    if (!(d == d) || d >= 2147483647.0 || d <= -2147483648.0) return 0;
    return static_cast<int32_t>(d);
}

class DrawReader {
public:
    DrawReader(CIndicator& ind, float* result, short& first, short& last, CExpression* line)
        : m_ind(ind), m_result(result), m_first(first), m_last(last), m_line(line) {}

    BYTE Run(int func);

private:
    struct Entry;
    static const Entry kEntries[];

    // One reader per drawing function; the cursor stands behind its "(".
    BYTE Polyline();
    BYTE Line();
    BYTE KLine();
    BYTE Stick();
    BYTE Icon();
    BYTE Text();
    BYTE TextOffset();
    BYTE TextFix();
    BYTE Number();
    BYTE Band();
    BYTE FillRegion();
    BYTE Bitmap();
    BYTE HitTip();
    BYTE Background();
    BYTE Sign();

    // A numeric argument over its own copy of the caller's range, a number spread over it.
    BYTE Num(float* out, short& f, short& l, bool closing) {
        f = m_first;
        l = m_last;
        BYTE t = kModeSeries;
        const BYTE code = EvalArg(m_ind, out, f, l, t, closing);
        if (code) return code;
        // Cell 0 stands for the argument's value where the calculation starts (the charts
        // start at bar 0); a later start takes the series' first bar there.
        if (t && f > 0) out[0] = out[f];
        Spread(out, t, std::max<int>(f, 0), l);
        return kOk;
    }
    // A numeric argument (see Num) written into one field of the line's draw records as well.
    BYTE NumInto(Field field, float* out, short& f, short& l, bool closing) {
        const BYTE code = Num(out, f, l, closing);
        if (code) return code;
        PutField(m_line, field, out, f, l);
        return kOk;
    }
    // A condition argument as 1.0 / 0.0 per bar.
    BYTE Cond(float* out, short& f, short& l, bool closing) {
        f = m_first;
        l = m_last;
        ByteArray truth(m_ind);
        BYTE t = static_cast<BYTE>(kModeSeries | (closing ? kModeClosed : 0));
        const BYTE code = m_ind.ReadLogical(truth, f, l, t);
        if (code) return code;
        if (!t) out[0] = truth[0] ? 1.0f : 0.0f;
        for (int k = std::max<int>(f, 0); k <= l; ++k) out[k] = (t ? truth[k] : truth[0]) ? 1.0f : 0.0f;
        return kOk;
    }
    // A whole-number argument: element 0 rounded; 15 when it is not whole.
    BYTE Whole(int& value, bool closing) {
        FloatArray a(m_ind);
        short f, l;
        const BYTE code = Num(a, f, l, closing);
        if (code) return code;
        value = RoundArg(a[0]);
        if (NotWhole(a[0], value)) return kErrWhole;
        return kOk;
    }
    // An argument whose evaluation status does not count, read into a zeroed array: the cursor
    // is put behind it by its own parentheses, whatever the evaluation did.
    void Loose(float* out, short& f, short& l, bool closing) {
        std::memset(out, 0, sizeof(float) * Cells(m_ind));
        char* const start = m_ind.m_pCur;
        {
            const IgnoredErrors ignored(m_ind);
            Num(out, f, l, closing);
        }
        m_ind.m_pCur = start;
        if (closing)
            SkipRestOfCall(m_ind);
        else
            SkipArg(m_ind);
    }
    // COND into the result and PRICE into valA, the range narrowed to both.
    BYTE CondPrice(short& f, short& l) {
        FloatArray price(m_ind);
        short fC, lC, fP, lP;
        BYTE code = Cond(m_result, fC, lC, false);
        if (code) return code;
        code = NumInto(kA, price, fP, lP, false);
        if (code) return code;
        f = m_first;
        l = m_last;
        MergeRange(f, l, fC, lC);
        MergeRange(f, l, fP, lP);
        return kOk;
    }
    BYTE PriceText(bool offset);
    enum TextKind { kLiteral, kExpression, kNamedLine };
    BYTE TextArg(short& f, short& l, TextKind& kind);
    // The TEXT argument that ends the DRAWTEXT forms, and their range: COND's and, for a
    // literal, that of the argument before it (a string expression's own range otherwise); the
    // whole requested range for the name of another line.
    BYTE TextLast(short fC, short lC, short fLiteral, short lLiteral, short style) {
        short fT, lT;
        TextKind kind;
        const BYTE code = TextArg(fT, lT, kind);
        if (code) return code;
        short f = m_first, l = m_last;
        if (kind != kNamedLine) {
            MergeRange(f, l, fC, lC);
            if (kind == kLiteral)
                MergeRange(f, l, fLiteral, lLiteral);
            else
                MergeRange(f, l, fT, lT);
        }
        Finish(f, l, style);
        return kOk;
    }
    BYTE Quoted(CString& text) {
        SkipBlanks(m_ind);
        if (*m_ind.m_pCur != '\'') return kErrUndefined;
        if (!ReadQuoted(m_ind, text)) return kErrUndefined;
        return kOk;
    }
    void Finish(short f, short l, short style) {
        m_first = f;
        m_last = l;
        m_line->m_nStyle = style;
    }

    CIndicator& m_ind;
    float* m_result;
    short& m_first;
    short& m_last;
    CExpression* m_line;
};

// The reader of each drawing function and the commas of its argument list (-1: the reader
// opens the list itself).
struct DrawReader::Entry {
    int func;
    int commas;
    BYTE (DrawReader::*read)();
};

const DrawReader::Entry DrawReader::kEntries[] = {
    {F_PLOYLINE, -1, &DrawReader::Polyline},
    {F_DRAWLINE, 4, &DrawReader::Line},
    {F_DRAWKLINE, 3, &DrawReader::KLine},
    {F_STICKLINE, 4, &DrawReader::Stick},
    {F_DRAWICON, 2, &DrawReader::Icon},
    {F_DRAWTEXT, 2, &DrawReader::Text},
    {F_DRAWTEXT_OFFSET, 3, &DrawReader::TextOffset},
    {F_DRAWTEXT_FIX, 4, &DrawReader::TextFix},
    {F_DRAWNUMBER, 2, &DrawReader::Number},
    {F_DRAWBAND, 3, &DrawReader::Band},
    {F_FILLRGN, 3, &DrawReader::FillRegion},
    {F_DRAWBMP, 2, &DrawReader::Bitmap},
    {F_DRAWHITTIP, 2, &DrawReader::HitTip},
    {F_DRAWGBK, 5, &DrawReader::Background},
    {F_DRAWSIGN, -1, &DrawReader::Sign},
};

// The TEXT argument: a quoted literal, a string expression (it writes the line's text) or the
// name of another output line; [f, l] is the string expression's range.
BYTE DrawReader::TextArg(short& f, short& l, TextKind& kind) {
    kind = kLiteral;
    SkipBlanks(m_ind);
    f = m_first;
    l = m_last;
    if (*m_ind.m_pCur == '\'') {
        CString text;
        if (!ReadQuoted(m_ind, text)) return kErrUndefined;
        SetParamText(m_line, text);
        SkipPastClose(m_ind);
        return kOk;
    }
    char* const start = m_ind.m_pCur;
    {
        const CString before = m_line->m_strText;
        FloatArray value(m_ind);
        short fT = 0, lT = m_last;
        BYTE t = kModeSeries | kModeClosed;
        {
            const IgnoredErrors ignored(m_ind);
            m_ind.ReadExp(value, fT, lT, t, m_line);  // its own status is not looked at
        }
        if (m_line->m_strText != before) {
            SetParamText(m_line, m_line->m_strText);
            f = fT;
            l = lT;
            kind = kExpression;
            m_ind.m_pCur = start;
            SkipRestOfCall(m_ind);
            return kOk;
        }
    }
    // The name of another output line: the raw characters up to the next ")".
    m_ind.m_pCur = start;
    const char* p = start;
    while (*p && *p != ')' && *p != ';') ++p;
    const CString name(start, std::min(static_cast<int>(p - start), kMaxLiteral));
    m_ind.m_pCur = const_cast<char*>(*p == ')' ? p + 1 : p);
    const CExpression* named = m_ind.Find(name.GetString());
    if (!named || named == m_line || !named->m_bValid) return kErrUndefined;
    SetParamText(m_line, named->m_strText);
    kind = kNamedLine;
    return kOk;
}

BYTE DrawReader::Run(int func) {
    for (const Entry& entry : kEntries) {
        if (entry.func != func) continue;
        if (entry.commas >= 0) {
            const BYTE code = OpenArgs(m_ind, entry.commas);
            if (code) return code;
        }
        return (this->*entry.read)();
    }
    return kErrStock;  // a drawing name without a reader
}

// PLOYLINE(COND,PRICE): PRICE first, then COND.
BYTE DrawReader::Polyline() {
    DeferredArg cond(m_ind);
    BYTE code = kOk;
    if ((code = cond.Open(1))) return code;
    FloatArray price(m_ind);
    short fP, lP, fC, lC;
    if ((code = Num(price, fP, lP, true))) return code;
    cond.Back();
    if ((code = Cond(m_result, fC, lC, false))) return code;
    cond.Done();
    short f = fP, l = lP;
    MergeRange(f, l, fC, lC);
    DrawRecord* rec = m_line->m_pDrawRec;
    for (int k = std::max<int>(f, 0); rec && k <= l && k < m_line->m_nLen; ++k)
        if (m_result[k] == 1.0f) rec[k].valA = price[k];
    Finish(f, l, kStylePolyline);
    return kOk;
}

// DRAWLINE(COND1,PRICE1,COND2,PRICE2,EXPAND)
BYTE DrawReader::Line() {
    BYTE code = kOk;
    FloatArray a(m_ind);
    short f1, l1, fA, lA, fB, lB, fC, lC;
    if ((code = Cond(m_result, f1, l1, false))) return code;
    if ((code = NumInto(kA, a, fA, lA, false))) return code;
    if ((code = Cond(a, fB, lB, false))) return code;
    PutField(m_line, kB, a, fB, lB);
    if ((code = NumInto(kC, a, fC, lC, false))) return code;
    short f = f1, l = l1;
    MergeRange(f, l, fA, lA);
    MergeRange(f, l, fB, lB);
    MergeRange(f, l, fC, lC);
    int expand = 0;
    if ((code = Whole(expand, true))) return code;
    m_line->m_DrawParam[0] = static_cast<BYTE>(expand & 0xFF);
    Finish(f, l, kStyleLine);
    return kOk;
}

// DRAWKLINE(HIGH,OPEN,LOW,CLOSE)
BYTE DrawReader::KLine() {
    const Field fields[4] = {kB, kA, kC, kD};
    FloatArray a(m_ind);
    short f = m_first, l = m_last;
    for (int i = 0; i < 4; ++i) {
        short fi, li;
        const BYTE code = NumInto(fields[i], a, fi, li, i == 3);
        if (code) return code;
        MergeRange(f, l, fi, li);
    }
    Finish(f, l, kStyleKLine);
    return kOk;
}

// STICKLINE(COND,PRICE1,PRICE2,WIDTH,EMPTY)
BYTE DrawReader::Stick() {
    BYTE code = kOk;
    short f, l;
    if ((code = CondPrice(f, l))) return code;
    FloatArray a(m_ind);
    short fB, lB, fW, lW, fE, lE;
    if ((code = NumInto(kB, a, fB, lB, false))) return code;
    MergeRange(f, l, fB, lB);
    if ((code = Num(a, fW, lW, false))) return code;
    const float width = FirstOf(a, f, m_ind);
    if ((code = Num(a, fE, lE, true))) return code;
    const int16_t hollow = static_cast<int16_t>(TruncArg(a[0]));
    PutParam(m_line, 0, width);
    PutParam(m_line, 4, hollow);
    Finish(f, l, kStyleStick);
    return kOk;
}

// DRAWICON(COND,PRICE,TYPE)
BYTE DrawReader::Icon() {
    BYTE code = kOk;
    short f, l;
    if ((code = CondPrice(f, l))) return code;
    int type = 0;
    if ((code = Whole(type, true))) return code;
    PutParam(m_line, 0, static_cast<int16_t>(type));
    Finish(f, l, kStyleIcon);
    return kOk;
}

// DRAWTEXT(COND,PRICE,TEXT)
BYTE DrawReader::Text() {
    return PriceText(false);
}

// DRAWTEXT_OFFSET(COND,PRICE,OFFSET,TEXT)
BYTE DrawReader::TextOffset() {
    return PriceText(true);
}

// The text at a price, with an offset argument before the text or without one.
BYTE DrawReader::PriceText(bool offset) {
    BYTE code = kOk;
    short fC, lC, fP, lP, fO, lO;
    FloatArray a(m_ind);
    if ((code = Cond(m_result, fC, lC, false))) return code;
    if ((code = NumInto(kA, a, fP, lP, false))) return code;
    if (!offset) return TextLast(fC, lC, fP, lP, kStyleText);
    if ((code = Num(a, fO, lO, false))) return code;
    m_line->m_fExtra[0] = a[0];
    return TextLast(fC, lC, fO, lO, kStyleText);
}

// DRAWTEXT_FIX(COND,X,Y,TYPE,TEXT)
BYTE DrawReader::TextFix() {
    BYTE code = kOk;
    short fC, lC, fX, lX, fY, lY, fK, lK;
    FloatArray a(m_ind);
    if ((code = Cond(a, fC, lC, false))) return code;
    const float cond = FirstOf(a, fC, m_ind);
    if ((code = NumInto(kA, a, fX, lX, false))) return code;
    m_line->m_fExtra[0] = cond;
    m_line->m_fExtra[1] = FirstOf(a, fX, m_ind);
    if ((code = Num(a, fY, lY, false))) return code;
    m_line->m_fExtra[2] = FirstOf(a, fY, m_ind);
    if ((code = Num(a, fK, lK, false))) return code;
    m_line->m_fExtra[3] = FirstOf(a, fK, m_ind);
    return TextLast(fC, lC, fK, lK, kStyleTextFix);
}

// DRAWNUMBER(COND,PRICE,NUMBER); the cursor ends on the ";".
BYTE DrawReader::Number() {
    BYTE code = kOk;
    short fC, lC, fP, lP, fN, lN;
    FloatArray a(m_ind);
    if ((code = Cond(a, fC, lC, false))) return code;
    PutField(m_line, kA, a, fC, lC);
    if ((code = NumInto(kC, a, fP, lP, false))) return code;
    Loose(a, fN, lN, true);
    PutField(m_line, kB, a, fC, lC);
    char* p = m_ind.m_pCur;
    while (*p && *p != ';') ++p;
    m_ind.m_pCur = p;
    Finish(m_first, m_last, kStyleNumber);
    return kOk;
}

// DRAWBAND(VAL1,COLOR1,VAL2,COLOR2)
BYTE DrawReader::Band() {
    BYTE code = kOk;
    short f1, l1, fK, lK, f2, l2;
    FloatArray a(m_ind);
    if ((code = NumInto(kA, a, f1, l1, false))) return code;
    if ((code = Num(a, fK, lK, false))) return code;
    const int32_t above = ColourOf(a[0]);
    if ((code = NumInto(kB, a, f2, l2, false))) return code;
    if ((code = Num(a, fK, lK, true))) return code;
    PutParam(m_line, 0, above);
    PutParam(m_line, 4, ColourOf(a[0]));
    short f = f1, l = l1;
    MergeRange(f, l, f2, l2);
    Finish(f, l, kStyleBand);
    return kOk;
}

// FILLRGN(COND,VAL1,VAL2,COLOR1)
BYTE DrawReader::FillRegion() {
    BYTE code = kOk;
    short fC, lC, f1, l1, f2, l2, fK, lK;
    FloatArray a(m_ind);
    if ((code = NumInto(kB, a, fC, lC, false))) return code;
    if ((code = NumInto(kA, a, f1, l1, false))) return code;
    if ((code = NumInto(kC, a, f2, l2, false))) return code;
    if ((code = Num(a, fK, lK, true))) return code;
    PutParam(m_line, 0, ColourOf(a[0]));
    short f = fC, l = lC;
    MergeRange(f, l, f1, l1);
    MergeRange(f, l, f2, l2);
    Finish(f, l, kStyleFillRegion);
    return kOk;
}

// DRAWBMP(COND,PRICE,'name'): a bare picture name only.
BYTE DrawReader::Bitmap() {
    BYTE code = kOk;
    short f, l;
    if ((code = CondPrice(f, l))) return code;
    CString name;
    if ((code = Quoted(name))) return code;
    if (!platform::IsSafeName(name.View())) return kErrUndefined;
    m_line->m_strText = name;
    SkipPastClose(m_ind);
    Finish(f, l, kStyleBitmap);
    return kOk;
}

// DRAWHITTIP(X,TYPE,VALUE)
BYTE DrawReader::HitTip() {
    BYTE code = kOk;
    FloatArray a(m_ind);
    short fX = m_first, lX = m_last, fK, lK, fV, lV;
    BYTE t = kModeSeries;
    if ((code = m_ind.ReadExp(a, fX, lX, t, m_line))) return code;
    std::memset(a.get(), 0, sizeof(float) * Cells(m_ind));
    if ((code = Num(a, fK, lK, false))) return code;
    m_line->m_fExtra[0] = a[0];
    Loose(a, fV, lV, true);
    m_line->m_fExtra[1] = FirstOf(a, fX, m_ind);
    Finish(m_first, m_last, kStyleHitTip);
    return kOk;
}

// DRAWGBK(COND,COLOR1,COLOR2,HORIZONTAL,'name',STRETCH)
BYTE DrawReader::Background() {
    BYTE code = kOk;
    FloatArray a(m_ind);
    short fC, lC, fK, lK, fH, lH, fS, lS;
    Loose(a, fC, lC, false);
    const int cond = TruncArg(FirstOf(a, fC, m_ind));
    if ((code = Num(a, fK, lK, false))) return code;
    const int32_t from = ColourOf(a[0]);
    if ((code = Num(a, fK, lK, false))) return code;
    const int32_t to = ColourOf(a[0]);
    Loose(a, fH, lH, false);
    const float horizontal = FirstOf(a, fH, m_ind);
    SkipBlanks(m_ind);
    if (*m_ind.m_pCur == '\'') {
        CString name;
        if (!ReadQuoted(m_ind, name)) return kErrUndefined;
        if (!platform::IsSafeName(name.View())) return kErrUndefined;
        m_line->m_strText = name;
    }
    if ((code = SkipArg(m_ind))) return code;
    Loose(a, fS, lS, true);
    const float stretch = FirstOf(a, fS, m_ind);
    PutParam(m_line, 0, from);
    PutParam(m_line, 4, to);
    if (cond > 0) m_line->m_fExtra[0] = 1.0f;
    if (horizontal > 0) m_line->m_fExtra[1] = 1.0f;
    if (stretch > 0) m_line->m_fExtra[2] = 1.0f;
    short f = m_first, l = m_last;
    MergeRange(f, l, fS, lS);
    Finish(f, l, kStyleBackground);
    return kOk;
}

// DRAWSIGN: the marks of a trading system (DrawSign.cpp).
BYTE DrawReader::Sign() {
    return m_ind.ReadDrawSign(m_result, m_first, m_last, m_line);
}

}  // namespace

// Draw ::= "DRAWNULL" | name "(" arguments ")"
BYTE CIndicator::ReadDrawFunc(int func, float* result, short& first, short& last, BYTE, BYTE& shape,
                              CExpression* line) {
    shape = 1;
    if (func == F_DRAWNULL) {
        for (int k = std::max<int>(first, 0); k <= last && k < Cells(*this); ++k) result[k] = kNoValue;
        return kOk;
    }
    if (!line) return kErrDrawPlace;
    DrawReader reader(*this, result, first, last, line);
    return reader.Run(func);
}
