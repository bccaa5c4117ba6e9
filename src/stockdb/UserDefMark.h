#pragma once
// User marks: a security marked with one of six coloured marks ("标记1" to "标记6", types 1-6)
// or with a text mark (type 7); 0 is no mark. The marks are kept in
// "defineuser\mark\userdefmark.dat" of the program folder, the mark colours come from
// "config_hq.ini" ([QUOTE_TABLE] MARK_COL_RED/GREEN/BLUE1-7), and each stock carries its mark
// type in CStock::m_lUserMark.
//
// File (little-endian): an 8-byte double version 1.0, the 588-byte header block
// (UserDefMarkHeader), then the header's count of 524-byte records (_tagUsersDefMarksMng).
//
// Several managers exist at once (the child view's, the quote panel's, one per strategy
// table). All managers alive at one time share one list of marks, read from the file when the
// first of them is made, so a change made through one is seen by the others and never dropped
// by a later save through another. Every change rewrites the whole file atomically. A file
// that cannot be read (wrong version, too short for its header) is kept aside as
// "userdefmark.dat.bak" ("...bak2" and on when that is taken) before a fresh one replaces it.
//
// User-interface thread use, as the quote views make it; the shared list is also locked, so
// a manager on another thread does not corrupt it.

#include "platform/core/FileRecord.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <memory>

class CStrategyData;

namespace stockdb {
class UserMarkStore;
}

#pragma pack(push, 1)

// One mark record.
struct _tagUsersDefMarksMng {
    int32_t lStockID;
    int32_t lType;      // 1-7
    int32_t lReserved;  // 0
    char szText[512];   // zero-terminated, at most 511 bytes
};
static_assert(sizeof(_tagUsersDefMarksMng) == 524, "mark record is 524 bytes");
static_assert(platform::LittleEndianFileRecord<_tagUsersDefMarksMng>, "the mark file is little-endian");

// The header block of the file, held in memory as it is stored.
struct UserDefMarkHeader {
    int32_t nCount;  // records in the file
    int32_t nReserved;
    int32_t nNamedTypes;    // 6
    uint32_t dwColors[16];  // 0x00BBGGRR; entries 0-6 for types 1-7
    char szNames[6][32];    // "标记1" ... "标记6"
    char reserved[320];
};
static_assert(sizeof(UserDefMarkHeader) == 588, "mark file header block is 588 bytes");
static_assert(platform::LittleEndianFileRecord<UserDefMarkHeader>, "the mark file is little-endian");

#pragma pack(pop)

class UserDefMarkManger {
public:
    // Makes a manager that joins the marks of the managers alive (reading the file when there
    // are none, see InitRead), then takes the seven mark colours from "config_hq.ini" (missing
    // keys give 0), at its first use: nothing is read or written before.
    UserDefMarkManger();
    // Leaves the file as it is.
    virtual ~UserDefMarkManger();
    UserDefMarkManger(const UserDefMarkManger&) = delete;
    UserDefMarkManger& operator=(const UserDefMarkManger&) = delete;

    // Reads the file into the shared list, as a user file (platform/core/UserFile.h). A missing
    // file, or one that cannot be read or has no sound header (set aside and said first), is
    // replaced by a fresh one (InitFirst). Of a damaged one (a count that does not match its
    // records, a record cut short) the whole records are kept, and the file is set aside, said
    // and written again from them.
    void InitRead();
    // A fresh, empty set: six named types, names "标记1"-"标记6", colours of types 1-6 from
    // g_MyUiColor[1-6] and of type 7 from g_MyUiColor[18]; then SaveData when the mark folder
    // exists.
    void InitFirst();
    // Rewrites the whole file from the shared list. When it cannot be written (its folder is
    // missing, say) the marks stay in memory only, and the user is told.
    void SaveData();

    // Appends a record (text cut to 511 bytes) even when the stock has one already; saves.
    void AddItem(LONG stockId, LONG type, const char* text);
    // Replaces the stock's first record and saves; nothing is stored when it has none.
    void ModifyType(LONG stockId, LONG type, const char* text);
    // Removes the stock's first record and saves.
    void Delete(LONG stockId);
    // AddItem, ModifyType and Delete also update the owner strategy table's mark column and
    // the stock's m_lUserMark (type 0 for Delete), whether or not a record was found.

    // Type of the stock's first record; 0 when it has none.
    LONG GetFromStockId(LONG stockId);
    int GetDataType(LONG stockId);
    // Copies the text of the stock's first record (buf holds 512 bytes) and returns 1; 0 and
    // buf untouched when the stock has no record.
    int GetDataText(LONG stockId, char* buf);
    // Copies the stock's first record and returns 1; 0 when it has none.
    int GetItemFromStock(LONG stockId, LONG unused, _tagUsersDefMarksMng* item);
    // Copies record n (from 0, in file order) and returns 1; 0 when n is out of range.
    int GetData(int n, _tagUsersDefMarksMng& item);
    // The number of records.
    int GetSize();
    // Copies the 16 colour words (64 bytes).
    void GetColArray(void* dst);
    // Writes each record's type into m_lUserMark of its stock; the number of records whose
    // stock exists.
    int InitStockMarkDef();

    // Copies src into dst of len bytes with a terminator: whole when it is shorter than len,
    // else dst is zeroed and the longest start of src that fits in len - 1 bytes without
    // cutting a double-byte character is copied. A null src does nothing.
    static void SafeStrCopy(char* dst, int len, const char* src);

    // The strategy table that owns this manager (set by it), or null.
    CStrategyData* m_pOwner = nullptr;

private:
    void UpdateOwner(LONG stockId, LONG type);
    // Joins the marks of the managers alive (a read of the file when there are none) and takes
    // the colours; the store, joined first when the manager has none yet.
    void Attach();
    stockdb::UserMarkStore& Store();

    std::shared_ptr<stockdb::UserMarkStore> m_pStore;
};

namespace stockdb {

// The mark file, relative to the program folder.
constexpr const char* kUserMarkFile = "defineuser\\mark\\userdefmark.dat";

}  // namespace stockdb
