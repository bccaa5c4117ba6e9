#include "src/newsmarks/MineRecord.h"

#include <cstdio>
#include <cstring>

MINE_DATETIME ParseMineDateTime(const char* text) {
    MINE_DATETIME t;
    if (!text) {
        t.year = 2012;
        t.month = 1;
        t.day = 1;
        return t;
    }
    int32_t* fields[5] = {&t.year, &t.month, &t.day, &t.hour, &t.minute};
    const char* p = text;
    for (int32_t* field : fields) {
        // Every character of the run counts as a digit, whatever it is; unsigned arithmetic keeps
        // a long run of garbage from overflowing.
        uint32_t value = 0;
        while (*p && *p != ' ' && *p != '-' && *p != ':') {
            value = value * 10u + static_cast<uint32_t>(static_cast<unsigned char>(*p) - '0');
            ++p;
        }
        *field = static_cast<int32_t>(value);
        if (*p) ++p;  // one separator
    }
    t.second = 0;
    return t;
}

std::string FormatDateFolder(const MINE_DATETIME& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d%d%d%d%d", t.year, t.month / 10, t.month % 10, t.day / 10, t.day % 10);
    return buf;
}

bool CompareMineRecords(const MINE_INDEX_RECORD& a, const MINE_INDEX_RECORD& b) {
    if (a.pub_date != b.pub_date) return a.pub_date < b.pub_date;
    return a.pub_time < b.pub_time;
}

void CopyMineField(char* field, size_t limit, const char* text) {
    if (!field || !text) return;
    const size_t n = strnlen(text, limit);
    std::memcpy(field, text, n);
}
