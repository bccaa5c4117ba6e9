/*
 * Refills process-wide lists from disk or from text, emptying the target before adding to it. The
 * word lists come from two line files, and a generation counter rises after they change so that an
 * index built on them can be seen to be stale. The layout list is built in steps: collect titles,
 * drop the files that give nothing, read shortcuts, sort.
 */
#include "src/appstate/WordLists.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalData.h"

#include "platform/core/File.h"
#include "platform/core/FileFind.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"

#include <atomic>
#include <cstdlib>
#include <utility>

CArray<LAYOUTITEM> g_MyLayoutItemArray;

namespace {

std::atomic<unsigned> g_wordListsGeneration{0};

void ReadLines(const CString& path, CStringArray& lines) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return;
    try {
        CString line;
        while (file.ReadString(line)) lines.Add(line);
    } catch (CException* e) {
        e->Delete();  // a read error keeps the lines read so far
    }
    file.Abort();
}

}  // namespace

namespace appstate {
unsigned WordListsGeneration() {
    return g_wordListsGeneration.load(std::memory_order_acquire);
}
}  // namespace appstate

void g_MyRemoveWords() {
    g_MyArrayNotPpword.RemoveAll();
    g_MyArrayppword.RemoveAll();
    g_wordListsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void g_MyLoadppword() {
    g_MyArrayNotPpword.RemoveAll();
    g_MyArrayppword.RemoveAll();
    ReadLines(g_MyGetFilePath(FILE_CWORD), g_MyArrayNotPpword);
    ReadLines(g_MyGetFilePath(FILE_PPWORD), g_MyArrayppword);
    // Raised only after both lists are refilled, so an index rebuilt on the new number is built
    // from the new words.
    g_wordListsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

int g_mySetTradeDatesArray(const char* text, int /*unused*/) {
    g_TradeDatesArray.RemoveAll();
    if (!text) return 1;
    const CString all(text);
    int pos = 0;
    // Tokenize sets pos to -1 once no piece is left, which ends the loop. "20240102,,x,20240103"
    // stores two numbers: Tokenize skips the empty piece, and x reads as 0, which the test drops.
    for (CString piece = all.Tokenize(",", pos); pos >= 0; piece = all.Tokenize(",", pos)) {
        const int value = std::atoi(piece);
        if (value > 0) g_TradeDatesArray.Add(value);
    }
    return 1;
}

namespace appstate {
const platform::UserFileKind kLayoutFileKind{"版面文件", "其中能读取的单元已保留。",
                                             "该版面已从版面列表中取下。", "这次版面的修改没有保存。"};
}  // namespace appstate

int g_MyLoadLayoutItem(CArray<LAYOUTITEM>& items) {
    items.RemoveAll();
    const CString folder = g_MyGetFilePath(FILE_WORKSPACE_DIR);

    CStringArray titles;
    CFileFind finder;
    for (BOOL more = finder.FindFile(folder + "*.ws"); more;) {
        // FindNextFile must come first: it loads the entry the calls below describe. Its result
        // only tells whether another follows, so the last entry is still handled.
        more = finder.FindNextFile();
        if (!finder.IsDirectory()) titles.Add(finder.GetFileTitle());
    }

    // Layouts are user files: a damaged one is set aside and said, its sound lines kept; one of
    // which nothing could be read is no layout any more (its copy keeps it).
    for (INT_PTR i = titles.GetSize() - 1; i >= 0; --i) {
        // Walking backwards means RemoveAt shifts only titles already checked.
        const CString file = folder + titles[i] + ".ws";
        const platform::UserFileState state = platform::ReadUserProfile(file, appstate::kLayoutFileKind);
        if (state == platform::UserFileState::Unreadable ||
            (state == platform::UserFileState::Mended && !PathFileExists(file)))
            titles.RemoveAt(i);
    }

    // Runs after the check, so shortcuts are read from files already mended.
    for (const CString& title : titles) {
        char shortcut[260] = {};
        GetPrivateProfileString("WORKSPACE", "SHORTCUT", "", shortcut, sizeof(shortcut),
                                folder + title + ".ws");
        items.Add(LAYOUTITEM{title, CString(shortcut)});
    }

    // Exchange sort by shortcut, byte-wise as CString::Compare orders.
    const INT_PTR n = items.GetSize();
    for (INT_PTR i = 0; i + 1 < n; ++i) {
        for (INT_PTR j = i + 1; j < n; ++j) {
            // After the inner loop, items[i] holds the smallest shortcut left, so empty ones come
            // first. Equal shortcuts may change their relative order.
            if (items[i].m_strShortCut.Compare(items[j].m_strShortCut) > 0) std::swap(items[i], items[j]);
        }
    }
    return static_cast<int>(titles.GetSize());
}
