#include "src/pricegrid/QuoteTableModule.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/INIOperater.h"
#include "src/stockdb/Stock.h"

#include "platform/core/Process.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const short kType0[] = {-2, -1, 63, 2,  62, 8,  18, 5,  48, 61,  70,  71,  0,  1,
                        3,  4,  6,  51, 66, 60, 64, 67, 69, -12, -13, -14, -15};
const short kType0Addon[] = {-2, -1, 63, 57, 58, 2,  62, 8,  18, 5,  48,  61,  70,  71, 0,
                             1,  3,  4,  6,  51, 66, 60, 64, 67, 69, -12, -13, -14, -15};
const short kType2[] = {-2, -1, 63, 2, 5, 6, 140, 141, 142, 143, 144, 145, 136, 137, 138, 139};
const short kType4[] = {-2, -1, 63, 2};
const short kType5[] = {-22, -21, 302, 308, 318, 352, 353, 301, 303, 304, 300, 328, 331};
const short kStrategyFinance[] = {90, 91, 92, 95, 105, 98, 107, 99, 100, 96, 101};

}  // namespace

CQuoteTableModule::CQuoteTableModule() = default;

CQuoteTableModule::~CQuoteTableModule() {
    SaveType(m_nCurType);
    DeleteField();
}

void CQuoteTableModule::init() {
    SetType(0);
    CGridModule::init();
}

CString CQuoteTableModule::GetMemo() {
    return "RETURN个股即时分析,HOME/END报价切换,TAB类型切换.";
}

CString CQuoteTableModule::SectionOf(short type) {
    CString section;
    section.Format("QuoteTable%d", type == 1 ? 11 : static_cast<int>(type));
    return section;
}

int CQuoteTableModule::StrategyColumns() const {
    return m_Group.m_StrategyData.GetColSize();
}

short CQuoteTableModule::StrategyWidth(int i) const {
    return static_cast<short>(m_Group.m_StrategyData.m_arrColumns.GetAt(i).nWidth);
}

int CQuoteTableModule::GetTypeCount(short type) {
    switch (type) {
        case 0:
            return 27;
        case 1:
            return 4 + std::max(StrategyColumns() - 2, 0);
        case 2:
            return 16;
        case 3:
            return 17;
        case 4:
            return 4;
        case 5:
            return 13;
        default:
            return -1;
    }
}

void CQuoteTableModule::AddDefaults(short type) {
    auto addAll = [this](const short* ids, size_t n) {
        for (size_t i = 0; i < n; ++i) AddField(ids[i], 0);
    };
    switch (type) {
        case 0:
            if (m_bAddon)
                addAll(kType0Addon, std::size(kType0Addon));
            else
                addAll(kType0, std::size(kType0));
            break;
        case 1: {
            addAll(kType4, std::size(kType4));
            const int n = StrategyColumns();
            for (int i = 0; i <= n - 3; ++i) {
                const short id = i < static_cast<int>(std::size(kStrategyFinance))
                                     ? kStrategyFinance[i]
                                     : static_cast<short>(-200 - i);
                AddField(id, StrategyWidth(i));
            }
            break;
        }
        case 2:
            addAll(kType2, std::size(kType2));
            break;
        case 3:
            addAll(kType4, std::size(kType4));
            for (int i = 0; i < 13; ++i) AddField(100, 0);
            break;
        case 4:
            addAll(kType4, std::size(kType4));
            break;
        case 5:
            addAll(kType5, std::size(kType5));
            break;
        default:
            break;
    }
}

void CQuoteTableModule::SetType(short type) {
    CGridModule::SetType(type);
    m_nFirstRow = 0;
    m_nSelRow = 0;
    m_bTwoColumn = 0;
    m_bLargeFont = 0;
    m_bTitleSort = 1;
    m_nShowRows = 0;
    SaveType(m_nCurType);
    DeleteField();
    m_nCurType = type;
    if (LoadType(type) == 1) return;
    AddDefaults(type);
}

int CQuoteTableModule::LoadType(short type) {
    if (m_bAddon || type < 0 || type > 5) return 0;
    const CINIOperater ini(g_MyGetFilePath(16));
    const CString section = SectionOf(type);
    const CString countText = ini.GetString(section, "FieldCOUNT", "");
    if (countText.IsEmpty() || countText.GetLength() > 259) return 0;
    const int count = std::atoi(countText);
    if (count <= 0 || count != GetTypeCount(m_nCurType) || (type == 1 && count < 6)) return 0;
    CPtrArray loaded;
    auto discard = [&loaded] {
        for (INT_PTR i = 0; i < loaded.GetSize(); ++i) delete static_cast<CGridField*>(loaded.GetAt(i));
        loaded.RemoveAll();
    };
    const int strategy = StrategyColumns();
    for (int i = 0; i < count && i < kLineValues; ++i) {
        CString key;
        key.Format("FieldID%d", i);
        const CString value = ini.GetString(section, key, "");
        if (value.IsEmpty()) {
            OutputDebugString("CQuoteTableModule: a stored column set lacks a column; the defaults are used");
            discard();
            return 0;
        }
        auto* field = new CGridField;
        field->m_nFieldID = static_cast<short>(std::atoi(value));
        field->m_nWidth = 0;
        if (type == 1 && i >= 4)
            field->m_nWidth = (i - 4 < strategy) ? StrategyWidth(i - 4) : static_cast<short>(8);
        loaded.Add(field);
    }
    CopyField(loaded);
    discard();
    return 1;
}

int CQuoteTableModule::SaveType(short type) {
    if (m_bAddon || type < 0 || type > 3) return 0;
    const CINIOperater ini(g_MyGetFilePath(16));
    // The count and every column in one rewrite of the file, not one per key.
    std::vector<std::pair<CString, int>> entries;
    entries.emplace_back("FieldCOUNT", GetFieldCount());
    for (int i = 0; i < GetFieldCount(); ++i) {
        CString key;
        key.Format("FieldID%d", i);
        entries.emplace_back(key, GetField(i)->m_nFieldID);
    }
    ini.WriteInts(SectionOf(type), entries);
    return 1;
}
