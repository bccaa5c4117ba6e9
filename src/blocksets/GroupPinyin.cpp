// Pinyin initials of group names for the keyboard search, and the two list steps that the
// formula engine's indicator names share.
//
// A double-byte character takes its initials from the first source that knows it: the
// polyphone list (ppword.dat: initials, then the character, e.g. "CZ重"; every initial is one
// reading and yields its own spellings), the GB2312 level-1 blocks of g_MypPYCODE, then the
// single-word list (cword.dat: one initial, then characters).

#include "src/blocksets/Group.h"

#include "src/appstate/GlobalData.h"
#include "src/stockdb/Stock.h"

#include "platform/core/Mbcs.h"

#include <cstring>
#include <string_view>

namespace {

// Readings multiply the spellings; a damaged word list with long runs of initials must not
// grow the list without bound.
constexpr INT_PTR kMaxSpellings = 256;

// Byte position of the double-byte character ch in line, found on character boundaries only
// (a trail byte followed by a lead byte never matches); -1 when absent.
int FindChar(const CString& line, const char ch[2]) {
    const std::string_view text = line.View();
    for (size_t i = 0; i < text.size(); i += platform::GbkCharLen(text, i)) {
        if (platform::GbkCharLen(text, i) == 2 && text[i] == ch[0] && text[i + 1] == ch[1])
            return static_cast<int>(i);
    }
    return -1;
}

bool AddFromPolyphones(CStringArray& list, const char ch[2]) {
    for (const CString& line : g_MyArrayppword) {
        if (line.GetLength() <= 1) continue;
        const int p = FindChar(line, ch);
        if (p <= 0) continue;
        CGroup::AppendPy(list, line[p - 1]);
        for (int k = p - 2; k >= 0; --k) CGroup::DoublePy(list, line[k]);
        return true;
    }
    return false;
}

bool AddFromBlocks(CStringArray& list, const char ch[2]) {
    bool found = false;
    for (const char* entry : g_MypPYCODE) {
        const bool inRange = std::memcmp(ch, entry, 2) >= 0 && std::memcmp(ch, entry + 2, 2) <= 0;
        if (inRange || std::memcmp(ch, entry + 4, 2) == 0) {
            CGroup::AppendPy(list, entry[6]);
            found = true;
        }
    }
    return found;
}

void AddFromSingleWords(CStringArray& list, const char ch[2]) {
    for (const CString& line : g_MyArrayNotPpword) {
        if (line.GetLength() > 1 && FindChar(line, ch) >= 0) {
            CGroup::AppendPy(list, line[0]);
            return;
        }
    }
}

}  // namespace

void CGroup::MakeElfGroupPY(CElfGroupInfo* info) {
    if (!info) return;
    CStringArray& list = info->m_arrPY;
    list.RemoveAll();
    const CString& name = info->m_strGroupName;
    const int length = name.GetLength();
    for (int i = 0; i < length && name[i] != '\0'; ++i) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
                AppendPy(list, static_cast<char>(b));
            else if (b >= 'a' && b <= 'z')
                AppendPy(list, static_cast<char>(b - 'a' + 'A'));
            continue;
        }
        if (i + 1 >= length) break;  // a lead byte without its trail byte
        const char ch[2] = {name[i], name[i + 1]};
        ++i;
        if (AddFromPolyphones(list, ch) || AddFromBlocks(list, ch)) continue;
        AddFromSingleWords(list, ch);
    }
}

void CGroup::AppendPy(CStringArray& list, char letter) {
    if (list.IsEmpty()) {
        list.Add(CString(letter));
        return;
    }
    for (CString& s : list) s += letter;
}

void CGroup::DoublePy(CStringArray& list, char letter) {
    if (list.IsEmpty()) {
        AppendPy(list, letter);
        return;
    }
    const INT_PTR n = list.GetSize();
    for (INT_PTR i = 0; i < n && list.GetSize() < kMaxSpellings; ++i) {
        CString copy = list[i];
        if (copy.GetLength() <= 1)
            copy = CString(letter);
        else
            copy.SetAt(copy.GetLength() - 1, letter);
        list.Add(copy);
    }
}
