/*
 * Turns a list of stock pointers into exchange text and back, and derives a group name from a
 * file's name. The writer builds the whole text in memory before its single write, while the
 * reader goes line by line and resolves each number through g_MyGetStock. Both sides change the
 * leading market digit, so a change to one must be matched in the other.
 */
#include "src/blocksets/GroupExchange.h"

#include "src/blocksets/Group.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace blocksets {

namespace {

constexpr int kLineChars = 7;
constexpr int kLineBuffer = 100;  // lines of up to 99 characters

// Closes a C stream when it goes out of scope.
struct StreamCloser {
    FILE* stream;
    ~StreamCloser() {
        if (stream) std::fclose(stream);
    }
};

}  // namespace

bool WriteGroupExchangeFile(const char* path, const CPtrArray& stocks) {
    std::string text = "\r\n";
    for (void* p : stocks) {
        if (!p) continue;
        const CStock* stock = static_cast<const CStock*>(p);
        // Market 0 with code 600000 gives "1600000". A result shorter than kLineChars is written
        // as it is, but the reader will skip it.
        std::string line = (stock->m_cMarket == 0 ? "1" : "0") + stock->GetCode().ToStdString();
        line.resize(std::min<size_t>(line.size(), kLineChars));
        text += line;
        text += "\r\n";
    }
    return path && platform::WriteFileAtomically(path, text);
}

bool ReadGroupExchangeFile(const char* path, CPtrArray& stocks) {
    FILE* stream = path ? platform::OpenCFile(path, "rb") : nullptr;
    if (!stream) return false;
    StreamCloser closer{stream};

    char line[kLineBuffer];
    // The first line carries nothing; skip all of it, however long.
    for (;;) {
        if (!std::fgets(line, sizeof line, stream)) return true;
        if (std::strchr(line, '\n')) break;
    }
    while (std::fgets(line, sizeof line, stream)) {
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
        if (length < kLineChars) continue;
        char digits[kLineChars + 1];
        std::memcpy(digits, line, kLineChars);
        digits[kLineChars] = '\0';
        // "1600000" becomes "0600000", id 600000; "0000001" becomes "1000001", id 1000001.
        digits[0] = digits[0] == '0' ? '1' : '0';
        const LONG id = std::atoi(digits);
        if (id == 0) continue;
        if (CStock* stock = g_MyGetStock(id)) {
            // The limit also counts stocks the caller already had in the list.
            if (stocks.GetSize() >= CGroup::kMaxGroupStocks) break;
            stocks.Add(stock);
        }
    }
    return true;
}

ImportNameCheck GroupNameOfImportFile(const char* path, CString& name) {
    name.Empty();
    if (!path) return ImportNameCheck::NotAName;
    CString title = PathFindFileName(path);
    const int dot = title.ReverseFind('.');
    if (dot >= 0) title = title.Left(dot);
    if (title.GetLength() > kMaxImportNameBytes) return ImportNameCheck::TooLong;
    // CheckGroupName trims title in place, so name receives the trimmed text, although the length
    // test above still counted the blanks.
    if (CheckGroupName(title) != kNameOk) return ImportNameCheck::NotAName;
    name = title;
    return ImportNameCheck::Ok;
}

}  // namespace blocksets
