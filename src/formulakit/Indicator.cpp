/*
 * Saves, loads, copies and frees formula indicators with the statements, parameters and axis
 * levels they own through raw pointers, and sizes the arrays that hold a statement's results. A
 * stored indicator is a run of fixed-size fields followed by three counted lists; both directions
 * go through one field list, so the byte order cannot drift apart. Copying takes a statement's
 * definition without its arrays, so a copy needs AllocMem before it can hold values. LoadIndexDay
 * builds a second bar series matched by date to the bound bars, so m_pBars and m_nBars have to be
 * set before it.
 */
#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/ParodyFile.h"

#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace formulakit;

// Texts are written into zero-filled fields, cut to the field size minus one byte.
void WriteText(cParodyFile* file, const CString& text, int field) {
    // Sized for the largest field, so one block of zeros can pad the others too; a field above
    // kLongSourceField would read past it. A 5-byte name in the 32-byte name field is written as 5
    // bytes plus 27 zeros.
    static const char kZeros[kLongSourceField] = {};
    const int n = std::min(text.GetLength(), field - 1);
    file->Write(text.GetString(), static_cast<UINT>(n));
    file->Write(kZeros, static_cast<UINT>(field - n));
}

// A field is read whole and taken up to its first zero byte (at most size minus one bytes). A
// field the stream cannot deliver keeps the text as it was (empty on new objects).
void ReadText(cParodyFile* file, CString& text, int field) {
    char buffer[kLongSourceField];
    const UINT got = file->Read(buffer, static_cast<UINT>(field));
    if (got == 0) return;
    // Only bytes that were delivered are searched, because the rest of the buffer is
    // uninitialised. A full 32-byte field without a zero byte gives 31 characters; a read cut off
    // after 10 bytes gives at most 10.
    const size_t limit = std::min<size_t>(got, static_cast<size_t>(field - 1));
    text = CString(buffer, static_cast<int>(strnlen(buffer, limit)));
}

template <class T>
void WriteValue(cParodyFile* file, T value) {
    // The value goes out as its raw bytes, so the member's type fixes the width in the record:
    // changing a short to an int would shift all that follows it in the file.
    file->Write(&value, sizeof value);
}

template <class T>
void ReadValue(cParodyFile* file, T& value) {
    file->Read(&value, sizeof value);
}

// The two directions of a record, so that one field list serves Save and Load.
struct RecordWriter {
    cParodyFile* file;
    void Text(const CString& text, int field) { WriteText(file, text, field); }
    template <class T>
    void Value(const T& value) {
        WriteValue(file, value);
    }
};
// Has the same member names as RecordWriter but takes non-const references: IndicatorFields
// deduces a const CIndicator when called from Save and a modifiable one when called from Load.
struct RecordReader {
    cParodyFile* file;
    void Text(CString& text, int field) { ReadText(file, text, field); }
    template <class T>
    void Value(T& value) {
        ReadValue(file, value);
    }
};

// The fixed fields of an indicator's record, in file order (the three lists follow them).
template <class Stream, class Indicator>
void IndicatorFields(Stream& stream, Indicator& ind, int longSource) {
    stream.Text(ind.m_strName, kNameField);
    stream.Text(ind.m_strDesc, kDescField);
    // The only field whose size varies: 10240 - 2048 = 8192 bytes, the difference between
    // kRecordBaseLong and kRecordBaseShort. Save and Load need the same choice, or the fields
    // after this one are read from the wrong offset.
    stream.Text(ind.m_strSource, longSource ? kLongSourceField : kShortSourceField);
    stream.Value(ind.m_nPlace);
    stream.Value(ind.m_bPassword);
    stream.Text(ind.m_strUsage, kUsageField);
    stream.Text(ind.m_strParamTip, kParamTipField);
    stream.Text(ind.m_strPassword, kPasswordField);
    stream.Text(ind.m_strAxeText, kAxeTextField);
    stream.Value(ind.m_SysIndex);
    stream.Value(ind.m_MainType);
    stream.Value(ind.m_SubType);
}

