/*
 * Works out what a security is from its market, code and name, and turns codes and stock ids into
 * one another. SetName stores the name and ends in Stock2Group, which hands the code to the
 * classifier of its market, adds a bit taken from the name and overwrites m_dwType. Several
 * predicates and GetSHSZCode read that word, so market and code must be set first and Stock2Group
 * run again after either changes. The static forms need no stock: they work on an id of market x
 * 1000000 + code, or on its text, with ranges of their own.
 */
#include "src/stockdb/Stock.h"

#include "src/stockdb/DataMng.h"

#include <cstdlib>
#include <cstring>

namespace {

// Market and code of a stock id, as the static classifiers read them.
struct IdParts {
    signed char market;
    LONG code;
};

// Undoes GetID for ids of zero or more: 1000001 gives market 1 and code 1, and 600000 gives market
// 0 and code 600000.
IdParts SplitId(LONG id) {
    return {static_cast<signed char>(id / 1000000), id % 1000000};
}

bool InRange(LONG v, LONG lo, LONG hi) {
    return v >= lo && v <= hi;
}

// Type bits of a Shanghai security by its code; the first matching rule wins.
DWORD ShanghaiKind(LONG code) {
    // The ranges do not overlap, but they leave gaps: codes such as 1000 to 8999 or 210000 to
    // 399999 get no type bit at all.
    if (code < 1000) return STOCK_SH_INDEX;
    if (InRange(code, 600000, 699999)) return STOCK_SH_A;
    if (InRange(code, 900000, 929999)) return STOCK_SH_B;
    if (InRange(code, 500000, 579999)) return STOCK_SH_FUND;
    if (InRange(code, 9000, 209999) || InRange(code, 700000, 799999) || code >= 930000) return STOCK_SH_BOND;
    if (InRange(code, 580000, 589999)) return STOCK_SH_WARRANT;
    if (InRange(code, 400000, 499999)) return STOCK_4XXXXX;
    return 0;
}

// Sorts by the code without its last four digits. 300750 falls in group 30, and 2594 in group 0,
// where 2594 / 1000 = 2 adds STOCK_SZ_002 to the A-share bit. A group not listed gives 0.
DWORD ShenzhenKind(LONG code) {
    const LONG group = code / 10000;
    if (group == 39) return STOCK_SZ_INDEX;
    switch (group) {
        case 0:
            return code / 1000 == 2 ? (STOCK_SZ_A | STOCK_SZ_002) : STOCK_SZ_A;
        case 30:
            return STOCK_SZ_A | STOCK_CHINEXT;
        case 3:
            return STOCK_SZ_WARRANT;
        case 40:
            return STOCK_4XXXXX;
        case 20:
            return STOCK_SZ_B;
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            return STOCK_SZ_FUND;
        case 10:
        case 13:
        case 36:
            return STOCK_SZ_BOND;
        case 11:
        case 12:
            return STOCK_SZ_CONVERTIBLE;
        default:
            return 0;
    }
}

// The round codes 391000, 392000 and 393000 lie outside the ranges and get no bit, as does 394000
// to 394999.
DWORD SectorKind(LONG code) {
    if (InRange(code, 393001, 393999)) return STOCK_INDUSTRY_INDEX;
    if (InRange(code, 391001, 391999)) return STOCK_REGION_INDEX;
    if (InRange(code, 392001, 392999)) return STOCK_CONCEPT_INDEX;
    if (code >= 395000) return STOCK_OTHER_SECTOR_INDEX;
    return 0;
}

}  // namespace

CStock::CStock() = default;

CStock::~CStock() {
    DeleteData();
}

// A name of 22 bytes has no terminator, so the length is searched for within the array and passed
// on explicitly.
CString CStock::GetName() const {
    const void* end = std::memchr(m_szName, 0, sizeof(m_szName));
    const int n =
        end ? static_cast<int>(static_cast<const char*>(end) - m_szName) : static_cast<int>(sizeof(m_szName));
    return CString(m_szName, n);
}

// The old name is cleared before the copy, so the argument must not point into m_szName. A null
// name leaves the name empty.
void CStock::SetName(const char* name) {
    // Copies at most 22 bytes and stops at the terminator, so a short name is never over-read.
    std::memset(m_szName, 0, sizeof(m_szName));
    if (name) {
        for (size_t i = 0; i < sizeof(m_szName) && name[i]; ++i) m_szName[i] = name[i];
    }
    // Both calls read the stored name, so they have to follow the copy.
    MakePY();
    Stock2Group();
}

void CStock::init() {
    std::memset(m_fValue, 0, sizeof(m_fValue));
}

