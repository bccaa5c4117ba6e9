// The stock-style buffer: which blocks of a group class (styles, concepts, regions) each stock
// is in. Either its cache file ("tmpfile\<class>_attr.ids", one text line per stock) as a new
// buffer reads it, or a class's block files (84-byte header, then stock ids) from which the
// buffer builds that file with its worker threads and then reads it. Every answer is a line's
// text of a listed stock.
//
// Input: byte 0 bit 0 chooses block files (set: the rest are pieces, SplitPieces, each a block
// file of a new class) or the cache file of the style class (the rest); bit 1 the region class,
// whose lines are read differently.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/StockStyleCache.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr LONG kAsked[] = {600000, 1000001, 1, 0, -1};
int g_classes = 0;

void Ask(CBufGroupOfStock& buffer, const CString& kind, size_t inputSize) {
    for (LONG id : kAsked) {
        const CString text = buffer.find_stock_style(id, kind);
        fuzz::Require(static_cast<size_t>(text.GetLength()) <= inputSize + 2, "an answer is a line's text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    // The two classes whose cache files are fed: built once (from no block files) first.
    CBufGroupOfStock buffer;
    buffer.load_style_str("风格");
    buffer.load_style_str("地区");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    if (!(data[0] & 1)) {
        const CString kind = (data[0] & 2) ? "地区" : "风格";
        CString cache;
        cache.Format("%stmpfile\\%s_attr.ids", g_MyExePath, kind.GetString());
        fuzz::WriteNativeFile(fuzz::Native(cache), rest);
        CBufGroupOfStock buffer;
        buffer.load_style_str(kind);
        Ask(buffer, kind, rest.size());
        return 0;
    }
    // A class of its own for every input: a class is built once a process.
    CString kind;
    kind.Format("fz%d", ++g_classes);
    const CString folder = CString(g_MyGetFilePath(3)) + kind;
    const auto pieces = fuzz::SplitPieces(rest, 6);
    for (size_t i = 0; i < pieces.size(); ++i) {
        CString file;
        file.Format("%s\\b%zu.blk", folder.GetString(), i);
        fuzz::WriteNativeFile(fuzz::Native(file), std::string_view(pieces[i].data(), pieces[i].size()));
    }
    CBufGroupOfStock buffer;
    buffer.load_style_str(kind);
    Ask(buffer, kind, 6 * (appstate::kStyleMaxNameBytes + 2) + 16);
    std::error_code ec;
    std::filesystem::remove_all(fuzz::Native(folder), ec);
    CString cache;
    cache.Format("%stmpfile\\%s_attr.ids", g_MyExePath, kind.GetString());
    std::filesystem::remove(fuzz::Native(cache), ec);
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto block = [](const std::vector<uint32_t>& ids) {
        std::string bytes(84, '\0');
        bytes.replace(0, 4, "myok");
        for (uint32_t id : ids) fuzz::PutLe(bytes, id, 4);
        return bytes;
    };
    return {
        fuzz::WithSelector('\0', "600000 价值 蓝筹  \n2000001 成长  \n      1 指数  \n"),
        fuzz::WithSelector('\x02', "600000 上海板块  \r\n2000001 深圳板块  \r\n"),
        fuzz::WithSelector('\0', "-99999999999 x\n+600000\n\n        \n1600000 重复  \n"),
        fuzz::WithSelector('\x01',
                           fuzz::JoinPieces({block({600000, 1000001}), block({600000}), block({}), "short"})),
    };
}
