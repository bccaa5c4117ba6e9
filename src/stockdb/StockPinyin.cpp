// Pinyin initials of stock names for the keyboard search (CStock::MakePY).
//
// A two-byte character takes its initials from, in this order: the polyphonic word list
// ("ppword.dat": a line of initials followed by characters, e.g. "CZ重"), the GB2312 level-1
// blocks of g_MypPYCODE, the single-word list ("cword.dat"). Both word lists are searched
// through an index by character that is rebuilt when the lists are reloaded, so building the
// pinyin of a whole code list does not scan the lists once per character.

#include "src/stockdb/Stock.h"

#include "src/appstate/GlobalData.h"
#include "src/appstate/WordLists.h"

#include <mutex>
#include <vector>

const char* g_MypPYCODE[23] = {
    "啊澳ＡA", "芭怖ＢB", "擦错ＣC", "搭堕ＤD", "蛾贰ＥE", "发咐ＦF", "噶过ＧG", "哈祸ＨH",
    "击骏ＪJ", "喀阔ＫK", "垃络ＬL", "妈穆ＭM", "拿诺ＮN", "哦沤ＯO", "啪瀑ＰP", "期群ＱQ",
    "然弱ＲR", "撒所ＳS", "塌唾ＴT", "挖误ＷW", "昔迅ＸX", "压孕ＹY", "匝座ＺZ",
};

namespace {

// A stock name yields one spelling per combination of readings; a damaged word list with
// long runs of initials could otherwise double the list without bound.
constexpr INT_PTR kMaxSpellings = 256;

constexpr int kCharSlots = 0x8000;  // two-byte characters: first byte 0x80-0xFF

inline int Slot(unsigned char lead, unsigned char trail) {
    return ((lead << 8) | trail) - 0x8000;
}

// Where each two-byte character is first found in the word lists.
class WordIndex {
public:
    struct PolyHit {
        int line = -1;  // line of g_MyArrayppword
        int pos = 0;    // byte position of the character in that line (> 0)
    };

    // Rebuilds the index when the lists were reloaded (or changed size) since the last build.
    void Refresh() {
        const unsigned generation = appstate::WordListsGeneration();
        const INT_PTR pp = g_MyArrayppword.GetSize();
        const INT_PTR cw = g_MyArrayNotPpword.GetSize();
        if (m_built && generation == m_generation && pp == m_ppCount && cw == m_cwCount) return;
        m_poly.assign(kCharSlots, PolyHit{});
        m_single.assign(kCharSlots, 0);
        for (INT_PTR i = 0; i < pp; ++i) {
            const CString& line = g_MyArrayppword[i];
            if (line.GetLength() <= 1) continue;
            ForEachChar(line, [&](int slot, int pos) {
                if (pos > 0 && m_poly[slot].line < 0) m_poly[slot] = PolyHit{static_cast<int>(i), pos};
            });
        }
        for (INT_PTR i = 0; i < cw; ++i) {
            const CString& line = g_MyArrayNotPpword[i];
            if (line.GetLength() <= 1) continue;
            const char first = line[0];
            ForEachChar(line, [&](int slot, int) {
                if (m_single[slot] == 0) m_single[slot] = first;
            });
        }
        m_generation = generation;
        m_ppCount = pp;
        m_cwCount = cw;
        m_built = true;
    }

    const PolyHit& Poly(int slot) const { return m_poly[slot]; }
    char Single(int slot) const { return m_single[slot]; }

private:
    template <class Fn>
    static void ForEachChar(const CString& line, Fn fn) {
        const int n = line.GetLength();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(line.GetString());
        for (int pos = 0; pos < n;) {
            if (p[pos] >= 0x80 && pos + 1 < n) {
                fn(Slot(p[pos], p[pos + 1]), pos);
                pos += 2;
            } else {
                ++pos;
            }
        }
    }

    bool m_built = false;
    unsigned m_generation = 0;
    INT_PTR m_ppCount = 0;
    INT_PTR m_cwCount = 0;
    std::vector<PolyHit> m_poly;
    std::vector<char> m_single;
};

std::mutex g_indexMutex;
WordIndex g_index;

// One letter more on every spelling (the first letter makes the first spelling).
void AppendPy(CStringArray& list, char ch) {
    if (list.IsEmpty()) {
        list.Add(CString(ch));
        return;
    }
    for (CString& s : list) s += ch;
}

// A second reading: every spelling present is copied with its last letter replaced by ch.
void DoublePy(CStringArray& list, char ch) {
    if (list.IsEmpty()) {
        AppendPy(list, ch);
        return;
    }
    const INT_PTR n = list.GetSize();
    for (INT_PTR i = 0; i < n && list.GetSize() < kMaxSpellings; ++i) {
        CString copy = list[i];
        if (!copy.IsEmpty()) copy.SetAt(copy.GetLength() - 1, ch);
        list.Add(copy);
    }
}

}  // namespace

void CStock::MakePY() {
    m_arrPY.RemoveAll();
    std::lock_guard<std::mutex> lock(g_indexMutex);
    g_index.Refresh();

    const unsigned char* name = reinterpret_cast<const unsigned char*>(m_szName);
    for (int i = 0; i < static_cast<int>(sizeof(m_szName)) && name[i]; ++i) {
        const unsigned char b = name[i];
        if (b < 0x80) {
            if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
                AppendPy(m_arrPY, static_cast<char>(b));
            else if (b >= 'a' && b <= 'z')
                AppendPy(m_arrPY, static_cast<char>(b - 'a' + 'A'));
            continue;
        }
        // A lead byte in the last position, or one without a trail byte, ends the name.
        if (i + 1 >= static_cast<int>(sizeof(m_szName)) || name[i + 1] == 0) break;
        const unsigned char trail = name[++i];
        const int slot = Slot(b, trail);

        // a. Polyphonic words: the initials in front of the character, nearest first.
        if (const WordIndex::PolyHit& hit = g_index.Poly(slot); hit.line >= 0) {
            const CString& line = g_MyArrayppword[hit.line];
            for (int k = hit.pos - 1; k >= 0; --k) {
                if (k == hit.pos - 1)
                    AppendPy(m_arrPY, line[k]);
                else
                    DoublePy(m_arrPY, line[k]);
            }
            continue;
        }

        // b. The GB2312 level-1 blocks, and the full-width capital letters.
        const unsigned code = (static_cast<unsigned>(b) << 8) | trail;
        bool found = false;
        for (const char* entry : g_MypPYCODE) {
            const unsigned char* e = reinterpret_cast<const unsigned char*>(entry);
            const unsigned first = (e[0] << 8) | e[1];
            const unsigned last = (e[2] << 8) | e[3];
            const unsigned wide = (e[4] << 8) | e[5];
            if ((first <= code && code <= last) || wide == code) {
                AppendPy(m_arrPY, entry[6]);
                found = true;
            }
        }
        if (found) continue;

        // c. Single words: the first letter of the first line that holds the character.
        if (const char letter = g_index.Single(slot); letter != 0) AppendPy(m_arrPY, letter);
    }
}
