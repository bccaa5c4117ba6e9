#pragma once
// The text file through which a group is exported and imported (".ebk", written and read by the
// group maintenance page).
//
// Format: an empty first line ("\r\n"; a reader skips the whole first line), then one line per
// stock: a market digit ("1" Shanghai, "0" any other market) directly followed by the stock's
// code, cut to 7 bytes, and "\r\n". Reading keeps the first 7 characters of each line of up to
// 99 characters (shorter lines are skipped), swaps the leading digit back ("0" -> "1", anything
// else -> "0") and reads the result as a decimal stock id; ids the stock table does not know
// are dropped. Only Shanghai and Shenzhen stocks come back as themselves.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

namespace blocksets {

// Longest group name (bytes) an import file may give.
constexpr int kMaxImportNameBytes = 16;

// Writes the stocks (CStock*, null entries skipped) in list order; the file is replaced
// atomically. False when it cannot be written.
bool WriteGroupExchangeFile(const char* path, const CPtrArray& stocks);

// Appends the known stocks of the file's lines to `stocks`, in file order (at most the size of a
// group). False when the file cannot be opened.
bool ReadGroupExchangeFile(const char* path, CPtrArray& stocks);

// The name a group imported from that file gets: the file name without its extension.
enum class ImportNameCheck {
    Ok,
    TooLong,   // more than kMaxImportNameBytes bytes ("文件名长度不能超过16个字符!")
    NotAName,  // fails the name rule or cannot be a file name (a separator, "..", ...)
};
ImportNameCheck GroupNameOfImportFile(const char* path, CString& name);

}  // namespace blocksets
