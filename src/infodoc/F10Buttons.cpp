/*
 * Loads one stock's category index and texts and shows the categories as a two-row bar of buttons.
 * LoadF10Files reads both files into the store, puts the titles on the buttons from record 0 and
 * selects the first; GetBtnText then maps a button back to its record by adding the first record
 * shown. CreateBtns must run before a load, or there are no buttons to fill, and MoveBtns must
 * give them their size. The store's lock is held wherever its strings are read, because a reload
 * frees them.
 */
#include "src/infodoc/F10Buttons.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/GtkMemDC.h"
#include "src/stockdb/FileBytes.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CmyBtnForF10, CButton)

namespace {

constexpr size_t kIndexHead = 16;
constexpr size_t kCountAt = 10;
// An index larger than this is not an index of categories.
constexpr size_t kMaxIndexBytes = 4u * 1024 * 1024;

}  // namespace

// ---- CmyBtnForF10 -------------------------------------------------------------------------------

CmyBtnForF10::CmyBtnForF10() : m_crFrame(RGB(84, 255, 255)) {}

void CmyBtnForF10::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* target = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc = lpDrawItemStruct->rcItem;
    CRect client;
    GetClientRect(&client);
    CgtkMemDC dc(target, client);
    CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.FillRect(&rc, &m_brBack);
    CPen pen(PS_SOLID, 1, m_crFrame);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(rc.left, rc.top);
    // The right and bottom edges of a RECT lie outside it, hence the -1: a 10 by 5 button is
    // framed along x = 9 and y = 4. LineTo leaves out its end pixel, which the next side then
    // draws.
    dc.LineTo(rc.right - 1, rc.top);
    dc.LineTo(rc.right - 1, rc.bottom - 1);
    dc.LineTo(rc.left, rc.bottom - 1);
    dc.LineTo(rc.left, rc.top);
    // The pen must leave the DC before its destructor runs, since GDI does not delete a selected
    // object.
    dc.SelectObject(oldPen);
    dc.SetTextColor(m_bSelect == 1 ? g_MyUiColor[3] : m_crFrame);
    dc.SetBkColor(g_MyUiColor[17]);
    CString text;
    GetWindowText(text);
    CRect textRect = rc;
    // Only the top edge moves, and the caption is centred in what remains, so it shifts by about
    // half of this amount.
    textRect.top += (lpDrawItemStruct->itemState & ODS_SELECTED) ? 3 : 1;
    dc.DrawText(text, text.GetLength(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) dc.SelectObject(oldFont);
}

// ---- CmyF10Btns ---------------------------------------------------------------------------------

CmyF10Btns::~CmyF10Btns() {
    Clear();
}

void CmyF10Btns::Clear() {
    CSingleLock lock(&m_lock, TRUE);
    m_texts.clear();
    m_records.clear();
    m_nLoaded = 0;
}

int CmyF10Btns::GetCount() {
    CSingleLock lock(&m_lock, TRUE);
    // Records whose texts failed to load count as none, although m_records may hold them.
    return m_nLoaded == 1 ? static_cast<int>(m_records.size()) : 0;
}

bool CmyF10Btns::LoadIndexFile(const char* path) {
    const auto bytes = stockdb::detail::ReadFileBytes(path);
    if (!bytes || bytes->size() > kMaxIndexBytes) return false;
    CSingleLock lock(&m_lock, TRUE);
    m_records.clear();
    if (bytes->size() < kIndexHead) return true;  // no records
    int16_t count = 0;
    std::memcpy(&count, bytes->data() + kCountAt, sizeof count);
    // Only the whole records the file holds.
    const size_t held = (bytes->size() - kIndexHead) / sizeof(tagINDEX_RECORD);
    // The smaller of the stored and the held count wins. A 600-byte file holds (600 - 16) / 256 =
    // 2 whole records, so a stored count of 5 gives 2; a negative count gives 0.
    const size_t n = std::min(held, static_cast<size_t>(std::max<int16_t>(count, 0)));
    m_records.resize(n);
    if (n) std::memcpy(m_records.data(), bytes->data() + kIndexHead, n * sizeof(tagINDEX_RECORD));
    // Forces an end on titles that fill all 144 bytes, so reading one as a C string cannot run
    // into the next fields.
    for (tagINDEX_RECORD& r : m_records) r.szTitle[sizeof r.szTitle - 1] = '\0';
    return true;
}