// A list's 16-bit count and its records.
template <class Array>
void SaveList(cParodyFile* file, const Array& list) {
    WriteValue(file, static_cast<short>(list.GetSize()));
    for (INT_PTR i = 0; i < list.GetSize(); ++i) list[i]->Save(file);
}

// Counts that cannot be read stay 0; an object whose record is cut short keeps the fields it
// could read, and the list ends there.
template <class Item, class Array>
void LoadList(cParodyFile* file, Array& list) {
    short count = 0;
    ReadValue(file, count);
    // The end of the stream is tested before each object is made, so a count larger than the data
    // does not fill the list with empty objects. A negative count loads nothing. The list takes
    // ownership of each item.
    for (short i = 0; i < count && !file->IsEnded(); ++i) {
        Item* item = new Item;
        item->Load(file);
        list.Add(item);
    }
}

}  // namespace

// ================================================================================ CParam

CParam::CParam() = default;

CParam::CParam(const CParam& other) {
    *this = other;
}

CParam::~CParam() = default;

CParam& CParam::operator=(const CParam& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_nMin = other.m_nMin;
    m_nMax = other.m_nMax;
    m_nDefault = other.m_nDefault;
    std::memcpy(m_nValue, other.m_nValue, sizeof m_nValue);
    return *this;
}

bool CParam::operator==(const CParam& other) const {
    return m_strName == other.m_strName && m_nMin == other.m_nMin && m_nMax == other.m_nMax &&
           m_nDefault == other.m_nDefault && std::memcmp(m_nValue, other.m_nValue, sizeof m_nValue) == 0;
}

short CParam::GetParam(short period) const {
    // Period code 1 uses index 0. Since 0 marks an unset entry, it cannot serve as a period's own
    // value: after SetParam(3, 0), GetParam(3) gives the default.
    if (period >= 1 && period <= 10 && m_nValue[period - 1] != 0) return m_nValue[period - 1];
    return m_nDefault;
}

void CParam::SetParam(short period, short value) {
    if (period >= 1 && period <= 10) m_nValue[period - 1] = value;
}

void CParam::Save(cParodyFile* file) const {
    // 32 bytes of name, three shorts and ten period values: 32 + 6 + 20 = 58, which is
    // kParamRecord. Load has to read in this same order.
    WriteText(file, m_strName, kNameField);
    WriteValue(file, m_nMin);
    WriteValue(file, m_nMax);
    WriteValue(file, m_nDefault);
    file->Write(m_nValue, sizeof m_nValue);
}

void CParam::Load(cParodyFile* file) {
    ReadText(file, m_strName, kNameField);
    ReadValue(file, m_nMin);
    ReadValue(file, m_nMax);
    ReadValue(file, m_nDefault);
    file->Read(m_nValue, sizeof m_nValue);
}

// ================================================================================ CAxeValue

CAxeValue::CAxeValue() = default;

CAxeValue::CAxeValue(const CAxeValue& other) : m_nValue(other.m_nValue), m_bCritical(other.m_bCritical) {}

CAxeValue::~CAxeValue() = default;

CAxeValue& CAxeValue::operator=(const CAxeValue& other) {
    m_nValue = other.m_nValue;
    m_bCritical = other.m_bCritical;
    return *this;
}

void CAxeValue::Save(cParodyFile* file) const {
    WriteValue(file, m_nValue);
}

void CAxeValue::Load(cParodyFile* file) {
    ReadValue(file, m_nValue);
    // The record carries no such flag, so it is reset here rather than left over from the object's
    // earlier use.
    m_bCritical = 0;
}

// ================================================================================ CExpression

CExpression::CExpression() = default;

CExpression::CExpression(const char* name, const char* expression) : m_strName(name), m_strExp(expression) {}

// The member initialisers have already set the array pointers to null when the assignment runs, so
// the new line never shares an array with the other one.
CExpression::CExpression(const CExpression& other) {
    *this = other;
}

CExpression::~CExpression() {
    FreeArrays();
}

