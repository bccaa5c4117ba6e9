#pragma once
// Helpers of the group tests: a fresh group folder and stock table per test, stocks with chosen
// type bits, and block files written and read as raw bytes.

#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupPrompt.h"

#include "src/appstate/FilePaths.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CString.h"
#include "platform/core/Path.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace grouptest {

inline std::filesystem::path Native(const CString& windowsPath) {
    return std::filesystem::path(platform::ToNativePath(windowsPath.GetString()));
}

inline CString GroupFolder() {
    return g_MyGetFilePath(FILE_GROUP_DIR);
}
inline CString ClassFolder(const char* className) {
    return GroupFolder() + className + "\\";
}
inline CString BlockPath(const char* className, const char* groupName) {
    return ClassFolder(className) + groupName + ".blk";
}

inline void MakeClassFolder(const char* className) {
    std::filesystem::create_directories(Native(ClassFolder(className)));
}

// Raw bytes of a block file: an optional header for the names, then the ids, then extra bytes.
inline std::string BlockBytes(const char* className, const char* groupName, std::initializer_list<DWORD> ids,
                              std::string_view tail = {}) {
    const BlockFileHeader header = blocksets::MakeBlockHeader(className, groupName);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (DWORD id : ids) bytes.append(reinterpret_cast<const char*>(&id), 4);
    bytes.append(tail);
    return bytes;
}

inline void WriteBlock(const char* className, const char* groupName, std::string_view bytes) {
    MakeClassFolder(className);
    testsupport::WriteBytes(Native(BlockPath(className, groupName)), bytes);
}

inline std::string ReadBlock(const char* className, const char* groupName) {
    return testsupport::ReadBytes(Native(BlockPath(className, groupName)));
}

inline bool BlockExists(const char* className, const char* groupName) {
    return std::filesystem::exists(Native(BlockPath(className, groupName)));
}

// The ids after the header of raw block bytes.
inline std::vector<DWORD> IdsOf(const std::string& bytes) {
    std::vector<DWORD> ids;
    for (size_t at = sizeof(BlockFileHeader); at + 4 <= bytes.size(); at += 4) {
        DWORD id;
        std::memcpy(&id, bytes.data() + at, 4);
        ids.push_back(id);
    }
    return ids;
}

inline std::vector<CString> Names(const CStringArray& list) {
    return std::vector<CString>(list.begin(), list.end());
}

// Ids of a pointer array of stocks, or of a group's stock list.
inline std::vector<LONG> StockIds(const CPtrArray& stocks) {
    std::vector<LONG> ids;
    for (void* p : stocks) ids.push_back(static_cast<CStock*>(p)->GetID());
    return ids;
}
inline std::vector<LONG> IdList(const CGroup& group) {
    std::vector<LONG> ids;
    for (DWORD id : group.m_arrID) ids.push_back(static_cast<LONG>(id));
    return ids;
}

// A stock in the table: id = market x 1000000 + code; type bits from the stock table's own rule
// unless given.
inline CStock* AddStock(LONG id, const char* name, DWORD type = 0) {
    CStock* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    if (type) stock->m_dwType = type;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// Every test starts with an empty group folder, an empty stock table and no message box.
class GroupTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(GroupFolder()));
        std::filesystem::create_directories(Native(GroupFolder()));
        blocksets::SetPromptHandler(nullptr);
    }
    void TearDown() override {
        blocksets::SetPromptHandler(nullptr);
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(GroupFolder()));
    }
};

}  // namespace grouptest