// The copy stops one byte short of the cleared array, which keeps the last byte zero and lets
// get_code read it as a terminated string.
void CStock::set_code(const char* code) {
    std::memset(m_szTextCode, 0, sizeof(m_szTextCode));
    if (code) std::strncpy(m_szTextCode, code, sizeof(m_szTextCode) - 1);
}

CString CStock::GetCode() const {
    CString s;
    if (m_cMarket == 2)
        s.Format("HK%04ld", m_lCode);
    else if (m_cMarket == 3)
        s = m_szTextCode;
    else
        s.Format("%06ld", m_lCode);
    return s;
}

CString CStock::GetString() const {
    CString s;
    s.Format("%06ld", m_lCode);
    return s;
}

// A sector index takes its prefix from the type bits, so Stock2Group must have run. Without a
// matching bit, or in a market not listed, the bare six digits are returned.
CString CStock::GetSHSZCode() const {
    const char* format = "%06ld";
    switch (m_cMarket) {
        case 1:
            format = "SZ%06ld";
            break;
        case 0:
            format = "SH%06ld";
            break;
        case 2:
            format = "HK%06ld";
            break;
        case 9:
            if (m_dwType & STOCK_INDUSTRY_INDEX)
                format = "HY%06ld";
            else if (m_dwType & STOCK_REGION_INDEX)
                format = "DQ%06ld";
            else if (m_dwType & STOCK_CONCEPT_INDEX)
                format = "GN%06ld";
            break;
        case 4:
            if (m_dwType & STOCK_GJS) format = "TG%06ld";
            break;
        default:
            break;
    }
    CString s;
    s.Format(format, m_lCode);
    return s;
}

// Only the second character picks the market, and it must be a capital Z for Shenzhen. "SZ000001"
// becomes two blanks and 000001, read as 1, and 1000000 is added. At most ten characters are used;
// null gives 0.
LONG CStock::SHSZCode2ID(const char* text) {
    if (!text) return 0;
    char buf[11] = {};
    std::strncpy(buf, text, 10);
    const LONG market = buf[1] == 'Z' ? 1 : 0;
    // The two prefix characters are blanked (only those the text has) and the number after
    // them is read as atol reads it.
    for (int i = 0; i < 2 && buf[i]; ++i) buf[i] = ' ';
    return market * 1000000 + static_cast<LONG>(std::atol(buf));
}

CString CStock::GetGJSViewCode() const {
    if (m_cMarket != 4) return CString();
    static const char* const codes[] = {"TJAGOO", "TJNIOO", "TJPGOO", "TJWGOO", "TJCUOO", "TJAlOO"};
    // The range check keeps the index within the six entries: 395001 reads entry 0 and 395006
    // entry 5.
    if (m_lCode >= 395001 && m_lCode <= 395006) return CString(codes[m_lCode - 395001]);
    return CString();
}

// The first character is the market digit and the whole text is read as one number. A leading 0
// adds nothing, so the Shanghai ranges are plain codes. These ranges are separate from those of
// Stock2Group, and the two can answer differently for the same code.
int CStock::GetType(const char* text) {
    if (!text || !*text) return 0;
    const long long v = std::atoll(text);
    if (text[0] == '0') {
        if (v < 100) return STOCK_SH_INDEX;
        if (v >= 600000 && v <= 699999) return STOCK_SH_A;
        if (v >= 900000 && v <= 999999) return STOCK_SH_B;
        if (v >= 500000 && v <= 599999) return STOCK_SH_FUND;
        if (v >= 100 && v <= 99999) return STOCK_SH_BOND;
        if (v >= 120000 && v <= 129999) return STOCK_SH_BOND;
        if (v >= 100000 && v <= 100999) return STOCK_SH_CONVERTIBLE;
        if (v >= 201000 && v <= 201999) return STOCK_SH_REPO;
        return 0;
    }
    if (text[0] == '1') {
        // Takes off the market digit's 1000000 and keeps the group: 1300750 gives 300750 / 10000 =
        // 30. Here that yields STOCK_CHINEXT alone, without the A-share bit ShenzhenKind adds.
        switch ((v - 1000000) / 10000) {
            case 39:
                return STOCK_SZ_INDEX;
            case 0:
                return STOCK_SZ_A;
            case 20:
                return STOCK_SZ_B;
            case 18:
                return STOCK_SZ_FUND;
            case 10:
            case 11:
            case 13:
                return STOCK_SZ_BOND;
            case 12:
                return STOCK_SZ_CONVERTIBLE;
            case 30:
                return STOCK_CHINEXT;
            default:
                return 0;
        }
    }
    return 0;
}

// Decides from market and code alone, so it can be called before the type bits are set.
BOOL CStock::IsIndex() const {
    switch (m_cMarket) {
        case 0:
            return m_lCode < 1000;
        case 1:
            return m_lCode / 10000 == 39;
        case 9:
            return InRange(m_lCode, 391001, 393999);
        default:
            return FALSE;
    }
}

