#pragma once
// The category buttons of the company-information text: the owner-drawn button, the store of
// one stock's loaded index (".f10") and texts (".txt"), and the bar of sixteen buttons that
// shows the categories in two rows above the text. User-interface thread only.
//
// Index file, little-endian: bytes 10..11 the record count N (signed), then from byte 16 N
// records of 256 bytes: title (zero-terminated) at 11, 144 bytes; text offset in the ".txt"
// file at 155 and its length at 159 (signed 32-bit each; the last byte of a text is replaced by
// the terminating zero). A short index keeps only its whole records; a text that lies partly or
// wholly outside the text file is cut to what the file holds.

#include "src/widgets/TxtButton.h"

#include "platform/core/Collections.h"
#include "platform/core/Sync.h"

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct tagINDEX_RECORD {
    char reserved1[11];
    char szTitle[144];
    int32_t lOffset;
    int32_t lLength;
    char reserved2[93];
};
#pragma pack(pop)
static_assert(sizeof(tagINDEX_RECORD) == 256, "index records are 256 bytes");

// The owner-drawn button of the bar and of the text view's page buttons: a one-pixel frame in
// m_crFrame, the caption centred (in colour-scheme entry 3 while selected), moved down 2 more
// pixels while pressed.
class CmyBtnForF10 : public CTxtButton {
    DECLARE_DYNAMIC(CmyBtnForF10)
public:
    CmyBtnForF10();
    ~CmyBtnForF10() override = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_crFrame;
};

class CmyF10Btns {
public:
    CmyF10Btns() = default;
    virtual ~CmyF10Btns();
    CmyF10Btns(const CmyF10Btns&) = delete;
    CmyF10Btns& operator=(const CmyF10Btns&) = delete;

    void Clear();
    // The number of records once both files loaded, else 0.
    int GetCount();
    bool LoadIndexFile(const char* path);
    bool LoadTextFile(const char* path);
    // Clear, then the index and, when it was read, the texts; loaded only when both were.
    void Load(const char* indexPath, const char* textPath);

    // Title and text of record i (valid records only; callers check against GetCount()).
    const char* Title(int i);
    const char* Text(int i);

    CCriticalSection m_lock;

private:
    std::vector<tagINDEX_RECORD> m_records;
    std::vector<std::string> m_texts;  // one per record, in record order
    int m_nLoaded = 0;
};

class CmyF10BtnBar {
public:
    static constexpr int kButtons = 16;
    static constexpr const char* kNoData = "没有相关数据";

    explicit CmyF10BtnBar(bool embedded);
    ~CmyF10BtnBar();
    CmyF10BtnBar(const CmyF10BtnBar&) = delete;
    CmyF10BtnBar& operator=(const CmyF10BtnBar&) = delete;

    void CreateBtns(CWnd* parent, int firstId);
    void MoveBtns(RECT client, int width, int height);
    void FillBtns(int first);
    void SelectBtn(int index);
    // The category text on button `index` (or kNoData), valid until the next call.
    const char* GetBtnText(int index);
    void LoadF10Files(const char* indexPath, const char* textPath);
    void DestroyBtns();

    // The rectangle MoveBtns gives button i of `slots` in the band (empty outside the slots).
    static RECT SlotRect(const RECT& band, int i, int slots, int width, int height);
    // The band the buttons stand in and how many slots it holds (two rows).
    RECT Band(const RECT& client, int width, int height) const;
    static int Slots(const RECT& band, int width);

    int GetShownCount() const { return m_nShown; }
    int GetSelected() const { return m_nSelected; }
    int GetFirstRecord() const { return m_nFirst; }
    CTxtButton* GetButton(int i) const { return i >= 0 && i < m_arBtns.GetSize() ? m_arBtns[i] : nullptr; }
    CmyF10Btns* GetStore() const { return m_pStore; }

private:
    bool m_bEmbedded;
    CArray<CTxtButton*, CTxtButton*> m_arBtns;
    CmyF10Btns m_store;
    CmyF10Btns* m_pStore = &m_store;
    CCriticalSection m_lock;
    int m_nCount = kButtons;
    int m_nFirstId = 0;
    int m_nFirst = 0;
    int m_nShown = 0;
    int m_nSelected = -1;
    std::string m_text;  // the last text handed out
};