CExpression& CExpression::operator=(const CExpression& other) {
    // The arrays and m_bValid are not touched below, so after an assignment they still describe
    // the previous expression until Change or a new evaluation.
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_strExp = other.m_strExp;
    m_nStyle = other.m_nStyle;
    m_nColor = other.m_nColor;
    m_nWidth = other.m_nWidth;
    return *this;
}

void CExpression::FreeArrays() {
    delete[] m_pValue;
    delete[] m_pDrawRec;
    delete[] m_pHitRec;
    m_pValue = nullptr;
    m_pDrawRec = nullptr;
    m_pHitRec = nullptr;
    m_nHitLen = 0;
}

void CExpression::Save(cParodyFile* file) const {
    WriteText(file, m_strName, kNameField);
    WriteText(file, m_strExp, kExpField);
    WriteValue(file, m_nStyle);
    // The cast fixes the colour at four bytes whatever the width of int: 32 + 512 + 2 + 4 + 2 =
    // 552, which is kStatementRecord.
    WriteValue(file, static_cast<int32_t>(m_nColor));
    WriteValue(file, m_nWidth);
}

void CExpression::Load(cParodyFile* file) {
    ReadText(file, m_strName, kNameField);
    ReadText(file, m_strExp, kExpField);
    ReadValue(file, m_nStyle);
    // Read into a temporary so that a colour cut short is dropped whole and the line keeps the one
    // it had.
    int32_t color = m_nColor;
    if (file->Read(&color, sizeof color) == sizeof color) m_nColor = color;
    ReadValue(file, m_nWidth);
}

void CExpression::AllocMem(short length, Records records) {
    // The old arrays stay alive until their contents have been copied, and are deleted only at the
    // end.
    float* oldValue = m_pValue;
    DrawRecord* oldDraw = m_pDrawRec;
    const short oldLength = m_nLen;
    m_nLen = length;
    m_pValue = nullptr;
    m_pDrawRec = nullptr;
    if (length > 0) {
        // A failed allocation leaves a null pointer while m_nLen already holds the new length, so
        // users of the arrays must test the pointer and not only the length.
        m_pValue = new (std::nothrow) float[length]();
        if (records == Records::Kept) m_pDrawRec = new (std::nothrow) DrawRecord[length]();
        // A larger length keeps the old contents; an equal or smaller one starts from zero.
        m_bDrawClean = true;
        if (oldLength < length && oldLength > 0) {
            if (m_pValue && oldValue) std::memcpy(m_pValue, oldValue, sizeof(float) * oldLength);
            if (m_pDrawRec && oldDraw) {
                std::memcpy(m_pDrawRec, oldDraw, sizeof(DrawRecord) * oldLength);
                // The copied records may hold drawings, so the line can no longer count as clean.
                // Growing from 100 to 120 bars keeps 100 records and adds 20 zeroed ones.
                m_bDrawClean = false;
            }
        }
    }
    delete[] oldValue;
    delete[] oldDraw;
    std::memset(m_fExtra, 0, sizeof m_fExtra);
}

void CExpression::ResetHitRecords(int bars) {
    // The length is kept in a short, so larger counts are cut to 32767 and negative ones become 0.
    bars = std::clamp(bars, 0, 32767);
    if (m_pHitRec && m_nHitLen == bars) {
        std::memset(m_pHitRec, 0, sizeof(HitRecord) * static_cast<size_t>(bars));
        return;
    }
    delete[] m_pHitRec;
    m_pHitRec = bars > 0 ? new (std::nothrow) HitRecord[bars]() : nullptr;
    // After a failed allocation the length is 0, which keeps a chart that respects HitLen from
    // writing through the null pointer.
    m_nHitLen = m_pHitRec ? static_cast<short>(bars) : 0;
}

void CExpression::Change() {
    // A first bar of 30000 with an end of 0 is an empty range, so a loop from m_nFirst to m_nEnd
    // does nothing. The arrays keep their size; only their contents are zeroed.
    m_nFirst = kNoFirst;
    m_nEnd = 0;
    m_bArray = 0;
    m_bValid = 0;
    if (m_nLen > 0) {
        if (m_pValue) std::memset(m_pValue, 0, sizeof(float) * m_nLen);
        if (m_pDrawRec) std::memset(m_pDrawRec, 0, sizeof(DrawRecord) * m_nLen);
    }
    m_bDrawClean = true;
}