BOOL CStock::IsSHB() const {
    return m_cMarket == 0 && m_lCode >= 900001;
}
BOOL CStock::IsSHB(LONG id) {
    return id / 100000 == 9;
}

BOOL CStock::IsFund() const {
    if (m_cMarket == 0) return m_lCode / 1000 == 500 || m_lCode / 1000 == 510;
    if (m_cMarket == 1) return InRange(m_lCode / 10000, 15, 19);
    return FALSE;
}

BOOL CStock::IsFund(LONG id) {
    return id / 1000 == 500 || id / 1000 == 550 || id / 10000 == 117 || id / 10000 == 118;
}

// Market 0 is tested by the Shanghai ranges and any other market by the Shenzhen groups, so the
// answer has meaning only for ids of those two. Groups 11 and 12 count here, while the member
// form, which tests only the bond bits, leaves convertibles out.
BOOL CStock::IsZQ(LONG id) {
    const IdParts p = SplitId(id);
    if (p.market == 0) {
        return InRange(p.code, 9000, 129999) || InRange(p.code, 201000, 209999) ||
               InRange(p.code, 700000, 799999) || p.code >= 930000;
    }
    const LONG group = p.code / 10000;
    return InRange(group, 10, 13) || group == 36;
}

BOOL CStock::IsQZ(LONG id) {
    const IdParts p = SplitId(id);
    if (p.market == 0) return InRange(p.code, 580000, 589999);
    return InRange(p.code, 30000, 39999);
}

// Combines market, code and type bits; the bond and warrant part holds only after Stock2Group.
BOOL CStock::IsHandUnit() const {
    return m_cMarket == 20 || IsIndex() || (m_dwType & (STOCK_SH_BOND | STOCK_SH_WARRANT)) != 0 ||
           m_cMarket == 2;
}

BOOL CStock::IsHandUnit(LONG id) {
    const IdParts p = SplitId(id);
    switch (p.market) {
        case 0:
            return p.code < 1000 || InRange(p.code, 9000, 129999) || InRange(p.code, 201000, 209999) ||
                   InRange(p.code, 700000, 799999) || InRange(p.code, 580000, 589999) || p.code >= 930000;
        case 1:
            return p.code / 10000 == 39 || p.code / 10000 == 36;
        case 2:
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CStock::IsPrice3Decimal() const {
    return m_cMarket == 20 || (m_dwType & (STOCK_SH_B | STOCK_SH_FUND | STOCK_SZ_FUND | STOCK_SH_WARRANT |
                                           STOCK_SZ_WARRANT)) != 0;
}

BOOL CStock::IsPrice3Decimal(LONG id) {
    const IdParts p = SplitId(id);
    if (p.market == 0) return InRange(p.code, 900000, 999999) || InRange(p.code, 500000, 589999);
    const LONG group = p.code / 10000;
    return group == 3 || InRange(group, 16, 19);
}

// Replaces the whole word, so a bit set elsewhere in m_dwType is lost. Shanghai code 600001 with a
// name beginning "ST" ends as 0x2 | 0x80 = 0x82.
void CStock::Stock2Group() {
    DWORD kind = 0;
    switch (m_cMarket) {
        case 0:
            kind = ShanghaiKind(m_lCode);
            break;
        case 1:
            kind = ShenzhenKind(m_lCode);
            break;
        case 2:
            kind = STOCK_HK;
            break;
        case 3:
            kind = STOCK_MARKET3 | STOCK_4XXXXX | STOCK_GJS;
            break;
        case 4:
            kind = InRange(m_lCode, 395001, 395009) ? DWORD{STOCK_GJS} : 0;
            break;
        case 9:
            kind = SectorKind(m_lCode);
            break;
        default:
            break;
    }

    // Name bits: N (new listing), then ST, then PT, only for names longer than two bytes; a
    // name beginning "*ST" sets no ST bit.
    DWORD nameBit = 0;
    // The bounded length is needed because a full 22-byte name has no terminator.
    const size_t nameLength = strnlen(m_szName, sizeof(m_szName));
    if (nameLength > 2 && (m_cMarket == 0 || m_cMarket == 1)) {
        const bool sh = m_cMarket == 0;
        if (m_szName[0] == 'N')
            nameBit = sh ? STOCK_SH_NEW : STOCK_SZ_NEW;
        else if (m_szName[0] == 'S' && m_szName[1] == 'T')
            nameBit = sh ? STOCK_SH_ST : STOCK_SZ_ST;
        else if (m_szName[0] == 'P' && m_szName[1] == 'T')
            nameBit = sh ? STOCK_SH_PT : STOCK_SZ_PT;
    }
    m_dwType = kind | nameBit;
}