// Cuts the text file into one string per loaded record, so the index has to be loaded first.
bool CmyF10Btns::LoadTextFile(const char* path) {
    if (!path) return false;
    const auto bytes = stockdb::detail::ReadFileBytes(path);
    if (!bytes) return false;
    CSingleLock lock(&m_lock, TRUE);
    m_texts.clear();
    m_texts.reserve(m_records.size());
    const auto size = static_cast<int64_t>(bytes->size());
    for (const tagINDEX_RECORD& r : m_records) {
        // The stored length counts the byte the reader turns into the terminating zero.
        const int64_t begin = std::clamp<int64_t>(r.lOffset, 0, size);
        // Summed in 64 bits so that a large offset plus length cannot overflow. Offset 100 with
        // length 51 takes bytes 100 to 149; in a 120-byte file it takes only 100 to 119. A length
        // of 0 gives an empty text.
        const int64_t end = std::clamp<int64_t>(static_cast<int64_t>(r.lOffset) + r.lLength - 1, begin, size);
        std::string text(bytes->data() + begin, static_cast<size_t>(end - begin));
        text.resize(std::strlen(text.c_str()));  // a text ends at its first zero byte
        m_texts.push_back(std::move(text));
    }
    return true;
}

void CmyF10Btns::Load(const char* indexPath, const char* textPath) {
    Clear();
    // The two loaders take this lock again, which works because a critical section can be
    // re-entered by its own thread. Holding it here keeps others from seeing the new index without
    // its texts.
    CSingleLock lock(&m_lock, TRUE);
    m_nLoaded = 0;
    if (LoadIndexFile(indexPath) && LoadTextFile(textPath)) m_nLoaded = 1;
}

// The pointer leads into m_records and dies with the next load or Clear, so hold m_lock for as
// long as it is used, as FillBtns does.
const char* CmyF10Btns::Title(int i) {
    CSingleLock lock(&m_lock, TRUE);
    return i >= 0 && i < static_cast<int>(m_records.size()) ? m_records[static_cast<size_t>(i)].szTitle : "";
}

const char* CmyF10Btns::Text(int i) {
    CSingleLock lock(&m_lock, TRUE);
    return i >= 0 && i < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(i)].c_str() : "";
}

// ---- CmyF10BtnBar -------------------------------------------------------------------------------

CmyF10BtnBar::CmyF10BtnBar(bool embedded) : m_bEmbedded(embedded) {}

CmyF10BtnBar::~CmyF10BtnBar() {
    DestroyBtns();
}

void CmyF10BtnBar::CreateBtns(CWnd* parent, int firstId) {
    CSingleLock lock(&m_lock, TRUE);
    // A second call changes nothing, not even the parent or the ids; DestroyBtns has to come
    // first.
    if (m_arBtns.GetSize() > 0) return;
    for (int i = 0; i < m_nCount; ++i) {
        auto* button = new CmyBtnForF10;
        button->Create("", WS_CHILD | WS_VISIBLE | BS_FLAT | BS_OWNERDRAW, CRect(0, 0, 0, 0), parent,
                       static_cast<UINT>(firstId + i));
        button->EnableWindow(TRUE);
        button->SetTextColor(g_MyUiColor[18]);
        button->SetBkColor(g_MyUiColor[17]);
        button->m_nIndex = i;
        m_arBtns.Add(button);
    }
    m_nFirstId = firstId;
}

RECT CmyF10BtnBar::Band(const RECT& client, int width, int height) const {
    RECT band{width + 6, client.top, m_bEmbedded ? client.right - 4 : client.right - width - 10, 2 * height + 8};
    return band;
}

int CmyF10BtnBar::Slots(const RECT& band, int width) {
    if (width <= 0) return 0;
    // Two rows of whole columns, at most 16 slots: a band 624 wide with buttons 80 wide has 7
    // columns and so 14 slots.
    const int columns = std::max(0, (band.right - band.left) / width);
    return std::min(2 * columns, kButtons);
}