// ================================================================================ CIndicator

CIndicator::CIndicator() = default;

CIndicator::CIndicator(const CIndicator& other) {
    *this = other;
}

CIndicator::~CIndicator() {
    // The lists hold plain pointers and would not delete the objects themselves. m_pBars is left
    // alone unless it points at m_pIndexDay, which is freed here.
    DeleteParam();
    DeleteAxeValue();
    DeleteExpression();
    delete[] m_pIndexDay;
}

// Holds what assignment and Copy have in common. A new member that both should carry belongs here;
// one meant for assignment alone belongs in operator=.
void CIndicator::CopyCommon(const CIndicator& other) {
    m_strSource = other.m_strSource;
    m_strName = other.m_strName;
    m_strDesc = other.m_strDesc;
    m_nPlace = other.m_nPlace;
    m_bPassword = other.m_bPassword;
    m_strPassword = other.m_strPassword;
    m_strAxeText = other.m_strAxeText;
    m_MainType = other.m_MainType;
    m_SubType = other.m_SubType;
    m_SysIndex = other.m_SysIndex;
    m_strUsage = other.m_strUsage;
}

void CIndicator::CopyLists(const CIndicator& other) {
    // Statements are copied by assignment into new objects: no arrays, no hit records.
    for (INT_PTR i = 0; i < other.m_arExp.GetSize(); ++i) {
        // A fresh object per entry keeps ownership separate, so either indicator can be destroyed
        // first. Entries are appended, and a caller that wants a replacement has to empty the
        // lists beforehand.
        CExpression* line = new CExpression;
        *line = *other.m_arExp[i];
        m_arExp.Add(line);
    }
    for (INT_PTR i = 0; i < other.m_arParam.GetSize(); ++i) m_arParam.Add(new CParam(*other.m_arParam[i]));
    for (INT_PTR i = 0; i < other.m_arAxe.GetSize(); ++i) m_arAxe.Add(new CAxeValue(*other.m_arAxe[i]));
}

CIndicator& CIndicator::operator=(const CIndicator& other) {
    // Without this test the deletions below would empty the source's own lists before they were
    // copied.
    if (this == &other) return *this;
    CopyCommon(other);
    m_bDecimal = other.m_bDecimal;
    m_bIndexData = other.m_bIndexData;
    m_IsEditable = other.m_IsEditable;
    m_nPeriod = other.m_nPeriod;
    DeleteExpression();
    DeleteParam();
    DeleteAxeValue();
    CopyLists(other);
    return *this;
}

void CIndicator::Copy(const CIndicator* other) {
    // Copying an indicator onto itself would append to the very list being walked, whose size
    // would grow with each step, so the loop would not end.
    if (!other || other == this) return;
    CopyCommon(*other);
    CopyLists(*other);
}

void CIndicator::Save(cParodyFile* file, int longSource) const {
    RecordWriter writer{file};
    IndicatorFields(writer, *this, longSource);
    SaveList(file, m_arExp);
    SaveList(file, m_arParam);
    SaveList(file, m_arAxe);
}

void CIndicator::Load(cParodyFile* file, int longSource) {
    RecordReader reader{file};
    IndicatorFields(reader, *this, longSource);
    // Loaded entries are added behind those already present, so loading into a used indicator
    // needs the three Delete calls first. The order of the lists must match Save.
    LoadList<CExpression>(file, m_arExp);
    LoadList<CParam>(file, m_arParam);
    LoadList<CAxeValue>(file, m_arAxe);
}

void CIndicator::AllocMem(short length) {
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) m_arExp[i]->AllocMem(length, m_eRecords);
}

void CIndicator::Change() {
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) m_arExp[i]->Change();
}

