// Stock-group files as the group code reads them: a block file (84-byte header, then u32
// stock ids) loaded into a group and sorted, the checked append of an id to a damaged or
// foreign file, and the import text file of a group.
//
// Input: byte 0 chooses the reader, byte 1 the sort field and direction or the id to
// append, the rest the file's bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupExchange.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kClass = "fz";
constexpr const char* kGroup = "g";
// Stocks the table knows, so that ids of the seeds find members.
constexpr LONG kKnownIds[] = {1600000, 1600036, 2000001, 2300750, 1000001};

void FillTable() {
    for (LONG id : kKnownIds) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        g_MyInsetStock(stock);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    CGroup::CreateClass(kClass);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 3;
    const uint8_t variant = data[1];
    const std::string_view bytes = fuzz::Bytes(data + 2, size - 2);
    FillTable();
    const CString path = blocksets::BlockFilePath(kClass, kGroup);
    fuzz::Require(!path.IsEmpty(), "the group's path");

    switch (mode) {
        case 0: {  // the group's members from its block file, sorted by a field
            fuzz::WriteNativeFile(fuzz::Native(path), bytes);
            CGroup group;
            group.m_strClassName = kClass;
            group.m_strGroupName = kGroup;
            group.m_nSortID = static_cast<short>((variant & 0x3F) - 2);
            group.m_cSortDir = static_cast<char>((variant >> 6) - 1);
            group.init();
            for (INT_PTR i = 0; i < group.m_arrStock.GetSize(); ++i)
                fuzz::Require(group.m_arrStock[i] != nullptr, "members are stocks of the table");
            if (group.m_arrStock.GetSize() > 0) (void)group.GetNext(group.m_arrStock[0]->GetID());
            break;
        }
        case 1: {  // one id appended to whatever the file holds
            fuzz::WriteNativeFile(fuzz::Native(path), bytes);
            const DWORD id = static_cast<DWORD>(kKnownIds[variant % std::size(kKnownIds)]);
            const blocksets::AppendResult result = blocksets::AppendBlockId(path, kClass, kGroup, id);
            if (result == blocksets::AppendResult::Appended ||
                result == blocksets::AppendResult::AlreadyPresent) {
                const auto file = blocksets::ReadBlockFile(path);
                fuzz::Require(file.has_value(), "the appended file reads back");
                bool found = false;
                const size_t n = blocksets::WholeIdCount(file->bytes.size());
                for (size_t i = 0; i < n && !found; ++i) found = blocksets::BlockIdAt(file->bytes, i) == id;
                fuzz::Require(found, "the appended id is one of the file's whole ids");
            }
            break;
        }
        case 2: {  // a group's import text file
            const CString exchange = CString(g_MyExePath) + "import.ebk";
            fuzz::WriteNativeFile(fuzz::Native(exchange), bytes);
            CPtrArray stocks;
            blocksets::ReadGroupExchangeFile(exchange, stocks);
            for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
                fuzz::Require(stocks[i] != nullptr, "imported entries are stocks of the table");
            break;
        }
    }
    g_MyRemoveStocks();
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto block = [](std::initializer_list<DWORD> ids, std::string_view tail = {}) {
        const BlockFileHeader header = blocksets::MakeBlockHeader(kClass, kGroup);
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        for (DWORD id : ids) fuzz::PutLe(bytes, id, 4);
        return bytes.append(tail);
    };
    auto seed = [](uint8_t mode, uint8_t variant, const std::string& bytes) {
        return std::string{static_cast<char>(mode), static_cast<char>(variant)} + bytes;
    };
    return {
        seed(0, 0, block({1600000, 2000001, 1000001, 9999999})),
        seed(0, 0x80 | 2, block({2300750, 1600036, 1600000})),     // ascending by a field
        seed(0, 0x00 | 1, block({1600000, 1600000}, "\x01\x02")),  // descending by code; a partial id
        seed(0, 0, ""),
        seed(1, 1, block({1600000})),
        seed(1, 0, block({1600000}, "\x07")),
        seed(1, 2, "short"),
        seed(2, 0, "\r\n0600000\r\n1000001\r\n0600036x\r\n\r\n12\n1300750\n"),
    };
}
