#pragma once
// CBufGroupOfStock: which blocks of a group class (concepts "概念", styles "风格", regions
// "地区", ...) each stock belongs to, the reverse of the block files of the group folder.
//
// The first load_style_str of a class in the process builds the cache file
// "tmpfile\<class>_attr.ids" from the class's block files (group folder\<class>\*.blk, an
// 84-byte header and then 32-bit stock ids), with worker threads; every instance then reads
// that file once into memory and answers find_stock_style from there. Later loads of the class,
// through any instance, reuse the file without rebuilding it.
//
// Cache file: one text line per stock that belongs to at least one block: the stock id with
// "%7d ", each block name followed by a space, then " \n". Lookups are keyed by the full stock
// id (market and code), so Shanghai 000001 and Shenzhen 000001 keep their own blocks.
//
// load_style_str and find_stock_style may be called from several threads on one instance
// (the base-data download and the user-interface thread both do). Builds are serialised
// process-wide: a caller that asks for a class being built waits until its file is written.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

// One cache line of a stock.
struct ST_STYLE_STR {
    LONG stockId = 0;  // market x 1000000 + code
    CString text;      // " name1 name2 ... " : each block name preceded by a space, a trailing space
};

// The cache lines of one class as this instance loaded them, in file order.
struct ST_STYLE_KIND {
    CString kind;
    std::list<ST_STYLE_STR> entries;
    std::unordered_map<LONG, const ST_STYLE_STR*> firstByStock;  // the first entry of each stock
};

class CStyleLoader;

class CBufGroupOfStock {
public:
    CBufGroupOfStock();
    ~CBufGroupOfStock();
    CBufGroupOfStock(const CBufGroupOfStock&) = delete;
    CBufGroupOfStock& operator=(const CBufGroupOfStock&) = delete;

    // Makes sure the class's cache file has been built by this process, then reads it into this
    // instance unless this instance holds the class already. Blocks until done. A class name
    // that is not a safe file-name component (platform::IsSafeName) is refused with a debug
    // trace and loads nothing; a missing cache file leaves the class without entries.
    void load_style_str(CString kind);

    // The block names of the stock in the class (see ST_STYLE_STR::text); "" when the class has
    // not been loaded into this instance or the stock is in none of its blocks.
    CString find_stock_style(LONG stockId, CString kind);

private:
    // Appends the entry of one cache line (line ends removed) to the class.
    void push_one_style_node(const char* line, ST_STYLE_KIND& kind);

    std::unique_ptr<CStyleLoader> m_pLoader;
    CString m_strLastKind;  // the class asked for last
    std::list<ST_STYLE_KIND> m_listKinds;
    mutable std::mutex m_mutex;  // guards m_strLastKind and m_listKinds
};

// The process-wide instance. Never destroyed: the base-data worker may still be reloading it
// while the program exits.
extern CBufGroupOfStock& g_buf_group_stock;

namespace appstate {

// Limits of a build: block files read per class, blocks listed per stock, bytes of a block name.
constexpr int kStyleMaxBlocks = 200;
constexpr int kStyleMaxBlocksPerStock = 9;
constexpr int kStyleMaxNameBytes = 49;
// Worker threads of a build.
constexpr int kStyleBuildThreads = 12;

}  // namespace appstate