void CIndicator::DeleteParam() {
    // RemoveAll drops only the pointers, so the objects are deleted first.
    for (INT_PTR i = 0; i < m_arParam.GetSize(); ++i) delete m_arParam[i];
    m_arParam.RemoveAll();
}

void CIndicator::DeleteAxeValue() {
    for (INT_PTR i = 0; i < m_arAxe.GetSize(); ++i) delete m_arAxe[i];
    m_arAxe.RemoveAll();
}

void CIndicator::DeleteExpression() {
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) delete m_arExp[i];
    m_arExp.RemoveAll();
}

CExpression* CIndicator::Find(const char* name) const {
    if (!name) return nullptr;
    for (INT_PTR i = 0; i < m_arExp.GetSize(); ++i) {
        if (m_arExp[i]->m_strName.Compare(name) == 0) return m_arExp[i];
    }
    return nullptr;
}

int CIndicator::LoadIndexDay(int market) {
    // The old index buffer goes first, so m_pBars must not point into it at this moment: the dates
    // of the bound bars are needed for the matching below.
    delete[] m_pIndexDay;
    m_pIndexDay = nullptr;
    const int bars = m_nBars > 0 ? m_nBars : 0;
    if (bars > 0) {
        m_pIndexDay = new (std::nothrow) CHisDay[bars]();
        if (!m_pIndexDay) return 0;
    }

    // The Shanghai composite (stock id 1) or the Shenzhen component (stock id 1399001).
    const LONG indexId = market ? 1 : 1399001;
    CString path;
    if (const CStock* stock = g_MyGetStock(indexId)) {
        path = stock->GetDayFilePath();
    } else {
        CStock index;
        // Without a table entry, a temporary stock supplies the path. The id splits into market
        // and code: 1399001 gives market 1 and code 399001, and 1 gives market 0 and code 1.
        index.m_cMarket = static_cast<signed char>(indexId / 1000000);
        index.m_lCode = indexId % 1000000;
        path = index.GetDayFilePath();
    }
    const std::optional<std::string> file = stockdb::detail::ReadFileBytes(path);
    if (!file) return 0;

    // Both sequences ascend by date: every bound bar with an index bar of its date gets it.
    const size_t records = file->size() / sizeof(CHisDay);
    // First bar still open for a match; it only moves forward, so bars already passed are not
    // scanned again. With bars dated 3, 5, 6 and index records 3, 4, 5, record 3 fills bar 0,
    // record 4 stops at bar 1 without filling it, and record 5 fills bar 1. Bar 2 stays zero.
    int j = 0;
    for (size_t r = 0; r < records; ++r) {
        CHisDay record;
        // Copied out because the file's bytes carry no alignment guarantee for a CHisDay. A
        // partial record at the end was already dropped by the integer division.
        std::memcpy(&record, file->data() + r * sizeof(CHisDay), sizeof record);
        const uint32_t date = BarDate(record);
        for (int i = j; i < bars && m_pBars; ++i) {
            const uint32_t barDate = BarDate(m_pBars[i]);
            if (barDate == date) {
                m_pIndexDay[i] = record;
                j = i + 1;
                break;
            }
            if (barDate > date) {
                j = i;
                break;
            }
        }
    }
    return 1;
}

bool CIndicator::CheckPassword(const char* typed) const {
    // Compares every byte of the longer text, so the time taken says nothing about where the
    // texts differ.
    const char* stored = m_strPassword.GetString();
    const size_t a = std::strlen(stored);
    // Null counts as an empty text, so it matches an empty stored password.
    const size_t b = typed ? std::strlen(typed) : 0;
    const size_t n = std::max(a, b);
    // Starts non-zero when the lengths differ: 2 against 3 characters gives 1. The loop only adds
    // bits, so a difference once found is not lost.
    unsigned diff = static_cast<unsigned>(a ^ b);
    for (size_t i = 0; i < n; ++i) {
        // Past the end of the shorter text a 0 stands in, so neither text is read beyond its
        // terminator.
        const unsigned char x = i < a ? static_cast<unsigned char>(stored[i]) : 0;
        const unsigned char y = i < b ? static_cast<unsigned char>(typed[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}