// Centres the grid in the band and fills the upper row first. The slot count must be even, as
// Slots returns it. With 14 slots of 80 by 20 in a band from (86, 0) to (710, 48), button 8 is in
// column 1 of the lower row, at x = 32 + 86 + 80 = 198 and y = 4 + 20 = 24.
RECT CmyF10BtnBar::SlotRect(const RECT& band, int i, int slots, int width, int height) {
    if (i < 0 || i >= slots) return RECT{0, 0, 0, 0};
    const int columns = slots / 2;
    const int bandWidth = band.right - band.left;
    const int bandHeight = band.bottom - band.top;
    const int x = (bandWidth - width * slots / 2) / 2 + band.left + width * (i % columns);
    const int y = (bandHeight - 2 * height) / 2 + band.top + height * (i / columns);
    // The extra pixel makes neighbours overlap, so that their frames share one line.
    return RECT{x, y, x + width + 1, y + height + 1};
}

void CmyF10BtnBar::MoveBtns(RECT client, int width, int height) {
    const RECT band = Band(client, width, height);
    const int slots = Slots(band, width);
    for (int i = 0; i < m_arBtns.GetSize(); ++i) {
        CTxtButton* button = m_arBtns[i];
        if (!button || !button->GetSafeHwnd()) continue;
        // Buttons beyond the slots get an empty rectangle and so vanish without being hidden.
        const RECT r = SlotRect(band, i, slots, width, height);
        button->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void CmyF10BtnBar::FillBtns(int first) {
    if (m_arBtns.GetSize() != m_nCount) return;
    int shown = 0;
    {
        CSingleLock lock(&m_pStore->m_lock, TRUE);
        const int count = m_pStore->GetCount();
        // A start equal to the count is kept and shows no buttons. With 20 records, a start of 16
        // shows 4 buttons and hides the other 12.
        if (first < 0 || first > count) first = 0;
        for (int r = first; r < count && shown < m_nCount; ++r, ++shown) {
            CTxtButton* button = m_arBtns[shown];
            button->SetWindowText(m_pStore->Title(r));
            button->ShowWindow(SW_SHOW);
        }
        m_nFirst = first;
        m_nShown = shown;
    }
    for (int i = shown; i < m_nCount; ++i) m_arBtns[i]->ShowWindow(SW_HIDE);
}

void CmyF10BtnBar::SelectBtn(int index) {
    // The old button is unmarked before the new one is marked, so selecting the same button again
    // leaves it marked. The check against m_nShown is needed because a refill may have left fewer
    // buttons.
    if (m_nSelected >= 0 && m_nSelected < m_nShown && m_nSelected < m_arBtns.GetSize()) {
        CTxtButton* old = m_arBtns[m_nSelected];
        old->m_bSelect = 0;
        old->RedrawWindow();
    }
    if (index >= 0 && index < m_nShown && index < m_arBtns.GetSize()) {
        CTxtButton* button = m_arBtns[index];
        button->SetFocus();
        button->m_bSelect = 1;
        button->RedrawWindow();
        m_nSelected = index;
    }
}

const char* CmyF10BtnBar::GetBtnText(int index) {
    CSingleLock lock(&m_pStore->m_lock, TRUE);
    const int record = m_nFirst + index;
    if (record >= 0 && record < m_pStore->GetCount())
        m_text = m_pStore->Text(record);
    else
        m_text = kNoData;
    return m_text.c_str();
}

void CmyF10BtnBar::LoadF10Files(const char* indexPath, const char* textPath) {
    m_pStore->Load(indexPath, textPath);
    // After a failed load the count is 0, so this hides the whole bar and the selection below
    // finds no button to mark.
    FillBtns(0);
    SelectBtn(0);
}

void CmyF10BtnBar::DestroyBtns() {
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_arBtns.GetSize(); ++i) {
        CTxtButton* button = m_arBtns[i];
        if (button && button->GetSafeHwnd()) button->DestroyWindow();
        delete button;
    }
    // Emptying the array is what lets CreateBtns build the bar again.
    m_arBtns.RemoveAll();
    m_nShown = 0;
    m_nSelected = -1;
}
