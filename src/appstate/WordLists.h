#pragma once
// Small process-wide lists: the keyboard word lists ("cword.dat", "ppword.dat"), the trading
// dates sent by the server and the custom-layout list. The lists themselves
// (g_MyArrayNotPpword, g_MyArrayppword, g_TradeDatesArray) are declared in GlobalData.h. The
// eight built-in index stocks are made by the stock table (g_MyInitIndex, StockTable.h).

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/UserFile.h"

// One custom layout: the workspace file's title (its name without ".ws") and its keyboard
// shortcut (key "SHORTCUT" of section "WORKSPACE", empty when absent).
struct LAYOUTITEM {
    CString m_strName;
    CString m_strShortCut;
};

extern CArray<LAYOUTITEM> g_MyLayoutItemArray;

// Empties both word lists and reads "cword.dat" into g_MyArrayNotPpword and "ppword.dat" into
// g_MyArrayppword, one line per entry (line ends removed, bytes otherwise as read). A file
// that cannot be opened leaves its list empty.
void g_MyLoadppword();
// Empties both word lists.
void g_MyRemoveWords();

// Replaces g_TradeDatesArray with the positive numbers of a comma-separated text (empty
// pieces skipped, each piece read like atoi). Always returns 1.
int g_mySetTradeDatesArray(const char* text, int unused);

// Fills items with the workspace files of the workspace folder ("*.ws") and their shortcuts,
// ordered by shortcut (byte-wise); returns the number of files listed. Each file is checked
// by the user-file reader first (platform/core/UserFile.h): a damaged one is set aside and
// said, and written again from its sound lines; one of which nothing is left is not listed.
int g_MyLoadLayoutItem(CArray<LAYOUTITEM>& items);

namespace appstate {

// How the messages name a layout (workspace) file.
extern const platform::UserFileKind kLayoutFileKind;

// Changes whenever g_MyLoadppword or g_MyRemoveWords changes the word lists, so that users
// that index the lists (the pinyin builder of the stock table) know when to rebuild.
unsigned WordListsGeneration();

}  // namespace appstate
